#include "sheet/lattice.h"

#include <algorithm>

namespace tangent::sheet {
namespace {

// Beyond every value a sheet forms (|v| < 2^90, see rational.h).
constexpr Wide kFar = Wide{1} << 100;

}  // namespace

Wide floorDivide(Wide a, Wide b) {
  Wide q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

Wide ceilDivide(Wide a, Wide b) { return -floorDivide(-a, b); }

Interval intersect(Interval a, Interval b) {
  return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}

Interval whereBetween(Interval in, Wide a, Wide b, Wide lo, Wide hi) {
  if (in.empty()) return in;
  if (a == 0) return lo <= b && b <= hi ? in : Interval{};
  // lo − b <= a·t <= hi − b.
  Interval t;
  if (a > 0) {
    t = {ceilDivide(lo - b, a), floorDivide(hi - b, a)};
  } else {
    t = {ceilDivide(hi - b, a), floorDivide(lo - b, a)};
  }
  return intersect(in, t);
}

Wide Band::width(Wide t) const {
  Wide top = kFar, bottom = -kFar;
  for (const Line& u : upper) top = std::min(top, u.at(t));
  for (const Line& l : lower) bottom = std::max(bottom, l.at(t));
  return top - bottom + 1;
}

Interval Band::nonEmpty(Interval in) const {
  // w(t) >= 1 exactly when every upper line lies on or above every lower
  // one: u(t) − l(t) >= 0 for each pair, a half-line of t each.
  for (const Line& u : upper) {
    for (const Line& l : lower) {
      in = whereBetween(in, u.slope - l.slope, u.offset - l.offset, 0, kFar);
    }
  }
  return in;
}

Wide Band::sum(Interval in) const {
  if (in.empty()) return 0;
  // Between two neighbouring cuts the lowest upper and the highest lower
  // line stay the same: a line can only take over where it crosses
  // another, and floor(t*) is the last t before the crossing at t*.
  std::vector<Wide> cuts;
  const auto crossings = [&](const std::vector<Line>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      for (std::size_t k = i + 1; k < lines.size(); ++k) {
        const Wide ds = lines[i].slope - lines[k].slope;
        if (ds == 0) continue;
        const Wide c = floorDivide(lines[k].offset - lines[i].offset, ds);
        if (in.lo <= c && c < in.hi) cuts.push_back(c);
      }
    }
  };
  crossings(upper);
  crossings(lower);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  cuts.push_back(in.hi);
  Wide total = 0;
  Wide start = in.lo;
  for (const Wide end : cuts) {
    if (end < start) continue;
    // The active lines, chosen at the middle of the piece (2·t to stay
    // whole): no line crosses inside it.
    const Wide twice = start + end;
    const Line* u = nullptr;
    const Line* l = nullptr;
    for (const Line& x : upper) {
      if (!u ||
          x.slope * twice + 2 * x.offset < u->slope * twice + 2 * u->offset) {
        u = &x;
      }
    }
    for (const Line& x : lower) {
      if (!l ||
          x.slope * twice + 2 * x.offset > l->slope * twice + 2 * l->offset) {
        l = &x;
      }
    }
    const Wide n = end - start + 1;
    const Wide sumT = (start + end) * n / 2;
    total += (u->slope - l->slope) * sumT + (u->offset - l->offset + 1) * n;
    start = end + 1;
  }
  return total;
}

Wide Band::findSum(Interval in, Wide k) const {
  Wide lo = in.lo, hi = in.hi;
  while (lo < hi) {
    const Wide mid = lo + (hi - lo) / 2;
    if (sum({in.lo, mid}) > k) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

}  // namespace tangent::sheet
