#include "sheet/graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "io/utf8.h"
#include "sheet/extras.h"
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
// Two lines closer than a millimetre on paper read as one; the window aims
// for a quarter more, so that rounding its bounds keeps them apart.
constexpr double kLinesApart = 1.25 * kPlotUnitsPerMm;
// A tangent of slope |m| >= 1 drawn flatter than 5° reads as flat; the
// window aims for 6° (tan 6°), and judges by 5° (tan 5°).
constexpr double kSteepAim = 0.10510423526567646;
constexpr double kSteepLeast = 0.087488663525924;
// The picture's width in SVG units for which kTickEm is the tick font.
constexpr double kFrameWidth = 360;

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
// (f′(x) = 0), the point of inflection and the points the task gives,
// with the whole-number range [low, high] of x that holds them all; and
// the heights the window must show, among them one of each given line.
struct Shape {
  std::vector<KeyPoint> touching, turning, inflection;
  std::vector<Touch> touches;  // the answers, exactly
  std::vector<double> heights;
  std::int64_t low = 0, high = 0;
  double xLow = 0, xHigh = 0;  // the points' own least and largest x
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
  shape.touches = s.touches;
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
  const GraphExtras extras = graphExtrasOf(s);
  for (const GraphExtras::Point& p : extras.points) hold(p.x, p.x);
  shape.xLow = double(shape.low);
  shape.xHigh = double(shape.high);
  bool first = true;
  auto reach = [&](double x) {
    shape.xLow = first ? x : std::min(shape.xLow, x);
    shape.xHigh = first ? x : std::max(shape.xHigh, x);
    first = false;
  };
  for (const auto* points :
       {&shape.touching, &shape.turning, &shape.inflection}) {
    for (const KeyPoint& p : *points) {
      shape.heights.push_back(p.y);
      reach(p.x);
    }
  }
  for (const GraphExtras::Point& p : extras.points) {
    shape.heights.push_back(double(p.y));
    reach(double(p.x));
  }
  // A given line is in view when it crosses the box of the other points;
  // else the window takes in its point nearest to that box, at an end of
  // the box's x range (a line is monotone across it).
  if (!extras.lines.empty()) {
    const double x0 = shape.any ? double(shape.low) : 0;
    const double x1 = shape.any ? double(shape.high) : 0;
    double low = 0, high = 0;
    if (!shape.heights.empty()) {
      low = *std::min_element(shape.heights.begin(), shape.heights.end());
      high = *std::max_element(shape.heights.begin(), shape.heights.end());
    }
    for (const GraphExtras::Line& l : extras.lines) {
      const double m = l.m.toDouble(), b = l.b.toDouble();
      const double at0 = m * x0 + b, at1 = m * x1 + b;
      if (shape.heights.empty()) {
        shape.heights.push_back(at0);
      } else if (std::max(at0, at1) < low) {
        shape.heights.push_back(std::max(at0, at1));
      } else if (std::min(at0, at1) > high) {
        shape.heights.push_back(std::min(at0, at1));
      }
    }
    if (!shape.any) hold(0, 0);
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

// How clearly the curve parts from the tangent at each touching point
// when x runs over [xMin, xMax] and y over [low, low + span]: the least,
// over the points, of the largest distance in plot units, measured across
// the tangent, between the visible curve and the tangent within kNear of
// the point.
double parting(const Exercise& e, double xMin, double xMax,
               const std::vector<KeyPoint>& points, double low, double span) {
  const double xSpan = xMax - xMin;
  const double sx = kW / xSpan, sy = kH / span;
  double least = kApart;
  constexpr int kSamples = 400;
  for (const KeyPoint& p : points) {
    // Across a line of plot slope s, a vertical distance shrinks by
    // √(1 + s²).
    const double across = std::hypot(1.0, p.slope * sy / sx);
    double most = 0;
    for (int k = 0; k <= kSamples; ++k) {
      const double x = xMin + xSpan * k / kSamples;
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

// How close two tangents come, in plot units: the least distance from a
// touching point to another answer's line, measured across that line.
// A vertical gap Δ between a point and the line y = m·x + b is Δ·kH/ySpan
// plot units, and across a line of plot slope p = m·(kH/ySpan)/(kW/xSpan)
// it shrinks by √(1 + p²); together Δ / √((ySpan/kH)² + (m·xSpan/kW)²).
// For the parallel tangents of one slope this is their distance.
double linesApart(const std::vector<Touch>& touches, double xSpan,
                  double ySpan) {
  double least = std::numeric_limits<double>::infinity();
  for (const Touch& line : touches) {
    for (const Touch& p : touches) {
      if (&p == &line) continue;
      const Rational gap = Rational(p.y) - line.m * Rational(p.x) - line.b;
      const double d = std::abs(gap.toDouble()) /
                       std::hypot(ySpan / kH, line.m.toDouble() * xSpan / kW);
      least = std::min(least, d);
    }
  }
  return least;
}

// The largest ySpan at which two tangents stay kLinesApart apart, from
// the formula of linesApart(): (ySpan/kH)² <= (Δ/kLinesApart)² −
// (m·xSpan/kW)². Infinite without a second tangent, or where no height
// keeps them apart at this xSpan (two answers at one point).
double mostHeightApart(const std::vector<Touch>& touches, double xSpan) {
  double most = std::numeric_limits<double>::infinity();
  for (const Touch& line : touches) {
    for (const Touch& p : touches) {
      if (&p == &line) continue;
      const double gap =
          (Rational(p.y) - line.m * Rational(p.x) - line.b).toDouble();
      const double slope = line.m.toDouble() * xSpan / kW;
      const double room =
          (gap / kLinesApart) * (gap / kLinesApart) - slope * slope;
      // Where no height keeps them apart, their names will.
      if (room > 0) most = std::min(most, kH * std::sqrt(room));
    }
  }
  return most;
}

// How many tangents of slope |m| >= 1 a window of these spans draws
// flatter than tan⁻¹(least): the drawn slope is m·(kH/ySpan)/(kW/xSpan).
int flatTangents(const std::vector<KeyPoint>& touching, double xSpan,
                 double ySpan, double least) {
  int flat = 0;
  for (const KeyPoint& p : touching) {
    if (std::abs(p.slope) >= 1 &&
        std::abs(p.slope) * kH * xSpan / (kW * ySpan) < least) {
      ++flat;
    }
  }
  return flat;
}

// The range of f over [a, b]: its ends and the turning points between.
std::pair<double, double> rangeOf(const Exercise& e, const Shape& shape,
                                  double a, double b) {
  double low = std::min(f(e, a), f(e, b)), high = std::max(f(e, a), f(e, b));
  for (const KeyPoint& t : shape.turning) {
    if (t.x > a && t.x < b) {
      low = std::min(low, t.y);
      high = std::max(high, t.y);
    }
  }
  return {low, high};
}

// 1, 2 or 5 times a power of ten, with the digits it needs after the
// decimal point.
struct Nice {
  double value = 1;
  int decimals = 0;
};

// 10^k as near as binary64 has it: exact for k >= 0 within the range
// used, the nearest value to 1/10^−k below.
double powerOfTen(int k) {
  double p = 1;
  for (int i = 0; i < std::abs(k); ++i) p *= 10;
  return k >= 0 ? p : 1 / p;
}

// The largest nice number no greater than `most`, and no greater than 1:
// the grain of a window's bounds.
Nice niceAtMost(double most) {
  if (!(most < 1)) return {1, 0};
  for (int k = 1; k < 15; ++k) {
    for (double m : {5.0, 2.0, 1.0}) {
      if (m * powerOfTen(-k) <= most) return {m * powerOfTen(-k), k};
    }
  }
  return {powerOfTen(-15), 15};
}

// The smallest nice step, no less than `least`, that puts at most ten
// ticks on `span` and their marks at least `gap` plot units apart on a
// side of `length` units.
Nice tickStep(double span, double length, double gap, double least) {
  int k = 0;
  while (powerOfTen(k) > span / 100 && k > -15) --k;
  for (;; ++k) {
    for (double m : {1.0, 2.0, 5.0}) {
      const double step = m * powerOfTen(k);
      if (step >= least && span / step <= 10 && step * length / span >= gap) {
        return {step, std::max(0, -k)};
      }
    }
    if (k > 30) return {powerOfTen(k), 0};
  }
}

// The window of y for the window of x [xMin, xMax], and how badly it
// shows the task: the lower the penalty, the better.
struct Fit {
  GraphWindow window;
  int penalty = 0;
  double apart = 0;  // how close two tangents come (linesApart())
  double seen = 0;   // the share of the width over which the curve is seen
};

// The argument. Let s be the height that the points worth seeing span.
// They fill a third of the plot's height at ySpan = 3·s and all of it at
// s; with a tenth of the height free above and below them the window
// needs ySpan >= 1.25·s. Every other wish asks for a smaller ySpan: a
// tangent of slope m is drawn with slope m·(kH/ySpan)/(kW/xSpan), steeper
// the smaller ySpan; two tangents lie apart by Δ / √((ySpan/kH)² +
// (m·xSpan/kW)²) (linesApart()), more the smaller ySpan; and the curve
// parts from its tangent by f − t in plot units, kH/ySpan times more. So
// the window takes the whole curve when that is no taller than 2.6·s,
// else 2.6·s, and comes down from there as far as those wishes ask, but
// never below 1.25·s. Its bounds, rounded outward to a grain of at most
// a twentieth of its height, add at most a tenth: 2.6·s·1.1 < 3·s, so the
// points still fill a third. What is left beyond the window's edges is
// cut. A single height (a cubic touched at its point of inflection,
// without turning points) has no share to fill: the curve's rise near it
// sets the height. Only the width of x can help further: a wider window
// steepens the tangents, a narrower one parts them and shows more of a
// curve that is steep against its small features; the caller tries
// several and weighs what each still gets wrong.
Fit fitWindow(const Exercise& e, const Shape& shape, double xMin, double xMax,
              int xDecimals) {
  Fit fit;
  GraphWindow& w = fit.window;
  w.xMin = xMin;
  w.xMax = xMax;
  w.xDecimals = xDecimals;
  const double x0 = xMin, x1 = xMax, xSpan = x1 - x0;
  // Named variables, not a structured binding: the lambda below uses them.
  const auto range = rangeOf(e, shape, x0, x1);
  const double fLow = range.first, fHigh = range.second;
  const double full = 1.2 * (fHigh - fLow);
  double ya = (fLow + fHigh) / 2, yb = ya;
  if (!shape.heights.empty()) {
    ya = *std::min_element(shape.heights.begin(), shape.heights.end());
    yb = *std::max_element(shape.heights.begin(), shape.heights.end());
  }
  const double s = yb - ya;
  double least = 1.25 * s;
  double target = std::min(full, 2.6 * s);
  if (!(s > 0)) {
    // One height alone: the curve's rise over the middle half of the
    // window about it shows its shape there.
    const double xc = shape.touching.empty()
                          ? (x0 + x1) / 2
                          : shape.touching[0].x;  // the point it is about
    const auto [low, high] = rangeOf(e, shape, xc - xSpan / 4, xc + xSpan / 4);
    target = high > low ? 1.25 * (high - low) : 4.0;
    least = target / 8;
  }
  double most = mostHeightApart(shape.touches, xSpan);
  for (const KeyPoint& p : shape.touching) {
    if (std::abs(p.slope) >= 1) {
      most = std::min(most, std::abs(p.slope) * kH * xSpan / (kW * kSteepAim));
    }
  }
  double span = std::max(least, std::min(target, most));
  auto place = [&](double span) {
    double low = full <= span
                     ? (fLow + fHigh - span) / 2
                     : std::clamp((ya + yb - span) / 2, fLow - 0.1 * span,
                                  fHigh + 0.1 * span - span);
    low = std::min(low, ya - 0.1 * span);
    return std::max(low, yb + 0.1 * span - span);
  };
  while (span > least &&
         parting(e, x0, x1, shape.touching, place(span), span) < kApart) {
    span = std::max(least, span * 0.85);
  }
  // Bounds in whole multiples of a grain of at most a twentieth of the
  // height, so that rounding them adds at most a tenth.
  const double low = place(span);
  const Nice grain = niceAtMost(span / 20);
  w.yDecimals = grain.decimals;
  w.yMin = std::floor(low / grain.value) * grain.value;
  w.yMax = std::ceil((low + span) / grain.value) * grain.value;
  if (!(w.yMax > w.yMin)) w.yMax = w.yMin + grain.value;

  // Judged as it will be drawn, with the rounded bounds.
  const double ySpan = w.yMax - w.yMin;
  fit.penalty += 4 * flatTangents(shape.touching, xSpan, ySpan, kSteepLeast);
  if (parting(e, x0, x1, shape.touching, w.yMin, ySpan) < 0.9 * kApart) {
    fit.penalty += 4;
  }
  fit.apart = linesApart(shape.touches, xSpan, ySpan);
  if (fit.apart < kPlotUnitsPerMm) fit.penalty += 2;
  if (s > 0 && s < ySpan / 3) fit.penalty += 1;
  if (s > 0 && s < ySpan / 7) fit.penalty += 16;
  // A curve seen over less than two fifths of the width looks like a
  // spike: the window is too wide for what its height shows.
  constexpr int kSamples = 200;
  int seen = 0;
  for (int k = 0; k <= kSamples; ++k) {
    const double y = f(e, x0 + xSpan * k / kSamples);
    seen += y >= w.yMin && y <= w.yMax;
  }
  fit.seen = seen / double(kSamples + 1);
  if (fit.seen < 0.4) fit.penalty += 1;
  return fit;
}

// Where a label may go and what it must keep clear of, in plot units.
struct Obstacles {
  // The curve and the lines, each line's pieces tagged with its number
  // (−1 for the curve), so that a line's name can keep nearer its own.
  std::vector<std::pair<PlotPoint, PlotPoint>> lines;
  std::vector<int> lineOf;
  std::vector<std::pair<PlotPoint, PlotPoint>> axes;  // kept clear if can be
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

// Whether `box` is free: inside the plot, clear of the curve, the lines,
// the marks and the labels placed so far, and, when `axes`, of the axes
// too.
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

double distance(const PlotBox& box, PlotPoint p) {
  const PlotPoint n = nearestOf(box, p);
  return std::hypot(n.x - p.x, n.y - p.y);
}

// How far a label must stay nearer its own point than any other, so that
// the text's own box, a little smaller than `box`, keeps that order.
constexpr double kOwnMargin = 3;

// Whether `box` lies nearer to `own` than to each of `others`.
bool nearerOwn(const PlotBox& box, PlotPoint own,
               const std::vector<PlotPoint>& others) {
  const double d = distance(box, own) + kOwnMargin;
  for (const PlotPoint& q : others) {
    if (distance(box, q) <= d) return false;
  }
  return true;
}

// The nearest place to `p` of a grid over the plot, no farther than
// `within`, that is free and nearer `p` than any of `others`. The places
// are handed out nearest first (ties in the order of the grid, row by row)
// by a heap, so that the first free one is the nearest, found without
// sorting or testing the many far ones.
bool nearestFree(PlotPoint p, PlotPoint size, const Obstacles& o,
                 const std::vector<PlotPoint>& others, bool axes, double within,
                 PlotBox* found) {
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
      const double d = distance(box, p);
      if (d <= within) places.push_back({d, places.size(), box});
    }
  }
  const auto farther = [](const Place& a, const Place& b) {
    return a.distance != b.distance ? a.distance > b.distance
                                    : a.order > b.order;
  };
  std::make_heap(places.begin(), places.end(), farther);
  for (auto end = places.end(); end != places.begin(); --end) {
    std::pop_heap(places.begin(), end, farther);
    if (isFree(end[-1].box, o, axes) && nearerOwn(end[-1].box, p, others)) {
      *found = end[-1].box;
      return true;
    }
  }
  return false;
}

// The label of a point at `p`: in one of eight directions at one of two
// distances, the first of them that is free and nearer `p` than any of
// `others`; else the nearest such place, with a leader line to it. An
// axis through the text is put up with only where nothing near is clear
// of the axes too.
GraphLabel placeLabel(PlotPoint p, PlotPoint size, bool preferLeft,
                      const Obstacles& o,
                      const std::vector<PlotPoint>& others) {
  // Up first: a reader looks for a point's name above it; then the sides.
  const int side = preferLeft ? -1 : 1;
  const int directions[8][2] = {{side, -1}, {-side, -1}, {side, 1}, {-side, 1},
                                {side, 0},  {-side, 0},  {0, -1},   {0, 1}};
  auto beside = [&](bool axes, PlotBox* found) {
    for (double gap : {5.0, 14.0}) {
      for (const auto& d : directions) {
        // Diagonal places keep a corner, not a side, at the gap.
        const double g = d[0] != 0 && d[1] != 0 ? 0.7 * gap : gap;
        const PlotPoint centre{p.x + d[0] * (g + size.x / 2),
                               p.y + d[1] * (g + size.y / 2)};
        const PlotBox box = boxAt(centre, size);
        if (isFree(box, o, axes) && nearerOwn(box, p, others)) {
          *found = box;
          return true;
        }
      }
    }
    return false;
  };
  GraphLabel best;
  if (beside(true, &best.box)) return best;
  constexpr double kNearby = 30;
  if (!nearestFree(p, size, o, others, true, kNearby, &best.box)) {
    if (beside(false, &best.box)) return best;
    if (!nearestFree(p, size, o, others, false,
                     std::numeric_limits<double>::infinity(), &best.box)) {
      // Nowhere free: above right of the point, kept inside the plot.
      const double cx =
          std::clamp(p.x + 5 + size.x / 2, size.x / 2 + 3, kW - size.x / 2 - 3);
      const double cy =
          std::clamp(p.y - 5 - size.y / 2, size.y / 2 + 3, kH - size.y / 2 - 3);
      best.box = boxAt({cx, cy}, size);
      return best;
    }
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

// The distance from `p` to the segment from a to b.
double distance(PlotPoint p, PlotPoint a, PlotPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2,
                               0.0, 1.0)
                  : 0.0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double distance(const PlotBox& box, PlotPoint a, PlotPoint b) {
  if (segmentMeetsBox(a, b, box)) return 0;
  double least = std::min(distance(box, a), distance(box, b));
  for (PlotPoint corner :
       {PlotPoint{box.left, box.top}, PlotPoint{box.right, box.top},
        PlotPoint{box.left, box.bottom}, PlotPoint{box.right, box.bottom}}) {
    least = std::min(least, distance(corner, a, b));
  }
  return least;
}

// The name of line `index` of o.lines (t₁, g) beside the line near one of
// its ends, `preferTo` first: on either side of it, a little way in from
// the end, where the box is free and nearer this line than any other.
GraphLabel placeLineName(const GraphLine& line, int index, PlotPoint size,
                         bool preferTo, const Obstacles& o) {
  const double dx = line.to.x - line.from.x, dy = line.to.y - line.from.y;
  const double length = std::hypot(dx, dy);
  GraphLabel label;
  if (length <= 0) {
    label.box = boxAt(line.from, size);
    return label;
  }
  const PlotPoint along{dx / length, dy / length};
  const PlotPoint across{-along.y, along.x};
  // How far from the line a box's centre must be for the box to keep
  // clear of it: the box's half extent across the line, and a gap.
  const double off =
      std::abs(across.x) * size.x / 2 + std::abs(across.y) * size.y / 2 + 5;
  // A line is near its own name when no other line is nearer, by a margin.
  auto nearerOwnLine = [&](const PlotBox& box) {
    double own = std::numeric_limits<double>::infinity(), other = own;
    for (std::size_t k = 0; k < o.lines.size(); ++k) {
      if (o.lineOf[k] < 0) continue;
      double& nearest = o.lineOf[k] == index ? own : other;
      nearest =
          std::min(nearest, distance(box, o.lines[k].first, o.lines[k].second));
    }
    return own + kOwnMargin < other;
  };
  GraphLabel fallback;
  bool anyFree = false;
  for (bool atTo : {preferTo, !preferTo}) {
    const PlotPoint end = atTo ? line.to : line.from;
    const double sign = atTo ? -1 : 1;  // inward along the line
    for (double in : {12.0, 24.0, 40.0, 60.0, 90.0, 130.0}) {
      if (in > length) break;
      const PlotPoint at{end.x + sign * along.x * in,
                         end.y + sign * along.y * in};
      for (double side : {-1.0, 1.0}) {
        const PlotBox box = boxAt(
            {at.x + side * across.x * off, at.y + side * across.y * off}, size);
        if (!isFree(box, o, false)) continue;
        if (nearerOwnLine(box)) {
          label.box = box;
          return label;
        }
        if (!anyFree) {
          fallback.box = box;
          anyFree = true;
        }
      }
    }
  }
  if (anyFree) return fallback;
  const PlotPoint end = preferTo ? line.to : line.from;
  label.box = boxAt({std::clamp(end.x, size.x / 2 + 3, kW - size.x / 2 - 3),
                     std::clamp(end.y, size.y / 2 + 3, kH - size.y / 2 - 3)},
                    size);
  return label;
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

// A label in text notation ("P(2 | −3)", "P₁") in LaTeX's math mode: the
// signs and subscripts of the notation, letters and digits as they are;
// anything else, which no label holds, is left out.
std::string mathOfText(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = io::nextCodePoint(text, i);
    if (c >= 0x2080 && c <= 0x2089) {
      out += "_{" + std::string(1, char('0' + (c - 0x2080))) + "}";
    } else if (c == 0x2212) {
      out += "-";
    } else if (c == ' ') {
      continue;  // math mode sets its own spaces
    } else if (c == '|') {
      out += " \\mid ";
    } else if (c == 0xB7) {
      out += " \\cdot ";
    } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
               (c >= 'A' && c <= 'Z') || c == '(' || c == ')' || c == '+' ||
               c == '-' || c == '/' || c == ',' || c == '=') {
      out += char(c);
    }
  }
  return out;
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

std::string tickNumber(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  std::string digits = buffer;
  if (digits.find('.') != std::string::npos) {
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  std::string out;
  for (char c : digits) {
    if (c == '-') {
      out += "−";
    } else {
      out += c == '.' ? ',' : c;
    }
  }
  return out == "−0" ? "0" : out;
}

double GraphLayout::plotX(double x) const {
  return (x - window.xMin) * kW / (window.xMax - window.xMin);
}
double GraphLayout::plotY(double y) const {
  return (window.yMax - y) * kH / (window.yMax - window.yMin);
}
double GraphLayout::valueX(double x) const {
  return window.xMin + x * (window.xMax - window.xMin) / kW;
}
double GraphLayout::valueY(double y) const {
  return window.yMax - y * (window.yMax - window.yMin) / kH;
}

PlotPoint labelSize(const std::string& text) {
  const double em = textEm(text);
  const double unit = std::max(kLabelEm, 7 / kLatexUnitPt);
  return {em * unit + 2, kLabelHeightEm * unit};
}

GraphFrame graphFrame(const GraphWindow& w) {
  // The widest number of a range stands at one of its ends: it has the
  // most digits, or the sign.
  auto widest = [](double a, double b, int decimals) {
    return std::max(textEm(tickNumber(a, decimals)),
                    textEm(tickNumber(b, decimals)));
  };
  const double xEm = widest(w.xMin, w.xMax, w.xDecimals);
  const double yEm = widest(w.yMin, w.yMax, w.yDecimals);
  // The y labels stand left of the plot, the x labels centred under their
  // ticks, the outer ones half beyond the plot's sides. A picture wider
  // than kFrameWidth is printed smaller, so its font grows by as much;
  // the margins grow with the font by less than the width does, so the
  // steps converge.
  GraphFrame frame;
  for (int step = 0; step < 8; ++step) {
    frame.left =
        std::max(yEm * frame.tickFont + 6, xEm * frame.tickFont / 2) + 4;
    frame.right = std::max(10.0, xEm * frame.tickFont / 2 + 3);
    frame.tickFont = kTickEm * std::max(1.0, frame.width() / kFrameWidth);
  }
  frame.bottom = 1.3 * frame.tickFont + 8;
  return frame;
}

GraphWindow graphWindow(const Task& s) {
  const Exercise e = s.exercise();
  const Shape shape = shapeOf(s);
  // Room beside the points worth seeing: a sixth of their spread, at least
  // two units; then wider windows, which steepen the tangents and part
  // the curve from a tangent at a point of inflection (f − t grows as
  // (x − x₀)³ there), and narrower ones, which part two tangents. The
  // first of the best is taken: the widest only where nothing narrower
  // draws a tangent of slope |m| >= 1 steeper than 5°.
  const std::int64_t low = shape.any ? shape.low : 0;
  const std::int64_t high = shape.any ? shape.high : 0;
  const std::int64_t start = std::max<std::int64_t>(2, ceilDiv(high - low, 6));
  struct Candidate {
    double xMin, xMax;
    int decimals;
  };
  std::vector<Candidate> windows;
  auto add = [&](std::int64_t xMin, std::int64_t xMax, std::int64_t least) {
    widen(xMin, xMax, least);
    for (const Candidate& c : windows) {
      if (c.xMin == double(xMin) && c.xMax == double(xMax)) return;
    }
    windows.push_back({double(xMin), double(xMax), 0});
  };
  for (std::int64_t room = start; room <= 20 * start;
       room = std::max(room + 1, room * 3 / 2)) {
    add(low - room, high + room, 6);
  }
  for (std::int64_t room = start - 1; room >= 1;
       room = std::min(room - 1, room * 2 / 3)) {
    add(low - room, high + room, 4);
  }
  // Last, windows a unit or two wider than the points themselves, or
  // twice or three times as wide as they lie apart, in tenths, fifths or
  // finer: for a wave of a steep cubic, or a parabola touched next to its
  // vertex, whose heights span a fraction of a unit.
  const double spread = shape.xHigh - shape.xLow;
  for (double room : {0.5, 1.0, spread / 2, spread}) {
    const double width = spread + 2 * room;
    if (!(width > 0)) continue;
    const Nice grain = niceAtMost(width / 10);
    windows.push_back(
        {std::floor((shape.xLow - room) / grain.value) * grain.value,
         std::ceil((shape.xHigh + room) / grain.value) * grain.value,
         grain.decimals});
  }
  Fit best;
  bool any = false;
  for (const Candidate& c : windows) {
    const Fit fit = fitWindow(e, shape, c.xMin, c.xMax, c.decimals);
    // Of two windows that keep two tangents no millimetre apart, the one
    // that parts them more, as their names and dashes tell them apart.
    const bool fartherApart = fit.penalty == best.penalty &&
                              best.apart < kPlotUnitsPerMm &&
                              fit.apart > 1.2 * best.apart;
    // Of two in which the curve is seen over too little of the width, the
    // one that shows more of it.
    const bool seenMore = fit.penalty == best.penalty && best.seen < 0.4 &&
                          fit.seen > best.seen + 0.1;
    if (!any || fit.penalty < best.penalty || fartherApart || seenMore) {
      best = fit;
      any = true;
    }
    if (best.penalty == 0) break;
  }
  GraphWindow& w = best.window;
  // Ticks far enough apart for their numbers: side by side under the
  // plot, one above the other beside it.
  const GraphFrame frame = graphFrame(w);
  const double xEm = std::max(textEm(tickNumber(w.xMin, w.xDecimals)),
                              textEm(tickNumber(w.xMax, w.xDecimals)));
  const Nice xStep = tickStep(w.xMax - w.xMin, kW, xEm * frame.tickFont + 8,
                              powerOfTen(-w.xDecimals));
  w.xStep = xStep.value;
  w.xDecimals = std::max(w.xDecimals, xStep.decimals);
  const Nice yStep = tickStep(w.yMax - w.yMin, kH, 1.4 * frame.tickFont,
                              powerOfTen(-w.yDecimals));
  w.yStep = yStep.value;
  w.yDecimals = std::max(w.yDecimals, yStep.decimals);
  return w;
}

GraphLayout graphLayout(const Task& s) {
  const Exercise e = s.exercise();
  const Shape shape = shapeOf(s);
  GraphLayout g;
  g.window = graphWindow(s);
  const GraphWindow& w = g.window;
  const double xSpan = w.xMax - w.xMin;
  const double ySpan = w.yMax - w.yMin;
  // A quarter of the height beyond each edge: far enough that a line
  // along the band's edge is never seen, near enough for small numbers.
  g.bandLow = w.yMin - 0.25 * ySpan;
  g.bandHigh = w.yMax + 0.25 * ySpan;

  // Between two neighbouring cuts f stays on one side of each band edge.
  std::vector<double> cuts = {w.xMin, w.xMax};
  for (double level : {g.bandLow, g.bandHigh}) {
    const std::vector<double> c = crossings(e, shape, w.xMin, w.xMax, level);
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

  // Each line y = m·x + b where it runs within the band.
  auto lineIn = [&](const Rational& m, const Rational& b) {
    GraphLine l;
    l.m = m;
    l.b = b;
    const double md = m.toDouble(), bd = b.toDouble();
    l.x1 = w.xMin;
    l.x2 = w.xMax;
    if (md != 0) {
      const double at1 = (g.bandLow - bd) / md, at2 = (g.bandHigh - bd) / md;
      l.x1 = std::max(l.x1, std::min(at1, at2));
      l.x2 = std::min(l.x2, std::max(at1, at2));
    }
    l.from = {g.plotX(l.x1), g.plotY(md * l.x1 + bd)};
    l.to = {g.plotX(l.x2), g.plotY(md * l.x2 + bd)};
    return l;
  };
  for (const Touch& a : s.touches) {
    g.tangents.push_back(lineIn(a.m, a.b));
    g.marks.push_back({g.plotX(double(a.x)), g.plotY(double(a.y))});
  }
  const GraphExtras extras = graphExtrasOf(s);
  for (const GraphExtras::Line& l : extras.lines) {
    g.givenLines.push_back(lineIn(l.m, l.b));
  }
  for (const GraphExtras::Point& p : extras.points) {
    g.givenMarks.push_back({g.plotX(double(p.x)), g.plotY(double(p.y))});
  }
  // Two tangents that the window could not keep a millimetre apart carry
  // their names, and dashes of their own. Each then ends a little beyond
  // the other's touching point, so that it has one end to itself, where
  // its name stands: the first tangent its left end, the second its
  // right.
  const bool named =
      s.points() >= 2 && linesApart(s.touches, xSpan, ySpan) < kPlotUnitsPerMm;
  for (std::size_t i = 0; i < g.tangents.size(); ++i) {
    g.dashes.push_back(named && i % 2 == 1 ? DashPattern{2, 3}
                                           : DashPattern{7, 4});
  }
  if (named && s.points() == 2 && s.touches[0].x < s.touches[1].x) {
    const double x1 = double(s.touches[0].x), x2 = double(s.touches[1].x);
    const double beyond = 0.3 * (x2 - x1);
    auto cut = [&](GraphLine& l, double from, double to) {
      l.x1 = std::max(l.x1, from);
      l.x2 = std::min(l.x2, to);
      const double m = l.m.toDouble(), b = l.b.toDouble();
      l.from = {g.plotX(l.x1), g.plotY(m * l.x1 + b)};
      l.to = {g.plotX(l.x2), g.plotY(m * l.x2 + b)};
    };
    cut(g.tangents[0], g.tangents[0].x1, x2 + beyond);
    cut(g.tangents[1], x1 - beyond, g.tangents[1].x2);
  }

  // The labels keep clear of the curve as drawn (each piece as a
  // polyline close enough for the gaps used), of the lines, of the marks,
  // and of each other.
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
      o.lineOf.push_back(-1);
      last = at;
    }
  }
  // Tangents count from 0, given lines after them.
  std::vector<const GraphLine*> lines;
  for (const GraphLine& l : g.tangents) lines.push_back(&l);
  for (const GraphLine& l : g.givenLines) lines.push_back(&l);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    o.lines.push_back({lines[i]->from, lines[i]->to});
    o.lineOf.push_back(int(i));
  }
  if (w.yMin <= 0 && 0 <= w.yMax)
    o.axes.push_back({{0, g.plotY(0)}, {kW, g.plotY(0)}});
  if (w.xMin <= 0 && 0 <= w.xMax)
    o.axes.push_back({{g.plotX(0), 0}, {g.plotX(0), kH}});
  std::vector<PlotPoint> points = g.marks;
  points.insert(points.end(), g.givenMarks.begin(), g.givenMarks.end());
  for (const PlotPoint& m : points)
    o.marks.push_back({m.x - 3.5, m.y - 3.5, m.x + 3.5, m.y + 3.5});
  // The other points, but for those at the same place (two answers at one
  // point), from which no label can stand apart.
  auto othersThan = [&](std::size_t i) {
    std::vector<PlotPoint> others;
    for (std::size_t j = 0; j < points.size(); ++j) {
      if (std::hypot(points[j].x - points[i].x, points[j].y - points[i].y) >
          1) {
        others.push_back(points[j]);
      }
    }
    return others;
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool answer = i < g.marks.size();
    std::string text, latex;
    if (answer) {
      text = labelText(s, int(i), Notation::Text);
      latex = labelText(s, int(i), Notation::Latex);
    } else {
      text = extras.points[i - g.marks.size()].label;
      latex = mathOfText(text);
    }
    // Two labels start outward: left of the left point, right of the
    // right.
    const bool preferLeft =
        s.points() == 2 && answer ? i == 0 : points[i].x > kW / 2;
    GraphLabel label =
        placeLabel(points[i], labelSize(text), preferLeft, o, othersThan(i));
    label.text = text;
    label.latex = latex;
    o.labels.push_back(label.box);
    (answer ? g.labels : g.givenMarkLabels).push_back(label);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool tangent = i < g.tangents.size();
    if (tangent && !named) continue;
    std::string text, latex;
    if (tangent) {
      const int index = answerIndex(s, int(i));
      text = std::string(s.kind->lineName()) + subscript(index);
      latex =
          std::string(s.kind->lineName()) + subscript(index, Notation::Latex);
    } else {
      text = extras.lines[i - g.tangents.size()].label;
      latex = mathOfText(text);
    }
    // The first tangent named at its left end, the second at its right,
    // so that two close names stand apart; a given line at its right end.
    GraphLabel label = placeLineName(*lines[i], int(i), labelSize(text),
                                     !tangent || i % 2 == 1, o);
    label.text = text;
    label.latex = latex;
    o.labels.push_back(label.box);
    (tangent ? g.lineNames : g.givenLineLabels).push_back(label);
  }
  return g;
}

}  // namespace tangent::sheet
