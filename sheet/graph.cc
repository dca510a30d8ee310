#include "sheet/graph.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "sheet/notation.h"
#include "sheet/wording.h"

namespace tangent::sheet {
namespace {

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

// Widens [low, high] to at least `span`, about its middle.
void widen(std::int64_t& low, std::int64_t& high, std::int64_t span) {
  if (high - low >= span) return;
  const std::int64_t missing = span - (high - low);
  low -= missing / 2;
  high += missing - missing / 2;
}

// "12.34": two decimals are a hundredth of a pixel.
std::string px(double v) {
  char buffer[40];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v,
                                 std::chars_format::fixed, 2)
                       .ptr;
  std::string s(buffer, end);
  if (s == "-0.00") s = "0.00";
  return s;
}

// The slope of f at x.
double slopeAt(const Exercise& e, double x) {
  return e.a1 + 2 * e.a2 * x + 3 * e.a3 * x * x;
}

// Where the label of touching point `i` goes. Two labels go outward, left
// of the left point and right of the right one, so that they cannot meet;
// where the window leaves no room outside, a label goes inside, and the
// two then sit one above and one below their points.
struct LabelPlace {
  bool right, above;
};

LabelPlace labelPlace(const SheetExercise& s, const GraphWindow& w, int i) {
  // A label is about a quarter of the window wide.
  const double room = 0.25 * double(w.xMax - w.xMin);
  const double x = double(s.x[i]);
  const bool roomLeft = x - double(w.xMin) > room;
  const bool roomRight = double(w.xMax) - x > room;
  if (s.points == 1) return {!roomLeft || roomRight, true};
  if (i == 0) return {!roomLeft, true};
  return {roomRight, roomLeft || roomRight};
}

}  // namespace

double valueAt(const SheetExercise& s, double x) {
  const Exercise e = s.exercise();
  return e.a0 + x * (e.a1 + x * (e.a2 + x * e.a3));
}

GraphWindow graphWindow(const SheetExercise& s) {
  const Exercise e = s.exercise();
  // Where the graph is worth seeing: the touching points, and the turning
  // points of f (f'(x) = 0), which give a cubic its shape.
  std::vector<double> xs;
  for (int i = 0; i < s.points; ++i) xs.push_back(double(s.x[i]));
  const double a = 3 * e.a3, b = 2 * e.a2, c = e.a1;
  if (a != 0) {
    const double d = b * b - 4 * a * c;
    if (d >= 0) {
      xs.push_back((-b + std::sqrt(d)) / (2 * a));
      xs.push_back((-b - std::sqrt(d)) / (2 * a));
    } else {
      xs.push_back(-b / (2 * a));  // the point of inflection
    }
  } else if (b != 0) {
    xs.push_back(-c / b);  // the vertex
  }
  // Turning points far from the touching points would shrink them to dots.
  if (s.points > 0) {
    const double lo = double(s.x[0]) - 4, hi = double(s.x[s.points - 1]) + 4;
    xs.erase(std::remove_if(xs.begin(), xs.end(),
                            [&](double x) { return x < lo || x > hi; }),
             xs.end());
  }
  GraphWindow w;
  w.xMin = static_cast<std::int64_t>(
               std::floor(*std::min_element(xs.begin(), xs.end()))) -
           2;
  w.xMax = static_cast<std::int64_t>(
               std::ceil(*std::max_element(xs.begin(), xs.end()))) +
           2;
  widen(w.xMin, w.xMax, 6);

  std::vector<double> ys;
  for (double x : xs) ys.push_back(valueAt(s, x));
  double yLow = *std::min_element(ys.begin(), ys.end());
  double yHigh = *std::max_element(ys.begin(), ys.end());
  const double pad = std::max(2.0, 0.25 * (yHigh - yLow));
  w.yMin = static_cast<std::int64_t>(std::floor(yLow - pad));
  w.yMax = static_cast<std::int64_t>(std::ceil(yHigh + pad));
  widen(w.yMin, w.yMax, 6);
  w.xStep = tickStep(w.xMax - w.xMin);
  w.yStep = tickStep(w.yMax - w.yMin);
  return w;
}

std::string svgGraph(const SheetExercise& s, int id) {
  const GraphWindow w = graphWindow(s);
  constexpr double kWidth = 360, kHeight = 270;
  constexpr double kLeft = 44, kTop = 10, kPlotW = 306, kPlotH = 232;
  const double sx = kPlotW / double(w.xMax - w.xMin);
  const double sy = kPlotH / double(w.yMax - w.yMin);
  // Within the plot area, whose inner <svg> clips what leaves it.
  auto X = [&](double x) { return (x - double(w.xMin)) * sx; };
  auto Y = [&](double y) { return (double(w.yMax) - y) * sy; };

  std::string out =
      "<svg class=\"graph\" id=\"g" + std::to_string(id) +
      "\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + px(kWidth) +
      " " + px(kHeight) +
      "\" role=\"img\" aria-label=\"Graph von f mit Tangenten\">\n";
  // Ticks and their numbers outside the plot area.
  const std::int64_t firstX = floorDiv(w.xMin + w.xStep - 1, w.xStep) * w.xStep;
  for (std::int64_t x = firstX; x <= w.xMax; x += w.xStep) {
    const std::string at = px(kLeft + X(double(x)));
    out += "<line class=\"grid\" x1=\"" + at + "\" y1=\"" + px(kTop) +
           "\" x2=\"" + at + "\" y2=\"" + px(kTop + kPlotH) + "\"/>";
    out += "<text class=\"tick\" x=\"" + at + "\" y=\"" +
           px(kTop + kPlotH + 14) + "\" text-anchor=\"middle\">" + number(x) +
           "</text>\n";
  }
  const std::int64_t firstY = floorDiv(w.yMin + w.yStep - 1, w.yStep) * w.yStep;
  for (std::int64_t y = firstY; y <= w.yMax; y += w.yStep) {
    const std::string at = px(kTop + Y(double(y)));
    out += "<line class=\"grid\" x1=\"" + px(kLeft) + "\" y1=\"" + at +
           "\" x2=\"" + px(kLeft + kPlotW) + "\" y2=\"" + at + "\"/>";
    out += "<text class=\"tick\" x=\"" + px(kLeft - 4) + "\" y=\"" + at +
           "\" dy=\"0.35em\" text-anchor=\"end\">" + number(y) + "</text>\n";
  }
  out += "<rect class=\"frame\" x=\"" + px(kLeft) + "\" y=\"" + px(kTop) +
         "\" width=\"" + px(kPlotW) + "\" height=\"" + px(kPlotH) + "\"/>\n";

  out += "<svg class=\"plot\" x=\"" + px(kLeft) + "\" y=\"" + px(kTop) +
         "\" width=\"" + px(kPlotW) + "\" height=\"" + px(kPlotH) +
         "\" viewBox=\"0 0 " + px(kPlotW) + " " + px(kPlotH) + "\">\n";
  if (w.yMin <= 0 && 0 <= w.yMax) {
    out += "<line class=\"axis\" x1=\"0\" y1=\"" + px(Y(0)) + "\" x2=\"" +
           px(kPlotW) + "\" y2=\"" + px(Y(0)) + "\"/>\n";
  }
  if (w.xMin <= 0 && 0 <= w.xMax) {
    out += "<line class=\"axis\" x1=\"" + px(X(0)) + "\" y1=\"0\" x2=\"" +
           px(X(0)) + "\" y2=\"" + px(kPlotH) + "\"/>\n";
  }
  // On [u, v] a cubic is exactly one Bézier piece with inner control
  // points f(u) + h*f'(u)/3 and f(v) - h*f'(v)/3, h = v - u; the pieces
  // only keep the numbers small where f leaves the window.
  const int pieces = 4 * static_cast<int>(w.xMax - w.xMin);
  const double h = double(w.xMax - w.xMin) / pieces;
  out += "<path class=\"f\" d=\"M" + px(X(double(w.xMin))) + " " +
         px(Y(valueAt(s, double(w.xMin))));
  for (int i = 0; i < pieces; ++i) {
    const double u = double(w.xMin) + i * h, v = u + h;
    const double fu = valueAt(s, u), fv = valueAt(s, v);
    out += " C" + px(X(u + h / 3)) + " " +
           px(Y(fu + h * slopeAt(s.exercise(), u) / 3)) + " " +
           px(X(v - h / 3)) + " " +
           px(Y(fv - h * slopeAt(s.exercise(), v) / 3)) + " " + px(X(v)) + " " +
           px(Y(fv));
  }
  out += "\"/>\n";
  const double m = s.exercise().slope;
  for (int i = 0; i < s.points; ++i) {
    const double b = double(tangentIntercept(s, i));
    out += "<line class=\"t\" x1=\"" + px(X(double(w.xMin))) + "\" y1=\"" +
           px(Y(m * double(w.xMin) + b)) + "\" x2=\"" + px(X(double(w.xMax))) +
           "\" y2=\"" + px(Y(m * double(w.xMax) + b)) + "\"/>\n";
  }
  for (int i = 0; i < s.points; ++i) {
    const double cx = X(double(s.x[i])), cy = Y(double(s.y[i]));
    out += "<circle class=\"p\" cx=\"" + px(cx) + "\" cy=\"" + px(cy) +
           "\" r=\"3.5\"/>\n";
    // The label goes to the side with more room.
    const LabelPlace place = labelPlace(s, w, i);
    const bool right = place.right;
    // Near the top edge a label above would be cut off.
    const bool above = place.above ? cy > 24 : cy > kPlotH - 24;
    out += "<text class=\"label\" x=\"" + px(cx + (right ? 7 : -7)) +
           "\" y=\"" + px(cy + (above ? -8 : 18)) + "\" text-anchor=\"" +
           (right ? "start" : "end") + "\">" +
           point(s.x[i], s.y[i], s.points == 2 ? i + 1 : 0) + "</text>\n";
  }
  out += "</svg>\n</svg>\n";
  return out;
}

std::string pgfplotsGraph(const SheetExercise& s) {
  const GraphWindow w = graphWindow(s);
  const Exercise e = s.exercise();
  auto n = [](std::int64_t v) { return std::to_string(v); };
  auto d = [](double v) {
    return std::to_string(static_cast<std::int64_t>(v));
  };
  const std::string domain = "domain=" + n(w.xMin) + ":" + n(w.xMax);
  std::string out =
      "\\begin{tikzpicture}\n\\begin{axis}[width=8.5cm, height=6.5cm,\n"
      "  xmin=" +
      n(w.xMin) + ", xmax=" + n(w.xMax) + ", ymin=" + n(w.yMin) +
      ", ymax=" + n(w.yMax) + ",\n  xtick distance=" + n(w.xStep) +
      ", ytick distance=" + n(w.yStep) +
      ", grid=major, grid style={gray!25},\n"
      "  axis lines=box, xlabel={$x$}, ylabel={$y$},\n"
      "  tick label style={font=\\footnotesize}, clip=true]\n";
  if (w.yMin <= 0 && 0 <= w.yMax) {
    out += "\\addplot[gray, " + domain + "] {0};\n";
  }
  out += "\\addplot[blue, thick, " + domain + ", samples=201] {(" + d(e.a0) +
         ") + (" + d(e.a1) + ")*x + (" + d(e.a2) + ")*x*x + (" + d(e.a3) +
         ")*x*x*x};\n";
  for (int i = 0; i < s.points; ++i) {
    out += "\\addplot[red, " + domain + "] {(" + d(e.slope) + ")*x + (" +
           n(tangentIntercept(s, i)) + ")};\n";
  }
  for (int i = 0; i < s.points; ++i) {
    const std::string at = "(axis cs:" + n(s.x[i]) + "," + n(s.y[i]) + ")";
    const LabelPlace place = labelPlace(s, w, i);
    const std::string side = std::string(place.above ? "above" : "below") +
                             (place.right ? " right" : " left");
    out += "\\fill " + at + " circle[radius=2pt];\n\\node[" + side +
           ", font=\\footnotesize, fill=white, fill opacity=0.8, "
           "text opacity=1, inner sep=1.5pt] at " +
           at + " {$" +
           point(s.x[i], s.y[i], s.points == 2 ? i + 1 : 0, Notation::Latex) +
           "$};\n";
  }
  out += "\\end{axis}\n\\end{tikzpicture}\n";
  return out;
}

}  // namespace tangent::sheet
