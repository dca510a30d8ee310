#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"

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

}  // namespace
}  // namespace tangent::sheet
