// The tangents of a given slope: every point of the graph of f in which
// the tangent has the slope m, and the tangent there. f′(x) = m is linear
// for a parabola and quadratic for a cubic, with none, one or two
// solutions.
#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/tangents_of_slope.h"
#include "sheet/kinds/touching.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

// A cubic touched in one point by a tangent of slope m: f′(x) = m has a
// double solution there, the vertex of the parabola f′, where f″ = 0.
bool isInflection(const Task& t) { return t.a3 != 0 && t.points() == 1; }

class SlopeKind : public TaskKind {
 public:
  const char* name() const override { return "slope"; }
  const char* title() const override {
    return "Tangenten mit vorgegebener Steigung an Graphen ganzrationaler "
           "Funktionen";
  }
  const char* description() const override {
    return "Tangenten mit vorgegebener Steigung";
  }

  std::unique_ptr<TaskSpace> space(const TaskSettings& s) const override {
    return std::make_unique<FinishedSpace<TouchingSpace>>(
        touchingSettings(s),
        [](Task* t, std::uint64_t) { t->kind = &slopeKind(); });
  }

  std::string statement(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return "Gegeben ist die Funktion " + s.math("f") + " mit " +
           s.math(functionFormula(t, n)) +
           ". Bestimmen Sie alle Punkte des Graphen von " + s.math("f") +
           ", in denen die Tangente parallel zu einer Geraden mit der "
           "Steigung " +
           s.math("m = " + number(t.gives<GivenSlope>().m, n)) +
           " ist, und geben Sie die Gleichungen dieser Tangenten an.";
  }

  std::string instruction(const MathStyle& s) const override {
    return "Bestimmen Sie jeweils alle Punkte des Graphen von " + s.math("f") +
           ", in denen die Tangente parallel zu einer Geraden mit der "
           "Steigung " +
           s.math("m") +
           " ist, und geben Sie die Gleichungen dieser Tangenten an.";
  }

  std::string item(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return s.math(functionFormula(t, n)) + ", " +
           s.math("m = " + number(t.gives<GivenSlope>().m, n));
  }

  std::string answer(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    if (t.points() == 0) {
      return "Es gibt keinen Punkt, in dem die Tangente an den Graphen von " +
             s.math("f") + " die Steigung " +
             s.math(number(t.gives<GivenSlope>().m, n)) + " hat.";
    }
    std::string out;
    const bool inflection = isInflection(t);
    for (int i = 0; i < t.points(); ++i) {
      const Touch& a = t.touches[static_cast<std::size_t>(i)];
      if (i > 0) out += "; ";
      out += s.math(point(a.x, a.y, answerIndex(t, i), n)) +
             (inflection ? " (Wendepunkt), " : ", ") +
             s.math(lineFormula(t, i, n)) +
             (inflection ? " (Wendetangente)" : "");
    }
    return out;
  }

  std::vector<Step> working(const Task& t, const MathStyle& s) const override {
    const StepWriter w(s);
    std::vector<Step> steps{derivativeStep(t, w)};
    tangentsOfSlope(t, t.gives<GivenSlope>().m, w, &steps,
                    "Somit gibt es keinen Punkt, in dem die Tangente an den "
                    "Graphen von " +
                        w.math("f") + " die Steigung " +
                        w.math(number(t.gives<GivenSlope>().m, s.notation)) +
                        " hat.");
    markSteps(kTangentsOfSlopeMarks, &steps);
    return steps;
  }

  std::string graphTitle(const Task& t) const override {
    std::string title = "Graph von f mit " + functionFormula(t, Notation::Text);
    if (t.points() == 0) {
      return title + ", keine Tangente der Steigung " +
             number(t.gives<GivenSlope>().m);
    }
    title += t.points() == 1 ? ", Tangente" : ", Tangenten";
    title += " der Steigung " + number(t.gives<GivenSlope>().m) + " in " +
             point(t.touches[0].x, t.touches[0].y, answerIndex(t, 0));
    if (t.points() == 2) {
      title += " und " + point(t.touches[1].x, t.touches[1].y, 2);
    }
    return title;
  }

  int quizRows(const TaskSettings& s) const override {
    return s.degree == 2 || s.points == 1 ? 1 : 2;
  }

  std::vector<Field> quizFields() const override {
    return {Field::X, Field::Y, Field::B};
  }

  std::string quizInstruction(int rows, const MathStyle&) const override {
    if (rows == 2) {
      return "Tragen Sie die Punkte nach wachsendem \\(x\\) geordnet ein, "
             "jeweils mit dem Achsenabschnitt \\(b\\) ihrer Tangente \\(y = "
             "mx + b\\). Gibt es weniger als zwei Punkte, so tragen Sie in "
             "jedes Feld einer Zeile ohne Punkt \\(0\\) ein.";
    }
    return "Tragen Sie den Punkt ein, mit dem Achsenabschnitt \\(b\\) seiner "
           "Tangente \\(y = mx + b\\).";
  }
};

}  // namespace

const TaskKind& slopeKind() {
  static const SlopeKind kind;
  return kind;
}

}  // namespace tangent::sheet
