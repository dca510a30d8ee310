/*
 * Checks the search by collecting what it hands to its sink and comparing that with values worked
 * out by hand and with a second walk. The Search tests run it over small bounds and pin counts,
 * order, touching points and early ending. The strongest of them run searchExercises and
 * walkEveryCandidate on the same settings and demand equal lists, position by position. The Rules
 * tests call the acceptance predicates directly, without a search.
 */
#include "core/search.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/solver.h"

namespace tangent {
namespace {

struct Found {
  Exercise exercise;
  TangentSolution solution;
};

// Runs one search to its end, as its sink always returns true. Each exercise is copied, since
// walkEveryCandidate passes a reference to one object that it goes on changing. The returned count
// is kept apart from the list so that a test can compare the two.
std::vector<Found> collect(const SearchSettings& settings,
                           std::int64_t* count = nullptr,
                           const SearchFunction& search = searchExercises) {
  std::vector<Found> found;
  const std::int64_t n =
      search(settings, [&](const Exercise& e, const TangentSolution& s) {
        found.push_back({e, s});
        return true;
      });
  if (count) *count = n;
  return found;
}

void expectExercise(const Found& f, Exercise e) {
  EXPECT_EQ(f.exercise.a0, e.a0);
  EXPECT_EQ(f.exercise.a1, e.a1);
  EXPECT_EQ(f.exercise.a2, e.a2);
  EXPECT_EQ(f.exercise.a3, e.a3);
  EXPECT_EQ(f.exercise.slope, e.slope);
}

// The result points into `found`, so the vector must outlive it. It is null when nothing matches,
// hence the ASSERT_NE before callers dereference it.
const Found* find(const std::vector<Found>& found, Exercise e) {
  for (const Found& f : found) {
    if (f.exercise.a0 == e.a0 && f.exercise.a1 == e.a1 &&
        f.exercise.a2 == e.a2 && f.exercise.a3 == e.a3 &&
        f.exercise.slope == e.slope) {
      return &f;
    }
  }
  return nullptr;
}

TEST(Search, DefaultBoundsWithTouchingPoints) {
  std::int64_t count = 0;
  const std::vector<Found> found = collect({{-5, 5}, true}, &count);
  EXPECT_EQ(count, 812);
  ASSERT_EQ(found.size(), 812u);
  int one = 0, two = 0;
  for (const Found& f : found) {
    one += f.solution.kind == TouchCount::One;
    two += f.solution.kind == TouchCount::Two;
  }
  // 726 + 86 = 812, so no accepted exercise is of another kind.
  EXPECT_EQ(one, 726);
  EXPECT_EQ(two, 86);

  // Slope 2 is touched at x = (2 - (-4)) / (2 * -3) = -1, where y = -5 + 4 - 3 = -4.
  expectExercise(found.front(), {-5, -4, -3, 0, 2});
  EXPECT_EQ(found.front().solution.x1, -1);
  EXPECT_EQ(found.front().solution.y1, -4);
  expectExercise(found.back(), {5, 4, 3, 0, -2});
  EXPECT_EQ(found.back().solution.kind, TouchCount::One);
  EXPECT_EQ(found.back().solution.x1, -1);
  EXPECT_EQ(found.back().solution.y1, 4);
}

TEST(Search, WithoutTheFilterExercisesWithoutTouchingPointsCount) {
  const std::vector<Found> found = collect({{-5, 5}, false});
  ASSERT_FALSE(found.empty());
  // The discriminant is 4*9 - 12*(-2)*(-4 + 1) = 36 - 72 = -36, so no line of slope -1 touches the
  // graph.
  expectExercise(found.front(), {-5, -4, -3, -2, -1});
  EXPECT_EQ(found.front().solution.kind, TouchCount::None);
  for (const Found& f : found) {
    // A straight graph needs a2 = a3 = 0, and two equal values already break the rule of five
    // different ones.
    EXPECT_NE(f.solution.kind, TouchCount::Infinite);
  }
}

TEST(Search, AcceptsTwoTouchingPoints) {
  const std::vector<Found> found = collect({{-7, 7}, true});
  // -5 + 6x + 6x^2 = 7 has the roots 1 and -2. With a3 > 0 the larger root comes first, so this
  // also pins the swap in solutionOf.
  const Found* f = find(found, {-7, -5, 3, 2, 7});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->solution.kind, TouchCount::Two);
  EXPECT_EQ(f->solution.x1, 1);
  EXPECT_EQ(f->solution.y1, -7);
  EXPECT_EQ(f->solution.x2, -2);
  EXPECT_EQ(f->solution.y2, -1);
}

TEST(Search, AbscissaOutsideTheBoundsIsAccepted) {
  const std::vector<Found> found = collect({{0, 6}, true});
  // x = (2 - 4) / 2 = -1 lies below the lower bound 0, but only y = 3 - 4 + 1 = 0 has to be within
  // the bounds.
  const Found* f = find(found, {3, 4, 1, 0, 2});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->solution.x1, -1);
  EXPECT_EQ(f->solution.y1, 0);
}

TEST(Search, NoExerciseWhenTheRangeHoldsFewerThanFiveNumbers) {
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  // The extreme cases need the width taken in 64 bits: kMin - kMax does not fit in 32. The widest
  // ranges here hold four numbers, such as -3..0.
  const Bounds cases[] = {{5, -5},         {1, 0},       {0, 0},
                          {-3, 0},         {kMax, kMin}, {kMax - 3, kMax},
                          {kMin, kMin + 3}};
  for (const Bounds& b : cases) {
    for (bool require : {false, true}) {
      bool called = false;
      const std::int64_t n = searchExercises(
          {b, require}, [&](const Exercise&, const TangentSolution&) {
            called = true;
            return true;
          });
      EXPECT_EQ(n, 0) << b.lower << ".." << b.upper;
      EXPECT_FALSE(called) << b.lower << ".." << b.upper;
    }
  }
}

TEST(Search, SinkCanEndTheSearch) {
  int calls = 0;
  const std::int64_t n = searchExercises(
      {{-5, 5}, true},
      [&](const Exercise&, const TangentSolution&) { return ++calls < 3; });
  EXPECT_EQ(calls, 3);
  // An exercise is counted before the sink sees it, so the one on which the sink says stop is
  // included.
  EXPECT_EQ(n, 3);
}

// Compares only the coordinates that the kind gives a meaning. Two checks its second point, then
// falls through to share the check of the first with One.
bool same(const Found& a, const Found& b) {
  const Exercise& x = a.exercise;
  const Exercise& y = b.exercise;
  const TangentSolution& s = a.solution;
  const TangentSolution& t = b.solution;
  if (x.a0 != y.a0 || x.a1 != y.a1 || x.a2 != y.a2 || x.a3 != y.a3 ||
      x.slope != y.slope || s.kind != t.kind) {
    return false;
  }
  switch (s.kind) {
    case TouchCount::Two:
      if (s.x2 != t.x2 || s.y2 != t.y2) return false;
      [[fallthrough]];
    case TouchCount::One:
      return s.x1 == t.x1 && s.y1 == t.y1;
    default:
      return true;
  }
}

// An ASSERT leaves only this helper, so a caller's loop still goes on to its next bounds.
void expectSameAsFullWalk(const SearchSettings& settings) {
  std::int64_t fastCount = -1, fullCount = -1;
  const std::vector<Found> fast = collect(settings, &fastCount);
  const std::vector<Found> full =
      collect(settings, &fullCount, walkEveryCandidate);
  const std::string where = std::to_string(settings.bounds.lower) + ".." +
                            std::to_string(settings.bounds.upper) +
                            (settings.requireTouchPoint ? " touching" : "");
  ASSERT_EQ(fastCount, fullCount) << where;
  // Must hold before the loop, which indexes both lists with one i.
  ASSERT_EQ(fast.size(), full.size()) << where;
  for (std::size_t i = 0; i < fast.size(); ++i) {
    ASSERT_TRUE(same(fast[i], full[i])) << where << ", exercise " << i;
  }
}

TEST(Search, FindsWhatTheFullWalkFindsInTheSameOrder) {
  for (int lower = -8; lower <= 8; ++lower) {
    for (int upper = lower; upper <= 8; ++upper) {
      expectSameAsFullWalk({{lower, upper}, true});
    }
  }
}

// Without the filter the search skips the subtrees that the rule of five
// values rejects and decides the rest in whole numbers; the transcript is
// still the literal walk's.
TEST(Search, WithoutTheFilterFindsWhatTheFullWalkFinds) {
  for (int lower = -7; lower <= 3; ++lower) {
    // At most ten numbers per range keeps the full walk to 10^5 candidates.
    for (int upper = lower; upper <= lower + 9 && upper <= 7; ++upper) {
      expectSameAsFullWalk({{lower, upper}, false});
    }
  }
  // Windows of one sign make every a3 take the same branch of walkSlopes. In -30..-22, a1 = -30,
  // a2 = -22, a3 = -29 give k = 484/87 + 1 = 6, so slopes from -24 up have no touching point.
  for (const Bounds& b : {Bounds{4088, 4096}, Bounds{-4096, -4088},
                          Bounds{-30, -22}, Bounds{0, 8}}) {
    expectSameAsFullWalk({b, false});
  }
}

// Windows at the proven limit hold no exercise; shapes_test.cc compares
// the walk with the solver there prefix by prefix.
TEST(Search, FindsWhatTheFullWalkFindsAtUnusualBounds) {
  // Reversed bounds must give nothing from either walk. The windows 4090..4100 and -4100..-4090
  // reach past kProvenMagnitude, where the agreement is tested rather than proven.
  const Bounds cases[] = {{1, -1},        {8, -8},      {-3, 9},
                          {0, 12},        {-12, 0},     {-2, 10},
                          {246, 256},     {-256, -246}, {4086, 4096},
                          {-4096, -4086}, {4090, 4100}, {-4100, -4090}};
  for (const Bounds& b : cases) expectSameAsFullWalk({b, true});
}

TEST(Rules, NiceSolution) {
  const SearchSettings required{{-5, 5}, true};
  const SearchSettings any{{-5, 5}, false};
  struct Case {
    TangentSolution s;
    bool required, any;
  };
  const Case cases[] = {
      {{TouchCount::One, -1, -4}, true, true},
      {{TouchCount::One, 7, 5}, true, true},      // x is not bounded
      {{TouchCount::One, -1, 6}, false, false},   // y above the bounds
      {{TouchCount::One, -1, -6}, false, false},  // y below the bounds
      {{TouchCount::One, 0.5, 1}, false, false},  // x not whole
      {{TouchCount::One, 1, 1.5}, false, false},  // y not whole
      {{TouchCount::Two, 1, -5, -1, -5}, true, true},
      {{TouchCount::Two, 1, -5, 0.5, -5}, false, false},  // one x not whole
      {{TouchCount::Two, 1, -5, -1, 6}, false, false},    // one y outside
      {{TouchCount::Two, 1, -5, -1, 2.5}, false, false},  // one y not whole
      {{TouchCount::None}, false, true},
      {{TouchCount::Infinite}, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hasNiceSolution(c.s, required), c.required)
        << static_cast<int>(c.s.kind) << " " << c.s.x1 << " " << c.s.y1;
    EXPECT_EQ(hasNiceSolution(c.s, any), c.any)
        << static_cast<int>(c.s.kind) << " " << c.s.x1 << " " << c.s.y1;
  }
}

TEST(Rules, DistinctValuesComparesAllTenPairs) {
  EXPECT_TRUE(hasDistinctValues({-5, -4, -3, 0, 2}));
  // All five differ, so copying v[i] to v[j] leaves exactly one equal pair: i = 1, j = 3 gives 1,
  // 2, 3, 2, 5.
  const double base[] = {1, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) {
    for (int j = i + 1; j < 5; ++j) {
      double v[5];
      std::copy(std::begin(base), std::end(base), v);
      v[j] = v[i];
      EXPECT_FALSE(hasDistinctValues({v[0], v[1], v[2], v[3], v[4]}))
          << i << "," << j;
    }
  }
}

TEST(Rules, WholeNumber) {
  EXPECT_TRUE(isWholeNumber(0.0));
  EXPECT_TRUE(isWholeNumber(-0.0));
  EXPECT_TRUE(isWholeNumber(-7));
  // Truncation stays in double, so a value far beyond any integer type still works.
  EXPECT_TRUE(isWholeNumber(1e300));
  EXPECT_FALSE(isWholeNumber(0.5));
  EXPECT_FALSE(isWholeNumber(-2.000000001));
  // NaN equals nothing, not even its own truncation.
  EXPECT_FALSE(isWholeNumber(std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace
}  // namespace tangent
