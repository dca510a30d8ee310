/*
 * Checks number formatting against the C library and the chaining of TextBlock's appending calls.
 * The values go through TextBlock as callers use it, so both the integer path and the general path
 * of formatWhole are covered.
 */
#include "app/text_block.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tangent {
namespace {

std::string whole(double v) { return std::string(TextBlock().whole(v).view()); }

std::string printfWhole(double v) {
  // Holds the longest result, 310 characters for the most negative double, and its terminating
  // null.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", v);
  return buffer;
}

TEST(FormatWhole, MatchesPrintf) {
  // The values surround the switch between the two paths: 0x1p63 - 1024 is the largest double that
  // still goes through an integer, while 0x1p63 and -0x1p63 do not. Halves check rounding to even,
  // as 2.5 gives 2, and -0.5 must keep its sign as -0.
  const double cases[] = {0.0,
                          -0.0,
                          1,
                          -1,
                          -5,
                          2147483647.0,
                          -2147483648.0,
                          0.5,
                          -0.5,
                          1.5,
                          2.5,
                          -2.5,
                          0.49999999999999994,
                          1e15 + 0.5,
                          0x1p53,
                          0x1p63,
                          -0x1p63,
                          0x1p63 - 1024,
                          -0x1p63 + 1024,
                          0x1p64,
                          1e300,
                          -1e300,
                          123456789.75,
                          4503599627370495.5,
                          -1.7976931348623157e308};
  for (double v : cases) EXPECT_EQ(whole(v), printfWhole(v)) << v;
  for (int i = -100000; i <= 100000; i += 7) {
    EXPECT_EQ(whole(i), std::to_string(i));
  }
}

TEST(TextBlock, AppendsTextAndNumbers) {
  TextBlock block;
  block.text("B(").whole(-1).text(" | ").whole(4).text(") ").integer(
      -2147483648);
  EXPECT_EQ(block.view(), "B(-1 | 4) -2147483648");
  EXPECT_EQ(TextBlock().integer(9223372036854775807).view(),
            "9223372036854775807");
}

}  // namespace
}  // namespace tangent
