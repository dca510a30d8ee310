/*
 * Compares the solver's results exactly with a table that reaches each of its branches, then
 * checks two cases apart: roots that are irrational, and a sum whose result depends on the order
 * of the additions. Each row of the table becomes a named test of its own, and coordinates beyond
 * the row's kind are not compared.
 */
#include "core/solver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

namespace tangent {
namespace {

struct SolverCase {
  const char* what;
  Exercise exercise;
  TouchCount kind;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // only those the kind sets count
};

// GoogleTest finds this by the argument's type and prints the row's label instead of its raw
// bytes.
void PrintTo(const SolverCase& c, std::ostream* os) { *os << c.what; }

class SolverTable : public testing::TestWithParam<SolverCase> {};

TEST_P(SolverTable, FindsTheTouchingPoints) {
  const SolverCase& c = GetParam();
  const TangentSolution s = solveTangentPoints(c.exercise);
  // Stops the test here, since the coordinates mean nothing under another kind.
  ASSERT_EQ(s.kind, c.kind);
  if (c.kind == TouchCount::One || c.kind == TouchCount::Two) {
    EXPECT_EQ(s.x1, c.x1);
    EXPECT_EQ(s.y1, c.y1);
  }
  if (c.kind == TouchCount::Two) {
    EXPECT_EQ(s.x2, c.x2);
    EXPECT_EQ(s.y2, c.y2);
  }
}

// An exercise lists a0, a1, a2, a3 and the slope. In "linear", a = 0, b = -6 and c = -4 - 2 = -6,
// so x1 = 6 / -6 = -1 and y1 = -5 + 4 - 3 = -4.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SolverTable,
    testing::Values(
        SolverCase{"linear", {-5, -4, -3, 0, 2}, TouchCount::One, -1, -4},
        SolverCase{"double root", {-5, -2, -3, -1, 1}, TouchCount::One, -1, -5},
        SolverCase{"two, a > 0, x1 right",
                   {-5, -2, 0, 2, 4},
                   TouchCount::Two,
                   1,
                   -5,
                   -1,
                   -5},
        SolverCase{
            "two, b != 0", {-7, -5, 3, 2, 7}, TouchCount::Two, 1, -7, -2, -1},
        SolverCase{"two, a < 0, x1 left",
                   {-5, 1, 0, -1, -2},
                   TouchCount::Two,
                   -1,
                   -5,
                   1,
                   -5},
        SolverCase{
            "negative discriminant", {-5, -4, -3, -2, -1}, TouchCount::None},
        SolverCase{"parallel line", {1, 2, 0, 0, 3}, TouchCount::None},
        SolverCase{"the line itself", {1, 2, 0, 0, 2}, TouchCount::Infinite}),
    [](const testing::TestParamInfo<SolverCase>& info) {
      // Test names may hold only letters, digits and underscores and must differ after the change:
      // "two, a > 0, x1 right" becomes two__a___0__x1_right.
      std::string name;
      for (const char* p = info.param.what; *p; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      }
      return name;
    });

TEST(Solver, IrrationalRootsAreReturnedAsComputed) {
  // 3x^2 + 2x - 2 = 0: the discriminant 28 is not a square.
  const Exercise e{0, -2, 1, 1, 0};
  const TangentSolution s = solveTangentPoints(e);
  ASSERT_EQ(s.kind, TouchCount::Two);
  EXPECT_EQ(s.x1, (-2 + std::sqrt(28.0)) / 6);
  EXPECT_EQ(s.x2, (-2 - std::sqrt(28.0)) / 6);
  EXPECT_EQ(s.y1, evaluateCubic(e, s.x1));
  EXPECT_EQ(s.y2, evaluateCubic(e, s.x2));
  EXPECT_NE(s.x1, std::trunc(s.x1));
}

TEST(Solver, EvaluatesInTheWrittenOrder) {
  // With a0 = 2^53 each term of 1 is added to a0 on its own and rounds
  // away; summing the three terms first would give 2^53 + 4.
  const Exercise e{9007199254740992.0, 1, 1, 1, 0};
  EXPECT_EQ(evaluateCubic(e, 1), 9007199254740992.0);
  EXPECT_EQ(evaluateCubic({-5, -4, -3, 0, 2}, -1), -4);
}

}  // namespace
}  // namespace tangent
