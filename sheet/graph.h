// The window of an exercise's graph: where f, its tangents and its
// touching points are drawn, chosen so that every point has room around
// it and the shape of f near them is in view.
#ifndef TANGENT_SHEET_GRAPH_H_
#define TANGENT_SHEET_GRAPH_H_

#include <cstdint>
#include <string>

#include "sheet/choice.h"

namespace tangent::sheet {

struct GraphWindow {
  std::int64_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // whole numbers
  std::int64_t xStep = 1, yStep = 1;                    // tick distances
};

GraphWindow graphWindow(const SheetExercise& e);

// f(x) of the exercise, exactly for whole x.
double valueAt(const SheetExercise& e, double x);

// The graph as inline SVG: the curve of f as cubic Bézier pieces, each
// tangent as a line, each touching point as a labelled mark, and axes
// with whole-number ticks. `id` makes its element ids unique on a page.
std::string svgGraph(const SheetExercise& e, int id);

// The graph as a pgfplots picture for a LaTeX document.
std::string pgfplotsGraph(const SheetExercise& e);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_GRAPH_H_
