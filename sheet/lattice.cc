#include "sheet/lattice.h"

#include <algorithm>

namespace tangent::sheet {
namespace {

// Beyond every value a sheet forms (|v| < 2^90, see rational.h).
constexpr Wide kFar = Wide{1} << 100;

}  // namespace

Wide floorDivide(Wide a, Wide b) {
  // Most values fit 64 bits, whose division is many times faster.
  constexpr Wide kNarrow = Wide{1} << 62;
  if (-kNarrow < a && a < kNarrow && -kNarrow < b && b < kNarrow) {
    const auto x = static_cast<std::int64_t>(a);
    const auto y = static_cast<std::int64_t>(b);
    std::int64_t q = x / y;
    if ((x % y != 0) && ((x < 0) != (y < 0))) --q;
    return q;
  }
  Wide q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

Wide ceilDivide(Wide a, Wide b) { return -floorDivide(-a, b); }

Wide floorSqrt(Wide v) {
  if (v <= 0) return 0;
  Wide r = static_cast<Wide>(__builtin_sqrt(static_cast<double>(v)));
  while (r > 0 && r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

namespace {

// The lowest t of `in` whose running sum from in.lo passes k, by halving:
// the running sums grow with t.
template <typename Sum>
Wide lowestPassing(Interval in, Wide k, const Sum& sum) {
  Wide lo = in.lo, hi = in.hi;
  while (lo < hi) {
    const Wide mid = lo + (hi - lo) / 2;
    if (sum(Interval{in.lo, mid}) > k) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

}  // namespace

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
  // At most kBandLines·(kBandLines − 1)/2 crossings a side, and the end.
  Wide cuts[kBandLines * (kBandLines - 1) + 1];
  std::size_t n = 0;
  const auto crossings = [&](const BandLines& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      for (std::size_t k = i + 1; k < lines.size(); ++k) {
        const Wide ds = lines[i].slope - lines[k].slope;
        if (ds == 0) continue;
        const Wide c = floorDivide(lines[k].offset - lines[i].offset, ds);
        if (in.lo <= c && c < in.hi) cuts[n++] = c;
      }
    }
  };
  crossings(upper);
  crossings(lower);
  // Few: sorted in place, each once.
  for (std::size_t i = 1; i < n; ++i) {
    for (std::size_t k = i; k > 0 && cuts[k] < cuts[k - 1]; --k) {
      std::swap(cuts[k], cuts[k - 1]);
    }
  }
  n = static_cast<std::size_t>(std::unique(cuts, cuts + n) - cuts);
  cuts[n++] = in.hi;
  Wide total = 0;
  Wide start = in.lo;
  for (std::size_t i = 0; i < n; ++i) {
    const Wide end = cuts[i];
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
  return lowestPassing(in, k, [&](Interval i) { return sum(i); });
}

}  // namespace tangent::sheet

namespace tangent::sheet {

Wide floorSum(Wide n, Wide m, Wide a, Wide b) {
  if (n <= 0) return 0;
  Wide total = 0;
  // floor((a·i + b)/m) = floor((a'·i + b')/m) − (a' − a)/m·i − (b' − b)/m
  // with a', b' the remainders in [0, m).
  if (a < 0 || a >= m) {
    const Wide r = a - floorDivide(a, m) * m;
    total += ((a - r) / m) * (n * (n - 1) / 2);
    a = r;
  }
  if (b < 0 || b >= m) {
    const Wide r = b - floorDivide(b, m) * m;
    total += ((b - r) / m) * n;
    b = r;
  }
  // Now 0 <= a, b < m. The points under the line y = (a·x + b)/m for x < n
  // are the points left of it seen from the y axis: with top = a·n + b,
  // floor(top / m) rows of lengths floor((m·j + top mod m) / a).
  for (;;) {
    if (a >= m) {
      total += (a / m) * (n * (n - 1) / 2);
      a %= m;
    }
    if (b >= m) {
      total += (b / m) * n;
      b %= m;
    }
    const Wide top = a * n + b;
    if (top < m) break;
    n = top / m;
    b = top % m;
    const Wide t = m;
    m = a;
    a = t;
  }
  return total;
}

namespace {

// (p·t + q)/m compared at t = twice/2 across two lines: sign of
// x(twice) − y(twice), both sides multiplied by 2·mx·my > 0.
int compareAt(const RationalLine& x, const RationalLine& y, Wide twice) {
  const Wide l = (x.p * twice + 2 * x.q) * y.m;
  const Wide r = (y.p * twice + 2 * y.q) * x.m;
  return l < r ? -1 : l > r ? 1 : 0;
}

Wide floorOf(const RationalLine& l, Wide t) {
  return floorDivide(l.p * t + l.q, l.m);
}

Wide ceilOf(const RationalLine& l, Wide t) {
  return ceilDivide(l.p * t + l.q, l.m);
}

}  // namespace

Interval RationalBand::feasible(Interval in) const {
  // (pu·t + qu)/mu >= (pl·t + ql)/ml: (pu·ml − pl·mu)·t >= ql·mu − qu·ml.
  for (const RationalLine& u : upper) {
    for (const RationalLine& l : lower) {
      in = whereBetween(in, u.p * l.m - l.p * u.m, u.q * l.m - l.q * u.m, 0,
                        kFar);
      if (in.empty()) return in;
    }
  }
  return in;
}

Wide RationalBand::lowest(Wide t) const {
  Wide bottom = -kFar;
  for (const RationalLine& l : lower) bottom = std::max(bottom, ceilOf(l, t));
  return bottom;
}

Wide RationalBand::width(Wide t) const {
  Wide top = kFar;
  for (const RationalLine& u : upper) top = std::min(top, floorOf(u, t));
  return top - lowest(t) + 1;
}

Wide RationalBand::sum(Interval in) const {
  if (in.empty()) return 0;
  // As Band::sum: between two neighbouring cuts, the floors of the crossing
  // points of two lines of a side, the lowest upper and the highest lower
  // line stay the same, and each side's sum over the piece is a floorSum.
  std::vector<Wide> cuts;
  const auto crossings = [&](const std::vector<RationalLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      for (std::size_t k = i + 1; k < lines.size(); ++k) {
        const RationalLine& x = lines[i];
        const RationalLine& y = lines[k];
        const Wide ds = x.p * y.m - y.p * x.m;
        if (ds == 0) continue;
        const Wide c = floorDivide(y.q * x.m - x.q * y.m, ds);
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
    const Wide twice = start + end;
    const RationalLine* u = nullptr;
    const RationalLine* l = nullptr;
    for (const RationalLine& x : upper) {
      if (!u || compareAt(x, *u, twice) < 0) u = &x;
    }
    for (const RationalLine& x : lower) {
      if (!l || compareAt(x, *l, twice) > 0) l = &x;
    }
    const Wide n = end - start + 1;
    // Σ floor(U) − Σ ceil(L) + n, with ceil(x) = −floor(−x).
    total += floorSum(n, u->m, u->p, u->p * start + u->q) +
             floorSum(n, l->m, -l->p, -l->p * start - l->q) + n;
    start = end + 1;
  }
  return total;
}

Wide RationalBand::findSum(Interval in, Wide k) const {
  return lowestPassing(in, k, [&](Interval i) { return sum(i); });
}

}  // namespace tangent::sheet
