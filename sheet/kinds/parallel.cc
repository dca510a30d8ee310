// The tangents parallel to a given line g: y = k·x + c: every point of the
// graph of f where the tangent has g's slope k, and the tangent there. g
// itself is no tangent: its intercept is none of theirs.
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/tangents_of_slope.h"

namespace tangent::sheet {
namespace {

class Parallel : public TangentsOfSlope {
 public:
  Parallel() : TangentsOfSlope(parallelKind) {}

  std::string statement(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return "Gegeben sind die Funktion " + s.math("f") + " mit " +
           s.math(functionFormula(t, n)) + " und die Gerade " +
           s.math(givenLine(t, n)) +
           ". Bestimmen Sie alle Punkte des Graphen von " + s.math("f") +
           ", in denen die Tangente parallel zu " + s.math("g") +
           " ist, und geben Sie die Gleichungen dieser Tangenten an.";
  }

  std::string instruction(const MathStyle& s) const override {
    return "Bestimmen Sie jeweils alle Punkte des Graphen von " + s.math("f") +
           ", in denen die Tangente parallel zur Geraden " + s.math("g") +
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
      title += i == 0 ? ", parallele Tangente in " : " und ";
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
  // g has the tangents' slope.
  Givens given(const Task& t, const Bounds& b,
               std::uint64_t draw) const override {
    return lineOfSlope(t, Rational(t.gives<GivenSlope>().m), b.lower, b.upper,
                       draw);
  }

  std::optional<Step> slopeStep(const Task& t,
                                const StepWriter& w) const override {
    const Notation n = w.notation();
    return Step{"Die Gerade " + w.math("g") + " hat die Steigung " +
                    w.math(number(tangentSlope(t), n)) +
                    "; eine Tangente parallel zu " + w.math("g") +
                    " hat dieselbe Steigung " +
                    w.math("m = " + number(tangentSlope(t), n)) + ".",
                "parallel slope"};
  }

  std::string noneAnswer(const Task&, const MathStyle& s) const override {
    return "Keine Tangente an den Graphen von " + s.math("f") +
           " ist parallel zu " + s.math("g") + ".";
  }
  std::string noneWorking(const Task&, const StepWriter& w) const override {
    return "Somit ist keine Tangente an den Graphen von " + w.math("f") +
           " parallel zu " + w.math("g") + ".";
  }
};

}  // namespace

const TaskKind& parallelKind() {
  static const Parallel facets;
  static const TaskKind kind({
      .name = "parallel",
      .description = "Tangenten parallel zu einer Geraden",
      .title = "Tangenten parallel zu einer Geraden",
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
