// The horizontal tangents: every point of the graph of f where the tangent
// has the slope 0, and the tangent there, y = f(x). The tasks of the slope
// kind with m = 0, and always with at least one point.
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/tangents_of_slope.h"

namespace tangent::sheet {
namespace {

// Overrides only what changes when the slope is fixed at 0: the wording, the slope range, the
// fields and the slope step. Whatever it leaves out, such as the answer and the drawing of tasks,
// comes from TangentsOfSlope.
class Horizontal : public TangentsOfSlope {
 public:
  // Hands over the function horizontalKind itself, not its result: this constructor runs while
  // that function is still initialising its statics, so calling it here would enter the same
  // initialisation again.
  Horizontal() : TangentsOfSlope(horizontalKind) {}

  std::string refuse(const TaskSettings& s) const override {
    // Agrees with narrowSlopes, which turns tasks without a touching point off. An empty string
    // means there is no objection.
    if (s.all) {
      return "--all geht nicht mit --task horizontal: jede dieser Aufgaben "
             "hat mindestens eine waagerechte Tangente";
    }
    return "";
  }

  std::string statement(const Task& t, const MathStyle& s) const override {
    return "Gegeben ist die Funktion " + s.math("f") + " mit " +
           s.math(functionFormula(t, s.notation)) +
           ". Bestimmen Sie alle Punkte des Graphen von " + s.math("f") +
           ", in denen die Tangente waagerecht ist, und geben Sie die "
           "Gleichungen dieser Tangenten an.";
  }

  std::string instruction(const MathStyle& s, bool several) const override {
    return std::string("Bestimmen Sie ") + (several ? "jeweils " : "") +
           "alle Punkte des Graphen von " + s.math("f") +
           ", in denen die Tangente waagerecht ist, und geben Sie die "
           "Gleichungen dieser Tangenten an.";
  }

  std::string item(const Task& t, const MathStyle& s) const override {
    return s.math(functionFormula(t, s.notation));
  }

  std::string title(const Task& t) const override {
    std::string title = "Graph von f mit " + functionFormula(t, Notation::Text);
    // The wording counts on at least one point: with none, the plural would be chosen and nothing
    // would follow "in".
    title += t.points() == 1 ? ", waagerechte Tangente in "
                             : ", waagerechte Tangenten in ";
    for (int i = 0; i < t.points(); ++i) {
      const Touch& a = t.touches[static_cast<std::size_t>(i)];
      if (i > 0) title += " und ";
      title += point(a.x, a.y, answerIndex(t, i));
    }
    return title;
  }

  // A horizontal tangent's intercept is the point's y.
  std::vector<Field> fields() const override { return {Field::X, Field::Y}; }

  std::string howToFill(int rows, const MathStyle&) const override {
    // With two rows a task may still have a single point, so the text says what to do with the
    // spare row: 0 for x and 0 for y.
    if (rows == 2) {
      return "Tragen Sie die Punkte nach wachsendem \\(x\\) geordnet ein. "
             "Gibt es nur einen Punkt, so tragen Sie in jedes Feld der zweiten "
             "Zeile \\(0\\) ein.";
    }
    return "Tragen Sie den Punkt ein.";
  }

 protected:
  void narrowSlopes(TouchingSettings* t) const override {
    // Shrinks the slope range to the single value 0, so lower and upper have to change together.
    t->slopeLower = t->slopeUpper = 0;
    t->withoutPoint = false;
  }

  // Needs nothing from the task, since m = 0 holds for each of them.
  std::optional<Step> slopeStep(const Task&,
                                const StepWriter& w) const override {
    return Step{
        "Eine waagerechte Tangente hat die Steigung " + w.math("m = 0") + ".",
        "horizontal slope"};
  }
  bool slopeStepFirst() const override { return false; }
  bool horizontal() const override { return true; }

  // Every task has a point: the answer never says there is none.
  std::string noneAnswer(const Task&, const MathStyle&) const override {
    return "";
  }
  std::string noneWorking(const Task&, const StepWriter&) const override {
    return "Somit hat der Graph keine waagerechte Tangente.";
  }
};

}  // namespace

const TaskKind& horizontalKind() {
  // facets has to come before kind, which is built from it. As function statics both are made on
  // the first call, whatever order the source files are initialised in.
  static const Horizontal facets;
  static const TaskKind kind(everyFacet(
      {
          .name = "horizontal",
          .description = "Waagerechte Tangenten",
          .title = "Waagerechte Tangenten an Graphen ganzrationaler Funktionen",
      },
      facets));
  return kind;
}

}  // namespace tangent::sheet
