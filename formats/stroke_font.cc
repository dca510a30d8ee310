/*
 * Draws short labels as polylines, for pictures that have no font to call on. A table of glyphs on
 * a small grid is built once and searched by code point; measuring and drawing both walk the UTF-8
 * text through it and scale by the same grid unit. Drawing first measures the text to place its
 * start, so the two walks must advance alike for every character, including those the table lacks.
 */
#include "formats/stroke_font.h"

#include "io/utf8.h"

namespace tangent::sheet {
namespace {

// A glyph: its polylines on the font's grid (y up from the baseline),
// separated by a jump, and its advance.
struct Glyph {
  char32_t c;
  // In grid units, with the space to the next glyph included: the digit 0 is 4 wide and advances
  // 5.2.
  double advance;
  // One flat list for all polylines: the plus sign is two points, a jump and two more points. A
  // space has no points, only its advance.
  std::vector<PlotPoint> strokes;
};

// Far outside the grid, so no real point can equal it. It is stored and compared unchanged, which
// makes the exact == on a double reliable; the tests look at x alone.
constexpr double kJump = 1e300;  // ends a stroke

// Built on the first call and not changed afterwards, so pointers to its glyphs stay valid for the
// rest of the program.
const std::vector<Glyph>& glyphs() {
  static const std::vector<Glyph> table = [] {
    const PlotPoint j{kJump, kJump};
    // The ten digits must stay first and in order, because the subscripts below are made from the
    // entries at index 0 to 9. The other glyphs are found by their character and may stand in any
    // order.
    std::vector<Glyph> t = {
        {U'0',
         5.2,
         {{2, 0},
          {0.6, 0.7},
          {0, 3.5},
          {0.6, 6.3},
          {2, 7},
          {3.4, 6.3},
          {4, 3.5},
          {3.4, 0.7},
          {2, 0}}},
        {U'1', 5.2, {{0.9, 5.6}, {2.3, 7}, {2.3, 0}}},
        {U'2',
         5.2,
         {{0.2, 5.6},
          {1, 6.7},
          {2, 7},
          {3, 6.7},
          {3.8, 5.8},
          {3.8, 4.8},
          {0, 0},
          {4, 0}}},
        {U'3',
         5.2,
         {{0.2, 6.2},
          {1.2, 7},
          {2.8, 7},
          {3.7, 6.1},
          {3.7, 4.8},
          {2.6, 3.9},
          {1.5, 3.9},
          j,
          {2.6, 3.9},
          {3.9, 2.9},
          {3.9, 1},
          {2.9, 0},
          {1.1, 0},
          {0.1, 0.8}}},
        {U'4', 5.2, {{3, 0}, {3, 7}, {0, 2}, {4.2, 2}}},
        {U'5',
         5.2,
         {{3.8, 7},
          {0.5, 7},
          {0.2, 3.8},
          {1.3, 4.4},
          {2.6, 4.4},
          {3.8, 3.5},
          {4, 1.6},
          {3, 0.2},
          {1.6, 0},
          {0.2, 0.8}}},
        {U'6',
         5.2,
         {{3.6, 6.4},
          {2.6, 7},
          {1.4, 7},
          {0.4, 5.8},
          {0, 3.5},
          {0.2, 1.2},
          {1.2, 0},
          {2.8, 0},
          {3.8, 1.1},
          {3.8, 2.9},
          {2.8, 4.1},
          {1.3, 4.1},
          {0.1, 3}}},
        {U'7', 5.2, {{0, 7}, {4, 7}, {1.4, 0}}},
        {U'8',
         5.2,
         {{2, 7},
          {0.7, 6.6},
          {0.4, 5.4},
          {1, 4.3},
          {2, 3.9},
          {3, 4.3},
          {3.6, 5.4},
          {3.3, 6.6},
          {2, 7},
          j,
          {2, 3.9},
          {0.6, 3.3},
          {0, 1.8},
          {0.5, 0.5},
          {2, 0},
          {3.5, 0.5},
          {4, 1.8},
          {3.4, 3.3},
          {2, 3.9}}},
        {U'9',
         5.2,
         {{0.4, 0.6},
          {1.4, 0},
          {2.6, 0},
          {3.6, 1.2},
          {4, 3.5},
          {3.8, 5.8},
          {2.8, 7},
          {1.2, 7},
          {0.2, 5.9},
          {0.2, 4.1},
          {1.2, 2.9},
          {2.7, 2.9},
          {3.9, 4}}},
        {U'\u2212', 5.2, {{0.4, 3.3}, {3.8, 3.3}}},
        {U'-', 3.6, {{0.4, 3.1}, {2.6, 3.1}}},
        {U'+', 5.2, {{0.4, 3.3}, {3.8, 3.3}, j, {2.1, 1.6}, {2.1, 5}}},
        {U'=', 5.2, {{0.4, 2.4}, {3.8, 2.4}, j, {0.4, 4.2}, {3.8, 4.2}}},
        {U'(', 3, {{2.2, 8}, {1.1, 6.4}, {0.7, 3.5}, {1.1, 0.6}, {2.2, -1}}},
        {U')', 3, {{0.5, 8}, {1.6, 6.4}, {2, 3.5}, {1.6, 0.6}, {0.5, -1}}},
        {U'|', 2.6, {{1.3, 8}, {1.3, -1}}},
        {U'/', 3.8, {{0.2, -0.8}, {3.2, 7.6}}},
        {U'.', 2.4, {{1, 0}, {1.3, 0}}},
        {U',', 2.4, {{1.3, 0.4}, {0.7, -1.2}}},
        {U':', 2.4, {{1, 0}, {1.3, 0}, j, {1, 4.4}, {1.3, 4.4}}},
        {U' ', 2.6, {}},
        {U'B',
         5.3,
         {{0.2, 0},
          {0.2, 7},
          {2.8, 7},
          {3.7, 6.5},
          {4, 5.5},
          {3.7, 4.2},
          {2.8, 3.7},
          {0.2, 3.7},
          j,
          {2.8, 3.7},
          {3.9, 3.2},
          {4.2, 2},
          {3.9, 0.6},
          {3, 0},
          {0.2, 0}}},
        {U'W', 7.2, {{0.2, 7}, {1.8, 0}, {3.5, 5.5}, {5.2, 0}, {6.8, 7}}},
        {U'N', 5.3, {{0.3, 0}, {0.3, 7}, {3.8, 0}, {3.8, 7}}},
        {U'S',
         5.0,
         {{3.8, 6.1},
          {3, 6.9},
          {2, 7},
          {1, 6.9},
          {0.3, 6.2},
          {0.3, 5},
          {1, 4.2},
          {3, 3.1},
          {3.8, 2.2},
          {3.8, 1},
          {3, 0.2},
          {2, 0},
          {0.9, 0.1},
          {0.1, 0.9}}},
        {U'P',
         5.1,
         {{0.2, 0},
          {0.2, 7},
          {2.9, 7},
          {3.9, 6.4},
          {4.2, 5.3},
          {3.9, 4.1},
          {2.9, 3.5},
          {0.2, 3.5}}},
        {U't',
         3.4,
         {{1.2, 6.5},
          {1.2, 0.8},
          {1.7, 0.1},
          {2.7, 0},
          j,
          {0.2, 4.8},
          {2.7, 4.8}}},
        {U'g',
         4.8,
         {{3.5, 4.8},
          {3.5, -0.8},
          {3, -1.9},
          {2, -2.2},
          {0.8, -1.9},
          j,
          {3.5, 3.8},
          {2.6, 4.8},
          {1.2, 4.8},
          {0.3, 3.8},
          {0, 2.4},
          {0.3, 1},
          {1.2, 0},
          {2.6, 0},
          {3.5, 1}}},
        {U'n',
         4.8,
         {{0.3, 0},
          {0.3, 4.8},
          j,
          {0.3, 3.6},
          {1.2, 4.6},
          {2.4, 4.8},
          {3.3, 4.3},
          {3.6, 3.4},
          {3.6, 0}}},
        {U'x', 4.6, {{0.2, 4.8}, {3.8, 0}, j, {0.2, 0}, {3.8, 4.8}}},
        {U'y',
         4.6,
         {{0.2, 4.8},
          {2.1, 0.3},
          j,
          {4, 4.8},
          {1.7, -1.6},
          {1, -2.2},
          {0.4, -2.2}}},
    };
    // The subscripts ₀ … ₉: the digits smaller and lower.
    for (int d = 0; d <= 9; ++d) {
      // A copy, not a reference: the glyph is altered, and push_back may move the table's
      // elements.
      Glyph sub = t[static_cast<std::size_t>(d)];
      sub.c = U'\u2080' + static_cast<char32_t>(d);
      sub.advance *= 0.65;
      for (PlotPoint& p : sub.strokes) {
        // Scaled about the baseline, then lowered by 2: the top of a digit at height 7 lands at
        // 2.55, its foot at -2. A jump must be left as it is, since a scaled one would no longer
        // equal kJump and would be drawn as a point.
        if (p.x != kJump) p = {p.x * 0.65, p.y * 0.65 - 2};
      }
      t.push_back(sub);
    }
    return t;
  }();
  return table;
}

// Searches from the front and returns null for a character the font lacks; callers have to handle
// that.
const Glyph* glyphOf(char32_t c) {
  for (const Glyph& g : glyphs()) {
    if (g.c == c) return &g;
  }
  return nullptr;
}

// The advance of a character the font lacks.
constexpr double kGap = 5.2;

// How the font's grid maps to drawing units at a font size: a capital is
// 0.72 em high, as in DejaVu Sans.
double gridUnit(double size) { return size * 0.72 / 7; }

}  // namespace

bool hasGlyph(char32_t c) { return glyphOf(c) != nullptr; }

// nextCodePoint moves i past the character it reads, which is why the loop has no step of its own.
double strokeTextWidth(std::string_view text, double size) {
  double width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Glyph* g = glyphOf(io::nextCodePoint(text, i));
    width += g ? g->advance : kGap;
  }
  // The last glyph's trailing space, 1.2 for a digit, does not count as width. For "10" at size 7
  // the unit is 0.72, so the width is (10.4 - 1.2) * 0.72 = 6.624.
  return (width - 1.2) * gridUnit(size);
}

std::vector<std::vector<PlotPoint>> strokeText(std::string_view text, double x,
                                               double y, int anchor,
                                               double size) {
  const double unit = gridUnit(size);
  // Anchor 0, 1 or 2 moves the start left by none, half or all of the width: a text 6.624 wide at
  // x = 20 starts at 20, 16.688 or 13.376.
  double at = x - strokeTextWidth(text, size) * anchor / 2;
  // Starts with one empty stroke, so that back() below always has something to add to.
  std::vector<std::vector<PlotPoint>> strokes(1);
  for (std::size_t i = 0; i < text.size();) {
    const Glyph* g = glyphOf(io::nextCodePoint(text, i));
    if (g == nullptr) {
      // The same gap as in strokeTextWidth, or centred and right-aligned text would be misplaced.
      at += kGap * unit;
      continue;
    }
    for (const PlotPoint& p : g->strokes) {
      if (p.x == kJump) {
        strokes.emplace_back();
      } else {
        // The grid's y grows upward and the drawing's downward, hence the minus: at size 7 with
        // the baseline at 50, a point 7 high lands at 44.96.
        strokes.back().push_back({at + p.x * unit, y - p.y * unit});
      }
    }
    // Ends the glyph's last stroke, so that no line joins it to the next glyph.
    strokes.emplace_back();
    at += g->advance * unit;
  }
  // Removes the empty strokes that the openings above leave behind, at the end of the text and at
  // spaces, so each stroke returned has at least two points.
  std::erase_if(strokes, [](const auto& s) { return s.size() < 2; });
  return strokes;
}

}  // namespace tangent::sheet
