// Emscripten's libc++ (LLVM 14, as Debian 12 ships it) lacks std::to_chars
// for floating point, which the graphs use for their coordinates. This
// header, included before every file of the web build, supplies the one
// form they call, fixed notation with a precision, through snprintf. Both
// give the exactly rounded decimal of the binary64 value (musl's printf
// works with the exact value, and rounds a tie to even as to_chars does),
// so the graphs are byte for byte the command's; the page's tests compare
// them. Newer libc++ has the function and skips this header's body.
#ifndef TANGENT_WEB_COMPAT_TO_CHARS_FIXED_H_
#define TANGENT_WEB_COMPAT_TO_CHARS_FIXED_H_

#include <charconv>
#include <cstdio>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std {
inline to_chars_result to_chars(char* first, char* last, double value,
                                chars_format format, int precision) {
  if (format != chars_format::fixed) return {last, errc::value_too_large};
  const int n = std::snprintf(first, static_cast<std::size_t>(last - first),
                              "%.*f", precision, value);
  if (n < 0 || n >= last - first) return {last, errc::value_too_large};
  return {first + n, errc()};
}
}  // namespace std
#endif

#endif  // TANGENT_WEB_COMPAT_TO_CHARS_FIXED_H_
