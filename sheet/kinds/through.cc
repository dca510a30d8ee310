// The tangents through a point P(u | v) off the graph: every tangent of the
// graph of f that passes through P, with its touching point.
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
#include <algorithm>
#include <map>
#include <random>

#include "sheet/draw.h"
#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"
#include "sheet/lattice.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

// Past these bounds and ranges the cubics with one tangent take too long
// to count.
constexpr std::int64_t kThroughMagnitude = 100;
// The most tasks times the cube of the widest magnitude: 500 tasks at ±100
// take some 26 s, 4,000 at ±50 some 10 s.
constexpr std::int64_t kThroughWork = 500'000'000;

struct ThroughSettings {
  Wide lower, upper, xLower, xUpper, yLower, yUpper;
  int degree = 0, points = 0;
};

enum class Family { Parabola, OneRoot, Roots };

struct Leaf {
  Wide u = 0;
  std::vector<Wide> roots;  // increasing, a double root twice
};

class ThroughSpace : public TaskSpace {
 public:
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

// "P(2 | −3)".
std::string pointP(const Task& t, Notation n) {
  return point(t.u, t.v, 0, n, "P");
}

class ThroughKind : public TaskKind {
 public:
  const char* name() const override { return "through"; }
  const char* title() const override {
    return "Tangenten durch einen Punkt außerhalb des Graphen";
  }
  std::vector<Given> givens() const override { return {Given::Point}; }
  const char* description() const override {
    return "Tangenten durch einen Punkt";
  }

  std::string refuse(const TaskSettings& s) const override {
    if (s.all) {
      return "--all geht nicht mit --task through: die Aufgaben haben "
             "stets eine Tangente durch P";
    }
    // The walk counts over the bounds and both ranges, and each of them
    // drives its cost: beyond ±100 a sheet of 10 took 1.3 s at ±400 and
    // 10.9 s at ±800, and an x range alone of ±100,000 over 15 minutes.
    const struct {
      const char* option;
      std::int64_t value;
    } given[] = {
        {"--lower", s.bounds.lower},     {"--upper", s.bounds.upper},
        {"--x-lower", s.xRange().lower}, {"--x-upper", s.xRange().upper},
        {"--y-lower", s.yRange().lower}, {"--y-upper", s.yRange().upper},
    };
    for (const auto& g : given) {
      if (g.value < -kThroughMagnitude || g.value > kThroughMagnitude) {
        return std::string(g.option) + " " + std::to_string(g.value) +
               ": --task through geht mit Grenzen und Bereichen der "
               "Berührpunkte bis ±" +
               std::to_string(kThroughMagnitude) +
               ": weiter hinaus dauert das Abzählen der Aufgaben mit einer "
               "Tangente zu lange";
      }
    }
    // Each task costs about the cube of the widest of them: 51 ms at ±100,
    // 2.4 ms at ±50.
    const std::int64_t b = std::max<std::int64_t>(magnitudeOf(s, true), 1);
    return tooManyToDraw(s, *this, kThroughWork / (b * b * b),
                         "bei Grenzen und Bereichen bis ±" + std::to_string(b));
  }

  std::unique_ptr<TaskSpace> space(const TaskSettings& s) const override {
    ThroughSettings t;
    t.lower = s.bounds.lower;
    t.upper = s.bounds.upper;
    t.xLower = s.xRange().lower;
    t.xUpper = s.xRange().upper;
    t.yLower = s.yRange().lower;
    t.yUpper = s.yRange().upper;
    t.degree = s.degree;
    t.points = s.points;
    return std::make_unique<FinishedSpace<ThroughSpace>>(
        t, [](Task* task, std::uint64_t) { task->kind = &throughKind(); });
  }

  std::string statement(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return "Gegeben sind die Funktion " + s.math("f") + " mit " +
           s.math(functionFormula(t, n)) + " und der Punkt " +
           s.math(pointP(t, n)) + ", der nicht auf dem Graphen von " +
           s.math("f") +
           " liegt. Bestimmen Sie alle Tangenten an den Graphen von " +
           s.math("f") + ", die durch " + s.math("P") +
           " gehen, mit ihren Berührpunkten.";
  }

  std::string instruction(const MathStyle& s) const override {
    return "Bestimmen Sie jeweils alle Tangenten an den Graphen von " +
           s.math("f") + ", die durch den Punkt " + s.math("P") +
           " gehen, mit ihren Berührpunkten.";
  }

  std::string item(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return s.math(functionFormula(t, n)) + ", " + s.math(pointP(t, n));
  }

  std::string answer(const Task& t, const MathStyle& s) const override {
    return tangentsAnswer(t, s);
  }

  std::vector<std::string> working(const Task& t,
                                   const MathStyle& s) const override {
    const StepWriter w(s, "t");
    const Notation n = s.notation;
    const bool text = n == Notation::Text;
    std::vector<std::string> steps{derivativeStep(t, StepWriter(s))};
    const std::string fp = std::string("f") + std::string(prime(n));
    steps.push_back(
        "Die Tangente im Berührpunkt " +
        w.math(std::string("B(t") + (text ? " | " : " \\mid ") + "f(t))") +
        " ist " +
        w.math("y = " + fp + "(t)" + std::string(times(n)) +
               w.parens("x " + w.minus() + " t") + " + f(t)") +
        "; sie geht durch " + w.math(pointP(t, n)) + ", wenn " +
        w.math(number(t.v, n) + " = " + fp + "(t)" + std::string(times(n)) +
               w.parens(number(t.u, n) + " " + w.minus() + " t") + " + f(t)") +
        ".");
    // g(t) = −2·a3·t³ + (3·a3·u − a2)·t² + 2·a2·u·t + (a0 + a1·u − v).
    const Wide c3 = -2 * Wide{t.a3}, c2 = 3 * Wide{t.a3} * t.u - t.a2,
               c1 = 2 * Wide{t.a2} * t.u,
               c0 = Wide{t.a0} + Wide{t.a1} * t.u - t.v;
    std::string g;
    w.term(g, Rational::whole(c3), 3);
    w.term(g, Rational::whole(c2), 2);
    w.term(g, Rational::whole(c1), 1);
    w.term(g, Rational::whole(c0), 0);
    const std::string put = w.parens(derivativeIn(t, w)) +
                            std::string(times(n)) +
                            w.parens(number(t.u, n) + " " + w.minus() + " t") +
                            " + " + w.parens(functionIn(t, w));
    const std::string lead =
        "Eingesetzt: " + w.math(number(t.v, n) + " = " + put) +
        ", ausmultipliziert und geordnet " + w.math(g + " = 0");
    std::vector<Rational> roots;
    bool exact = true;
    if (c3 == 0) {
      // A parabola: a quadratic in t.
      if (c1 == 0) {
        roots = solveSquare(c2, -c0, lead, true, w, &steps, &exact);
      } else {
        steps.push_back(lead + ".");
        roots = solveQuadratic(c2, c1, c0, t.formula, w, &steps, &exact);
      }
    } else {
      steps.push_back(lead + ".");
      // A cubic: one solution found by trying the whole t of the task's
      // range, the rest from the quadratic that divides out.
      const Wide r = t.touches.at(0).x;
      const Wide q2 = c3, q1 = c2 + q2 * r, q0 = c1 + q1 * r;
      std::string quotient;
      w.term(quotient, Rational::whole(q2), 2);
      w.term(quotient, Rational::whole(q1), 1);
      w.term(quotient, Rational::whole(q0), 0);
      if (r == 0) {
        // No constant term: t is a factor at once.
        steps.push_back(
            "Ausklammern von " + w.math("t") + " ergibt " +
            w.math(g + " = t" + std::string(times(n)) + w.parens(quotient)) +
            ", also ist " + w.math("t = 0") + " eine Lösung.");
      } else {
        const std::string factor =
            "t" + (r > 0 ? " " + w.minus() + " " + fraction(r, 1, n)
                         : " + " + fraction(-r, 1, n));
        steps.push_back("Probieren ergibt die Lösung " +
                        w.math("t = " + fraction(r, 1, n)) +
                        ". Die Division durch " + w.math(w.parens(factor)) +
                        " ergibt " +
                        w.math(g + " = " + w.parens(factor) +
                               std::string(times(n)) + w.parens(quotient)) +
                        ".");
      }
      const std::string rest = "Weitere Lösungen: " + w.math(quotient + " = 0");
      std::vector<Rational> more;
      if (q1 == 0) {
        more = solveSquare(q2, -q0, rest, true, w, &steps, &exact);
      } else {
        steps.push_back(rest + ".");
        more = solveQuadratic(q2, q1, q0, t.formula, w, &steps, &exact);
      }
      if (exact && more.empty()) {
        steps.push_back("Somit ist " + w.math("t = " + fraction(r, 1, n)) +
                        " die einzige Lösung.");
      }
      roots = more;
      roots.push_back(Rational::whole(r));
      std::sort(roots.begin(), roots.end());
      roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    }
    if (!exact) return steps;
    const bool several = roots.size() > 1;
    const StepWriter plain(s);
    for (std::size_t i = 0; i < roots.size(); ++i) {
      if (!roots[i].isWhole()) return steps;
      const std::int64_t x = roots[i].wholeValue();
      const int index = several ? static_cast<int>(i) + 1 : 0;
      Wide y = 0, m = 0;
      const std::string value = evaluation(t, x, &y, plain);
      const std::string slope = derivativeAt(t, x, &m, plain);
      steps.push_back("Berührpunkt: " + w.math(value) + ", also " +
                      w.math(point(x, narrow(y), index, n)) + "; Steigung " +
                      w.math("m = " + slope) + ".");
      lineThrough(x, narrow(y), Rational(narrow(m)), "m",
                  plain.indexed("t", index),
                  "Tangente in " + plain.math(plain.indexed("B", index)), plain,
                  &steps);
    }
    return steps;
  }

  // The equation for t, and for each tangent its point and its line.
  int marks(const Task& t) const override { return 1 + 2 * t.points(); }

  std::string graphTitle(const Task& t) const override {
    std::string title = "Graph von f mit " +
                        functionFormula(t, Notation::Text) +
                        ", Tangenten durch " + pointP(t, Notation::Text) +
                        " mit den Berührpunkten ";
    for (int i = 0; i < t.points(); ++i) {
      const Touch& a = t.touches[static_cast<std::size_t>(i)];
      if (i > 0) title += i + 1 == t.points() ? " und " : ", ";
      title += point(a.x, a.y, answerIndex(t, i));
    }
    return title;
  }

  GraphExtras graphExtras(const Task& t) const override {
    GraphExtras e;
    e.points.push_back({t.u, t.v, pointP(t, Notation::Text)});
    return e;
  }

  int quizRows(const TaskSettings& s) const override {
    if (s.degree == 2 || s.points == 2) return 2;
    if (s.points == 1) return 1;
    return 3;
  }
  std::vector<Field> quizFields() const override {
    return {Field::X, Field::Y, Field::M, Field::B};
  }
  std::string quizInstruction(int rows, const MathStyle&) const override {
    if (rows == 1) {
      return "Tragen Sie den Berührpunkt ein, mit der Steigung \\(m\\) und "
             "dem Achsenabschnitt \\(b\\) seiner Tangente \\(y = mx + b\\).";
    }
    return "Tragen Sie die Berührpunkte nach wachsendem \\(x\\) geordnet "
           "ein, jeweils mit der Steigung \\(m\\) und dem Achsenabschnitt "
           "\\(b\\) ihrer Tangente \\(y = mx + b\\). Gibt es weniger "
           "Berührpunkte als Zeilen, so tragen Sie in jedes Feld einer Zeile "
           "ohne Punkt \\(0\\) ein.";
  }

 private:
  // f′(t) and f(t) written with t: "3t² − 4".
  static std::string derivativeIn(const Task& t, const StepWriter& w) {
    std::string out;
    w.term(out, Rational(3 * t.a3), 2);
    w.term(out, Rational(2 * t.a2), 1);
    w.term(out, Rational(t.a1), 0);
    return out.empty() ? "0" : out;
  }
  static std::string functionIn(const Task& t, const StepWriter& w) {
    std::string out;
    w.term(out, Rational(t.a3), 3);
    w.term(out, Rational(t.a2), 2);
    w.term(out, Rational(t.a1), 1);
    w.term(out, Rational(t.a0), 0);
    return out.empty() ? "0" : out;
  }
};

}  // namespace

const TaskKind& throughKind() {
  static const ThroughKind kind;
  return kind;
}

}  // namespace tangent::sheet
