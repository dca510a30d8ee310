#include "core/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "core/search.h"
#include "core/solver.h"

namespace tangent {
namespace {

// Whole-number reference for f'(x) = slope: whether 3*a3*x^2 + 2*a2*x + c
// = 0 (c = a1 - slope) has one or two roots that are all whole, and which.
struct WholeRoots {
  bool whole = false;
  int count = 0;  // 1 or 2 when whole
  std::int64_t x1 = 0, x2 = 0;
};

std::int64_t isqrt(std::int64_t v) {
  auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

WholeRoots wholeRoots(std::int64_t a2, std::int64_t a3, std::int64_t c) {
  const std::int64_t a = 3 * a3, b = 2 * a2;
  if (a == 0) {
    if (b == 0 || c % b != 0) return {};
    return {true, 1, -c / b, -c / b};
  }
  const std::int64_t d = b * b - 4 * a * c;
  if (d < 0) return {};
  const std::int64_t r = isqrt(d);
  if (r * r != d) return {};
  if ((-b + r) % (2 * a) != 0 || (-b - r) % (2 * a) != 0) return {};
  std::int64_t x1 = (-b - r) / (2 * a), x2 = (-b + r) / (2 * a);
  if (x1 > x2) std::swap(x1, x2);
  return {true, d == 0 ? 1 : 2, x1, x2};
}

// The solver's verdict on the same equation, in the reference's terms.
WholeRoots solverRoots(std::int64_t a2, std::int64_t a3, std::int64_t c) {
  const TangentSolution s =
      solveTangentPoints({0, static_cast<double>(c), static_cast<double>(a2),
                          static_cast<double>(a3), 0});
  if (s.kind == TouchCount::One && isWholeNumber(s.x1)) {
    const auto x = static_cast<std::int64_t>(s.x1);
    return {true, 1, x, x};
  }
  if (s.kind == TouchCount::Two && isWholeNumber(s.x1) && isWholeNumber(s.x2)) {
    const auto x1 = static_cast<std::int64_t>(std::min(s.x1, s.x2));
    const auto x2 = static_cast<std::int64_t>(std::max(s.x1, s.x2));
    return {true, 2, x1, x2};
  }
  return {};
}

::testing::AssertionResult agree(std::int64_t a2, std::int64_t a3,
                                 std::int64_t c) {
  const WholeRoots want = wholeRoots(a2, a3, c);
  const WholeRoots got = solverRoots(a2, a3, c);
  if (want.whole == got.whole &&
      (!want.whole ||
       (want.count == got.count && want.x1 == got.x1 && want.x2 == got.x2))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "a2=" << a2 << " a3=" << a3 << " a1-slope=" << c
         << ": whole numbers say " << want.whole << " (" << want.x1 << ", "
         << want.x2 << "), the solver " << got.whole;
}

#ifdef TANGENT_SANITIZED
constexpr std::int64_t kExhaustive = 48;  // instrumented code is slow
#else
constexpr std::int64_t kExhaustive = 256;
#endif

TEST(ProvenMagnitude, SolverAgreesWithWholeNumbersEverywhereWithin256) {
  std::int64_t disagreements = 0;
  for (std::int64_t a2 = -kExhaustive; a2 <= kExhaustive; ++a2) {
    for (std::int64_t a3 = -kExhaustive; a3 <= kExhaustive; ++a3) {
      for (std::int64_t c = -2 * kExhaustive; c <= 2 * kExhaustive; ++c) {
        const auto r = agree(a2, a3, c);
        if (!r && ++disagreements <= 5) ADD_FAILURE() << r.message();
      }
    }
  }
  EXPECT_EQ(disagreements, 0);
}

TEST(ProvenMagnitude, SolverAgreesWithWholeNumbersOnSamplesUpToTheLimit) {
  const std::int64_t m = kProvenMagnitude;
  std::mt19937_64 rng(20261215);
  std::uniform_int_distribution<std::int64_t> value(-m, m);
  std::uniform_int_distribution<std::int64_t> small(-40, 40);
  for (int i = 0; i < 2000000; ++i) {
    // Half at random, half with whole roots built in: pick the roots and
    // a3, and keep the candidates whose a2 and c stay within the limit.
    std::int64_t a2 = value(rng), a3 = value(rng), c = value(rng) - value(rng);
    if (i % 2) {
      a3 = i % 4 == 1 ? value(rng) : small(rng);
      const std::int64_t x1 = small(rng), x2 = small(rng);
      if (a3 == 0 || (x1 + x2) % 2 != 0) continue;
      a2 = -3 * a3 * (x1 + x2) / 2;
      c = 3 * a3 * x1 * x2;
      if (std::abs(a2) > m || std::abs(c) > 2 * m) continue;
      ASSERT_TRUE(wholeRoots(a2, a3, c).whole);
    }
    ASSERT_TRUE(agree(a2, a3, c));
  }
}

// Every shape the enumerator gives for one (a0, a1) prefix, as the slopes
// of the exercises it makes with this a0.
std::set<std::int64_t> enumeratedSlopes(const TouchingShapes& shapes,
                                        std::int64_t a0, std::int64_t a1,
                                        std::int64_t a2, std::int64_t a3) {
  std::set<std::int64_t> slopes;
  shapes.forEach(a1, [&](const TouchingShape& t) {
    const Shape& s = t.shape;
    if (s.a2 == a2 && s.a3 == a3 && t.a0Low <= a0 && a0 <= t.a0High &&
        a0 != s.a1 && a0 != s.a2 && a0 != s.a3 && a0 != s.slope) {
      EXPECT_TRUE(slopes.insert(s.slope).second) << "slope given twice";
    }
    return true;
  });
  return slopes;
}

// The slopes that the solver and both rules accept for this prefix.
std::set<std::int64_t> judgedSlopes(const Bounds& b, std::int64_t a0,
                                    std::int64_t a1, std::int64_t a2,
                                    std::int64_t a3) {
  const SearchSettings settings{b, true};
  std::set<std::int64_t> slopes;
  for (std::int64_t slope = b.lower; slope <= b.upper; ++slope) {
    const Exercise e{double(a0), double(a1), double(a2), double(a3),
                     double(slope)};
    if (hasNiceSolution(solveTangentPoints(e), settings) &&
        hasDistinctValues(e)) {
      slopes.insert(slope);
    }
  }
  return slopes;
}

// Near the limit no window small enough for the full walk holds an
// exercise, so the enumerator is compared with the solver prefix by
// prefix instead: for (a0, a1, a2, a3), every slope within the bounds.
TEST(TouchingShapes, FindsWhatTheSolverAcceptsNearTheLimit) {
  const Bounds windows[] = {
      {-4096, 4096}, {-4096, 0}, {-100, 4096}, {-4096, -3000}, {3000, 4096}};
  std::mt19937_64 rng(7);
  std::int64_t found = 0;
  for (const Bounds& b : windows) {
    const TouchingShapes shapes(b);
    std::uniform_int_distribution<std::int64_t> value(b.lower, b.upper);
    std::uniform_int_distribution<std::int64_t> small(-3, 3);
    for (int i = 0; i < 300; ++i) {
      std::int64_t a0 = value(rng), a1 = value(rng), a2 = value(rng),
                   a3 = value(rng);
      // Most random prefixes have no exercise; steer many towards ones
      // with small a3 and a2 a multiple of 3*a3, where exercises are.
      if (i % 3 != 0) {
        a3 = small(rng);
        if (a3 != 0) a2 = 3 * a3 * (value(rng) / (3 * std::abs(a3) * 40));
        a0 = std::clamp<std::int64_t>(a1 + small(rng) * 50, b.lower, b.upper);
      }
      if (a2 < b.lower || a2 > b.upper || a3 < b.lower || a3 > b.upper) {
        continue;
      }
      const auto want = judgedSlopes(b, a0, a1, a2, a3);
      EXPECT_EQ(enumeratedSlopes(shapes, a0, a1, a2, a3), want)
          << b.lower << ".." << b.upper << " a0=" << a0 << " a1=" << a1
          << " a2=" << a2 << " a3=" << a3;
      found += static_cast<std::int64_t>(want.size());
    }
  }
  EXPECT_GT(found, 100) << "the samples should hold exercises";
}

TEST(TouchingShapes, ShapesAreInWalkOrderWithTheirPoints) {
  const Bounds b{-7, 7};
  const TouchingShapes shapes(b);
  for (std::int64_t a1 = b.lower; a1 <= b.upper; ++a1) {
    Shape last{a1, b.lower - 1, b.lower - 1, b.lower - 1};
    shapes.forEach(a1, [&](const TouchingShape& t) {
      const Shape& s = t.shape;
      EXPECT_LT(std::tie(last.a2, last.a3, last.slope),
                std::tie(s.a2, s.a3, s.slope));
      last = s;
      const WholeRoots r = wholeRoots(s.a2, s.a3, s.a1 - s.slope);
      EXPECT_TRUE(r.whole);
      EXPECT_EQ(static_cast<int>(t.kind), r.count);
      EXPECT_EQ(t.x1, r.x1);
      EXPECT_EQ(t.x2, r.x2);
      EXPECT_LE(t.x1, t.x2);
      return true;
    });
  }
}

}  // namespace
}  // namespace tangent
