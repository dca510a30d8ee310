/*
 * Writes finished text to a descriptor or to a file. For a file, writeDescriptor fills a temporary
 * one, which is then flushed, closed and renamed onto the target; that order is what keeps a
 * reader of the target from seeing half a sheet.
 */
#include "sheet/output.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace tangent::sheet {

bool writeDescriptor(int fd, std::string_view text, std::string* error) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, -1);
      continue;
    }
    if (n <= 0) {
      *error = n < 0 ? strerror(errno) : "nichts geschrieben";
      return false;
    }
    // One write may take just part of the text; the rest goes round again.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool writeFileWhole(const std::string& path, std::string_view text,
                    std::string* error) {
  const std::size_t slash = path.rfind('/');
  // The target's own directory, since rename cannot cross file systems; for "/a" the slash itself
  // is kept as the directory.
  const std::string dir = slash == std::string::npos
                              ? std::string(".")
                              : path.substr(0, slash == 0 ? 1 : slash);
  std::string temp = dir + "/.tangent-sheet-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = strerror(errno);
    return false;
  }
  // mkstemp makes the file private; a sheet is as readable as any file the
  // user creates.
  const mode_t mask = umask(0);
  // The mask can be read only by setting one, so it is put back at once.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  bool ok = writeDescriptor(fd, text, error);
  if (ok && fsync(fd) != 0) {
    *error = strerror(errno);
    ok = false;
  }
  if (close(fd) != 0 && ok) {
    *error = strerror(errno);
    ok = false;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    *error = strerror(errno);
    ok = false;
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace tangent::sheet
