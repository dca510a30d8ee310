// Writing bytes to a file descriptor until all of them are out: the one
// write loop of both programs.
#ifndef TANGENT_IO_WRITE_ALL_H_
#define TANGENT_IO_WRITE_ALL_H_

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tangent::io {

// Writes all of `bytes` to `fd`, going on after a signal and waiting while
// a descriptor in non-blocking mode is full. On failure returns false and
// says why in `error`.
bool writeAll(int fd, std::string_view bytes, std::string* error);

// As writeAll, with each write made by `write` in place of write(2).
bool writeAll(
    int fd, std::string_view bytes, std::string* error,
    const std::function<ssize_t(int, const char*, std::size_t)>& write);

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT); false when it
// cannot be waited for, or when it never will be (an error or a hang-up).
bool waitUntilReady(int fd, short events);

// The German text of an errno value, to stand in a German message; a value
// without a text of its own is named by its number.
std::string errorText(int error);

}  // namespace tangent::io

#endif  // TANGENT_IO_WRITE_ALL_H_
