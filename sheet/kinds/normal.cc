// The normal at a point: f and x0 are given, the point P(x0 | f(x0)) and
// the line through it perpendicular to the tangent are asked. The
// tangent's slope f′(x0) is not 0, so the normal's is −1/f′(x0), an exact
// fraction.
#include "sheet/kinds/kinds.h"
#include "sheet/kinds/line_at_point.h"

namespace tangent::sheet {

const TaskKind& normalKind() {
  static const LineAtPoint facets(normalKind, AnswerLine::Normal);
  static const TaskKind kind(everyFacet(
      {
          .name = "normal",
          .description = "Normale in einem Punkt",
          .title = "Normalen in einem Punkt des Graphen",
          .pointName = "P",
          .line = AnswerLine::Normal,
      },
      facets));
  return kind;
}

}  // namespace tangent::sheet
