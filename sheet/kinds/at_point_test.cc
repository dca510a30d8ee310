/*
 * Checks the counting and building of AtPointSpace against a brute-force search. For each setting
 * and degree, nested loops collect the coefficient shapes that meet the bounds, while a second
 * pass builds a task from each unit of each leaf and verifies its point and slope. Both passes
 * fill a set of the same tuples, so comparing them shows a shape missing or one too many.
 */
#include "sheet/kinds/at_point.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <tuple>

namespace tangent::sheet {
namespace {

using Shape = std::tuple<std::int64_t, std::int64_t, std::int64_t,
                         std::int64_t>;  // x0, a1, a2, a3

// Every unit of every leaf, built, against the shapes found by trying
// every candidate: the same set, each once, each task's point and slope
// right, and a0 always among those that fit.
TEST(AtPointSpace, HoldsEveryShapeOnceAsTheCandidatesShowThem) {
  struct Case {
    const char* what;
    AtPointSettings s;
  };
  AtPointSettings plain;
  AtPointSettings shifted;
  shifted.lower = -2;
  shifted.upper = 6;
  shifted.xLower = -3;
  shifted.xUpper = 2;
  // The lopsided ranges make f(x0) − a0 run over −20 − 6 = −26 to 3 + 2 = 5, so swapping the two
  // ends for a negative x0 would change the shapes.
  shifted.yLower = -20;
  shifted.yUpper = 3;
  AtPointSettings normal = plain;
  normal.slopeNotZero = true;
  AtPointSettings narrowY = plain;
  narrowY.yLower = 2;
  narrowY.yUpper = 3;
  narrowY.slopeNotZero = true;
  const Case cases[] = {{"−5..5", plain},
                        {"−2..6, x −3..2, y −20..3", shifted},
                        {"−5..5, normal", normal},
                        {"−5..5, y 2..3, normal", narrowY}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AtPointSettings& s = c.s;
    AtPointSpace space(s);
    for (int k = 0; k < space.classCount(); ++k) {
      const int degree = space.taskClass(k).degree;
      std::set<Shape> expected;
      for (std::int64_t x0 = s.xLower; x0 <= s.xUpper; ++x0) {
        for (std::int64_t a1 = s.lower; a1 <= s.upper; ++a1) {
          for (std::int64_t a2 = s.lower; a2 <= s.upper; ++a2) {
            for (std::int64_t a3 = s.lower; a3 <= s.upper; ++a3) {
              // Degree 3 needs a3 != 0 but allows a2 = 0; degree 2 needs a3 = 0 and a2 != 0.
              if ((degree == 3) != (a3 != 0) || (degree == 2 && a2 == 0)) {
                continue;
              }
              const std::int64_t m = a1 + 2 * a2 * x0 + 3 * a3 * x0 * x0;
              if (m < s.lower || m > s.upper || (s.slopeNotZero && m == 0)) {
                continue;
              }
              bool fits = false;
              for (std::int64_t a0 = s.lower; a0 <= s.upper; ++a0) {
                const std::int64_t y =
                    a0 + a1 * x0 + a2 * x0 * x0 + a3 * x0 * x0 * x0;
                // One fitting a0 is enough, since a0 is drawn later and is not part of the shape.
                fits = fits || (s.yLower <= y && y <= s.yUpper);
              }
              if (fits) expected.insert({x0, a1, a2, a3});
            }
          }
        }
      }
      std::set<Shape> built;
      std::int64_t units = 0;
      for (std::int64_t leaf = 0; leaf < space.leafCount(k); ++leaf) {
        const std::int64_t n = space.unitCount(k, leaf);
        units += n;
        for (std::int64_t u = 0; u < n; ++u) {
          // These seed the generator that picks a0; they are not a0 values themselves.
          for (std::uint64_t draw : {0ull, 99ull, ~0ull}) {
            const Task t = space.task(k, leaf, u, draw);
            const std::int64_t x0 = t.gives<GivenX0>().x0;
            // Stops the test here, because touches[0] is read next.
            ASSERT_EQ(t.points(), 1);
            const Touch& a = t.touches[0];
            EXPECT_EQ(a.x, x0);
            EXPECT_EQ(a.y,
                      t.a0 + t.a1 * x0 + t.a2 * x0 * x0 + t.a3 * x0 * x0 * x0);
            EXPECT_TRUE(s.lower <= t.a0 && t.a0 <= s.upper);
            EXPECT_TRUE(s.yLower <= a.y && a.y <= s.yUpper);
            EXPECT_EQ(a.m, Rational(t.a1 + 2 * t.a2 * x0 + 3 * t.a3 * x0 * x0));
          }
          // The draw changes only a0, so each unit is inserted once, outside the loop over draws.
          const Task t = space.task(k, leaf, u, 0);
          EXPECT_TRUE(
              built.insert({t.gives<GivenX0>().x0, t.a1, t.a2, t.a3}).second)
              << "a shape twice";
        }
      }
      EXPECT_EQ(built, expected) << "degree " << degree;
      EXPECT_EQ(units, static_cast<std::int64_t>(expected.size()));
      // The cap lies far above any total here, so the scan runs through all leaves.
      EXPECT_EQ(space.unitCountUpTo(k, INT64_MAX), units);
    }
  }
}

}  // namespace
}  // namespace tangent::sheet
