#include "sheet/graph/curve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tangent::sheet::graph {
namespace {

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

}  // namespace

void setBand(GraphLayout* g) {
  // A quarter of the height beyond each edge: far enough that a line
  // along the band's edge is never seen, near enough for small numbers.
  const GraphWindow& w = g->window;
  g->bandLow = w.yMin - 0.25 * (w.yMax - w.yMin);
  g->bandHigh = w.yMax + 0.25 * (w.yMax - w.yMin);
}

void drawCurve(const Exercise& e, const Shape& shape, GraphLayout* layout) {
  GraphLayout& g = *layout;
  const GraphWindow& w = g.window;
  const double xSpan = w.xMax - w.xMin;
  const double height = w.height;
  setBand(&g);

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
          small = small && y > -height && y < 2 * height;
        }
        pieces.push_back(piece);
      }
      if (small || n >= 4096) {
        g.curve.insert(g.curve.end(), pieces.begin(), pieces.end());
        break;
      }
    }
  }
}

}  // namespace tangent::sheet::graph
