// The tangent at a point: f and x0 are given, the point P(x0 | f(x0)) and
// the tangent there are asked.
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/line_at_point.h"

namespace tangent::sheet {

const TaskKind& pointKind() {
  static const LineAtPoint facets(pointKind, AnswerLine::Tangent);
  static const TaskKind kind(everyFacet(
      {
          .name = "point",
          .description = "Tangente in einem Punkt",
          .title = "Tangenten in einem Punkt des Graphen",
          .pointName = "P",
          .line = AnswerLine::Tangent,
      },
      facets));
  return kind;
}

}  // namespace tangent::sheet
