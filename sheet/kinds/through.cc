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
