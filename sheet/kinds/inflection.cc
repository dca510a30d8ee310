// The tangent at the point of inflection (the Wendetangente): f of degree
// three is given, its point of inflection W and the tangent there are
// asked. f″(x) = 6·a3·x + 2·a2 = 0 has the one solution xw = −a2/(3·a3),
// and f‴ = 6·a3 != 0 makes it a point of inflection. These are the tasks
// of the slope kind with one touching point of a cubic, where f′(x) = m
// has its double solution at xw (sheet/kinds/touching.h), asked the other
// way round.
#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/touching.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

class Inflection : public AllFacets {
 public:
  std::string refuse(const TaskSettings& s) const override {
    // Degree 3 and no degree at all both pass, since space() sets 3 anyway.
    if (s.degree == 2) {
      return "--degree 2 geht nicht mit --task inflection: eine Parabel hat "
             "keinen Wendepunkt";
    }
    // Even --points 1 is refused, although it agrees with what space() sets.
    if (s.points != 0) {
      return "--points geht nicht mit --task inflection: der Graph hat genau "
             "einen Wendepunkt";
    }
    if (s.all) {
      return "--all geht nicht mit --task inflection: der Graph hat stets "
             "einen Wendepunkt";
    }
    return "";
  }

  std::unique_ptr<TaskSpace> space(const TaskSettings& s) const override {
    TouchingSettings t = touchingSettings(s);
    t.points = 1;
    t.degree = 3;
    t.withoutPoint = false;
    return std::make_unique<FinishedSpace<TouchingSpace>>(
        t, [](Task* task, std::uint64_t) {
          task->kind = &inflectionKind();
          task->given = OnlyF{};          // the tangent's slope is asked
          task->method = Method::Linear;  // f″(x) = 0
        });
  }

  std::string statement(const Task& t, const MathStyle& s) const override {
    return "Gegeben ist die Funktion " + s.math("f") + " mit " +
           s.math(functionFormula(t, s.notation)) +
           ". Bestimmen Sie den Wendepunkt des Graphen von " + s.math("f") +
           " und die Gleichung der Wendetangente.";
  }

  std::string instruction(const MathStyle& s, bool several) const override {
    return std::string("Bestimmen Sie ") + (several ? "jeweils " : "") +
           "den Wendepunkt des Graphen von " + s.math("f") +
           " und die Gleichung der Wendetangente.";
  }

  std::string item(const Task& t, const MathStyle& s) const override {
    return s.math(functionFormula(t, s.notation));
  }

  std::string answer(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    const Touch& a = t.touches.at(0);
    return s.math(point(a.x, a.y, 0, n, "W")) + ", " +
           s.math(lineFormula(t, 0, n));
  }

  std::vector<std::string> drawn(const MathStyle&) const override {
    return {"der Wendepunkt", "die Wendetangente"};
  }

  std::vector<Step> working(const Task& t, const MathStyle& s) const override {
    const StepWriter w(s);
    const Notation n = s.notation;
    std::vector<Step> steps{derivativeStep(t, w)};
    const bool text = n == Notation::Text;
    const std::string second =
        std::string("f") + (text ? "\u2033" : "''") + "(x)";
    const std::string third = std::string("f") +
                              (text ? "\u2034"
                                    : "'"
                                      "''") +
                              "(x)";
    const std::string f2 = polynomial(2 * t.a2, 6 * t.a3, 0, 0, n);
    steps.push_back({"Zweite Ableitung: " + w.math(second + " = " + f2) + ".",
                     "second derivative"});
    // 6·a3·x + 2·a2 = 0, linear, with a3 != 0.
    const Rational xw = ratio(-2 * Wide{t.a2}, 6 * Wide{t.a3});
    std::string solve =
        "Wendestelle: " + w.math(second + " = 0") + ": " + w.math(f2 + " = 0");
    if (t.a2 != 0) {
      solve += ", also " +
               w.math(line(6 * t.a3, 0, n) + " = " + number(-2 * t.a2, n));
    }
    // At xw = 0 (a2 = 0), W(0 | a0) and m = a1 are read off: tagged apart,
    // so that groups hold them in the same places.
    const bool atZero = t.a2 == 0;
    steps.push_back({solve + " und damit " + w.math("x = " + w.num(xw)) +
                         "; da " + w.math(third + " = " + number(6 * t.a3, n)) +
                         " nicht 0 ist, liegt dort ein Wendepunkt.",
                     atZero ? "inflection point at 0" : "inflection point"});
    const std::int64_t x = xw.wholeValue();
    Wide y = 0, m = 0;
    const std::string value = evaluation(t, x, &y, w);
    steps.push_back({"y-Koordinate: " + w.math(value) + ", also " +
                         w.math(point(x, narrow(y), 0, n, "W")) + ".",
                     atZero ? "point at 0" : "point", 0, Afb::I, 1});
    const std::string slope = derivativeAt(t, x, &m, w);
    steps.push_back(
        {"Steigung in " + w.math("W") + ": " + w.math("m = " + slope) + ".",
         atZero ? "slope at 0" : "slope", 0, Afb::I, 1});
    lineThrough(x, narrow(y), Rational(narrow(m)), "m", "t", "Wendetangente", 1,
                w, &steps);
    return steps;
  }

  std::string title(const Task& t) const override {
    const Touch& a = t.touches.at(0);
    return "Graph von f mit " + functionFormula(t, Notation::Text) +
           ", Wendetangente in " + point(a.x, a.y, 0, Notation::Text, "W");
  }

  int rows(const TaskSettings&) const override { return 1; }
  std::vector<Field> fields() const override {
    return {Field::X, Field::Y, Field::M, Field::B};
  }
  std::string howToFill(int, const MathStyle&) const override {
    return "Tragen Sie den Wendepunkt ein, mit der Steigung \\(m\\) und dem "
           "Achsenabschnitt \\(b\\) der Wendetangente \\(y = mx + b\\).";
  }

  std::vector<PracticeField> row(int) const override {
    return {{PracticeField::Asks::Point, "Wendepunkt W(… | …)"},
            {PracticeField::Asks::Slope, "Steigung m =", false},
            {PracticeField::Asks::Line, "Wendetangente t: y ="}};
  }
};

}  // namespace

const TaskKind& inflectionKind() {
  static const Inflection facets;
  static const TaskKind kind(everyFacet(
      {
          .name = "inflection",
          .description = "Wendepunkt und Wendetangente",
          .title = "Wendepunkt und Wendetangente",
          .pointName = "W",
      },
      facets));
  return kind;
}

}  // namespace tangent::sheet
