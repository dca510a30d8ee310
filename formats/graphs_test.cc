#include "formats/graphs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "sheet/choice.h"
#include "sheet/graph.h"
#include "sheet/request.h"

namespace tangent::sheet {
namespace {

template <typename T>
double fAt(const T& e, double x) {
  return double(e.a0) + double(e.a1) * x + double(e.a2) * x * x +
         double(e.a3) * x * x * x;
}

// The tasks of one version as the command chooses them.
std::vector<Task> chosen(OptionValues values, std::uint64_t seed) {
  SheetRequest request;
  Sheet made;
  std::string error;
  EXPECT_TRUE(readRequest(values, &request, &error)) << error;
  EXPECT_TRUE(makeSheet(request, seed, &made, &error)) << error;
  return made.versions.at(0);
}

// The x where the graph turns or bends: f′(x) = 0 and f″(x) = 0.
std::vector<double> shapePoints(const SheetExercise& e) {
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

struct WindowCase {
  const char* name;
  SheetExercise e;
  bool wholeCurve;  // the curve's whole span across the window is shown
};

const WindowCase kWindowCases[] = {
    {"parabola, one point", exercise(0, 0, 1, 0, 2, {1}), true},
    {"parabola at ±1000", exercise(0, -999, 1000, 0, 1001, {1}), true},
    {"line, no point", exercise(1, 2, 0, 0, 3, {}), true},
    {"cubic, two points", exercise(0, -3, 0, 1, 9, {-2, 2}), true},
    // Touched at its point of inflection, where f − t = −(x − 1)³ parts
    // slowly: the window widens and cuts the curve's span.
    {"cubic, point of inflection touched", exercise(13, -17, 3, -1, -14, {1}),
     false},
    {"cubic, no point", exercise(0, -3, 0, 1, -5, {}), true},
    {"cubic without turning points, no point", exercise(1, 1, 0, 1, 0, {}),
     true},
    {"cubic, points far apart", exercise(0, -300, 0, 1, 0, {-10, 10}), true},
    {"cubic at ±1000, two points", exercise(5, -1000, 0, 1000, 2000, {-1, 1}),
     true},
    // Touched at its point of inflection, where f − t = 100·(x − 1)³ grows
    // slowly against f's span of about 5000 across the window: shown
    // whole, the two would be one line.
    {"cubic at ±1000, inflection touched",
     exercise(5, 200, -300, 100, -100, {1}), false},
};

class Window : public ::testing::TestWithParam<WindowCase> {};

TEST_P(Window, HoldsThePointsAndShowsTheShapeNearThem) {
  const SheetExercise& e = GetParam().e;
  const GraphLayout g = graphLayout(taskOf(e));
  const GraphWindow& w = g.window;
  ASSERT_LT(w.xMin, w.xMax);
  ASSERT_LT(w.yMin, w.yMax);
  // Every touching point with room around it, inside the plot.
  for (int i = 0; i < e.points; ++i) {
    EXPECT_GE(e.x[i] - w.xMin, 2);
    EXPECT_GE(w.xMax - e.x[i], 2);
    EXPECT_GT(double(e.y[i]), w.yMin + 0.05 * double(w.yMax - w.yMin));
    EXPECT_LT(double(e.y[i]), w.yMax - 0.05 * double(w.yMax - w.yMin));
  }
  for (double x : shapePoints(e)) {
    EXPECT_GE(x - double(w.xMin), 1) << x;
    EXPECT_GE(double(w.xMax) - x, 1) << x;
  }
  // The curve's span across the window, shown or cut as stated.
  double low = fAt(e, double(w.xMin)), high = low;
  for (int k = 0; k <= 10000; ++k) {
    const double y = fAt(e, double(w.xMin) + double(w.xMax - w.xMin) * k / 1e4);
    low = std::min(low, y);
    high = std::max(high, y);
  }
  if (GetParam().wholeCurve) {
    EXPECT_LE(double(w.yMin), low);
    EXPECT_GE(double(w.yMax), high);
  } else {
    EXPECT_TRUE(low < double(w.yMin) || high > double(w.yMax));
  }
  // Near each touching point the curve parts from its tangent by at least
  // a label's height on the page, measured across the tangent.
  for (int i = 0; i < e.points; ++i) {
    const double m = double(e.slope), b = double(e.y[i] - e.slope * e.x[i]);
    const double plotSlope =
        m * (g.plotY(1) - g.plotY(0)) / (g.plotX(1) - g.plotX(0));
    double most = 0;
    for (int k = -1000; k <= 1000; ++k) {
      const double x = double(e.x[i]) + k * 0.001 * (w.xMax - w.xMin) * 0.2;
      if (x < w.xMin || x > w.xMax) continue;
      const double y = fAt(e, x);
      if (y < w.yMin || y > w.yMax) continue;
      most = std::max(most, std::abs(g.plotY(y) - g.plotY(m * x + b)) /
                                std::hypot(1, plotSlope));
    }
    EXPECT_GE(most, 12) << "point " << i + 1;
  }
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
  for (const auto& [a, b] : g.tangents) {
    for (PlotPoint p : {a, b}) {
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

// Every label of many real sheets against f itself (not its drawing), the
// tangents, the marks, the other label and the plot's edge.
TEST(GraphLabels, KeepClearOfCurveTangentsMarksAndEachOther) {
  int labels = 0, leaders = 0;
  for (int degree : {2, 3}) {
    for (int points : {1, 2}) {
      if (degree == 2 && points == 2) continue;
      for (const char* bound : {"5", "30", "1000"}) {
        for (const Task& e : chosen({{"--lower", std::string("-") + bound},
                                     {"--upper", bound},
                                     {"--degree", std::to_string(degree)},
                                     {"--points", std::to_string(points)},
                                     {"--count", "40"}},
                                    7)) {
          const GraphLayout g = graphLayout(e);
          const GraphWindow& w = g.window;
          const std::string what =
              std::to_string(e.a3) + "x³ + " + std::to_string(e.a2) + "x² + " +
              std::to_string(e.a1) + "x + " + std::to_string(e.a0) +
              ", m = " + std::to_string(e.slope);
          ASSERT_EQ(g.labels.size(), std::size_t(e.points())) << what;
          for (std::size_t i = 0; i < g.labels.size(); ++i) {
            ++labels;
            leaders += g.labels[i].leader;
            const PlotBox& box = g.labels[i].box;
            EXPECT_TRUE(box.left > 0 && box.top > 0 && box.right < kPlotWidth &&
                        box.bottom < kPlotHeight)
                << what;
            PlotPoint last{};
            for (int k = 0; k <= 4000; ++k) {
              const double x = double(w.xMin) + (w.xMax - w.xMin) * k / 4000.0;
              const PlotPoint p{g.plotX(x), g.plotY(fAt(e, x))};
              if (k > 0 && std::abs(p.y - last.y) < 4 * kPlotHeight) {
                EXPECT_FALSE(meets(last, p, box)) << what << ": curve";
              }
              last = p;
            }
            for (const auto& [a, b] : g.tangents) {
              EXPECT_FALSE(meets(a, b, box)) << what << ": tangent";
            }
            for (const PlotPoint& m : g.marks) {
              EXPECT_FALSE(m.x + 3.5 > box.left && m.x - 3.5 < box.right &&
                           m.y + 3.5 > box.top && m.y - 3.5 < box.bottom)
                  << what << ": mark";
            }
            for (std::size_t j = 0; j < i; ++j) {
              const PlotBox& o = g.labels[j].box;
              EXPECT_FALSE(box.left < o.right && o.left < box.right &&
                           box.top < o.bottom && o.top < box.bottom)
                  << what << ": labels";
            }
          }
        }
      }
    }
  }
  std::cout << labels << " labels, " << leaders << " with a leader line\n";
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

// Curve and tangents differ in line style, not in colour alone.
TEST(GraphText, TangentsAreDashedInBothFormats) {
  const SheetExercise e = exercise(0, -3, 0, 1, 9, {-2, 2});
  const std::string svg = svgGraph(taskOf(e), 1);
  const std::regex tangent("<line class=\"t\"[^>]*>");
  int tangents = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tangent);
       it != std::sregex_iterator(); ++it) {
    ++tangents;
    EXPECT_NE(it->str().find("stroke-dasharray"), std::string::npos);
  }
  EXPECT_EQ(tangents, 2);
  std::smatch curve;
  ASSERT_TRUE(
      std::regex_search(svg, curve, std::regex("<path class=\"f\"[^>]*>")));
  EXPECT_EQ(curve.str().find("dasharray"), std::string::npos);

  const std::string tex = pgfplotsGraph(taskOf(e));
  const std::regex plot("\\\\addplot\\[([^\\]]*)\\] \\{([^}]*)\\}");
  int dashed = 0, solid = 0;
  for (auto it = std::sregex_iterator(tex.begin(), tex.end(), plot);
       it != std::sregex_iterator(); ++it) {
    const bool isTangent = (*it)[2].str().find("x^3") == std::string::npos;
    const bool isDashed = (*it)[1].str().find("dashed") != std::string::npos;
    EXPECT_EQ(isTangent, isDashed) << it->str();
    (isDashed ? dashed : solid)++;
  }
  EXPECT_EQ(dashed, 2);
  EXPECT_GE(solid, 1);
}

}  // namespace
}  // namespace tangent::sheet
