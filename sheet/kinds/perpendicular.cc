// The tangents perpendicular to a given line g: y = k·x + c: every point
// of the graph of f where the tangent has the slope m with m·k = −1, and
// the tangent there. m is whole and not 0, so k = −1/m may be a fraction
// such as −1/3.
#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/sloped_line.h"
#include "sheet/kinds/tangents_of_slope.h"
#include "sheet/kinds/touching.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

class PerpendicularKind : public TaskKind {
 public:
  const char* name() const override { return "perpendicular"; }
  const char* title() const override {
    return "Tangenten senkrecht zu einer Geraden";
  }
  const char* description() const override {
    return "Tangenten senkrecht zu einer Geraden";
  }

  std::unique_ptr<TaskSpace> space(const TaskSettings& s) const override {
    const std::int64_t lower = s.bounds.lower, upper = s.bounds.upper;
    TouchingSettings touching = touchingSettings(s);
    touching.slopeNotZero = true;
    return std::make_unique<FinishedSpace<TouchingSpace>>(
        touching, [lower, upper](Task* t, std::uint64_t draw) {
          t->kind = &perpendicularKind();
          const std::int64_t m = t->gives<GivenSlope>().m;
          t->given = GivenLine{m, Rational(-1) / Rational(m),
                               drawIntercept(*t, lower, upper, draw)};
        });
  }

  std::string statement(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return "Gegeben sind die Funktion " + s.math("f") + " mit " +
           s.math(functionFormula(t, n)) + " und die Gerade " +
           s.math(givenLine(t, n)) +
           ". Bestimmen Sie alle Punkte des Graphen von " + s.math("f") +
           ", in denen die Tangente senkrecht zu " + s.math("g") +
           " ist, und geben Sie die Gleichungen dieser Tangenten an.";
  }

  std::string instruction(const MathStyle& s) const override {
    return "Bestimmen Sie jeweils alle Punkte des Graphen von " + s.math("f") +
           ", in denen die Tangente senkrecht zur Geraden " + s.math("g") +
           " ist, und geben Sie die Gleichungen dieser Tangenten an.";
  }

  std::string item(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return s.math(functionFormula(t, n)) + ", " + s.math(givenLine(t, n));
  }

  std::string answer(const Task& t, const MathStyle& s) const override {
    return tangentsAnswer(t, s,
                          "Keine Tangente an den Graphen von " + s.math("f") +
                              " ist senkrecht zu " + s.math("g") + ".");
  }

  std::vector<Step> working(const Task& t, const MathStyle& s) const override {
    const StepWriter w(s);
    const Notation n = s.notation;
    std::vector<Step> steps;
    // Perpendicular lines have slopes whose product is −1.
    const std::string inverse =
        n == Notation::Text ? w.minus() + "1/k" : std::string("-\\frac{1}{k}");
    const std::string put =
        n == Notation::Text
            ? w.minus() + "1/" + w.factor(t.gives<GivenLine>().k)
            : std::string("-\\frac{1}{") + w.num(t.gives<GivenLine>().k) + "}";
    steps.push_back(
        {"Die Gerade " + w.math("g") + " hat die Steigung " +
             w.math(std::string("k = ") + w.num(t.gives<GivenLine>().k)) +
             ". Eine Tangente senkrecht zu " + w.math("g") +
             " hat die Steigung " + w.math("m") + " mit " +
             w.math(std::string("m") + std::string(times(n)) +
                    "k = " + w.minus() + "1") +
             ", also " +
             w.math(std::string("m = ") + inverse + " = " + put + " = " +
                    number(t.gives<GivenLine>().m, n)) +
             ".",
         "perpendicular slope"});
    steps.push_back(derivativeStep(t, w));
    tangentsOfSlope(t, t.gives<GivenLine>().m, w, &steps,
                    "Somit ist keine Tangente an den Graphen von " +
                        w.math("f") + " senkrecht zu " + w.math("g") + ".");
    markSteps(kTangentsOfSlopeMarks, &steps);
    return steps;
  }

  std::string graphTitle(const Task& t) const override {
    std::string title = "Graph von f mit " +
                        functionFormula(t, Notation::Text) + " und " +
                        givenLine(t, Notation::Text);
    for (int i = 0; i < t.points(); ++i) {
      const Touch& a = t.touches[static_cast<std::size_t>(i)];
      title += i == 0 ? ", senkrechte Tangente in " : " und ";
      title += point(a.x, a.y, answerIndex(t, i));
    }
    return title;
  }

  GraphExtras graphExtras(const Task& t) const override {
    GraphExtras e;
    e.lines.push_back({t.gives<GivenLine>().k, t.gives<GivenLine>().c, "g"});
    return e;
  }

  int quizRows(const TaskSettings& s) const override {
    return s.degree == 2 || s.points == 1 ? 1 : 2;
  }
  std::vector<Field> quizFields() const override {
    return {Field::X, Field::Y, Field::B};
  }
  std::string quizInstruction(int rows, const MathStyle&) const override {
    if (rows == 2) {
      return "Tragen Sie die Berührpunkte nach wachsendem \\(x\\) geordnet "
             "ein, jeweils mit dem Achsenabschnitt \\(b\\) ihrer Tangente "
             "\\(y = mx + b\\). Gibt es weniger als zwei, so tragen Sie in "
             "jedes Feld einer Zeile ohne Punkt \\(0\\) ein.";
    }
    return "Tragen Sie den Berührpunkt ein, mit dem Achsenabschnitt \\(b\\) "
           "seiner Tangente \\(y = mx + b\\).";
  }
};

}  // namespace

const TaskKind& perpendicularKind() {
  static const PerpendicularKind kind;
  return kind;
}

}  // namespace tangent::sheet
