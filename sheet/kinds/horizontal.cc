// The horizontal tangents: every point of the graph of f where the tangent
// has the slope 0, and the tangent there, y = f(x). The tasks of the slope
// kind with m = 0, and always with at least one point.
#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/touching.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

// Narrows the touching tasks to the slope 0 and words them. space() decides which tasks exist, and
// the other methods rely on its two promises: the slope is 0 and there is at least one point.
class HorizontalKind : public TaskKind {
 public:
  const char* name() const override { return "horizontal"; }
  const char* title() const override {
    return "Waagerechte Tangenten an Graphen ganzrationaler Funktionen";
  }
  std::vector<Given> givens() const override { return {Given::Slope}; }
  const char* description() const override { return "Waagerechte Tangenten"; }

  std::string refuse(const TaskSettings& s) const override {
    // space() sets withoutPoint to false whatever the user asked, so the option would have no
    // effect if it were let through.
    if (s.all) {
      return "--all geht nicht mit --task horizontal: jede dieser Aufgaben "
             "hat mindestens eine waagerechte Tangente";
    }
    return "";
  }

  std::unique_ptr<TaskSpace> space(const TaskSettings& s) const override {
    TouchingSettings t = touchingSettings(s);
    // Equal limits leave 0 as the one slope. They are set after touchingSettings so that they
    // replace what it made of the user's bounds.
    t.slopeLower = t.slopeUpper = 0;
    t.withoutPoint = false;
    // The finishing step marks the task as this kind, so that later calls through task->kind reach
    // the wording here and not that of another kind built on the same space.
    return std::make_unique<FinishedSpace<TouchingSpace>>(
        t, [](Task* task, std::uint64_t) { task->kind = &horizontalKind(); });
  }

  std::string statement(const Task& t, const MathStyle& s) const override {
    return "Gegeben ist die Funktion " + s.math("f") + " mit " +
           s.math(functionFormula(t, s.notation)) +
           ". Bestimmen Sie alle Punkte des Graphen von " + s.math("f") +
           ", in denen die Tangente waagerecht ist, und geben Sie die "
           "Gleichungen dieser Tangenten an.";
  }

  std::string instruction(const MathStyle& s) const override {
    return "Bestimmen Sie jeweils alle Punkte des Graphen von " + s.math("f") +
           ", in denen die Tangente waagerecht ist, und geben Sie die "
           "Gleichungen dieser Tangenten an.";
  }

  std::string item(const Task& t, const MathStyle& s) const override {
    return s.math(functionFormula(t, s.notation));
  }

  std::string answer(const Task& t, const MathStyle& s) const override {
    return tangentsAnswer(t, s);
  }

  std::vector<std::string> working(const Task& t,
                                   const MathStyle& s) const override {
    const StepWriter w(s);
    std::vector<std::string> steps{derivativeStep(t, w)};
    steps.push_back("Eine waagerechte Tangente hat die Steigung " +
                    w.math("m = 0") + ".");
    tangentsOfSlope(t, 0, w, &steps,
                    "Somit hat der Graph keine waagerechte Tangente.");
    return steps;
  }

  // One for each point and one for each tangent.
  int marks(const Task& t) const override { return 2 * t.points(); }

  std::string graphTitle(const Task& t) const override {
    std::string title = "Graph von f mit " + functionFormula(t, Notation::Text);
    // With one point the title ends "Tangente in" and the point; with two the loop joins them by "
    // und ". Without a point the title would break off after "in".
    title += t.points() == 1 ? ", waagerechte Tangente in "
                             : ", waagerechte Tangenten in ";
    for (int i = 0; i < t.points(); ++i) {
      const Touch& a = t.touches[static_cast<std::size_t>(i)];
      if (i > 0) title += " und ";
      title += point(a.x, a.y, answerIndex(t, i));
    }
    return title;
  }

  int quizRows(const TaskSettings& s) const override {
    // f′ of a parabola is linear and is 0 at one x; f′ of a cubic can be 0 at two. Without
    // --degree or --points a cubic may come up, so there are two rows.
    return s.degree == 2 || s.points == 1 ? 1 : 2;
  }
  std::vector<Field> quizFields() const override {
    // The slope is known to be 0 and the tangent is y = f(x), so m and b would ask nothing new.
    return {Field::X, Field::Y};
  }
  std::string quizInstruction(int rows, const MathStyle&) const override {
    // Two rows are shown even where the graph has one such point, so this text must say what goes
    // into the spare row.
    if (rows == 2) {
      return "Tragen Sie die Punkte nach wachsendem \\(x\\) geordnet ein. "
             "Gibt es nur einen Punkt, so tragen Sie in jedes Feld der zweiten "
             "Zeile \\(0\\) ein.";
    }
    return "Tragen Sie den Punkt ein.";
  }
};

}  // namespace

// Kinds are compared by address, in kindIndex for one, so this must return the same object at each
// call.
const TaskKind& horizontalKind() {
  static const HorizontalKind kind;
  return kind;
}

}  // namespace tangent::sheet
