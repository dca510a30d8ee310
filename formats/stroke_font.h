// A small stroke font for the numbers and labels of the office documents'
// PNG pictures, which have no font of their own: each glyph a few
// polylines on a grid whose capitals are 7 high. It has what the graphs
// write: digits, signs, brackets, the bar and the names of points and
// lines, sized as DejaVu Sans, which the SVG beside the PNG asks for.
#ifndef TANGENT_FORMATS_STROKE_FONT_H_
#define TANGENT_FORMATS_STROKE_FONT_H_

#include <string_view>
#include <vector>

#include "sheet/graph.h"

namespace tangent::sheet {

// Whether the font has a glyph for `c`; a character it lacks leaves a gap.
bool hasGlyph(char32_t c);

// The width of `text` at `size` (an em, in drawing units).
double strokeTextWidth(std::string_view text, double size);

// The strokes of `text` at `size`, its baseline at `y`, starting at `x`
// for `anchor` 0, centred on it for 1, ending at it for 2; y grows
// downward, as in the pictures. Each stroke is a polyline.
std::vector<std::vector<PlotPoint>> strokeText(std::string_view text, double x,
                                               double y, int anchor,
                                               double size);

// How wide the font's strokes are at `size`.
constexpr double strokeWidth(double size) { return 0.085 * size; }

}  // namespace tangent::sheet

#endif  // TANGENT_FORMATS_STROKE_FONT_H_
