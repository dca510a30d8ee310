// What a task's graph is about: the touching points, the turning points,
// the point of inflection and what the task gives, with the whole-number
// range of x that holds them all and the heights that the window must
// show. The window (window.h) frames these; the curve (curve.h) is cut
// into monotone stretches at the turning points.
#ifndef TANGENT_SHEET_GRAPH_SHAPE_H_
#define TANGENT_SHEET_GRAPH_SHAPE_H_

#include <cstdint>
#include <vector>

#include "core/exercise.h"
#include "sheet/task.h"

namespace tangent::sheet::graph {

// f and f′ in binary64, for drawing: exact for whole x of moderate size.
double f(const Exercise& e, double x);
double slopeAt(const Exercise& e, double x);

// Whole-number division rounded down and up, for either sign.
std::int64_t floorDiv(std::int64_t a, std::int64_t b);
std::int64_t ceilDiv(std::int64_t a, std::int64_t b);

// A point of the graph with the slope of its tangent.
struct KeyPoint {
  double x, y, slope;
};

// Where a graph is worth seeing: the touching points, the turning points
// (f′(x) = 0), the point of inflection and the points the task gives,
// with the whole-number range [low, high] of x that holds them all; and
// the heights the window must show, among them one of each given line.
struct Shape {
  std::vector<KeyPoint> touching, turning, inflection;
  std::vector<Touch> touches;  // the answers, exactly
  // The tangent at each answer's point whose line is not the tangent
  // there, but the normal: the graph draws it beside the normal, at equal
  // scales, so that the right angle between them looks right.
  std::vector<Touch> beside;
  // Where the axes are asked: where each answer's line meets them, S on
  // the y-axis and N on the x-axis (none for a line parallel to it), whose
  // triangle with the origin the graph draws.
  std::vector<KeyPoint> axis;
  std::vector<double> heights;
  std::int64_t low = 0, high = 0;
  double xLow = 0, xHigh = 0;  // the points' own least and largest x
  bool any = false;
};

Shape shapeOf(const Task& t);

}  // namespace tangent::sheet::graph

#endif  // TANGENT_SHEET_GRAPH_SHAPE_H_
