// The graph of a task: f, its lines and their points, laid out once in plot
// coordinates; the formats write it as inline SVG or as a pgfplots picture
// (formats/graphs.h). The window frames what the task is about (the
// touching points, the turning points, the point of inflection, and a point
// or line the task gives) so that they fill a good part of the plot's
// height; the curve may leave the plot beyond them. Nothing is drawn
// outside the plot, and each label sits nearer its own point than any
// other, where neither the curve, a line, a point mark nor another label
// runs through it.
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
// its top left corner. Every format draws it at this aspect ratio, or
// taller where a graph's window says so (GraphWindow::height); SVG takes
// the units as they are.
constexpr double kPlotWidth = 306;
constexpr double kPlotHeight = 180;
// The tallest a plot is drawn: square.
constexpr double kTallestPlot = kPlotWidth;

// The room the layout leaves for text, which the writers' fonts fit
// (formats/graph_fonts.h says how): a label's characters as wide as
// textEm() gives them and kLabelHeightEm high, at this many plot units to
// the em.
constexpr double kLabelRoom = 13;
// An em as high as the SVG's text box (ascent plus descent of DejaVu Sans:
// 1.164 em), with a little to spare.
constexpr double kLabelHeightEm = 1.22;

// The narrowest that a writer prints the plot on paper (LaTeX's, 6.4 cm),
// and a millimetre of it in plot units: what two lines need between them
// to be seen as two.
constexpr double kPrintedPlotWidthMm = 64;
constexpr double kPlotUnitsPerMm = kPlotWidth / kPrintedPlotWidthMm;

// The tick labels' font in the SVG, in units of a picture 360 units wide:
// the web page prints the key's graphs about 68 mm wide (formats/html.cc),
// so 16 units are about 8.6 pt. The ticks are spaced for a font this large;
// LaTeX sets them at 8 pt, 13.4 units of its plot.
constexpr double kTickEm = 16;

// What the plot shows, in the units of the exercise. Its bounds are whole
// numbers unless what matters spans only a fraction of a unit, as the
// turning points of a steep cubic close to its point of inflection do, or
// a parabola's vertex beside its touching point: then they are whole
// multiples of a tenth, a hundredth, ... (xDecimals and yDecimals digits,
// which the ticks' numbers share).
struct GraphWindow {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  double xStep = 1, yStep = 1;  // tick distances
  int xDecimals = 0, yDecimals = 0;
  // The plot's height in plot units: kPlotHeight, or up to kTallestPlot
  // where a unit must be as long on y as on x (a normal's graph).
  double height = kPlotHeight;
};

GraphWindow graphWindow(const Task& t);

// "−0,25", "12": a tick's number with `decimals` digits after the German
// decimal comma, trailing zeros left out.
std::string tickNumber(double v, int decimals);

// The SVG picture around its plot: the tick labels' font and the margins
// that hold them, in units; the plot's top left corner is at (left, top).
struct GraphFrame {
  double tickFont = kTickEm;
  double left = 0, right = 0, top = 10, bottom = 0;
  double plotHeight = kPlotHeight;  // the window's
  double width() const { return left + kPlotWidth + right; }
  double height() const { return top + plotHeight + bottom; }
};

GraphFrame graphFrame(const GraphWindow& w);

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

// A label: its text is centred in `box`, which is at least as large as the
// text in either format.
struct GraphLabel {
  PlotBox box;
  bool leader = false;  // a short line from the point towards the box
  PlotPoint leaderFrom, leaderTo;
  std::string text;   // "B₁(−2 | −5)", "t₁", "g" as the SVG shows it
  std::string latex;  // the same in LaTeX's math mode
};

// A straight line of the graph: a tangent (or normal), or a line the task
// gives, within the band.
struct GraphLine {
  double x1 = 0, x2 = 0;  // where it is drawn, in units of the exercise
  PlotPoint from, to;     // the same in plot units
  Rational m, b;          // y = m·x + b
};

// How a tangent is dashed: lengths in plot units, on and off.
struct DashPattern {
  double on = 0, off = 0;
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
  // The tangents in the order of the answers, each with its dashes.
  std::vector<GraphLine> tangents;
  std::vector<DashPattern> dashes;
  std::vector<PlotPoint> marks;  // the touching points
  // One label per touching point, in order.
  std::vector<GraphLabel> labels;
  // The tangents' names (t₁, t₂, t₃; n for a normal) at their ends,
  // where a graph draws two lines or more: the answers' own, or a normal
  // and its tangent. Two that come so close that the eye could take them
  // for one differ in their dashes too.
  std::vector<GraphLabel> lineNames;
  // What the task gives: points drawn hollow and lines drawn solid grey,
  // each with its label; and drawn as a given line, the tangent at a
  // normal's point (t), which the normal is perpendicular to.
  std::vector<PlotPoint> givenMarks;
  std::vector<GraphLabel> givenMarkLabels;
  std::vector<GraphLine> givenLines;
  std::vector<GraphLabel> givenLineLabels;
  // Where the axes are asked: where each answer's line meets them (S₁ on
  // the y-axis, N₁ on the x-axis), marked in the lines' colour with their
  // names, and the triangle that each line forms with the axes, lightly
  // filled; none where the line runs parallel to an axis or through the
  // origin.
  std::vector<PlotPoint> axisMarks;
  std::vector<GraphLabel> axisMarkLabels;
  struct Triangle {
    PlotPoint corners[3];
  };
  std::vector<Triangle> triangles;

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

// The same window as graphLayout(t), and so the same frame and ticks, with
// nothing drawn in it: an empty coordinate grid to draw the graph in, on
// which the graph laid over it falls into place.
GraphLayout gridLayout(const Task& t);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_GRAPH_H_
