// The graph of a task: f, its lines and their points, laid out once in plot
// coordinates; the formats write it as inline SVG or as a pgfplots picture
// (formats/graphs.h). The window keeps every touching point, turning point
// and the point of inflection in view with the curve's shape around them;
// nothing is drawn outside the plot, and each label sits where neither
// the curve, a tangent, a point mark nor another label runs through it.
#ifndef TANGENT_SHEET_GRAPH_H_
#define TANGENT_SHEET_GRAPH_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sheet/notation.h"
#include "sheet/task.h"

namespace tangent::sheet {

// The plot area in plot units: x to the right, y downward, the origin at
// its top left corner. Both formats draw it at this aspect ratio; SVG
// takes the units as they are.
constexpr double kPlotWidth = 306;
constexpr double kPlotHeight = 180;

// The label font: 12 units in SVG, 7 pt in LaTeX, where a unit is
// kLatexUnitPt; the larger of the two sets the conservative size.
constexpr double kLabelEm = 12;
// An em of both fonts as high as the SVG's text box (ascent plus descent
// of DejaVu Sans: 1.164 em), with a little to spare.
constexpr double kLabelHeightEm = 1.22;
// SVG puts a text's baseline this far below the middle of its box: half
// of DejaVu Sans's ascent (0.928 em) less its descent (0.236 em).
constexpr double kBaselineBelowMiddleEm = 0.346;

// LaTeX draws the plot area 6.4 cm wide: a plot unit is this many pt.
constexpr double kLatexPlotWidthCm = 6.4;
constexpr double kLatexUnitPt = kLatexPlotWidthCm / 2.54 * 72.27 / kPlotWidth;

// What the plot shows, in the units of the exercise.
struct GraphWindow {
  std::int64_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // whole numbers
  std::int64_t xStep = 1, yStep = 1;                    // tick distances
};

GraphWindow graphWindow(const Task& t);

// f(x) of the task, exactly for whole x of moderate size.
double valueAt(const Task& t, double x);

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

// The width in em of a text in the labels' and ticks' fonts, at least.
double textEm(const std::string& text);

// "B₁(−2 | −5)": the label of answer `i`.
std::string labelText(const Task& t, int i, Notation n);

GraphLayout graphLayout(const Task& t);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_GRAPH_H_
