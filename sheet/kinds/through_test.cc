#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"
#include "sheet/request.h"

namespace tangent::sheet {
namespace {

using Shape = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                         std::int64_t>;  // u, v − a0, a1…a3

struct Found {
  int points = -1;  // -1: no task
  int degree = 0;
};

// The test's own reading of a candidate: the tangents through P touch
// where g(t) = f(t) + f′(t)·(u − t) − v = 0, with integer coefficients
// −2a3, 3a3·u − a2, 2a2·u, a0 + a1·u − v. They must all be real and whole,
// within the x range with ordinates within the y range, P off the graph.
// Whole roots are found by trying every t and divided out exactly, again
// for a double one; what is left must have no real root.
Found classify(std::int64_t a0, std::int64_t a1, std::int64_t a2,
               std::int64_t a3, std::int64_t u, std::int64_t v,
               const TaskSettings& s) {
  Found out;
  if (a2 == 0 && a3 == 0) return out;
  // Coefficients from the highest power down.
  std::vector<std::int64_t> g = {-2 * a3, 3 * a3 * u - a2, 2 * a2 * u,
                                 a0 + a1 * u - v};
  while (!g.empty() && g.front() == 0) g.erase(g.begin());
  const auto at = [](const std::vector<std::int64_t>& p, std::int64_t t) {
    std::int64_t y = 0;
    for (const std::int64_t c : p) y = y * t + c;
    return y;
  };
  if (at(g, u) == 0) return out;  // P on the graph
  std::vector<std::int64_t> roots;
  for (std::int64_t t = -60; t <= 60; ++t) {
    while (g.size() > 1 && at(g, t) == 0) {
      // Synthetic division by (t − root).
      std::vector<std::int64_t> q;
      std::int64_t carry = 0;
      for (std::size_t i = 0; i + 1 < g.size(); ++i) {
        carry = carry * t + g[i];
        q.push_back(carry);
      }
      g = q;
      if (roots.empty() || roots.back() != t) roots.push_back(t);
    }
  }
  // What is left: a constant, or a quadratic without a real root.
  if (g.size() == 2) return out;
  if (g.size() == 3 && g[1] * g[1] - 4 * g[0] * g[2] >= 0) return out;
  if (roots.empty()) return out;
  for (const std::int64_t t : roots) {
    const std::int64_t y = a0 + a1 * t + a2 * t * t + a3 * t * t * t;
    if (t < s.xRange().lower || t > s.xRange().upper || y < s.yRange().lower ||
        y > s.yRange().upper) {
      return out;
    }
  }
  out.points = static_cast<int>(roots.size());
  out.degree = a3 != 0 ? 3 : 2;
  return out;
}

TEST(Through, HoldsEveryTaskOnceAsTheCandidatesShowThem) {
  std::vector<TaskSettings> table;
  TaskSettings plain;
  plain.bounds = {-3, 3};
  table.push_back(plain);
  TaskSettings wide = plain;
  wide.bounds = {-4, 4};
  wide.y = Bounds{-20, 20};
  table.push_back(wide);
  TaskSettings narrow = plain;
  narrow.x = Bounds{-1, 3};
  table.push_back(narrow);
  for (const TaskSettings& s : table) {
    SCOPED_TRACE(std::to_string(s.bounds.lower) + ".." +
                 std::to_string(s.bounds.upper));
    std::unique_ptr<TaskSpace> space = throughKind().space(s);
    std::map<std::pair<int, int>, std::set<Shape>> expected;
    const std::int64_t lo = s.bounds.lower, hi = s.bounds.upper;
    for (std::int64_t a0 = lo; a0 <= hi; ++a0) {
      for (std::int64_t a1 = lo; a1 <= hi; ++a1) {
        for (std::int64_t a2 = lo; a2 <= hi; ++a2) {
          for (std::int64_t a3 = lo; a3 <= hi; ++a3) {
            for (std::int64_t u = lo; u <= hi; ++u) {
              for (std::int64_t v = lo; v <= hi; ++v) {
                const Found found = classify(a0, a1, a2, a3, u, v, s);
                if (found.points < 0) continue;
                expected[{found.points, found.degree}].insert(
                    {u, v - a0, a1, a2, a3});
              }
            }
          }
        }
      }
    }
    std::map<std::pair<int, int>, std::set<Shape>> built;
    for (int c = 0; c < space->classCount(); ++c) {
      const TaskClass k = space->taskClass(c);
      for (std::int64_t leaf = 0; leaf < space->leafCount(c); ++leaf) {
        for (std::int64_t unit = 0; unit < space->unitCount(c, leaf); ++unit) {
          const Task t = space->task(c, leaf, unit, 7);
          const GivenPoint p = t.gives<GivenPoint>();
          EXPECT_EQ(t.points(), k.points);
          EXPECT_TRUE(lo <= t.a0 && t.a0 <= hi && lo <= p.v && p.v <= hi);
          for (const Touch& a : t.touches) {
            // The tangent at a passes through P.
            EXPECT_EQ(a.m * Rational(p.u) + a.b, Rational(p.v));
          }
          const Shape shape{p.u, p.v - t.a0, t.a1, t.a2, t.a3};
          EXPECT_TRUE(
              built[std::make_pair(k.points, k.degree)].insert(shape).second)
              << "twice";
        }
      }
    }
    EXPECT_EQ(built, expected);
  }
}

// At wide bounds and with ranges of their own, every drawn task is checked
// with the test's own exact arithmetic in 128 bits: P within the bounds
// and off the graph, every touching point a whole root of g within the x
// range with its ordinate within the y range, its tangent through P, and
// what is left of g after dividing the roots out without a real root, so
// that no tangent through P is missing. Its class (how many points, the
// degree) is the same in every version.
TEST(Through, EveryTaskAtWideBoundsHasEveryTangentThroughP) {
  using W = Wide;
  const OptionValues table[] = {
      {{"--lower", "-100000"}, {"--upper", "100000"}},
      {{"--lower", "-100000"}, {"--upper", "100000"}, {"--points", "1"}},
      {{"--lower", "-100000"},
       {"--upper", "100000"},
       {"--degree", "3"},
       {"--points", "2"}},
      {{"--lower", "-100000"}, {"--upper", "100000"}, {"--degree", "2"}},
      {{"--lower", "-100000"},
       {"--upper", "100000"},
       {"--x-lower", "-3"},
       {"--x-upper", "3"}},
      {{"--lower", "-100000"},
       {"--upper", "100000"},
       {"--y-lower", "-10000000"},
       {"--y-upper", "10000000"}},
      {{"--lower", "-30"},
       {"--upper", "30"},
       {"--x-lower", "-100000"},
       {"--x-upper", "100000"}},
      {{"--lower", "-1000"},
       {"--upper", "1000"},
       {"--x-lower", "0"},
       {"--x-upper", "1000"},
       {"--versions", "3"}},
      {{"--lower", "-50"},
       {"--upper", "50"},
       {"--x-lower", "10"},
       {"--x-upper", "40"}},
  };
  for (const OptionValues& base : table) {
    OptionValues values = base;
    values.push_back({"--task", "through"});
    values.push_back({"--count", "12"});
    const Result<SheetRequest> read = readRequest(values);
    ASSERT_TRUE(read.ok()) << read.error();
    const SheetRequest& request = read.value();
    const TaskSettings& s = request.settings;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::to_string(s.bounds.lower) + ".." +
                   std::to_string(s.bounds.upper) + ", x " +
                   std::to_string(s.xRange().lower) + ".." +
                   std::to_string(s.xRange().upper) + ", seed " +
                   std::to_string(seed));
      const Result<Sheet> made = makeSheet(request, seed);
      ASSERT_TRUE(made.ok()) << made.error();
      const Sheet& sheet = made.value();
      for (const std::vector<Task>& version : sheet.versions) {
        ASSERT_EQ(version.size(), 12u);
        for (std::size_t i = 0; i < version.size(); ++i) {
          const Task& t = version[i];
          const W u = t.gives<GivenPoint>().u, v = t.gives<GivenPoint>().v;
          EXPECT_EQ(t.points(), sheet.versions[0][i].points());
          EXPECT_EQ(t.degree(), sheet.versions[0][i].degree());
          const auto in = [](W v, const Bounds& b) {
            return b.lower <= v && v <= b.upper;
          };
          for (const W c : {W{t.a0}, W{t.a1}, W{t.a2}, W{t.a3}, u, v}) {
            EXPECT_TRUE(in(c, s.bounds));
          }
          EXPECT_TRUE(t.a2 != 0 || t.a3 != 0);
          const auto f = [&](W x) {
            return t.a0 + t.a1 * x + t.a2 * x * x + t.a3 * x * x * x;
          };
          const auto slope = [&](W x) {
            return t.a1 + 2 * t.a2 * x + 3 * W{t.a3} * x * x;
          };
          EXPECT_NE(f(u), v) << "P on the graph";
          // g(x) = f(x) + f′(x)·(u − x) − v, from the highest power down.
          std::vector<W> g = {-2 * W{t.a3}, 3 * W{t.a3} * u - t.a2,
                              2 * W{t.a2} * u, t.a0 + W{t.a1} * u - v};
          while (g.front() == 0) g.erase(g.begin());
          const auto at = [](const std::vector<W>& p, W x) {
            W y = 0;
            for (const W c : p) y = y * x + c;
            return y;
          };
          W last = 0;
          for (std::size_t k = 0; k < t.touches.size(); ++k) {
            const Touch& a = t.touches[k];
            if (k > 0) {
              EXPECT_GT(a.x, last) << "in order of x";
            }
            last = a.x;
            EXPECT_TRUE(in(a.x, s.xRange()) && in(a.y, s.yRange()));
            EXPECT_EQ(W{a.y}, f(a.x));
            EXPECT_EQ(a.m.num, slope(a.x));
            EXPECT_EQ(a.b.num, a.y - slope(a.x) * a.x);
            EXPECT_TRUE(a.m.isWhole() && a.b.isWhole());
            EXPECT_EQ(slope(a.x) * (u - a.x) + a.y, v) << "not via P";
            EXPECT_EQ(at(g, a.x), 0);
            while (g.size() > 1 && at(g, a.x) == 0) {
              std::vector<W> q;
              W carry = 0;
              for (std::size_t j = 0; j + 1 < g.size(); ++j) {
                carry = carry * a.x + g[j];
                q.push_back(carry);
              }
              g = q;
            }
          }
          EXPECT_TRUE(g.size() == 1 ||
                      (g.size() == 3 && g[1] * g[1] - 4 * g[0] * g[2] < 0))
              << "a tangent through P missing";
        }
      }
    }
  }
}

}  // namespace
}  // namespace tangent::sheet
