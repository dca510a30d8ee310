// Whole-number intervals and sums over them, exact at every bound a sheet
// takes: the tools with which the kinds of task count and draw their tasks
// by construction instead of walking every candidate. A count is the
// number of whole t in an interval; a condition a·t + b ∈ [lo, hi] cuts an
// interval down to an interval; a sum of a width that is piecewise linear
// in t is summed piece by piece as arithmetic series.
#ifndef TANGENT_SHEET_LATTICE_H_
#define TANGENT_SHEET_LATTICE_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "sheet/rational.h"

namespace tangent::sheet {

Wide floorDivide(Wide a, Wide b);  // b != 0
Wide ceilDivide(Wide a, Wide b);   // b != 0
inline Wide absWide(Wide v) { return v < 0 ? -v : v; }
// The largest r with r·r <= v, for v >= 0; 0 for v < 0.
Wide floorSqrt(Wide v);

// The whole numbers lo..hi; empty when lo > hi.
struct Interval {
  Wide lo = 0, hi = -1;

  bool empty() const { return lo > hi; }
  Wide size() const { return empty() ? 0 : hi - lo + 1; }
  bool contains(Wide t) const { return lo <= t && t <= hi; }
};

Interval intersect(Interval a, Interval b);

// The t of `in` with lo <= a·t + b <= hi.
Interval whereBetween(Interval in, Wide a, Wide b, Wide lo, Wide hi);

// A line u(t) = slope·t + offset.
struct Line {
  Wide slope = 0, offset = 0;
  Wide at(Wide t) const { return slope * t + offset; }
};

// The few lines of one side of a Band, held in place: a band is made for
// every key a kind tries, often hundreds of thousands of times a sheet, and
// no kind needs more than kBandLines a side.
constexpr std::size_t kBandLines = 4;
class BandLines {
 public:
  BandLines() = default;
  BandLines(std::initializer_list<Line> lines) { *this = lines; }
  BandLines& operator=(std::initializer_list<Line> lines) {
    size_ = 0;
    for (const Line& l : lines) push_back(l);
    return *this;
  }
  void push_back(const Line& l) {
    assert(size_ < kBandLines);
    lines_[size_++] = l;
  }
  const Line* begin() const { return lines_; }
  const Line* end() const { return lines_ + size_; }
  std::size_t size() const { return size_; }
  const Line& operator[](std::size_t i) const { return lines_[i]; }

 private:
  Line lines_[kBandLines];
  std::size_t size_ = 0;
};

// The width w(t) = min over `upper` of u(t) − max over `lower` of l(t)
// + 1: how many whole numbers lie between the highest lower and the
// lowest upper line at t.
struct Band {
  BandLines upper, lower;

  Wide width(Wide t) const;
  // The t of `in` where the band holds a whole number: w(t) >= 1. Since w
  // is concave, they form one interval.
  Interval nonEmpty(Interval in) const;
  // The sum of w(t) over the t of `in`, which must lie within nonEmpty().
  Wide sum(Interval in) const;
  // The lowest t of `in` (within nonEmpty()) whose running sum from in.lo
  // passes k: sum(in.lo..t) > k. k < sum(in).
  Wide findSum(Interval in, Wide k) const;
};

// The sum of floor((a·i + b) / m) over i = 0 … n − 1, for m > 0 and n >= 0,
// in O(log m) steps: the terms a·i/m that are whole are summed as a series,
// and what is left, the count of lattice points under a line of slope
// a/m < 1, is the same count under the line mirrored at y = x, of slope
// m/a > 1 (Euclid's algorithm on the slope).
Wide floorSum(Wide n, Wide m, Wide a, Wide b);

// A line of rational values (p·t + q) / m, m > 0.
struct RationalLine {
  Wide p = 0, q = 0, m = 1;
};

// The number of whole a between the highest lower and the lowest upper
// rational line at t: w(t) = floor(min upper) − ceil(max lower) + 1, and
// its sum over an interval of t. A Band whose lines have denominators:
// the count of lattice points (t, a) in a polygon, exact.
struct RationalBand {
  std::vector<RationalLine> upper, lower;

  // The t of `in` where no lower line lies above an upper one. There w(t)
  // >= 0; elsewhere w(t) <= 0 and no whole a fits, so sums over this
  // interval count every point.
  Interval feasible(Interval in) const;
  Wide width(Wide t) const;     // t within feasible()
  Wide sum(Interval in) const;  // `in` within feasible()
  // The lowest t of `in` whose running sum from in.lo passes k; k < sum(in).
  Wide findSum(Interval in, Wide k) const;
  // The lowest whole a at t: ceil(max lower).
  Wide lowest(Wide t) const;
};

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_LATTICE_H_
