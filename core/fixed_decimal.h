// A binary64 value written in fixed notation with a given number of
// decimals, exactly rounded, as std::to_chars writes it: the one form the
// graphs' coordinates and the angles of slope take. Emscripten's libc++
// (LLVM 14, as Debian 12 ships it) lacks std::to_chars for floating
// point. There the small numbers the graphs write are rounded with whole
// numbers (fixedDecimal below): musl's printf takes some microseconds a
// number in WebAssembly, and a sheet's graphs write tens of thousands of
// them, most of the time the page took to write a sheet's graphs. The
// rest go through snprintf, which gives the same digits (musl's printf
// works with the exact value and rounds a tie to even, as to_chars does),
// so the page's graphs are byte for byte the command's, as its tests
// compare.
#ifndef TANGENT_CORE_FIXED_DECIMAL_H_
#define TANGENT_CORE_FIXED_DECIMAL_H_

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace tangent {

__extension__ typedef unsigned __int128 Wide;

// Writes |value| to `precision` decimals into [first, last) as printf's
// "%.*f" does, and returns the end, or nullptr where the value is beyond
// the whole-number arithmetic here (not finite, 2^53 or more, or more
// than 17 decimals) or the room is too small.
//
// The argument: a finite binary64 value below 2^53 is m·2^−s with whole
// m < 2^53 and s >= 0 (a value of 2^52 or more is whole, s = 0). Then
// value·10^p = m·10^p / 2^s exactly, and m·10^p < 2^53·10^17 < 2^110 fits
// in 128 bits. Its quotient q and remainder r by 2^s are exact, and the
// value rounded to p decimals is q, or q + 1 where r is more than half of
// 2^s or exactly half and q odd. For s >= 111 the quotient is 0 and the
// remainder less than half, so the rounding gives 0.
inline char* fixedDecimal(char* first, char* last, double value,
                          int precision) {
  if (!std::isfinite(value) || precision < 0 || precision > 17) {
    return nullptr;
  }
  const double magnitude = std::fabs(value);
  if (!(magnitude < 9007199254740992.0)) return nullptr;  // 2^53
  int exponent = 0;
  // magnitude = fraction·2^exponent with fraction in [0.5, 1): m =
  // fraction·2^53 is whole, and s = 53 − exponent.
  const double fraction = std::frexp(magnitude, &exponent);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int s = 53 - exponent;
  Wide power = 1;
  for (int i = 0; i < precision; ++i) power *= 10;
  Wide rounded = 0;
  if (m != 0 && s < 111) {
    const Wide scaled = static_cast<Wide>(m) * power;
    if (s <= 0) {
      rounded = scaled << -s;
    } else {
      rounded = scaled >> s;
      const Wide rest = scaled - (rounded << s);
      const Wide half = Wide{1} << (s - 1);
      if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
    }
  }
  // The digits from the last, at least one before the point.
  char digits[48];
  int count = 0;
  if (rounded <= UINT64_MAX) {
    for (auto n = static_cast<std::uint64_t>(rounded); n != 0 || count == 0;
         n /= 10) {
      digits[count++] = static_cast<char>('0' + n % 10);
    }
  } else {
    for (Wide n = rounded; n != 0; n /= 10) {
      digits[count++] = static_cast<char>('0' + static_cast<int>(n % 10));
    }
  }
  while (count <= precision) digits[count++] = '0';
  const bool negative = std::signbit(value);
  const long size = (negative ? 1 : 0) + count + (precision > 0 ? 1 : 0);
  if (size > last - first) return nullptr;
  char* at = first;
  if (negative) *at++ = '-';
  for (int i = count - 1; i >= 0; --i) {
    *at++ = digits[i];
    if (i == precision && precision > 0) *at++ = '.';
  }
  return at;
}

// As std::to_chars(first, last, value, std::chars_format::fixed,
// decimals).
inline std::to_chars_result toCharsFixed(char* first, char* last, double value,
                                         int decimals) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
  if (char* end = fixedDecimal(first, last, value, decimals)) {
    return {end, std::errc()};
  }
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
