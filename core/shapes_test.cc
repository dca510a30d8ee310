#include "core/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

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

// An exact judge written apart from the enumerator, in 128-bit whole
// numbers: the touching points of one candidate, in the solver's order,
// when both rules accept it with touching points required.
__extension__ typedef __int128 Int128;

Int128 isqrt128(Int128 v) {
  auto r = static_cast<Int128>(std::sqrt(static_cast<long double>(v)));
  while (r > 0 && r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

struct ExactPoints {
  TouchCount kind;
  Int128 x1, y1, x2, y2;
};

// f(x), or nothing when it is so large that some step overflows: then it
// lies far outside any 32-bit bounds, as every later step only grows it.
std::optional<Int128> exactCubic(Int128 a0, Int128 a1, Int128 a2, Int128 a3,
                                 Int128 x) {
  Int128 v;
  if (__builtin_mul_overflow(x, a3, &v) || __builtin_add_overflow(v, a2, &v) ||
      __builtin_mul_overflow(v, x, &v) || __builtin_add_overflow(v, a1, &v) ||
      __builtin_mul_overflow(v, x, &v) || __builtin_add_overflow(v, a0, &v)) {
    return std::nullopt;
  }
  return v;
}

std::optional<ExactPoints> exactTouching(const Bounds& b, std::int64_t a0,
                                         std::int64_t a1, std::int64_t a2,
                                         std::int64_t a3, std::int64_t slope) {
  const std::int64_t v[] = {a0, a1, a2, a3, slope};
  for (int i = 0; i < 5; ++i) {
    for (int j = i + 1; j < 5; ++j) {
      if (v[i] == v[j]) return std::nullopt;
    }
  }
  const Int128 a = 3 * Int128{a3}, bb = 2 * Int128{a2}, c = Int128{a1} - slope;
  ExactPoints p{};
  Int128 roots[2];
  int n = 0;
  if (a == 0) {
    if (bb == 0 || c % bb != 0) return std::nullopt;
    roots[n++] = -c / bb;
    p.kind = TouchCount::One;
  } else {
    const Int128 d = bb * bb - 4 * a * c;
    if (d < 0) return std::nullopt;
    const Int128 r = isqrt128(d);
    if (r * r != d) return std::nullopt;
    for (Int128 top : {-bb + r, -bb - r}) {
      if (top % (2 * a) != 0) return std::nullopt;
      roots[n++] = top / (2 * a);
      if (d == 0) break;
    }
    p.kind = d == 0 ? TouchCount::One : TouchCount::Two;
  }
  Int128 ys[2];
  for (int i = 0; i < n; ++i) {
    const auto y = exactCubic(a0, a1, a2, a3, roots[i]);
    if (!y || *y < b.lower || *y > b.upper) return std::nullopt;
    ys[i] = *y;
  }
  p.x1 = roots[0];
  p.y1 = ys[0];
  if (n == 2) {
    p.x2 = roots[1];
    p.y2 = ys[1];
  }
  return p;
}

bool sameSolution(const TangentSolution& s, const ExactPoints& p) {
  auto is = [](double got, Int128 want) {
    return got == static_cast<double>(want) && static_cast<Int128>(got) == want;
  };
  if (s.kind != p.kind || !is(s.x1, p.x1) || !is(s.y1, p.y1)) return false;
  return s.kind != TouchCount::Two || (is(s.x2, p.x2) && is(s.y2, p.y2));
}

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// For samples (a0, a1, a2, a3) - random, and with whole roots built in -
// the slopes within `span` of a1 that the exact judge accepts are exactly
// those the enumerator gives, with the same points. Windows reach past
// the proven limit to the ends of 32 bits.
TEST(ShapeSlopes, MatchTheExactJudgeFarOut) {
  const Bounds windows[] = {{-4200, 4200}, {-5000, 60},   {-65536, 65536},
                            {-80, 70000},  {kMin, kMax},  {kMin, 1000},
                            {-1000, kMax}, {-4097, 4097}, {-2000000000, 30}};
  std::mt19937_64 rng(2026);
  std::int64_t found = 0;
  for (const Bounds& b : windows) {
    const ShapeSlopes slopes(b);
    std::uniform_int_distribution<std::int64_t> value(b.lower, b.upper);
    std::uniform_int_distribution<std::int64_t> small(-9, 9);
    for (int i = 0; i < 120; ++i) {
      std::int64_t a0 = value(rng), a1 = value(rng), a2 = value(rng),
                   a3 = value(rng);
      if (i % 4 != 0) {
        // Whole roots x1, x2 and a3 chosen, a2 and a1 made to fit, a0 at a
        // random place that keeps an ordinate near an end of the bounds.
        a3 = small(rng) * (i % 4 == 3 ? 1 + i : 1);
        const std::int64_t x1 = small(rng) * (i % 2 ? 1 : 40), x2 = small(rng);
        if (a3 == 0 || (3 * a3 * (x1 + x2)) % 2 != 0) continue;
        a2 = -3 * a3 * (x1 + x2) / 2;
        a1 = std::clamp<std::int64_t>(value(rng) / 1000, b.lower, b.upper);
        const Int128 rise = exactCubic(0, a1, a2, a3, x1).value_or(0);
        a0 = std::clamp<std::int64_t>(
            static_cast<std::int64_t>(
                i % 3 ? b.lower - std::min<Int128>(rise, 0)
                      : b.upper - std::max<Int128>(rise, 0)),
            b.lower, b.upper);
      }
      if (a2 < b.lower || a2 > b.upper || a3 < b.lower || a3 > b.upper ||
          a1 == a2 || a1 == a3 || a2 == a3) {
        continue;
      }
      const std::int64_t span = 3000;
      std::set<std::int64_t> want, got;
      for (std::int64_t slope = std::max<std::int64_t>(b.lower, a1 - span);
           slope <= std::min<std::int64_t>(b.upper, a1 + span); ++slope) {
        if (exactTouching(b, a0, a1, a2, a3, slope)) want.insert(slope);
      }
      slopes.forEach(a1, a2, a3, [&](const TouchingShape& t) {
        const std::int64_t slope = t.shape.slope;
        if (std::abs(slope - a1) > span || a0 < t.a0Low || a0 > t.a0High ||
            a0 == slope || a0 == a1 || a0 == a2 || a0 == a3) {
          return true;
        }
        got.insert(slope);
        const auto p = exactTouching(b, a0, a1, a2, a3, slope);
        EXPECT_TRUE(p && sameSolution(solutionOf(t, a0), *p))
            << "slope " << slope;
        return true;
      });
      EXPECT_EQ(got, want) << b.lower << ".." << b.upper << " a0=" << a0
                           << " a1=" << a1 << " a2=" << a2 << " a3=" << a3;
      found += static_cast<std::int64_t>(want.size());
    }
  }
  EXPECT_GT(found, 200) << "the samples should hold exercises";
}

// Within the proven bounds the whole numbers give what the solver gives,
// touching points in the same order: for every shape of a window, with
// its lowest and highest a0.
TEST(TouchingShapes, SolutionsAreTheSolversWithinTheProvenBounds) {
  const Bounds windows[] = {{-12, 12}, {-4096, -4000}, {-60, 4096}};
  for (const Bounds& b : windows) {
    const TouchingShapes shapes(b);
    for (std::int64_t a1 : {b.lower + 1, 0, b.upper - 2}) {
      int n = 0;
      shapes.forEach(a1, [&](const TouchingShape& t) {
        for (std::int64_t a0 : {t.a0Low, t.a0High}) {
          const Shape& s = t.shape;
          const TangentSolution want =
              solveTangentPoints({double(a0), double(s.a1), double(s.a2),
                                  double(s.a3), double(s.slope)});
          const TangentSolution got = solutionOf(t, a0);
          EXPECT_EQ(got.kind, want.kind);
          EXPECT_EQ(got.x1, want.x1);
          EXPECT_EQ(got.y1, want.y1);
          if (want.kind == TouchCount::Two) {
            EXPECT_EQ(got.x2, want.x2);
            EXPECT_EQ(got.y2, want.y2);
          }
        }
        return ++n < 20000;
      });
    }
  }
}

// The divisor path, which wide bounds take, gives what the table gives.
TEST(TouchingShapes, DivisorsFindWhatTheTableFinds) {
  const Bounds windows[] = {{-40, 40}, {-7, 300}, {-300, 5}, {-200, 200}};
  for (const Bounds& b : windows) {
    const TouchingShapes table(b), divisors(b, 0);
    for (std::int64_t a1 = b.lower; a1 <= b.upper; a1 += 3) {
      std::vector<std::int64_t> x, y;
      auto into = [](std::vector<std::int64_t>& v) {
        return [&v](const TouchingShape& t) {
          v.insert(v.end(),
                   {t.shape.a2, t.shape.a3, t.shape.slope, t.a0Low, t.a0High});
          return true;
        };
      };
      table.forEach(a1, into(x));
      divisors.forEach(a1, into(y));
      ASSERT_EQ(x, y) << b.lower << ".." << b.upper << " a1=" << a1;
    }
  }
}

// In narrow windows far out the search shows exactly what the exact judge
// accepts, candidate by candidate in walk order, with and without the
// filter; windows near zero, where exercises with touching points exist,
// are compared too.
TEST(Search, MatchesTheExactJudgeInNarrowWindows) {
  const Bounds windows[] = {{4090, 4098},     {-4098, -4090},
                            {65530, 65538},   {kMax - 8, kMax},
                            {kMin, kMin + 8}, {2000000000, 2000000008},
                            {-3, 5},          {-6, 2}};
  for (const Bounds& b : windows) {
    for (bool require : {true, false}) {
      struct Shown {
        std::int64_t v[5];
        TangentSolution s;
      };
      std::vector<Shown> got;
      const std::int64_t n = searchExercises(
          {b, require}, [&](const Exercise& e, const TangentSolution& s) {
            got.push_back(
                {{std::int64_t(e.a0), std::int64_t(e.a1), std::int64_t(e.a2),
                  std::int64_t(e.a3), std::int64_t(e.slope)},
                 s});
            return true;
          });
      ASSERT_EQ(n, static_cast<std::int64_t>(got.size()));
      std::size_t i = 0;
      const std::string where = std::to_string(b.lower) + ".." +
                                std::to_string(b.upper) +
                                (require ? " touching" : " all");
      for (std::int64_t a0 = b.lower; a0 <= b.upper; ++a0) {
        for (std::int64_t a1 = b.lower; a1 <= b.upper; ++a1) {
          for (std::int64_t a2 = b.lower; a2 <= b.upper; ++a2) {
            for (std::int64_t a3 = b.lower; a3 <= b.upper; ++a3) {
              for (std::int64_t sl = b.lower; sl <= b.upper; ++sl) {
                const auto p = exactTouching(b, a0, a1, a2, a3, sl);
                const std::set<std::int64_t> values{a0, a1, a2, a3, sl};
                const Int128 d =
                    Int128{4} * a2 * a2 - Int128{12} * a3 * (Int128{a1} - sl);
                const bool none = a3 != 0 && d < 0;
                if (!p && (require || values.size() < 5 || !none)) continue;
                ASSERT_LT(i, got.size()) << where << ": too few shown";
                const Shown& g = got[i++];
                ASSERT_TRUE(g.v[0] == a0 && g.v[1] == a1 && g.v[2] == a2 &&
                            g.v[3] == a3 && g.v[4] == sl)
                    << where << ": exercise " << i << " differs";
                if (p) {
                  EXPECT_TRUE(sameSolution(g.s, *p)) << where << " " << i;
                } else {
                  EXPECT_EQ(g.s.kind, TouchCount::None) << where << " " << i;
                }
              }
            }
          }
        }
      }
      EXPECT_EQ(i, got.size()) << where << ": too many shown";
    }
  }
}

}  // namespace
}  // namespace tangent
