// Whole-number intervals and sums over them, exact at every bound a sheet
// takes: the tools with which the kinds of task count and draw their tasks
// by construction instead of walking every candidate. A count is the
// number of whole t in an interval; a condition a·t + b ∈ [lo, hi] cuts an
// interval down to an interval; a sum of a width that is piecewise linear
// in t is summed piece by piece as arithmetic series.
#ifndef TANGENT_SHEET_LATTICE_H_
#define TANGENT_SHEET_LATTICE_H_

#include <cstdint>
#include <vector>

#include "sheet/rational.h"

namespace tangent::sheet {

Wide floorDivide(Wide a, Wide b);  // b != 0
Wide ceilDivide(Wide a, Wide b);   // b != 0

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

// The width w(t) = min over `upper` of u(t) − max over `lower` of l(t)
// + 1: how many whole numbers lie between the highest lower and the
// lowest upper line at t.
struct Band {
  std::vector<Line> upper, lower;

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

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_LATTICE_H_
