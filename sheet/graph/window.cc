#include "sheet/graph/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "sheet/graph.h"
#include "sheet/graph/shape.h"

namespace tangent::sheet {
namespace graph {
namespace {

constexpr double kW = kPlotWidth, kH = kPlotHeight;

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

}  // namespace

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

// How clearly the curve parts from the tangent at each touching point
// when x runs over [xMin, xMax] and y over [low, low + span]: the least,
// over the points, of the largest distance in plot units, measured across
// the tangent, between the visible curve and the tangent within kNear of
// the point.
double parting(const Exercise& e, double xMin, double xMax,
               const std::vector<KeyPoint>& points, double low, double span,
               double height) {
  const double xSpan = xMax - xMin;
  const double sx = kW / xSpan, sy = height / span;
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

namespace {

// Widens [low, high] to at least `span`, about its middle.
void widen(std::int64_t& low, std::int64_t& high, std::int64_t span) {
  if (high - low >= span) return;
  const std::int64_t missing = span - (high - low);
  low -= missing / 2;
  high += missing - missing / 2;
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
//
// Where the points worth seeing lie close together in height against the
// curve's own rise beside them (a parabola touched next to its vertex, a
// point next to the point of inflection of a cubic without turning
// points), 2.6·s shows the curve over only a sliver of a window two units
// wide. Such a window may instead take its height from the curve, as for
// a single height (`byCurve`): the points then fill less of it, which the
// penalties weigh far more lightly than a window narrower than two units.
Fit fitWindow(const Exercise& e, const Shape& shape, double xMin, double xMax,
              int xDecimals, bool byCurve) {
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
  } else if (byCurve) {
    // The same about the middle of the points.
    const double xc = (shape.xLow + shape.xHigh) / 2;
    const auto [low, high] = rangeOf(e, shape, xc - xSpan / 4, xc + xSpan / 4);
    target = std::min(full, std::max(target, 1.25 * (high - low)));
    least = std::max(least, target / 8);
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
         parting(e, x0, x1, shape.touching, place(span), span, kH) < kApart) {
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
  if (parting(e, x0, x1, shape.touching, w.yMin, ySpan, kH) < 0.9 * kApart) {
    fit.penalty += 4;
  }
  fit.apart = linesApart(shape.touches, xSpan, ySpan);
  if (fit.apart < kPlotUnitsPerMm) fit.penalty += 2;
  if (s > 0 && s < ySpan / 3) fit.penalty += 1;
  if (s > 0 && s < ySpan / 7) fit.penalty += byCurve ? 2 : 16;
  // Narrower than two units, the curve's shape is seldom seen: only where
  // every wider window hides it.
  if (xSpan < 2) fit.penalty += 8;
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

// The widest number, in em, of the ticks of [low, high] at this step,
// counted in steps as the writers count them.
double widestTick(double low, double high, double step, int decimals) {
  double em = 0;
  for (double k = std::ceil(low / step - 1e-9); k * step <= high + 1e-9 * step;
       ++k) {
    em = std::max(em, textEm(tickNumber(k * step, decimals)));
  }
  return em;
}

// Ticks far enough apart for their numbers: side by side under the plot,
// one above the other beside it; where `square`, one step for both, so
// that the grid of a window at equal scales is one of squares.
void setTicks(GraphWindow* window, bool square) {
  GraphWindow& w = *window;
  const GraphFrame frame = graphFrame(w);
  const double xSpan = w.xMax - w.xMin, ySpan = w.yMax - w.yMin;
  const double xEm = std::max(textEm(tickNumber(w.xMin, w.xDecimals)),
                              textEm(tickNumber(w.xMax, w.xDecimals)));
  const double yGap = 1.4 * frame.tickFont;
  const double xGap = square ? std::max(xEm * frame.tickFont + 8, yGap)
                             : xEm * frame.tickFont + 8;
  const int least = square ? std::max(w.xDecimals, w.yDecimals) : w.xDecimals;
  // The ends may leave out the decimals of the ticks between (−2,5
  // between −3 and −1): a step whose numbers do not fit gives way to the
  // next.
  Nice xStep = tickStep(xSpan, kPlotWidth, xGap, powerOfTen(-least));
  for (int k = 0; k < 8; ++k) {
    const int decimals = std::max(w.xDecimals, xStep.decimals);
    const double em = widestTick(w.xMin, w.xMax, xStep.value, decimals);
    if (xStep.value * kPlotWidth / xSpan >= em * frame.tickFont + 8) break;
    xStep = tickStep(xSpan, kPlotWidth, xGap, 1.5 * xStep.value);
  }
  w.xStep = xStep.value;
  w.xDecimals = std::max(w.xDecimals, xStep.decimals);
  // One step for both where it puts two ticks on y at least; else the
  // grid's cells are as tall as y's own ticks need.
  const bool shared =
      square && std::floor(w.yMax / xStep.value + 1e-9) -
                        std::ceil(w.yMin / xStep.value - 1e-9) >=
                    1;
  const Nice yStep =
      shared ? xStep
             : tickStep(ySpan, w.height, yGap, powerOfTen(-w.yDecimals));
  w.yStep = yStep.value;
  w.yDecimals = std::max(w.yDecimals, yStep.decimals);
}

}  // namespace
}  // namespace graph

using graph::ceilDiv;
using graph::Fit;
using graph::fitWindow;
using graph::kFrameWidth;
using graph::Nice;
using graph::niceAtMost;
using graph::powerOfTen;
using graph::setTicks;
using graph::Shape;
using graph::shapeOf;
using graph::tickStep;
using graph::widen;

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

GraphFrame graphFrame(const GraphWindow& w) {
  // The widest number of a range stands at one of its ends, which have
  // the most digits or the sign, or, where the ticks are set, at a tick
  // between whose decimals the ends leave out (−2,5 between −3 and −1).
  // The ticks count in steps, as the writers count them.
  auto widest = [](double a, double b, double step, int decimals) {
    double em = std::max(textEm(tickNumber(a, decimals)),
                         textEm(tickNumber(b, decimals)));
    if (step > 0 && (b - a) / step <= 20) {
      for (double k = std::ceil(a / step - 1e-9); k * step <= b + 1e-9 * step;
           ++k) {
        em = std::max(em, textEm(tickNumber(k * step, decimals)));
      }
    }
    return em;
  };
  const double xEm = widest(w.xMin, w.xMax, w.xStep, w.xDecimals);
  const double yEm = widest(w.yMin, w.yMax, w.yStep, w.yDecimals);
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
  frame.plotHeight = w.height;
  return frame;
}

GraphWindow graphWindow(const Task& s) {
  const Exercise e = s.exercise();
  const Shape shape = shapeOf(s);
  if (!shape.beside.empty()) {
    GraphWindow w = graph::equalScaleWindow(e, shape);
    setTicks(&w, true);
    return w;
  }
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
  // finer, but never narrower than a unit: for a wave of a steep cubic, or
  // a parabola touched next to its vertex, whose heights span a fraction
  // of a unit.
  const double spread = shape.xHigh - shape.xLow;
  for (double room : {0.5, 1.0, spread / 2, spread}) {
    room = std::max(room, (1 - spread) / 2);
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
    Fit fit = fitWindow(e, shape, c.xMin, c.xMax, c.decimals, false);
    if (fit.penalty > 0 && c.xMax - c.xMin >= 2) {
      const Fit byCurve = fitWindow(e, shape, c.xMin, c.xMax, c.decimals, true);
      if (byCurve.penalty < fit.penalty) fit = byCurve;
    }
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
  setTicks(&w, false);
  return w;
}

}  // namespace tangent::sheet
