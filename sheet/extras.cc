/*
 * Builds what a task shows by taking the text or steps of its kind and appending what the task's
 * flags ask for: axis intercepts and triangle area, angle of slope, drawing. The answer and the
 * working both walk t.touches up to t.points() and take their names from answerIndex, so a line is
 * called the same in both. drawsGraph decides on the drawing for the question as well as for the
 * working, which keeps the two in step. Marks come from building the whole working and adding it
 * up. Apart from drawsGraph, readsGraph and graphExtrasOf, the public functions that take a task
 * need one with a kind.
 */
#include "sheet/extras.h"

#include <cmath>

#include "core/fixed_decimal.h"
#include "sheet/kind.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

// "N₁(3/2 | 0)": a point with exact, perhaps fractional, coordinates.
std::string ratPoint(const std::string& name, const Rational& x,
                     const Rational& y, Notation n) {
  return name + "(" + fraction(x, n) +
         (n == Notation::Text ? " | " : " \\mid ") + fraction(y, n) + ")";
}

// Leaves formulas as they are, for the calls below that need a MathStyle but throw the text away.
std::string plainFormula(const std::string& formula) { return formula; }

// The sentence that asks for the extras of every line, or empty.
std::string asked(const Task& t) {
  // Empty rather than a blank sentence, so callers can append the result without a test.
  if (!t.axes && !t.angle) return "";
  std::string what;
  if (t.axes) {
    what =
        "ihre Schnittpunkte mit den Koordinatenachsen und den Flächeninhalt "
        "des Dreiecks, das sie mit den Achsen bildet";
  }
  if (t.angle) {
    what +=
        std::string(what.empty() ? "" : ", sowie ") + "ihren Steigungswinkel";
  }
  return " Berechnen Sie außerdem für jede gesuchte Gerade " + what + ".";
}

// "a, b und c".
std::string listed(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The last gap gets " und ", earlier ones a comma; a single item gets neither and an empty
    // list gives "".
    if (i > 0) out += i + 1 == items.size() ? " und " : ", ";
    out += items[i];
  }
  return out;
}

// What the students draw, the graph of f first, in the nominative.
std::vector<std::string> drawnItems(const Task& t, const MathStyle& s) {
  std::vector<std::string> items = {"der Graph von " + s.math("f")};
  for (std::string& item : t.kind->wording().drawn(s)) {
    items.push_back(std::move(item));
  }
  return items;
}

// The sentence that asks for the drawing, or empty; `each` for an
// instruction over a list of tasks.
std::string drawingAsked(const Task& t, const MathStyle& s, bool each) {
  // This test also guards drawnItems, which uses t.kind without checking it.
  if (!drawsGraph(t)) return "";
  std::vector<std::string> items = drawnItems(t, s);
  // "der Graph" and "der Punkt" are asked for as "den Graphen" and "den
  // Punkt"; "die" stays.
  for (std::string& item : items) {
    // The longer prefix has to be tried first: "der " matches "der Graph " too and would give "den
    // Graph" without its ending. The lengths 10 and 4 include the trailing space.
    if (item.rfind("der Graph ", 0) == 0) {
      item.replace(0, 10, "den Graphen ");
    } else if (item.rfind("der ", 0) == 0) {
      item.replace(0, 4, "den ");
    }
  }
  return std::string(" Zeichnen Sie ") + (each ? "jeweils " : "") +
         listed(items) + " in das Koordinatensystem.";
}

std::string lineName(const Task& t, int i, const MathStyle& s) {
  return StepWriter(s).indexed(t.kind->lineName(), answerIndex(t, i));
}

// Among rational slopes these three alone have an angle of a whole number of degrees. relation and
// angleText both ask here, so the sign "=" never stands before a rounded value.
bool angleIsExact(const Rational& m) {
  return m == Rational(0) || m == Rational(1) || m == Rational(-1);
}

// " = " where the angle is exact, else " ≈ ".
std::string relation(const Rational& m, Notation n) {
  if (angleIsExact(m)) return " = ";
  return n == Notation::Text ? " \u2248 " : " \\approx ";
}

// Where the line `name` of answer `a` (index `index`) meets the axes, and
// the area of the triangle it forms with them where it forms one.
Step axesStep(const Touch& a, const std::string& name, int index,
              const StepWriter& w) {
  const Notation n = w.notation();
  std::string step = w.math(name) + " schneidet die y-Achse in " +
                     w.math(ratPoint(w.indexed("S", index), 0, a.b, n));
  // Horizontal lines must leave here, before the division by m. With b = 0 the line is the x-axis
  // itself, otherwise it never meets it.
  if (a.m.isZero()) {
    step += a.b.isZero() ? " und ist selbst die x-Achse"
                         : " und verläuft parallel zur x-Achse";
    return {step + "; sie bildet mit den Achsen kein Dreieck.", "axes"};
  }
  // 0 = m·x + b at x = −b/m.
  const Rational x = -a.b / a.m;
  step += " und die x-Achse, wo " + w.math("0 = " + line(a.m, a.b, n)) +
          ", also " + w.math("x = " + w.num(x)) + ", in " +
          w.math(ratPoint(w.indexed("N", index), x, 0, n)) + ".";
  // With b = 0 both intercepts fall on the origin, so the legs would have length 0.
  if (a.b.isZero()) {
    return {step +
                " Sie geht durch den Ursprung und bildet mit den Achsen "
                "kein Dreieck.",
            "axes"};
  }
  // A right triangle with legs |x| and |b|.
  const Rational legX = x.negative() ? -x : x;
  // The legs are made positive so that the area is too. For y = 2x − 3 the line meets the axes at
  // x = 3/2 and y = −3, the legs are 3/2 and 3, and A = 1/2 · 3/2 · 3 = 9/4.
  const Rational legY = a.b.negative() ? -a.b : a.b;
  const std::string half =
      n == Notation::Text ? std::string("1/2") : std::string("\\frac{1}{2}");
  return {step + " Das Dreieck mit den Achsen hat den Flächeninhalt " +
              w.math("A = " + half + std::string(times(n)) + w.factor(legX) +
                     std::string(times(n)) + w.factor(legY) + " = " +
                     w.num(legX * legY * ratio(1, 2))) +
              ".",
          "axes"};
}

// The angle of slope of the line `name` of answer `a`.
Step angleStep(const Touch& a, const std::string& name, const StepWriter& w) {
  const Notation n = w.notation();
  const std::string alpha = n == Notation::Text ? "\u03B1" : "\\alpha";
  const std::string tan =
      n == Notation::Text ? std::string("tan ") : std::string("\\tan ");
  return {"Steigungswinkel von " + w.math(name) + ": " +
              w.math(tan + alpha + " = " + w.num(a.m)) + ", also " +
              w.math(alpha + relation(a.m, n) + angleText(a.m, n)) + ".",
          "angle"};
}

}  // namespace

// Exact slopes return early; others go through atan, are rounded to one decimal as text, and then
// have their point replaced by a comma. For m = 2 this runs 63.434…, "63.4", "63,4°".
std::string angleText(const Rational& m, Notation n) {
  // tan α = 0 or ±1 gives 0° or ±45° exactly, written without decimals.
  if (angleIsExact(m)) {
    const std::string degrees = m == Rational(0) ? "0" : "45";
    const bool negative = m == Rational(-1);
    if (n == Notation::Text) {
      return (negative ? "\u2212" : "") + degrees + "\u00B0";
    }
    return (negative ? "-" : "") + degrees + "^\\circ";
  }
  constexpr double kDegrees = 57.29577951308232;  // 180/π
  const double degrees = std::atan(m.toDouble()) * kDegrees;
  char buffer[32];
  // Formats the absolute value, because the minus sign differs between the notations and is put in
  // front later. atan stays within ±90°, so the buffer is ample.
  const auto end =
      toCharsFixed(buffer, buffer + sizeof buffer, std::abs(degrees), 1).ptr;
  std::string digits(buffer, end);
  const std::size_t dot = digits.find('.');
  // A small negative slope such as −1/2000 rounds to "0.0" and must not become "−0,0". The
  // comparison expects the point, so it has to come before the comma is written.
  const bool negative = degrees < 0 && digits != "0.0";
  std::string out;
  if (n == Notation::Text) {
    digits[dot] = ',';
    if (negative) out.append("\u2212");
    out.append(digits);
    out.append("\u00B0");
    return out;
  }
  if (negative) out.push_back('-');
  out.append(digits, 0, dot);
  // The braces stop LaTeX from setting the comma as punctuation with a space after it.
  out.append("{,}");
  out.append(digits, dot + 1, std::string::npos);
  out.append("^\\circ");
  return out;
}

// The kind's list of things to draw is fetched just to see whether it is empty, so the notation
// passed does not matter. The null test must stay ahead of that call.
bool drawsGraph(const Task& t) {
  return t.drawing && t.kind != nullptr &&
         !t.kind->wording().drawn({Notation::Text, plainFormula}).empty();
}

bool readsGraph(const Task& t) {
  return t.kind != nullptr && t.kind->graph().readOff();
}

std::string statementOf(const Task& t, const MathStyle& s) {
  return t.kind->wording().statement(t, s) + asked(t) +
         drawingAsked(t, s, false);
}

// `several` also puts "jeweils" into the drawing sentence, since one instruction then speaks for a
// list of tasks.
std::string instructionOf(const Task& t, const MathStyle& s, bool several) {
  return t.kind->wording().instruction(s, several) + asked(t) +
         drawingAsked(t, s, several);
}

std::string itemOf(const Task& t, const MathStyle& s) {
  return t.kind->wording().item(t, s);
}

// Adds one part per line after the kind's own answer. For y = 2x − 3 with both extras the values
// read N(3/2 | 0), S(0 | −3), A = 9/4, α ≈ 63,4°. With no points the kind's answer stands alone.
std::string answerOf(const Task& t, const MathStyle& s) {
  std::string out = t.kind->wording().answer(t, s);
  const Notation n = s.notation;
  for (int i = 0; i < t.points(); ++i) {
    const Touch& a = t.touches[static_cast<std::size_t>(i)];
    const int index = answerIndex(t, i);
    std::string more;
    if (t.axes) {
      const StepWriter w(s);
      // A horizontal line has no single zero to name, and −b/m would divide by zero.
      if (!a.m.isZero()) {
        more +=
            s.math(ratPoint(w.indexed("N", index), -a.b / a.m, 0, n)) + ", ";
      }
      more += s.math(ratPoint(w.indexed("S", index), 0, a.b, n));
      // The same two cases in which axesStep says there is no triangle. The area b²/(2|m|) is its
      // half product of the legs |b/m| and |b| in one fraction.
      if (!a.m.isZero() && !a.b.isZero()) {
        more +=
            ", " + s.math("A = " +
                          w.num(a.b * a.b /
                                (Rational(2) * (a.m.negative() ? -a.m : a.m))));
      }
    }
    if (t.angle) {
      more += std::string(more.empty() ? "" : ", ") +
              s.math(std::string(n == Notation::Text ? "\u03B1" : "\\alpha") +
                     relation(a.m, n) + angleText(a.m, n));
    }
    // Without axes and angle nothing was collected, and the line's name must not appear with
    // nothing after it.
    if (!more.empty()) {
      out += "; " + s.math(lineName(t, i, s)) + ": " + more;
    }
  }
  return out;
}

std::vector<Step> workingOf(const Task& t, const MathStyle& s) {
  std::vector<Step> steps = t.kind->working().working(t, s);
  const StepWriter w(s);
  for (int i = 0; i < t.points(); ++i) {
    const Touch& a = t.touches[static_cast<std::size_t>(i)];
    const int index = answerIndex(t, i);
    const std::string name = w.indexed(t.kind->lineName(), index);
    if (t.axes) {
      steps.push_back(axesStep(a, name, index, w));
      // Step.answer counts from 1, while i counts from 0; `index` is for the printed names and is
      // not a substitute.
      steps.back().answer = i + 1;
    }
    if (t.angle) {
      steps.push_back(angleStep(a, name, w));
      steps.back().answer = i + 1;
    }
  }
  // Outside the loop, so a task with several lines still has one drawing step.
  if (drawsGraph(t)) {
    steps.push_back({"Zeichnung im Koordinatensystem: " +
                         listed(drawnItems(t, s)) + ", sauber eingezeichnet.",
                     "drawing"});
  }
  // Has to run after the last push_back, so that the steps added here are in the list it is given
  // to mark.
  markWorking(t, &steps);
  return steps;
}

std::string graphTitleOf(const Task& t) { return t.kind->graph().title(t); }

GraphExtras graphExtrasOf(const Task& t) {
  return t.kind ? t.kind->graph().extras(t) : GraphExtras{};
}

// Works out the full solution on each call, so a caller that already has the steps can total those
// instead.
int marksOf(const Task& t) {
  return totalBe(workingOf(t, {Notation::Text, plainFormula}));
}

}  // namespace tangent::sheet
