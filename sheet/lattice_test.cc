// The counting tools of the kinds against the test's own brute force: sums
// of floors, and lattice points of polygons bounded by rational lines.
#include "sheet/lattice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace tangent::sheet {
namespace {

std::int64_t floorOf(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

TEST(Lattice, FloorSumIsTheSumOfItsFloors) {
  for (std::int64_t m = 1; m <= 9; ++m) {
    for (std::int64_t a = -20; a <= 20; ++a) {
      for (std::int64_t b = -25; b <= 25; b += 3) {
        for (std::int64_t n : {0, 1, 2, 7, 30}) {
          std::int64_t expected = 0;
          for (std::int64_t i = 0; i < n; ++i)
            expected += floorOf(a * i + b, m);
          EXPECT_EQ(floorSum(n, m, a, b), Wide{expected})
              << "n " << n << " m " << m << " a " << a << " b " << b;
        }
      }
    }
  }
  // Far beyond 64 bits in its terms, as the kinds form them at ±100,000.
  const Wide big = Wide{1} << 50;
  EXPECT_EQ(floorSum(3, 7, big, -big),
            floorDivide(-big, 7) + floorDivide(0, 7) + floorDivide(big, 7));
}

// A band of a few random rational lines a side: its feasible t, each t's
// width, the sum over any part and the t where a running sum passes k, all
// as counting every lattice point (t, a) in a box finds them.
TEST(Lattice, RationalBandCountsThePointsOfItsPolygon) {
  std::mt19937_64 random(5);
  const auto pick = [&](int lo, int hi) {
    return static_cast<Wide>(lo + static_cast<int>(random() % (hi - lo + 1)));
  };
  for (int trial = 0; trial < 300; ++trial) {
    RationalBand band;
    const int uppers = 1 + static_cast<int>(random() % 3);
    const int lowers = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < uppers; ++i) {
      band.upper.push_back({pick(-9, 9), pick(20, 200), pick(1, 7)});
    }
    for (int i = 0; i < lowers; ++i) {
      band.lower.push_back({pick(-9, 9), pick(-200, -20), pick(1, 7)});
    }
    const Interval in = band.feasible({-40, 40});
    Wide least = 0;  // the lowest a of the t counted last
    const auto count = [&](Wide t) {
      Wide n = 0;
      for (Wide a = -2000; a <= 2000; ++a) {
        bool inside = true;
        for (const RationalLine& u : band.upper) {
          inside = inside && u.m * a <= u.p * t + u.q;
        }
        for (const RationalLine& l : band.lower) {
          inside = inside && l.m * a >= l.p * t + l.q;
        }
        if (inside && n++ == 0) least = a;
      }
      return n;
    };
    Wide total = 0;
    for (Wide t = -40; t <= 40; ++t) {
      const Wide n = count(t);
      if (!in.contains(t)) {
        EXPECT_EQ(n, 0) << "a point outside the feasible t " << int(t);
        continue;
      }
      EXPECT_EQ(band.width(t), n);
      if (n > 0) {
        EXPECT_EQ(band.lowest(t), least);
      }
      total += n;
    }
    ASSERT_EQ(band.sum(in), total);
    if (in.empty() || total == 0) continue;
    const Interval left{in.lo, in.lo + (in.hi - in.lo) / 2};
    Wide leftTotal = 0;
    for (Wide t = left.lo; t <= left.hi; ++t) leftTotal += count(t);
    EXPECT_EQ(band.sum(left), leftTotal);
    const Wide k = total / 2;
    Wide running = 0, expected = in.lo;
    for (Wide t = in.lo; t <= in.hi; ++t) {
      running += count(t);
      if (running > k) {
        expected = t;
        break;
      }
    }
    EXPECT_EQ(band.findSum(in, k), expected);
  }
}

}  // namespace
}  // namespace tangent::sheet
