// The choice of a sheet's tasks beside the draw (draw_test.cc): the
// console program's order for --in-order, checked against the literal
// walk of every candidate, and the split of the count among the kinds.
#include "sheet/choice.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "core/search.h"
#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"

namespace tangent::sheet {
namespace {

using Key = std::tuple<double, double, double, double, double>;

Key keyOf(const Task& t) {
  return {double(t.a0), double(t.a1), double(t.a2), double(t.a3),
          double(t.gives<GivenSlope>().m)};
}

// What the walk of every candidate accepts for these settings, in its
// order, with its touching points as the solver finds them.
std::vector<std::pair<Exercise, TangentSolution>> walked(
    const TaskSettings& s) {
  std::vector<std::pair<Exercise, TangentSolution>> all;
  walkEveryCandidate({s.bounds, !s.all},
                     [&](const Exercise& e, const TangentSolution& t) {
                       const int points = static_cast<int>(t.kind);
                       if ((s.points == 0 || points == s.points) &&
                           (s.degree == 0 || (e.a3 != 0) == (s.degree == 3))) {
                         all.push_back({e, t});
                       }
                       return true;
                     });
  return all;
}

Key keyOf(const Exercise& e) { return {e.a0, e.a1, e.a2, e.a3, e.slope}; }

TEST(Choice, InOrderTakesTheFirstExercisesOfTheSearch) {
  const struct {
    Bounds bounds;
    bool all;
    int points, degree;
    bool repeatShapes;
  } cases[] = {
      {{-5, 5}, false, 0, 0, true}, {{-5, 5}, false, 0, 0, false},
      {{-4, 4}, true, 0, 3, false}, {{-5, 5}, false, 2, 0, false},
      {{-6, 3}, false, 1, 2, true},
  };
  for (const auto& c : cases) {
    TaskSettings s;
    s.bounds = c.bounds;
    s.all = c.all;
    s.points = c.points;
    s.degree = c.degree;
    s.repeatShapes = c.repeatShapes;
    s.inOrder = true;
    s.count = 6;
    // Without repeated shapes, a later exercise of a shape already taken
    // (the same a1, a2, a3 and slope) is passed over.
    std::vector<Key> expected;
    std::set<std::tuple<double, double, double, double>> shapes;
    for (const auto& [e, t] : walked(s)) {
      if (expected.size() == 6) break;
      if (c.repeatShapes || shapes.insert({e.a1, e.a2, e.a3, e.slope}).second) {
        expected.push_back(keyOf(e));
      }
    }
    const std::vector<Task> chosen = chooseInOrder(s);
    ASSERT_EQ(chosen.size(), expected.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      EXPECT_EQ(keyOf(chosen[i]), expected[i]) << i;
      EXPECT_EQ(chosen[i].kind, &slopeKind());
      // Each point solves f′(x) = m, in order of increasing x.
      const Task& t = chosen[i];
      for (std::size_t k = 0; k < t.touches.size(); ++k) {
        const std::int64_t x = t.touches[k].x;
        EXPECT_EQ(t.a1 + 2 * t.a2 * x + 3 * t.a3 * x * x,
                  t.gives<GivenSlope>().m);
        if (k > 0) {
          EXPECT_LT(t.touches[k - 1].x, x);
        }
      }
    }
  }
}

TEST(Choice, TheCountIsSplitEvenlyTheFirstKindsTakingOneMore) {
  const struct {
    std::int64_t count;
    std::vector<const TaskKind*> kinds;
    std::vector<std::int64_t> shares;
  } cases[] = {
      {7, {&pointKind(), &normalKind(), &throughKind()}, {3, 2, 2}},
      {8, {&pointKind(), &normalKind(), &throughKind()}, {3, 3, 2}},
      {2, {&pointKind(), &normalKind(), &throughKind()}, {1, 1, 0}},
      {5, {}, {5}},
  };
  for (const auto& c : cases) {
    TaskSettings s;
    s.count = c.count;
    s.kinds = c.kinds;
    EXPECT_EQ(sharesOf(s), c.shares) << c.count;
  }
  // No kind named: the table's default alone.
  EXPECT_EQ(kindsOf(TaskSettings()),
            std::vector<const TaskKind*>{&defaultKind()});
}

}  // namespace
}  // namespace tangent::sheet
