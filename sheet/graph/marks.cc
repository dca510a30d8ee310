#include "sheet/graph/marks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "io/utf8.h"
#include "sheet/extras.h"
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

// A label yet to be placed, saying this in text and in LaTeX.
GraphLabel saying(const std::string& text, const std::string& latex) {
  GraphLabel label;
  label.text = text;
  label.latex = latex;
  return label;
}

// Where each answer's line meets the axes: S(0 | b) and N(−b/m | 0), and
// between them and the origin the triangle, where there is one.
void markAxes(const Task& s, GraphLayout* layout) {
  GraphLayout& g = *layout;
  for (int i = 0; i < s.points(); ++i) {
    const Touch& a = s.touches[static_cast<std::size_t>(i)];
    const int index = answerIndex(s, i);
    const PlotPoint onY{g.plotX(0), g.plotY(a.b.toDouble())};
    auto name = [&](const char* letter) {
      return saying(letter + subscript(index),
                    letter + subscript(index, Notation::Latex));
    };
    g.axisMarks.push_back(onY);
    g.axisMarkLabels.push_back(name("S"));
    if (a.m.isZero()) continue;
    const PlotPoint onX{g.plotX((-a.b / a.m).toDouble()), g.plotY(0)};
    g.axisMarks.push_back(onX);
    g.axisMarkLabels.push_back(name("N"));
    if (!a.b.isZero()) {
      g.triangles.push_back({{{g.plotX(0), g.plotY(0)}, onY, onX}});
    }
  }
}

// What the labels say, in the order of the layout's lists; labelMarks()
// finds their places. The names of the answers' lines where `named`, and
// `beside` tangents beside normals named t after the given lines.
void sayLabels(const Task& s, const GraphExtras& extras, std::size_t beside,
               bool named, GraphLayout* layout) {
  GraphLayout& g = *layout;
  for (int i = 0; i < s.points(); ++i) {
    g.labels.push_back(saying(labelText(s, i, Notation::Text),
                              labelText(s, i, Notation::Latex)));
  }
  for (const GraphExtras::Point& p : extras.points) {
    g.givenMarkLabels.push_back(saying(p.label, mathOfText(p.label)));
  }
  for (int i = 0; named && i < s.points(); ++i) {
    const int index = answerIndex(s, i);
    const std::string name = s.kind->lineName();
    g.lineNames.push_back(saying(name + subscript(index),
                                 name + subscript(index, Notation::Latex)));
  }
  for (const GraphExtras::Line& l : extras.lines) {
    g.givenLineLabels.push_back(saying(l.label, mathOfText(l.label)));
  }
  for (std::size_t i = 0; i < beside; ++i) {
    g.givenLineLabels.push_back(saying("t", "t"));
  }
}

}  // namespace

void drawMarks(const Task& s, const Shape& shape, GraphLayout* layout) {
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
  const GraphExtras extras = graphExtrasOf(s);
  for (const GraphExtras::Line& l : extras.lines) {
    g.givenLines.push_back(lineIn(l.m, l.b));
  }
  // A normal's tangent beside it, in grey as a line the task gives.
  for (const Touch& t : shape.beside) g.givenLines.push_back(lineIn(t.m, t.b));
  for (const GraphExtras::Point& p : extras.points) {
    g.givenMarks.push_back({g.plotX(double(p.x)), g.plotY(double(p.y))});
  }
  if (s.axes) markAxes(s, &g);
  // Where a graph draws two lines or more of the answers, or a normal and
  // its tangent, each carries its name. Two tangents that the window
  // could not keep a millimetre apart also have dashes of their own, and
  // each then ends a little beyond the other's touching point, so that it
  // has one end to itself, where its name stands: the first tangent its
  // left end, the second its right.
  const bool named = s.points() >= 2 || !shape.beside.empty();
  const bool close =
      s.points() >= 2 && linesApart(s.touches, xSpan, ySpan) < kPlotUnitsPerMm;
  for (std::size_t i = 0; i < g.tangents.size(); ++i) {
    g.dashes.push_back(close && i % 2 == 1 ? DashPattern{2, 3}
                                           : DashPattern{7, 4});
  }
  if (close && s.points() == 2 && s.touches[0].x < s.touches[1].x) {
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
  sayLabels(s, extras, shape.beside.size(), named, &g);
}

void labelMarks(GraphLayout* layout) {
  GraphLayout& g = *layout;
  // The labels keep clear of the curve, the lines, the marks and of each
  // other: the points' first, the answers' before the given ones, then
  // the lines' names.
  LabelPlacer placer(g);
  auto place = [](GraphLabel* label, const GraphLabel& at) {
    label->box = at.box;
    label->leader = at.leader;
    label->leaderFrom = at.leaderFrom;
    label->leaderTo = at.leaderTo;
  };
  for (std::size_t i = 0; i < g.labels.size(); ++i) {
    // Two labels start outward: left of the left point, right of the
    // right.
    const bool preferLeft =
        g.marks.size() == 2 ? i == 0 : g.marks[i].x > kW / 2;
    place(&g.labels[i], placer.pointLabel(i, g.labels[i].text, preferLeft));
  }
  for (std::size_t i = 0; i < g.givenMarkLabels.size(); ++i) {
    GraphLabel& label = g.givenMarkLabels[i];
    place(&label, placer.pointLabel(g.marks.size() + i, label.text,
                                    g.givenMarks[i].x > kW / 2));
  }
  for (std::size_t i = 0; i < g.axisMarkLabels.size(); ++i) {
    GraphLabel& label = g.axisMarkLabels[i];
    place(&label, placer.pointLabel(g.marks.size() + g.givenMarks.size() + i,
                                    label.text, g.axisMarks[i].x > kW / 2));
  }
  // The first tangent named at its left end, the second at its right, so
  // that two close names stand apart; a given line at its right end.
  for (std::size_t i = 0; i < g.lineNames.size(); ++i) {
    place(&g.lineNames[i], placer.lineName(i, g.lineNames[i].text, i % 2 == 1));
  }
  for (std::size_t i = 0; i < g.givenLineLabels.size(); ++i) {
    GraphLabel& label = g.givenLineLabels[i];
    place(&label, placer.lineName(g.tangents.size() + i, label.text, true));
  }
}

}  // namespace graph

std::string labelText(const Task& t, int i, Notation n) {
  const Touch& a = t.touches[static_cast<std::size_t>(i)];
  return point(a.x, a.y, answerIndex(t, i), n, t.kind->pointName());
}

}  // namespace tangent::sheet
