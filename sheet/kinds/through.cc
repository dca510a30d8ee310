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

// f′(z) and f(z) written with the writer's letter: "3z² − 4".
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

// f(u) worked out and set beside v: P is not on the graph.
Step offGraph(const Task& t, const StepWriter& w) {
  const Notation n = w.notation();
  const GivenPoint& p = t.gives<GivenPoint>();
  Wide fu = 0;
  const std::string value = evaluation(t, p.u, &fu, w);
  const std::string unequal = n == Notation::Text ? " \u2260 " : " \\neq ";
  return {w.math("P") + " liegt nicht auf dem Graphen von " + w.math("f") +
              ", denn " + w.math(value + unequal + number(p.v, n)) + ".",
          p.u == 0 ? "off graph at 0" : "off graph"};
}

// The tangent at B(z | f(z)), and when it passes through P: the condition
// whose solutions are the touching abscissae. The letter is z: t names
// the tangents, u and v are P's coordinates.
Step tangentCondition(const Task& t, const StepWriter& w) {
  const Notation n = w.notation();
  const GivenPoint& p = t.gives<GivenPoint>();
  const std::string& z = w.var();
  const std::string fp = std::string("f") + std::string(prime(n));
  return {"Die Tangente im Berührpunkt " +
              w.math("B(" + z + (n == Notation::Text ? " | " : " \\mid ") +
                     "f(" + z + "))") +
              " ist " +
              w.math("y = " + fp + "(" + z + ")" + std::string(times(n)) +
                     w.parens("x " + w.minus() + " " + z) + " + f(" + z + ")") +
              "; sie geht durch " + w.math(pointP(t, n)) + ", wenn " +
              w.math(number(p.v, n) + " = " + fp + "(" + z + ")" +
                     std::string(times(n)) +
                     w.parens(number(p.u, n) + " " + w.minus() + " " + z) +
                     " + f(" + z + ")") +
              ".",
          "tangent condition"};
}

// The condition ordered, g(z) = c3·z³ + c2·z² + c1·z + c0 = 0, from
// g(z) = f(z) + f′(z)·(u − z) − v =
// −2·a3·z³ + (3·a3·u − a2)·z² + 2·a2·u·z + (a0 + a1·u − v).
struct Condition {
  Wide c3, c2, c1, c0;
};

Condition conditionOf(const Task& t) {
  const GivenPoint& p = t.gives<GivenPoint>();
  return {-2 * Wide{t.a3}, 3 * Wide{t.a3} * p.u - t.a2, 2 * Wide{t.a2} * p.u,
          Wide{t.a0} + Wide{t.a1} * p.u - p.v};
}

std::string polynomialIn(Wide c3, Wide c2, Wide c1, Wide c0,
                         const StepWriter& w) {
  std::string out;
  w.term(out, Rational::whole(c3), 3);
  w.term(out, Rational::whole(c2), 2);
  w.term(out, Rational::whole(c1), 1);
  w.term(out, Rational::whole(c0), 0);
  return out.empty() ? "0" : out;
}

std::string polynomialIn(const Condition& g, const StepWriter& w) {
  return polynomialIn(g.c3, g.c2, g.c1, g.c0, w);
}

// P's coordinates put into the condition, which is then ordered: the
// sentence without its full stop, which solving it may go on.
Step insertedP(const Task& t, const Condition& g, const StepWriter& w) {
  const Notation n = w.notation();
  const GivenPoint& p = t.gives<GivenPoint>();
  const std::string put =
      w.parens(derivativeIn(t, w)) + std::string(times(n)) +
      w.parens(number(p.u, n) + " " + w.minus() + " " + w.var()) + " + " +
      w.parens(functionIn(t, w));
  return {"Eingesetzt: " + w.math(number(p.v, n) + " = " + put) +
              ", ausmultipliziert und geordnet " +
              w.math(polynomialIn(g, w) + " = 0"),
          "insert P"};
}

// a·z² + b·z + c = 0 solved in steps after `lead`, the sentence that
// states it: at once where it is a·z² = −c, else by the sheet's formula
// (or by factoring out z where c = 0).
std::vector<Rational> solveQuadraticIn(Wide a, Wide b, Wide c, const Step& lead,
                                       const Task& t, const StepWriter& w,
                                       std::vector<Step>* steps, bool* exact) {
  if (b == 0) return solveSquare(a, -c, lead, true, w, steps, exact);
  steps->push_back({lead.text + ".", lead.tag});
  return solveQuadratic(a, b, c, t.formula, w, steps, exact);
}

// The root a student tries first: the whole one of least size, the
// positive before the negative (1, −1, 2, −2, …), so that every group's
// key guesses alike.
std::int64_t firstGuess(const Task& t) {
  std::int64_t best = t.touches.at(0).x;
  for (const Touch& a : t.touches) {
    const std::int64_t x = a.x;
    const std::int64_t size = x < 0 ? -x : x,
                       bestSize = best < 0 ? -best : best;
    if (size < bestSize || (size == bestSize && x > best)) best = x;
  }
  return best;
}

// "z − 2" or "z + 3": the factor of the root r.
std::string linearFactor(Wide r, const StepWriter& w) {
  const Notation n = w.notation();
  return w.var() + (r > 0 ? " " + w.minus() + " " + fraction(r, 1, n)
                          : " + " + fraction(-r, 1, n));
}

// A cubic condition: a root read off or found, and the rest of degree
// two or one solved. Where c0 = 0, z (or z² where c1 = 0 too) is
// factored out; else the root firstGuess() is tried and divided out,
// leaving q2·z² + q1·z + q0 with q2 = c3, q1 = c2 + q2·r, q0 = c1 + q1·r
// (synthetic division, whose remainder c0 + q0·r is 0). The solutions in
// increasing order, each once; where there are fewer than three, a last
// step says so.
std::vector<Rational> solveCubicCondition(const Task& t, const Condition& g,
                                          const StepWriter& w,
                                          std::vector<Step>* steps,
                                          bool* exact) {
  const Notation n = w.notation();
  const std::string& z = w.var();
  const std::string cubic = polynomialIn(g, w);
  std::vector<Rational> rest;
  Wide r = 0;
  if (g.c0 == 0 && g.c1 == 0) {
    // z²·(c3·z + c2) = 0: z = 0 twice, and −c2/c3.
    const std::string linear = polynomialIn(0, 0, g.c3, g.c2, w);
    steps->push_back(
        {"Ausklammern von " + w.math(z + superscript(2, n)) + ": " +
             w.math(cubic + " = " + z + superscript(2, n) +
                    std::string(times(n)) + w.parens(linear)) +
             ", also ist " + w.math(z + " = 0") + " eine doppelte Lösung.",
         "factor out z squared"});
    const Rational other = ratio(-g.c2, g.c3);
    std::string solved = "Weitere Lösung: " + w.math(linear + " = 0");
    if (g.c2 != 0) {
      solved += ", also " + w.math(polynomialIn(0, 0, g.c3, 0, w) + " = " +
                                   fraction(-g.c2, 1, n));
    }
    steps->push_back(
        {solved + " und damit " + w.math(z + " = " + w.num(other)) + ".",
         "linear remainder"});
    rest.push_back(other);
  } else {
    Wide q2 = 0, q1 = 0, q0 = 0;
    if (g.c0 == 0) {
      q2 = g.c3;
      q1 = g.c2;
      q0 = g.c1;
      steps->push_back({"Ausklammern von " + w.math(z) + ": " +
                            w.math(cubic + " = " + z + std::string(times(n)) +
                                   w.parens(polynomialIn(0, q2, q1, q0, w))) +
                            ", also ist " + w.math(z + " = 0") +
                            " eine Lösung.",
                        "factor out z"});
    } else {
      r = firstGuess(t);
      q2 = g.c3;
      q1 = g.c2 + q2 * r;
      q0 = g.c1 + q1 * r;
      const Wide c[4] = {g.c0, g.c1, g.c2, g.c3};
      Wide zero = 0;
      steps->push_back({"Probieren ergibt die Lösung " +
                            w.math(z + " = " + fraction(r, 1, n)) + ", denn " +
                            w.math(valueChain(c, narrow(r), &zero, w)) + ".",
                        "guess root"});
      const std::string factor = linearFactor(r, w);
      steps->push_back(
          {"Polynomdivision durch " + w.math(w.parens(factor)) + ": " +
               w.math(cubic + " = " + w.parens(factor) + std::string(times(n)) +
                      w.parens(polynomialIn(0, q2, q1, q0, w))) +
               ".",
           "polynomial division"});
    }
    rest = solveQuadraticIn(
        q2, q1, q0,
        {"Weitere Lösungen: " + w.math(polynomialIn(0, q2, q1, q0, w) + " = 0"),
         "remainder"},
        t, w, steps, exact);
    if (!*exact) return {};
  }
  std::vector<Rational> roots = rest;
  roots.push_back(Rational::whole(r));
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  if (roots.size() < 3) {
    // The rest found again the root found first, or only one root, or
    // none: fewer than three tangents, which the marks must not tell.
    const bool again =
        std::find(rest.begin(), rest.end(), Rational::whole(r)) != rest.end();
    std::string text =
        again ? w.math(z + " = " + fraction(r, 1, n)) + " ist schon bekannt. "
              : std::string();
    if (roots.size() == 1) {
      text += "Somit ist " + w.math(z + " = " + w.num(roots[0])) +
              " die einzige Lösung.";
    } else {
      text += "Somit hat die Gleichung nur die Lösungen " +
              w.math(w.indexed(z, 1) + " = " + w.num(roots[0])) + " und " +
              w.math(w.indexed(z, 2) + " = " + w.num(roots[1])) + ".";
    }
    steps->push_back({text, "only roots"});
  }
  return roots;
}

// The condition g(z) = 0 solved after `lead`, its steps appended: the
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

// Each touching point with f(z) and f′(z) worked out, and its tangent.
void tangentSteps(const Task& t, const std::vector<Rational>& roots,
                  const MathStyle& s, std::vector<Step>* steps) {
  const Notation n = s.notation;
  const StepWriter w(s);
  const bool several = roots.size() > 1;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const std::int64_t x = roots[i].wholeValue();
    const int index = several ? static_cast<int>(i) + 1 : 0;
    const int answer = static_cast<int>(i) + 1;
    const bool atZero = x == 0;
    Wide y = 0, m = 0;
    const std::string value = evaluation(t, x, &y, w);
    const std::string slope = derivativeAt(t, x, &m, w);
    steps->push_back({"Berührpunkt: " + w.math(value) + ", also " +
                          w.math(point(x, narrow(y), index, n)) +
                          "; Steigung " + w.math("m = " + slope) + ".",
                      atZero ? "touch point at 0" : "touch point", 0, Afb::I,
                      answer});
    lineThrough(x, narrow(y), Rational(narrow(m)), "m", w.indexed("t", index),
                "Tangente in " + w.math(w.indexed("B", index)), answer, w,
                steps);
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
           s.math(pointP(t, n)) + ". Zeigen Sie, dass " + s.math("P") +
           " nicht auf dem Graphen von " + s.math("f") +
           " liegt, und bestimmen Sie alle Tangenten an den Graphen von " +
           s.math("f") + ", die durch " + s.math("P") +
           " gehen, mit ihren Berührpunkten.";
  }

  std::string instruction(const MathStyle& s, bool several) const override {
    return std::string(several ? "Zeigen Sie jeweils, dass"
                               : "Zeigen Sie, dass") +
           " der Punkt " + s.math("P") + " nicht auf dem Graphen von " +
           s.math("f") +
           " liegt, und bestimmen Sie alle Tangenten an den Graphen von " +
           s.math("f") + ", die durch " + s.math("P") +
           " gehen, mit ihren Berührpunkten.";
  }

  std::string item(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return s.math(functionFormula(t, n)) + ", " + s.math(pointP(t, n));
  }

  std::string answer(const Task& t, const MathStyle& s) const override {
    return tangentsAnswer(t, s);
  }

  std::vector<std::string> drawn(const MathStyle& s) const override {
    return {"der Punkt " + s.math("P"), "die gefundenen Tangenten"};
  }

  std::vector<Step> working(const Task& t, const MathStyle& s) const override {
    // The touching abscissae are the unknown, z, as the tangent's point
    // B(z | f(z)) is; f and its derivative keep x.
    const StepWriter w(s, "z");
    const StepWriter plain(s);
    std::vector<Step> steps{offGraph(t, plain), derivativeStep(t, plain),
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
    return steps;
  }

  // A parabola has two tangents through a point off it, or none; a cubic
  // up to three.
  AnswerSteps answerSteps(const Task& t) const override {
    return {t.degree() == 3 ? 3 : 2, {"touch point", "line"}};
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
