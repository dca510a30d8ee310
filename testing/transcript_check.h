// Tells whether a transcript of the program's output is well formed, for
// the tests and the fuzzer, which cannot know in advance what was asked.
#ifndef TANGENT_TESTING_TRANSCRIPT_CHECK_H_
#define TANGENT_TESTING_TRANSCRIPT_CHECK_H_

#include <string>
#include <string_view>

namespace tangent {

// Checks the banner, the questions, each exercise block and a summary whose
// count equals the number of blocks. Returns what is wrong, or "" if
// nothing is.
std::string checkTranscript(std::string_view transcript);

}  // namespace tangent

#endif  // TANGENT_TESTING_TRANSCRIPT_CHECK_H_
