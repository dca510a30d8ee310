#include "core/shapes.h"

#include <algorithm>
#include <cmath>

namespace tangent {

// Why whole-number arithmetic predicts the solver within kProvenMagnitude.
//
// Let M = 4096 bound |a0|, |a1|, |a2|, |a3|, |slope|. The solver forms
// a = 3*a3, b = 2*a2, c = a1 - slope and d = b*b - (4*a)*c, all whole with
// |d| <= 4M^2 + 24M^2 < 2^30, so each is exact in binary64. Then:
//
// 1. Quotients. x = (-c)/b, x = (-b)/(2a) and, when d is a perfect square
//    (sqrt is then exact), x = (-b +- sqrt(d))/(2a) are correctly rounded
//    quotients p/q of whole numbers with |p| < 2^16 and |q| <= 6M = 3*2^13.
//    A whole quotient is exact. Any other lies at least 1/|q| from every
//    whole number, while the rounding moves it by at most |p/q|*2^-53 <
//    2^-37: it stays not whole.
// 2. Irrational roots. When d is not a perfect square, x = (-b +- r)/(2a)
//    with r = sqrt(d) irrational. For the whole number n nearest to x put
//    t = -b - 2an; then |x - n| = |t +- r| / |2a| = |t^2 - d| /
//    (|2a| * |t -+ r|), and t^2 - d is a nonzero whole number, while
//    |t -+ r| <= 2r + |a| <= 2*5.3M + 3M < 14M (r <= sqrt(28)*M, and
//    |t +- r| <= |a| because |x - n| <= 1/2). So x lies more than
//    1/(6M * 14M) > 2^-31 from every whole number. The computed x is off by
//    at most a few units of 2^-53 * (|b| + r) / |a| < 2^-39: not whole.
// 3. Ordinates. A whole x has |x| <= (|b| + r) / |2a| < 1.3M when a != 0,
//    and |x| <= M when a = 0, so every product and partial sum in
//    ((a1*x + a0) + (a2*x)*x) + ((a3*x)*x)*x is a whole number below
//    1.3^3 * M^4 < 2^50 < 2^53: the ordinate is exact, and so is its
//    comparison with the bounds.
//
// So within M the solver accepts a candidate exactly when the whole-number
// roots below exist and their exact ordinates lie within the bounds. At
// 2M the products of step 3 would reach 2^53, which is why the limit is M.

bool withinProvenBounds(const Bounds& bounds) {
  return -kProvenMagnitude <= bounds.lower &&
         bounds.lower <= kProvenMagnitude &&
         -kProvenMagnitude <= bounds.upper && bounds.upper <= kProvenMagnitude;
}

TouchingShapes::TouchingShapes(const Bounds& bounds)
    : lower_(bounds.lower), upper_(bounds.upper) {
  // f'(x) = slope can have whole roots only when a3 = 0 and a2 != 0 (one
  // root), or when 3*a3 divides 2*a2, since x1 + x2 = -2*a2 / (3*a3).
  // Equal a2 and a3 reject every exercise alike.
  for (std::int64_t a3 = lower_; a3 <= upper_; ++a3) {
    if (a3 == 0) {
      for (std::int64_t a2 = lower_; a2 <= upper_; ++a2) {
        if (a2 != 0) pairs_.push_back({std::int32_t(a2), 0});
      }
      continue;
    }
    const std::int64_t k = 3 * (a3 < 0 ? -a3 : a3);
    const std::int64_t step = k % 2 == 0 ? k / 2 : k;
    for (std::int64_t a2 =
             lower_ + (step - shapes_internal::floorMod(lower_, step)) % step;
         a2 <= upper_; a2 += step) {
      if (a2 != a3) pairs_.push_back({std::int32_t(a2), std::int32_t(a3)});
    }
  }
  std::sort(pairs_.begin(), pairs_.end(), [](const Pair& x, const Pair& y) {
    return x.a2 != y.a2 ? x.a2 < y.a2 : x.a3 < y.a3;
  });
}

bool TouchingShapes::complete(TouchingShape& t) const {
  const Shape& s = t.shape;
  if (!inBounds(s.slope) || s.slope == s.a1 || s.slope == s.a2 ||
      s.slope == s.a3) {
    return false;
  }
  // f(x) - a0, in whole numbers.
  auto rise = [&s](std::int64_t x) {
    return x * (s.a1 + x * (s.a2 + x * s.a3));
  };
  t.rise1 = rise(t.x1);
  t.rise2 = t.kind == TouchCount::Two ? rise(t.x2) : t.rise1;
  t.a0Low = std::max(lower_, lower_ - std::min(t.rise1, t.rise2));
  t.a0High = std::min(upper_, upper_ - std::max(t.rise1, t.rise2));
  return t.a0Low <= t.a0High;
}

void TouchingShapes::distanceRange(std::int64_t a1, std::int64_t a2,
                                   std::int64_t a3, std::int64_t* low,
                                   std::int64_t* high) const {
  const std::int64_t k = 3 * a3;
  const std::int64_t sum = -2 * a2 / k;
  // d^2 = sum^2 + 4 * (slope - a1) / k. The square roots only guide the
  // walk, widened by two, as each slope is checked exactly afterwards.
  const double square = static_cast<double>(sum * sum);
  const double q1 = square + 4.0 * static_cast<double>(lower_ - a1) / k;
  const double q2 = square + 4.0 * static_cast<double>(upper_ - a1) / k;
  const double qHigh = std::max(q1, q2);
  if (qHigh < 0) {
    *low = 1;
    *high = 0;
    return;
  }
  const double qLow = std::max(0.0, std::min(q1, q2));
  *low =
      std::max<std::int64_t>(0, static_cast<std::int64_t>(std::sqrt(qLow)) - 2);
  *high = static_cast<std::int64_t>(std::sqrt(qHigh)) + 2;
  if ((*low - sum) & 1) ++*low;
  if ((*high - sum) & 1) --*high;
}

}  // namespace tangent
