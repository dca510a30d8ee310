// Runs the built program as a child process with given standard input and
// output, for the tests that check it from the outside.
#ifndef TANGENT_TESTS_RUN_PROGRAM_H_
#define TANGENT_TESTS_RUN_PROGRAM_H_

#include <string>

namespace tangent::testing {

// What standard output is connected to.
enum class Output { File, DevFull, Closed };

struct RunResult {
  std::string out;
  std::string err;
  int exitStatus = -1;  // -1 when the child did not exit normally
  int signal = 0;       // the signal that ended it, if one did
};

// Runs `program` with `input` on standard input (a file), standard output
// and standard error captured. Never waits longer than `timeoutSeconds`.
RunResult runProgram(const std::string& program, const std::string& input,
                     Output output = Output::File, int timeoutSeconds = 60);

std::string readFile(const std::string& path);

}  // namespace tangent::testing

#endif  // TANGENT_TESTS_RUN_PROGRAM_H_
