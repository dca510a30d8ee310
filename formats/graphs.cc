#include "formats/graphs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "sheet/graph.h"
#include "sheet/kind.h"
#include "sheet/notation.h"

namespace tangent::sheet {
namespace {

constexpr double kW = kPlotWidth, kH = kPlotHeight;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
  return -floorDiv(-a, b);
}

// "12.34": two decimals are a hundredth of a plot unit.
std::string px(double v) {
  char buffer[40];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v,
                                 std::chars_format::fixed, 2)
                       .ptr;
  std::string s(buffer, end);
  if (s == "-0.00") s = "0.00";
  return s;
}

// A value of the exercise for pgfplots, to a fiftieth of a plot unit for
// a unit of `perUnit` plot units.
std::string data(double v, double perUnit) {
  int decimals = 0;
  for (double resolution = 1; resolution * perUnit > 0.02 && decimals < 8;
       resolution /= 10) {
    ++decimals;
  }
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v,
                                 std::chars_format::fixed, decimals)
                       .ptr;
  std::string s(buffer, end);
  if (s.find_first_not_of("-0.") == std::string::npos) s = "0";
  return s;
}

}  // namespace

std::string svgGraph(const Task& s, int id) {
  const GraphLayout g = graphLayout(s);
  const GraphWindow& w = g.window;
  constexpr double kWidth = 360, kHeight = kPlotHeight + 38;
  constexpr double kLeft = 44, kTop = 10;

  const std::string title = s.kind->graphTitle(s);
  std::string out = "<svg class=\"graph\" id=\"g" + std::to_string(id) +
                    "\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    px(kWidth) + " " + px(kHeight) +
                    "\" role=\"img\">\n<title>" + title + "</title>\n";
  // Ticks and their numbers outside the plot area; long numbers are set
  // smaller so that they keep within the margin.
  auto tickFont = [](const std::string& text) {
    const double em = textEm(text);
    const double size = std::min(11.0, (kLeft - 6) / em);
    return size < 11 ? " style=\"font-size:" + px(size) + "px\""
                     : std::string();
  };
  const std::int64_t firstX = ceilDiv(w.xMin, w.xStep) * w.xStep;
  for (std::int64_t x = firstX; x <= w.xMax; x += w.xStep) {
    const std::string at = px(kLeft + g.plotX(double(x)));
    out += "<line class=\"grid\" x1=\"" + at + "\" y1=\"" + px(kTop) +
           "\" x2=\"" + at + "\" y2=\"" + px(kTop + kPlotHeight) +
           "\" stroke=\"#ddd\"/>";
    out += "<text class=\"tick\" x=\"" + at + "\" y=\"" +
           px(kTop + kPlotHeight + 14) + "\" text-anchor=\"middle\"" +
           tickFont(number(x)) + ">" + number(x) + "</text>\n";
  }
  const std::int64_t firstY = ceilDiv(w.yMin, w.yStep) * w.yStep;
  for (std::int64_t y = firstY; y <= w.yMax; y += w.yStep) {
    const std::string at = px(kTop + g.plotY(double(y)));
    out += "<line class=\"grid\" x1=\"" + px(kLeft) + "\" y1=\"" + at +
           "\" x2=\"" + px(kLeft + kPlotWidth) + "\" y2=\"" + at +
           "\" stroke=\"#ddd\"/>";
    out += "<text class=\"tick\" x=\"" + px(kLeft - 4) + "\" y=\"" + at +
           "\" dy=\"0.35em\" text-anchor=\"end\"" + tickFont(number(y)) + ">" +
           number(y) + "</text>\n";
  }
  out += "<rect class=\"frame\" x=\"" + px(kLeft) + "\" y=\"" + px(kTop) +
         "\" width=\"" + px(kPlotWidth) + "\" height=\"" + px(kPlotHeight) +
         "\" fill=\"none\" stroke=\"#888\"/>\n";

  // The inner <svg> clips whatever leaves the plot.
  out += "<svg class=\"plot\" x=\"" + px(kLeft) + "\" y=\"" + px(kTop) +
         "\" width=\"" + px(kPlotWidth) + "\" height=\"" + px(kPlotHeight) +
         "\" viewBox=\"0 0 " + px(kPlotWidth) + " " + px(kPlotHeight) +
         "\" overflow=\"hidden\">\n";
  if (w.yMin <= 0 && 0 <= w.yMax) {
    out += "<line class=\"axis\" x1=\"0\" y1=\"" + px(g.plotY(0)) + "\" x2=\"" +
           px(kPlotWidth) + "\" y2=\"" + px(g.plotY(0)) +
           "\" stroke=\"#555\"/>\n";
  }
  if (w.xMin <= 0 && 0 <= w.xMax) {
    out += "<line class=\"axis\" x1=\"" + px(g.plotX(0)) + "\" y1=\"0\" x2=\"" +
           px(g.plotX(0)) + "\" y2=\"" + px(kPlotHeight) +
           "\" stroke=\"#555\"/>\n";
  }
  out +=
      "<path class=\"f\" fill=\"none\" stroke=\"#1f4fbf\" stroke-width=\"2\" "
      "d=\"";
  for (std::size_t i = 0; i < g.curve.size(); ++i) {
    const CurvePiece& c = g.curve[i];
    if (i == 0) out += "M" + px(c.from.x) + " " + px(c.from.y);
    out += " C" + px(c.control1.x) + " " + px(c.control1.y) + " " +
           px(c.control2.x) + " " + px(c.control2.y) + " " + px(c.to.x) + " " +
           px(c.to.y);
  }
  out += "\"/>\n";
  // Dashed, so that curve and tangents stay apart in black and white.
  for (const auto& [a, b] : g.tangents) {
    out += "<line class=\"t\" x1=\"" + px(a.x) + "\" y1=\"" + px(a.y) +
           "\" x2=\"" + px(b.x) + "\" y2=\"" + px(b.y) +
           "\" stroke=\"#c0392b\" stroke-width=\"1.5\" "
           "stroke-dasharray=\"7 4\"/>\n";
  }
  for (const PlotPoint& m : g.marks) {
    out += "<circle class=\"p\" cx=\"" + px(m.x) + "\" cy=\"" + px(m.y) +
           "\" r=\"3.5\"/>\n";
  }
  for (std::size_t i = 0; i < g.labels.size(); ++i) {
    const GraphLabel& l = g.labels[i];
    if (l.leader) {
      out += "<line class=\"leader\" x1=\"" + px(l.leaderFrom.x) + "\" y1=\"" +
             px(l.leaderFrom.y) + "\" x2=\"" + px(l.leaderTo.x) + "\" y2=\"" +
             px(l.leaderTo.y) + "\" stroke=\"#222\" stroke-width=\"0.8\"/>\n";
    }
    const double cx = (l.box.left + l.box.right) / 2;
    const double cy = (l.box.top + l.box.bottom) / 2;
    out += "<text class=\"label\" x=\"" + px(cx) + "\" y=\"" +
           px(cy + kBaselineBelowMiddleEm * kLabelEm) +
           "\" text-anchor=\"middle\" font-size=\"12\">" +
           labelText(s, int(i), Notation::Text) + "</text>\n";
  }
  out += "</svg>\n</svg>\n";
  return out;
}

std::string pgfplotsGraph(const Task& s) {
  const GraphLayout g = graphLayout(s);
  const GraphWindow& w = g.window;
  const double perX = kW / double(w.xMax - w.xMin);
  const double perY = kH / double(w.yMax - w.yMin);
  auto n = [](std::int64_t v) { return std::to_string(v); };
  auto X = [&](double v) { return data(v, perX); };
  auto Y = [&](double v) { return data(v, perY); };
  auto at = [&](PlotPoint p) {
    return "(axis cs:" + X(g.valueX(p.x)) + "," + Y(g.valueY(p.y)) + ")";
  };
  char size[64];
  std::snprintf(size, sizeof size, "width=%.2fcm, height=%.2fcm",
                kLatexPlotWidthCm, kLatexPlotWidthCm * kH / kW);
  // Beyond the band nothing is drawn; the restriction is wider than the
  // band, so that no end of a piece is lost to rounding.
  const double ySpan = double(w.yMax - w.yMin);
  std::string out =
      "\\begin{tikzpicture}\n\\begin{axis}[scale only axis, " +
      std::string(size) + ",\n  xmin=" + n(w.xMin) + ", xmax=" + n(w.xMax) +
      ", ymin=" + n(w.yMin) + ", ymax=" + n(w.yMax) +
      ",\n  xtick distance=" + n(w.xStep) + ", ytick distance=" + n(w.yStep) +
      ", grid=major, grid style={gray!25},\n"
      "  axis lines=box, scaled ticks=false,\n"
      "  tick label style={font=\\scriptsize, /pgf/number format/1000 "
      "sep={\\,}},\n"
      "  restrict y to domain=" +
      Y(g.bandLow - 0.5 * ySpan) + ":" + Y(g.bandHigh + 0.5 * ySpan) +
      ", clip=true]\n";
  if (w.yMin <= 0 && 0 <= w.yMax) {
    out += "\\draw[gray] (axis cs:" + n(w.xMin) +
           ",0) -- (axis cs:" + n(w.xMax) + ",0);\n";
  }
  if (w.xMin <= 0 && 0 <= w.xMax) {
    out += "\\draw[gray] (axis cs:0," + n(w.yMin) + ") -- (axis cs:0," +
           n(w.yMax) + ");\n";
  }
  const std::string function = "(" + n(s.a0) + ") + (" + n(s.a1) + ")*x + (" +
                               n(s.a2) + ")*x^2 + (" + n(s.a3) + ")*x^3";
  for (const auto& [u, v] : g.curveIntervals) {
    const int samples =
        std::max(24, int(std::ceil(240 * (v - u) / double(w.xMax - w.xMin))));
    out += "\\addplot[blue, thick, domain=" + X(u) + ":" + X(v) +
           ", samples=" + std::to_string(samples) + "] {" + function + "};\n";
  }
  // A fraction is written as a quotient, which pgfplots works out.
  auto q = [](const Rational& r) { return asciiNumber(r); };
  for (std::size_t i = 0; i < s.touches.size(); ++i) {
    const auto [x1, x2] = g.tangentSpans[i];
    out += "\\addplot[red, dashed, domain=" + X(x1) + ":" + X(x2) +
           ", samples=2] {(" + q(s.touches[i].m) + ")*x + (" +
           q(s.touches[i].b) + ")};\n";
  }
  for (const Touch& a : s.touches) {
    out +=
        "\\fill (axis cs:" + n(a.x) + "," + n(a.y) + ") circle[radius=2pt];\n";
  }
  for (std::size_t i = 0; i < g.labels.size(); ++i) {
    const GraphLabel& l = g.labels[i];
    if (l.leader) {
      out += "\\draw[very thin] " + at(l.leaderFrom) + " -- " + at(l.leaderTo) +
             ";\n";
    }
    // Centred where the placement put it: the box is larger than the text.
    const PlotPoint centre{(l.box.left + l.box.right) / 2,
                           (l.box.top + l.box.bottom) / 2};
    out +=
        "\\node[anchor=center, inner sep=0pt, "
        "font=\\fontsize{7}{8}\\selectfont] at " +
        at(centre) + " {$" + labelText(s, int(i), Notation::Latex) + "$};\n";
  }
  out += "\\end{axis}\n\\end{tikzpicture}\n";
  return out;
}

}  // namespace tangent::sheet
