// The curve of a graph as drawn: f over the window's x as one connected
// path of cubic Bézier pieces, exact where f is within a band a quarter of
// the window's height beyond its top and bottom, and along the band's edge
// beyond it, so that the drawing's numbers stay small however far f runs
// out of view.
#ifndef TANGENT_SHEET_GRAPH_CURVE_H_
#define TANGENT_SHEET_GRAPH_CURVE_H_

#include "sheet/graph.h"
#include "sheet/graph/shape.h"

namespace tangent::sheet::graph {

// Sets g's band for its window.
void setBand(GraphLayout* g);

// Sets g's band, curveIntervals and curve for its window.
void drawCurve(const Exercise& e, const Shape& shape, GraphLayout* g);

}  // namespace tangent::sheet::graph

#endif  // TANGENT_SHEET_GRAPH_CURVE_H_
