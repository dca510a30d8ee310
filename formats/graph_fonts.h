// The fonts the writers set a graph's text in, and the size of LaTeX's
// plot: the SVG (and the office pictures drawn like it) in DejaVu Sans,
// LaTeX in Latin Modern. The layout (sheet/graph.h) leaves text a room of
// its own; each font here fits that room, which the checks below and the
// tests of the drawn graphs hold them to.
#ifndef TANGENT_FORMATS_GRAPH_FONTS_H_
#define TANGENT_FORMATS_GRAPH_FONTS_H_

#include "sheet/graph.h"

namespace tangent::sheet {

// The SVG's label font: 13 units, about 7 pt in the printed key.
constexpr double kLabelEm = 13;
// SVG puts a text's baseline this far below the middle of its box: half
// of DejaVu Sans's ascent (0.928 em) less its descent (0.236 em).
constexpr double kBaselineBelowMiddleEm = 0.346;

// LaTeX draws the plot area 6.4 cm wide: a plot unit is this many pt.
constexpr double kLatexPlotWidthCm = 6.4;
constexpr double kLatexUnitPt = kLatexPlotWidthCm / 2.54 * 72.27 / kPlotWidth;
// LaTeX's label font, in pt.
constexpr double kLatexLabelPt = 7;

static_assert(kLabelEm <= kLabelRoom, "the SVG's labels fit their room");
static_assert(kLatexLabelPt / kLatexUnitPt <= kLabelRoom,
              "LaTeX's labels fit their room");
static_assert(kLatexPlotWidthCm * 10 >= kPrintedPlotWidthMm,
              "LaTeX prints the plot no narrower than the layout counts on");

}  // namespace tangent::sheet

#endif  // TANGENT_FORMATS_GRAPH_FONTS_H_
