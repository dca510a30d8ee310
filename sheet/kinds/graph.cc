// A tangent read off a graph, as school books set it: the students' sheet
// shows the graph of f with a point P marked on it and a line g drawn
// through P; the task asks to read off P, to decide by calculation
// whether g is the tangent at P, and to determine the tangent there.
//
// Its tasks are those of the tangent at a point (at_point.h) that can be
// read off a grid of whole units: P within x −3..3 and y −4..4, the
// tangent's slope within −3..3, every coefficient within −10..10 (and
// within the sheet's bounds and ranges). The window is ten units square
// about P (sheet/graph/reading.cc), so that P and g's slope triangle,
// one unit across and k up or down from P, lie on the grid's lines. g is
// the tangent in every other class: each class of f's degree comes twice,
// once with g the tangent and once with a slope k one or two off f′(x0)
// (within −4..4), so that the draw spreads both over a sheet and task i
// asks the same of every group. The units of a leaf go to the two by
// turns, so that no shape serves both.
#include <algorithm>
#include <array>
#include <random>

#include "sheet/choice.h"
#include "sheet/draw.h"
#include "sheet/kind.h"
#include "sheet/kinds/at_point.h"
#include "sheet/kinds/kinds.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

// What a grid of whole units lets a student read.
constexpr Wide kXReach = 3, kYReach = 4, kSlopeReach = 3, kLineSlopeReach = 4;
constexpr Wide kCoefficientReach = 10;

const GivenGraph& givenOf(const Task& t) { return t.gives<GivenGraph>(); }

bool isTangent(const Task& t) {
  return Rational(givenOf(t).k) == t.touches.at(0).m;
}

// The tasks of the tangent at a point that a grid lets a student read,
// each class twice: g the tangent (verdict 0) or not (1).
class ReadOffSpace : public UnitGroupedSpace {
 public:
  explicit ReadOffSpace(const AtPointSettings& s) : base_(s) {
    for (int b = 0; b < base_.classCount(); ++b) {
      for (int verdict : {0, 1}) {
        const Class c{b, verdict};
        if (total(c) > 0) classes_.push_back(c);
      }
    }
  }

  int classCount() const override { return static_cast<int>(classes_.size()); }
  TaskClass taskClass(int c) const override {
    return base_.taskClass(classes_[c].base);
  }
  std::int64_t leafCount(int c) override {
    return base_.leafCount(classes_[c].base);
  }
  std::int64_t unitCount(int c, std::int64_t leaf) override {
    return share(classes_[c], base_.unitCount(classes_[c].base, leaf));
  }
  // The leaves are the few x0 of −3..3: counting all is quick.
  std::int64_t unitCountUpTo(int c, std::int64_t) override {
    return total(classes_[c]);
  }

  Task task(int c, std::int64_t leaf, std::int64_t unit,
            std::uint64_t a0Draw) override {
    const Class& k = classes_[c];
    Task t = base_.task(k.base, leaf, 2 * unit + k.verdict, a0Draw);
    t.kind = &graphKind();
    const Touch& p = t.touches.at(0);
    const std::int64_t m = narrow(p.m.num);
    std::int64_t slope = m;
    if (k.verdict == 1) {
      // One or two off the tangent's: near enough that only the
      // calculation decides.
      std::array<std::int64_t, 4> offs{};
      std::size_t n = 0;
      for (std::int64_t d : {-2, -1, 1, 2}) {
        if (std::abs(m + d) <= kLineSlopeReach) offs[n++] = m + d;
      }
      std::mt19937_64 engine(a0Draw ^ 0x9E3779B97F4A7C15ull);
      slope = offs[uniformBelow(engine, n)];
    }
    t.given = GivenGraph{p.x, slope, p.y - slope * p.x};
    return t;
  }

 private:
  struct Class {
    int base = 0;
    int verdict = 0;
  };
  // Of a leaf's n units, verdict 0 takes the even ones, 1 the odd.
  static std::int64_t share(const Class& c, std::int64_t n) {
    return c.verdict == 0 ? (n + 1) / 2 : n / 2;
  }
  std::int64_t total(const Class& c) {
    std::int64_t sum = 0;
    for (std::int64_t leaf = 0; leaf < base_.leafCount(c.base); ++leaf) {
      sum += share(c, base_.unitCount(c.base, leaf));
    }
    return sum;
  }

  AtPointSpace base_;
  std::vector<Class> classes_;
};

// The settings' bounds and ranges within what a grid lets a student read.
AtPointSettings readable(const TaskSettings& s) {
  AtPointSettings a;
  a.lower = std::max<Wide>(s.bounds.lower, -kCoefficientReach);
  a.upper = std::min<Wide>(s.bounds.upper, kCoefficientReach);
  a.xLower = std::max<Wide>(s.xRange().lower, -kXReach);
  a.xUpper = std::min<Wide>(s.xRange().upper, kXReach);
  a.yLower = std::max<Wide>(s.yRange().lower, -kYReach);
  a.yUpper = std::min<Wide>(s.yRange().upper, kYReach);
  a.slopeLower = -kSlopeReach;
  a.slopeUpper = kSlopeReach;
  a.degree = s.degree;
  return a;
}

// "g: y = 2x − 3".
std::string lineG(const Task& t, Notation n) {
  const GivenGraph& g = givenOf(t);
  return std::string("g") + (n == Notation::Text ? ": " : "\\colon ") +
         "y = " + line(g.k, g.c, n);
}

// "1 nach rechts und 2 nach oben": g's slope triangle at P.
std::string slopeTriangle(std::int64_t k, Notation n) {
  if (k == 0) return "1 nach rechts und 0 nach oben (waagerecht)";
  return "1 nach rechts und " + number(k < 0 ? -k : k, n) +
         (k < 0 ? " nach unten" : " nach oben");
}

class Graph : public AllFacets {
 public:
  std::string refuse(const TaskSettings& s) const override {
    if (s.points != 0) {
      return "--points geht nicht mit --task graph: in einem Punkt gibt es "
             "genau eine Tangente";
    }
    if (s.all) {
      return "--all geht nicht mit --task graph: in jedem Punkt gibt es eine "
             "Tangente";
    }
    const AtPointSettings a = readable(s);
    if (a.lower > a.upper || a.xLower > a.xUpper || a.yLower > a.yUpper) {
      return "--task graph braucht Aufgaben, die man im Gitter abliest: "
             "Zahlen zwischen -10 und 10, einen Punkt mit x zwischen -3 und 3 "
             "und y zwischen -4 und 4; die Grenzen und Bereiche schließen "
             "sie aus";
    }
    bool draws = false;
    for (const TaskKind* kind : kindsOf(s)) {
      draws = draws || !kind->wording().drawn(kPlain).empty();
    }
    if (s.studentGraphs && !draws) {
      return "--student-graphs geht nicht mit --task graph allein: der Graph "
             "steht dort schon auf dem Blatt";
    }
    return "";
  }

  std::unique_ptr<TaskSpace> space(const TaskSettings& s) const override {
    return std::make_unique<ReadOffSpace>(readable(s));
  }

  std::string statement(const Task& t, const MathStyle& s) const override {
    return "Gegeben ist die Funktion " + s.math("f") + " mit " +
           s.math(functionFormula(t, s.notation)) +
           ". Die Abbildung zeigt den Graphen von " + s.math("f") +
           ", einen Punkt " + s.math("P") + " des Graphen und eine Gerade " +
           s.math("g") + " durch " + s.math("P") + ". " + asked(s, false);
  }

  std::string instruction(const MathStyle& s, bool several) const override {
    return std::string(several ? "Die Abbildungen zeigen jeweils"
                               : "Die Abbildung zeigt") +
           " den Graphen von " + s.math("f") + ", einen Punkt " + s.math("P") +
           " des Graphen und eine Gerade " + s.math("g") + " durch " +
           s.math("P") + ". " + asked(s, several);
  }

  std::string item(const Task& t, const MathStyle& s) const override {
    return s.math(functionFormula(t, s.notation));
  }

  std::string answer(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    const Touch& a = t.touches.at(0);
    return s.math(point(a.x, a.y, 0, n, "P")) + "; " + s.math(lineG(t, n)) +
           (isTangent(t) ? " ist die Tangente in "
                         : " ist keine Tangente in ") +
           s.math("P") + "; " + s.math(lineFormula(t, 0, n));
  }

  std::vector<Step> working(const Task& t, const MathStyle& s) const override {
    const StepWriter w(s);
    const Notation n = s.notation;
    const Touch& a = t.touches.at(0);
    const GivenGraph& g = givenOf(t);
    std::vector<Step> steps;
    // The steps of P and its tangent are those of the one answer; at
    // x0 = 0, f′(0) = a1 is read off, tagged apart as the kind point does.
    Wide y = 0, m = 0;
    const std::string value = evaluation(t, a.x, &y, w);
    steps.push_back({"Abgelesen: " + w.math(point(a.x, a.y, 0, n, "P")) +
                         "; zur Probe " + w.math(value) + ".",
                     "read point", 0, Afb::I, 1});
    steps.push_back({"Steigungsdreieck an " + w.math("g") + " in " +
                         w.math("P") + ": " + slopeTriangle(g.k, n) +
                         ", also hat " + w.math("g") + " die Steigung " +
                         w.math("k = " + number(g.k, n)) + "; " +
                         w.math(lineG(t, n)) + ".",
                     "read line", 0, Afb::I, 1});
    steps.push_back(derivativeStep(t, w));
    const std::string slope = derivativeAt(t, a.x, &m, w);
    steps.push_back({"Steigung der Tangente in " + w.math("P") + ": " +
                         w.math("m = " + slope) + ".",
                     a.x == 0 ? "slope at 0" : "slope", 0, Afb::I, 1});
    const std::string mk = number(narrow(m), n), kk = number(g.k, n);
    if (isTangent(t)) {
      steps.push_back({w.math("m = " + mk + " = k") + ", und " + w.math("g") +
                           " geht durch " + w.math("P") + ": " + w.math("g") +
                           " ist die Tangente in " + w.math("P") + ".",
                       "decide", 0, Afb::II, 1});
    } else {
      steps.push_back(
          {w.math("m = " + mk + (n == Notation::Text ? " \u2260 " : " \\neq ") +
                  kk + " = k") +
               ": " + w.math("g") + " ist keine Tangente in " + w.math("P") +
               ".",
           "decide", 0, Afb::II, 1});
    }
    lineThrough(a.x, a.y, Rational(narrow(m)), "m", "t", "Tangente", 1, w,
                &steps);
    return steps;
  }

  int rows(const TaskSettings&) const override { return 1; }
  std::vector<Field> fields() const override {
    return {Field::X, Field::Y, Field::M, Field::B};
  }
  std::string howToFill(int, const MathStyle&) const override {
    return "Tragen Sie die abgelesenen Koordinaten von \\(P\\) ein und die "
           "Steigung \\(m\\) und den Achsenabschnitt \\(b\\) der Tangente "
           "\\(y = mx + b\\) in \\(P\\).";
  }

  std::string title(const Task& t) const override {
    const Touch& a = t.touches.at(0);
    return "Graph von f mit " + functionFormula(t, Notation::Text) +
           ", Tangente in " + point(a.x, a.y, 0, Notation::Text, "P") +
           " und Gerade " + lineG(t, Notation::Text);
  }

  // The key's graph shows g beside the tangent; where g is the tangent,
  // the one line carries both names.
  GraphExtras extras(const Task& t) const override {
    const GivenGraph& g = givenOf(t);
    return {{}, {{Rational(g.k), Rational(g.c), isTangent(t) ? "g = t" : "g"}}};
  }

  bool readOff() const override { return true; }

  GraphExtras reading(const Task& t) const override {
    const GivenGraph& g = givenOf(t);
    const Touch& a = t.touches.at(0);
    return {{{a.x, a.y, "P"}}, {{Rational(g.k), Rational(g.c), "g"}}};
  }

  std::vector<PracticeField> row(int) const override {
    return {{PracticeField::Asks::Point, "Punkt P(… | …)"},
            {PracticeField::Asks::Slope, "Steigung m =", false},
            {PracticeField::Asks::Line, "Tangente t: y ="}};
  }

 private:
  static std::string plain(const std::string& formula) { return formula; }
  static constexpr MathStyle kPlain{Notation::Text, plain};

  // What the task asks, after what the graph shows.
  static std::string asked(const MathStyle& s, bool each) {
    return std::string("Lesen Sie ") + (each ? "jeweils " : "") +
           "die Koordinaten von " + s.math("P") +
           " ab, prüfen Sie rechnerisch, ob " + s.math("g") +
           " die Tangente an den Graphen von " + s.math("f") + " in " +
           s.math("P") +
           " ist, und bestimmen Sie die Gleichung der "
           "Tangente in " +
           s.math("P") + ".";
  }
};

}  // namespace

const TaskKind& graphKind() {
  static const Graph facets;
  static const TaskKind kind(everyFacet(
      {
          .name = "graph",
          .description = "Tangente am abgebildeten Graphen",
          .title = "Tangenten an abgebildeten Graphen",
          .pointName = "P",
          .line = AnswerLine::Tangent,
      },
      facets));
  return kind;
}

}  // namespace tangent::sheet
