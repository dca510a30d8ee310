#include "tests/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tangent::testing {
namespace {

// A template for mkstemp and mkdtemp in the folder for temporary files. A
// test must never go on without its file, so a failure throws, which fails
// the test with the reason.
std::string tempTemplate() { return tempDirectory() + "/tangent-test-XXXXXX"; }

[[noreturn]] void cannotMake(const char* what, const std::string& where) {
  throw std::runtime_error(std::string("cannot make a temporary ") + what +
                           " as " + where + ": " + std::strerror(errno));
}

// A temporary file that is gone when the object is.
class TempFile {
 public:
  explicit TempFile(const std::string& contents = "") {
    std::string name = tempTemplate();
    fd_ = mkstemp(name.data());
    if (fd_ < 0) cannotMake("file", name);
    path_ = name;
    std::size_t done = 0;
    while (done < contents.size()) {
      const ssize_t n =
          ::write(fd_, contents.data() + done, contents.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    lseek(fd_, 0, SEEK_SET);
  }
  ~TempFile() {
    close(fd_);
    unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  std::string contents() const { return readFile(path_); }

 private:
  int fd_;
  std::string path_;
};

// Reads `fd` until `text` has come, then stops; returns what was read.
std::string readUntil(int fd, const std::string& text) {
  std::string seen;
  char buffer[4096];
  while (seen.find(text) == std::string::npos) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return seen;
}

// Reads `fd` to its end, pausing after each read.
std::string readSlowly(int fd, int pauseMicros) {
  std::string seen;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
    usleep(pauseMicros);
  }
  return seen;
}

// The peak resident memory of a running process, in kB, or 0.
long peakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

}  // namespace

std::string tempDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty entry means the current folder, which a test must not use.
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0 &&
        !std::filesystem::is_directory(candidate)) {
      return candidate;
    }
  }
  return "";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

RunResult runProgram(const std::string& program, const std::string& input,
                     const RunOptions& options) {
  TempFile in(input), out, err;
  const bool outputPiped = options.output == Output::PipeClosedEarly ||
                           options.output == Output::NonBlockingPipe;
  int pipeFds[2] = {-1, -1};
  if (outputPiped && pipe(pipeFds) != 0) return {};
  // O_NONBLOCK belongs to the open pipe, so the child's end has it too.
  if (options.output == Output::NonBlockingPipe) {
    fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
  }
  int inFds[2] = {-1, -1};
  if (options.input == Input::NonBlockingPipe) {
    if (pipe(inFds) != 0) return {};
    fcntl(inFds[0], F_SETFL, O_NONBLOCK);
  }
  // Closed by the exec, which tells the parent the program has started.
  int execFds[2];
  if (pipe2(execFds, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(execFds[0]);
    switch (options.input) {
      case Input::File:
        dup2(options.inputPath.empty()
                 ? in.fd()
                 : open(options.inputPath.c_str(), O_RDONLY),
             0);
        break;
      case Input::Closed:
        close(0);
        break;
      case Input::Directory:
        dup2(open("/", O_RDONLY | O_DIRECTORY), 0);
        break;
      case Input::NonBlockingPipe:
        dup2(inFds[0], 0);
        close(inFds[0]);
        close(inFds[1]);
        break;
    }
    switch (options.output) {
      case Output::File:
        dup2(out.fd(), 1);
        break;
      case Output::DevFull:
        dup2(open("/dev/full", O_WRONLY), 1);
        break;
      case Output::Closed:
        close(1);
        break;
      case Output::PipeClosedEarly:
      case Output::NonBlockingPipe:
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        break;
    }
    dup2(err.fd(), 2);
    signal(SIGPIPE, options.ignoreSigpipe ? SIG_IGN : SIG_DFL);
    alarm(options.timeoutSeconds);  // survives exec: a hung program is killed
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : options.arguments) {
      argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  RunResult result;
  close(execFds[1]);
  char byte;
  while (read(execFds[0], &byte, 1) > 0) {
  }
  close(execFds[0]);
  if (options.input == Input::NonBlockingPipe) {
    close(inFds[0]);
    usleep(options.inputDelayMs * 1000);
    // A program that has already ended must not take the test with it.
    const auto previous = signal(SIGPIPE, SIG_IGN);
    const ssize_t n = ::write(inFds[1], input.data(), input.size());
    signal(SIGPIPE, previous);
    if (n != static_cast<ssize_t>(input.size())) result.err = "input lost\n";
    close(inFds[1]);
  }
  if (outputPiped) {
    close(pipeFds[1]);
    result.out = options.output == Output::PipeClosedEarly
                     ? readUntil(pipeFds[0], options.closeOutputAfter)
                     : readSlowly(pipeFds[0], options.slowReadMicros);
    close(pipeFds[0]);
  }
  int status = 0;
  if (options.measureMemory) {
    // The peak only grows, so the last sample before the end is the best.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      result.peakResidentKb =
          std::max(result.peakResidentKb, peakResidentKb(pid));
      usleep(500);
    }
  } else {
    waitpid(pid, &status, 0);
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (!outputPiped) result.out = out.contents();
  result.err += err.contents();
  return result;
}

RunResult runCommand(const std::string& program,
                     std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return runProgram(program, "", options);
}

TempFolder::TempFolder() {
  std::string name = tempTemplate();
  if (mkdtemp(name.data()) == nullptr) cannotMake("folder", name);
  path_ = name;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename());
  }
  return names;
}

std::vector<std::string> with(std::vector<std::string> a,
                              const std::vector<std::string>& more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

}  // namespace tangent::testing
