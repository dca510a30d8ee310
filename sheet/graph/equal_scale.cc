// The window of a graph that shows a normal. A normal is perpendicular to
// the tangent only where a unit is as long on y as on x: at other scales
// a right angle is drawn at any angle between 0° and 180°. So the window's
// height over its width, in units of the exercise, is the plot's height
// over its width, and the plot may be taller than the others' (up to a
// square) to let the window take in more of the curve. Where even a
// square cannot frame the turning points and the point of inflection
// beside the point (a steep cubic, whose features span far more in height
// than in width), the window frames the point's neighbourhood instead,
// which is what the graph of a normal is about.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sheet/graph/window.h"

namespace tangent::sheet::graph {
namespace {

constexpr double kW = kPlotWidth;
// The least and the most height of a plot, over its width.
constexpr double kFlattest = kPlotHeight / kPlotWidth;
constexpr double kTallest = kTallestPlot / kPlotWidth;

struct Box {
  double xLow, xHigh, yLow, yHigh;
};

// The window at equal scales that holds `b` with at least a tenth of its
// spans free on each side, at least `least` units wide and, where
// `square`, as tall as it is wide. Its bounds lie on a grain of at most a
// tenth of its width and a twentieth of its height; rounding them outward
// moves the ratio of the spans, which more grains on the other side put
// back.
GraphWindow framed(const Box& b, double least, bool square) {
  double xSpan = std::max(1.25 * (b.xHigh - b.xLow), least);
  double ySpan = 1.25 * (b.yHigh - b.yLow);
  xSpan = std::max(xSpan, ySpan / kTallest);
  ySpan = std::max(ySpan, xSpan * (square ? kTallest : kFlattest));
  const Nice xGrain = niceAtMost(xSpan / 10), yGrain = niceAtMost(ySpan / 20);
  const double gx = xGrain.value, gy = yGrain.value;
  const double cx = (b.xLow + b.xHigh) / 2, cy = (b.yLow + b.yHigh) / 2;
  GraphWindow w;
  w.xMin = std::floor((cx - xSpan / 2) / gx) * gx;
  w.xMax = std::ceil((cx + xSpan / 2) / gx) * gx;
  w.yMin = std::floor((cy - ySpan / 2) / gy) * gy;
  w.yMax = std::ceil((cy + ySpan / 2) / gy) * gy;
  for (int k = 0; k < 200; ++k) {
    const double x = w.xMax - w.xMin, y = w.yMax - w.yMin;
    if (y > x * kTallest) {
      (k % 2 == 0 ? w.xMin : w.xMax) += k % 2 == 0 ? -gx : gx;
    } else if (y < x * kFlattest) {
      (k % 2 == 0 ? w.yMin : w.yMax) += k % 2 == 0 ? -gy : gy;
    } else {
      break;
    }
  }
  w.xDecimals = xGrain.decimals;
  w.yDecimals = yGrain.decimals;
  w.height = kW * (w.yMax - w.yMin) / (w.xMax - w.xMin);
  return w;
}

// How clearly the curve parts from the tangents beside the normals in `w`.
double partingIn(const Exercise& e, const std::vector<KeyPoint>& tangents,
                 const GraphWindow& w) {
  return parting(e, w.xMin, w.xMax, tangents, w.yMin, w.yMax - w.yMin,
                 w.height);
}

}  // namespace

GraphWindow equalScaleWindow(const Exercise& e, const Shape& shape) {
  // The points the graph must show: the answers' (and where the axes are
  // asked, where their lines meet them); and those it should, the turning
  // points and the point of inflection besides.
  Box must{shape.xLow, shape.xLow, 0, 0}, want{};
  bool first = true;
  for (const KeyPoint& p : shape.touching) {
    must = first ? Box{p.x, p.x, p.y, p.y}
                 : Box{std::min(must.xLow, p.x), std::max(must.xHigh, p.x),
                       std::min(must.yLow, p.y), std::max(must.yHigh, p.y)};
    first = false;
  }
  // A unit of room about each point, so that its lines are seen to cross.
  must = {must.xLow - 1, must.xHigh + 1, must.yLow - 1, must.yHigh + 1};
  for (const KeyPoint& p : shape.axis) {
    must = {std::min(must.xLow, p.x), std::max(must.xHigh, p.x),
            std::min(must.yLow, p.y), std::max(must.yHigh, p.y)};
  }
  want = must;
  for (const auto* points : {&shape.turning, &shape.inflection}) {
    for (const KeyPoint& p : *points) {
      want = {std::min(want.xLow, p.x), std::max(want.xHigh, p.x),
              std::min(want.yLow, p.y), std::max(want.yHigh, p.y)};
    }
  }
  std::vector<KeyPoint> tangents;
  double steepest = 0;
  for (const Touch& t : shape.beside) {
    tangents.push_back({double(t.x), double(t.y), t.m.toDouble()});
    steepest = std::max(steepest, std::abs(t.m.toDouble()));
  }
  // The whole shape, where it fills a third of the width at least: a
  // square may be needed for a tall one.
  const GraphWindow whole = framed(want, 2, false);
  if (want.xHigh > want.xLow &&
      want.xHigh - want.xLow >= (whole.xMax - whole.xMin) / 3) {
    return whole;
  }
  // The point's neighbourhood: the narrowest that parts the curve from
  // the tangent, else the one that parts them most. A steep tangent runs
  // up and down the plot, which a square shows more of.
  GraphWindow best;
  double bestParting = -1;
  for (double width : {4, 6, 8, 10, 12, 16, 20}) {
    const GraphWindow w = framed(must, width, steepest > 1);
    const double apart = partingIn(e, tangents, w);
    if (apart > bestParting) {
      best = w;
      bestParting = apart;
    }
    if (apart >= kApart) break;
  }
  return best;
}

}  // namespace tangent::sheet::graph
