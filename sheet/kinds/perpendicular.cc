// The tangents perpendicular to a given line g: y = k·x + c: every point
// of the graph of f where the tangent has the slope m with m·k = −1, and
// the tangent there. m is whole and not 0, so k = −1/m may be a fraction
// such as −1/3.
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/tangents_of_slope.h"

namespace tangent::sheet {
namespace {

class Perpendicular : public TangentsToLine {
 public:
  Perpendicular()
      : TangentsToLine(perpendicularKind, "senkrecht", "senkrechte") {}

 protected:
  // A slope of 0 has no perpendicular line of a slope.
  void narrowSlopes(TouchingSettings* t) const override {
    t->slopeNotZero = true;
  }

  // Perpendicular lines have slopes whose product is −1.
  Rational slopeOfLine(std::int64_t m) const override {
    return Rational(-1) / Rational(m);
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
};

}  // namespace

const TaskKind& perpendicularKind() {
  static const Perpendicular facets;
  static const TaskKind kind(everyFacet(
      {
          .name = "perpendicular",
          .description = "Tangenten senkrecht zu einer Geraden",
          .title = "Tangenten senkrecht zu einer Geraden",
      },
      facets));
  return kind;
}

}  // namespace tangent::sheet
