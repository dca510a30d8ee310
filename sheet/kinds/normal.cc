// The normal at a point: f and x0 are given, the point P(x0 | f(x0)) and
// the line through it perpendicular to the tangent are asked. The
// tangent's slope f′(x0) is not 0, so the normal's is −1/f′(x0), an exact
// fraction.
#include "sheet/kind.h"
#include "sheet/kinds/at_point.h"
#include "sheet/kinds/kinds.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

// Gives the one kind whose stored line isn't the tangent. The lambda in space overwrites slope and
// intercept in touches[0] with the normal's, and answer and graphTitle read them there. The
// working therefore can't take the tangent's slope from touches[0] and computes it again from f
// and x0.
class NormalKind : public TaskKind {
 public:
  const char* name() const override { return "normal"; }
  const char* title() const override {
    return "Normalen in einem Punkt des Graphen";
  }
  std::vector<Given> givens() const override { return {Given::X0}; }
  const char* description() const override { return "Normale in einem Punkt"; }

  // An empty string means the settings are accepted. points is tested first, so settings with both
  // points and all get the message about points.
  std::string refuse(const TaskSettings& s) const override {
    if (s.points != 0) {
      return "--points geht nicht mit --task normal: in einem Punkt gibt es "
             "genau eine Normale";
    }
    if (s.all) {
      return "--all geht nicht mit --task normal: die Aufgaben haben stets "
             "eine Normale";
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
    // The lambda below divides by the tangent's slope, so a point with a horizontal tangent
    // mustn't be drawn: its normal is vertical and has no equation y = mx + b.
    a.slopeNotZero = true;
    return std::make_unique<FinishedSpace<AtPointSpace>>(
        a, [](Task* t, std::uint64_t) {
          t->kind = &normalKind();
          // The answer's line is the normal: m = −1/f′(x0), through P.
          Touch& p = t->touches.at(0);
          // The slope has to be replaced before the intercept, because the next line reads the new
          // p.m. For P(2 | 3) with tangent slope 4, m becomes −1/4 and b = 3 − (−1/4)·2 = 7/2.
          p.m = Rational(-1) / p.m;
          p.b = Rational(p.y) - p.m * Rational(p.x);
        });
  }

  const char* pointName() const override { return "P"; }
  const char* lineName() const override { return "n"; }

  std::string statement(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return "Gegeben ist die Funktion " + s.math("f") + " mit " +
           s.math(functionFormula(t, n)) +
           ". Bestimmen Sie die Gleichung der Normalen an den Graphen von " +
           s.math("f") + " im Punkt " + s.math(givenPoint(t, n)) + ".";
  }

  // Names the point as P(x0 | f(x0)) without numbers, so that one sentence serves a whole list of
  // tasks; item then supplies f and x0 for each.
  std::string instruction(const MathStyle& s) const override {
    const Notation n = s.notation;
    return "Bestimmen Sie jeweils die Gleichung der Normalen an den Graphen "
           "von " +
           s.math("f") + " im Punkt " +
           s.math(std::string("P(x") + subscript("0", n) +
                  (n == Notation::Text ? " | " : " \\mid ") + "f(x" +
                  subscript("0", n) + "))") +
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
           s.math(lineFormula(t, 0, n, "n"));
  }

  // The steps run in the order a pupil needs them: y-coordinate, derivative, tangent's slope,
  // normal's slope, line. Everything is derived from f and x0.
  std::vector<std::string> working(const Task& t,
                                   const MathStyle& s) const override {
    const StepWriter w(s);
    const Notation n = s.notation;
    std::vector<std::string> steps;
    Wide y = 0, m = 0;
    // evaluation fills y through the pointer, so it stands in a statement of its own: within one
    // long concatenation, narrow(y) could be evaluated before y is set. derivativeAt and m below
    // follow the same pattern.
    const std::string value = evaluation(t, t.x0, &y, w);
    steps.push_back("y-Koordinate: " + w.math(value) + ", also " +
                    w.math(point(t.x0, narrow(y), 0, n, "P")) + ".");
    steps.push_back(derivativeStep(t, w));
    const std::string mt = slopeSymbol('t', n), mn = slopeSymbol('n', n);
    const std::string slope = derivativeAt(t, t.x0, &m, w);
    steps.push_back("Steigung der Tangente in " + w.math("P") + ": " +
                    w.math(mt + " = " + slope) + ".");
    // Perpendicular lines have slopes whose product is −1.
    const Rational normal = Rational(-1) / Rational(narrow(m));
    const std::string inverse = n == Notation::Text
                                    ? w.minus() + "1/" + mt
                                    : std::string("-\\frac{1}{") + mt + "}";
    // The fraction bar already groups the denominator, so only the text form passes the slope
    // through w.factor.
    const std::string put =
        n == Notation::Text
            ? w.minus() + "1/" + w.factor(Rational(narrow(m)))
            : std::string("-\\frac{1}{") + number(narrow(m), n) + "}";
    // −1/5 put in is already the result; −1/(−3) and −1/1 are not.
    const bool putIsResult = m > 1;
    // With m = 5 the chain ends at −1/5. With m = −3 it goes on to 1/3, and with m = 1 to −1.
    steps.push_back("Die Normale steht senkrecht auf der Tangente: " +
                    w.math(mn + " = " + inverse + " = " + put +
                           (putIsResult ? "" : " = " + w.num(normal))) +
                    ".");
    // Takes the normal's slope as an exact fraction, so the intercept worked out here can be
    // compared with the one stored by space.
    lineThrough(t.x0, narrow(y), normal, mn, "n", "Normale", w, &steps);
    return steps;
  }

  // The point, the tangent's slope, the normal's slope and the line.
  int marks(const Task&) const override { return 4; }

  std::string graphTitle(const Task& t) const override {
    const Touch& a = t.touches.at(0);
    return "Graph von f mit " + functionFormula(t, Notation::Text) +
           ", Normale in " + point(a.x, a.y, 0, Notation::Text, "P");
  }

  int quizRows(const TaskSettings&) const override { return 1; }
  // The normal's slope is whole only for a tangent slope of 1 or −1; otherwise m, and often b, is
  // a fraction.
  bool quizMayHaveFractions() const override { return true; }
  // x isn't asked because the task gives x0.
  std::vector<Field> quizFields() const override {
    return {Field::Y, Field::M, Field::B};
  }
  std::string quizInstruction(int, const MathStyle&) const override {
    return "Tragen Sie die y-Koordinate von \\(P\\) ein und die Steigung "
           "\\(m\\) und den Achsenabschnitt \\(b\\) der Normalen \\(y = mx + "
           "b\\).";
  }

 private:
  // Writes the second coordinate as f(2), not as its value, since finding the y-coordinate is part
  // of the task and earns a mark.
  static std::string givenPoint(const Task& t, Notation n) {
    return "P(" + number(t.x0, n) + (n == Notation::Text ? " | " : " \\mid ") +
           "f(" + number(t.x0, n) + "))";
  }
};

}  // namespace

// The object is built on the first call and lives until the program ends, so the kind pointer that
// space stores in a task stays valid.
const TaskKind& normalKind() {
  static const NormalKind kind;
  return kind;
}

}  // namespace tangent::sheet
