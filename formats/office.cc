#include "formats/office.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string_view>

#include "formats/graphs.h"
#include "io/deflate.h"
#include "io/utf8.h"
#include "io/zip.h"
#include "sheet/graph.h"
#include "sheet/notation.h"

namespace tangent::sheet::office {
namespace {

// Shift out and shift in, which no sentence holds, open and close a
// formula until runsOf() takes them out.
constexpr char kOpen = '\x0E', kClose = '\x0F';

std::string mark(const std::string& formula) {
  return kOpen + formula + kClose;
}

std::string markChain(const std::string& formula) {
  constexpr std::string_view kEquals = " = ";
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = formula.find(kEquals); at != std::string::npos;
       at = formula.find(kEquals, from)) {
    out += mark(formula.substr(from, at - from) + " =") + " ";
    from = at + kEquals.size();
  }
  return out + mark(formula.substr(from));
}

// The length of (x, y) by the square root, which IEEE 754 rounds exactly:
// the library's hypot() may differ in its last bit between the command and
// the web page, and so the pixels' bytes.
double distance(double x, double y) { return std::sqrt(x * x + y * y); }

struct Colour {
  std::uint8_t r, g, b;
};

// An RGB picture on white, drawn with soft edges: each shape's coverage
// of a pixel comes from the pixel centre's distance to it.
class Canvas {
 public:
  Canvas(int width, int height, double scale)
      : width_(width),
        height_(height),
        scale_(scale),
        pixels_(static_cast<std::size_t>(width) * height * 3, 0xFF),
        cover_(static_cast<std::size_t>(width) * height, 0.0f) {}

  // Only what lies within the box (in drawing units) is drawn, until
  // unclip().
  void clip(double left, double top, double right, double bottom) {
    clip_ = {left * scale_, top * scale_, right * scale_, bottom * scale_};
  }
  void unclip() { clip_ = {0, 0, double(width_), double(height_)}; }

  // A line of `width` units, solid or with dashes of `dash` units and
  // gaps of `gap`.
  void line(PlotPoint a, PlotPoint b, double width, Colour c, double dash = 0,
            double gap = 0) {
    const double length = distance(b.x - a.x, b.y - a.y);
    if (dash <= 0 || length == 0) {
      segment(a, b, width);
    } else {
      for (double s = 0; s < length; s += dash + gap) {
        const double e = std::min(length, s + dash);
        segment(along(a, b, s / length), along(a, b, e / length), width);
      }
    }
    paint(c);
  }

  // A connected run of lines, painted at once so that the joints are not
  // painted twice.
  void polyline(const std::vector<PlotPoint>& points, double width, Colour c) {
    for (std::size_t i = 1; i < points.size(); ++i) {
      segment(points[i - 1], points[i], width);
    }
    paint(c);
  }

  // Several runs of lines in one colour, such as the strokes of a text.
  void strokes(const std::vector<std::vector<PlotPoint>>& runs, double width,
               Colour c) {
    for (const auto& points : runs) {
      for (std::size_t i = 1; i < points.size(); ++i) {
        segment(points[i - 1], points[i], width);
      }
    }
    paint(c);
  }

  // A triangle filled with the colour at `opacity`, edges smoothed: a
  // pixel is inside by its least distance from the three edges' lines.
  void triangle(const PlotPoint (&corners)[3], Colour c, double opacity) {
    PlotPoint p[3];
    for (int i = 0; i < 3; ++i) {
      p[i] = {corners[i].x * scale_, corners[i].y * scale_};
    }
    // Counter-clockwise or not, the signed distances are turned so that
    // inside is positive.
    const double turn = (p[1].x - p[0].x) * (p[2].y - p[0].y) -
                        (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (turn == 0) return;
    const double sign = turn > 0 ? 1 : -1;
    cover(std::min({p[0].x, p[1].x, p[2].x}),
          std::min({p[0].y, p[1].y, p[2].y}),
          std::max({p[0].x, p[1].x, p[2].x}),
          std::max({p[0].y, p[1].y, p[2].y}), [&](double px, double py) {
            double least = 1e300;
            for (int i = 0; i < 3; ++i) {
              const PlotPoint a = p[i], b = p[(i + 1) % 3];
              const double length = distance(b.x - a.x, b.y - a.y);
              const double d =
                  sign * ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) /
                  length;
              least = std::min(least, d);
            }
            return std::clamp(least + 0.5, 0.0, 1.0) * opacity;
          });
    paint(c);
  }

  void disc(PlotPoint centre, double radius, Colour c) {
    const double x = centre.x * scale_, y = centre.y * scale_;
    const double r = radius * scale_;
    cover(x - r, y - r, x + r, y + r, [&](double px, double py) {
      return r + 0.5 - distance(px - x, py - y);
    });
    paint(c);
  }

  // The picture as a PNG file: 8-bit RGB, each row with the filter that
  // leaves the smallest values, which the compression likes best.
  std::string png() const {
    const std::size_t stride = static_cast<std::size_t>(width_) * 3;
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height_) * (stride + 1));
    const std::vector<std::uint8_t> none(stride, 0);
    for (int y = 0; y < height_; ++y) {
      const std::uint8_t* row = &pixels_[static_cast<std::size_t>(y) * stride];
      const std::uint8_t* up = y > 0 ? row - stride : none.data();
      // The filter's byte for place i: 0 none, 1 less the pixel to the
      // left, 2 less the pixel above.
      auto filtered = [&](int filter, std::size_t i) {
        const int left = i >= 3 ? row[i - 3] : 0;
        const int value = filter == 0   ? row[i]
                          : filter == 1 ? row[i] - left
                                        : row[i] - up[i];
        return static_cast<std::uint8_t>(value & 0xFF);
      };
      long cost[3] = {0, 0, 0};
      for (std::size_t i = 0; i < stride; ++i) {
        for (int filter = 0; filter <= 2; ++filter) {
          const std::uint8_t b = filtered(filter, i);
          cost[filter] += b < 128 ? b : 256 - b;
        }
      }
      const int best = cost[1] < cost[0] ? (cost[2] < cost[1] ? 2 : 1)
                                         : (cost[2] < cost[0] ? 2 : 0);
      raw += static_cast<char>(best);
      for (std::size_t i = 0; i < stride; ++i) {
        raw += static_cast<char>(filtered(best, i));
      }
    }
    std::string header;
    put32(header, static_cast<std::uint32_t>(width_));
    put32(header, static_cast<std::uint32_t>(height_));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    // 11,811 pixels a metre: 300 per inch, so that a reader that sizes by
    // it gets a print size near the one the documents give.
    std::string density;
    put32(density, 11811);
    put32(density, 11811);
    density += '\x01';
    return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) +
           chunk("pHYs", density) + chunk("IDAT", io::zlibCompress(raw)) +
           chunk("IEND", "");
  }

 private:
  struct Box {
    double left, top, right, bottom;
  };

  static PlotPoint along(PlotPoint a, PlotPoint b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }

  static void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      out += static_cast<char>((v >> shift) & 0xFF);
    }
  }

  static std::string chunk(const std::string& type, const std::string& data) {
    std::string out;
    put32(out, static_cast<std::uint32_t>(data.size()));
    out += type + data;
    put32(out, io::crc32(type + data));
    return out;
  }

  // Notes each pixel's coverage by `inside`, the signed distance in
  // pixels from the shape's edge (positive inside), keeping the largest.
  template <typename Inside>
  void cover(double left, double top, double right, double bottom,
             Inside inside) {
    const int x0 = std::max(int(std::floor(std::max(left, clip_.left) - 1)), 0);
    const int y0 = std::max(int(std::floor(std::max(top, clip_.top) - 1)), 0);
    const int x1 =
        std::min(int(std::ceil(std::min(right, clip_.right) + 1)), width_ - 1);
    const int y1 = std::min(int(std::ceil(std::min(bottom, clip_.bottom) + 1)),
                            height_ - 1);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        if (px < clip_.left || px > clip_.right || py < clip_.top ||
            py > clip_.bottom) {
          continue;
        }
        const double c = std::clamp(inside(px, py), 0.0, 1.0);
        if (c <= 0) continue;
        float& at = cover_[static_cast<std::size_t>(y) * width_ + x];
        at = std::max(at, float(c));
        dirty_.left = std::min(dirty_.left, double(x));
        dirty_.top = std::min(dirty_.top, double(y));
        dirty_.right = std::max(dirty_.right, double(x));
        dirty_.bottom = std::max(dirty_.bottom, double(y));
      }
    }
  }

  void segment(PlotPoint a, PlotPoint b, double width) {
    const double ax = a.x * scale_, ay = a.y * scale_;
    const double bx = b.x * scale_, by = b.y * scale_;
    const double half = std::max(width * scale_, 1.0) / 2;
    const double dx = bx - ax, dy = by - ay;
    const double squared = dx * dx + dy * dy;
    cover(std::min(ax, bx) - half, std::min(ay, by) - half,
          std::max(ax, bx) + half, std::max(ay, by) + half,
          [&](double px, double py) {
            double t =
                squared > 0 ? ((px - ax) * dx + (py - ay) * dy) / squared : 0;
            t = std::clamp(t, 0.0, 1.0);
            return half + 0.5 -
                   distance(px - (ax + t * dx), py - (ay + t * dy));
          });
  }

  // Blends the colour in by the coverage noted, and clears it; only the
  // box that the shape touched is gone through.
  void paint(Colour c) {
    const std::uint8_t colour[3] = {c.r, c.g, c.b};
    for (int y = int(dirty_.top); y <= int(dirty_.bottom); ++y) {
      for (int x = int(dirty_.left); x <= int(dirty_.right); ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
        const float a = cover_[i];
        if (a <= 0) continue;
        cover_[i] = 0;
        std::uint8_t* p = &pixels_[i * 3];
        for (int k = 0; k < 3; ++k) {
          p[k] = static_cast<std::uint8_t>(
              std::lround(p[k] + (colour[k] - p[k]) * double(a)));
        }
      }
    }
    dirty_ = kNothing;
  }

  static constexpr Box kNothing{1e9, 1e9, -1, -1};

  int width_, height_;
  double scale_;
  std::vector<std::uint8_t> pixels_;
  std::vector<float> cover_;
  Box clip_{0, 0, 0, 0};
  Box dirty_ = kNothing;
};

constexpr Colour kGrid{0xDD, 0xDD, 0xDD}, kFrame{0x88, 0x88, 0x88},
    kAxis{0x55, 0x55, 0x55}, kCurve{0x1F, 0x4F, 0xBF},
    kTangent{0xC0, 0x39, 0x2B}, kMark{0x11, 0x11, 0x11},
    kLeader{0x22, 0x22, 0x22}, kText{0x22, 0x22, 0x22},
    kGiven{0x77, 0x77, 0x77}, kWhite{0xFF, 0xFF, 0xFF};

// A point of a cubic Bézier piece.
PlotPoint bezier(const CurvePiece& c, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t,
               e = t * t * t;
  return {a * c.from.x + b * c.control1.x + d * c.control2.x + e * c.to.x,
          a * c.from.y + b * c.control1.y + d * c.control2.y + e * c.to.y};
}

// A small stroke font for the PNG's numbers and labels: each glyph a few
// polylines on a grid whose capitals are 7 high (y up from the baseline),
// separated by a jump (a point of NaN), and its advance. It has what the
// graphs write: digits, signs, brackets, the bar and the names of points
// (B, P, W, and S and N where a line meets the axes) and lines; a
// character it lacks leaves a gap.
struct Glyph {
  char32_t c;
  double advance;
  std::vector<PlotPoint> strokes;
};

constexpr double kJump = 1e300;  // ends a stroke

const std::vector<Glyph>& glyphs() {
  static const std::vector<Glyph> table = [] {
    const PlotPoint j{kJump, kJump};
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
      Glyph sub = t[static_cast<std::size_t>(d)];
      sub.c = U'\u2080' + static_cast<char32_t>(d);
      sub.advance *= 0.65;
      for (PlotPoint& p : sub.strokes) {
        if (p.x != kJump) p = {p.x * 0.65, p.y * 0.65 - 2};
      }
      t.push_back(sub);
    }
    return t;
  }();
  return table;
}

const Glyph* glyphOf(char32_t c) {
  for (const Glyph& g : glyphs()) {
    if (g.c == c) return &g;
  }
  return nullptr;
}

// How the font's grid maps to drawing units at a font size: a capital is
// 0.72 em high, as in DejaVu Sans.
double gridUnit(double fontSize) { return fontSize * 0.72 / 7; }

double textWidth(const std::string& text, double fontSize) {
  double width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Glyph* g = glyphOf(io::nextCodePoint(text, i));
    width += g ? g->advance : 5.2;
  }
  return (width - 1.2) * gridUnit(fontSize);
}

// Writes `text` with its baseline at `y`, starting at `x` for `anchor` 0,
// centred on it for 1, ending at it for 2.
void write(Canvas& canvas, const std::string& text, double x, double y,
           int anchor, double fontSize, Colour c) {
  const double unit = gridUnit(fontSize);
  double at = x - textWidth(text, fontSize) * anchor / 2;
  std::vector<std::vector<PlotPoint>> strokes(1);
  for (std::size_t i = 0; i < text.size();) {
    const Glyph* g = glyphOf(io::nextCodePoint(text, i));
    if (g == nullptr) {
      at += 5.2 * unit;
      continue;
    }
    for (const PlotPoint& p : g->strokes) {
      if (p.x == kJump) {
        strokes.emplace_back();
      } else {
        strokes.back().push_back({at + p.x * unit, y - p.y * unit});
      }
    }
    strokes.emplace_back();
    at += g->advance * unit;
  }
  canvas.strokes(strokes, 0.085 * fontSize, c);
}

}  // namespace

const MathStyle kStyle{Notation::Text, mark};
const MathStyle kWorkingStyle{Notation::Text, markChain};

std::vector<Run> runsOf(const std::string& sentence) {
  std::vector<Run> runs;
  Run current;
  auto close = [&] {
    if (!current.text.empty()) runs.push_back(current);
    current = Run();
  };
  for (char c : sentence) {
    if (c == kOpen || c == kClose) {
      close();
      current.formula = c == kOpen;
    } else if (c == ' ' && current.formula) {
      current.text += "\u00A0";
    } else {
      current.text += c;
    }
  }
  close();
  return runs;
}

std::string escapeXml(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = io::nextCodePoint(text, i);
    const bool illFormed =
        c == 0xFFFD && text.compare(start, 3, "\xEF\xBF\xBD") != 0;
    const bool allowed = c == 0x09 || c == 0x0A || c == 0x0D ||
                         (c >= 0x20 && c <= 0xD7FF) ||
                         (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
    if (illFormed || !allowed) continue;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += io::utf8(c);
    }
  }
  return out;
}

std::string svgFile(const Task& t) {
  std::string svg = svgGraph(t, 1);
  // Its size, so that a viewer opening the file alone draws it as large
  // as the page does.
  const std::size_t tagEnd = svg.find('>');
  const GraphFrame frame = graphFrame(graphLayout(t).window);
  char size[64];
  std::snprintf(size, sizeof size, " width=\"360\" height=\"%.0f\"",
                360 * frame.height() / frame.width());
  svg.insert(tagEnd, size);
  // The page's style sheet gives the text its font; here the attributes
  // of a group around everything do, after the title, which belongs to
  // the whole drawing.
  std::size_t body = svg.find('>') + 1;
  const std::size_t title = svg.find("</title>", body);
  if (title != std::string::npos) body = title + 8;
  svg.insert(body,
             "\n<g font-family=\"DejaVu Sans, Liberation Sans, Arial, "
             "sans-serif\" font-size=\"11\" fill=\"#222\">");
  svg.insert(svg.rfind("</svg>"), "</g>\n");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg;
}

namespace {

std::string drawnPng(const Task& t) {
  const GraphLayout g = graphLayout(t);
  const GraphWindow& w = g.window;
  const GraphFrame frame = graphFrame(w);
  // Two and a half pixels a unit: some 900 pixels across, some 330 per
  // inch at the key's width.
  constexpr double kScale = 2.5;
  Canvas canvas(int(frame.width() * kScale), int(frame.height() * kScale),
                kScale);
  canvas.unclip();
  const double left = frame.left, top = frame.top;
  auto at = [&](double x, double y) { return PlotPoint{left + x, top + y}; };
  // The ticks count in steps, as the SVG's do, so that no sum of
  // fractions drifts.
  const double firstX = std::ceil(w.xMin / w.xStep - 1e-9);
  for (double k = firstX; k * w.xStep <= w.xMax + 1e-9 * w.xStep; ++k) {
    const double x = k * w.xStep, px = g.plotX(x);
    canvas.line(at(px, 0), at(px, w.height), 1, kGrid);
    write(canvas, tickNumber(x, w.xDecimals), left + px,
          top + w.height + 4 + frame.tickFont, 1, frame.tickFont, kText);
  }
  const double firstY = std::ceil(w.yMin / w.yStep - 1e-9);
  for (double k = firstY; k * w.yStep <= w.yMax + 1e-9 * w.yStep; ++k) {
    const double y = k * w.yStep, py = g.plotY(y);
    canvas.line(at(0, py), at(kPlotWidth, py), 1, kGrid);
    write(canvas, tickNumber(y, w.yDecimals), left - 5,
          top + py + 0.35 * frame.tickFont, 2, frame.tickFont, kText);
  }
  canvas.polyline({at(0, 0), at(kPlotWidth, 0), at(kPlotWidth, w.height),
                   at(0, w.height), at(0, 0)},
                  1, kFrame);
  canvas.clip(left, top, left + kPlotWidth, top + w.height);
  if (w.yMin <= 0 && 0 <= w.yMax) {
    canvas.line(at(0, g.plotY(0)), at(kPlotWidth, g.plotY(0)), 1.2, kAxis);
  }
  if (w.xMin <= 0 && 0 <= w.xMax) {
    canvas.line(at(g.plotX(0), 0), at(g.plotX(0), w.height), 1.2, kAxis);
  }
  for (const GraphLayout::Triangle& t : g.triangles) {
    const PlotPoint corners[3] = {at(t.corners[0].x, t.corners[0].y),
                                  at(t.corners[1].x, t.corners[1].y),
                                  at(t.corners[2].x, t.corners[2].y)};
    canvas.triangle(corners, kTangent, 0.15);
  }
  for (const GraphLine& l : g.givenLines) {
    canvas.line(at(l.from.x, l.from.y), at(l.to.x, l.to.y), 1.5, kGiven);
  }
  std::vector<PlotPoint> curve;
  for (const CurvePiece& c : g.curve) {
    if (curve.empty()) curve.push_back(at(c.from.x, c.from.y));
    constexpr int kSteps = 16;
    for (int i = 1; i <= kSteps; ++i) {
      const PlotPoint p = bezier(c, double(i) / kSteps);
      curve.push_back(at(p.x, p.y));
    }
  }
  canvas.polyline(curve, 2, kCurve);
  for (std::size_t i = 0; i < g.tangents.size(); ++i) {
    const GraphLine& l = g.tangents[i];
    canvas.line(at(l.from.x, l.from.y), at(l.to.x, l.to.y), 1.5, kTangent,
                g.dashes[i].on, g.dashes[i].off);
  }
  for (const PlotPoint& m : g.marks) canvas.disc(at(m.x, m.y), 3.5, kMark);
  // A point the task gives is hollow, apart from the answers' points.
  for (const PlotPoint& m : g.givenMarks) {
    canvas.disc(at(m.x, m.y), 4.1, kMark);
    canvas.disc(at(m.x, m.y), 2.9, kWhite);
  }
  for (const PlotPoint& m : g.axisMarks)
    canvas.disc(at(m.x, m.y), 2.5, kTangent);
  const auto label = [&](const GraphLabel& l) {
    if (l.leader) {
      canvas.line(at(l.leaderFrom.x, l.leaderFrom.y),
                  at(l.leaderTo.x, l.leaderTo.y), 0.8, kLeader);
    }
    write(canvas, l.text, left + (l.box.left + l.box.right) / 2,
          top + (l.box.top + l.box.bottom) / 2 +
              kBaselineBelowMiddleEm * kLabelEm,
          1, kLabelEm, kText);
  };
  for (const GraphLabel& l : g.labels) label(l);
  for (const GraphLabel& l : g.givenMarkLabels) label(l);
  for (const GraphLabel& l : g.axisMarkLabels) label(l);
  for (const GraphLabel& l : g.lineNames) label(l);
  for (const GraphLabel& l : g.givenLineLabels) label(l);
  return canvas.png();
}

}  // namespace

std::string pngFile(const Task& t) {
  // The web page renders every format of a sheet as soon as it is made,
  // and both office formats hold the same pictures: each is drawn once
  // and kept, by its SVG, which shows all that it shows. The store is
  // emptied now and then, so that it stays small; the command and the
  // page's worker each run one thread.
  static std::map<std::string, std::string> drawn;
  const std::string key = svgFile(t);
  const auto found = drawn.find(key);
  if (found != drawn.end()) return found->second;
  if (drawn.size() >= 256) drawn.clear();
  return drawn.emplace(key, drawnPng(t)).first->second;
}

double graphHeightMm(const Task& t, double widthMm) {
  const GraphFrame frame = graphFrame(graphLayout(t).window);
  return widthMm * frame.height() / frame.width();
}

}  // namespace tangent::sheet::office
