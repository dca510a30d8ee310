// The conversation with the user: the banner and questions, the reading of
// replies, the display of each exercise with its pause, and the summary.
#ifndef TANGENT_APP_DIALOGUE_H_
#define TANGENT_APP_DIALOGUE_H_

#include <cstdint>

#include "app/console.h"
#include "core/exercise.h"
#include "core/search.h"

namespace tangent {

// Takes exactly the next byte, whatever it is; at the end of input the
// answer stays `answer`.
char readFirstAnswer(Console& console, char answer);

// Skips white space, then reads an optional sign and decimal digits,
// leaving the first byte that cannot continue the number pending. Without
// digits, or with digits beyond the 32-bit range, the bound stays `bound`;
// what was read is consumed either way.
std::int32_t readBound(Console& console, std::int32_t bound);

// Reads the answer from a reply line of its own: drops what is left of the
// previous reply's line (unless that reply was an empty line), takes the
// next byte and drops the rest of its line.
char readFreshAnswer(Console& console, char answer);

// Takes exactly one byte: one Enter releases one pause.
void waitForKey(Console& console);

// Writes the block that shows one accepted exercise and its touching points.
void showExercise(Console& console, const Exercise& exercise,
                  const TangentSolution& solution);

// Runs the whole dialogue, from the banner to the final pause, with
// `search` finding the exercises. Returns false when the output failed;
// the console then tells why.
bool runDialogue(Console& console,
                 const SearchFunction& search = searchExercises);

}  // namespace tangent

#endif  // TANGENT_APP_DIALOGUE_H_
