#include "formats/graphs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "sheet/choice.h"
#include "sheet/graph.h"
#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"
#include "sheet/request.h"

namespace tangent::sheet {
namespace {

constexpr double kPi = 3.14159265358979323846;
// A millimetre of LaTeX's plot, 6.4 cm wide, in plot units.
constexpr double kMm = kPlotWidth / 64;

template <typename T>
double fAt(const T& e, double x) {
  return double(e.a0) + double(e.a1) * x + double(e.a2) * x * x +
         double(e.a3) * x * x * x;
}

// The tasks of one version as the command chooses them.
std::vector<Task> chosen(OptionValues values, std::uint64_t seed) {
  const Result<SheetRequest> request = readRequest(values);
  EXPECT_TRUE(request.ok()) << request.error();
  const Result<Sheet> made = makeSheet(request.value(), seed);
  EXPECT_TRUE(made.ok()) << made.error();
  return made.value().versions.at(0);
}

// The x where the graph turns or bends: f′(x) = 0 and f″(x) = 0.
template <typename T>
std::vector<double> shapePoints(const T& e) {
  std::vector<double> xs;
  if (e.a3 != 0) {
    const double a = 3.0 * e.a3, b = 2.0 * e.a2, c = double(e.a1);
    const double d = b * b - 4 * a * c;
    if (d > 0) {
      xs.push_back((-b - std::sqrt(d)) / (2 * a));
      xs.push_back((-b + std::sqrt(d)) / (2 * a));
    }
    xs.push_back(-double(e.a2) / (3.0 * e.a3));
  } else if (e.a2 != 0) {
    xs.push_back(-double(e.a1) / (2.0 * e.a2));
  }
  return xs;
}

SheetExercise exercise(std::int64_t a0, std::int64_t a1, std::int64_t a2,
                       std::int64_t a3, std::int64_t slope,
                       std::vector<std::int64_t> xs) {
  SheetExercise e{a0, a1, a2, a3, slope};
  e.points = int(xs.size());
  for (int i = 0; i < e.points; ++i) {
    e.x[i] = xs[i];
    e.y[i] = a0 + a1 * xs[i] + a2 * xs[i] * xs[i] + a3 * xs[i] * xs[i] * xs[i];
  }
  return e;
}

// The heights of what the graph is about: touching points, turning points
// and the point of inflection.
std::vector<double> heightsOfInterest(const Task& t) {
  std::vector<double> ys;
  for (const Touch& a : t.touches) ys.push_back(double(a.y));
  for (double x : shapePoints(t)) ys.push_back(fAt(t, x));
  return ys;
}

// What a teacher checks at a glance, measured on the layout with this
// test's own arithmetic: the points of interest in view with room, filling
// at least `share` of the plot's height; a tangent of slope |m| >= 1 drawn
// steeper than 5°; the curve parting from each tangent near its point by
// a label's height; two tangents a millimetre apart, or named and dashed
// differently.
void expectClearGraph(const Task& t, double share, const std::string& what,
                      double seen = 0) {
  const GraphLayout g = graphLayout(t);
  const GraphWindow& w = g.window;
  ASSERT_LT(w.xMin, w.xMax) << what;
  ASSERT_LT(w.yMin, w.yMax) << what;
  const double xSpan = w.xMax - w.xMin, ySpan = w.yMax - w.yMin;
  std::vector<double> xs = shapePoints(t);
  for (const Touch& a : t.touches) xs.push_back(double(a.x));
  for (double x : xs) {
    EXPECT_GE(x - w.xMin, 0.05 * xSpan) << what << ": x = " << x;
    EXPECT_GE(w.xMax - x, 0.05 * xSpan) << what << ": x = " << x;
  }
  const std::vector<double> ys = heightsOfInterest(t);
  if (!ys.empty()) {
    const double low = *std::min_element(ys.begin(), ys.end());
    const double high = *std::max_element(ys.begin(), ys.end());
    EXPECT_GE(low, w.yMin + 0.05 * ySpan) << what;
    EXPECT_LE(high, w.yMax - 0.05 * ySpan) << what;
    if (high > low) {
      EXPECT_GE((high - low) / ySpan, share) << what;
      EXPECT_GE((high - low) / ySpan, 1.0 / 7) << what;
    }
  }
  // Over what share of the width the curve is in view: a steep curve seen
  // over a sliver of a wide window looks like a spike.
  int inView = 0;
  for (int k = 0; k <= 1000; ++k) {
    const double y = fAt(t, w.xMin + xSpan * k / 1000);
    inView += y >= w.yMin && y <= w.yMax;
  }
  EXPECT_GE(inView / 1001.0, seen) << what;
  const double perX = kPlotWidth / xSpan, perY = kPlotHeight / ySpan;
  for (const Touch& a : t.touches) {
    const double m = a.m.toDouble();
    if (std::abs(m) >= 1) {
      EXPECT_GE(std::atan(std::abs(m) * perY / perX) * 180 / kPi, 5) << what;
    }
    // The largest distance across the tangent between the visible curve
    // and the tangent, within a fifth of the plot's width of the point.
    const double across = std::hypot(1.0, m * perY / perX);
    double most = 0;
    for (int k = -1000; k <= 1000; ++k) {
      const double x = double(a.x) + k * 0.001 * xSpan * 0.2;
      if (x < w.xMin || x > w.xMax) continue;
      const double y = fAt(t, x);
      if (y < w.yMin || y > w.yMax) continue;
      const double line = double(a.y) + m * (x - double(a.x));
      most = std::max(most, std::abs(y - line) * perY / across);
    }
    EXPECT_GE(most, 0.9 * 12) << what << ": point " << a.x;
  }
  if (t.points() == 2) {
    // Parallel tangents y = m·x + b₁, y = m·x + b₂: |b₁ − b₂| apart
    // upright, as many plot units times perY, across the lines divided by
    // √(1 + p²) for their drawn slope p.
    const Touch &a = t.touches[0], &b = t.touches[1];
    ASSERT_EQ(a.m, b.m) << what;
    const double gap = std::abs((a.b - b.b).toDouble()) * perY /
                       std::hypot(1.0, a.m.toDouble() * perY / perX);
    // Both carry their names; those too close to tell apart differ in
    // their dashes too.
    ASSERT_EQ(g.lineNames.size(), 2u) << what;
    EXPECT_EQ(g.lineNames[0].text, "t₁");
    EXPECT_EQ(g.lineNames[1].text, "t₂");
    EXPECT_EQ(g.dashes[0].on != g.dashes[1].on, gap < kMm)
        << what << ": " << gap;
  }
}

struct WindowCase {
  const char* name;
  SheetExercise e;
  double share;     // the least share of the height the points must fill
  double seen = 0;  // and of the width over which the curve is in view
};

const WindowCase kWindowCases[] = {
    {"parabola, one point", exercise(0, 0, 1, 0, 2, {1}), 1.0 / 3},
    {"parabola at ±1000", exercise(0, -999, 1000, 0, 1001, {1}), 1.0 / 3},
    // The vertex a quarter below the touching point: the window's heights
    // come in tenths, and its width in fifths, so that the parabola is
    // seen as one.
    {"parabola touched next to its vertex", exercise(0, 1, 1, 0, 1, {0}),
     1.0 / 3, 0.4},
    {"steep parabola touched next to its vertex", exercise(4, 2, 4, 0, 2, {0}),
     1.0 / 3, 0.3},
    {"line, no point", exercise(1, 2, 0, 0, 3, {}), 0},
    {"cubic, two points", exercise(0, -3, 0, 1, 9, {-2, 2}), 1.0 / 3},
    // Touched at its point of inflection, where f − t = −(x − 1)³ parts
    // slowly: the window widens.
    {"cubic, point of inflection touched", exercise(13, -17, 3, -1, -14, {1}),
     1.0 / 3},
    // Turning points a fifth of a unit from the point of inflection.
    {"cubic with a small wave", exercise(8, 1, 0, -7, 1, {0}), 1.0 / 3, 0.3},
    {"cubic, no point", exercise(0, -3, 0, 1, -5, {}), 1.0 / 3},
    {"cubic without turning points, no point", exercise(1, 1, 0, 1, 0, {}), 0},
    {"cubic, points far apart", exercise(0, -300, 0, 1, 0, {-10, 10}), 1.0 / 3},
    // −5x³ + 10x + 1 at slope −5: its turning points lie between the
    // touching points, and its whole span across any window that holds
    // them is a hundred times their height.
    {"cubic, two points, steep beyond them",
     exercise(1, 10, 0, -5, -5, {-1, 1}), 1.0 / 3},
    // Tangents y = 35x + 108 and y = 35x + 104: no window that holds the
    // turning points keeps them a millimetre apart.
    {"cubic, two tangents close", exercise(54, -10, -12, -1, 35, {-5, -3}),
     1.0 / 3},
    {"cubic at ±1000, two points", exercise(5, -1000, 0, 1000, 2000, {-1, 1}),
     1.0 / 3},
    // Touched at its point of inflection, where f − t = 100·(x − 1)³ grows
    // slowly against f's span of about 5000 across the window.
    {"cubic at ±1000, inflection touched",
     exercise(5, 200, -300, 100, -100, {1}), 1.0 / 3},
    // Slope −6 at points whose turning points lie a unit away, 1400 apart
    // in height: only a window three times as wide draws the tangents
    // steeper than 5°.
    {"cubic at ±1000, gentle tangents",
     exercise(-411, -630, -102, -4, -6, {-13, -4}), 1.0 / 7},
};

// Failures name the case, not the bytes of its object.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class Window : public ::testing::TestWithParam<WindowCase> {};

TEST_P(Window, FramesWhatTheTaskIsAbout) {
  expectClearGraph(taskOf(GetParam().e), GetParam().share, GetParam().name,
                   GetParam().seen);
}

TEST_P(Window, DrawsNothingFarOutsideThePlot) {
  const SheetExercise& e = GetParam().e;
  const GraphLayout g = graphLayout(taskOf(e));
  ASSERT_FALSE(g.curve.empty());
  // One connected path from the left edge to the right.
  EXPECT_NEAR(g.curve.front().from.x, 0, 1e-9);
  EXPECT_NEAR(g.curve.back().to.x, kPlotWidth, 1e-9);
  for (std::size_t i = 0; i < g.curve.size(); ++i) {
    const CurvePiece& c = g.curve[i];
    if (i > 0) {
      EXPECT_EQ(c.from.x, g.curve[i - 1].to.x);
      EXPECT_NEAR(c.from.y, g.curve[i - 1].to.y, 1e-6);
    }
    for (PlotPoint p : {c.from, c.control1, c.control2, c.to}) {
      EXPECT_GE(p.y, -kPlotHeight);
      EXPECT_LE(p.y, 2 * kPlotHeight);
    }
  }
  // Where the curve runs within the band, the drawing is f itself.
  for (const auto& [u, v] : g.curveIntervals) {
    for (double x : {u, (u + v) / 2, v}) {
      const double y = fAt(e, x);
      EXPECT_GE(y, g.bandLow - 1e-6 * std::abs(g.bandLow));
      EXPECT_LE(y, g.bandHigh + 1e-6 * std::abs(g.bandHigh));
    }
  }
  for (const GraphLine& l : g.tangents) {
    for (PlotPoint p : {l.from, l.to}) {
      EXPECT_GE(p.x, -1e-9);
      EXPECT_LE(p.x, kPlotWidth + 1e-9);
      EXPECT_GE(p.y, -0.3 * kPlotHeight);
      EXPECT_LE(p.y, 1.3 * kPlotHeight);
    }
  }
  for (const GraphLabel& l : g.labels) {
    EXPECT_GE(l.box.left, 0);
    EXPECT_GE(l.box.top, 0);
    EXPECT_LE(l.box.right, kPlotWidth);
    EXPECT_LE(l.box.bottom, kPlotHeight);
  }
  // The written numbers stay small in both formats.
  const std::string svg = svgGraph(taskOf(e), 1);
  const std::regex number("-?[0-9]+\\.[0-9]+");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), number);
       it != std::sregex_iterator(); ++it) {
    EXPECT_LT(std::abs(std::stod(it->str())), 1000) << it->str();
  }
  const std::string tex = pgfplotsGraph(taskOf(e));
  EXPECT_NE(tex.find("restrict y to domain="), std::string::npos);
  EXPECT_NE(tex.find("clip=true"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Graph, Window, ::testing::ValuesIn(kWindowCases),
                         [](const auto& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c)))
                               name += *c;
                           }
                           return name;
                         });

// Over many real sheets, a third in all but a few and never less than a
// seventh; the tangents steep and apart as above.
TEST(GraphWindows, FrameWhatMattersOnRealSheets) {
  int graphs = 0, thin = 0;
  for (const char* bound : {"5", "10", "30", "100", "1000", "100000"}) {
    for (int degree : {2, 3}) {
      for (const Task& t : chosen({{"--lower", std::string("-") + bound},
                                   {"--upper", bound},
                                   {"--degree", std::to_string(degree)},
                                   {"--all", ""},
                                   {"--count", "30"}},
                                  11)) {
        const std::string what =
            "±" + std::string(bound) + ": " + std::to_string(t.a3) + "x³ + " +
            std::to_string(t.a2) + "x² + " + std::to_string(t.a1) + "x + " +
            std::to_string(t.a0) +
            ", m = " + std::to_string(t.gives<GivenSlope>().m);
        expectClearGraph(t, 1.0 / 7, what);
        const std::vector<double> ys = heightsOfInterest(t);
        const GraphWindow w = graphWindow(t);
        const double spread = *std::max_element(ys.begin(), ys.end()) -
                              *std::min_element(ys.begin(), ys.end());
        ++graphs;
        if (spread > 0 && spread < (w.yMax - w.yMin) / 3) ++thin;
      }
    }
  }
  EXPECT_LE(thin, graphs / 20) << thin << " of " << graphs;
  std::cout << thin << " of " << graphs << " graphs under a third\n";
}

// Whether the segment from a to b comes within the box; sampled finely,
// independently of the layout's own test.
bool meets(PlotPoint a, PlotPoint b, const PlotBox& r) {
  if (std::max(a.x, b.x) < r.left || std::min(a.x, b.x) > r.right ||
      std::max(a.y, b.y) < r.top || std::min(a.y, b.y) > r.bottom) {
    return false;
  }
  for (int k = 0; k <= 200; ++k) {
    const double t = k / 200.0;
    const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return true;
  }
  return false;
}

double boxDistance(const PlotBox& r, PlotPoint p) {
  const double dx = std::max({r.left - p.x, 0.0, p.x - r.right});
  const double dy = std::max({r.top - p.y, 0.0, p.y - r.bottom});
  return std::hypot(dx, dy);
}

// Every label of a layout against f itself (not its drawing), the lines
// (a line's name may stand on its own line, where others run too close
// beside it), the marks, the other labels and the plot's edge; a point's
// label nearer
// its own point than any other, or, where `astray` counts them, in all but
// a few crowded graphs (a normal with the points where it meets the axes
// beside it), where the nearest free place is taken instead.
void expectLabelsClear(const Task& e, const GraphLayout& g,
                       const std::string& what, int* astray = nullptr) {
  const GraphWindow& w = g.window;
  std::vector<const GraphLabel*> labels;
  for (const auto* list : {&g.labels, &g.givenMarkLabels, &g.axisMarkLabels,
                           &g.lineNames, &g.givenLineLabels}) {
    for (const GraphLabel& l : *list) labels.push_back(&l);
  }
  std::vector<PlotPoint> points = g.marks;
  points.insert(points.end(), g.givenMarks.begin(), g.givenMarks.end());
  points.insert(points.end(), g.axisMarks.begin(), g.axisMarks.end());
  std::vector<const GraphLine*> lines;
  for (const auto* list : {&g.tangents, &g.givenLines}) {
    for (const GraphLine& l : *list) lines.push_back(&l);
  }
  // The line each label names, if it names one.
  std::vector<const GraphLine*> named(labels.size() - g.lineNames.size() -
                                      g.givenLineLabels.size());
  for (std::size_t k = 0; k < g.lineNames.size(); ++k) {
    named.push_back(&g.tangents[k]);
  }
  for (std::size_t k = 0; k < g.givenLineLabels.size(); ++k) {
    named.push_back(&g.givenLines[k]);
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const PlotBox& box = labels[i]->box;
    EXPECT_TRUE(box.left > 0 && box.top > 0 && box.right < kPlotWidth &&
                box.bottom < w.height)
        << what;
    PlotPoint last{};
    for (int k = 0; k <= 4000; ++k) {
      const double x = w.xMin + (w.xMax - w.xMin) * k / 4000.0;
      const PlotPoint p{g.plotX(x), g.plotY(fAt(e, x))};
      if (k > 0 && std::abs(p.y - last.y) < 4 * w.height) {
        EXPECT_FALSE(meets(last, p, box)) << what << ": curve";
      }
      last = p;
    }
    for (const GraphLine* l : lines) {
      if (l == named[i]) continue;
      EXPECT_FALSE(meets(l->from, l->to, box)) << what << ": line";
    }
    for (const PlotPoint& m : points) {
      EXPECT_FALSE(m.x + 3.5 > box.left && m.x - 3.5 < box.right &&
                   m.y + 3.5 > box.top && m.y - 3.5 < box.bottom)
          << what << ": mark";
    }
    for (std::size_t j = 0; j < i; ++j) {
      const PlotBox& o = labels[j]->box;
      EXPECT_FALSE(box.left < o.right && o.left < box.right &&
                   box.top < o.bottom && o.top < box.bottom)
          << what << ": labels";
    }
    if (i < points.size()) {
      for (std::size_t j = 0; j < points.size(); ++j) {
        // Another answer at the same point, or one so close that the eye
        // sees one (within a label's height), is as near.
        if (std::hypot(points[j].x - points[i].x, points[j].y - points[i].y) <
            16) {
          continue;
        }
        const bool nearer =
            boxDistance(box, points[i]) < boxDistance(box, points[j]);
        if (astray != nullptr) {
          *astray += !nearer;
          if (!nearer) break;
        } else {
          EXPECT_TRUE(nearer)
              << what << ": label " << i + 1 << " nearer point " << j + 1;
        }
      }
    }
  }
}

// The tasks of every version of a sheet, as the command chooses them.
std::vector<Task> everyTask(const OptionValues& values, std::uint64_t seed) {
  const Result<SheetRequest> request = readRequest(values);
  EXPECT_TRUE(request.ok()) << request.error();
  const Result<Sheet> made = makeSheet(request.value(), seed);
  EXPECT_TRUE(made.ok()) << made.error();
  std::vector<Task> out;
  for (const auto& version : made.value().versions) {
    out.insert(out.end(), version.begin(), version.end());
  }
  return out;
}

std::string described(const Task& t) {
  return std::string(t.kind->name()) + " " + std::to_string(t.a3) + "x³ + " +
         std::to_string(t.a2) + "x² + " + std::to_string(t.a1) + "x + " +
         std::to_string(t.a0);
}

// f′(x), in this test's own arithmetic: 3·a3·x² + 2·a2·x + a1.
Wide derivativeAt(const Task& t, std::int64_t x) {
  return 3 * Wide(t.a3) * x * x + 2 * Wide(t.a2) * x + t.a1;
}

// The angle in degrees between two drawn lines, from 0 to 90.
double drawnAngle(const GraphLine& a, const GraphLine& b) {
  const double ax = a.to.x - a.from.x, ay = a.to.y - a.from.y;
  const double bx = b.to.x - b.from.x, by = b.to.y - b.from.y;
  const double cosine =
      std::abs(ax * bx + ay * by) / std::hypot(ax, ay) / std::hypot(bx, by);
  return std::acos(std::min(1.0, cosine)) * 180 / kPi;
}

// Whether a point of the exercise lies in the window with a twentieth of
// its spans to spare.
bool framed(const GraphWindow& w, double x, double y) {
  const double dx = 0.05 * (w.xMax - w.xMin), dy = 0.05 * (w.yMax - w.yMin);
  return x >= w.xMin + dx && x <= w.xMax - dx && y >= w.yMin + dy &&
         y <= w.yMax - dy;
}

// A normal's graph: as long a unit on y as on x, the tangent at P drawn
// beside the normal (grey, named t) and the normal named n, so that their
// right angle is one on the plot; P and, with --axes, where the normal
// meets the axes framed.
TEST(NormalGraphs, AreDrawnAtEqualScalesBesideTheirTangent) {
  int graphs = 0, tall = 0, wholeShape = 0, astray = 0, labels = 0;
  for (const char* bound : {"5", "10", "20", "100", "1000"}) {
    for (const char* axes : {"", "--axes"}) {
      OptionValues values = {{"--task", "normal"},
                             {"--lower", std::string("-") + bound},
                             {"--upper", bound},
                             {"--count", "10"},
                             {"--versions", "2"}};
      if (*axes) values.push_back({axes, ""});
      for (const Task& t : everyTask(values, 3)) {
        const std::string what = described(t) + " ±" + bound + " " + axes;
        const GraphLayout g = graphLayout(t);
        const GraphWindow& w = g.window;
        ++graphs;
        labels += int(g.labels.size() + g.axisMarkLabels.size());
        tall += w.height > kPlotHeight;
        // Plot units per unit of x and of y.
        const double perX = kPlotWidth / (w.xMax - w.xMin);
        const double perY = w.height / (w.yMax - w.yMin);
        EXPECT_NEAR(perY / perX, 1, 1e-9) << what;
        EXPECT_GE(w.height, kPlotHeight) << what;
        EXPECT_LE(w.height, kTallestPlot * 1.0001) << what;
        EXPECT_GE(w.xMax - w.xMin, 2) << what;
        // The grid in squares, where one step gives y two ticks.
        if (std::floor(w.yMax / w.xStep) - std::ceil(w.yMin / w.xStep) >= 1) {
          EXPECT_EQ(w.xStep, w.yStep) << what << ": the grid in squares";
        }

        ASSERT_EQ(t.touches.size(), 1u) << what;
        const Touch& p = t.touches[0];
        const Wide m = derivativeAt(t, p.x);
        ASSERT_EQ(g.tangents.size(), 1u) << what;
        ASSERT_EQ(g.givenLines.size(), 1u) << what;
        // The normal's slope times the tangent's is −1; the tangent runs
        // through P with slope f′(x₀).
        EXPECT_EQ(g.tangents[0].m * Rational::whole(m), Rational(-1)) << what;
        EXPECT_EQ(g.givenLines[0].m, Rational::whole(m)) << what;
        EXPECT_EQ(g.givenLines[0].b,
                  Rational(p.y) - Rational::whole(m) * Rational(p.x))
            << what;
        EXPECT_NEAR(drawnAngle(g.tangents[0], g.givenLines[0]), 90, 0.5)
            << what;
        ASSERT_EQ(g.lineNames.size(), 1u) << what;
        EXPECT_EQ(g.lineNames[0].text, "n");
        ASSERT_EQ(g.givenLineLabels.size(), 1u) << what;
        EXPECT_EQ(g.givenLineLabels[0].text, "t");
        EXPECT_TRUE(framed(w, double(p.x), double(p.y))) << what;
        // The turning points framed too, or else P's neighbourhood alone.
        bool all = true;
        for (double x : shapePoints(t)) all = all && framed(w, x, fAt(t, x));
        wholeShape += all;
        expectLabelsClear(t, g, what, &astray);
      }
    }
  }
  std::cout << graphs << " normals' graphs, " << tall << " on a taller plot, "
            << wholeShape << " framing the turning points as well; " << astray
            << " of " << labels << " labels nearer another point\n";
  EXPECT_GT(wholeShape, 0);
  EXPECT_LE(astray * 20, labels) << astray << " labels astray";
}

// Every window at least a unit wide and, but for a few steep curves, two;
// the touching points, turning points, point of inflection and given
// points in it with room, on sheets of every kind and bound.
TEST(GraphWindows, AreAtLeastTwoUnitsWideButForAFewSteepCurves) {
  int windows = 0, narrow = 0;
  for (const char* bound : {"5", "10", "20", "100", "1000", "100000"}) {
    for (int degree : {2, 3}) {
      for (std::uint64_t seed : {1, 2}) {
        // inflection needs a cubic, through goes to ±100 alone.
        std::string kinds =
            "slope,point,normal,parallel,perpendicular,"
            "horizontal";
        if (degree == 3) kinds += ",inflection";
        if (degree == 3 && std::atoi(bound) <= 100) kinds += ",through";
        for (const Task& t : everyTask({{"--task", kinds},
                                        {"--lower", std::string("-") + bound},
                                        {"--upper", bound},
                                        {"--degree", std::to_string(degree)},
                                        {"--count", "16"}},
                                       seed)) {
          const std::string what = described(t) + " ±" + bound;
          const GraphWindow w = graphWindow(t);
          ++windows;
          EXPECT_GE(w.xMax - w.xMin, 1) << what;
          if (w.xMax - w.xMin < 2) {
            ++narrow;
            std::cout << what << ": " << w.xMax - w.xMin << " units wide\n";
          }
          for (const Touch& a : t.touches) {
            EXPECT_TRUE(framed(w, double(a.x), double(a.y))) << what;
          }
          // The point's neighbourhood may stand for the shape of a
          // normal's graph.
          if (t.kind != &normalKind()) {
            for (double x : shapePoints(t)) {
              EXPECT_TRUE(framed(w, x, fAt(t, x))) << what << ": x = " << x;
            }
          }
          for (const auto& p : graphExtrasOf(t).points) {
            EXPECT_TRUE(framed(w, double(p.x), double(p.y))) << what;
          }
        }
      }
    }
  }
  EXPECT_LE(narrow * 50, windows) << narrow << " of " << windows;
  std::cout << narrow << " of " << windows << " windows under two units\n";
}

// With --axes: where each line meets the axes, S(0 | b) and N(−b/m | 0),
// marked and named, and between them and the origin the triangle, lightly
// filled and in the plot; none for a line parallel to the x-axis or
// through the origin.
TEST(AxesGraphs, MarkWhereEachLineMeetsTheAxesAndFillItsTriangle) {
  std::vector<std::pair<std::string, Task>> tasks;
  for (const char* bound : {"5", "20", "100"}) {
    for (const Task& t : everyTask(
             {{"--task",
               "slope,point,normal,through,parallel,perpendicular,inflection,"
               "horizontal"},
              {"--lower", std::string("-") + bound},
              {"--upper", bound},
              {"--count", "16"},
              {"--axes", ""}},
             5)) {
      tasks.push_back({described(t) + " ±" + bound, t});
    }
  }
  // y = 2x at B(1 | 1) of x² + 1... through the origin: no triangle; and
  // y = 1 at the vertex of x² + 1: parallel to the x-axis.
  Task origin = taskOf(exercise(1, 0, 1, 0, 2, {1}));
  origin.axes = true;
  ASSERT_TRUE(origin.touches[0].b.isZero());
  tasks.push_back({"through the origin", origin});
  Task flat = taskOf(exercise(1, 0, 1, 0, 0, {0}));
  flat.axes = true;
  tasks.push_back({"parallel to the x-axis", flat});
  int triangles = 0, astray = 0, labels = 0;
  for (const auto& [what, t] : tasks) {
    const GraphLayout g = graphLayout(t);
    labels += int(g.labels.size() + g.givenMarkLabels.size() +
                  g.axisMarkLabels.size());
    const GraphWindow& w = g.window;
    std::vector<PlotPoint> expected;
    std::vector<std::string> names;
    std::size_t corners = 0;
    for (int i = 0; i < t.points(); ++i) {
      const Touch& a = t.touches[static_cast<std::size_t>(i)];
      const std::string index = subscript(answerIndex(t, i));
      EXPECT_TRUE(framed(w, 0, a.b.toDouble())) << what << ": S";
      expected.push_back({g.plotX(0), g.plotY(a.b.toDouble())});
      names.push_back("S" + index);
      if (a.m.isZero()) continue;
      const double x = (-a.b / a.m).toDouble();
      EXPECT_TRUE(framed(w, x, 0)) << what << ": N";
      expected.push_back({g.plotX(x), g.plotY(0)});
      names.push_back("N" + index);
      corners += a.b.isZero() ? 0 : 3;
    }
    ASSERT_EQ(g.axisMarks.size(), expected.size()) << what;
    ASSERT_EQ(g.axisMarkLabels.size(), expected.size()) << what;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_NEAR(g.axisMarks[k].x, expected[k].x, 1e-6) << what;
      EXPECT_NEAR(g.axisMarks[k].y, expected[k].y, 1e-6) << what;
      EXPECT_EQ(g.axisMarkLabels[k].text, names[k]) << what;
    }
    ASSERT_EQ(g.triangles.size() * 3, corners) << what;
    for (const GraphLayout::Triangle& tr : g.triangles) {
      ++triangles;
      for (const PlotPoint& c : tr.corners) {
        EXPECT_TRUE(c.x > 0 && c.x < kPlotWidth && c.y > 0 && c.y < w.height)
            << what;
      }
    }
    expectLabelsClear(t, g, what, &astray);
    const std::string svg = svgGraph(t, 1);
    const std::string tex = pgfplotsGraph(t);
    std::size_t polygons = 0, fills = 0;
    for (std::size_t at = svg.find("<polygon class=\"triangle\"");
         at != std::string::npos;
         at = svg.find("<polygon class=\"triangle\"", at + 1)) {
      ++polygons;
    }
    for (std::size_t at = tex.find("\\fill[red, fill opacity=0.15]");
         at != std::string::npos;
         at = tex.find("\\fill[red, fill opacity=0.15]", at + 1)) {
      ++fills;
    }
    EXPECT_EQ(polygons, g.triangles.size()) << what;
    EXPECT_EQ(fills, g.triangles.size()) << what;
  }
  EXPECT_GT(triangles, 20);
  EXPECT_LE(astray * 20, labels) << astray << " labels astray";
  std::cout << tasks.size() << " graphs with the axes asked, " << triangles
            << " triangles; " << astray << " of " << labels
            << " labels nearer another point\n";
}

// Every graph with two tangents or more names each at an end of its own,
// nearer it than any other line: t₁, t₂ and, for three, t₃.
TEST(GraphLabels, NameEveryTangentOfAGraphWithTwoOrMore) {
  int named = 0, three = 0;
  for (const char* bound : {"5", "10", "30", "100"}) {
    for (const Task& t : everyTask({{"--task", "slope,through,parallel"},
                                    {"--lower", std::string("-") + bound},
                                    {"--upper", bound},
                                    {"--degree", "3"},
                                    {"--count", "30"}},
                                   4)) {
      if (t.points() < 2) continue;
      const std::string what = described(t) + " ±" + bound;
      const GraphLayout g = graphLayout(t);
      ASSERT_EQ(g.lineNames.size(), g.tangents.size()) << what;
      ++named;
      three += t.points() == 3;
      for (std::size_t i = 0; i < g.lineNames.size(); ++i) {
        EXPECT_EQ(g.lineNames[i].text, "t" + subscript(int(i) + 1)) << what;
      }
      expectLabelsClear(t, g, what);
    }
  }
  EXPECT_GT(named, 20);
  std::cout << named << " graphs with two tangents or more, " << three
            << " with three\n";
}

// The grid for a student: the graph's window, frame and ticks, the axes,
// and nothing drawn in it; in both formats the graph's own, so that one
// laid over the other fits.
TEST(GraphGrid, IsTheGraphsWindowWithNothingDrawn) {
  for (const Task& t :
       everyTask({{"--task", "point,normal,through"}, {"--count", "6"}}, 2)) {
    const std::string what = described(t);
    const GraphLayout grid = gridLayout(t), graph = graphLayout(t);
    const GraphWindow &a = grid.window, &b = graph.window;
    EXPECT_EQ(a.xMin, b.xMin);
    EXPECT_EQ(a.xMax, b.xMax);
    EXPECT_EQ(a.yMin, b.yMin);
    EXPECT_EQ(a.yMax, b.yMax);
    EXPECT_EQ(a.xStep, b.xStep);
    EXPECT_EQ(a.yStep, b.yStep);
    EXPECT_EQ(a.height, b.height);
    EXPECT_TRUE(grid.curve.empty() && grid.tangents.empty() &&
                grid.marks.empty() && grid.labels.empty() &&
                grid.givenLines.empty() && grid.givenMarks.empty() &&
                grid.axisMarks.empty() && grid.triangles.empty())
        << what;
    // The SVG: the same frame and ticks, the picture's size included; no
    // curve, line, point or label.
    const std::string empty = svgGrid(t, 1), full = svgGraph(t, 1);
    auto upToPlot = [](const std::string& svg) {
      const std::size_t title = svg.find("</title>");
      return svg.substr(0, svg.find("<title>")) +
             svg.substr(title, svg.find("<svg class=\"plot\"") - title);
    };
    EXPECT_EQ(upToPlot(empty), upToPlot(full)) << what;
    for (const char* drawn : {"class=\"f\"", "class=\"t\"", "class=\"g\"",
                              "<circle", "class=\"label\"", "class=\"name\""}) {
      EXPECT_EQ(empty.find(drawn), std::string::npos) << what << ": " << drawn;
    }
    EXPECT_NE(empty.find("<title>Koordinatensystem zum Einzeichnen, x von "),
              std::string::npos);
    // pgfplots: the same axis, and nothing plotted.
    const std::string tex = pgfplotsGrid(t), graphTex = pgfplotsGraph(t);
    EXPECT_EQ(tex.substr(0, tex.find("]\n")),
              graphTex.substr(0, graphTex.find("]\n")))
        << what;
    EXPECT_EQ(tex.find("\\addplot"), std::string::npos) << what;
    EXPECT_EQ(tex.find("\\fill"), std::string::npos) << what;
    EXPECT_EQ(tex.find("\\node"), std::string::npos) << what;
  }
}

TEST(GraphLabels, KeepClearAndNearTheirOwnPointOnRealSheets) {
  int labels = 0, leaders = 0, named = 0;
  for (int degree : {2, 3}) {
    for (int points : {1, 2}) {
      if (degree == 2 && points == 2) continue;
      for (const char* bound : {"5", "10", "30", "100", "1000"}) {
        for (const Task& e : chosen({{"--lower", std::string("-") + bound},
                                     {"--upper", bound},
                                     {"--degree", std::to_string(degree)},
                                     {"--points", std::to_string(points)},
                                     {"--count", "40"}},
                                    7)) {
          const GraphLayout g = graphLayout(e);
          const std::string what =
              std::to_string(e.a3) + "x³ + " + std::to_string(e.a2) + "x² + " +
              std::to_string(e.a1) + "x + " + std::to_string(e.a0) +
              ", m = " + std::to_string(e.gives<GivenSlope>().m);
          ASSERT_EQ(g.labels.size(), std::size_t(e.points())) << what;
          expectLabelsClear(e, g, what);
          labels += int(g.labels.size());
          for (const GraphLabel& l : g.labels) leaders += l.leader;
          named += !g.lineNames.empty();
        }
      }
    }
  }
  std::cout << labels << " labels, " << leaders << " with a leader line; "
            << named << " graphs name their tangents\n";
}

// The graph facet of a kind that gives a point P and a line g besides the
// slope kind's tasks, as the kinds of a point off the graph or of a given
// line do; the fake kind is the slope kind with this facet.
class GivenGraph : public KindGraph {
 public:
  GivenGraph(std::int64_t u, std::int64_t v, Rational k, Rational c)
      : u_(u), v_(v), k_(k), c_(c) {}
  std::string title(const Task& t) const override {
    return slopeKind().graph().title(t);
  }
  GraphExtras extras(const Task&) const override {
    GraphExtras x;
    x.points.push_back({u_, v_, point(u_, v_, 0, Notation::Text, "P")});
    x.lines.push_back({k_, c_, "g"});
    return x;
  }

 private:
  std::int64_t u_, v_;
  Rational k_, c_;
};

TaskKind::Facets withGraph(const KindGraph& graph) {
  TaskKind::Facets f = slopeKind().facets();
  f.graph = &graph;
  return f;
}

// P and g are part of what the window frames: P inside with room, g
// through the plot; P hollow with its label, g solid grey with its name,
// both in each format, and every label clear and nearer its own point.
TEST(GraphExtras, AGivenPointAndLineAreFramedDrawnAndLabelled) {
  const struct {
    const char* name;
    SheetExercise e;
    std::int64_t u, v;
    Rational k, c;
  } cases[] = {
      // P far above the curve's points, g far below them.
      {"far", exercise(0, -3, 0, 1, 9, {-2, 2}), 1, 40, Rational(1),
       Rational(-60)},
      // P beside a touching point, g through the plot with slope −1/3.
      {"near", exercise(0, -3, 0, 1, 9, {-2, 2}), -3, -2, ratio(-1, 3),
       Rational(1)},
      {"parabola", exercise(0, 0, 1, 0, 2, {1}), 3, -2, Rational(0),
       Rational(5)},
  };
  for (const auto& c : cases) {
    const GivenGraph graph(c.u, c.v, c.k, c.c);
    const TaskKind kind(withGraph(graph));
    Task t = taskOf(c.e);
    t.kind = &kind;
    const GraphLayout g = graphLayout(t);
    const GraphWindow& w = g.window;
    const double ySpan = w.yMax - w.yMin;
    const double xSpan = w.xMax - w.xMin;
    EXPECT_GE(double(c.u), w.xMin + 0.05 * xSpan) << c.name;
    EXPECT_LE(double(c.u), w.xMax - 0.05 * xSpan) << c.name;
    EXPECT_GE(double(c.v), w.yMin + 0.05 * ySpan) << c.name;
    EXPECT_LE(double(c.v), w.yMax - 0.05 * ySpan) << c.name;
    // g runs through the plot: its heights at the window's sides lie on
    // either side of, or within, the window's heights.
    const double left = c.k.toDouble() * w.xMin + c.c.toDouble();
    const double right = c.k.toDouble() * w.xMax + c.c.toDouble();
    EXPECT_TRUE(std::max(left, right) > w.yMin &&
                std::min(left, right) < w.yMax)
        << c.name;
    ASSERT_EQ(g.givenMarks.size(), 1u);
    ASSERT_EQ(g.givenLines.size(), 1u);
    ASSERT_EQ(g.givenMarkLabels.size(), 1u);
    ASSERT_EQ(g.givenLineLabels.size(), 1u);
    EXPECT_EQ(g.givenMarkLabels[0].text,
              point(c.u, c.v, 0, Notation::Text, "P"));
    EXPECT_EQ(g.givenLineLabels[0].text, "g");
    expectLabelsClear(t, g, c.name);

    const std::string svg = svgGraph(t, 1);
    EXPECT_TRUE(std::regex_search(
        svg, std::regex("<circle class=\"given\"[^>]*fill=\"#fff\"")))
        << c.name;
    std::smatch line;
    ASSERT_TRUE(
        std::regex_search(svg, line, std::regex("<line class=\"g\"[^>]*>")));
    EXPECT_EQ(line.str().find("dasharray"), std::string::npos);
    // (Appended, not concatenated: GCC 12 warns falsely on ">" + s.)
    const std::string label = std::string(">") +=
        point(c.u, c.v, 0, Notation::Text, "P") += "</text>";
    EXPECT_NE(svg.find(label), std::string::npos);
    EXPECT_NE(svg.find("<text class=\"name\""), std::string::npos);
    const std::string tex = pgfplotsGraph(t);
    EXPECT_NE(tex.find("\\draw[fill=white] "), std::string::npos);
    EXPECT_NE(tex.find("\\addplot[gray, thick"), std::string::npos);
    EXPECT_NE(tex.find("{$" + point(c.u, c.v, 0, Notation::Latex, "P") + "$}"),
              std::string::npos)
        << tex;
    EXPECT_NE(tex.find("{$g$}"), std::string::npos);
  }
}

// Two answers at one point, as a tangent and its normal are: their lines
// cross there, so no window parts them; both carry their names and
// dashes of their own, and both labels stand by the point.
TEST(GraphLabels, TwoAnswersAtOnePointAreNamedAndLabelled) {
  Task t = taskOf(exercise(0, -3, 0, 1, 9, {2}));
  // The tangent y = 9x − 16 and the normal y = −x/9 + 20/9 at (2 | 2).
  t.touches = {{2, 2, Rational(9), Rational(-16)},
               {2, 2, ratio(-1, 9), ratio(20, 9)}};
  const GraphLayout g = graphLayout(t);
  ASSERT_EQ(g.labels.size(), 2u);
  ASSERT_EQ(g.lineNames.size(), 2u);
  EXPECT_NE(g.dashes[0].on, g.dashes[1].on);
  for (const GraphLabel& l : g.labels) {
    EXPECT_LT(boxDistance(l.box, g.marks[0]), 40) << l.text;
  }
  expectLabelsClear(t, g, "tangent and normal");
}

TEST(GraphText, TitleNamesFunctionSlopeAndPoints) {
  const struct {
    SheetExercise e;
    const char* title;
  } cases[] = {
      {exercise(0, -3, 0, 1, 9, {-2, 2}),
       "Graph von f mit f(x) = x³ − 3x, Tangenten der Steigung 9 in "
       "B₁(−2 | −2) und B₂(2 | 2)"},
      {exercise(0, 0, 1, 0, 2, {1}),
       "Graph von f mit f(x) = x², Tangente der Steigung 2 in B(1 | 1)"},
      {exercise(0, -3, 0, 1, -5, {}),
       "Graph von f mit f(x) = x³ − 3x, keine Tangente der Steigung −5"},
  };
  for (const auto& c : cases) {
    const std::string svg = svgGraph(taskOf(c.e), 3);
    EXPECT_NE(svg.find("role=\"img\""), std::string::npos);
    EXPECT_NE(svg.find(std::string("<title>") + c.title + "</title>"),
              std::string::npos)
        << svg.substr(0, 400);
  }
}

// The dash patterns of the tangents in a format: SVG's dash arrays, or
// pgfplots' patterns; the curve has none.
std::vector<std::string> tangentDashes(const std::string& svg,
                                       const std::string& tex) {
  std::vector<std::string> out;
  const std::regex tangent(
      "<line class=\"t\"[^>]*stroke-dasharray=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tangent);
       it != std::sregex_iterator(); ++it) {
    out.push_back("svg " + (*it)[1].str());
  }
  const std::regex plot("\\\\addplot\\[([^\\]]*)\\] \\{([^}]*)\\}");
  for (auto it = std::sregex_iterator(tex.begin(), tex.end(), plot);
       it != std::sregex_iterator(); ++it) {
    const bool isCurve = (*it)[2].str().find("x^") != std::string::npos;
    const std::string style = (*it)[1];
    const std::size_t dash = style.find("dash pattern=");
    if (isCurve) {
      EXPECT_EQ(dash, std::string::npos) << it->str();
    } else {
      EXPECT_NE(dash, std::string::npos) << it->str();
      if (dash != std::string::npos) {
        out.push_back("tex " +
                      style.substr(dash, style.find(',', dash) - dash));
      }
    }
  }
  return out;
}

// Curve and tangents differ in line style, not in colour alone; two
// tangents carry their names t₁ and t₂, and those too close to tell apart
// differ in their dashes too and have an end of their own for the name.
TEST(GraphText, TangentsAreDashedAndNamed) {
  const SheetExercise apart = exercise(0, -3, 0, 1, 9, {-2, 2});
  std::string svg = svgGraph(taskOf(apart), 1);
  std::vector<std::string> dashes =
      tangentDashes(svg, pgfplotsGraph(taskOf(apart)));
  ASSERT_EQ(dashes.size(), 4u);
  EXPECT_EQ(dashes[0], dashes[1]);
  EXPECT_NE(svg.find(">t₁</text>"), std::string::npos);
  EXPECT_NE(svg.find(">t₂</text>"), std::string::npos);
  std::smatch curve;
  ASSERT_TRUE(
      std::regex_search(svg, curve, std::regex("<path class=\"f\"[^>]*>")));
  EXPECT_EQ(curve.str().find("dasharray"), std::string::npos);

  // y = 35x + 108 and y = 35x + 104.
  const Task close = taskOf(exercise(54, -10, -12, -1, 35, {-5, -3}));
  svg = svgGraph(close, 1);
  const std::string tex = pgfplotsGraph(close);
  dashes = tangentDashes(svg, tex);
  ASSERT_EQ(dashes.size(), 4u);
  EXPECT_NE(dashes[0], dashes[1]);
  EXPECT_NE(dashes[2], dashes[3]);
  EXPECT_NE(svg.find("<text class=\"name\""), std::string::npos);
  EXPECT_NE(svg.find(">t₁</text>"), std::string::npos);
  EXPECT_NE(svg.find(">t₂</text>"), std::string::npos);
  EXPECT_NE(tex.find("{$t_1$}"), std::string::npos);
  EXPECT_NE(tex.find("{$t_2$}"), std::string::npos);
  // Each name nearer its own tangent than the other, which does not reach
  // that end.
  const GraphLayout g = graphLayout(close);
  ASSERT_EQ(g.lineNames.size(), 2u);
  for (int i : {0, 1}) {
    const PlotBox& box = g.lineNames[i].box;
    const PlotPoint centre{(box.left + box.right) / 2,
                           (box.top + box.bottom) / 2};
    auto distance = [&](const GraphLine& l) {
      double least = 1e9;
      for (int k = 0; k <= 1000; ++k) {
        const double t = k / 1000.0;
        least = std::min(
            least, std::hypot(l.from.x + t * (l.to.x - l.from.x) - centre.x,
                              l.from.y + t * (l.to.y - l.from.y) - centre.y));
      }
      return least;
    };
    EXPECT_LT(distance(g.tangents[i]), distance(g.tangents[1 - i])) << i;
  }
}

TEST(GraphText, TickNumbersAreGerman) {
  const struct {
    double v;
    int decimals;
    const char* text;
  } cases[] = {
      {12, 0, "12"},
      {-5, 0, "−5"},
      {-0.25, 2, "−0,25"},
      {1.5, 2, "1,5"},
      {2.0000001, 2, "2"},
      {-0.001, 2, "0"},
      {27000000, 0, "27000000"},
      {0.30000000000000004, 1, "0,3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tickNumber(c.v, c.decimals), c.text) << c.v;
  }
  // A window in tenths: its ticks so in SVG, with commas in pgfplots.
  const Task wave = taskOf(exercise(8, 1, 0, -7, 1, {0}));
  const GraphWindow w = graphWindow(wave);
  EXPECT_GT(w.yDecimals, 0);
  EXPECT_NE(svgGraph(wave, 1).find(","), std::string::npos);
  EXPECT_NE(pgfplotsGraph(wave).find("use comma"), std::string::npos);
}

}  // namespace
}  // namespace tangent::sheet
