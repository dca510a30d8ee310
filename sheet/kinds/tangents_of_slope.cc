#include "sheet/kinds/tangents_of_slope.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "sheet/draw.h"
#include "sheet/kinds/kinds.h"
#include "sheet/notation.h"

namespace tangent::sheet {
namespace {

// The solutions of f′(x) = m, worked in steps appended to `steps`, in
// increasing order. `exact` is set false when they are irrational and
// stand only as formulas. `m` is the slope as the task writes it.
std::vector<Rational> solveForSlope(const Task& t, std::int64_t slope,
                                    const StepWriter& w,
                                    std::vector<Step>* steps, bool* exact) {
  const Notation n = w.notation();
  const std::string fPrime = w.fPrime();
  const std::string m = number(slope, n);
  const std::string derivative = polynomial(t.a1, 2 * t.a2, 3 * t.a3, 0, n);
  *exact = true;
  if (t.a2 == 0 && t.a3 == 0) {
    throw std::invalid_argument("f ist eine Gerade");
  }

  if (t.a3 == 0) {
    // 2a2·x + a1 = m is linear with a2 ≠ 0: its one solution is
    // x = (m − a1) / (2a2).
    std::string s = std::string("Gesucht ist die Stelle mit ") +
                    w.math(fPrime + " = " + m) + std::string(": ") +
                    w.math(derivative + " = " + m) + ", also ";
    if (t.a1 != 0) {
      s += w.math(line(2 * t.a2, 0, n) + " = " + number(slope - t.a1, n)) +
           " und damit ";
    }
    const Rational x = ratio(Wide{slope} - t.a1, 2 * Wide{t.a2});
    steps->push_back(
        {s + w.math(std::string("x = ") + w.num(x)) + ".", "linear equation"});
    return {x};
  }

  // 3a3·x² + 2a2·x + (a1 − m) = 0.
  const Wide a = 3 * Wide{t.a3}, b = 2 * Wide{t.a2}, c = Wide{t.a1} - slope;
  std::string s = "Gesucht sind die Stellen mit " + w.math(fPrime + " = " + m) +
                  ": " + w.math(derivative + " = " + m);
  if (b == 0) {
    return solveSquare(a, -c, {s, "equation"}, t.a1 != 0, w, steps, exact);
  }
  if (slope != 0) {
    s += ", also " +
         w.math(polynomial(t.a1 - slope, 2 * t.a2, 3 * t.a3, 0, n) + " = 0");
  }
  steps->push_back({s + ".", "equation"});
  return solveQuadratic(a, b, c, t.formula, w, steps, exact);
}

// The steps after a solution x of f′(x) = m: the point, with f(x) worked
// out, and its tangent, with its intercept b = y − m·x, or for a kind of
// horizontal tangents y = f(x) at once. `index` is the point's index as
// answerIndex() gives it, `answer` its place among the answers from 1.
void pointAndTangentSteps(const Task& t, std::int64_t x, std::int64_t m,
                          int index, int answer, bool horizontal,
                          const StepWriter& w, std::vector<Step>* steps) {
  const Notation n = w.notation();
  Wide fx = 0;
  const std::string value = evaluation(t, x, &fx, w);
  const std::int64_t y = narrow(fx);
  steps->push_back({std::string("y-Koordinate: ") + w.math(value) + ", also " +
                        w.math(point(x, y, index, n)) + ".",
                    x == 0 ? "point at 0" : "point", 0, Afb::I, answer});
  const std::string name = w.indexed("t", index);
  if (horizontal) {
    steps->push_back(
        {"Waagerechte Tangente in " + w.math(w.indexed("B", index)) + ": " +
             w.math(name + (n == Notation::Text ? ": " : "\\colon ") +
                    std::string("y = ") + number(y, n)) +
             ".",
         "horizontal line", 0, Afb::I, answer});
    return;
  }
  lineThrough(x, y, Rational(m), "m", name,
              "Tangente in " + w.math(w.indexed("B", index)), answer, w, steps);
}

// The steps after the derivative for the tangents of slope m: f′(x) = m
// solved, each solution's point and tangent, and for a cubic's one
// solution that it is the point of inflection; where there is none, the
// sentence `none` ends them.
void tangentsOfSlope(const Task& t, std::int64_t m, bool horizontal,
                     const StepWriter& w, std::vector<Step>* steps,
                     const std::string& none) {
  bool exact = true;
  const std::vector<Rational> roots = solveForSlope(t, m, w, steps, &exact);
  if (exact && roots.empty()) {
    steps->push_back({none, "no point"});
    return;
  }
  if (!exact) return;
  for (const Rational& x : roots) {
    if (!x.isWhole()) return;
  }
  const bool two = roots.size() == 2;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    pointAndTangentSteps(t, roots[i].wholeValue(), m,
                         two ? static_cast<int>(i) + 1 : 0,
                         static_cast<int>(i) + 1, horizontal, w, steps);
  }
  if (t.a3 != 0 && roots.size() == 1) {
    // f′(x) − m = 3·a3·(x − x0)² is least or greatest at x0, where so
    // f″(x0) = 0 and f″ changes its sign: the point of inflection.
    steps->push_back({"Da " +
                          w.math(w.fPrime() + " = " + number(m, w.notation())) +
                          " nur diese doppelte Lösung hat, ist " + w.math("B") +
                          " der Wendepunkt des Graphen und " + w.math("t") +
                          " die Wendetangente.",
                      "inflection"});
  }
}

}  // namespace

std::int64_t TangentsOfSlope::tangentSlope(const Task& t) {
  return std::visit(
      [](const auto& g) -> std::int64_t {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, GivenSlope> ||
                      std::is_same_v<G, GivenLine>) {
          return g.m;
        } else {
          throw std::logic_error("eine Aufgabe ohne Steigung der Tangenten");
        }
      },
      t.given);
}

std::unique_ptr<TaskSpace> TangentsOfSlope::space(const TaskSettings& s) const {
  TouchingSettings touching = touchingSettings(s);
  narrowSlopes(&touching);
  // Beside the kind of horizontal tangents, a slope of 0 (given, or of a
  // line y = c) would set that kind's task again under another name.
  if (!horizontal() && std::find(s.kinds.begin(), s.kinds.end(),
                                 &horizontalKind()) != s.kinds.end()) {
    touching.slopeNotZero = true;
  }
  const TaskKind* kind = &self_();
  const Bounds bounds = s.bounds;
  return std::make_unique<FinishedSpace<TouchingSpace>>(
      touching, [this, kind, bounds](Task* t, std::uint64_t draw) {
        t->kind = kind;
        t->given = given(*t, bounds, draw);
      });
}

std::vector<std::string> TangentsOfSlope::drawn(const MathStyle&) const {
  return {"die gefundenen Tangenten"};
}

std::vector<std::string> TangentsToLine::drawn(const MathStyle& s) const {
  return {"die Gerade " + s.math("g"), "die gefundenen Tangenten"};
}

std::string TangentsOfSlope::answer(const Task& t, const MathStyle& s) const {
  if (t.points() == 0) return noneAnswer(t, s);
  // A cubic touched in one point by a tangent of slope m: f′(x) = m has a
  // double solution there, the vertex of the parabola f′, where f″ = 0.
  if (!namesInflection() || t.a3 == 0 || t.points() != 1) {
    return tangentsAnswer(t, s);
  }
  const Notation n = s.notation;
  return s.math(point(t.touches[0].x, t.touches[0].y, 0, n)) +
         " (Wendepunkt), " + s.math(lineFormula(t, 0, n)) + " (Wendetangente)";
}

std::vector<Step> TangentsOfSlope::working(const Task& t,
                                           const MathStyle& s) const {
  const StepWriter w(s);
  std::vector<Step> steps;
  const std::optional<Step> slope = slopeStep(t, w);
  if (slope && slopeStepFirst()) steps.push_back(*slope);
  steps.push_back(derivativeStep(t, w));
  if (slope && !slopeStepFirst()) steps.push_back(*slope);
  tangentsOfSlope(t, tangentSlope(t), horizontal(), w, &steps,
                  noneWorking(t, w));
  return steps;
}

// f′(x) = m has one solution for a parabola and at most two for a cubic.
AnswerSteps TangentsOfSlope::answerSteps(const Task& t) const {
  return {t.degree() == 3 ? 2 : 1,
          {"point", horizontal() ? "horizontal line" : "line"}};
}

// f′(x) = m has one solution for a parabola and at most two for a cubic.
int TangentsOfSlope::rows(const TaskSettings& s) const {
  return s.degree == 2 || s.points == 1 ? 1 : 2;
}

std::vector<Field> TangentsOfSlope::fields() const {
  return {Field::X, Field::Y, Field::B};
}

// 3a3·x² + 2a2·x + (a1 − m) = 0 divided by 3a3.
std::vector<std::pair<Field, Rational>> TangentsOfSlope::taskFields(
    const Task& t) const {
  if (t.a3 == 0) return {};
  const Wide a = 3 * Wide{t.a3};
  return {{Field::P, ratio(2 * Wide{t.a2}, a)},
          {Field::Q, ratio(Wide{t.a1} - tangentSlope(t), a)}};
}

std::string TangentsOfSlope::howToFill(int rows, const MathStyle&) const {
  if (rows == 2) {
    return "Tragen Sie die Berührpunkte nach wachsendem \\(x\\) geordnet "
           "ein, jeweils mit dem Achsenabschnitt \\(b\\) ihrer Tangente "
           "\\(y = mx + b\\). Gibt es weniger als zwei, so tragen Sie in "
           "jedes Feld einer Zeile ohne Punkt \\(0\\) ein.";
  }
  return "Tragen Sie den Berührpunkt ein, mit dem Achsenabschnitt \\(b\\) "
         "seiner Tangente \\(y = mx + b\\).";
}

GraphExtras TangentsOfSlope::extras(const Task& t) const {
  GraphExtras e;
  if (const auto* g = std::get_if<GivenLine>(&t.given)) {
    e.lines.push_back({g->k, g->c, "g"});
  }
  return e;
}

std::vector<PracticeField> TangentsOfSlope::row(int index) const {
  return touchingPointAndTangent(index);
}

std::string TangentsToLine::statement(const Task& t, const MathStyle& s) const {
  const Notation n = s.notation;
  return "Gegeben sind die Funktion " + s.math("f") + " mit " +
         s.math(functionFormula(t, n)) + " und die Gerade " +
         s.math(givenLine(t, n)) +
         ". Bestimmen Sie alle Punkte des Graphen von " + s.math("f") +
         ", in denen die Tangente " + relation_ + " zu " + s.math("g") +
         " ist, und geben Sie die Gleichungen dieser Tangenten an.";
}

std::string TangentsToLine::instruction(const MathStyle& s,
                                        bool several) const {
  return std::string("Bestimmen Sie ") + (several ? "jeweils " : "") +
         "alle Punkte des Graphen von " + s.math("f") +
         ", in denen die Tangente " + relation_ + " zur Geraden " +
         s.math("g") +
         " ist, und geben Sie die Gleichungen dieser Tangenten an.";
}

std::string TangentsToLine::item(const Task& t, const MathStyle& s) const {
  const Notation n = s.notation;
  return s.math(functionFormula(t, n)) + ", " + s.math(givenLine(t, n));
}

std::string TangentsToLine::title(const Task& t) const {
  std::string title = "Graph von f mit " + functionFormula(t, Notation::Text) +
                      " und " + givenLine(t, Notation::Text);
  for (int i = 0; i < t.points(); ++i) {
    const Touch& a = t.touches[static_cast<std::size_t>(i)];
    title +=
        i == 0 ? std::string(", ") + adjective_ + " Tangente in " : " und ";
    title += point(a.x, a.y, answerIndex(t, i));
  }
  return title;
}

Givens TangentsToLine::given(const Task& t, const Bounds& b,
                             std::uint64_t draw) const {
  return lineOfSlope(t, slopeOfLine(t.gives<GivenSlope>().m), b.lower, b.upper,
                     draw);
}

std::string TangentsToLine::noneAnswer(const Task&, const MathStyle& s) const {
  return "Keine Tangente an den Graphen von " + s.math("f") + " ist " +
         relation_ + " zu " + s.math("g") + ".";
}

std::string TangentsToLine::noneWorking(const Task&,
                                        const StepWriter& w) const {
  return "Somit ist keine Tangente an den Graphen von " + w.math("f") + " " +
         relation_ + " zu " + w.math("g") + ".";
}

GivenLine lineOfSlope(const Task& t, const Rational& k, std::int64_t lower,
                      std::int64_t upper, std::uint64_t draw) {
  std::vector<std::int64_t> taken;
  for (const Touch& a : t.touches) {
    if (a.b.isWhole() && lower <= a.b.wholeValue() &&
        a.b.wholeValue() <= upper) {
      taken.push_back(a.b.wholeValue());
    }
  }
  std::sort(taken.begin(), taken.end());
  taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
  std::mt19937_64 engine(draw);
  // The k-th number not taken: each taken one at or below it pushes it on.
  std::int64_t c =
      lower + static_cast<std::int64_t>(uniformBelow(
                  engine, static_cast<std::uint64_t>(
                              upper - lower + 1 - std::int64_t(taken.size()))));
  for (const std::int64_t x : taken) {
    if (x <= c) ++c;
  }
  return {t.gives<GivenSlope>().m, k, Rational(c)};
}

std::string givenLine(const Task& t, Notation n) {
  const GivenLine& g = t.gives<GivenLine>();
  return equationName("g", 0, n) + "y = " + line(g.k, g.c, n);
}

}  // namespace tangent::sheet
