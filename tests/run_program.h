// Runs the built program as a child process with given standard input and
// output, for the tests that check it from the outside.
#ifndef TANGENT_TESTS_RUN_PROGRAM_H_
#define TANGENT_TESTS_RUN_PROGRAM_H_

#include <string>
#include <vector>

namespace tangent::testing {

// What standard input is: a file holding the input text, a closed
// descriptor, a directory, which cannot be read, or a pipe in non-blocking
// mode into which the input text is written only after `inputDelayMs`.
enum class Input { File, Closed, Directory, NonBlockingPipe };

// What standard output is: a file, /dev/full, a closed descriptor, a pipe
// whose reader goes away once it has seen `closeOutputAfter`, or a pipe in
// non-blocking mode whose reader pauses `slowReadMicros` after each read.
enum class Output { File, DevFull, Closed, PipeClosedEarly, NonBlockingPipe };

struct RunOptions {
  std::vector<std::string> arguments;  // after the program's name
  Input input = Input::File;
  std::string inputPath;  // a file to read instead of the input text
  Output output = Output::File;
  std::string closeOutputAfter;  // for PipeClosedEarly
  int inputDelayMs = 0;          // for Input::NonBlockingPipe
  int slowReadMicros = 0;        // for Output::NonBlockingPipe
  bool ignoreSigpipe = false;    // as if started by a shell that ignores it
  int timeoutSeconds = 60;       // then the program is killed
  bool measureMemory = false;    // fills RunResult::peakResidentKb
};

struct RunResult {
  std::string out;  // for PipeClosedEarly: what was read before closing
  std::string err;
  int exitStatus = -1;  // -1 when the child did not exit normally
  int signal = 0;       // the signal that ended it, if one did
  // The program's own peak resident memory, sampled while it runs. Not
  // from wait4(): a forked child's peak includes its parent's memory.
  long peakResidentKb = 0;
};

// Its standard input, output and error pass through files in
// tempDirectory(); throws std::runtime_error when those cannot be made.
RunResult runProgram(const std::string& program, const std::string& input,
                     const RunOptions& options = {});

std::string readFile(const std::string& path);

// The folder for temporary files: $TMPDIR where it is set, else /tmp.
std::string tempDirectory();

// The full path of the program `name` on the PATH, or "" where it is not.
std::string findProgram(const std::string& name);

// Runs `program` (a full path) with `arguments` and no input.
RunResult runCommand(const std::string& program,
                     std::vector<std::string> arguments);

// `a` with `more` after it: a command line and the options a case adds.
std::vector<std::string> with(std::vector<std::string> a,
                              const std::vector<std::string>& more);

// A folder of its own for a test in tempDirectory(), removed with everything
// in it. Throws std::runtime_error, with the reason, when it cannot be made.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The path of `file` in the folder.
  std::string operator/(const std::string& file) const {
    return path_ + "/" + file;
  }
  // The names in the folder, hidden ones too.
  std::vector<std::string> files() const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tangent::testing

#endif  // TANGENT_TESTS_RUN_PROGRAM_H_
