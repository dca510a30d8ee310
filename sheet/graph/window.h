// The window of a graph: what part of x and y the plot shows, and its
// ticks. It frames what the task is about (shape.h) so that it fills a
// good part of the plot's height, and weighs the wishes that pull against
// that: tangents drawn as steep as their slopes say, two tangents kept
// apart, the curve seen to part from its tangent. The public way in is
// graphWindow() (sheet/graph.h).
#ifndef TANGENT_SHEET_GRAPH_WINDOW_H_
#define TANGENT_SHEET_GRAPH_WINDOW_H_

#include <utility>
#include <vector>

#include "core/exercise.h"
#include "sheet/graph.h"
#include "sheet/graph/shape.h"
#include "sheet/task.h"

namespace tangent::sheet::graph {

// How close two tangents come in a window of these spans, in plot units:
// the least distance from a touching point to another answer's line,
// measured across that line.
double linesApart(const std::vector<Touch>& touches, double xSpan,
                  double ySpan);

// How clearly the curve parts from the tangent (of slope p.slope) at each
// of `points` when x runs over [xMin, xMax] and y over [low, low + span]
// on a plot `height` high: the least, over the points, of the largest
// distance in plot units, measured across the tangent, between the
// visible curve and the tangent within a fifth of the plot's width of the
// point. Twelve units and more the eye sees as two lines.
double parting(const Exercise& e, double xMin, double xMax,
               const std::vector<KeyPoint>& points, double low, double span,
               double height);
constexpr double kApart = 12;

// The range of f over [a, b]: its ends and the turning points between.
std::pair<double, double> rangeOf(const Exercise& e, const Shape& shape,
                                  double a, double b);

// 1, 2 or 5 times a power of ten, with the digits it needs after the
// decimal point.
struct Nice {
  double value = 1;
  int decimals = 0;
};

// 10^k as near as binary64 has it.
double powerOfTen(int k);

// The largest nice number no greater than `most`, and no greater than 1:
// the grain of a window's bounds.
Nice niceAtMost(double most);

// The window at equal scales of a graph that shows a normal
// (equal_scale.cc).
GraphWindow equalScaleWindow(const Exercise& e, const Shape& shape);

}  // namespace tangent::sheet::graph

#endif  // TANGENT_SHEET_GRAPH_WINDOW_H_
