// The space of the tasks of the kind `through` (through.cc): the tangents
// through a point P(u | v) off the graph, counted and built from their
// touching abscissae.
//
// The tangent at B(t | f(t)) is y = f′(t)·(x − t) + f(t); it passes
// through P when g(t) = f(t) + f′(t)·(u − t) − v = 0, which is
//
//   g(t) = −2·a3·t³ + (3·a3·u − a2)·t² + 2·a2·u·t + (a0 + a1·u − v).
//
// A parabola (a3 = 0): g(t) = −a2·(t − u)² + (f(u) − v), so the touching
// points are u ± s with a2·s² = f(u) − v: two of them for s >= 1. A leaf
// is (u, s); a group a2; then v = a0 + a1·u + a2·(u² − s²).
//
// A cubic with roots t1, t2, t3 of g: comparing coefficients of
// g(t) = −2·a3·(t − t1)(t − t2)(t − t3) gives a2 = a3·(3u − 2σ1),
// 3u² − 2σ1·u + σ2 = 0 and v = a0 + a1·u − 2·a3·σ3 (σk the elementary
// symmetric sums of the roots): so the roots decide u, which must be
// whole. A leaf is the roots with their u; a group a3.
//
// A cubic with one real root t1: g(t) = (t − t1)·q(t), and with the
// inflection's abscissa w = −a2/(3·a3), U = u − w and T = t1 − w, q's
// discriminant is a3²·(9U² + 12U·T − 12T²) — worked out from q(t) =
// a3·(−2t² + (3u + 3w − 2t1)·t − 2t1² + 3(u + w)·t1 − 6w·u). Multiplied
// by 9·a3², with U3 = 3·a3·u + a2 and T3 = 3·a3·t1 + a2, q has no real root
// exactly when 9·U3² + 12·U3·T3 − 12·T3² < 0, for a2 an interval between
// the roots of 9·a2² + (30A − 12B)·a2 + 9A² + 12AB − 12B² with A = 3·a3·u,
// B = 3·a3·t1. A leaf is (t1, u); a group (a3, a2).
//
// In every case a1 runs where a0 finds a place within the bounds with v
// within them and every touching point's ordinate within the y range: a
// band over a1 (lattice.h), as for the touching tasks. P is off the graph
// exactly when u is no root of g.
#ifndef TANGENT_SHEET_KINDS_THROUGH_SPACE_H_
#define TANGENT_SHEET_KINDS_THROUGH_SPACE_H_

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "sheet/draw.h"
#include "sheet/lattice.h"
#include "sheet/rational.h"
#include "sheet/space.h"

namespace tangent::sheet {

// Past these bounds the cubics with one tangent take too long to count.
constexpr std::int64_t kThroughMagnitude = 100;

struct ThroughSettings {
  Wide lower, upper, xLower, xUpper, yLower, yUpper;
  int degree = 0, points = 0;
};

class ThroughSpace : public TaskSpace {
 public:
  enum class Family { Parabola, OneRoot, Roots };
  struct Leaf {
    Wide u = 0;
    std::vector<Wide> roots;  // increasing, a double root twice
  };

  explicit ThroughSpace(const ThroughSettings& s) : s_(s) {
    if (s.degree != 3 && (s.points == 0 || s.points == 2)) {
      add({2, 2, Method::Formula}, Family::Parabola);
    }
    if (s.degree != 2) {
      if (s.points == 0 || s.points == 1) {
        add({1, 3, Method::Cubic}, Family::OneRoot);
      }
      if (s.points == 0 || s.points == 2)
        add({2, 3, Method::Cubic}, Family::Roots);
      if (s.points == 0) add({3, 3, Method::Cubic}, Family::Roots);
    }
    std::vector<Info> kept;
    for (Info& info : classes_) {
      if (!info.leaves.empty() || info.family != Family::Roots) {
        kept.push_back(std::move(info));
      }
    }
    classes_ = std::move(kept);
    // Only a class with a task counts.
    kept.clear();
    for (int c = 0; c < classCount(); ++c) {
      if (unitCountUpTo(c, 1) > 0) kept.push_back(std::move(classes_[c]));
    }
    classes_ = std::move(kept);
    for (Info& info : classes_) info.scan = Scan();
    cache_.clear();  // its keys are the classes' places, which moved
  }

  int classCount() const override { return static_cast<int>(classes_.size()); }
  TaskClass taskClass(int c) const override { return classes_[c].taskClass; }

  std::int64_t leafCount(int c) override {
    const Info& info = classes_[c];
    if (info.family == Family::Roots) {
      return static_cast<std::int64_t>(info.leaves.size());
    }
    return static_cast<std::int64_t>(width(s_.lower, s_.upper) *
                                     pairsPerU(info));
  }

  std::int64_t unitCount(int c, std::int64_t leaf) override {
    Info& info = classes_[c];
    const auto found = info.units.find(leaf);
    if (found != info.units.end()) return found->second;
    Wide n = 0;
    for (const GroupUnits& g : groups(c, leaf)) n += g.units;
    if (info.units.size() > (1u << 20)) info.units.clear();
    return info.units[leaf] = static_cast<std::int64_t>(n);
  }

  std::int64_t unitCountUpTo(int c, std::int64_t cap) override {
    Scan& scan = classes_[c].scan;
    const std::int64_t leaves = leafCount(c);
    while (scan.total < cap && scan.leaves < leaves) {
      scan.total += unitCount(c, scan.leaves++);
    }
    return scan.total;
  }

  // One equation for every unit: g(t) = 0 differs with a1.
  Group groupOf(int, std::int64_t, std::int64_t unit) override {
    return {unit, unit, 1};
  }
  std::int64_t groupSize(int, std::int64_t, std::int64_t) override { return 1; }
  std::int64_t groupCountUpTo(int c, std::int64_t cap) override {
    return unitCountUpTo(c, cap);
  }

  Task task(int c, std::int64_t leaf, std::int64_t unit,
            std::uint64_t draw) override {
    Wide k = unit;
    const Leaf l = leafOf(c, leaf);
    for (const GroupUnits& g : groups(c, leaf)) {
      if (k >= g.units) {
        k -= g.units;
        continue;
      }
      const Shape shape = shapeOf(classes_[c].family, l, g.a3, g.a2);
      const Wide a1 = shape.a1.lo + k;
      Wide bottom = s_.lower, top = s_.upper;
      for (const Line& x : shape.band.lower)
        bottom = std::max(bottom, x.at(a1));
      for (const Line& x : shape.band.upper) top = std::min(top, x.at(a1));
      std::mt19937_64 engine(draw);
      const Wide a0 =
          bottom + static_cast<Wide>(uniformBelow(
                       engine, static_cast<std::uint64_t>(top - bottom + 1)));
      return build(classes_[c], l, g.a3, g.a2, a1, a0);
    }
    return {};
  }

 private:
  struct GroupUnits {
    Wide a3 = 0, a2 = 0, units = 0;
  };
  struct Scan {
    std::int64_t leaves = 0, total = 0;
  };
  struct Info {
    TaskClass taskClass;
    Family family;
    std::vector<Leaf> leaves;  // for Roots; the others are counted out
    std::map<std::int64_t, std::int64_t> units;
    Scan scan;
  };
  struct Shape {
    Interval a1;
    Band band;
  };

  static Wide width(Wide lo, Wide hi) { return hi - lo + 1; }

  void add(TaskClass c, Family f) {
    Info info;
    info.taskClass = c;
    info.family = f;
    if (f == Family::Roots) {
      // Every t1 <= t2 <= t3 within the x range with as many different
      // roots as the class has, and a whole u off them within the bounds.
      for (Wide t1 = s_.xLower; t1 <= s_.xUpper; ++t1) {
        for (Wide t2 = t1; t2 <= s_.xUpper; ++t2) {
          for (Wide t3 = t2; t3 <= s_.xUpper; ++t3) {
            const int distinct = 1 + (t2 != t1) + (t3 != t2);
            if (distinct != c.points) continue;
            const Wide s1 = t1 + t2 + t3, s2 = t1 * t2 + t1 * t3 + t2 * t3;
            // 3u² − 2σ1·u + σ2 = 0: u = (σ1 ± √(σ1² − 3σ2)) / 3.
            const Wide r = exactRoot(s1 * s1 - 3 * s2);
            if (r < 0) continue;
            for (const Wide top : {s1 - r, s1 + r}) {
              if (top % 3 != 0) continue;
              const Wide u = top / 3;
              if (u == t1 || u == t2 || u == t3 || u < s_.lower ||
                  u > s_.upper) {
                continue;
              }
              info.leaves.push_back({u, {t1, t2, t3}});
              if (r == 0) break;
            }
          }
        }
      }
    }
    classes_.push_back(std::move(info));
  }

  // How many leaves each u has: parabolas the s with u ± s within the x
  // range, one root its t1 other than u.
  Wide pairsPerU(const Info& info) const {
    const Wide xs = width(s_.xLower, s_.xUpper);
    return info.family == Family::Parabola ? (xs + 1) / 2 : xs;
  }

  Leaf leafOf(int c, std::int64_t leaf) const {
    const Info& info = classes_[c];
    if (info.family == Family::Roots) {
      return info.leaves[static_cast<std::size_t>(leaf)];
    }
    const Wide per = pairsPerU(info);
    Leaf l;
    l.u = s_.lower + leaf / per;
    const Wide i = leaf % per;
    if (info.family == Family::Parabola) {
      const Wide s = i + 1;  // u ± s, which may leave the x range: empty
      l.roots = {l.u - s, l.u + s};
    } else {
      l.roots = {s_.xLower + i};
    }
    return l;
  }

  // The shapes of one (a3, a2): where a1 lets a0 find a place.
  Shape shapeOf(Family f, const Leaf& l, Wide a3, Wide a2) const {
    const Wide u = l.u;
    // v = a0 + a1·u + cv.
    Wide cv = 0;
    if (f == Family::Parabola) {
      const Wide s = (l.roots[1] - l.roots[0]) / 2;
      cv = a2 * (u * u - s * s);
    } else if (f == Family::Roots) {
      cv = -2 * a3 * l.roots[0] * l.roots[1] * l.roots[2];
    } else {
      const Wide t = l.roots[0];
      // f(t1) + f′(t1)·(u − t1) − a0, less a1·t1 + a1·(u − t1) = a1·u.
      cv =
          a2 * t * t + a3 * t * t * t + (2 * a2 * t + 3 * a3 * t * t) * (u - t);
    }
    Shape shape;
    Band& band = shape.band;
    band.upper = {{0, s_.upper}, {-u, s_.upper - cv}};
    band.lower = {{0, s_.lower}, {-u, s_.lower - cv}};
    Wide last = l.roots[0] - 1;
    for (const Wide t : l.roots) {
      if (t == last) continue;  // a double root once
      last = t;
      const Wide c = a2 * t * t + a3 * t * t * t;
      band.upper.push_back({-t, s_.yUpper - c});
      band.lower.push_back({-t, s_.yLower - c});
    }
    shape.a1 = band.nonEmpty({s_.lower, s_.upper});
    return shape;
  }

  const std::vector<GroupUnits>& groups(int c, std::int64_t leaf) {
    const auto key = std::make_pair(c, leaf);
    const auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    if (cache_.size() > 4096) cache_.clear();
    const Info& info = classes_[c];
    const Leaf l = leafOf(c, leaf);
    std::vector<GroupUnits> out;
    const auto within = [&](Wide t) {
      return s_.xLower <= t && t <= s_.xUpper;
    };
    bool ok = true;
    for (const Wide t : l.roots) ok = ok && within(t);
    const auto offer = [&](Wide a3, Wide a2) {
      if (a2 < s_.lower || a2 > s_.upper) return;
      const Shape shape = shapeOf(info.family, l, a3, a2);
      if (!shape.a1.empty()) out.push_back({a3, a2, shape.a1.size()});
    };
    if (ok && info.family == Family::Parabola) {
      // y1 + y2 − 2v = 4·a2·s², within [2YL − 2U, 2YU − 2L].
      const Wide s = (l.roots[1] - l.roots[0]) / 2;
      const Interval a2s = whereBetween({s_.lower, s_.upper}, 4 * s * s, 0,
                                        2 * s_.yLower - 2 * s_.upper,
                                        2 * s_.yUpper - 2 * s_.lower);
      for (Wide a2 = a2s.lo; a2 <= a2s.hi; ++a2) {
        if (a2 != 0) offer(0, a2);
      }
    } else if (ok && info.family == Family::Roots) {
      const Wide s1 = l.roots[0] + l.roots[1] + l.roots[2];
      for (Wide a3 = s_.lower; a3 <= s_.upper; ++a3) {
        if (a3 != 0) offer(a3, a3 * (3 * l.u - 2 * s1));
      }
    } else if (ok && l.roots[0] != l.u) {
      const Wide t1 = l.roots[0];
      for (Wide a3 = s_.lower; a3 <= s_.upper; ++a3) {
        if (a3 == 0) continue;
        // q without a real root: 9a2² + (30A − 12B)·a2 + C < 0.
        const Wide A = 3 * a3 * l.u, B = 3 * a3 * t1;
        const Wide qa = 9, qb = 30 * A - 12 * B,
                   qc = 9 * A * A + 12 * A * B - 12 * B * B;
        const Wide disc = qb * qb - 4 * qa * qc;
        if (disc <= 0) continue;
        // The whole a2 strictly between (−qb ± √disc) / 18.
        Wide r = static_cast<Wide>(__builtin_sqrt(static_cast<double>(disc)));
        while (r * r > disc) --r;
        while ((r + 1) * (r + 1) <= disc) ++r;
        Interval a2s{floorDivide(-qb - r, 18) - 1, ceilDivide(-qb + r, 18) + 1};
        a2s = intersect(a2s, {s_.lower, s_.upper});
        for (Wide a2 = a2s.lo; a2 <= a2s.hi; ++a2) {
          if (qa * a2 * a2 + qb * a2 + qc < 0) offer(a3, a2);
        }
      }
    }
    return cache_[key] = std::move(out);
  }

  Task build(const Info& info, const Leaf& l, Wide a3, Wide a2, Wide a1,
             Wide a0) const {
    Task t;
    t.a0 = static_cast<std::int64_t>(a0);
    t.a1 = static_cast<std::int64_t>(a1);
    t.a2 = static_cast<std::int64_t>(a2);
    t.a3 = static_cast<std::int64_t>(a3);
    t.u = static_cast<std::int64_t>(l.u);
    // v on the tangent at the first root.
    const Wide t1 = l.roots[0];
    const Wide y1 = a0 + a1 * t1 + a2 * t1 * t1 + a3 * t1 * t1 * t1;
    const Wide m1 = a1 + 2 * a2 * t1 + 3 * a3 * t1 * t1;
    t.v = static_cast<std::int64_t>(y1 + m1 * (l.u - t1));
    t.method = info.taskClass.method;
    Wide last = l.roots[0] - 1;
    for (const Wide x : l.roots) {
      if (x == last) continue;
      last = x;
      const Wide y = a0 + a1 * x + a2 * x * x + a3 * x * x * x;
      const Wide m = a1 + 2 * a2 * x + 3 * a3 * x * x;
      t.touches.push_back({static_cast<std::int64_t>(x),
                           static_cast<std::int64_t>(y),
                           Rational(static_cast<std::int64_t>(m)),
                           Rational(static_cast<std::int64_t>(y - m * x))});
    }
    return t;
  }

  ThroughSettings s_;
  std::vector<Info> classes_;
  std::map<std::pair<int, std::int64_t>, std::vector<GroupUnits>> cache_;
};

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KINDS_THROUGH_SPACE_H_
