#include "sheet/graph/marks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "io/utf8.h"
#include "sheet/graph/labels.h"
#include "sheet/graph/window.h"
#include "sheet/kind.h"
#include "sheet/notation.h"
#include "sheet/wording.h"

namespace tangent::sheet {
namespace graph {
namespace {

constexpr double kW = kPlotWidth;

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

void drawMarks(const Task& s, GraphLayout* layout) {
  GraphLayout& g = *layout;
  const GraphWindow& w = g.window;
  const double xSpan = w.xMax - w.xMin;
  const double ySpan = w.yMax - w.yMin;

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
  const GraphExtras extras = s.kind ? s.kind->graphExtras(s) : GraphExtras{};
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

  // The labels keep clear of the curve, the lines, the marks and of each
  // other.
  LabelPlacer placer(g);
  const std::size_t points = g.marks.size() + g.givenMarks.size();
  for (std::size_t i = 0; i < points; ++i) {
    const bool answer = i < g.marks.size();
    std::string text, latex;
    if (answer) {
      text = labelText(s, int(i), Notation::Text);
      latex = labelText(s, int(i), Notation::Latex);
    } else {
      text = extras.points[i - g.marks.size()].label;
      latex = mathOfText(text);
    }
    const PlotPoint at = answer ? g.marks[i] : g.givenMarks[i - g.marks.size()];
    // Two labels start outward: left of the left point, right of the
    // right.
    const bool preferLeft = s.points() == 2 && answer ? i == 0 : at.x > kW / 2;
    GraphLabel label = placer.pointLabel(i, text, preferLeft);
    label.text = text;
    label.latex = latex;
    (answer ? g.labels : g.givenMarkLabels).push_back(label);
  }
  const std::size_t lines = g.tangents.size() + g.givenLines.size();
  for (std::size_t i = 0; i < lines; ++i) {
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
    GraphLabel label = placer.lineName(i, text, !tangent || i % 2 == 1);
    label.text = text;
    label.latex = latex;
    (tangent ? g.lineNames : g.givenLineLabels).push_back(label);
  }
}

}  // namespace graph

std::string labelText(const Task& t, int i, Notation n) {
  const Touch& a = t.touches[static_cast<std::size_t>(i)];
  return point(a.x, a.y, answerIndex(t, i), n, t.kind->pointName());
}

}  // namespace tangent::sheet
