// The tangent at a point: f and x0 are given, the point P(x0 | f(x0)) and
// the tangent there are asked.
#include "sheet/kind.h"
#include "sheet/kinds/at_point.h"
#include "sheet/kinds/kinds.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

class PointKind : public TaskKind {
 public:
  const char* name() const override { return "point"; }
  const char* title() const override {
    return "Tangenten in einem Punkt des Graphen";
  }
  std::vector<Given> givens() const override { return {Given::X0}; }
  const char* description() const override { return "Tangente in einem Punkt"; }

  std::string refuse(const TaskSettings& s) const override {
    if (s.points != 0) {
      return "--points geht nicht mit --task point: in einem Punkt gibt es "
             "genau eine Tangente";
    }
    if (s.all) {
      return "--all geht nicht mit --task point: in jedem Punkt gibt es eine "
             "Tangente";
    }
    return "";
  }

  std::unique_ptr<TaskSpace> space(const TaskSettings& s) const override {
    AtPointSettings a;
    a.lower = s.bounds.lower;
    a.upper = s.bounds.upper;
    a.xLower = s.xRange().lower;
    a.xUpper = s.xRange().upper;
    a.yLower = s.yRange().lower;
    a.yUpper = s.yRange().upper;
    a.degree = s.degree;
    return std::make_unique<FinishedSpace<AtPointSpace>>(
        a, [](Task* t, std::uint64_t) { t->kind = &pointKind(); });
  }

  const char* pointName() const override { return "P"; }

  std::string statement(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return "Gegeben ist die Funktion " + s.math("f") + " mit " +
           s.math(functionFormula(t, n)) +
           ". Bestimmen Sie die Gleichung der Tangente an den Graphen von " +
           s.math("f") + " im Punkt " + s.math(givenPoint(t, n)) + ".";
  }

  std::string instruction(const MathStyle& s) const override {
    return "Bestimmen Sie jeweils die Gleichung der Tangente an den Graphen "
           "von " +
           s.math("f") + " im Punkt " +
           s.math(std::string("P") + "(x" + subscript("0", s.notation) +
                  (s.notation == Notation::Text ? " | " : " \\mid ") + "f(x" +
                  subscript("0", s.notation) + "))") +
           ".";
  }

  std::string item(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return s.math(functionFormula(t, n)) + ", " +
           s.math(std::string("x") + subscript("0", n) + " = " +
                  number(t.x0, n));
  }

  std::string answer(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    const Touch& a = t.touches.at(0);
    return s.math(point(a.x, a.y, 0, n, "P")) + ", " +
           s.math(lineFormula(t, 0, n));
  }

  std::vector<std::string> working(const Task& t,
                                   const MathStyle& s) const override {
    const StepWriter w(s);
    const Notation n = s.notation;
    std::vector<std::string> steps;
    Wide y = 0, m = 0;
    const std::string value = evaluation(t, t.x0, &y, w);
    steps.push_back("y-Koordinate: " + w.math(value) + ", also " +
                    w.math(point(t.x0, narrow(y), 0, n, "P")) + ".");
    steps.push_back(derivativeStep(t, w));
    const std::string slope = derivativeAt(t, t.x0, &m, w);
    steps.push_back("Steigung der Tangente in " + w.math("P") + ": " +
                    w.math("m = " + slope) + ".");
    lineThrough(t.x0, narrow(y), Rational(narrow(m)), "m", "t", "Tangente", w,
                &steps);
    return steps;
  }

  // The point, the slope and the line.
  int marks(const Task&) const override { return 3; }

  std::string graphTitle(const Task& t) const override {
    const Touch& a = t.touches.at(0);
    return "Graph von f mit " + functionFormula(t, Notation::Text) +
           ", Tangente in " + point(a.x, a.y, 0, Notation::Text, "P");
  }

  int quizRows(const TaskSettings&) const override { return 1; }
  std::vector<Field> quizFields() const override {
    return {Field::Y, Field::M, Field::B};
  }
  std::string quizInstruction(int, const MathStyle&) const override {
    return "Tragen Sie die y-Koordinate von \\(P\\) ein und die Steigung "
           "\\(m\\) und den Achsenabschnitt \\(b\\) der Tangente \\(y = mx + "
           "b\\).";
  }

 private:
  static std::string givenPoint(const Task& t, Notation n) {
    return "P(" + number(t.x0, n) + (n == Notation::Text ? " | " : " \\mid ") +
           "f(" + number(t.x0, n) + "))";
  }
};

}  // namespace

const TaskKind& pointKind() {
  static const PointKind kind;
  return kind;
}

}  // namespace tangent::sheet
