/*
 * Evaluates f and f′ by Horner's rule, widening coefficients before anything multiplies them.
 */
#include "sheet/task.h"

namespace tangent::sheet {

Wide valueOf(const Task& t, Wide x) {
  return t.a0 + x * (t.a1 + x * (t.a2 + x * Wide{t.a3}));
}

Wide slopeOf(const Task& t, Wide x) {
  return t.a1 + x * (2 * Wide{t.a2} + 3 * x * Wide{t.a3});
}

}  // namespace tangent::sheet
