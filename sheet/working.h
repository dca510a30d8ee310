// The worked solution of one exercise, as a German school book shows it in
// an answer key: the derivative, the equation f′(x) = m in the form that is
// solved, its solutions (or why there is none), each touching point with
// f(x) worked out, and each tangent with its intercept. Every number is
// exact: fractions where a step is not whole, never decimals.
#ifndef TANGENT_SHEET_WORKING_H_
#define TANGENT_SHEET_WORKING_H_

#include <string>
#include <vector>

#include "sheet/choice.h"
#include "sheet/wording.h"

namespace tangent::sheet {

// The steps in order, each a short sentence whose formulas are wrapped by
// `style`. Everything is worked out from the coefficients and the slope;
// the touching points stored in `e` are not read. A solution that is not a
// whole number (never on a sheet) ends the working after the solutions.
// Throws std::invalid_argument when a2 = a3 = 0: f is then a line, not an
// exercise.
std::vector<std::string> workingSteps(const SheetExercise& e,
                                      const MathStyle& style);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_WORKING_H_
