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
// Beyond it the search trusts the whole numbers alone.
//
// Why the whole-number path is exact at every 32-bit bound, and what fits.
//
// Let W = upper - lower < 2^32. A touching shape has whole roots x1 <= x2
// of 3*a3*x^2 + 2*a2*x + (a1 - slope), and slope != a1.
//
// - a3 = 0: x = (slope - a1) / (2*a2) != 0, so 2|a2| <= |slope - a1| <= W
//   and |x| <= W/2 < 2^31.
// - a3 != 0: with S = x1 + x2 and P = x1*x2, 2*a2 = -3*a3*S and
//   a1 - slope = 3*a3*P, P != 0. So |3*a3| <= 3|a3*P| <= W, and |P| <=
//   W/|3*a3|. Nonzero whole x1, x2 have |x1*x2| >= |x1| + |x2| - 1 (as
//   (|x1| - 1)(|x2| - 1) >= 0), so |S| <= |P| + 1: a pair (a2, a3) with
//   2|a2| > W + 3|a3| has no shape, and S^2 < 2^62, 4|P| < 2^33, so
//   d^2 = S^2 - 4P fits 64 bits. A root has |x| <= |S| + sqrt|P|, so
//   |a3*x| <= W/3 + |a3| + sqrt(W*|a3|/3) <= W < 2^32.
// - The rise f(x) - a0 = x*(a1 + x*(a2 + x*a3)), in Horner's order: a2 +
//   x*a3 < 2^33, times x < 2^65, plus a1, times x < 2^98 < 2^127. It is
//   formed in 128 bits; an exercise needs |rise| <= W, after which every
//   value is back in 64 bits.
//
// The enumeration misses no shape: for a3 = 0 it takes every slope
// congruent to a1 modulo 2|a2|; for a3 != 0 every (a2, a3) with 3*a3
// dividing 2*a2 (from the table, or from the divisors of 2|a2|/3, which
// are the |a3| that divide it), and for each every d of the parity of S
// whose slope lies within the bounds: slope is monotonic in d, so those d
// form one interval, found by exact integer square roots.

namespace {

using shapes_internal::abs64;

__extension__ typedef __int128 Int128;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
  return -floorDiv(-a, b);
}

// The largest r with r*r <= v, for 0 <= v < 2^63.
std::int64_t floorSqrt(std::int64_t v) {
  auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
  while (r > 0 && r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

std::int64_t ceilSqrt(std::int64_t v) {
  const std::int64_t r = floorSqrt(v);
  return r * r == v ? r : r + 1;
}

}  // namespace

bool withinProvenBounds(const Bounds& bounds) {
  return -kProvenMagnitude <= bounds.lower &&
         bounds.lower <= kProvenMagnitude &&
         -kProvenMagnitude <= bounds.upper && bounds.upper <= kProvenMagnitude;
}

TangentSolution solutionOf(const TouchingShape& t, std::int64_t a0) {
  TangentSolution s;
  s.kind = t.kind;
  const bool swap = t.kind == TouchCount::Two && t.shape.a3 > 0;
  s.x1 = static_cast<double>(swap ? t.x2 : t.x1);
  s.y1 = static_cast<double>(a0 + (swap ? t.rise2 : t.rise1));
  if (t.kind == TouchCount::Two) {
    s.x2 = static_cast<double>(swap ? t.x1 : t.x2);
    s.y2 = static_cast<double>(a0 + (swap ? t.rise1 : t.rise2));
  }
  return s;
}

bool ShapeSlopes::complete(TouchingShape& t) const {
  const Shape& s = t.shape;
  if (s.slope < lower_ || s.slope > upper_ || s.slope == s.a1 ||
      s.slope == s.a2 || s.slope == s.a3) {
    return false;
  }
  // f(x) - a0; see above for why 128 bits hold it.
  auto rise = [&s](std::int64_t x) {
    const Int128 v = x;
    return v * (s.a1 + v * (s.a2 + v * s.a3));
  };
  const Int128 r1 = rise(t.x1);
  const Int128 r2 = t.kind == TouchCount::Two ? rise(t.x2) : r1;
  const Int128 w = width_;
  if (r1 < -w || r1 > w || r2 < -w || r2 > w) return false;
  t.rise1 = static_cast<std::int64_t>(r1);
  t.rise2 = static_cast<std::int64_t>(r2);
  t.a0Low = std::max(lower_, lower_ - std::min(t.rise1, t.rise2));
  t.a0High = std::min(upper_, upper_ - std::max(t.rise1, t.rise2));
  return t.a0Low <= t.a0High;
}

bool ShapeSlopes::distanceRange(std::int64_t a1, std::int64_t k,
                                std::int64_t sum, std::int64_t* low,
                                std::int64_t* high) const {
  // |3*a3| <= W and |S| <= W/|3*a3| + 1, as argued above.
  if (abs64(k) > width_ || abs64(sum) > width_ / abs64(k) + 1) return false;
  // slope = a1 - k*P within [lower, upper]: k*P in [a1 - upper, a1 - lower].
  const std::int64_t lo = a1 - upper_, hi = a1 - lower_;
  const std::int64_t pLow = k > 0 ? ceilDiv(lo, k) : ceilDiv(hi, k);
  const std::int64_t pHigh = k > 0 ? floorDiv(hi, k) : floorDiv(lo, k);
  if (pLow > pHigh) return false;
  // d^2 = S^2 - 4P.
  const std::int64_t square = sum * sum;
  const std::int64_t qHigh = square - 4 * pLow;
  const std::int64_t qLow = square - 4 * pHigh;
  if (qHigh < 0) return false;
  *low = ceilSqrt(std::max<std::int64_t>(0, qLow));
  *high = floorSqrt(qHigh);
  if ((*low - sum) & 1) ++*low;
  if ((*high - sum) & 1) --*high;
  return *low <= *high;
}

TouchingShapes::TouchingShapes(const Bounds& bounds, std::int64_t tablePairs)
    : slopes_(bounds), lower_(bounds.lower), upper_(bounds.upper) {
  const std::int64_t w = slopes_.width();
  a3Low_ = std::max(lower_, -(w / 3));
  a3High_ = std::min(upper_, w / 3);
  a2Low_ = std::max(lower_, -w);
  a2High_ = std::min(upper_, w);
  pairCount_ = countPairs();
  table_ = pairCount_ <= tablePairs;
  if (table_) {
    pairs_.reserve(static_cast<std::size_t>(pairCount_));
    // f'(x) = slope can have whole roots only when a3 = 0 and a2 != 0 (one
    // root), or when 3*a3 divides 2*a2, since x1 + x2 = -2*a2 / (3*a3).
    // Equal a2 and a3 reject every exercise alike.
    for (std::int64_t a3 = a3Low_; a3 <= a3High_; ++a3) {
      const std::int64_t reach =
          a3 == 0 ? w / 2 : (w + 3 * abs64(a3)) / 2;  // |a2| <= reach
      const std::int64_t low = std::max(lower_, -reach);
      const std::int64_t high = std::min(upper_, reach);
      if (a3 == 0) {
        for (std::int64_t a2 = low; a2 <= high; ++a2) {
          if (a2 != 0) pairs_.push_back({std::int32_t(a2), 0});
        }
        continue;
      }
      const std::int64_t k = 3 * abs64(a3);
      const std::int64_t step = k % 2 == 0 ? k / 2 : k;
      for (std::int64_t a2 = ceilDiv(low, step) * step; a2 <= high;
           a2 += step) {
        if (a2 != a3) {
          pairs_.push_back({std::int32_t(a2), std::int32_t(a3)});
        }
      }
    }
    std::sort(pairs_.begin(), pairs_.end(), [](const Pair& x, const Pair& y) {
      return x.a2 != y.a2 ? x.a2 < y.a2 : x.a3 < y.a3;
    });
    return;
  }
  // Every number below 2^32 that is not prime has a prime factor below
  // 2^16, and 2|a2|/3 < 2^32.
  std::vector<bool> composite(1 << 16);
  for (std::int32_t p = 2; p < (1 << 16); ++p) {
    if (composite[p]) continue;
    primes_.push_back(p);
    for (std::int64_t m = std::int64_t{p} * p; m < (1 << 16); m += p) {
      composite[m] = true;
    }
  }
}

std::int64_t TouchingShapes::countPairs() const {
  const std::int64_t w = slopes_.width();
  const std::int64_t over = kTablePairs + 1;
  std::int64_t n = 0;
  std::int64_t seen = 0;
  for (std::int64_t a3 = a3Low_; a3 <= a3High_ && n < over; ++a3) {
    if (++seen > 4 * kTablePairs) return over;
    const std::int64_t reach = a3 == 0 ? w / 2 : (w + 3 * abs64(a3)) / 2;
    const std::int64_t low = std::max(lower_, -reach);
    const std::int64_t high = std::min(upper_, reach);
    if (low > high) continue;
    if (a3 == 0) {
      n += high - low + 1 - (low <= 0 && 0 <= high);
      continue;
    }
    const std::int64_t k = 3 * abs64(a3);
    const std::int64_t step = k % 2 == 0 ? k / 2 : k;
    n += floorDiv(high, step) - ceilDiv(low, step) + 1;
  }
  return std::min(n, over);
}

// a2 != 0; forEach walks the a3 of a2 = 0, every one, itself.
void TouchingShapes::a3sOf(std::int64_t a2,
                           std::vector<std::int64_t>* out) const {
  out->clear();
  const std::int64_t w = slopes_.width();
  if (lower_ <= 0 && 0 <= upper_ && 2 * abs64(a2) <= w) out->push_back(0);
  if (a2 % 3 != 0) return;
  // |a3| divides n = 2|a2|/3, with 2|a2| <= W + 3|a3| and 3|a3| <= W.
  std::int64_t n = 2 * abs64(a2) / 3;
  std::vector<std::int64_t> divisors{1};
  for (std::int32_t p : primes_) {
    if (std::int64_t{p} * p > n) break;
    if (n % p != 0) continue;
    const std::size_t known = divisors.size();
    std::int64_t power = 1;
    while (n % p == 0) {
      n /= p;
      power *= p;
      for (std::size_t i = 0; i < known; ++i) {
        divisors.push_back(divisors[i] * power);
      }
    }
  }
  if (n > 1) {
    const std::size_t known = divisors.size();
    for (std::size_t i = 0; i < known; ++i) divisors.push_back(divisors[i] * n);
  }
  for (std::int64_t q : divisors) {
    if (3 * q > w || 2 * abs64(a2) > w + 3 * q) continue;
    for (std::int64_t a3 : {-q, q}) {
      if (a3Low_ <= a3 && a3 <= a3High_ && a3 != a2) out->push_back(a3);
    }
  }
  std::sort(out->begin(), out->end());
}

}  // namespace tangent
