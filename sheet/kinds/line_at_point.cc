/*
 * Implements the kinds that ask for a line at a given point of the graph, the tangent or the
 * normal; normal() chooses between them and self_() supplies the kind. space() draws tasks as
 * tangents and, for normals, rewrites the finished task's line. The wording and the answer then
 * read that task, while working() computes y and the slope again from f and x0. It has to, because
 * a normal's touch no longer holds the tangent's slope.
 */
#include "sheet/kinds/line_at_point.h"

#include "sheet/kinds/at_point.h"

namespace tangent::sheet {
namespace {

// "P(2 | f(2))", or with x₀ for the instruction.
std::string givenPoint(const std::string& x, Notation n) {
  return "P(" + x + (n == Notation::Text ? " | " : " \\mid ") + "f(" + x + "))";
}

// Reads the given x0, not the touch, so the task must hold a GivenX0.
std::int64_t x0Of(const Task& t) { return t.gives<GivenX0>().x0; }

}  // namespace

std::string LineAtPoint::refuse(const TaskSettings& s) const {
  // A value of 0 means that no number of points was asked for. If --points and --all are both set,
  // only --points is reported.
  if (s.points != 0) {
    return std::string("--points geht nicht mit --task ") + self_().name() +
           ": in einem Punkt gibt es genau eine " +
           (normal() ? "Normale" : "Tangente");
  }
  if (s.all) {
    return std::string("--all geht nicht mit --task ") + self_().name() +
           (normal() ? ": die Aufgaben haben stets eine Normale"
                     : ": in jedem Punkt gibt es eine Tangente");
  }
  return "";
}

std::unique_ptr<TaskSpace> LineAtPoint::space(const TaskSettings& s) const {
  AtPointSettings a;
  a.lower = s.bounds.lower;
  a.upper = s.bounds.upper;
  a.xLower = s.xRange().lower;
  a.xUpper = s.xRange().upper;
  a.yLower = s.yRange().lower;
  a.yUpper = s.yRange().upper;
  a.degree = s.degree;
  // A normal needs a tangent of a slope other than 0.
  a.slopeNotZero = normal();
  // The kind and the choice of line are copied into the callback, so it doesn't depend on this
  // object when a task is finished later.
  const TaskKind* kind = &self_();
  const bool normalLine = normal();
  return std::make_unique<FinishedSpace<AtPointSpace>>(
      a, [kind, normalLine](Task* t, std::uint64_t) {
        t->kind = kind;
        if (!normalLine) return;
        // The answer's line is the normal: m = −1/f′(x0), through P.
        Touch& p = t->touches.at(0);
        // Slope first, then intercept, since b uses the new m. For P(2 | 3) with tangent slope 4,
        // m becomes −1/4 and b = 3 + 1/4·2 = 7/2. The division relies on slopeNotZero above.
        p.m = Rational(-1) / p.m;
        p.b = Rational(p.y) - p.m * Rational(p.x);
      });
}

// The point is written with f(x0) unevaluated, so finding its y stays part of the task.
std::string LineAtPoint::statement(const Task& t, const MathStyle& s) const {
  const Notation n = s.notation;
  return "Gegeben ist die Funktion " + s.math("f") + " mit " +
         s.math(functionFormula(t, n)) + ". Bestimmen Sie die Gleichung der " +
         (normal() ? "Normalen" : "Tangente") + " an den Graphen von " +
         s.math("f") + " im Punkt " +
         s.math(givenPoint(number(x0Of(t), n), n)) + ".";
}

// Uses the symbol x₀ because one instruction covers several tasks; item() gives each task's own
// value.
std::string LineAtPoint::instruction(const MathStyle& s, bool several) const {
  const Notation n = s.notation;
  return std::string("Bestimmen Sie ") + (several ? "jeweils " : "") +
         "die Gleichung der " + (normal() ? "Normalen" : "Tangente") +
         " an den Graphen von " + s.math("f") + " im Punkt " +
         s.math(givenPoint("x" + subscript("0", n), n)) + ".";
}

std::string LineAtPoint::item(const Task& t, const MathStyle& s) const {
  const Notation n = s.notation;
  return s.math(functionFormula(t, n)) + ", " +
         s.math(std::string("x") + subscript("0", n) + " = " +
                number(x0Of(t), n));
}

std::string LineAtPoint::answer(const Task& t, const MathStyle& s) const {
  const Notation n = s.notation;
  const Touch& a = t.touches.at(0);
  // The line is named by the kind's lineName(), so tangent and normal share this code.
  return s.math(point(a.x, a.y, 0, n, "P")) + ", " +
         s.math(lineFormula(t, 0, n, self_().lineName()));
}

// The normal's graph draws the tangent beside it, which it stands
// perpendicular to.
std::vector<std::string> LineAtPoint::drawn(const MathStyle& s) const {
  if (normal()) {
    return {"der Punkt " + s.math("P"), "die Tangente", "die Normale"};
  }
  return {"der Punkt " + s.math("P"), "die Tangente"};
}

std::vector<Step> LineAtPoint::working(const Task& t,
                                       const MathStyle& s) const {
  const StepWriter w(s);
  const Notation n = s.notation;
  const std::int64_t x0 = x0Of(t);
  // At x0 = 0, f(0) = a0 and f′(0) = a1 are read off: the same steps, but
  // tagged apart, so that groups hold them in the same places.
  const bool atZero = x0 == 0;
  std::vector<Step> steps;
  // Filled through pointers by evaluation() and derivativeAt(), so y and m may be read only after
  // those calls.
  Wide y = 0, m = 0;
  const std::string value = evaluation(t, x0, &y, w);
  steps.push_back({"y-Koordinate: " + w.math(value) + ", also " +
                       w.math(point(x0, narrow(y), 0, n, "P")) + ".",
                   atZero ? "insert 0" : "insert x0", 0, Afb::I, 1});
  steps.push_back(derivativeStep(t, w));
  // Beside the normal's slope, the tangent's has a letter below.
  const std::string mt = normal() ? slopeSymbol('t', n) : "m";
  const std::string slope = derivativeAt(t, x0, &m, w);
  steps.push_back({"Steigung der Tangente in " + w.math("P") + ": " +
                       w.math(mt + " = " + slope) + ".",
                   atZero ? "slope at 0" : "slope", 0, Afb::I, 1});
  // The tangent's slope is already the answer's slope, so its working goes straight to the line.
  if (!normal()) {
    lineThrough(x0, narrow(y), Rational(narrow(m)), "m", "t", "Tangente", 1, w,
                &steps);
    return steps;
  }
  // Perpendicular lines have slopes whose product is −1.
  const std::string mn = slopeSymbol('n', n);
  const Rational normalSlope = Rational(-1) / Rational(narrow(m));
  // The rule in symbols, followed by the same rule with the number put in. In text a negative
  // slope needs brackets, which w.factor supplies; in a fraction the braces already group it.
  const std::string inverse = n == Notation::Text
                                  ? w.minus() + "1/" + mt
                                  : std::string("-\\frac{1}{") + mt + "}";
  const std::string put =
      n == Notation::Text
          ? w.minus() + "1/" + w.factor(Rational(narrow(m)))
          : std::string("-\\frac{1}{") + number(narrow(m), n) + "}";
  // −1/5 put in is already the result; −1/(−3) and −1/1 are not.
  const bool putIsResult = m > 1;
  // For m = 5 the chain ends at −1/5, for m = −3 it goes on to 1/3, and for m = 1 to −1. The slope
  // is whole just for m = 1 or −1, and those tasks get a tag of their own.
  steps.push_back(
      {"Die Normale steht senkrecht auf der Tangente: " +
           w.math(mn + " = " + inverse + " = " + put +
                  (putIsResult ? "" : " = " + w.num(normalSlope))) +
           ".",
       normalSlope.isWhole() ? "whole normal slope" : "normal slope", 0,
       Afb::II, 1});
  // The same closing step as for the tangent, through the same point but with the normal's slope
  // and letter.
  lineThrough(x0, narrow(y), normalSlope, mn, "n", "Normale", 1, w, &steps);
  return steps;
}

int LineAtPoint::rows(const TaskSettings&) const { return 1; }

// A normal's fields ask the tangent's slope f′(x0) on the way.
std::vector<Field> LineAtPoint::fields() const {
  // x is not asked, since x0 is given.
  if (normal()) return {Field::Y, Field::TangentSlope, Field::M, Field::B};
  return {Field::Y, Field::M, Field::B};
}

std::string LineAtPoint::howToFill(int, const MathStyle&) const {
  return std::string(
             "Tragen Sie die y-Koordinate von \\(P\\) ein und die Steigung "
             "\\(m\\) und den Achsenabschnitt \\(b\\) der ") +
         (normal() ? "Normalen" : "Tangente") + " \\(y = mx + b\\).";
}

std::string LineAtPoint::title(const Task& t) const {
  const Touch& a = t.touches.at(0);
  return "Graph von f mit " + functionFormula(t, Notation::Text) +
         (normal() ? ", Normale in " : ", Tangente in ") +
         point(a.x, a.y, 0, Notation::Text, "P");
}

// P's x is given: its y and the slope are steps on the way to the line.
std::vector<PracticeField> LineAtPoint::row(int) const {
  // The line's label must end in the kind's lineName() and ": y =", and only one field may ask for
  // a line; kinds_test.cc checks both.
  return {
      {PracticeField::Asks::Point, "Punkt P(… | …)", false},
      {PracticeField::Asks::Slope,
       "Steigung " +
           (normal() ? slopeSymbol('n', Notation::Text) : std::string("m")) +
           " =",
       false},
      {PracticeField::Asks::Line,
       normal() ? "Normale n: y =" : "Tangente t: y ="}};
}

}  // namespace tangent::sheet
