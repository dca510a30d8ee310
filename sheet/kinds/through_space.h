// The tasks of the kind `through` (through.cc): f and a point P(u | v) off
// its graph, every tangent through P asked with its touching point. They
// are counted and built from the touching abscissae, as the touching
// tasks are (touching.h), so that the cost follows the leaves and not the
// width of the bounds.
//
// Seen from P, with t = u + r: the tangent at t passes through P when
//
//   G(r) = f(t) + f′(t)·(u − t) − v = −2·a3·r³ − c2·r² + D = 0,
//
// with c2 = a2 + 3·a3·u (half of f″(u)) and D = f(u) − v: f(u + r) =
// f(u) + f′(u)·r + c2·r² + a3·r³ and f′(u + r) = f′(u) + 2·c2·r + 3·a3·r²,
// so the terms in f′(u) cancel. G has no term in r, and P lies off the
// graph exactly when D != 0, so no root is 0. The families:
//
//   parabola (a3 = 0, c2 = a2 != 0): roots r = ±s, D = a2·s². A leaf is
//     (s, u); the key a2.
//   three roots r1 < r2 < r3: G = −2·a3·(r − r1)(r − r2)(r − r3) needs
//     r1·r2 + r1·r3 + r2·r3 = 0 (no term in r), c2 = −2·a3·σ with σ =
//     r1 + r2 + r3, D = 2·a3·r1·r2·r3. Every such triple is k·(p(p + q),
//     q(p + q), −pq) for coprime p, q: with d = gcd(r1, r2), r1 = d·p,
//     r2 = d·q, r3 = −d·pq/(p + q), and p + q, prime to pq, divides d. A
//     leaf is (triple, u); the key a3.
//   a double root: r1 = r2 = ρ, r3 = −ρ/2, so ρ = 2j, roots u + 2j (twice)
//     and u − j, σ = 3j, r1·r2·r3 = −4j³. A leaf is (j, u); the key a3.
//   one real root r1: G(r) = (r − r1)·q(r) with q = −2·a3·r² − w·r +
//     r1·(c2 + 2·a3·r1)·… worked out: q = −2·a3·r² − (c2 + 2·a3·r1)·r −
//     r1·(c2 + 2·a3·r1), and with w = c2 + 2·a3·r1, D = r1²·w and q's
//     discriminant is w·(w − 8·a3·r1). So q has no real root exactly when w
//     lies strictly between 0 and 8·a3·r1 (w = 8·a3·r1 is the double root
//     above). A leaf is (t1, r1) with t1 = u + r1; the keys a3 and w.
//
// Given the leaf and the key, every other condition is linear in a1 and a0:
// a0, a1, a2 within the bounds, v = a0 + a1·u + a2·u² + a3·u³ − D within
// them, each f(t) within the y range. a0 lies between the highest lower
// and the lowest upper of these, so whole a0 exist exactly when each lower
// lies at most at each upper: a condition α·a1 + β·key + γ >= 0 for each
// pair, that is a1 at least or at most a rational line in the key. So the
// units of a leaf, the (key, a1) where a0 finds a place, are the lattice
// points of a polygon: a RationalBand (lattice.h) summed over the key, and
// for one real root summed over w for each a3.
//
// Where the leaves stop (these only spare work; every count is exact):
// with Q = max(|YU − L|, |U − YL|), each touching point has y − v = r·m
// for its slope m, so |r·m| <= Q.
//   - Parabolas: y1 + y2 − 2v = 4·a2·s², so 2s² <= Q; m = a1 + 2·a2·(u ± s)
//     gives |a2·u| <= (Q/s + B)/2 for B = max(|L|, |U|).
//   - Roots: m_i = a1 − a3·(3u² + 4σu + 4σ·r_i − 3r_i²), so 3u² + 4σu +
//     4σ·r_i − 3r_i² lies within ±(B + Q/|r_i|); and two slopes differ by
//     m_i − m_k = −a3·(r_i − r_k)(r_i + r_k + 4r_l), which |r_i·m_i| <= Q
//     bounds: |r_i·r_k·(r_i − r_k)(r_i + r_k + 4r_l)| <= Q·(|r_i| + |r_k|).
//     The largest difference of a triple is at least 5·P²/16 for P =
//     max(|p|, |q|), and at most the width of the x range.
//   - One root, t1 != 0: y1 − a0 = t1·(a1 + a2·t1 + a3·t1²) lies within
//     ±Q, so e = a2 + a3·t1 has |e| <= E = (Q/|t1| + B)/|t1|, and m1 =
//     (a1 + a2·t1 + a3·t1²) + t1·(e + a3·t1) has |m1| >= |t1|·(|t1| − E)
//     − Q/|t1|, which bounds |r1| by Q/|m1| where that is positive.
#ifndef TANGENT_SHEET_KINDS_THROUGH_SPACE_H_
#define TANGENT_SHEET_KINDS_THROUGH_SPACE_H_

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "sheet/lattice.h"
#include "sheet/space.h"

namespace tangent::sheet {

struct ThroughSettings {
  Wide lower = -5, upper = 5;    // a0 … a3, u and v
  Wide xLower = -5, xUpper = 5;  // the touching abscissae
  Wide yLower = -5, yUpper = 5;  // and their ordinates
  int degree = 0, points = 0;    // 0: any
};

// One equation for every unit: g(t) = 0 differs with a1.
class ThroughSpace : public UnitGroupedSpace {
 public:
  explicit ThroughSpace(const ThroughSettings& s);

  int classCount() const override { return static_cast<int>(classes_.size()); }
  TaskClass taskClass(int c) const override { return classes_[c].taskClass; }
  std::int64_t leafCount(int c) override;
  std::int64_t unitCount(int c, std::int64_t leaf) override;
  std::int64_t unitCountUpTo(int c, std::int64_t cap) override;
  Task task(int c, std::int64_t leaf, std::int64_t unit,
            std::uint64_t a0Draw) override;

 private:
  enum class Family { Parabola, OneRoot, Double, Triple };

  // A run of leaves: the u from `first` on (for OneRoot the r1), `count`
  // of them in steps of `step`, for one shape of the roots; `before`
  // leaves come earlier. The runs where tasks are many come first, so
  // that counting up to a few tasks ends soon.
  struct Run {
    std::array<Wide, 3> r{};  // the roots seen from P (OneRoot: t1)
    Wide first = 0, count = 0, before = 0, step = 1;
  };
  struct ClassInfo {
    TaskClass taskClass;
    Family family;
    std::vector<Run> runs;
    Wide leaves = 0;
    std::map<std::int64_t, std::int64_t> units;  // counted leaves
    std::int64_t scanned = 0, scannedUnits = 0;  // unitCountUpTo's walk
  };
  // A leaf: P's abscissa and the touching points' offsets from it, the
  // double one of Double first.
  struct Leaf {
    Wide u = 0;
    std::vector<Wide> r;          // distinct
    Wide sigma = 0, product = 0;  // r1 + r2 + r3 and r1·r2·r3, with the
                                  // double root twice
  };
  // What is linear in the key, a1 and a0: key·k + a1·a + c.
  struct Lin {
    Wide k = 0, a = 0, c = 0;
  };
  // The units of a leaf for one a3 (OneRoot) or all of them: where the key
  // may lie, the band of a1 over it, and what a0 must lie between.
  struct Polygon {
    Interval keys;
    Wide skip = kNone;  // a key left out (a2 = 0 of a parabola)
    RationalBand band;
    std::vector<Lin> a0Lower, a0Upper;
    Wide a3 = 0;  // OneRoot
  };
  static constexpr Wide kNone = Wide{1} << 120;

  void addClass(Family f, TaskClass c);
  // The run of first … last, from `last` down where step is −1.
  void addRun(ClassInfo* info, std::array<Wide, 3> r, Wide first, Wide last,
              Wide step = 1);
  Leaf leafOf(const ClassInfo& info, std::int64_t leaf) const;
  // The polygon of a leaf, for a3 where the family's key is w; false when
  // it is empty.
  bool polygonOf(Family f, const Leaf& l, Wide a3, Polygon* out) const;
  Wide polygonUnits(const Polygon& p) const;
  // The a3 of a OneRoot leaf worth trying, with a3 > 0 or a3 < 0.
  Interval oneRootA3s(const Leaf& l, bool positive) const;
  // The u of a leaf of roots r (distinct, with σ) within every bound that
  // the slopes set.
  Interval rootsUs(const std::vector<Wide>& r, Wide sigma) const;
  Task build(const ClassInfo& info, const Leaf& l, const Polygon& p, Wide key,
             Wide a1, Wide a0) const;

  ThroughSettings s_;
  Wide b_ = 0, q_ = 0;  // B and Q above
  std::vector<ClassInfo> classes_;
  // The a3 of the OneRoot leaf counted last with the units before each.
  std::vector<std::pair<Wide, Wide>> a3Sums_;
  std::pair<int, std::int64_t> a3SumsOf_{-1, 0};
};

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KINDS_THROUGH_SPACE_H_
