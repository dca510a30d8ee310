#include "io/write_all.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

namespace tangent::io {

std::string errorText(int error) { return strerror(error); }

bool waitUntilReady(int fd, short events) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = poll(&p, 1, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // POLLHUP with POLLIN still leaves data to read; the read or write that
    // follows reports the end or the error itself.
    return (p.revents & (events | POLLHUP | POLLERR)) != 0 &&
           (p.revents & POLLNVAL) == 0;
  }
}

bool writeAll(int fd, std::string_view bytes, std::string* error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int saved = errno;
      if (waitUntilReady(fd, POLLOUT)) continue;
      *error = errorText(saved);
      return false;
    }
    if (n <= 0) {
      *error = n < 0 ? errorText(errno) : "nichts geschrieben";
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace tangent::io
