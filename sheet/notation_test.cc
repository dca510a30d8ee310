/*
 * Compares the strings of the notation functions with literal expected ones, at the points where
 * the spelling changes: zero terms, coefficients of ±1, negative denominators, values beyond 64
 * bits and radicands that need parentheses.
 */
#include "sheet/notation.h"

#include <gtest/gtest.h>

namespace tangent::sheet {
namespace {

TEST(Notation, Polynomial) {
  struct Case {
    std::int64_t a0, a1, a2, a3;
    const char* text;
  };
  const Case cases[] = {
      {-5, -2, 0, 2, "2x³ − 2x − 5"},
      {-5, -4, -3, 0, "−3x² − 4x − 5"},  // degree two
      {0, 1, -1, 1, "x³ − x² + x"},      // ±1 as a sign, no constant
      {1, 0, 0, -1, "−x³ + 1"},
      {-1, -1, 1, 0, "x² − x − 1"},
      {0, 0, 4, -3, "−3x³ + 4x²"},
      {12, 0, 0, 0, "12"},
      {0, 0, 0, 0, "0"},
  };
  for (const Case& c : cases) {
    // The default notation is text, so the expected strings hold U+2212; an ASCII hyphen there
    // would fail.
    EXPECT_EQ(polynomial(c.a0, c.a1, c.a2, c.a3), c.text);
  }
  EXPECT_EQ(polynomial(-5, -2, 1, 2, Notation::Latex), "2x^3 + x^2 - 2x - 5");
}

TEST(Notation, LinePointAndNumber) {
  EXPECT_EQ(line(4, -9), "4x − 9");
  EXPECT_EQ(line(2, 0), "2x");  // intercept 0
  EXPECT_EQ(line(-1, 1), "−x + 1");
  EXPECT_EQ(line(0, -4), "−4");
  EXPECT_EQ(line(0, 0), "0");
  EXPECT_EQ(point(-1, -4), "B(−1 | −4)");
  EXPECT_EQ(point(2, 0, 1), "B₁(2 | 0)");
  EXPECT_EQ(point(2, -3, 2, Notation::Latex), "B_2(2 \\mid -3)");
  // The lowest 64-bit value is written as a difference because 9223372036854775808 alone does not
  // fit a signed 64-bit literal.
  EXPECT_EQ(number(-9223372036854775807 - 1), "−9223372036854775808");
}

TEST(Notation, FractionReducedWithTheSignInFront) {
  struct Case {
    Wide num, den;
    const char* text;
    const char* latex;
  };
  const Wide big = Wide{1} << 70;  // f(x)'s terms leave 64 bits
  const Case cases[] = {
      {6, 4, "3/2", "\\frac{3}{2}"},
      {3, -6, "−1/2", "-\\frac{1}{2}"},
      {-4, -2, "2", "2"},
      {0, -5, "0", "0"},
      {-9, 1, "−9", "-9"},
      {-big, 3, "−1180591620717411303424/3",
       "-\\frac{1180591620717411303424}{3}"},
      {big * 3, 6, "590295810358705651712", "590295810358705651712"},
  };
  // The last case divides 3·2^70 by 6: the common divisor 6 leaves 2^69 over 1, so a whole number
  // above 64 bits is written without a denominator.
  for (const Case& c : cases) {
    EXPECT_EQ(fraction(c.num, c.den), c.text);
    EXPECT_EQ(fraction(c.num, c.den, Notation::Latex), c.latex);
  }
}

TEST(Notation, RootsAndSubscripts) {
  EXPECT_EQ(squareRoot("4"), "√4");
  EXPECT_EQ(squareRoot("1/16"), "√(1/16)");
  EXPECT_EQ(squareRoot("−2"), "√(−2)");
  EXPECT_EQ(squareRoot("\\frac{9}{4}", Notation::Latex),
            "\\sqrt{\\frac{9}{4}}");
  // A string argument selects the string_view overload, not the one for an int index.
  EXPECT_EQ(subscript("1,2"), "₁,₂");
  EXPECT_EQ(subscript("1,2", Notation::Latex), "_{1,2}");
  EXPECT_EQ(subscript("2", Notation::Latex), "_2");
}

}  // namespace
}  // namespace tangent::sheet
