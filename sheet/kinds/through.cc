// The tangents through a point P(u | v) off the graph: every tangent of the
// graph of f that passes through P, with its touching point. Its tasks
// come from through_space.h.
#include <algorithm>

#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/through_space.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

// "P(2 | −3)".
std::string pointP(const Task& t, Notation n) {
  const GivenPoint& p = t.gives<GivenPoint>();
  return point(p.u, p.v, 0, n, "P");
}

// The marking scheme: the equation for t, and for each tangent its point
// and its line, one BE each.
constexpr StepMarks kMarks[] = {
    {"derivative", 0, Afb::I},   {"tangent condition", 0, Afb::II},
    {"insert P", 1, Afb::II},    {"factor out", 0, Afb::II},
    {"guess root", 0, Afb::III}, {"equation", 0, Afb::II},
    {"divide", 0, Afb::I},       {"pq formula", 0, Afb::I},
    {"discriminant", 0, Afb::I}, {"abc formula", 0, Afb::I},
    {"square root", 0, Afb::I},  {"double root", 0, Afb::II},
    {"solutions", 0, Afb::I},    {"no solution", 0, Afb::II},
    {"only root", 0, Afb::II},   {"point", 1, Afb::I},
    {"line", 1, Afb::I},
};

// f′(t) and f(t) written with t: "3t² − 4".
std::string derivativeIn(const Task& t, const StepWriter& w) {
  std::string out;
  w.term(out, Rational(3 * t.a3), 2);
  w.term(out, Rational(2 * t.a2), 1);
  w.term(out, Rational(t.a1), 0);
  return out.empty() ? "0" : out;
}

std::string functionIn(const Task& t, const StepWriter& w) {
  std::string out;
  w.term(out, Rational(t.a3), 3);
  w.term(out, Rational(t.a2), 2);
  w.term(out, Rational(t.a1), 1);
  w.term(out, Rational(t.a0), 0);
  return out.empty() ? "0" : out;
}

// The tangent at B(t | f(t)), and when it passes through P: the condition
// whose solutions are the touching abscissae.
Step tangentCondition(const Task& t, const StepWriter& w) {
  const Notation n = w.notation();
  const GivenPoint& p = t.gives<GivenPoint>();
  const std::string fp = std::string("f") + std::string(prime(n));
  return {
      "Die Tangente im Berührpunkt " +
          w.math(std::string("B(t") +
                 (n == Notation::Text ? " | " : " \\mid ") + "f(t))") +
          " ist " +
          w.math("y = " + fp + "(t)" + std::string(times(n)) +
                 w.parens("x " + w.minus() + " t") + " + f(t)") +
          "; sie geht durch " + w.math(pointP(t, n)) + ", wenn " +
          w.math(number(p.v, n) + " = " + fp + "(t)" + std::string(times(n)) +
                 w.parens(number(p.u, n) + " " + w.minus() + " t") +
                 " + f(t)") +
          ".",
      "tangent condition"};
}

// The condition ordered, g(t) = c3·t³ + c2·t² + c1·t + c0 = 0, from
// g(t) = f(t) + f′(t)·(u − t) − v =
// −2·a3·t³ + (3·a3·u − a2)·t² + 2·a2·u·t + (a0 + a1·u − v).
struct Condition {
  Wide c3, c2, c1, c0;
};

Condition conditionOf(const Task& t) {
  const GivenPoint& p = t.gives<GivenPoint>();
  return {-2 * Wide{t.a3}, 3 * Wide{t.a3} * p.u - t.a2, 2 * Wide{t.a2} * p.u,
          Wide{t.a0} + Wide{t.a1} * p.u - p.v};
}

std::string polynomialIn(const Condition& g, const StepWriter& w) {
  std::string out;
  w.term(out, Rational::whole(g.c3), 3);
  w.term(out, Rational::whole(g.c2), 2);
  w.term(out, Rational::whole(g.c1), 1);
  w.term(out, Rational::whole(g.c0), 0);
  return out;
}

// P's coordinates put into the condition, which is then ordered: the
// sentence without its full stop, which solving it may go on.
Step insertedP(const Task& t, const Condition& g, const StepWriter& w) {
  const Notation n = w.notation();
  const GivenPoint& p = t.gives<GivenPoint>();
  const std::string put = w.parens(derivativeIn(t, w)) + std::string(times(n)) +
                          w.parens(number(p.u, n) + " " + w.minus() + " t") +
                          " + " + w.parens(functionIn(t, w));
  return {"Eingesetzt: " + w.math(number(p.v, n) + " = " + put) +
              ", ausmultipliziert und geordnet " +
              w.math(polynomialIn(g, w) + " = 0"),
          "insert P"};
}

// a·t² + b·t + c = 0 solved in steps after `lead`, the sentence that
// states it: at once where it is a·t² = −c, else by the sheet's formula.
std::vector<Rational> solveQuadraticIn(Wide a, Wide b, Wide c, const Step& lead,
                                       const Task& t, const StepWriter& w,
                                       std::vector<Step>* steps, bool* exact) {
  if (b == 0) return solveSquare(a, -c, lead, true, w, steps, exact);
  steps->push_back({lead.text + ".", lead.tag});
  return solveQuadratic(a, b, c, t.formula, w, steps, exact);
}

// A cubic condition: one solution r found, by factoring out t where c0 =
// 0 or else by trying the whole t of the task's range, and divided out;
// the quadratic left, q2·t² + q1·t + q0 with q2 = c3, q1 = c2 + q2·r,
// q0 = c1 + q1·r (synthetic division, whose remainder c0 + q0·r is 0),
// solved for the rest. The key tries the first touching point.
std::vector<Rational> solveCubicCondition(const Task& t, const Condition& g,
                                          const StepWriter& w,
                                          std::vector<Step>* steps,
                                          bool* exact) {
  const Notation n = w.notation();
  const Wide r = t.touches.at(0).x;
  const Wide q2 = g.c3, q1 = g.c2 + q2 * r, q0 = g.c1 + q1 * r;
  std::string quotient;
  w.term(quotient, Rational::whole(q2), 2);
  w.term(quotient, Rational::whole(q1), 1);
  w.term(quotient, Rational::whole(q0), 0);
  const std::string cubic = polynomialIn(g, w);
  if (r == 0) {
    steps->push_back({"Ausklammern von " + w.math("t") + " ergibt " +
                          w.math(cubic + " = t" + std::string(times(n)) +
                                 w.parens(quotient)) +
                          ", also ist " + w.math("t = 0") + " eine Lösung.",
                      "factor out"});
  } else {
    const std::string factor =
        "t" + (r > 0 ? " " + w.minus() + " " + fraction(r, 1, n)
                     : " + " + fraction(-r, 1, n));
    steps->push_back(
        {"Probieren ergibt die Lösung " + w.math("t = " + fraction(r, 1, n)) +
             ". Die Division durch " + w.math(w.parens(factor)) + " ergibt " +
             w.math(cubic + " = " + w.parens(factor) + std::string(times(n)) +
                    w.parens(quotient)) +
             ".",
         "guess root"});
  }
  std::vector<Rational> roots = solveQuadraticIn(
      q2, q1, q0,
      {"Weitere Lösungen: " + w.math(quotient + " = 0"), "equation"}, t, w,
      steps, exact);
  if (*exact && roots.empty()) {
    steps->push_back({"Somit ist " + w.math("t = " + fraction(r, 1, n)) +
                          " die einzige Lösung.",
                      "only root"});
  }
  roots.push_back(Rational::whole(r));
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  return roots;
}

// The condition g(t) = 0 solved after `lead`, its steps appended: the
// touching abscissae in increasing order, with `exact` false where they
// are irrational and stand only as formulas. A parabola's condition is
// quadratic, a cubic's cubic (c3 = −2·a3).
std::vector<Rational> solveCondition(const Task& t, const Condition& g,
                                     const Step& lead, const StepWriter& w,
                                     std::vector<Step>* steps, bool* exact) {
  if (g.c3 == 0) {
    return solveQuadraticIn(g.c2, g.c1, g.c0, lead, t, w, steps, exact);
  }
  steps->push_back({lead.text + ".", lead.tag});
  return solveCubicCondition(t, g, w, steps, exact);
}

// Each touching point with f(t) and f′(t) worked out, and its tangent.
void tangentSteps(const Task& t, const std::vector<Rational>& roots,
                  const MathStyle& s, std::vector<Step>* steps) {
  const Notation n = s.notation;
  const StepWriter w(s);
  const bool several = roots.size() > 1;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const std::int64_t x = roots[i].wholeValue();
    const int index = several ? static_cast<int>(i) + 1 : 0;
    Wide y = 0, m = 0;
    const std::string value = evaluation(t, x, &y, w);
    const std::string slope = derivativeAt(t, x, &m, w);
    steps->push_back({"Berührpunkt: " + w.math(value) + ", also " +
                          w.math(point(x, narrow(y), index, n)) +
                          "; Steigung " + w.math("m = " + slope) + ".",
                      "point"});
    lineThrough(x, narrow(y), Rational(narrow(m)), "m", w.indexed("t", index),
                "Tangente in " + w.math(w.indexed("B", index)), w, steps);
  }
}

class Through : public AllFacets {
 public:
  std::string refuse(const TaskSettings& s) const override {
    if (s.all) {
      return "--all geht nicht mit --task through: die Aufgaben haben "
             "stets eine Tangente durch P";
    }
    return "";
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

  std::vector<Step> working(const Task& t, const MathStyle& s) const override {
    // The touching abscissae are the unknown, t, as the tangent's point
    // B(t | f(t)) is; f and its derivative keep x.
    const StepWriter w(s, "t");
    std::vector<Step> steps{derivativeStep(t, StepWriter(s)),
                            tangentCondition(t, w)};
    const Condition g = conditionOf(t);
    bool exact = true;
    const std::vector<Rational> roots =
        solveCondition(t, g, insertedP(t, g, w), w, &steps, &exact);
    // Only whole touching points are drawn; the working stops where a
    // hand-made task has others.
    if (exact && std::all_of(roots.begin(), roots.end(),
                             [](const Rational& r) { return r.isWhole(); })) {
      tangentSteps(t, roots, s, &steps);
    }
    markSteps(kMarks, &steps);
    return steps;
  }

  std::string title(const Task& t) const override {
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

  GraphExtras extras(const Task& t) const override {
    GraphExtras e;
    const GivenPoint& p = t.gives<GivenPoint>();
    e.points.push_back({p.u, p.v, pointP(t, Notation::Text)});
    return e;
  }

  int rows(const TaskSettings& s) const override {
    if (s.degree == 2 || s.points == 2) return 2;
    if (s.points == 1) return 1;
    return 3;
  }
  std::vector<Field> fields() const override {
    return {Field::X, Field::Y, Field::M, Field::B};
  }
  std::string howToFill(int rows, const MathStyle&) const override {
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

  std::vector<PracticeField> row(int index) const override {
    return touchingPointAndTangent(index, true);
  }
};

}  // namespace

const TaskKind& throughKind() {
  static const Through facets;
  static const TaskKind kind(everyFacet(
      {
          .name = "through",
          .description = "Tangenten durch einen Punkt",
          .title = "Tangenten durch einen Punkt außerhalb des Graphen",
      },
      facets));
  return kind;
}

}  // namespace tangent::sheet
