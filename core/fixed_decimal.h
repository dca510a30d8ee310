// A binary64 value written in fixed notation with a given number of
// decimals, exactly rounded, as std::to_chars writes it: the one form the
// graphs' coordinates and the angles of slope take. Emscripten's libc++
// (LLVM 14, as Debian 12 ships it) lacks std::to_chars for floating
// point; there snprintf gives the same digits (musl's printf works with
// the exact value and rounds a tie to even, as to_chars does), so the
// page's graphs are byte for byte the command's, as its tests compare.
#ifndef TANGENT_CORE_FIXED_DECIMAL_H_
#define TANGENT_CORE_FIXED_DECIMAL_H_

#include <charconv>
#include <cstdio>
#include <system_error>

namespace tangent {

// As std::to_chars(first, last, value, std::chars_format::fixed,
// decimals).
inline std::to_chars_result toCharsFixed(char* first, char* last, double value,
                                         int decimals) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
  const int n = std::snprintf(first, static_cast<std::size_t>(last - first),
                              "%.*f", decimals, value);
  if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
  return {first + n, std::errc()};
#else
  return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
#endif
}

}  // namespace tangent

#endif  // TANGENT_CORE_FIXED_DECIMAL_H_
