// The tangents of a given slope: every point of the graph of f in which
// the tangent has the slope m, and the tangent there. f′(x) = m is linear
// for a parabola and quadratic for a cubic, with none, one or two
// solutions.
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/tangents_of_slope.h"

namespace tangent::sheet {
namespace {

// Supplies only wording; the base finds the points and tangents. given() is not overridden, so a
// task keeps the GivenSlope it was made with. Nor is narrowSlopes(), so m = 0 can occur unless the
// horizontal kind is selected too.
class Slope : public TangentsOfSlope {
 public:
  // slopeKind is passed uncalled: calling it here would re-enter the initialisation of its own
  // static `facets`.
  Slope() : TangentsOfSlope(slopeKind) {}

  std::string statement(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return "Gegeben ist die Funktion " + s.math("f") + " mit " +
           s.math(functionFormula(t, n)) +
           ". Bestimmen Sie alle Punkte des Graphen von " + s.math("f") +
           ", in denen die Tangente parallel zu einer Geraden mit der "
           "Steigung " +
           s.math("m = " + number(tangentSlope(t), n)) +
           " ist, und geben Sie die Gleichungen dieser Tangenten an.";
  }

  std::string instruction(const MathStyle& s, bool several) const override {
    return std::string("Bestimmen Sie ") + (several ? "jeweils " : "") +
           "alle Punkte des Graphen von " + s.math("f") +
           ", in denen die Tangente parallel zu einer Geraden mit der "
           "Steigung " +
           s.math("m") +
           " ist, und geben Sie die Gleichungen dieser Tangenten an.";
  }

  std::string item(const Task& t, const MathStyle& s) const override {
    const Notation n = s.notation;
    return s.math(functionFormula(t, n)) + ", " +
           s.math("m = " + number(tangentSlope(t), n));
  }

  std::string title(const Task& t) const override {
    const std::int64_t m = tangentSlope(t);
    std::string title = "Graph von f mit " + functionFormula(t, Notation::Text);
    // Plain text notation throughout, as title() gets no MathStyle.
    if (t.points() == 0) {
      // Returns before touches[0] is read, which needs at least one point.
      return title + ", keine Tangente der Steigung " + number(m);
    }
    title += t.points() == 1 ? ", Tangente" : ", Tangenten";
    title += " der Steigung " + number(m) + " in " +
             point(t.touches[0].x, t.touches[0].y, answerIndex(t, 0));
    if (t.points() == 2) {
      title += " und " + point(t.touches[1].x, t.touches[1].y, 2);
    }
    return title;
  }

  // rows() gives 2 for a cubic unless the settings ask for one point, so a two-row form may have
  // rows left over and has to say what goes in them.
  std::string howToFill(int rows, const MathStyle&) const override {
    if (rows == 2) {
      return "Tragen Sie die Punkte nach wachsendem \\(x\\) geordnet ein, "
             "jeweils mit dem Achsenabschnitt \\(b\\) ihrer Tangente \\(y = "
             "mx + b\\). Gibt es weniger als zwei Punkte, so tragen Sie in "
             "jedes Feld einer Zeile ohne Punkt \\(0\\) ein.";
    }
    return "Tragen Sie den Punkt ein, mit dem Achsenabschnitt \\(b\\) seiner "
           "Tangente \\(y = mx + b\\).";
  }

 protected:
  std::string noneAnswer(const Task& t, const MathStyle& s) const override {
    return "Es gibt keinen Punkt, in dem die Tangente an den Graphen von " +
           s.math("f") + " die Steigung " +
           s.math(number(tangentSlope(t), s.notation)) + " hat.";
  }
  // working() builds this sentence for every task, but it is appended only when f′(x) = m has no
  // solution, as for f = x³ + x and m = −2, where 3x² = −3.
  std::string noneWorking(const Task& t, const StepWriter& w) const override {
    return "Somit gibt es keinen Punkt, in dem die Tangente an den Graphen "
           "von " +
           w.math("f") + " die Steigung " +
           w.math(number(tangentSlope(t), w.notation())) + " hat.";
  }
  // Takes effect only for a cubic with one point: f = x³ − 3x with m = −3 gives 3x² = 0, so
  // answer() labels (0 | 0) the Wendepunkt and y = −3x the Wendetangente.
  bool namesInflection() const override { return true; }
};

}  // namespace

const TaskKind& slopeKind() {
  // Static because the task space captures a pointer to `facets`, and each task a pointer to
  // `kind`.
  static const Slope facets;
  static const TaskKind kind(everyFacet(
      {
          .name = "slope",
          .description = "Tangenten mit vorgegebener Steigung",
          .title =
              "Tangenten mit vorgegebener Steigung an Graphen ganzrationaler "
              "Funktionen",
      },
      facets));
  return kind;
}

}  // namespace tangent::sheet
