// The tangents parallel to a given line g: y = k·x + c: every point of the
// graph of f where the tangent has g's slope k, and the tangent there. g
// itself is no tangent: its intercept is none of theirs.
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/tangents_of_slope.h"

namespace tangent::sheet {
namespace {

class Parallel : public TangentsToLine {
 public:
  Parallel() : TangentsToLine(parallelKind, "parallel", "parallele") {}

 protected:
  // g has the tangents' slope.
  Rational slopeOfLine(std::int64_t m) const override { return Rational(m); }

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
};

}  // namespace

const TaskKind& parallelKind() {
  static const Parallel facets;
  static const TaskKind kind(everyFacet(
      {
          .name = "parallel",
          .description = "Tangenten parallel zu einer Geraden",
          .title = "Tangenten parallel zu einer Geraden",
      },
      facets));
  return kind;
}

}  // namespace tangent::sheet
