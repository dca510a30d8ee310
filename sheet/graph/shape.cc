#include "sheet/graph/shape.h"

#include <algorithm>
#include <cmath>

#include "sheet/extras.h"
#include "sheet/kind.h"

namespace tangent::sheet::graph {
namespace {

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

}  // namespace

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
  return -floorDiv(-a, b);
}

double f(const Exercise& e, double x) {
  return e.a0 + x * (e.a1 + x * (e.a2 + x * e.a3));
}

double slopeAt(const Exercise& e, double x) {
  return e.a1 + x * (2 * e.a2 + 3 * e.a3 * x);
}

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
    // The tangent at (x | f(x)) has slope f′(x); a line through the point
    // of another slope is the normal there.
    const Rational m = Rational::whole(slopeOf(s, a.x));
    if (m != a.m) {
      shape.beside.push_back({a.x, a.y, m, Rational(a.y) - m * Rational(a.x)});
    }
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
  if (s.axes) {
    // S(0 | b), and N(−b/m | 0) where 0 = m·x + b; the origin lies in
    // their box. A line nearly parallel to the x-axis meets it far out,
    // beyond what binary64 holds as a whole number: such a window is
    // wider than any curve in it anyway.
    constexpr Wide kFar = Wide(1) << 50;
    for (const Touch& a : s.touches) {
      shape.axis.push_back({0, a.b.toDouble(), 0});
      hold(0, 0);
      if (a.m.isZero()) continue;
      const Rational x = -a.b / a.m;
      shape.axis.push_back({x.toDouble(), 0, 0});
      Wide low = x.num / x.den;  // rounded toward 0
      if (low * x.den > x.num) --low;
      const Wide high = low * x.den == x.num ? low : low + 1;
      hold(std::int64_t(std::clamp(low, -kFar, kFar)),
           std::int64_t(std::clamp(high, -kFar, kFar)));
    }
  }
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
  for (const KeyPoint& p : shape.axis) {
    shape.heights.push_back(p.y);
    reach(p.x);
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

}  // namespace tangent::sheet::graph
