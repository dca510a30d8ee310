// fixedDecimal, the page's rounding, against the standard library's
// std::to_chars, which writes the exactly rounded decimal natively, as the
// graphs need the page to.
#include "core/fixed_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string fixed(double v, int precision) {
  char buffer[64];
  char* end =
      tangent::fixedDecimal(buffer, buffer + sizeof buffer, v, precision);
  return end ? std::string(buffer, end) : "(none)";
}

std::string standard(double v, int precision) {
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v,
                               std::chars_format::fixed, precision);
  return std::string(buffer, r.ptr);
}

TEST(FixedDecimalTest, RoundsAsTheStandardLibrary) {
  struct Case {
    double value;
    int precision;
    const char* digits;
  };
  const Case cases[] = {
      {44.425, 2, "44.42"},  // just below a half: 44.42499…
      {0.125, 2, "0.12"},    // a tie, to even
      {0.375, 2, "0.38"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-0.0, 2, "-0.00"},
      {-0.001, 2, "-0.00"},  // the sign of a value rounded to zero
      {0.0, 0, "0"},
      {-7.0, 1, "-7.0"},
      {1e-300, 17, "0.00000000000000000"},
      {4.9e-324, 3, "0.000"},
      {9007199254740991.0, 2, "9007199254740991.00"},  // 2^53 - 1
      {4503599627370495.5, 0, "4503599627370496"},     // a tie at 2^52
      {0.1, 17, "0.10000000000000001"},
      {365.45, 2, "365.45"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixed(c.value, c.precision), c.digits)
        << c.value << " to " << c.precision;
    EXPECT_EQ(standard(c.value, c.precision), c.digits);
  }
}

TEST(FixedDecimalTest, AgreesWithTheStandardLibraryOnManyValues) {
  std::mt19937_64 random(20260101);
  int checked = 0;
  for (int i = 0; i < 400000; ++i) {
    const int precision = static_cast<int>(random() % 18);
    double v = 0;
    switch (i % 4) {
      case 0: {  // any bit pattern
        const std::uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        break;
      }
      case 1:  // a graph's coordinates
        v = std::uniform_real_distribution<double>(-1000, 1000)(random);
        break;
      case 2:  // halves and quarters, ties at few decimals
        v = std::ldexp(static_cast<double>(random() % 2000001) - 1000000,
                       -static_cast<int>(random() % 24));
        break;
      default:  // every scale below 2^53
        v = std::ldexp(static_cast<double>(random() >> 11),
                       static_cast<int>(random() % 130) - 120);
    }
    const std::string digits = fixed(v, precision);
    if (digits == "(none)") {
      EXPECT_FALSE(std::isfinite(v) && std::fabs(v) < 9007199254740992.0) << v;
      continue;
    }
    ASSERT_EQ(digits, standard(v, precision)) << v << " to " << precision;
    ++checked;
  }
  EXPECT_GT(checked, 300000);
}

TEST(FixedDecimalTest, LeavesWhatItCannotWriteToTheCaller) {
  char buffer[8];
  EXPECT_EQ(tangent::fixedDecimal(buffer, buffer + 8, 1e300, 2), nullptr);
  EXPECT_EQ(tangent::fixedDecimal(buffer, buffer + 8, NAN, 2), nullptr);
  EXPECT_EQ(tangent::fixedDecimal(buffer, buffer + 8, 1.0, 18), nullptr);
  // "-1234.56" fills the eight bytes; one more digit does not fit.
  char* end = tangent::fixedDecimal(buffer, buffer + 8, -1234.56, 2);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(buffer, end), "-1234.56");
  EXPECT_EQ(tangent::fixedDecimal(buffer, buffer + 8, -12345.6, 2), nullptr);
}

}  // namespace
