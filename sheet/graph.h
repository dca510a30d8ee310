// The graph of an exercise: f, its tangents and its touching points, laid
// out once in plot coordinates and then written as inline SVG or as a
// pgfplots picture. The window keeps every touching point, turning point
// and the point of inflection in view with the curve's shape around them;
// nothing is drawn outside the plot, and each label sits where neither
// the curve, a tangent, a point mark nor another label runs through it.
#ifndef TANGENT_SHEET_GRAPH_H_
#define TANGENT_SHEET_GRAPH_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sheet/choice.h"

namespace tangent::sheet {

// The plot area in plot units: x to the right, y downward, the origin at
// its top left corner. Both formats draw it at this aspect ratio; SVG
// takes the units as they are.
constexpr double kPlotWidth = 306;
constexpr double kPlotHeight = 180;

// What the plot shows, in the units of the exercise.
struct GraphWindow {
  std::int64_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // whole numbers
  std::int64_t xStep = 1, yStep = 1;                    // tick distances
};

GraphWindow graphWindow(const SheetExercise& e);

// f(x) of the exercise, exactly for whole x of moderate size.
double valueAt(const SheetExercise& e, double x);

struct PlotPoint {
  double x = 0, y = 0;
};

struct PlotBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// One cubic Bézier piece of the drawn curve, in plot units.
struct CurvePiece {
  PlotPoint from, control1, control2, to;
};

// Where a touching point's label goes: its text is centred in `box`,
// which is at least as large as the text in either format.
struct GraphLabel {
  PlotBox box;
  bool leader = false;  // a short line from the point towards the box
  PlotPoint leaderFrom, leaderTo;
};

// Everything both formats draw, computed once.
struct GraphLayout {
  GraphWindow window;
  // f beyond the window is drawn along these heights (units of the
  // exercise), which lie outside the plot, so the drawing stays small.
  double bandLow = 0, bandHigh = 0;
  // The x intervals on which f stays between bandLow and bandHigh.
  std::vector<std::pair<double, double>> curveIntervals;
  // The curve from xMin to xMax, one connected path of Bézier pieces in
  // which x grows linearly along each piece.
  std::vector<CurvePiece> curve;
  // The part of each tangent within the band, as x in units of the
  // exercise and as a segment in plot units.
  std::vector<std::pair<double, double>> tangentSpans;
  std::vector<std::pair<PlotPoint, PlotPoint>> tangents;
  std::vector<PlotPoint> marks;  // the touching points
  std::vector<GraphLabel> labels;

  double plotX(double x) const;  // plot units of a value of the exercise
  double plotY(double y) const;
  double valueX(double px) const;  // and back
  double valueY(double py) const;
};

// The conservative size in plot units of a label's text in either format.
PlotPoint labelSize(const std::string& text);

GraphLayout graphLayout(const SheetExercise& e);

// The graph as inline SVG. `id` makes its element ids unique on a page.
std::string svgGraph(const SheetExercise& e, int id);

// The graph as a pgfplots picture for a LaTeX document.
std::string pgfplotsGraph(const SheetExercise& e);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_GRAPH_H_
