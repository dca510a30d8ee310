// Exact rational numbers for the working of a task and for the answers that
// are not whole (the slope of a normal, the intercept of a line given with
// a fractional slope): a numerator and a positive denominator in 128 bits,
// kept in lowest terms.
//
// Every value a sheet forms is a ratio of sums of products of at most four
// given numbers (|v| <= 100,000 each) and small factors such as 27: its
// numerator and denominator stay below 2^90, and the products that + and *
// form before they reduce below 2^127.
#ifndef TANGENT_SHEET_RATIONAL_H_
#define TANGENT_SHEET_RATIONAL_H_

#include <cstdint>

namespace tangent::sheet {

// A whole number wider than 64 bits: a term a3·x³ of f(x) is at most B⁴ for
// bounds ±B, which passes 2^63 from B = 55,109 on.
__extension__ typedef __int128 Wide;

struct Rational {
  Wide num = 0;
  Wide den = 1;

  Rational() = default;
  // Whole numbers convert, so that an answer's slope reads as a number.
  Rational(std::int64_t v) : num(v) {}  // NOLINT(runtime/explicit)
  static Rational whole(Wide v) {
    Rational r;
    r.num = v;
    return r;
  }

  bool isWhole() const { return den == 1; }
  bool isZero() const { return num == 0; }
  bool negative() const { return num < 0; }
  // The value of a whole number; only where isWhole().
  std::int64_t wholeValue() const { return static_cast<std::int64_t>(num); }
  double toDouble() const { return double(num) / double(den); }
};

Wide gcdWide(Wide a, Wide b);

// num/den in lowest terms with den > 0; den must not be 0.
Rational ratio(Wide num, Wide den);

inline Rational operator-(Rational a) {
  a.num = -a.num;
  return a;
}
inline Rational operator+(Rational a, Rational b) {
  return ratio(a.num * b.den + b.num * a.den, a.den * b.den);
}
inline Rational operator-(Rational a, Rational b) { return a + -b; }
inline Rational operator*(Rational a, Rational b) {
  return ratio(a.num * b.num, a.den * b.den);
}
// b must not be 0.
inline Rational operator/(Rational a, Rational b) {
  return ratio(a.num * b.den, a.den * b.num);
}
inline bool operator==(Rational a, Rational b) {
  return a.num == b.num && a.den == b.den;
}
inline bool operator!=(Rational a, Rational b) { return !(a == b); }
inline bool operator<(Rational a, Rational b) {
  return a.num * b.den < b.num * a.den;
}
inline bool operator<=(Rational a, Rational b) { return !(b < a); }

// The whole square root of v >= 0, or -1 when v is not a square.
Wide exactRoot(Wide v);

// The root of r >= 0 when it is rational: both numerator and denominator
// of the reduced r are squares.
bool rationalRoot(Rational r, Rational* root);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_RATIONAL_H_
