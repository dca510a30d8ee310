#include "tests/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace tangent::testing {
namespace {

// A temporary file that is gone when the object is.
class TempFile {
 public:
  explicit TempFile(const std::string& contents = "") {
    char name[] = "/tmp/tangent-test-XXXXXX";
    fd_ = mkstemp(name);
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

}  // namespace

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

RunResult runProgram(const std::string& program, const std::string& input,
                     Output output, int timeoutSeconds) {
  TempFile in(input), out, err;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in.fd(), 0);
    dup2(err.fd(), 2);
    if (output == Output::Closed) {
      close(1);
    } else {
      const int fd = output == Output::DevFull
                         ? open("/dev/full", O_WRONLY)
                         : out.fd();
      dup2(fd, 1);
    }
    signal(SIGPIPE, SIG_DFL);
    alarm(timeoutSeconds);  // survives exec: a hung program is killed
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  RunResult result;
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = out.contents();
  result.err = err.contents();
  return result;
}

}  // namespace tangent::testing
