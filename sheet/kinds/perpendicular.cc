// The tangents perpendicular to a given line g: y = k·x + c: every point
// of the graph of f where the tangent has the slope m with m·k = −1, and
// the tangent there. m is whole and not 0, so k = −1/m may be a fraction
// such as −1/3.
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/tangents_of_slope.h"

namespace tangent::sheet {
namespace {

class Perpendicular : public TangentsOfSlope {
 public:
  Perpendicular() : TangentsOfSlope(perpendicularKind) {}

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

  std::string title(const Task& t) const override {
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

  std::string howToFill(int rows, const MathStyle&) const override {
    if (rows == 2) {
      return "Tragen Sie die Berührpunkte nach wachsendem \\(x\\) geordnet "
             "ein, jeweils mit dem Achsenabschnitt \\(b\\) ihrer Tangente "
             "\\(y = mx + b\\). Gibt es weniger als zwei, so tragen Sie in "
             "jedes Feld einer Zeile ohne Punkt \\(0\\) ein.";
    }
    return "Tragen Sie den Berührpunkt ein, mit dem Achsenabschnitt \\(b\\) "
           "seiner Tangente \\(y = mx + b\\).";
  }

 protected:
  // A slope of 0 has no perpendicular line of a slope.
  void narrowSlopes(TouchingSettings* t) const override {
    t->slopeNotZero = true;
  }

  // Perpendicular lines have slopes whose product is −1.
  Givens given(const Task& t, const Bounds& b,
               std::uint64_t draw) const override {
    return lineOfSlope(t, Rational(-1) / Rational(t.gives<GivenSlope>().m),
                       b.lower, b.upper, draw);
  }

  std::optional<Step> slopeStep(const Task& t,
                                const StepWriter& w) const override {
    const Notation n = w.notation();
    const Rational& k = t.gives<GivenLine>().k;
    const std::string inverse =
        n == Notation::Text ? w.minus() + "1/k" : std::string("-\\frac{1}{k}");
    const std::string put = n == Notation::Text
                                ? w.minus() + "1/" + w.factor(k)
                                : std::string("-\\frac{1}{") + w.num(k) + "}";
    return Step{"Die Gerade " + w.math("g") + " hat die Steigung " +
                    w.math(std::string("k = ") + w.num(k)) +
                    ". Eine Tangente senkrecht zu " + w.math("g") +
                    " hat die Steigung " + w.math("m") + " mit " +
                    w.math(std::string("m") + std::string(times(n)) +
                           "k = " + w.minus() + "1") +
                    ", also " +
                    w.math(std::string("m = ") + inverse + " = " + put + " = " +
                           number(tangentSlope(t), n)) +
                    ".",
                "perpendicular slope"};
  }

  std::string noneAnswer(const Task&, const MathStyle& s) const override {
    return "Keine Tangente an den Graphen von " + s.math("f") +
           " ist senkrecht zu " + s.math("g") + ".";
  }
  std::string noneWorking(const Task&, const StepWriter& w) const override {
    return "Somit ist keine Tangente an den Graphen von " + w.math("f") +
           " senkrecht zu " + w.math("g") + ".";
  }
};

}  // namespace

const TaskKind& perpendicularKind() {
  static const Perpendicular facets;
  static const TaskKind kind({
      .name = "perpendicular",
      .description = "Tangenten senkrecht zu einer Geraden",
      .title = "Tangenten senkrecht zu einer Geraden",
      .tasks = &facets,
      .wording = &facets,
      .working = &facets,
      .quiz = &facets,
      .graph = &facets,
      .practice = &facets,
  });
  return kind;
}

}  // namespace tangent::sheet
