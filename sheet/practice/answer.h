// Reads what a student types into one field of a practice task: the
// equation of a line in any of the forms a school book or a phone
// keyboard gives (y = 5x + 17, t(x) = 17 + 5x, y − 7 = 5(x + 2),
// (x − 17)/7, 0,5x + 1), a point ((−1 | −4), B(-1;-4), x = −1, y = −4), a
// number (m = −3/2), or "keine" for no (further) answer. Everything is read
// exactly, as fractions: 0,5 is 1/2 and 0,33 is 33/100, never 1/3. What
// cannot be read is said in one German line with its place, so that a
// student learns what to mend.
#ifndef TANGENT_SHEET_PRACTICE_ANSWER_H_
#define TANGENT_SHEET_PRACTICE_ANSWER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/rational.h"

namespace tangent::sheet::practice {

// What a field asks for.
enum class Asked : std::uint8_t { Line, Point, Number };

struct Answer {
  enum class Kind : std::uint8_t {
    Line,        // y = m·x + b
    Point,       // (x | y)
    Number,      // value
    None,        // "keine", "keine weitere": there is no (further) answer
    Empty,       // nothing but blanks
    Unreadable,  // message, at, length
  };
  Kind kind = Kind::Empty;
  Rational m, b;
  Rational x, y;
  Rational value;
  // The most digits after a decimal comma or point in any number typed,
  // so that a checker can tell a rounded value from a wrong one.
  int decimals = 0;
  // Unreadable: one German line that names the place, and the place itself
  // in characters (code points) of the text, from 0, for the page to mark.
  std::string message;
  std::size_t at = 0, length = 0;
};

// Reads `text` (UTF-8) as an answer to a field that asks `asked`. Never
// fails otherwise: whatever the text, the answer is of one of the kinds
// above, a line, a point or a number only where the field asks it.
Answer readAnswer(std::string_view text, Asked asked);

// The answer as it was read, in the sheet's notation ("y = 5x + 17",
// "(−1 | −4)", "−3/2"), so that a student sees how the text was taken;
// empty for the other kinds.
std::string shownAnswer(const Answer& a);

}  // namespace tangent::sheet::practice

#endif  // TANGENT_SHEET_PRACTICE_ANSWER_H_
