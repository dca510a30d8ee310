#include "formats/office_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "formats/graph_fonts.h"
#include "formats/stroke_font.h"
#include "formats/xml.h"
#include "sheet/extras.h"
#include "sheet/kind.h"

namespace tangent::sheet::office {
namespace {

constexpr std::array<io::Rgb, kInks> kRgb = {{
    {0xDD, 0xDD, 0xDD},  // grid
    {0x88, 0x88, 0x88},  // frame
    {0x55, 0x55, 0x55},  // axis
    {0x1F, 0x4F, 0xBF},  // curve
    {0xC0, 0x39, 0x2B},  // tangent
    {0x11, 0x11, 0x11},  // mark
    {0x22, 0x22, 0x22},  // text
    {0x77, 0x77, 0x77},  // given
    {0xFF, 0xFF, 0xFF},  // white
}};

// The length of (x, y) by the square root, which IEEE 754 rounds exactly:
// the library's hypot() may differ in its last bit between the command and
// the web page, and so the pixels' bytes.
double distance(double x, double y) { return std::sqrt(x * x + y * y); }

PlotPoint along(PlotPoint a, PlotPoint b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The part of the segment from a to b within `box`, by Liang and Barsky:
// the segment is a + t·(b − a) for t in [0, 1], and each side of the box
// bounds t from one side. False where nothing of it is inside.
bool clipped(PlotPoint& a, PlotPoint& b, const PlotBox& box) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top,
                       box.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  const PlotPoint from = along(a, b, t0), to = along(a, b, t1);
  a = from;
  b = to;
  return true;
}

// The point of a cubic Bézier piece at t.
PlotPoint bezier(const CurvePiece& c, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t,
               e = t * t * t;
  return {a * c.from.x + b * c.control1.x + d * c.control2.x + e * c.to.x,
          a * c.from.y + b * c.control1.y + d * c.control2.y + e * c.to.y};
}

// The piece between t0 and t1 of `c`, itself a cubic Bézier piece: its
// ends are the points there, and its control points lie along the
// tangents a third of the way, scaled to the shorter parameter range.
CurvePiece part(const CurvePiece& c, double t0, double t1) {
  auto derivative = [&](double t) {
    const double u = 1 - t;
    const double a = 3 * u * u, b = 6 * u * t, d = 3 * t * t;
    return PlotPoint{
        a * (c.control1.x - c.from.x) + b * (c.control2.x - c.control1.x) +
            d * (c.to.x - c.control2.x),
        a * (c.control1.y - c.from.y) + b * (c.control2.y - c.control1.y) +
            d * (c.to.y - c.control2.y)};
  };
  const PlotPoint p0 = bezier(c, t0), p3 = bezier(c, t1);
  const PlotPoint d0 = derivative(t0), d1 = derivative(t1);
  const double h = (t1 - t0) / 3;
  return {p0,
          {p0.x + d0.x * h, p0.y + d0.y * h},
          {p3.x - d1.x * h, p3.y - d1.y * h},
          p3};
}

// Where the piece's height crosses `edge`: its y is a cubic in t, which
// changes sign between samples at most this close apart for the gentle
// pieces of the layout, then bisected to a millionth.
void crossings(const CurvePiece& c, double edge, std::vector<double>& at) {
  constexpr int kSamples = 32;
  double before = bezier(c, 0).y - edge;
  for (int k = 1; k <= kSamples; ++k) {
    const double t = double(k) / kSamples;
    const double now = bezier(c, t).y - edge;
    if ((before < 0) != (now < 0)) {
      double lo = double(k - 1) / kSamples, hi = t;
      for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        ((bezier(c, mid).y - edge < 0) == (before < 0) ? lo : hi) = mid;
      }
      at.push_back((lo + hi) / 2);
    }
    before = now;
  }
}

// The curve within the plot's height: the layout's x stays within the
// plot, and its y leaves it where the curve runs off the top or bottom.
std::vector<std::vector<CurvePiece>> clippedCurve(
    const std::vector<CurvePiece>& curve, PlotPoint offset, double height) {
  std::vector<std::vector<CurvePiece>> runs;
  bool joined = false;
  for (const CurvePiece& c : curve) {
    std::vector<double> cuts = {0, 1};
    crossings(c, 0, cuts);
    crossings(c, height, cuts);
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      const double t0 = cuts[i], t1 = cuts[i + 1];
      const double y = bezier(c, (t0 + t1) / 2).y;
      if (t1 <= t0 || y < 0 || y > height) {
        joined = false;
        continue;
      }
      CurvePiece piece = t0 == 0 && t1 == 1 ? c : part(c, t0, t1);
      for (PlotPoint* q :
           {&piece.from, &piece.control1, &piece.control2, &piece.to}) {
        q->x += offset.x;
        q->y += offset.y;
      }
      if (!joined) runs.emplace_back();
      runs.back().push_back(piece);
      joined = true;
    }
  }
  return runs;
}

Stroke solid(std::vector<PlotPoint> points, double width, Ink ink,
             bool inPlot = false) {
  return {std::move(points), width, ink, {}, 0, inPlot};
}

// A straight line of the layout in the picture, cut at the plot's frame.
// Its dashes keep the phase they have on the whole line.
void addLine(Picture& p, const GraphLine& l, PlotPoint offset,
             const PlotBox& plot, double width, Ink ink, DashPattern dash) {
  const PlotPoint start{l.from.x + offset.x, l.from.y + offset.y};
  PlotPoint a = start, b{l.to.x + offset.x, l.to.y + offset.y};
  if (!clipped(a, b, plot)) return;
  p.shapes.push_back(Stroke{
      {a, b}, width, ink, dash, distance(a.x - start.x, a.y - start.y), true});
}

void addLabel(Picture& p, const GraphLabel& l, PlotPoint offset) {
  if (l.leader) {
    p.shapes.push_back(
        solid({{l.leaderFrom.x + offset.x, l.leaderFrom.y + offset.y},
               {l.leaderTo.x + offset.x, l.leaderTo.y + offset.y}},
              0.8, Ink::kText));
  }
  p.shapes.push_back(Words{l.text,
                           {offset.x + (l.box.left + l.box.right) / 2,
                            offset.y + (l.box.top + l.box.bottom) / 2 +
                                kBaselineBelowMiddleEm * kLabelEm},
                           1,
                           kLabelEm,
                           Ink::kText});
}

}  // namespace

io::Rgb rgbOf(Ink ink) { return kRgb[static_cast<std::size_t>(ink)]; }

Picture pictureOf(const Task& t) {
  const GraphLayout g = graphLayout(t);
  const GraphWindow& w = g.window;
  const GraphFrame frame = graphFrame(w);
  Picture p;
  p.width = frame.width();
  p.height = frame.height();
  p.title = graphTitleOf(t);
  const double left = frame.left, top = frame.top;
  const PlotPoint offset{left, top};
  const PlotBox plot{left, top, left + kPlotWidth, top + w.height};
  p.plot = plot;
  // The ticks count in steps, as the web page's do, so that no sum of
  // fractions drifts; their numbers stand outside the plot.
  const double firstX = std::ceil(w.xMin / w.xStep - 1e-9);
  for (double k = firstX; k * w.xStep <= w.xMax + 1e-9 * w.xStep; ++k) {
    const double x = k * w.xStep, px = left + g.plotX(x);
    p.shapes.push_back(
        solid({{px, plot.top}, {px, plot.bottom}}, 1, Ink::kGrid));
    p.shapes.push_back(Words{tickNumber(x, w.xDecimals),
                             {px, plot.bottom + 4 + frame.tickFont},
                             1,
                             frame.tickFont,
                             Ink::kText});
  }
  const double firstY = std::ceil(w.yMin / w.yStep - 1e-9);
  for (double k = firstY; k * w.yStep <= w.yMax + 1e-9 * w.yStep; ++k) {
    const double y = k * w.yStep, py = top + g.plotY(y);
    p.shapes.push_back(
        solid({{plot.left, py}, {plot.right, py}}, 1, Ink::kGrid));
    // The baseline a third of an em below the tick: the number's middle
    // stands at the tick, as the web page's shifted text has it.
    p.shapes.push_back(Words{tickNumber(y, w.yDecimals),
                             {left - 5, py + 0.35 * frame.tickFont},
                             2,
                             frame.tickFont,
                             Ink::kText});
  }
  p.shapes.push_back(solid({{plot.left, plot.top},
                            {plot.right, plot.top},
                            {plot.right, plot.bottom},
                            {plot.left, plot.bottom},
                            {plot.left, plot.top}},
                           1, Ink::kFrame));
  // The triangles with the axes under everything else of the plot.
  for (const GraphLayout::Triangle& tr : g.triangles) {
    Fill f;
    for (int i = 0; i < 3; ++i) {
      f.corners[i] = {left + tr.corners[i].x, top + tr.corners[i].y};
    }
    f.opacity = 0.15;
    p.shapes.push_back(f);
  }
  if (w.yMin <= 0 && 0 <= w.yMax) {
    const double y = top + g.plotY(0);
    p.shapes.push_back(
        solid({{plot.left, y}, {plot.right, y}}, 1.2, Ink::kAxis, true));
  }
  if (w.xMin <= 0 && 0 <= w.xMax) {
    const double x = left + g.plotX(0);
    p.shapes.push_back(
        solid({{x, plot.top}, {x, plot.bottom}}, 1.2, Ink::kAxis, true));
  }
  for (const GraphLine& l : g.givenLines) {
    addLine(p, l, offset, plot, 1.5, Ink::kGiven, {});
  }
  p.shapes.push_back(
      Path{clippedCurve(g.curve, offset, w.height), 2, Ink::kCurve});
  // Dashed, so that curve and tangents stay apart in black and white.
  for (std::size_t i = 0; i < g.tangents.size(); ++i) {
    addLine(p, g.tangents[i], offset, plot, 1.5, Ink::kTangent, g.dashes[i]);
  }
  for (const PlotPoint& m : g.marks) {
    p.shapes.push_back(
        Dot{{left + m.x, top + m.y}, 3.5, Ink::kMark, 0, Ink::kMark});
  }
  // A point the task gives is hollow, apart from the answers' points.
  for (const PlotPoint& m : g.givenMarks) {
    p.shapes.push_back(
        Dot{{left + m.x, top + m.y}, 3.5, Ink::kWhite, 1.2, Ink::kMark});
  }
  // Where a line meets an axis, in the line's colour.
  for (const PlotPoint& m : g.axisMarks) {
    p.shapes.push_back(
        Dot{{left + m.x, top + m.y}, 2.5, Ink::kTangent, 0, Ink::kTangent});
  }
  for (const GraphLabel& l : g.labels) addLabel(p, l, offset);
  for (const GraphLabel& l : g.givenMarkLabels) addLabel(p, l, offset);
  for (const GraphLabel& l : g.axisMarkLabels) addLabel(p, l, offset);
  for (const GraphLabel& l : g.lineNames) addLabel(p, l, offset);
  for (const GraphLabel& l : g.givenLineLabels) addLabel(p, l, offset);
  return p;
}

namespace {

// "12.34": two decimals are a hundredth of a unit.
std::string number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  std::string s(buffer);
  if (s == "-0.00") s = "0.00";
  return s;
}

std::string hex(Ink ink) {
  const io::Rgb c = rgbOf(ink);
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
  return buffer;
}

void svgShape(XmlWriter& x, const Stroke& s) {
  std::string points;
  for (const PlotPoint& q : s.points) {
    if (!points.empty()) points += ' ';
    points += number(q.x) + "," + number(q.y);
  }
  const std::string colour = hex(s.ink), width = number(s.width);
  if (s.dash.on > 0) {
    const std::string dashes = number(s.dash.on) + " " + number(s.dash.off);
    const std::string phase = number(s.dashPhase);
    x.empty("polyline", {{"points", points},
                         {"fill", "none"},
                         {"stroke", colour},
                         {"stroke-width", width},
                         {"stroke-dasharray", dashes},
                         {"stroke-dashoffset", phase}});
  } else {
    x.empty("polyline", {{"points", points},
                         {"fill", "none"},
                         {"stroke", colour},
                         {"stroke-width", width}});
  }
  x.newline();
}

void svgShape(XmlWriter& x, const Path& p) {
  for (const auto& run : p.runs) {
    std::string d =
        "M" + number(run.front().from.x) + " " + number(run.front().from.y);
    for (const CurvePiece& c : run) {
      d += " C" + number(c.control1.x) + " " + number(c.control1.y) + " " +
           number(c.control2.x) + " " + number(c.control2.y) + " " +
           number(c.to.x) + " " + number(c.to.y);
    }
    x.empty("path", {{"d", d},
                     {"fill", "none"},
                     {"stroke", hex(p.ink)},
                     {"stroke-width", number(p.width)}});
    x.newline();
  }
}

void svgShape(XmlWriter& x, const Dot& d) {
  const std::string cx = number(d.centre.x), cy = number(d.centre.y),
                    r = number(d.radius), fill = hex(d.fill);
  if (d.ringWidth > 0) {
    x.empty("circle", {{"cx", cx},
                       {"cy", cy},
                       {"r", r},
                       {"fill", fill},
                       {"stroke", hex(d.ring)},
                       {"stroke-width", number(d.ringWidth)}});
  } else {
    x.empty("circle", {{"cx", cx}, {"cy", cy}, {"r", r}, {"fill", fill}});
  }
  x.newline();
}

void svgShape(XmlWriter& x, const Fill& f) {
  std::string points;
  for (const PlotPoint& q : f.corners) {
    if (!points.empty()) points += ' ';
    points += number(q.x) + "," + number(q.y);
  }
  x.empty("polygon", {{"points", points},
                      {"fill", hex(f.ink)},
                      {"fill-opacity", number(f.opacity)},
                      {"stroke", "none"}});
  x.newline();
}

void svgShape(XmlWriter& x, const Words& w) {
  static const char* const kAnchor[] = {"start", "middle", "end"};
  // The baseline is given as it is: LibreOffice ignores a text's shift by
  // dy, which cut the top tick number in half.
  x.element("text", w.text,
            {{"x", number(w.at.x)},
             {"y", number(w.at.y)},
             {"text-anchor", kAnchor[w.anchor]},
             {"font-size", number(w.size)},
             {"fill", hex(w.ink)}});
  x.newline();
}

}  // namespace

std::string svgOf(const Picture& p) {
  XmlWriter x;
  x.markup("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  const std::string width = number(p.width), height = number(p.height);
  // Its size, so that a viewer opening the file alone draws it as large
  // as the page does.
  x.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                 {"width", width},
                 {"height", height},
                 {"viewBox", "0 0 " + width + " " + height}});
  x.newline().element("title", p.title).newline();
  // No style sheet is there: the font is an attribute of a group around
  // everything.
  x.open("g", {{"font-family",
                "DejaVu Sans, Liberation Sans, Arial, "
                "sans-serif"}});
  x.newline();
  for (const Shape& s : p.shapes) {
    std::visit([&](const auto& shape) { svgShape(x, shape); }, s);
  }
  x.close().newline().close().newline();
  return x.take();
}

namespace {

// Coverage comes in sixteenths: sixteen shades of each ink on white make
// the palette, which leaves edges as smooth as the eye sees at 300 dpi.
constexpr int kLevels = 16;

std::uint8_t indexOf(int ink, int level) {
  return static_cast<std::uint8_t>(1 + ink * kLevels + (level - 1));
}

// The picture in pixels of palette indices, white at 0. A shape's
// coverage of a pixel comes from the pixel centre's distance to it. Where
// two inks meet, the one covering more of the pixel (the later one from
// half on) takes it; one ink over itself keeps its larger coverage, so
// that the joints of a polyline are not painted twice.
class Raster {
 public:
  Raster(int width, int height)
      : width_(width),
        height_(height),
        pixels_(static_cast<std::size_t>(width) * height, 0) {
    unclip();
  }

  // Only pixels whose centre lies in the box (in pixels) are painted.
  void clip(const PlotBox& box) { clip_ = box; }
  void unclip() { clip_ = {0, 0, double(width_), double(height_)}; }

  // A line with round ends, `half` its half width, in pixels.
  void segment(PlotPoint a, PlotPoint b, double half, Ink ink) {
    const double reach = half + 0.5;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = distance(dx, dy);
    const double ux = length > 0 ? dx / length : 1;
    const double uy = length > 0 ? dy / length : 0;
    const double infinity = std::numeric_limits<double>::infinity();
    rows(
        std::min(a.y, b.y) - reach, std::max(a.y, b.y) + reach,
        [&](double py) {
          // The row meets the segment's outline in one interval: the
          // hull of where it meets the discs at both ends and the band
          // between them.
          double lo = infinity, hi = -infinity;
          for (const PlotPoint& end : {a, b}) {
            const double h = reach * reach - (py - end.y) * (py - end.y);
            if (h < 0) continue;
            lo = std::min(lo, end.x - std::sqrt(h));
            hi = std::max(hi, end.x + std::sqrt(h));
          }
          if (length > 0) {
            // Along the segment s = u·(P − a) in [0, length], across it
            // |n·(P − a)| <= reach, n = (−uy, ux): both linear in x.
            double bandLo = std::min(a.x, b.x) - reach;
            double bandHi = std::max(a.x, b.x) + reach;
            auto within = [&](double k, double c, double from, double to) {
              // from <= k·(x − a.x) + c <= to
              if (k == 0) {
                if (c < from || c > to) bandHi = -infinity;
                return;
              }
              double x0 = a.x + (from - c) / k, x1 = a.x + (to - c) / k;
              if (x0 > x1) std::swap(x0, x1);
              bandLo = std::max(bandLo, x0);
              bandHi = std::min(bandHi, x1);
            };
            within(ux, uy * (py - a.y), 0, length);
            within(-uy, ux * (py - a.y), -reach, reach);
            if (bandLo <= bandHi) {
              lo = std::min(lo, bandLo);
              hi = std::max(hi, bandHi);
            }
          }
          return std::pair{lo, hi};
        },
        [&](double px, double py) {
          double t = length > 0 ? ((px - a.x) * ux + (py - a.y) * uy) : 0;
          t = std::clamp(t, 0.0, length);
          return reach - distance(px - (a.x + t * ux), py - (a.y + t * uy));
        },
        ink);
  }

  // A triangle at `opacity`: a pixel's coverage by its centre's least
  // distance inside from the three sides, times the opacity.
  void triangle(const PlotPoint (&corners)[3], double opacity, Ink ink) {
    const PlotPoint a = corners[0], b = corners[1], c = corners[2];
    const double turn = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (turn == 0) return;
    const double sign = turn > 0 ? 1 : -1;
    const double left = std::min({a.x, b.x, c.x}) - 0.5;
    const double right = std::max({a.x, b.x, c.x}) + 0.5;
    rows(
        std::min({a.y, b.y, c.y}) - 0.5, std::max({a.y, b.y, c.y}) + 0.5,
        [&](double) {
          return std::pair{left, right};
        },
        [&](double px, double py) {
          double least = std::numeric_limits<double>::infinity();
          for (int i = 0; i < 3; ++i) {
            const PlotPoint p = corners[i], q = corners[(i + 1) % 3];
            const double d =
                sign * ((q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x)) /
                distance(q.x - p.x, q.y - p.y);
            least = std::min(least, d);
          }
          return std::clamp(least + 0.5, 0.0, 1.0) * opacity;
        },
        ink);
  }

  void disc(PlotPoint c, double radius, Ink ink) {
    round(
        c, radius + 0.5, [&](double d) { return radius + 0.5 - d; }, ink);
  }

  // A ring of `half` half width around the circle of `radius`.
  void ring(PlotPoint c, double radius, double half, Ink ink) {
    round(
        c, radius + half + 0.5,
        [&](double d) { return half + 0.5 - std::abs(d - radius); }, ink);
  }

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  // Paints the rows from `top` to `bottom`: `span(py)` gives the interval
  // of x a row may be covered in, `inside(px, py)` the signed distance in
  // pixels from the shape's edge, 0.5 inside it.
  template <typename Span, typename Inside>
  void rows(double top, double bottom, Span span, Inside inside, Ink ink) {
    const int y0 = std::max(int(std::ceil(std::max(top, clip_.top) - 0.5)), 0);
    const int y1 = std::min(
        int(std::floor(std::min(bottom, clip_.bottom) - 0.5)), height_ - 1);
    for (int y = y0; y <= y1; ++y) {
      const double py = y + 0.5;
      const auto [lo, hi] = span(py);
      if (lo > hi) continue;
      const int x0 =
          std::max(int(std::ceil(std::max(lo, clip_.left) - 0.5)), 0);
      const int x1 = std::min(int(std::floor(std::min(hi, clip_.right) - 0.5)),
                              width_ - 1);
      for (int x = x0; x <= x1; ++x) plot(x, y, inside(x + 0.5, py), ink);
    }
  }

  template <typename Inside>
  void round(PlotPoint c, double reach, Inside inside, Ink ink) {
    rows(
        c.y - reach, c.y + reach,
        [&](double py) {
          const double h = reach * reach - (py - c.y) * (py - c.y);
          const double w = h > 0 ? std::sqrt(h) : -1;
          return std::pair{c.x - w, c.x + w};
        },
        [&](double px, double py) {
          return inside(distance(px - c.x, py - c.y));
        },
        ink);
  }

  void plot(int x, int y, double coverage, Ink ink) {
    const int level =
        int(std::lround(std::clamp(coverage, 0.0, 1.0) * kLevels));
    if (level == 0) return;
    std::uint8_t& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    if (ink == Ink::kWhite) {
      // White over anything clears it, from half on.
      if (level * 2 >= kLevels) p = 0;
      return;
    }
    const int i = static_cast<int>(ink);
    if (p == 0) {
      p = indexOf(i, level);
      return;
    }
    const int under = (p - 1) / kLevels, underLevel = (p - 1) % kLevels + 1;
    if (under == i) {
      p = indexOf(i, std::max(level, underLevel));
    } else if (level >= std::min(underLevel, kLevels / 2)) {
      p = indexOf(i, level);
    }
  }

  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  PlotBox clip_;
};

void line(Raster& r, PlotPoint a, PlotPoint b, double width, Ink ink) {
  const double half = std::max(width * kPngScale, 1.0) / 2;
  r.segment({a.x * kPngScale, a.y * kPngScale},
            {b.x * kPngScale, b.y * kPngScale}, half, ink);
}

// The plot's frame in pixels, for the shapes cut at it.
PlotBox scaled(const PlotBox& b) {
  return {b.left * kPngScale, b.top * kPngScale, b.right * kPngScale,
          b.bottom * kPngScale};
}

void paintStroke(Raster& r, const Stroke& s) {
  if (s.dash.on <= 0) {
    for (std::size_t i = 1; i < s.points.size(); ++i) {
      line(r, s.points[i - 1], s.points[i], s.width, s.ink);
    }
    return;
  }
  // Dash k covers [k·period − phase, k·period − phase + on] along the run.
  const double period = s.dash.on + s.dash.off;
  double start = -std::fmod(s.dashPhase, period);
  for (std::size_t i = 1; i < s.points.size(); ++i) {
    const PlotPoint a = s.points[i - 1], b = s.points[i];
    const double length = distance(b.x - a.x, b.y - a.y);
    for (double on = start; on < length; on += period) {
      const double from = std::max(on, 0.0);
      const double to = std::min(on + s.dash.on, length);
      if (to > from) {
        line(r, along(a, b, from / length), along(a, b, to / length), s.width,
             s.ink);
      }
    }
    start = std::fmod(start - length, period);
    if (start > 0) start -= period;
  }
}

void paint(Raster& r, const PlotBox& plot, const Stroke& s) {
  if (s.inPlot) r.clip(scaled(plot));
  paintStroke(r, s);
  r.unclip();
}

void paint(Raster& r, const PlotBox& plot, const Path& p) {
  r.clip(scaled(plot));
  for (const auto& run : p.runs) {
    for (const CurvePiece& c : run) {
      // Straight pieces short enough that the polyline keeps within a
      // tenth of a pixel of the curve.
      const double chord =
          distance(c.to.x - c.from.x, c.to.y - c.from.y) +
          distance(c.control1.x - c.from.x, c.control1.y - c.from.y) +
          distance(c.control2.x - c.to.x, c.control2.y - c.to.y);
      const int steps =
          std::clamp(int(std::ceil(std::sqrt(chord * kPngScale) * 1.5)), 2, 64);
      PlotPoint before = c.from;
      for (int i = 1; i <= steps; ++i) {
        const PlotPoint now = bezier(c, double(i) / steps);
        line(r, before, now, p.width, p.ink);
        before = now;
      }
    }
  }
  r.unclip();
}

void paint(Raster& r, const PlotBox&, const Dot& d) {
  const PlotPoint c{d.centre.x * kPngScale, d.centre.y * kPngScale};
  r.disc(c, d.radius * kPngScale, d.fill);
  if (d.ringWidth > 0) {
    r.ring(c, d.radius * kPngScale, d.ringWidth * kPngScale / 2, d.ring);
  }
}

void paint(Raster& r, const PlotBox& plot, const Fill& f) {
  PlotPoint corners[3];
  for (int i = 0; i < 3; ++i) {
    corners[i] = {f.corners[i].x * kPngScale, f.corners[i].y * kPngScale};
  }
  r.clip(scaled(plot));
  r.triangle(corners, f.opacity, f.ink);
  r.unclip();
}

void paint(Raster& r, const PlotBox&, const Words& w) {
  for (const auto& stroke :
       strokeText(w.text, w.at.x, w.at.y, w.anchor, w.size)) {
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      line(r, stroke[i - 1], stroke[i], strokeWidth(w.size), w.ink);
    }
  }
}

}  // namespace

const std::vector<io::Rgb>& pngPalette() {
  static const std::vector<io::Rgb> palette = [] {
    std::vector<io::Rgb> p = {{0xFF, 0xFF, 0xFF}};
    for (int ink = 0; ink < kInks; ++ink) {
      const io::Rgb c = kRgb[static_cast<std::size_t>(ink)];
      for (int level = 1; level <= kLevels; ++level) {
        auto mix = [&](int v) {
          return static_cast<std::uint8_t>(
              std::lround(255 + (v - 255) * double(level) / kLevels));
        };
        p.push_back({mix(c.r), mix(c.g), mix(c.b)});
      }
    }
    return p;
  }();
  return palette;
}

Pixels pixelsOf(const Picture& p) {
  Pixels out;
  out.width = int(p.width * kPngScale);
  out.height = int(p.height * kPngScale);
  Raster r(out.width, out.height);
  for (const Shape& s : p.shapes) {
    std::visit([&](const auto& shape) { paint(r, p.plot, shape); }, s);
  }
  out.indices = r.pixels();
  return out;
}

std::string pngOf(const Picture& p) {
  const Pixels px = pixelsOf(p);
  // 11,811 pixels a metre: 300 an inch, so that a reader that sizes by it
  // gets a print size near the one the documents give.
  return io::indexedPng(px.width, px.height, px.indices, pngPalette(), 11811);
}

}  // namespace tangent::sheet::office
