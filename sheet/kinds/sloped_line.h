// What the kinds `parallel` and `perpendicular` share: a line g: y = k·x + c
// is given, and the tangents of a slope that g decides are asked. The
// tasks are the slope kind's with that slope; g's intercept c is drawn
// among the bounds' numbers that make g no tangent itself.
#ifndef TANGENT_SHEET_KINDS_SLOPED_LINE_H_
#define TANGENT_SHEET_KINDS_SLOPED_LINE_H_

#include <cstdint>
#include <string>

#include "sheet/kind.h"

namespace tangent::sheet {

// g's intercept c, drawn uniformly among the whole numbers of
// [lower, upper] that no answer's line of `t` has as its intercept, from
// `draw`.
Rational drawIntercept(const Task& t, std::int64_t lower, std::int64_t upper,
                       std::uint64_t draw);

// "g: y = 2x − 3" in the notation.
std::string givenLine(const Task& t, Notation n);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KINDS_SLOPED_LINE_H_
