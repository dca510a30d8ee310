#include "sheet/draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "sheet/extras.h"
#include "sheet/kind.h"
#include "sheet/request.h"

namespace tangent::sheet {
namespace {

// The tasks of a sheet as the command makes them, or the refusal.
struct Made {
  bool ok = false;
  TaskSettings settings;
  std::vector<std::vector<Task>> versions;
  std::string error;
};

Made make(OptionValues values, std::uint64_t seed) {
  Made out;
  const Result<SheetRequest> request = readRequest(values);
  EXPECT_TRUE(request.ok()) << request.error();
  const Result<Sheet> sheet = makeSheet(request.value(), seed);
  out.ok = sheet.ok();
  out.settings = request.value().settings;
  if (sheet.ok()) {
    out.versions = sheet.value().versions;
  } else {
    out.error = sheet.error();
  }
  return out;
}

std::int64_t f(const Task& t, std::int64_t x) {
  return t.a0 + t.a1 * x + t.a2 * x * x + t.a3 * x * x * x;
}

// The number of real solutions of f′(x) = m, by the test's own
// discriminant: a task shows all of them or is no task.
int realSolutions(const Task& t) {
  if (t.a3 == 0) return t.a2 != 0 ? 1 : -1;
  const std::int64_t d =
      4 * t.a2 * t.a2 - 12 * t.a3 * (t.a1 - t.gives<GivenSlope>().m);
  return d < 0 ? 0 : d == 0 ? 1 : 2;
}

Method methodOf(const Task& t) {
  if (t.a3 == 0) return Method::Linear;
  const int n = realSolutions(t);
  if (n == 0) return Method::NoSolution;
  if (n == 1) return Method::DoubleRoot;
  return t.a2 == 0 ? Method::Square : Method::Formula;
}

using Shape = std::tuple<std::int64_t, std::int64_t, std::int64_t,
                         std::int64_t>;  // a1, a2, a3, m
using Equation = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

Shape shapeOf(const Task& t) {
  return {t.a1, t.a2, t.a3, t.gives<GivenSlope>().m};
}
Equation equationOf(const Task& t) {
  return {t.a3, t.a2, t.a1 - t.gives<GivenSlope>().m};
}

const OptionValues kSettings[] = {
    {},
    {{"--all", ""}, {"--count", "12"}},
    {{"--degree", "3"}, {"--lower", "-10"}, {"--upper", "10"}},
    {{"--degree", "3"},
     {"--lower", "-10"},
     {"--upper", "10"},
     {"--y-lower", "-100"},
     {"--y-upper", "100"},
     {"--count", "10"},
     {"--versions", "3"}},
    {{"--lower", "0"}, {"--upper", "10"}, {"--count", "6"}},
    {{"--lower", "-20"},
     {"--upper", "20"},
     {"--x-lower", "-2"},
     {"--x-upper", "4"},
     {"--all", ""},
     {"--versions", "2"}},
    {{"--points", "2"}, {"--repeat-shapes", ""}, {"--count", "20"}},
    {{"--degree", "2"}, {"--lower", "-1000"}, {"--upper", "1000"}},
    {{"--lower", "-100000"}, {"--upper", "100000"}, {"--all", ""}},
};

// Every task of many sheets checked with the test's own arithmetic: its
// numbers within the bounds, every solution of f′(x) = m shown as a whole
// touching point within the x and y ranges with its tangent, the same
// class in every version, no shape twice in a run and no equation twice
// in a version (where the settings have plenty).
TEST(Draw, EveryTaskIsExactAndWithinItsRanges) {
  for (const OptionValues& values : kSettings) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      const Made m = make(values, seed);
      ASSERT_TRUE(m.ok) << m.error;
      const TaskSettings& s = m.settings;
      const Bounds x = s.xRange(), y = s.yRange();
      std::set<Shape> shapes;
      std::set<std::tuple<std::int64_t, Shape>> tasks;
      for (std::size_t v = 0; v < m.versions.size(); ++v) {
        std::set<Equation> equations;
        ASSERT_EQ(static_cast<std::int64_t>(m.versions[v].size()), s.count);
        for (std::size_t i = 0; i < m.versions[v].size(); ++i) {
          const Task& t = m.versions[v][i];
          SCOPED_TRACE("seed " + std::to_string(seed) + ", task " +
                       std::to_string(i) + ": " + std::to_string(t.a3) +
                       "x³ + " + std::to_string(t.a2) + "x² + " +
                       std::to_string(t.a1) + "x + " + std::to_string(t.a0) +
                       ", m = " + std::to_string(t.gives<GivenSlope>().m));
          for (std::int64_t n :
               {t.a0, t.a1, t.a2, t.a3, t.gives<GivenSlope>().m}) {
            EXPECT_TRUE(s.bounds.lower <= n && n <= s.bounds.upper);
          }
          EXPECT_EQ(t.points(), realSolutions(t));
          EXPECT_EQ(t.method, methodOf(t));
          for (const Touch& a : t.touches) {
            EXPECT_EQ(3 * t.a3 * a.x * a.x + 2 * t.a2 * a.x + t.a1,
                      t.gives<GivenSlope>().m);
            EXPECT_EQ(a.y, f(t, a.x));
            EXPECT_TRUE(x.lower <= a.x && a.x <= x.upper) << a.x;
            EXPECT_TRUE(y.lower <= a.y && a.y <= y.upper) << a.y;
            EXPECT_EQ(a.m, Rational(t.gives<GivenSlope>().m));
            EXPECT_EQ(a.b, Rational(a.y - t.gives<GivenSlope>().m * a.x));
          }
          if (t.touches.size() == 2) {
            EXPECT_LT(t.touches[0].x, t.touches[1].x);
          }
          const Task& first = m.versions[0][i];
          EXPECT_EQ(t.points(), first.points());
          EXPECT_EQ(t.degree(), first.degree());
          EXPECT_EQ(t.method, first.method);
          if (s.repeatShapes) {
            EXPECT_TRUE(tasks.insert({t.a0, shapeOf(t)}).second);
          } else {
            EXPECT_TRUE(shapes.insert(shapeOf(t)).second) << "shape twice";
            EXPECT_TRUE(equations.insert(equationOf(t)).second)
                << "equation twice";
          }
        }
      }
    }
  }
}

// At wider bounds the tasks wander over what the settings allow: over 30
// sheets each kind of work comes up as often as the others, within one
// task a sheet, and the touching points lie at many |x|.
TEST(Draw, SpreadsOverWhatTheStudentMustDo) {
  struct Tally {
    std::map<int, int> points;
    std::map<std::pair<int, int>, int> degrees;  // for one point
    std::map<Method, int> methods;               // for two points
    std::map<std::int64_t, int> distance;        // |x| of touching points
    int touches = 0;
  };
  const auto tally = [](const OptionValues& values) {
    Tally t;
    for (std::uint64_t seed = 100; seed < 130; ++seed) {
      const Made m = make(values, seed);
      EXPECT_TRUE(m.ok) << m.error;
      std::map<int, int> sheet;
      for (const Task& task : m.versions.at(0)) {
        ++sheet[task.points()];
        ++t.points[task.points()];
        if (task.points() == 1) ++t.degrees[{1, task.degree()}];
        if (task.points() == 2) ++t.methods[task.method];
        for (const Touch& a : task.touches) {
          ++t.distance[a.x < 0 ? -a.x : a.x];
          ++t.touches;
        }
      }
      // Within one sheet: a cycle gives each number of points in turn.
      for (const auto& [p, n] : sheet) {
        EXPECT_LE(std::abs(n * static_cast<int>(sheet.size()) -
                           static_cast<int>(m.settings.count)),
                  static_cast<int>(sheet.size()))
            << p << " points: " << n;
      }
    }
    return t;
  };
  // --all: about as many with 0, 1 and 2 points.
  const Tally all = tally({{"--all", ""},
                           {"--lower", "-10"},
                           {"--upper", "10"},
                           {"--count", "12"}});
  for (int p : {0, 1, 2}) EXPECT_EQ(all.points.at(p), 120) << p;
  // The default: parabolas and cubics alike among one-point tasks, and
  // both ways of solving among two-point ones.
  const Tally plain =
      tally({{"--lower", "-20"}, {"--upper", "20"}, {"--count", "12"}});
  EXPECT_NEAR(plain.degrees.at({1, 2}), plain.degrees.at({1, 3}), 12);
  EXPECT_NEAR(plain.methods.at(Method::Square),
              plain.methods.at(Method::Formula), 12);
  // Touching points at ±1 are a third at most, where the space alone would
  // give them almost two thirds.
  EXPECT_LT(plain.distance.at(1), plain.touches * 0.4);
  EXPECT_GE(plain.distance.size(), 8u);
  std::printf("|x| of the touching points at -20..20: ");
  for (const auto& [d, n] : plain.distance)
    std::printf("%lld: %d  ", (long long)d, n);
  std::printf("\n");
}

// Chi-squared statistic of observed counts against equal expectation.
template <typename Key>
double chiSquared(const std::map<Key, int>& counts, int cells,
                  double expected) {
  double chi = 0;
  for (const auto& [k, n] : counts) chi += (n - expected) * (n - expected);
  chi += (cells - static_cast<int>(counts.size())) * expected * expected;
  return chi / expected;
}

// A bound that a chi-squared variable with `dof` degrees of freedom
// exceeds with probability below one in a million: the Wilson-Hilferty
// approximation with z = 4.9.
double chiBound(int dof) {
  const double k = dof;
  const double z = 4.9;
  const double c = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
  return k * c * c * c;
}

// Parabolas at −5..5, one task a sheet: the touching abscissa is uniform
// over those that have a task, and for one of them the shape is uniform
// over its shapes (counted here by trying every candidate), and a0 over
// the shape's values.
TEST(Draw, WithinOneChoiceTheDrawIsUniform) {
  const OptionValues values = {{"--degree", "2"}, {"--count", "1"}};
  // The test's own count of the shapes of each abscissa and the a0 of
  // each shape.
  std::map<std::int64_t, std::set<Shape>> shapesAt;
  std::map<Shape, std::set<std::int64_t>> a0sOf;
  for (std::int64_t a0 = -5; a0 <= 5; ++a0) {
    for (std::int64_t a1 = -5; a1 <= 5; ++a1) {
      for (std::int64_t a2 = -5; a2 <= 5; ++a2) {
        for (std::int64_t m = -5; m <= 5; ++m) {
          if (a2 == 0 || (m - a1) % (2 * a2) != 0) continue;
          const std::int64_t x = (m - a1) / (2 * a2);
          const std::int64_t y = a0 + a1 * x + a2 * x * x;
          if (x < -5 || x > 5 || y < -5 || y > 5) continue;
          shapesAt[x].insert({a1, a2, 0, m});
          a0sOf[{a1, a2, 0, m}].insert(a0);
        }
      }
    }
  }
  const int leaves = static_cast<int>(shapesAt.size());
  const std::int64_t watched = 1;
  const int shapes = static_cast<int>(shapesAt[watched].size());
  ASSERT_GT(shapes, 10);
  const int draws = 300 * leaves;
  std::map<std::int64_t, int> leafCounts;
  std::map<Shape, int> shapeCounts;
  std::map<std::int64_t, int> a0Counts;
  const Shape watchedShape = *shapesAt[watched].begin();
  for (int seed = 0; seed < draws; ++seed) {
    const Task t =
        make(values, static_cast<std::uint64_t>(seed)).versions.at(0).at(0);
    const std::int64_t x = t.touches.at(0).x;
    ++leafCounts[x];
    if (x == watched) ++shapeCounts[shapeOf(t)];
    if (shapeOf(t) == watchedShape) ++a0Counts[t.a0];
  }
  EXPECT_LT(chiSquared(leafCounts, leaves, 300.0), chiBound(leaves - 1));
  EXPECT_LT(
      chiSquared(shapeCounts, shapes, leafCounts[watched] / double(shapes)),
      chiBound(shapes - 1));
  const int a0Cells = static_cast<int>(a0sOf[watchedShape].size());
  if (a0Cells > 1) {
    EXPECT_LT(chiSquared(a0Counts, a0Cells,
                         shapeCounts[watchedShape] / double(a0Cells)),
              chiBound(a0Cells - 1));
  }
}

TEST(Draw, OneTaskMoreBeginsWithTheTasksOfTheShorterSheet) {
  for (const OptionValues& base :
       {OptionValues{}, OptionValues{{"--all", ""}},
        OptionValues{{"--repeat-shapes", ""}},
        OptionValues{{"--degree", "3"}, {"--lower", "-8"}, {"--upper", "8"}}}) {
    for (const char* versions : {"1", "3"}) {
      for (std::uint64_t seed : {7u, 418213u}) {
        std::vector<std::vector<Task>> shorter;
        for (int n = 1; n <= 6; ++n) {
          OptionValues values = base;
          values.push_back({"--count", std::to_string(n)});
          values.push_back({"--versions", versions});
          const Made longer = make(values, seed);
          ASSERT_TRUE(longer.ok) << longer.error;
          for (std::size_t v = 0; v < shorter.size(); ++v) {
            for (std::size_t i = 0; i < shorter[v].size(); ++i) {
              const Task& a = longer.versions[v][i];
              const Task& b = shorter[v][i];
              EXPECT_EQ(std::make_tuple(a.a0, a.a1, a.a2, a.a3,
                                        a.gives<GivenSlope>().m),
                        std::make_tuple(b.a0, b.a1, b.a2, b.a3,
                                        b.gives<GivenSlope>().m))
                  << "n " << n << ", version " << v << ", task " << i;
            }
          }
          shorter = longer.versions;
        }
      }
    }
  }
}

// When a class runs out for the versions asked, the message names each
// class with its count.
TEST(Draw, TooFewOfAClassIsSaidWithTheCounts) {
  // 252 shapes in all, but 142 with one point, 110 with two: the second
  // task of 100 versions finds no class with 100 left.
  const Made m =
      make({{"--degree", "3"}, {"--count", "2"}, {"--versions", "100"}}, 1);
  EXPECT_FALSE(m.ok);
  EXPECT_NE(m.error.find("Funktionen 3. Grades mit zwei Berührpunkten"),
            std::string::npos)
      << m.error;
}

// Pinned sheets: a change of the draw shows here first, and must come
// with a new code format (sheet/code.h), so that old codes are refused
// instead of making other sheets.
TEST(Draw, PinnedSeeds) {
  const auto numbers = [](const Made& m) {
    std::string out;
    for (const Task& t : m.versions.at(0)) {
      out += std::to_string(t.a0) + " " + std::to_string(t.a1) + " " +
             std::to_string(t.a2) + " " + std::to_string(t.a3) + " " +
             std::to_string(t.gives<GivenSlope>().m) + "; ";
    }
    return out;
  };
  EXPECT_EQ(numbers(make({{"--count", "3"}}, 418213)),
            "-1 0 0 1 3; 3 4 1 0 -2; 2 0 3 2 0; ")
      << "the draw changed: raise kCodeFormat";
  EXPECT_EQ(numbers(make({{"--count", "3"}, {"--all", ""}}, 7)),
            "4 -4 -1 0 4; -1 -3 -2 -2 1; 2 -2 3 2 -2; ")
      << "the draw changed: raise kCodeFormat";
}

// What the test itself sees of how a task is worked, from its numbers:
// its kind, how many answers, the degree, whether a number is read off
// at 0 (a given x0 or u of 0, an answer at x = 0, whose equation is
// solved by factoring out), whether f′(x) = m is solved by a square root
// (a2 = 0), whether the normal's slope is whole, and its marks.
std::string howWorked(const Task& t) {
  std::string out = std::string(t.kind->name()) + " " +
                    std::to_string(t.points()) + " " +
                    std::to_string(t.degree());
  bool atZero = false;
  for (const Touch& a : t.touches) atZero = atZero || a.x == 0;
  if (const auto* p = std::get_if<GivenPoint>(&t.given)) {
    out += p->u == 0 ? " u=0" : "";
  }
  if (const auto* g = std::get_if<GivenX0>(&t.given)) {
    out += g->x0 == 0 ? " x0=0" : "";
    const std::int64_t m = 3 * t.a3 * g->x0 * g->x0 + 2 * t.a2 * g->x0 + t.a1;
    if (std::string(t.kind->name()) == "normal") {
      out += m == 1 || m == -1 ? " whole" : " fraction";
    }
  }
  if (std::holds_alternative<GivenSlope>(t.given) ||
      std::holds_alternative<GivenLine>(t.given)) {
    out += t.a2 == 0 ? " square" : "";
  }
  return out + (atZero ? " at 0 " : " ") + std::to_string(marksOf(t));
}

std::string plainMath(const std::string& s) { return s; }

// The working's steps as the key lists them: what each does and earns.
std::string stepsOf(const Task& t) {
  std::string out;
  for (const Step& step : workingOf(t, {Notation::Text, plainMath})) {
    out += step.tag + " " + std::to_string(step.be) + "; ";
  }
  return out;
}

// A line y = m·x + b, ordered for a set.
struct Line {
  Rational m, b;
  bool operator<(const Line& o) const {
    return m < o.m || (m == o.m && b < o.b);
  }
};

// The groups of a class test, over a table of settings of several kinds
// with two to four groups: task i is worked alike in every group, step
// for step with the same BE (and by what the test sees itself: read off
// at 0 or not, factored out or not, a whole or a fractional slope), no
// line of an answer stands at one place in two groups, and no group holds
// one f twice but for a0, whatever the kinds, where the settings have
// plenty (at −5..5 the four horizontal tangents' shapes of a cubic
// touched in one point beside 0 are all a group of four has). Beside
// horizontal tangents no slope of 0 is asked in other words.
TEST(Draw, TheGroupsOfAPlaceAreWorkedAlike) {
  const OptionValues kMixed[] = {
      {{"--task", "point,normal,through,parallel,inflection"},
       {"--degree", "3"},
       {"--lower", "-10"},
       {"--upper", "10"},
       {"--count", "8"}},
      {{"--task", "slope,parallel,horizontal"},
       {"--degree", "3"},
       {"--lower", "-10"},
       {"--upper", "10"},
       {"--count", "8"}},
      {{"--task", "perpendicular,through,normal,slope"},
       {"--lower", "-20"},
       {"--upper", "20"},
       {"--count", "8"}},
      {{"--task", "slope,parallel,perpendicular"},
       {"--degree", "3"},
       {"--all", ""},
       {"--lower", "-8"},
       {"--upper", "8"},
       {"--count", "6"}},
      {{"--task", "through,inflection,point,horizontal"},
       {"--lower", "-100"},
       {"--upper", "100"},
       {"--count", "8"},
       {"--axes", ""},
       {"--angle", ""}},
      {{"--task", "normal,point,through"},
       {"--lower", "-6"},
       {"--upper", "6"},
       {"--count", "6"},
       {"--formula", "abc"}},
  };
  for (const OptionValues& base : kMixed) {
    for (const int versions : {2, 3, 4}) {
      for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        OptionValues values = base;
        values.push_back({"--versions", std::to_string(versions)});
        const Made m = make(values, seed);
        ASSERT_TRUE(m.ok) << m.error;
        const std::string where = base[0].second + ", " +
                                  std::to_string(versions) + " groups, seed " +
                                  std::to_string(seed);
        const bool horizontalToo =
            base[0].second.find("horizontal") != std::string::npos;
        for (std::size_t v = 0; v < m.versions.size(); ++v) {
          std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> fs;
          for (const Task& t : m.versions[v]) {
            EXPECT_TRUE(fs.insert({t.a1, t.a2, t.a3}).second)
                << where << ": f twice in group " << v << ", " << t.a3
                << "x³ + " << t.a2 << "x² + " << t.a1 << "x + …";
            if (horizontalToo && std::string(t.kind->name()) != "horizontal") {
              if (const auto* g = std::get_if<GivenSlope>(&t.given)) {
                EXPECT_NE(g->m, 0) << where;
              }
              if (const auto* g = std::get_if<GivenLine>(&t.given)) {
                EXPECT_NE(g->k, Rational(0)) << where;
              }
            }
          }
        }
        for (std::size_t i = 0; i < m.versions[0].size(); ++i) {
          const Task& first = m.versions[0][i];
          std::set<Line> lines;
          for (std::size_t v = 0; v < m.versions.size(); ++v) {
            const Task& t = m.versions[v][i];
            const std::string at = where + ", task " + std::to_string(i + 1) +
                                   ", group " + std::to_string(v);
            EXPECT_EQ(howWorked(t), howWorked(first)) << at;
            EXPECT_EQ(stepsOf(t), stepsOf(first)) << at;
            for (const Touch& a : t.touches) {
              // The line of each answer, from the test's own numbers.
              const std::int64_t mm =
                  3 * t.a3 * a.x * a.x + 2 * t.a2 * a.x + t.a1;
              const Rational slope = std::string(t.kind->name()) == "normal"
                                         ? Rational(-1) / Rational(mm)
                                         : Rational(mm);
              ASSERT_EQ(a.m, slope) << at;
              EXPECT_TRUE(lines.insert(Line{a.m, a.b}).second)
                  << at << ": the line of another group";
            }
          }
        }
      }
    }
  }
}

// Where the settings hold too few tasks worked alike for every group, the
// line says for how many groups there are.
TEST(Draw, TooFewWorkedAlikeIsSaidWithHowManyGroupsThereAre) {
  // 128 cubics' normals at −2..2, but worked alike for 16 groups only.
  const Made m = make({{"--task", "normal"},
                       {"--lower", "-2"},
                       {"--upper", "2"},
                       {"--count", "1"},
                       {"--versions", "20"}},
                      1);
  ASSERT_FALSE(m.ok);
  EXPECT_NE(m.error.find("gleich gerechnet werden und keine Gerade einer "
                         "anderen als Lösung haben: solche gibt es nur für 16 "
                         "Fassungen"),
            std::string::npos)
      << m.error;
  // As many groups, and the draw finds them.
  const Made sixteen = make({{"--task", "normal"},
                             {"--lower", "-2"},
                             {"--upper", "2"},
                             {"--count", "1"},
                             {"--versions", "16"}},
                            1);
  EXPECT_TRUE(sixteen.ok) << sixteen.error;
}

// An engine that hands out the given draws, in turn.
struct ScriptedEngine {
  std::vector<std::uint64_t> draws;
  std::size_t next = 0;
  std::uint64_t operator()() { return draws.at(next++); }
};

TEST(Draw, UniformBelowDrawsAgainBelowTheLastWholeMultiple) {
  // For n = 2^63 + 1, 2^64 holds n once with 2^63 - 1 left over: draws
  // below that rest would make the low values twice as likely, so they
  // are drawn again. A plain remainder would answer 5 here.
  const std::uint64_t n = (std::uint64_t(1) << 63) + 1;
  ScriptedEngine engine{{5, (std::uint64_t(1) << 63) - 2, n + 4}};
  EXPECT_EQ(uniformBelow(engine, n), 4u);
  EXPECT_EQ(engine.next, 3u);
  // Where n divides 2^64 every draw is taken.
  ScriptedEngine even{{7}};
  EXPECT_EQ(uniformBelow(even, 4), 3u);
}

// A plain remainder of 64-bit draws favours the values below 2^64 mod n,
// which for n = 3·2^62 are those below 2^62: each has two draws that give
// it (x and x + n) where the others have one, so a remainder gives them
// half the time instead of a third. 30,000 draws tell the two apart by
// more than 20 standard deviations (√(30000 · 1/3 · 2/3) ≈ 82 draws).
TEST(Draw, UniformBelowFavoursNoValue) {
  const std::uint64_t n = 3 * (std::uint64_t{1} << 62);
  const std::uint64_t rest = std::uint64_t{1} << 62;  // 2^64 mod n
  std::mt19937_64 engine(1);
  constexpr int kDraws = 30000;
  int low = 0;
  for (int i = 0; i < kDraws; ++i) low += uniformBelow(engine, n) < rest;
  EXPECT_NEAR(low, kDraws / 3, 500) << "values below 2^64 mod n favoured";
}

}  // namespace
}  // namespace tangent::sheet
