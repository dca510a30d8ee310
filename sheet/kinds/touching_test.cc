#include "sheet/kinds/touching.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace tangent::sheet {
namespace {

// The test's own account of a candidate: every whole root of f′(x) = m,
// found by trying each x of a range that holds them all, or none.
struct Candidate {
  std::int64_t a0, a1, a2, a3, m;
};

using Numbers = std::tuple<std::int64_t, std::int64_t, std::int64_t,
                           std::int64_t, std::int64_t>;

// The class of a candidate as a student solves it, or points = -1 when
// it is no task: a root not whole, or a point outside the ranges.
TaskClass classOf(const Candidate& c, const TouchingSettings& s) {
  TaskClass out;
  out.points = -1;
  if (c.a2 == 0 && c.a3 == 0) return out;
  // f′(x) − m = 3·a3·x² + 2·a2·x + (a1 − m); its real roots lie within
  // 1 + the largest ratio of coefficients, far inside ±100.
  const std::int64_t d = 4 * c.a2 * c.a2 - 12 * c.a3 * (c.a1 - c.m);
  std::vector<std::int64_t> roots;
  for (std::int64_t x = -100; x <= 100; ++x) {
    if (3 * c.a3 * x * x + 2 * c.a2 * x + c.a1 - c.m == 0) roots.push_back(x);
  }
  if (c.a3 == 0) {
    // A parabola: one root, whole or not.
    if (roots.size() != 1) return out;
    out = {1, 2, Method::Linear};
  } else if (d < 0) {
    out = {0, 3, Method::NoSolution};
  } else if (d == 0) {
    if (roots.size() != 1) return out;
    out = {1, 3, Method::DoubleRoot};
  } else {
    if (roots.size() != 2) return out;  // irrational or not whole
    out = {2, 3, c.a2 == 0 ? Method::Square : Method::Formula};
  }
  for (const std::int64_t x : roots) {
    const std::int64_t y = c.a0 + c.a1 * x + c.a2 * x * x + c.a3 * x * x * x;
    if (x < s.xLower || x > s.xUpper || y < s.yLower || y > s.yUpper) {
      out.points = -1;
    }
  }
  return out;
}

struct Expected {
  std::map<int, std::set<Numbers>> tasks, shapes;  // by class index
};

int classIndex(const TaskSpace& space, const TaskClass& c) {
  for (int k = 0; k < space.classCount(); ++k) {
    if (space.taskClass(k) == c) return k;
  }
  return -1;
}

struct Case {
  const char* what;
  TouchingSettings s;
};

TouchingSettings settings(std::int64_t lower, std::int64_t upper) {
  TouchingSettings s;
  s.lower = s.slopeLower = s.xLower = s.yLower = lower;
  s.upper = s.slopeUpper = s.xUpper = s.yUpper = upper;
  s.withoutPoint = true;
  return s;
}

std::vector<Case> cases() {
  std::vector<Case> out = {{"−3..3", settings(-3, 3)},
                           {"−5..5", settings(-5, 5)},
                           {"0..6", settings(0, 6)},
                           {"−4..6", settings(-4, 6)}};
  TouchingSettings narrowX = settings(-5, 5);
  narrowX.xLower = 1;
  narrowX.xUpper = 3;
  out.push_back({"−5..5, x in 1..3", narrowX});
  TouchingSettings y = settings(-4, 4);
  y.yLower = -30;
  y.yUpper = 30;
  out.push_back({"−4..4, y in −30..30", y});
  TouchingSettings yNarrow = settings(-5, 5);
  yNarrow.yLower = 0;
  yNarrow.yUpper = 1;
  out.push_back({"−5..5, y in 0..1", yNarrow});
  TouchingSettings notZero = settings(-4, 4);
  notZero.slopeNotZero = true;
  out.push_back({"−4..4, m != 0", notZero});
  TouchingSettings horizontal = settings(-5, 5);
  horizontal.slopeLower = horizontal.slopeUpper = 0;
  horizontal.withoutPoint = false;
  out.push_back({"−5..5, m = 0", horizontal});
  return out;
}

Expected bruteForce(const TouchingSettings& s, const TaskSpace& space) {
  Expected e;
  for (std::int64_t a0 = s.lower; a0 <= s.upper; ++a0) {
    for (std::int64_t a1 = s.lower; a1 <= s.upper; ++a1) {
      for (std::int64_t a2 = s.lower; a2 <= s.upper; ++a2) {
        for (std::int64_t a3 = s.lower; a3 <= s.upper; ++a3) {
          for (std::int64_t m = s.slopeLower; m <= s.slopeUpper; ++m) {
            if (s.slopeNotZero && m == 0) continue;
            const Candidate c{a0, a1, a2, a3, m};
            const TaskClass k = classOf(c, s);
            if (k.points < 0) continue;
            if (k.points == 0 && !s.withoutPoint) continue;
            const int index = classIndex(space, k);
            EXPECT_GE(index, 0) << "a class the space lacks: " << k.points
                                << " points, degree " << k.degree;
            e.tasks[index].insert({a0, a1, a2, a3, m});
            e.shapes[index].insert({0, a1, a2, a3, m});
          }
        }
      }
    }
  }
  return e;
}

// Every unit of every leaf, built, against every task found by trying all
// candidates: the same set, each once, with the right answers.
TEST(TouchingSpace, HoldsEveryTaskOnceAsTheCandidatesShowThem) {
  for (const Case& test : cases()) {
    for (const bool byTask : {false, true}) {
      SCOPED_TRACE(std::string(test.what) + (byTask ? ", tasks" : ", shapes"));
      TouchingSettings s = test.s;
      s.byTask = byTask;
      TouchingSpace space(s);
      const Expected e = bruteForce(s, space);
      EXPECT_EQ(static_cast<std::size_t>(space.classCount()), e.tasks.size());
      for (int c = 0; c < space.classCount(); ++c) {
        std::set<Numbers> built;
        std::int64_t units = 0;
        std::map<std::pair<std::int64_t, std::int64_t>,
                 std::tuple<std::int64_t, std::int64_t, std::int64_t>>
            equations;
        for (std::int64_t leaf = 0; leaf < space.leafCount(c); ++leaf) {
          const std::int64_t n = space.unitCount(c, leaf);
          units += n;
          for (std::int64_t u = 0; u < n; ++u) {
            // Several draws of a0 for a shape, which must all be its own.
            for (std::uint64_t draw : {0ull, 12345ull, ~0ull}) {
              const Task t = space.task(c, leaf, u, draw);
              const Numbers numbers{t.a0, t.a1, t.a2, t.a3,
                                    t.gives<GivenSlope>().m};
              ASSERT_EQ(e.tasks.at(c).count(numbers), 1u)
                  << t.a0 << " " << t.a1 << " " << t.a2 << " " << t.a3 << " "
                  << t.gives<GivenSlope>().m;
              EXPECT_EQ(t.points(), space.taskClass(c).points);
              for (const Touch& a : t.touches) {
                EXPECT_EQ(a.y, t.a0 + t.a1 * a.x + t.a2 * a.x * a.x +
                                   t.a3 * a.x * a.x * a.x);
                EXPECT_EQ(3 * t.a3 * a.x * a.x + 2 * t.a2 * a.x + t.a1,
                          t.gives<GivenSlope>().m);
                EXPECT_EQ(a.b, Rational(a.y - t.gives<GivenSlope>().m * a.x));
              }
              if (byTask) {
                EXPECT_TRUE(built.insert(numbers).second) << "twice";
                break;
              }
            }
            const Task t = space.task(c, leaf, u, 0);
            if (!byTask) {
              EXPECT_TRUE(
                  built.insert({0, t.a1, t.a2, t.a3, t.gives<GivenSlope>().m})
                      .second)
                  << "a shape twice";
            }
            // A group is one equation: the same in all its units, and no
            // other group of the leaf has it.
            const Group g = space.groupOf(c, leaf, u);
            EXPECT_LE(g.first, u);
            EXPECT_LT(u, g.first + g.size);
            EXPECT_EQ(space.groupSize(c, leaf, g.index), g.size);
            const auto equation =
                std::make_tuple(t.a3, t.a2, t.a1 - t.gives<GivenSlope>().m);
            const auto [at, fresh] =
                equations.insert({{leaf, g.index}, equation});
            EXPECT_EQ(at->second, equation);
          }
        }
        const std::set<Numbers>& expected =
            byTask ? e.tasks.at(c) : e.shapes.at(c);
        EXPECT_EQ(built, expected) << describeClass(space.taskClass(c));
        EXPECT_EQ(units, static_cast<std::int64_t>(expected.size()));
        EXPECT_EQ(space.unitCountUpTo(c, INT64_MAX), units);
        std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> distinct;
        for (const auto& [key, eq] : equations) distinct.insert(eq);
        EXPECT_EQ(space.groupCountUpTo(c, INT64_MAX),
                  static_cast<std::int64_t>(equations.size()));
        // With the tasks as units, a leaf without a root is an a3 with one
        // a0, and its equations come again with the next a0.
        if (!byTask) {
          EXPECT_EQ(distinct.size(), equations.size()) << "an equation twice";
        }
      }
    }
  }
}

}  // namespace
}  // namespace tangent::sheet
