#include "sheet/graph.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "io/utf8.h"
#include "sheet/kind.h"
#include "sheet/notation.h"
#include "sheet/wording.h"

namespace tangent::sheet {
namespace {

constexpr double kW = kPlotWidth, kH = kPlotHeight;

// How far apart, in plot units, the curve and a tangent must come near
// their touching point for the eye to see two lines.
constexpr double kApart = 12;
// Only this close to the touching point does their parting count.
constexpr double kNear = 0.2 * kW;

// The smallest of 1, 2, 5, 10, 20, 50, ... that puts at most ten ticks
// on `span`.
std::int64_t tickStep(std::int64_t span) {
  for (std::int64_t step = 1;; step *= 10) {
    for (std::int64_t m : {1, 2, 5}) {
      if (span / (m * step) <= 10) return m * step;
    }
  }
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
  return -floorDiv(-a, b);
}

// Whether t <= s * sqrt(d) for d >= 0 and s = ±1, decided in whole
// numbers: for s = 1 it holds when t <= 0 or t² <= d; for s = −1 only
// when t <= 0 and t² >= d.
bool atMostSignedRoot(std::int64_t t, std::int64_t d, int s) {
  if (s > 0) return t <= 0 || t * t <= d;
  return t <= 0 && t * t >= d;
}

// floor((−b + s·√d) / q) exactly. The guess in binary64 is off by at
// most one, and k is the floor exactly when k·q <= −b + s·√d <
// (k + 1)·q, that is k·q + b <= s·√d < (k + 1)·q + b for q > 0.
std::int64_t floorRoot(std::int64_t b, std::int64_t d, int s, std::int64_t q) {
  if (q < 0) {  // (−b + s√d) / q = (b − s√d) / (−q)
    q = -q;
    b = -b;
    s = -s;
  }
  std::int64_t k = static_cast<std::int64_t>(
      std::floor((-double(b) + s * std::sqrt(double(d))) / double(q)));
  while (!atMostSignedRoot(k * q + b, d, s)) --k;
  while (atMostSignedRoot((k + 1) * q + b, d, s)) ++k;
  return k;
}

std::int64_t ceilRoot(std::int64_t b, std::int64_t d, int s, std::int64_t q) {
  // ceil(N / q) = −floor(−N / q), and −N = −(−b) + (−s)·√d.
  return -floorRoot(-b, d, -s, q);
}

double f(const Exercise& e, double x) {
  return e.a0 + x * (e.a1 + x * (e.a2 + x * e.a3));
}

double slopeAt(const Exercise& e, double x) {
  return e.a1 + x * (2 * e.a2 + 3 * e.a3 * x);
}

// A point of the graph with the slope of its tangent.
struct KeyPoint {
  double x, y, slope;
};

// Where a graph is worth seeing: the touching points, the turning points
// (f′(x) = 0) and the point of inflection, with the whole-number range
// [low, high] that holds them all.
struct Shape {
  std::vector<KeyPoint> touching, turning, inflection;
  std::int64_t low = 0, high = 0;
  bool any = false;
};

Shape shapeOf(const Task& s) {
  const Exercise e = s.exercise();
  Shape shape;
  auto hold = [&](std::int64_t low, std::int64_t high) {
    shape.low = shape.any ? std::min(shape.low, low) : low;
    shape.high = shape.any ? std::max(shape.high, high) : high;
    shape.any = true;
  };
  for (const Touch& a : s.touches) {
    shape.touching.push_back({double(a.x), double(a.y), a.m.toDouble()});
    hold(a.x, a.x);
  }
  if (s.a3 != 0) {
    // f′(x) = 3·a3·x² + 2·a2·x + a1 = 0 at x = (−a2 ± √(a2² − 3·a1·a3)) /
    // (3·a3); f″(x) = 0 at x = −a2 / (3·a3).
    const std::int64_t d = s.a2 * s.a2 - 3 * s.a1 * s.a3;
    const std::int64_t q = 3 * s.a3;
    if (d > 0) {
      for (int sign : {-1, 1}) {
        const double x = (-double(s.a2) + sign * std::sqrt(double(d))) / q;
        shape.turning.push_back({x, f(e, x), 0});
        hold(floorRoot(s.a2, d, sign, q), ceilRoot(s.a2, d, sign, q));
      }
    }
    const double x = -double(s.a2) / double(q);
    shape.inflection.push_back({x, f(e, x), slopeAt(e, x)});
    hold(floorDiv(-s.a2, q), ceilDiv(-s.a2, q));
  } else if (s.a2 != 0) {
    // The vertex of the parabola: f′(x) = 2·a2·x + a1 = 0.
    const double x = -double(s.a1) / double(2 * s.a2);
    shape.turning.push_back({x, f(e, x), 0});
    hold(floorDiv(-s.a1, 2 * s.a2), ceilDiv(-s.a1, 2 * s.a2));
  }
  return shape;
}

// Widens [low, high] to at least `span`, about its middle.
void widen(std::int64_t& low, std::int64_t& high, std::int64_t span) {
  if (high - low >= span) return;
  const std::int64_t missing = span - (high - low);
  low -= missing / 2;
  high += missing - missing / 2;
}

// How clearly the curve parts from the tangent at each judged point when
// y runs over [low, low + span]: the least, over the points, of the
// largest distance in plot units, measured across the tangent, between
// the visible curve and the tangent within kNear of the point.
double parting(const Exercise& e, const GraphWindow& w,
               const std::vector<KeyPoint>& points, double low, double span) {
  const double xSpan = double(w.xMax - w.xMin);
  const double sx = kW / xSpan, sy = kH / span;
  double least = kApart;
  constexpr int kSamples = 400;
  for (const KeyPoint& p : points) {
    // Across a line of plot slope s, a vertical distance shrinks by
    // √(1 + s²).
    const double across = std::hypot(1.0, p.slope * sy / sx);
    double most = 0;
    for (int k = 0; k <= kSamples; ++k) {
      const double x = double(w.xMin) + xSpan * k / kSamples;
      if (std::abs(x - p.x) * sx > kNear) continue;
      const double y = f(e, x);
      if (y < low || y > low + span) continue;
      most =
          std::max(most, std::abs(y - p.y - p.slope * (x - p.x)) * sy / across);
    }
    least = std::min(least, most);
  }
  return least;
}

// Where a label may go and what it must keep clear of, in plot units.
struct Obstacles {
  std::vector<std::pair<PlotPoint, PlotPoint>> lines;  // curve and tangents
  std::vector<std::pair<PlotPoint, PlotPoint>> axes;   // kept clear if can be
  std::vector<PlotBox> marks, labels;
};

bool segmentMeetsBox(PlotPoint a, PlotPoint b, const PlotBox& r) {
  // Liang–Barsky: the segment a + t·(b − a), 0 <= t <= 1, is cut down to
  // each of the four half planes of the box; it meets the box when
  // something is left.
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  auto cut = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  return cut(-dx, a.x - r.left) && cut(dx, r.right - a.x) &&
         cut(-dy, a.y - r.top) && cut(dy, r.bottom - a.y);
}

PlotBox grown(const PlotBox& b, double by) {
  return {b.left - by, b.top - by, b.right + by, b.bottom + by};
}

bool boxesMeet(const PlotBox& a, const PlotBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

// Whether `box` is free: inside the plot, clear of the curve, the
// tangents, the marks and the labels placed so far, and, when `axes`,
// of the axes too.
bool isFree(const PlotBox& box, const Obstacles& o, bool axes) {
  constexpr double kEdge = 3, kLine = 3.5, kMark = 3, kLabel = 4;
  if (box.left < kEdge || box.top < kEdge || box.right > kW - kEdge ||
      box.bottom > kH - kEdge) {
    return false;
  }
  const PlotBox nearLine = grown(box, kLine);
  for (const auto& [a, b] : o.lines) {
    if (segmentMeetsBox(a, b, nearLine)) return false;
  }
  if (axes) {
    const PlotBox nearAxis = grown(box, 1);
    for (const auto& [a, b] : o.axes) {
      if (segmentMeetsBox(a, b, nearAxis)) return false;
    }
  }
  const PlotBox nearMark = grown(box, kMark);
  for (const PlotBox& m : o.marks) {
    if (boxesMeet(nearMark, m)) return false;
  }
  const PlotBox nearLabel = grown(box, kLabel);
  for (const PlotBox& l : o.labels) {
    if (boxesMeet(nearLabel, l)) return false;
  }
  return true;
}

PlotBox boxAt(PlotPoint centre, PlotPoint size) {
  return {centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2,
          centre.y + size.y / 2};
}

// The point of `box` nearest to `p`.
PlotPoint nearestOf(const PlotBox& box, PlotPoint p) {
  return {std::clamp(p.x, box.left, box.right),
          std::clamp(p.y, box.top, box.bottom)};
}

// The label of a point at `p`: in one of eight directions at one of two
// distances, the first of them that is free; else the free place nearest
// to the point, with a leader line to it.
GraphLabel placeLabel(PlotPoint p, PlotPoint size, bool preferLeft,
                      const Obstacles& o) {
  // Up first: a reader looks for a point's name above it; then the sides.
  const int side = preferLeft ? -1 : 1;
  const int directions[8][2] = {{side, -1}, {-side, -1}, {side, 1}, {-side, 1},
                                {side, 0},  {-side, 0},  {0, -1},   {0, 1}};
  for (bool axes : {true, false}) {
    for (double gap : {5.0, 14.0}) {
      for (const auto& d : directions) {
        // Diagonal places keep a corner, not a side, at the gap.
        const double g = d[0] != 0 && d[1] != 0 ? 0.7 * gap : gap;
        const PlotPoint centre{p.x + d[0] * (g + size.x / 2),
                               p.y + d[1] * (g + size.y / 2)};
        const PlotBox box = boxAt(centre, size);
        if (isFree(box, o, axes)) return {box, false, {}, {}};
      }
    }
  }
  // The places of a grid over the plot, nearest first (ties in the order
  // of the grid, row by row): the first free one is the nearest free one,
  // found without testing the far ones. A heap hands them out in that
  // order without sorting the many that are never reached.
  struct Place {
    double distance;
    std::size_t order;
    PlotBox box;
  };
  std::vector<Place> places;
  constexpr double kGrid = 4;
  for (double cy = size.y / 2; cy <= kH - size.y / 2; cy += kGrid) {
    for (double cx = size.x / 2; cx <= kW - size.x / 2; cx += kGrid) {
      const PlotBox box = boxAt({cx, cy}, size);
      const PlotPoint near = nearestOf(box, p);
      places.push_back(
          {std::hypot(near.x - p.x, near.y - p.y), places.size(), box});
    }
  }
  const auto farther = [](const Place& a, const Place& b) {
    return a.distance != b.distance ? a.distance > b.distance
                                    : a.order > b.order;
  };
  std::make_heap(places.begin(), places.end(), farther);
  GraphLabel best;
  bool found = false;
  for (auto end = places.end(); end != places.begin(); --end) {
    std::pop_heap(places.begin(), end, farther);
    if (isFree(end[-1].box, o, false)) {
      best.box = end[-1].box;
      found = true;
      break;
    }
  }
  if (!found) {
    // Nowhere free: above right of the point, kept inside the plot.
    const double cx =
        std::clamp(p.x + 5 + size.x / 2, size.x / 2 + 3, kW - size.x / 2 - 3);
    const double cy =
        std::clamp(p.y - 5 - size.y / 2, size.y / 2 + 3, kH - size.y / 2 - 3);
    return {boxAt({cx, cy}, size), false, {}, {}};
  }
  // The leader runs from just outside the mark to just short of the box.
  const PlotPoint near = nearestOf(best.box, p);
  const double dx = near.x - p.x, dy = near.y - p.y;
  const double length = std::hypot(dx, dy);
  if (length > 10) {
    best.leader = true;
    best.leaderFrom = {p.x + dx * 5 / length, p.y + dy * 5 / length};
    best.leaderTo = {near.x - dx * 2 / length, near.y - dy * 2 / length};
  }
  return best;
}

// Every x in [low, high] where f(x) = level, found on each stretch where
// f is monotone (between turning points) by bisection.
std::vector<double> crossings(const Exercise& e, const Shape& shape, double low,
                              double high, double level) {
  std::vector<double> cuts = {low};
  for (const KeyPoint& t : shape.turning) {
    if (t.x > low && t.x < high) cuts.push_back(t.x);
  }
  cuts.push_back(high);
  std::sort(cuts.begin(), cuts.end());
  std::vector<double> out;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    double a = cuts[i], b = cuts[i + 1];
    const double ga = f(e, a) - level, gb = f(e, b) - level;
    if (ga == 0) out.push_back(a);
    if ((ga < 0) == (gb < 0) || gb == 0) continue;
    for (int k = 0; k < 200 && a < b; ++k) {
      const double m = a + (b - a) / 2;
      if (m <= a || m >= b) break;
      if ((f(e, m) - level < 0) == (ga < 0)) {
        a = m;
      } else {
        b = m;
      }
    }
    out.push_back(a + (b - a) / 2);
  }
  if (f(e, high) == level) out.push_back(high);
  return out;
}

// Text widths in em, at least those of DejaVu Sans (the SVG's sans-serif
// on this kind of machine, wider than most) and of Latin Modern in math
// mode with the spaces around \mid.
double emWidth(char32_t c) {
  switch (c) {
    case ' ':
      return 0.32;
    case '|':
      return 0.34;
    case '(':
    case ')':
      return 0.4;
    case 0x2212:  // −
      return 0.84;
    case 'B':
      return 0.76;
    default:
      return 0.64;
  }
}

}  // namespace

std::string labelText(const Task& t, int i, Notation n) {
  const Touch& a = t.touches[static_cast<std::size_t>(i)];
  return point(a.x, a.y, answerIndex(t, i), n, t.kind->pointName());
}

double textEm(const std::string& text) {
  double em = 0;
  for (std::size_t i = 0; i < text.size();) {
    em += emWidth(io::nextCodePoint(text, i));
  }
  return em;
}

double valueAt(const Task& t, double x) { return f(t.exercise(), x); }

double GraphLayout::plotX(double x) const {
  return (x - double(window.xMin)) * kW / double(window.xMax - window.xMin);
}
double GraphLayout::plotY(double y) const {
  return (double(window.yMax) - y) * kH / double(window.yMax - window.yMin);
}
double GraphLayout::valueX(double x) const {
  return double(window.xMin) + x * double(window.xMax - window.xMin) / kW;
}
double GraphLayout::valueY(double y) const {
  return double(window.yMax) - y * double(window.yMax - window.yMin) / kH;
}

PlotPoint labelSize(const std::string& text) {
  const double em = textEm(text);
  const double unit = std::max(kLabelEm, 7 / kLatexUnitPt);
  return {em * unit + 2, kLabelHeightEm * unit};
}

namespace {

// The window with `room` units beside the points worth seeing, and how
// clearly the curve parts from the tangents in it (see parting()).
GraphWindow fitWindow(const Task& s, const Shape& shape, std::int64_t room,
                      double& clearest) {
  const Exercise e = s.exercise();
  GraphWindow w;
  w.xMin = (shape.any ? shape.low : 0) - room;
  w.xMax = (shape.any ? shape.high : 0) + room;
  widen(w.xMin, w.xMax, 6);

  // The curve's range across the x window: its ends and turning points.
  const double atMin = f(e, double(w.xMin)), atMax = f(e, double(w.xMax));
  double fLow = std::min(atMin, atMax), fHigh = std::max(atMin, atMax);
  for (const KeyPoint& t : shape.turning) {
    fLow = std::min(fLow, t.y);
    fHigh = std::max(fHigh, t.y);
  }
  // What must be in view, a tenth of the height from the edges.
  double coreLow = (fLow + fHigh) / 2, coreHigh = coreLow;
  if (!shape.touching.empty()) {
    coreLow = coreHigh = shape.touching[0].y;
    for (const KeyPoint& p : shape.touching) {
      coreLow = std::min(coreLow, p.y);
      coreHigh = std::max(coreHigh, p.y);
    }
  }
  const double least = std::max(4.0, (coreHigh - coreLow) / 0.8);
  // The whole curve with a tenth of the height to spare on either side.
  const double full = std::max(least, 1.2 * (fHigh - fLow));
  auto placed = [&](double span) {
    double low = span >= full
                     ? (fLow + fHigh - span) / 2
                     : std::clamp((coreLow + coreHigh - span) / 2,
                                  fLow - 0.1 * span, fHigh + 0.1 * span - span);
    low = std::min(low, coreLow - 0.1 * span);
    return std::max(low, coreHigh + 0.1 * span - span);
  };
  // The whole curve when it parts visibly from the tangents there; else
  // the largest window, cut down step by step towards the touching
  // points, in which it does; where none does, the clearest. Without a
  // touching point the whole curve: the window holds its turning points
  // and inflection, and so its shape.
  double span = full, bestSpan = full;
  clearest = -1;
  for (;;) {
    const double p = parting(e, w, shape.touching, placed(span), span);
    if (p > clearest) {
      clearest = p;
      bestSpan = span;
    }
    if (p >= kApart || span <= least) break;
    span = std::max(least, span * 0.85);
  }
  const double yLow = placed(bestSpan);
  w.yMin = static_cast<std::int64_t>(std::floor(yLow));
  w.yMax = static_cast<std::int64_t>(std::ceil(yLow + bestSpan));
  w.xStep = tickStep(w.xMax - w.xMin);
  w.yStep = tickStep(w.yMax - w.yMin);
  return w;
}

}  // namespace

GraphWindow graphWindow(const Task& s) {
  const Shape shape = shapeOf(s);
  // Room beside the points worth seeing: a sixth of their spread, at least
  // two units. Near a point of inflection the curve parts from its tangent
  // only as (x − x₀)³: a wider window shows that parting larger, since in
  // plot units it grows with the square of the window's width; so the
  // room grows until the parting is clear, within five times its start.
  const std::int64_t start =
      std::max<std::int64_t>(2, ceilDiv(shape.high - shape.low, 6));
  GraphWindow best;
  double bestParting = -1;
  for (std::int64_t room = start; room <= 5 * start;
       room = std::max(room + 1, room * 3 / 2)) {
    double parting = 0;
    const GraphWindow w = fitWindow(s, shape, room, parting);
    if (parting > bestParting) {
      bestParting = parting;
      best = w;
    }
    if (parting >= kApart) break;
  }
  return best;
}

GraphLayout graphLayout(const Task& s) {
  const Exercise e = s.exercise();
  const Shape shape = shapeOf(s);
  GraphLayout g;
  g.window = graphWindow(s);
  const GraphWindow& w = g.window;
  const double xSpan = double(w.xMax - w.xMin);
  const double ySpan = double(w.yMax - w.yMin);
  // A quarter of the height beyond each edge: far enough that a line
  // along the band's edge is never seen, near enough for small numbers.
  g.bandLow = double(w.yMin) - 0.25 * ySpan;
  g.bandHigh = double(w.yMax) + 0.25 * ySpan;

  // Between two neighbouring cuts f stays on one side of each band edge.
  std::vector<double> cuts = {double(w.xMin), double(w.xMax)};
  for (double level : {g.bandLow, g.bandHigh}) {
    const std::vector<double> c =
        crossings(e, shape, double(w.xMin), double(w.xMax), level);
    cuts.insert(cuts.end(), c.begin(), c.end());
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double u = cuts[i], v = cuts[i + 1];
    const double middle = f(e, u + (v - u) / 2);
    if (middle > g.bandHigh || middle < g.bandLow) {
      // Outside: a straight piece along the band's edge.
      const double y = g.plotY(middle > g.bandHigh ? g.bandHigh : g.bandLow);
      const double x0 = g.plotX(u), x3 = g.plotX(v);
      g.curve.push_back(
          {{x0, y}, {x0 + (x3 - x0) / 3, y}, {x3 - (x3 - x0) / 3, y}, {x3, y}});
      continue;
    }
    if (!g.curveIntervals.empty() && g.curveIntervals.back().second == u) {
      g.curveIntervals.back().second = v;
    } else {
      g.curveIntervals.push_back({u, v});
    }
    // On [a, b] a cubic is exactly the Bézier piece with inner control
    // points (a + h/3, f(a) + h·f′(a)/3) and (b − h/3, f(b) − h·f′(b)/3),
    // h = b − a. More pieces only keep those control points near the plot.
    for (int n = std::max(1, int(std::ceil((v - u) / xSpan * 24)));; n *= 2) {
      std::vector<CurvePiece> pieces;
      bool small = true;
      for (int k = 0; k < n; ++k) {
        const double a = u + (v - u) * k / n;
        const double b = k + 1 == n ? v : u + (v - u) * (k + 1) / n;
        const double h = b - a;
        const CurvePiece piece{
            {g.plotX(a), g.plotY(f(e, a))},
            {g.plotX(a + h / 3), g.plotY(f(e, a) + h * slopeAt(e, a) / 3)},
            {g.plotX(b - h / 3), g.plotY(f(e, b) - h * slopeAt(e, b) / 3)},
            {g.plotX(b), g.plotY(f(e, b))}};
        for (double y : {piece.control1.y, piece.control2.y}) {
          small = small && y > -kH && y < 2 * kH;
        }
        pieces.push_back(piece);
      }
      if (small || n >= 4096) {
        g.curve.insert(g.curve.end(), pieces.begin(), pieces.end());
        break;
      }
    }
  }

  // Each tangent y = m·x + b where it runs within the band.
  for (const Touch& a : s.touches) {
    const double m = a.m.toDouble(), b = a.b.toDouble();
    double x1 = double(w.xMin), x2 = double(w.xMax);
    if (m != 0) {
      const double at1 = (g.bandLow - b) / m, at2 = (g.bandHigh - b) / m;
      x1 = std::max(x1, std::min(at1, at2));
      x2 = std::min(x2, std::max(at1, at2));
    }
    g.tangentSpans.push_back({x1, x2});
    g.tangents.push_back({{g.plotX(x1), g.plotY(m * x1 + b)},
                          {g.plotX(x2), g.plotY(m * x2 + b)}});
  }
  for (const Touch& a : s.touches) {
    g.marks.push_back({g.plotX(double(a.x)), g.plotY(double(a.y))});
  }

  // The labels keep clear of the curve as drawn (each piece as a
  // polyline close enough for the gaps used), of the tangents, of the
  // marks, and of each other.
  Obstacles o;
  for (const CurvePiece& c : g.curve) {
    PlotPoint last = c.from;
    constexpr int kSteps = 16;
    for (int k = 1; k <= kSteps; ++k) {
      const double t = double(k) / kSteps, u = 1 - t;
      const PlotPoint at{u * u * u * c.from.x + 3 * u * u * t * c.control1.x +
                             3 * u * t * t * c.control2.x + t * t * t * c.to.x,
                         u * u * u * c.from.y + 3 * u * u * t * c.control1.y +
                             3 * u * t * t * c.control2.y + t * t * t * c.to.y};
      o.lines.push_back({last, at});
      last = at;
    }
  }
  o.lines.insert(o.lines.end(), g.tangents.begin(), g.tangents.end());
  if (w.yMin <= 0 && 0 <= w.yMax)
    o.axes.push_back({{0, g.plotY(0)}, {kW, g.plotY(0)}});
  if (w.xMin <= 0 && 0 <= w.xMax)
    o.axes.push_back({{g.plotX(0), 0}, {g.plotX(0), kH}});
  for (const PlotPoint& m : g.marks)
    o.marks.push_back({m.x - 3.5, m.y - 3.5, m.x + 3.5, m.y + 3.5});
  for (int i = 0; i < s.points(); ++i) {
    // Two labels start outward: left of the left point, right of the right.
    const bool preferLeft = s.points() == 2 ? i == 0 : g.marks[i].x > kW / 2;
    const GraphLabel label = placeLabel(
        g.marks[i], labelSize(labelText(s, i, Notation::Text)), preferLeft, o);
    o.labels.push_back(label.box);
    g.labels.push_back(label);
  }
  return g;
}

}  // namespace tangent::sheet
