#include "sheet/kinds/through_space.h"

#include <algorithm>
#include <numeric>
#include <random>

#include "sheet/draw.h"

namespace tangent::sheet {
namespace {

constexpr Wide kFar = Wide{1} << 100;

// The whole u with 3u² + 4σ·u + c <= 0, widened by one on each side.
Interval quadraticBelow(Wide sigma, Wide c) {
  const Wide disc = 4 * sigma * sigma - 3 * c;
  if (disc < 0) return {};
  const Wide r = floorSqrt(disc) + 1;
  return {floorDivide(-2 * sigma - r, 3), ceilDivide(-2 * sigma + r, 3)};
}

// Whether |r_i·r_k·(r_i − r_k)·(r_i + r_k + 4·r_l)| <= Q·(|r_i| + |r_k|) for
// every pair of the three roots: two slopes differ as that asks (header).
bool slopesFit(const std::array<Wide, 3>& r, Wide q) {
  for (int i = 0; i < 3; ++i) {
    const Wide x = r[i], y = r[(i + 1) % 3], z = r[(i + 2) % 3];
    if (absWide(x * y * (x - y) * (x + y + 4 * z)) >
        q * (absWide(x) + absWide(y))) {
      return false;
    }
  }
  return true;
}

}  // namespace

ThroughSpace::ThroughSpace(const ThroughSettings& s) : s_(s) {
  b_ = std::max(absWide(s.lower), absWide(s.upper));
  q_ = std::max(absWide(s.yUpper - s.lower), absWide(s.upper - s.yLower));
  if (s.degree != 3 && (s.points == 0 || s.points == 2)) {
    addClass(Family::Parabola, {2, 2, Method::Formula});
  }
  if (s.degree != 2) {
    if (s.points == 0 || s.points == 1) {
      addClass(Family::OneRoot, {1, 3, Method::Cubic});
    }
    if (s.points == 0 || s.points == 2) {
      addClass(Family::Double, {2, 3, Method::Cubic});
    }
    if (s.points == 0) addClass(Family::Triple, {3, 3, Method::Cubic});
  }
  // Only a class with a task counts.
  std::vector<ClassInfo> kept;
  for (int c = 0; c < classCount(); ++c) {
    if (unitCountUpTo(c, 1) > 0) kept.push_back(std::move(classes_[c]));
  }
  classes_ = std::move(kept);
  for (ClassInfo& info : classes_) info.scanned = info.scannedUnits = 0;
}

void ThroughSpace::addRun(ClassInfo* info, std::array<Wide, 3> r, Wide first,
                          Wide last, Wide step) {
  if (first > last) return;
  info->runs.push_back(
      {r, step > 0 ? first : last, last - first + 1, info->leaves, step});
  info->leaves += last - first + 1;
}

Interval ThroughSpace::rootsUs(const std::vector<Wide>& r, Wide sigma) const {
  Interval us{s_.lower, s_.upper};
  const auto [low, high] = std::minmax_element(r.begin(), r.end());
  us = intersect(us, {s_.xLower - *low, s_.xUpper - *high});
  // a2 = −a3·(3u + 2σ) within the bounds, |a3| >= 1.
  us = whereBetween(us, 3, 2 * sigma, -b_, b_);
  for (const Wide x : r) {
    // |3u² + 4σu + 4σ·r − 3r²| <= B + Q/|r|.
    const Wide reach = b_ + ceilDivide(q_, absWide(x));
    us =
        intersect(us, quadraticBelow(sigma, 4 * sigma * x - 3 * x * x - reach));
  }
  return us;
}

void ThroughSpace::addClass(Family f, TaskClass c) {
  ClassInfo info;
  info.taskClass = c;
  info.family = f;
  const Wide xWidth = s_.xUpper - s_.xLower;
  switch (f) {
    case Family::Parabola:
      for (Wide s = 1; 2 * s * s <= q_ && 2 * s <= xWidth; ++s) {
        const Wide reach = (q_ / s + b_) / 2 + 1;
        addRun(&info, {-s, s, 0}, std::max({s_.lower, s_.xLower + s, -reach}),
               std::min({s_.upper, s_.xUpper - s, reach}));
      }
      break;
    case Family::Double:
      for (Wide a = 1; 18 * a * a * a <= q_; ++a) {
        for (const Wide j : {-a, a}) {
          const Interval us = rootsUs({2 * j, -j}, 3 * j);
          addRun(&info, {2 * j, -j, 0}, us.lo, us.hi);
        }
      }
      break;
    case Family::Triple: {
      // k·(p(p + q), q(p + q), −pq) for coprime p, q. For the roots
      // p(p + q) and q(p + q), whose difference is (p − q)(p + q) and whose
      // r_i + r_k + 4r_l is (p − q)², slopesFit asks |pq|·|p + q|²·|p − q|³
      // <= Q·(|p| + |q|); one of |p ± q| is |p| + |q|, the other at least
      // 1, so |p|·|q|·(|p| + |q|) <= Q.
      std::vector<std::array<Wide, 3>> triples;
      for (Wide p = -floorSqrt(q_); p <= floorSqrt(q_); ++p) {
        if (p == 0) continue;
        const Wide ap = absWide(p);
        // The q with |q|·(|p| + |q|) <= Q/|p|.
        const Wide reach =
            (floorSqrt(ap * ap + 4 * (q_ / ap) + 4) - ap) / 2 + 2;
        for (Wide q = -reach; q <= reach; ++q) {
          if (q == 0 || p + q == 0) continue;
          if (std::gcd(static_cast<std::int64_t>(p),
                       static_cast<std::int64_t>(q)) != 1) {
            continue;
          }
          const std::array<Wide, 3> base{p * (p + q), q * (p + q), -p * q};
          if (base[0] == base[1] || base[0] == base[2] || base[1] == base[2]) {
            continue;  // a double root
          }
          // Both sides of slopesFit grow with k (as k⁴ and k), the
          // differences as k: the k that fit run from 1.
          for (Wide k = 1;; ++k) {
            std::array<Wide, 3> r{k * base[0], k * base[1], k * base[2]};
            std::sort(r.begin(), r.end());
            if (r[2] - r[0] > xWidth || !slopesFit(r, q_)) break;
            triples.push_back(r);
            triples.push_back({-r[2], -r[1], -r[0]});
          }
        }
      }
      std::sort(triples.begin(), triples.end());
      triples.erase(std::unique(triples.begin(), triples.end()), triples.end());
      for (const auto& r : triples) {
        const Interval us = rootsUs({r[0], r[1], r[2]}, r[0] + r[1] + r[2]);
        addRun(&info, r, us.lo, us.hi);
      }
      break;
    }
    case Family::OneRoot:
      // t1 = 0 first, where every u has tasks (a1 = 0: the tangent is
      // y = a0 and P(u | a0) lies on it), from the far u inward: near P
      // many a3 are possible, and counting those takes longer. Then the
      // other t1 outward.
      for (Wide a = 0; a <= std::max(-s_.xLower, s_.xUpper); ++a) {
        for (int side = 0; side < (a == 0 ? 1 : 2); ++side) {
          const Wide t1 = side == 0 ? -a : a;
          if (t1 < s_.xLower || t1 > s_.xUpper) continue;
          Wide reach = kFar;
          if (t1 != 0) {
            const Wide e = ceilDivide(q_ + b_ * a, a * a);
            const Wide least = a * (a - e) - ceilDivide(q_, a);
            if (least > 0) reach = q_ / least;
          }
          // u = t1 − r1 within the bounds, r1 != 0.
          addRun(&info, {t1, 0, 0}, std::max(t1 - s_.upper, -reach),
                 std::min(t1 - s_.lower, Wide{-1}), t1 == 0 ? 1 : -1);
          addRun(&info, {t1, 0, 0}, std::max(t1 - s_.upper, Wide{1}),
                 std::min(t1 - s_.lower, reach), t1 == 0 ? -1 : 1);
        }
      }
      break;
  }
  classes_.push_back(std::move(info));
}

std::int64_t ThroughSpace::leafCount(int c) {
  return static_cast<std::int64_t>(classes_[c].leaves);
}

ThroughSpace::Leaf ThroughSpace::leafOf(const ClassInfo& info,
                                        std::int64_t leaf) const {
  const auto run =
      std::upper_bound(info.runs.begin(), info.runs.end(), Wide{leaf},
                       [](Wide i, const Run& r) { return i < r.before; }) -
      1;
  const Wide v = run->first + run->step * (leaf - run->before);
  Leaf l;
  switch (info.family) {
    case Family::Parabola:
      l.u = v;
      l.r = {run->r[0], run->r[1]};
      break;
    case Family::Double: {
      const Wide j = -run->r[1];
      l.u = v;
      l.r = {2 * j, -j};
      l.sigma = 3 * j;
      l.product = -4 * j * j * j;
      break;
    }
    case Family::Triple:
      l.u = v;
      l.r = {run->r[0], run->r[1], run->r[2]};
      l.sigma = run->r[0] + run->r[1] + run->r[2];
      l.product = run->r[0] * run->r[1] * run->r[2];
      break;
    case Family::OneRoot:
      l.u = run->r[0] - v;
      l.r = {v};
      break;
  }
  return l;
}

bool ThroughSpace::polygonOf(Family f, const Leaf& l, Wide a3,
                             Polygon* out) const {
  const Wide u = l.u;
  const Wide lower = s_.lower, upper = s_.upper;
  // f(t) − a0 and v − a0 as key·k + a1·a + c, and the key's own range.
  std::vector<Lin> ys;
  Lin v;
  Interval keys{lower, upper};
  out->skip = kNone;
  out->a3 = a3;
  switch (f) {
    case Family::Parabola: {
      // key a2: f(t) − a0 = a1·t + a2·t², v − a0 = a1·u + a2·(u² − s²).
      const Wide s = l.r[1];
      for (const Wide r : l.r) ys.push_back({(u + r) * (u + r), u + r, 0});
      v = {u * u - s * s, u, 0};
      out->skip = 0;
      break;
    }
    case Family::Double:
    case Family::Triple: {
      // key a3, a2 = −a3·h with h = 3u + 2σ: f(t) − a0 = a1·t +
      // a3·(t³ − h·t²), v − a0 = a1·u + a3·(u³ − h·u² − 2·r1·r2·r3).
      const Wide h = 3 * u + 2 * l.sigma;
      for (const Wide r : l.r) {
        const Wide t = u + r;
        ys.push_back({t * t * t - h * t * t, t, 0});
      }
      v = {u * u * u - h * u * u - 2 * l.product, u, 0};
      keys = whereBetween(keys, -h, 0, lower, upper);
      out->skip = 0;
      break;
    }
    case Family::OneRoot: {
      // key w, a2 = w + a3·h with h = −(2·r1 + 3u): f(t1) − a0 = a1·t1 +
      // w·t1² + a3·(h·t1² + t1³), v − a0 = a1·u + w·(u² − r1²) +
      // a3·(h·u² + u³); w strictly between 0 and 8·a3·r1.
      const Wide r1 = l.r[0], t1 = u + r1, h = -(2 * r1 + 3 * u);
      ys.push_back({t1 * t1, t1, a3 * (h * t1 * t1 + t1 * t1 * t1)});
      v = {u * u - r1 * r1, u, a3 * (h * u * u + u * u * u)};
      keys = a3 * r1 > 0 ? Interval{1, 8 * a3 * r1 - 1}
                         : Interval{8 * a3 * r1 + 1, -1};
      keys = whereBetween(keys, 1, a3 * h, lower, upper);
      break;
    }
  }
  const auto minus = [](Wide bound, const Lin& x) {
    return Lin{-x.k, -x.a, bound - x.c};
  };
  out->a0Lower = {{0, 0, lower}, minus(lower, v)};
  out->a0Upper = {{0, 0, upper}, minus(upper, v)};
  for (const Lin& y : ys) {
    out->a0Lower.push_back(minus(s_.yLower, y));
    out->a0Upper.push_back(minus(s_.yUpper, y));
  }
  RationalBand& band = out->band;
  band.upper = {{0, upper, 1}};
  band.lower = {{0, lower, 1}};
  for (const Lin& up : out->a0Upper) {
    for (const Lin& lo : out->a0Lower) {
      // up − lo >= 0: a·a1 + k·key + c >= 0.
      const Wide a = up.a - lo.a, k = up.k - lo.k, c = up.c - lo.c;
      if (a > 0) {
        band.lower.push_back({-k, -c, a});
      } else if (a < 0) {
        band.upper.push_back({k, c, -a});
      } else {
        keys = whereBetween(keys, k, c, 0, kFar);
      }
    }
  }
  keys = band.feasible(keys);
  out->keys = keys;
  return !keys.empty() && polygonUnits(*out) > 0;
}

Wide ThroughSpace::polygonUnits(const Polygon& p) const {
  Wide n = p.band.sum(p.keys);
  if (p.skip != kNone && p.keys.contains(p.skip)) n -= p.band.width(p.skip);
  return n;
}

Interval ThroughSpace::oneRootA3s(const Leaf& l, bool positive) const {
  Interval a3s =
      positive ? Interval{1, s_.upper} : Interval{s_.lower, Wide{-1}};
  if (a3s.empty()) return a3s;
  const Wide u = l.u, r1 = l.r[0], t1 = u + r1, h = -(2 * r1 + 3 * u);
  // w runs from wLo to wHi, each linear in a3: (slope, offset).
  const bool up = positive == (r1 > 0);
  const Line wLo = up ? Line{0, 1} : Line{8 * r1, 1};
  const Line wHi = up ? Line{8 * r1, -1} : Line{0, -1};
  // value = a3·x + w·y + a1·z + c within [lo, hi] for some w and a1: its
  // least value at most hi, its largest at least lo, each linear in a3.
  const auto cut = [&](Wide x, Wide y, Wide z, Wide lo, Wide hi) {
    const Line least = y > 0 ? wLo : wHi, most = y > 0 ? wHi : wLo;
    const Wide zLeast = std::min(z * s_.lower, z * s_.upper);
    const Wide zMost = std::max(z * s_.lower, z * s_.upper);
    a3s = whereBetween(a3s, x + y * least.slope, y * least.offset + zLeast,
                       -kFar, hi);
    a3s = whereBetween(a3s, x + y * most.slope, y * most.offset + zMost, lo,
                       kFar);
  };
  cut(h, 1, 0, s_.lower, s_.upper);  // a2
  cut(t1 * t1 * (h + t1), t1 * t1, t1, s_.yLower - s_.upper,
      s_.yUpper - s_.lower);  // f(t1) − a0
  cut(h * u * u + u * u * u, u * u - r1 * r1, u, s_.lower - s_.upper,
      s_.upper - s_.lower);  // v − a0
  cut(-r1 * t1 * (3 * u + r1), 2 * r1 * t1, r1, s_.yLower - s_.upper,
      s_.yUpper - s_.lower);  // f(t1) − v = r1·m1
  return a3s;
}

std::int64_t ThroughSpace::unitCount(int c, std::int64_t leaf) {
  ClassInfo& info = classes_[c];
  const auto found = info.units.find(leaf);
  if (found != info.units.end()) return found->second;
  const Leaf l = leafOf(info, leaf);
  Wide n = 0;
  Polygon p;
  if (info.family != Family::OneRoot) {
    if (polygonOf(info.family, l, 0, &p)) n = polygonUnits(p);
  } else {
    // Each a3 with units and the units before it, for the task drawn
    // next from this leaf.
    a3Sums_.clear();
    a3SumsOf_ = {c, leaf};
    for (const bool positive : {false, true}) {
      const Interval a3s = oneRootA3s(l, positive);
      for (Wide a3 = a3s.lo; a3 <= a3s.hi; ++a3) {
        if (!polygonOf(info.family, l, a3, &p)) continue;
        a3Sums_.push_back({a3, n});
        n += polygonUnits(p);
      }
    }
  }
  if (info.units.size() > (1u << 20)) info.units.clear();
  return info.units[leaf] = static_cast<std::int64_t>(n);
}

std::int64_t ThroughSpace::unitCountUpTo(int c, std::int64_t cap) {
  ClassInfo& info = classes_[c];
  const std::int64_t leaves = leafCount(c);
  while (info.scannedUnits < cap && info.scanned < leaves) {
    info.scannedUnits += unitCount(c, info.scanned++);
  }
  return info.scannedUnits;
}

Task ThroughSpace::task(int c, std::int64_t leaf, std::int64_t unit,
                        std::uint64_t a0Draw) {
  const ClassInfo& info = classes_[c];
  const Leaf l = leafOf(info, leaf);
  Wide k = unit;
  Polygon p;
  if (info.family != Family::OneRoot) {
    polygonOf(info.family, l, 0, &p);
  } else if (a3SumsOf_ == std::make_pair(c, leaf)) {
    const auto at =
        std::upper_bound(a3Sums_.begin(), a3Sums_.end(), k,
                         [](Wide x, const std::pair<Wide, Wide>& e) {
                           return x < e.second;
                         }) -
        1;
    polygonOf(info.family, l, at->first, &p);
    k -= at->second;
  } else {
    bool found = false;
    for (const bool positive : {false, true}) {
      const Interval a3s = oneRootA3s(l, positive);
      for (Wide a3 = a3s.lo; a3 <= a3s.hi && !found; ++a3) {
        if (!polygonOf(info.family, l, a3, &p)) continue;
        const Wide n = polygonUnits(p);
        if (k < n) {
          found = true;
        } else {
          k -= n;
        }
      }
      if (found) break;
    }
  }
  // The key of the unit, stepping over the one left out.
  Interval below = p.keys, above{};
  if (p.skip != kNone && p.keys.contains(p.skip)) {
    below = {p.keys.lo, p.skip - 1};
    above = {p.skip + 1, p.keys.hi};
  }
  const Wide inBelow = p.band.sum(below);
  const Interval part = k < inBelow ? below : above;
  if (k >= inBelow) k -= inBelow;
  const Wide key = p.band.findSum(part, k);
  const Wide before = key > part.lo ? p.band.sum({part.lo, key - 1}) : 0;
  const Wide a1 = p.band.lowest(key) + (k - before);
  Wide bottom = -kFar, top = kFar;
  for (const Lin& x : p.a0Lower) {
    bottom = std::max(bottom, x.k * key + x.a * a1 + x.c);
  }
  for (const Lin& x : p.a0Upper)
    top = std::min(top, x.k * key + x.a * a1 + x.c);
  std::mt19937_64 engine(a0Draw);
  const Wide a0 =
      bottom + static_cast<Wide>(uniformBelow(
                   engine, static_cast<std::uint64_t>(top - bottom + 1)));
  return build(info, l, p, key, a1, a0);
}

Task ThroughSpace::build(const ClassInfo& info, const Leaf& l, const Polygon& p,
                         Wide key, Wide a1, Wide a0) const {
  Wide a2 = 0, a3 = 0, d = 0;
  switch (info.family) {
    case Family::Parabola:
      a2 = key;
      d = key * l.r[1] * l.r[1];
      break;
    case Family::Double:
    case Family::Triple:
      a3 = key;
      a2 = -key * (3 * l.u + 2 * l.sigma);
      d = 2 * key * l.product;
      break;
    case Family::OneRoot:
      a3 = p.a3;
      a2 = key - a3 * (2 * l.r[0] + 3 * l.u);
      d = l.r[0] * l.r[0] * key;
      break;
  }
  const Wide u = l.u;
  Task t;
  t.a0 = static_cast<std::int64_t>(a0);
  t.a1 = static_cast<std::int64_t>(a1);
  t.a2 = static_cast<std::int64_t>(a2);
  t.a3 = static_cast<std::int64_t>(a3);
  t.given = GivenPoint{
      static_cast<std::int64_t>(u),
      static_cast<std::int64_t>(a0 + a1 * u + a2 * u * u + a3 * u * u * u - d)};
  t.method = info.taskClass.method;
  std::vector<Wide> xs;
  for (const Wide r : l.r) xs.push_back(u + r);
  std::sort(xs.begin(), xs.end());
  for (const Wide x : xs) {
    const Wide y = a0 + a1 * x + a2 * x * x + a3 * x * x * x;
    const Wide m = a1 + 2 * a2 * x + 3 * a3 * x * x;
    t.touches.push_back({static_cast<std::int64_t>(x),
                         static_cast<std::int64_t>(y),
                         Rational(static_cast<std::int64_t>(m)),
                         Rational(static_cast<std::int64_t>(y - m * x))});
  }
  return t;
}

}  // namespace tangent::sheet
