/*
 * Draws an intercept for the given line g that none of the task's tangents has, and writes g's
 * equation from the task's GivenLine.
 */
#include "sheet/kinds/sloped_line.h"

#include <algorithm>
#include <random>
#include <vector>

#include "sheet/draw.h"

namespace tangent::sheet {

Rational drawIntercept(const Task& t, std::int64_t lower, std::int64_t upper,
                       std::uint64_t draw) {
  std::vector<std::int64_t> taken;
  for (const Touch& a : t.touches) {
    if (a.b.isWhole() && lower <= a.b.wholeValue() &&
        a.b.wholeValue() <= upper) {
      taken.push_back(a.b.wholeValue());
    }
  }
  std::sort(taken.begin(), taken.end());
  // A repeated intercept would be subtracted twice from the range below.
  taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
  std::mt19937_64 engine(draw);
  // The k-th number not taken: each taken one at or below it pushes it on.
  std::int64_t c =
      lower + static_cast<std::int64_t>(uniformBelow(
                  engine, static_cast<std::uint64_t>(
                              upper - lower + 1 - std::int64_t(taken.size()))));
  // Needs ascending order. In [−2, 3] with −1 and 1 taken, drawing 2 gives c = 0, pushed to 1,
  // then 2.
  for (const std::int64_t x : taken) {
    if (x <= c) ++c;
  }
  return Rational(c);
}

std::string givenLine(const Task& t, Notation n) {
  const GivenLine& g = t.gives<GivenLine>();
  return equationName("g", 0, n) + "y = " + line(g.k, g.c, n);
}

}  // namespace tangent::sheet
