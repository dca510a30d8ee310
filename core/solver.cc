/*
 * Reduces the tangent condition to a quadratic, chooses the case by its leading coefficient and
 * discriminant, and puts each root back into the cubic to get its y. With no root, or infinitely
 * many, it returns before that last step.
 */
#include "core/solver.h"

#include <cmath>

namespace tangent {

double evaluateCubic(const Exercise& e, double x) {
  return ((e.a1 * x + e.a0) + (e.a2 * x) * x) + ((e.a3 * x) * x) * x;
}

TangentSolution solveTangentPoints(const Exercise& e) {
  // f'(x) - slope = a*x^2 + b*x + c.
  const double a = 3 * e.a3;
  const double b = 2 * e.a2;
  const double c = e.a1 - e.slope;

  TangentSolution s;
  // Must come before the discriminant, since the formulas there divide by 2 * a.
  if (a == 0) {
    if (b != 0) {
      s.kind = TouchCount::One;
      s.x1 = (-c) / b;
    } else {
      s.kind = c != 0 ? TouchCount::None : TouchCount::Infinite;
      return s;
    }
  } else {
    const double d = b * b - (4 * a) * c;
    if (d == 0) {
      s.kind = TouchCount::One;
      s.x1 = (-b) / (2 * a);
    } else if (d > 0) {
      // x1 takes +sqrt(d) whatever the sign of a, so x1 < x2 when a < 0.
      const double root = std::sqrt(d);
      s.kind = TouchCount::Two;
      s.x1 = (-b + root) / (2 * a);
      s.x2 = (-b - root) / (2 * a);
    } else {
      s.kind = TouchCount::None;
      return s;
    }
  }
  s.y1 = evaluateCubic(e, s.x1);
  if (s.kind == TouchCount::Two) s.y2 = evaluateCubic(e, s.x2);
  return s;
}

}  // namespace tangent
