/*
 * Spells whole numbers, sums, points, fractions and roots as strings, in UTF-8 text or LaTeX math
 * as the Notation argument asks. Sums grow left to right in one string, and whether that string is
 * still empty decides between a bare leading sign and a spaced operator; a sum left empty at the
 * end is written as 0. Signs are split off first, and the digits are then written from an unsigned
 * magnitude, in 64 bits for coefficients and 128 for fractions. No state is kept between calls.
 */
#include "sheet/notation.h"

#include <charconv>
#include <string_view>

namespace tangent::sheet {
namespace {

constexpr std::string_view kMinus = "\u2212";

std::string_view minus(Notation n) {
  return n == Notation::Text ? kMinus : "-";
}

// The largest 64-bit value has 20 digits, so 24 characters always suffice and the error code of
// to_chars needs no look.
std::string digits(std::uint64_t v) {
  char buffer[24];
  return std::string(buffer, std::to_chars(buffer, buffer + 24, v).ptr);
}

// __extension__ lets the non-standard 128-bit type through under pedantic warnings.
__extension__ typedef unsigned __int128 WideMagnitude;

std::string wideDigits(WideMagnitude v) {
  std::string out;
  // The body runs once even for 0, which gives "0" and not an empty string.
  do {
    out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return out;
}

WideMagnitude wideMagnitude(Wide v) {
  // Converting before negating wraps modulo 2^128; -v itself would overflow for the lowest Wide.
  return v < 0 ? 0 - static_cast<WideMagnitude>(v)
               : static_cast<WideMagnitude>(v);
}

std::uint64_t magnitude(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v)
               : static_cast<std::uint64_t>(v);
}

// Appends c*x^power as a term of a sum: with its sign, after the terms
// already in `out`, the coefficient 1 left out before a power of x.
void appendTerm(std::string& out, std::int64_t c, int power, Notation n) {
  // A zero term leaves `out` untouched, so a later term can still be the leading one: 0x³ + 4x²
  // starts with "4x²".
  if (c == 0) return;
  if (out.empty()) {
    if (c < 0) out += minus(n);
  } else {
    out += " ";
    out += c < 0 ? minus(n) : std::string_view("+");
    out += " ";
  }
  // A constant keeps its 1: c = 1 gives "x" for power 1 but "1" for power 0.
  if (magnitude(c) != 1 || power == 0) out += digits(magnitude(c));
  if (power == 0) return;
  out += "x";
  if (power == 2) out += n == Notation::Text ? "\u00B2" : "^2";
  if (power == 3) out += n == Notation::Text ? "\u00B3" : "^3";
}

// "₁" for 1: U+2080 + digit, three bytes E2 82 8x.
std::string utf8Subscript(int digit) {
  return std::string("\xE2\x82") + static_cast<char>(0x80 + digit);
}

}  // namespace

std::string number(std::int64_t v, Notation n) {
  std::string out;
  if (v < 0) out += minus(n);
  return out + digits(magnitude(v));
}

std::string polynomial(std::int64_t a0, std::int64_t a1, std::int64_t a2,
                       std::int64_t a3, Notation n) {
  std::string out;
  appendTerm(out, a3, 3, n);
  appendTerm(out, a2, 2, n);
  appendTerm(out, a1, 1, n);
  appendTerm(out, a0, 0, n);
  return out.empty() ? "0" : out;
}

std::string line(std::int64_t m, std::int64_t b, Notation n) {
  std::string out;
  appendTerm(out, m, 1, n);
  appendTerm(out, b, 0, n);
  return out.empty() ? "0" : out;
}

std::string subscript(int index, Notation n) {
  // Index 0 marks a name that carries no number, such as a single point B.
  if (index == 0) return "";
  if (n == Notation::Latex)
    return std::string(1, '_') += digits(static_cast<std::uint64_t>(index));
  // U+2080 + digit, for the one-digit indices a sheet has.
  return utf8Subscript(index);
}

std::string equationName(const std::string& name, int index, Notation n) {
  // The space after \colon ends the command, so that a letter after it is not read as part of its
  // name.
  return name + subscript(index, n) + (n == Notation::Text ? ": " : "\\colon ");
}

std::string point(std::int64_t x, std::int64_t y, int index, Notation n,
                  const std::string& name) {
  std::string out = name;
  out += subscript(index, n);
  out += '(';
  out += number(x, n);
  out += n == Notation::Text ? " | " : " \\mid ";
  out += number(y, n);
  out += ')';
  return out;
}

std::string fraction(Wide num, Wide den, Notation n) {
  WideMagnitude top = wideMagnitude(num);
  WideMagnitude bottom = wideMagnitude(den);
  WideMagnitude a = top, b = bottom;
  // Euclid's algorithm: 6/4 goes (6, 4), (4, 2), (2, 0), so a = 2 and 3/2 is left. For a numerator
  // 0 it ends with a = |den|, which turns the denominator into 1.
  while (b != 0) {
    const WideMagnitude r = a % b;
    a = b;
    b = r;
  }
  if (a > 1) {
    top /= a;
    bottom /= a;
  }
  std::string out;
  // Signs that differ make one minus in front, 3/−6 as −1/2; the test of `top` keeps 0/−5 from
  // becoming −0.
  if (top != 0 && (num < 0) != (den < 0)) out += minus(n);
  if (bottom == 1) return out + wideDigits(top);
  if (n == Notation::Text)
    return out + wideDigits(top) + "/" + wideDigits(bottom);
  return out + "\\frac{" + wideDigits(top) + "}{" + wideDigits(bottom) + "}";
}

std::string fraction(const Rational& r, Notation n) {
  return fraction(r.num, r.den, n);
}

// Takes the sign from the numerator alone and reduces nothing, so `r` must come in lowest terms
// with a positive denominator.
std::string asciiNumber(const Rational& r) {
  std::string out;
  if (r.num < 0) out.push_back('-');
  out.append(wideDigits(wideMagnitude(r.num)));
  if (r.den != 1) {
    out.push_back('/');
    out.append(wideDigits(wideMagnitude(r.den)));
  }
  return out;
}

// Two whole values go to the integer overload. Otherwise the terms are built here: m = −1/3 and b
// = 2 give "−", "1/3", " · ", "x" and " + 2" in text.
std::string line(const Rational& m, const Rational& b, Notation n) {
  if (m.isWhole() && b.isWhole()) {
    return line(m.wholeValue(), b.wholeValue(), n);
  }
  std::string out;
  if (!m.isZero()) {
    if (m.negative()) out += minus(n);
    const Rational size = m.negative() ? -m : m;
    if (!(size.num == 1 && size.den == 1)) {
      out += fraction(size, n);
      // Without the dot, 1/3x could be read as 1/(3x); a \frac leaves no such doubt.
      if (!size.isWhole() && n == Notation::Text) out += times(n);
    }
    out += "x";
  }
  if (!b.isZero()) {
    if (out.empty()) {
      if (b.negative()) out += minus(n);
    } else {
      out += " ";
      out += b.negative() ? minus(n) : std::string_view("+");
      out += " ";
    }
    out += fraction(b.negative() ? -b : b, n);
  }
  return out.empty() ? "0" : out;
}

std::string squareRoot(const std::string& radicand, Notation n) {
  if (n == Notation::Latex) return std::string("\\sqrt{") + radicand + "}";
  // A bare number needs no parentheses: √4, but √(1/16) and √(−2).
  const bool bare = !radicand.empty() && radicand.find_first_not_of(
                                             "0123456789") == std::string::npos;
  return bare ? std::string("\u221A") + radicand
              : std::string("\u221A(") + radicand + ")";
}

std::string subscript(std::string_view digits, Notation n) {
  if (n == Notation::Latex) {
    // Without braces LaTeX would lower only the first character of "1,2".
    return digits.size() == 1 ? std::string("_") + std::string(digits)
                              : std::string("_{") + std::string(digits) + "}";
  }
  // U+2080 to U+2089 follow one another: the last byte of U+2080 is 0x80.
  std::string out;
  for (const char c : digits) {
    if (c >= '0' && c <= '9') {
      out += "\xE2\x82";
      out += static_cast<char>(0x80 + (c - '0'));
    } else {
      out += c;
    }
  }
  return out;
}

std::string superscript(int power, Notation n) {
  if (n == Notation::Latex)
    return std::string("^") + digits(static_cast<std::uint64_t>(power));
  // Text has raised digits here only for 2 and 3; another power falls back to a caret.
  return power == 2 ? "\u00B2"
         : power == 3
             ? "\u00B3"
             : std::string("^") + digits(static_cast<std::uint64_t>(power));
}

std::string_view times(Notation n) {
  return n == Notation::Text ? " \u00B7 " : " \\cdot ";
}

std::string_view plusMinus(Notation n) {
  return n == Notation::Text ? "\u00B1" : "\\pm";
}

std::string_view prime(Notation n) {
  return n == Notation::Text ? "\u2032" : "'";
}

}  // namespace tangent::sheet
