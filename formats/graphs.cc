#include "formats/graphs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/fixed_decimal.h"
#include "formats/xml.h"
#include "sheet/extras.h"
#include "sheet/graph.h"
#include "sheet/kind.h"
#include "sheet/notation.h"

namespace tangent::sheet {
namespace {

constexpr double kW = kPlotWidth;

// "12.34": two decimals are a hundredth of a plot unit.
std::string px(double v) {
  char buffer[40];
  const auto end = toCharsFixed(buffer, buffer + sizeof buffer, v, 2).ptr;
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
  const auto end =
      toCharsFixed(buffer, buffer + sizeof buffer, v, decimals).ptr;
  std::string s(buffer, end);
  if (s.find_first_not_of("-0.") == std::string::npos) s = "0";
  return s;
}

// A label's text centred in its box.
std::string svgLabel(const GraphLabel& l, const char* cls) {
  std::string out;
  if (l.leader) {
    out += "<line class=\"leader\" x1=\"" + px(l.leaderFrom.x) + "\" y1=\"" +
           px(l.leaderFrom.y) + "\" x2=\"" + px(l.leaderTo.x) + "\" y2=\"" +
           px(l.leaderTo.y) + "\" stroke=\"#222\" stroke-width=\"0.8\"/>\n";
  }
  const double cx = (l.box.left + l.box.right) / 2;
  const double cy = (l.box.top + l.box.bottom) / 2;
  return out + "<text class=\"" + cls + "\" x=\"" + px(cx) + "\" y=\"" +
         px(cy + kBaselineBelowMiddleEm * kLabelEm) +
         "\" text-anchor=\"middle\" style=\"font-size:" + px(kLabelEm) +
         "px\">" + escapeXml(l.text) + "</text>\n";
}

std::string svgLine(const GraphLine& l, const char* cls,
                    const std::string& style) {
  return "<line class=\"" + std::string(cls) + "\" x1=\"" + px(l.from.x) +
         "\" y1=\"" + px(l.from.y) + "\" x2=\"" + px(l.to.x) + "\" y2=\"" +
         px(l.to.y) + "\" " + style + "/>\n";
}

// The picture of a layout, a graph or an empty grid, with its title for
// those who cannot see it.
std::string svgOf(const GraphLayout& g, const std::string& title, int id) {
  const GraphWindow& w = g.window;
  const GraphFrame frame = graphFrame(w);
  const double left = frame.left, top = frame.top;

  std::string out = "<svg class=\"graph\" id=\"g" + std::to_string(id) +
                    "\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    px(frame.width()) + " " + px(frame.height()) +
                    "\" role=\"img\">\n<title>" + escapeXml(title) +
                    "</title>\n";
  // Ticks and their numbers outside the plot area, in a font that the
  // page's style cannot shrink: the frame sized it to print at 8 pt.
  const std::string tickFont =
      " style=\"font-size:" + px(frame.tickFont) + "px\"";
  // The ticks count in steps, so that no sum of fractions drifts.
  const double firstX = std::ceil(w.xMin / w.xStep - 1e-9);
  for (double k = firstX; k * w.xStep <= w.xMax + 1e-9 * w.xStep; ++k) {
    const double x = k * w.xStep;
    const std::string at = px(left + g.plotX(x));
    out += "<line class=\"grid\" x1=\"" + at + "\" y1=\"" + px(top) +
           "\" x2=\"" + at + "\" y2=\"" + px(top + w.height) +
           "\" stroke=\"#ddd\"/>";
    out += "<text class=\"tick\" x=\"" + at + "\" y=\"" +
           px(top + w.height + 4 + frame.tickFont) +
           "\" text-anchor=\"middle\"" + tickFont + ">" +
           tickNumber(x, w.xDecimals) + "</text>\n";
  }
  // The ticks of y count in steps, so that no sum of fractions drifts.
  const double firstY = std::ceil(w.yMin / w.yStep - 1e-9);
  for (double k = firstY; k * w.yStep <= w.yMax + 1e-9 * w.yStep; ++k) {
    const double y = k * w.yStep;
    const std::string at = px(top + g.plotY(y));
    out += "<line class=\"grid\" x1=\"" + px(left) + "\" y1=\"" + at +
           "\" x2=\"" + px(left + kPlotWidth) + "\" y2=\"" + at +
           "\" stroke=\"#ddd\"/>";
    out += "<text class=\"tick\" x=\"" + px(left - 5) + "\" y=\"" + at +
           "\" dy=\"0.35em\" text-anchor=\"end\"" + tickFont + ">" +
           tickNumber(y, w.yDecimals) + "</text>\n";
  }
  out += "<rect class=\"frame\" x=\"" + px(left) + "\" y=\"" + px(top) +
         "\" width=\"" + px(kPlotWidth) + "\" height=\"" + px(w.height) +
         "\" fill=\"none\" stroke=\"#888\"/>\n";

  // The inner <svg> clips whatever leaves the plot.
  out += "<svg class=\"plot\" x=\"" + px(left) + "\" y=\"" + px(top) +
         "\" width=\"" + px(kPlotWidth) + "\" height=\"" + px(w.height) +
         "\" viewBox=\"0 0 " + px(kPlotWidth) + " " + px(w.height) +
         "\" overflow=\"hidden\">\n";
  if (w.yMin <= 0 && 0 <= w.yMax) {
    out += "<line class=\"axis\" x1=\"0\" y1=\"" + px(g.plotY(0)) + "\" x2=\"" +
           px(kPlotWidth) + "\" y2=\"" + px(g.plotY(0)) +
           "\" stroke=\"#555\"/>\n";
  }
  if (w.xMin <= 0 && 0 <= w.xMax) {
    out += "<line class=\"axis\" x1=\"" + px(g.plotX(0)) + "\" y1=\"0\" x2=\"" +
           px(g.plotX(0)) + "\" y2=\"" + px(w.height) +
           "\" stroke=\"#555\"/>\n";
  }
  // The triangles under everything else, so that the lines stay clear.
  for (const GraphLayout::Triangle& t : g.triangles) {
    out += "<polygon class=\"triangle\" points=\"";
    for (const PlotPoint& p : t.corners) {
      out += px(p.x) + "," + px(p.y) + (&p == &t.corners[2] ? "" : " ");
    }
    out += "\" fill=\"#c0392b\" fill-opacity=\"0.15\" stroke=\"none\"/>\n";
  }
  for (const GraphLine& l : g.givenLines) {
    out += svgLine(l, "g", "stroke=\"#777\" stroke-width=\"1.5\"");
  }
  if (!g.curve.empty()) {
    out +=
        "<path class=\"f\" fill=\"none\" stroke=\"#1f4fbf\" "
        "stroke-width=\"2\" d=\"";
    for (std::size_t i = 0; i < g.curve.size(); ++i) {
      const CurvePiece& c = g.curve[i];
      if (i == 0) out += "M" + px(c.from.x) + " " + px(c.from.y);
      out += " C" + px(c.control1.x) + " " + px(c.control1.y) + " " +
             px(c.control2.x) + " " + px(c.control2.y) + " " + px(c.to.x) +
             " " + px(c.to.y);
    }
    out += "\"/>\n";
  }
  // Dashed, so that curve and tangents stay apart in black and white.
  for (std::size_t i = 0; i < g.tangents.size(); ++i) {
    out += svgLine(g.tangents[i], "t",
                   "stroke=\"#c0392b\" stroke-width=\"1.5\" "
                   "stroke-dasharray=\"" +
                       px(g.dashes[i].on) + " " + px(g.dashes[i].off) + "\"");
  }
  for (const PlotPoint& m : g.marks) {
    out += "<circle class=\"p\" cx=\"" + px(m.x) + "\" cy=\"" + px(m.y) +
           "\" r=\"3.5\"/>\n";
  }
  // A point the task gives is hollow, apart from the answers' points.
  for (const PlotPoint& m : g.givenMarks) {
    out += "<circle class=\"given\" cx=\"" + px(m.x) + "\" cy=\"" + px(m.y) +
           "\" r=\"3.5\" fill=\"#fff\" stroke=\"#111\" "
           "stroke-width=\"1.2\"/>\n";
  }
  // Where a line meets an axis, in the line's colour.
  for (const PlotPoint& m : g.axisMarks) {
    out += "<circle class=\"axis-point\" cx=\"" + px(m.x) + "\" cy=\"" +
           px(m.y) + "\" r=\"2.5\" fill=\"#c0392b\"/>\n";
  }
  for (const GraphLabel& l : g.labels) out += svgLabel(l, "label");
  for (const GraphLabel& l : g.givenMarkLabels) out += svgLabel(l, "label");
  for (const GraphLabel& l : g.axisMarkLabels) out += svgLabel(l, "label");
  for (const GraphLabel& l : g.lineNames) out += svgLabel(l, "name");
  for (const GraphLabel& l : g.givenLineLabels) out += svgLabel(l, "name");
  out += "</svg>\n</svg>\n";
  return out;
}

// The pgfplots picture of a layout of task `s`, a graph or an empty grid.
std::string pgfplotsOf(const GraphLayout& g, const Task& s) {
  const GraphWindow& w = g.window;
  const double perX = kW / (w.xMax - w.xMin);
  const double perY = w.height / (w.yMax - w.yMin);
  auto n = [](std::int64_t v) { return std::to_string(v); };
  // The window's bounds as they are, in as many decimals as they have.
  auto fixed = [](double v, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return std::string(buffer);
  };
  auto x = [&](double v) { return fixed(v, w.xDecimals); };
  auto h = [&](double v) { return fixed(v, w.yDecimals); };
  auto X = [&](double v) { return data(v, perX); };
  auto Y = [&](double v) { return data(v, perY); };
  auto at = [&](PlotPoint p) {
    return "(axis cs:" + X(g.valueX(p.x)) + "," + Y(g.valueY(p.y)) + ")";
  };
  char size[64];
  std::snprintf(size, sizeof size, "width=%.2fcm, height=%.2fcm",
                kLatexPlotWidthCm, kLatexPlotWidthCm * w.height / kW);
  // Beyond the band nothing is drawn; the restriction is wider than the
  // band, so that no end of a piece is lost to rounding.
  const double ySpan = w.yMax - w.yMin;
  std::string out =
      "\\begin{tikzpicture}\n\\begin{axis}[scale only axis, " +
      std::string(size) + ",\n  xmin=" + x(w.xMin) + ", xmax=" + x(w.xMax) +
      ", ymin=" + h(w.yMin) + ", ymax=" + h(w.yMax) +
      ",\n  xtick distance=" + x(w.xStep) + ", ytick distance=" + h(w.yStep) +
      ", grid=major, grid style={gray!25},\n"
      "  axis lines=box, scaled ticks=false,\n"
      "  tick label style={font=\\scriptsize, /pgf/number format/.cd, "
      "fixed, precision=" +
      std::to_string(std::max(w.xDecimals, w.yDecimals)) +
      ", use comma, 1000 sep={\\,}},\n"
      "  restrict y to domain=" +
      Y(g.bandLow - 0.5 * ySpan) + ":" + Y(g.bandHigh + 0.5 * ySpan) +
      ", clip=true]\n";
  if (w.yMin <= 0 && 0 <= w.yMax) {
    out += "\\draw[gray] (axis cs:" + x(w.xMin) +
           ",0) -- (axis cs:" + x(w.xMax) + ",0);\n";
  }
  if (w.xMin <= 0 && 0 <= w.xMax) {
    out += "\\draw[gray] (axis cs:0," + h(w.yMin) + ") -- (axis cs:0," +
           h(w.yMax) + ");\n";
  }
  // A fraction is written as a quotient, which pgfplots works out.
  auto q = [](const Rational& r) { return asciiNumber(r); };
  auto line = [&](const GraphLine& l, const std::string& style) {
    return "\\addplot[" + style + ", domain=" + X(l.x1) + ":" + X(l.x2) +
           ", samples=2] {(" + q(l.m) + ")*x + (" + q(l.b) + ")};\n";
  };
  for (const GraphLayout::Triangle& t : g.triangles) {
    out += "\\fill[red, fill opacity=0.15] " + at(t.corners[0]) + " -- " +
           at(t.corners[1]) + " -- " + at(t.corners[2]) + " -- cycle;\n";
  }
  for (const GraphLine& l : g.givenLines) out += line(l, "gray, thick");
  const std::string function = "(" + n(s.a0) + ") + (" + n(s.a1) + ")*x + (" +
                               n(s.a2) + ")*x^2 + (" + n(s.a3) + ")*x^3";
  for (const auto& [u, v] : g.curveIntervals) {
    const int samples =
        std::max(24, int(std::ceil(240 * (v - u) / (w.xMax - w.xMin))));
    out += "\\addplot[blue, thick, domain=" + X(u) + ":" + X(v) +
           ", samples=" + std::to_string(samples) + "] {" + function + "};\n";
  }
  // The SVG's dashes, from plot units into points.
  for (std::size_t i = 0; i < g.tangents.size(); ++i) {
    char dash[80];
    std::snprintf(dash, sizeof dash, "red, dash pattern=on %.2fpt off %.2fpt",
                  g.dashes[i].on * kLatexUnitPt,
                  g.dashes[i].off * kLatexUnitPt);
    out += line(g.tangents[i], dash);
  }
  // The answers' points exactly, as the task has them.
  for (std::size_t i = 0; i < g.marks.size(); ++i) {
    const Touch& a = s.touches[i];
    out +=
        "\\fill (axis cs:" + n(a.x) + "," + n(a.y) + ") circle[radius=2pt];\n";
  }
  for (const PlotPoint& m : g.givenMarks) {
    out += "\\draw[fill=white] " + at(m) + " circle[radius=2pt];\n";
  }
  for (const PlotPoint& m : g.axisMarks) {
    out += "\\fill[red] " + at(m) + " circle[radius=1.5pt];\n";
  }
  auto label = [&](const GraphLabel& l) {
    std::string text;
    if (l.leader) {
      text += "\\draw[very thin] " + at(l.leaderFrom) + " -- " +
              at(l.leaderTo) + ";\n";
    }
    // Centred where the placement put it: the box is larger than the text.
    const PlotPoint centre{(l.box.left + l.box.right) / 2,
                           (l.box.top + l.box.bottom) / 2};
    return text + "\\node[anchor=center, inner sep=0pt, font=\\fontsize{" +
           n(std::int64_t(kLatexLabelPt)) + "}{" +
           n(std::int64_t(kLatexLabelPt) + 1) + "}\\selectfont] at " +
           at(centre) + " {$" + l.latex + "$};\n";
  };
  for (const GraphLabel& l : g.labels) out += label(l);
  for (const GraphLabel& l : g.givenMarkLabels) out += label(l);
  for (const GraphLabel& l : g.axisMarkLabels) out += label(l);
  for (const GraphLabel& l : g.lineNames) out += label(l);
  for (const GraphLabel& l : g.givenLineLabels) out += label(l);
  out += "\\end{axis}\n\\end{tikzpicture}\n";
  return out;
}

}  // namespace

std::string svgGraph(const Task& t, int id) {
  return svgOf(graphLayout(t), graphTitleOf(t), id);
}

std::string pgfplotsGraph(const Task& t) {
  return pgfplotsOf(graphLayout(t), t);
}

std::string svgGrid(const Task& t, int id) {
  const GraphLayout g = gridLayout(t);
  const GraphWindow& w = g.window;
  return svgOf(g,
               "Koordinatensystem zum Einzeichnen, x von " +
                   tickNumber(w.xMin, w.xDecimals) + " bis " +
                   tickNumber(w.xMax, w.xDecimals) + ", y von " +
                   tickNumber(w.yMin, w.yDecimals) + " bis " +
                   tickNumber(w.yMax, w.yDecimals),
               id);
}

std::string pgfplotsGrid(const Task& t) { return pgfplotsOf(gridLayout(t), t); }

}  // namespace tangent::sheet
