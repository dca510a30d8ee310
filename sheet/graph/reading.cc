// The window of a graph that students read numbers off: ten units square
// at equal scales, a grid line at every unit, so that a point of whole
// coordinates lies where two grid lines cross and a line's slope shows as
// whole steps along them. It holds the points to read with two units
// free around them, and beside each line's first point the corner of its
// slope triangle, a unit across and the slope up or down; of the windows
// that do, the one that shows the axes and most of the curve, and of
// those the one that centres what it shows.
#include <algorithm>
#include <cmath>

#include "sheet/extras.h"
#include "sheet/graph/shape.h"
#include "sheet/graph/window.h"
#include "sheet/kind.h"

namespace tangent::sheet::graph {
namespace {

constexpr std::int64_t kSpan = 10;   // units each way
constexpr std::int64_t kMargin = 2;  // free around a point to read
constexpr std::int64_t kCorner = 1;  // free beyond a triangle's corner

struct Reach {
  std::int64_t low = 0, high = 0;  // what must lie within
  bool any = false;
  void hold(std::int64_t v, std::int64_t room) {
    low = any ? std::min(low, v - room) : v - room;
    high = any ? std::max(high, v + room) : v + room;
    any = true;
  }
};

}  // namespace

GraphWindow readingWindow(const Task& t) {
  const GraphExtras shown = t.kind->graph().reading(t);
  const Exercise e = t.exercise();
  Reach x, y;
  for (const GraphExtras::Point& p : shown.points) {
    x.hold(p.x, kMargin);
    y.hold(p.y, kMargin);
  }
  if (!shown.points.empty()) {
    const GraphExtras::Point& p = shown.points.front();
    for (const GraphExtras::Line& l : shown.lines) {
      // The corner a unit to the right of P, k up; its whole numbers, as
      // the line's slope is whole.
      const auto rise = static_cast<std::int64_t>(l.m.num / l.m.den);
      x.hold(p.x + 1, kCorner);
      y.hold(p.y + rise, kCorner);
    }
  }
  if (!x.any) x.hold(0, kMargin), y.hold(0, kMargin);
  const Shape shape = shapeOf(t);
  // Of the windows that hold all of it, the one that shows both axes,
  // then the most of the curve, then the features beside the point.
  GraphWindow best;
  double bestScore = 0;
  bool found = false;
  for (std::int64_t x0 = x.high - kSpan; x0 <= x.low; ++x0) {
    for (std::int64_t y0 = y.high - kSpan; y0 <= y.low; ++y0) {
      const double x1 = double(x0 + kSpan), y1 = double(y0 + kSpan);
      double score = 0;
      if (x0 <= 0 && 0 <= x1) score += 1000;
      if (y0 <= 0 && 0 <= y1) score += 1000;
      // What is in view: the points to read and the curve.
      double left = double(x.low), right = double(x.high);
      double bottom = double(y.low), top = double(y.high);
      constexpr int kSamples = 100;
      for (int k = 0; k <= kSamples; ++k) {
        const double u = double(x0) + double(kSpan) * k / kSamples;
        const double v = f(e, u);
        if (v >= double(y0) && v <= y1) {
          score += 1;
          left = std::min(left, u);
          right = std::max(right, u);
          bottom = std::min(bottom, v);
          top = std::max(top, v);
        }
      }
      for (const auto* points : {&shape.turning, &shape.inflection}) {
        for (const KeyPoint& p : *points) {
          if (p.x > double(x0) && p.x < x1 && p.y > double(y0) && p.y < y1) {
            score += 20;
          }
        }
      }
      // Of equal ones, the one that centres what is in view.
      score -= 0.01 * (std::abs(2 * double(x0) + double(kSpan) - left - right) +
                       std::abs(2 * double(y0) + double(kSpan) - bottom - top));
      if (!found || score > bestScore) {
        found = true;
        bestScore = score;
        best.xMin = double(x0);
        best.xMax = x1;
        best.yMin = double(y0);
        best.yMax = y1;
      }
    }
  }
  if (!found) {  // more to read than a window holds
    best.xMin = double(x.low);
    best.xMax = double(x.low + kSpan);
    best.yMin = double(y.low);
    best.yMax = double(y.low + kSpan);
  }
  best.xStep = best.yStep = 1;
  best.xDecimals = best.yDecimals = 0;
  best.height = kTallestPlot;
  return best;
}

}  // namespace tangent::sheet::graph
