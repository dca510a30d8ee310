#include "sheet/graph.h"

#include "sheet/graph/curve.h"
#include "sheet/graph/marks.h"
#include "sheet/graph/shape.h"

namespace tangent::sheet {

double valueAt(const Task& t, double x) { return graph::f(t.exercise(), x); }

double GraphLayout::plotX(double x) const {
  return (x - window.xMin) * kPlotWidth / (window.xMax - window.xMin);
}
double GraphLayout::plotY(double y) const {
  return (window.yMax - y) * window.height / (window.yMax - window.yMin);
}
double GraphLayout::valueX(double x) const {
  return window.xMin + x * (window.xMax - window.xMin) / kPlotWidth;
}
double GraphLayout::valueY(double y) const {
  return window.yMax - y * (window.yMax - window.yMin) / window.height;
}

// The window first, which frames what the task is about; then the curve
// within it; then the lines and points over the curve, and their labels
// where neither runs.
GraphLayout graphLayout(const Task& t) {
  GraphLayout g;
  g.window = graphWindow(t);
  const graph::Shape shape = graph::shapeOf(t);
  graph::drawCurve(t.exercise(), shape, &g);
  graph::drawMarks(t, shape, &g);
  graph::labelMarks(&g);
  return g;
}

GraphLayout gridLayout(const Task& t) {
  GraphLayout g;
  g.window = graphWindow(t);
  graph::setBand(&g);
  return g;
}

}  // namespace tangent::sheet
