#include "sheet/kinds/at_point.h"

#include <algorithm>
#include <random>

#include "sheet/draw.h"

namespace tangent::sheet {
namespace {

// An end no value of m reaches; the shift by 100 needs Wide to be wider than 64 bits.
constexpr Wide kFar = Wide{1} << 100;

}  // namespace

AtPointSpace::AtPointSpace(const AtPointSettings& s) : s_(s) {
  for (int d : {2, 3}) {
    if (s.degree != 0 && s.degree != d) continue;
    // The three vectors grow together because the probe below reads all of them at the new index.
    degrees_.push_back(d);
    units_.emplace_back();
    scans_.emplace_back();
    // Only a degree with a task counts as a class.
    if (unitCountUpTo(static_cast<int>(degrees_.size()) - 1, 1) == 0) {
      degrees_.pop_back();
      units_.pop_back();
      scans_.pop_back();
    }
  }
  // The probe has moved the scans on; they restart at leaf 0, while its counts stay cached in
  // units_.
  for (Scan& scan : scans_) scan = Scan();
}

std::int64_t AtPointSpace::leafCount(int) {
  return static_cast<std::int64_t>(s_.xUpper - s_.xLower + 1);
}

bool AtPointSpace::slopesOf(Wide x0, Wide a3, int degree, Slopes* out) const {
  const Wide lower = s_.lower, upper = s_.upper;
  // f(x0) − a0 within R = [YL − U, YU − L].
  const Wide rLow = s_.yLower - upper, rHigh = s_.yUpper - lower;
  Band band;
  // m within the bounds (and its own), and a1 = m − 2·a2·x0 − 3·a3·x0²
  // within the bounds.
  band.upper = {{0, std::min(upper, s_.slopeUpper)},
                {2 * x0, upper + 3 * a3 * x0 * x0}};
  band.lower = {{0, std::max(lower, s_.slopeLower)},
                {2 * x0, lower + 3 * a3 * x0 * x0}};
  if (x0 == 0) {
    if (rLow > 0 || rHigh < 0) return false;
  } else {
    // x0·m − a2·x0² − 2·a3·x0³ within R: m within R/x0 shifted by
    // a2·x0 + 2·a3·x0², a whole shift.
    const Wide shift = 2 * a3 * x0 * x0;
    const Wide lo = x0 > 0 ? ceilDivide(rLow, x0) : ceilDivide(rHigh, x0);
    const Wide hi = x0 > 0 ? floorDivide(rHigh, x0) : floorDivide(rLow, x0);
    band.upper.push_back({x0, hi + shift});
    band.lower.push_back({x0, lo + shift});
  }
  out->a2 = band.nonEmpty({lower, upper});
  if (out->a2.empty()) return false;
  out->skipZeroA2 = degree == 2 && out->a2.contains(0);
  // The a2 whose m hold 0: every lower line at most 0, every upper at
  // least 0.
  out->zeroIn = Interval{};
  if (s_.slopeNotZero) {
    Interval z = out->a2;
    for (const Line& l : band.lower)
      z = whereBetween(z, l.slope, l.offset, -kFar, 0);
    for (const Line& u : band.upper)
      z = whereBetween(z, u.slope, u.offset, 0, kFar);
    out->zeroIn = z;
  }
  out->band = std::move(band);
  return true;
}

Wide AtPointSpace::shapesUpTo(const Slopes& s, Wide upTo) const {
  const Interval range{s.a2.lo, std::min(upTo, s.a2.hi)};
  if (range.empty()) return 0;
  Wide n = s.band.sum(range);
  // Taking a2 = 0 out must not count its m = 0 twice: for m in −2..3, 6 go, 1 comes back, and the
  // subtraction of zeroIn takes that 1.
  if (s.skipZeroA2 && range.contains(0)) {
    n -= s.band.width(0);
    if (s.zeroIn.contains(0)) ++n;  // its m = 0 is gone with it
  }
  n -= intersect(s.zeroIn, range).size();
  return n;
}

Wide AtPointSpace::a3Units(Wide x0, Wide a3, int degree) const {
  Slopes s;
  if (!slopesOf(x0, a3, degree, &s)) return 0;
  return shapesUpTo(s, s.a2.hi);
}

std::int64_t AtPointSpace::unitCount(int c, std::int64_t leaf) {
  auto& cache = units_[c];
  if (cache.empty()) cache.assign(static_cast<std::size_t>(leafCount(c)), -1);
  std::int64_t& known = cache[static_cast<std::size_t>(leaf)];
  if (known >= 0) return known;
  return known = a3Sums(c, leaf).back();
}

Interval AtPointSpace::a3Range(Wide x0, int degree) const {
  if (degree == 2) return {0, 0};
  // |2·a3·x0³| <= |R| + bMax·|x0| + bMax·x0²: beyond, no m and a2
  // within the bounds bring f(x0) back within reach.
  Interval a3s{s_.lower, s_.upper};
  if (x0 != 0) {
    const Wide bMax = std::max(absWide(s_.lower), absWide(s_.upper));
    const Wide rMax =
        std::max(absWide(s_.yUpper - s_.lower), absWide(s_.yLower - s_.upper));
    const Wide reach = rMax + bMax * absWide(x0) + bMax * x0 * x0;
    a3s = whereBetween(a3s, 2 * x0 * x0 * x0, 0, -reach, reach);
    // With 2·a2·x0 = m − 3·a3·x0² − a1 put into f(x0) − a0 = x0·m −
    // a2·x0² − 2·a3·x0³, that is (x0/2)·(m + a1) − a3·x0³/2: so
    // |a3·x0³| <= 2·bMax·|x0| + 2·rMax, which leaves no a3 at all from
    // |x0| of about √(2·bMax) on.
    const Wide far = 2 * bMax * absWide(x0) + 2 * rMax;
    a3s = whereBetween(a3s, x0 * x0 * x0, 0, -far, far);
  }
  return a3s;
}

const std::vector<std::int64_t>& AtPointSpace::a3Sums(int c,
                                                      std::int64_t leaf) {
  if (sumsOf_ == std::make_pair(c, leaf) && !sums_.empty()) return sums_;
  const int degree = degrees_[c];
  const Wide x0 = s_.xLower + leaf;
  sumsA3s_ = a3Range(x0, degree);
  sums_.assign(1, 0);
  for (Wide a3 = sumsA3s_.lo; a3 <= sumsA3s_.hi; ++a3) {
    const Wide n = degree == 3 && a3 == 0 ? 0 : a3Units(x0, a3, degree);
    sums_.push_back(sums_.back() + static_cast<std::int64_t>(n));
  }
  sumsOf_ = {c, leaf};
  return sums_;
}

std::int64_t AtPointSpace::unitCountUpTo(int c, std::int64_t cap) {
  Scan& scan = scans_[c];
  const std::int64_t leaves = leafCount(c);
  // Leaves are added whole, so the total may pass cap; a later call goes on from here.
  while (scan.total < cap && scan.leaves < leaves) {
    scan.total += unitCount(c, scan.leaves++);
  }
  return scan.total;
}

Task AtPointSpace::task(int c, std::int64_t leaf, std::int64_t unit,
                        std::uint64_t a0Draw) {
  const int degree = degrees_[c];
  const Wide x0 = s_.xLower + leaf;
  Wide k = unit;
  // The a3 of the unit, then its a2, then its m.
  const std::vector<std::int64_t>& sums = a3Sums(c, leaf);
  const auto i = static_cast<std::size_t>(
      std::upper_bound(sums.begin(), sums.end(), unit) - sums.begin() - 1);
  const Wide a3 = sumsA3s_.lo + static_cast<Wide>(i);
  k -= sums[i];
  Slopes slopes;
  slopesOf(x0, a3, degree, &slopes);
  Wide lo = slopes.a2.lo, hi = slopes.a2.hi;
  while (lo < hi) {
    const Wide mid = lo + (hi - lo) / 2;
    if (shapesUpTo(slopes, mid) > k) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  const Wide a2 = lo;
  k -= shapesUpTo(slopes, a2 - 1);
  Wide mLow = -kFar, mHigh = kFar;
  for (const Line& l : slopes.band.lower) mLow = std::max(mLow, l.at(a2));
  for (const Line& u : slopes.band.upper) mHigh = std::min(mHigh, u.at(a2));
  Wide m = mLow + k;
  if (s_.slopeNotZero && mLow <= 0 && m >= 0) ++m;
  (void)mHigh;
  const Wide a1 = m - 2 * a2 * x0 - 3 * a3 * x0 * x0;
  const Wide rise = a1 * x0 + a2 * x0 * x0 + a3 * x0 * x0 * x0;
  const Wide a0Low = std::max(s_.lower, s_.yLower - rise);
  const Wide a0High = std::min(s_.upper, s_.yUpper - rise);
  std::mt19937_64 engine(a0Draw);
  const Wide a0 =
      a0Low + static_cast<Wide>(uniformBelow(
                  engine, static_cast<std::uint64_t>(a0High - a0Low + 1)));
  Task t;
  t.a0 = static_cast<std::int64_t>(a0);
  t.a1 = static_cast<std::int64_t>(a1);
  t.a2 = static_cast<std::int64_t>(a2);
  t.a3 = static_cast<std::int64_t>(a3);
  t.given = GivenX0{static_cast<std::int64_t>(x0)};
  t.method = Method::Insert;
  const Wide y = a0 + rise;
  t.touches.push_back({static_cast<std::int64_t>(x0),
                       static_cast<std::int64_t>(y),
                       Rational(static_cast<std::int64_t>(m)),
                       Rational(static_cast<std::int64_t>(y - m * x0))});
  return t;
}

}  // namespace tangent::sheet
