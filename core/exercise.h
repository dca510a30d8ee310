// The values one exercise is made of: the five given numbers, the touching
// points that answer it, and the bounds and choice that govern the search.
#ifndef TANGENT_CORE_EXERCISE_H_
#define TANGENT_CORE_EXERCISE_H_

#include <cstdint>

namespace tangent {

// Both bounds are inclusive.
struct Bounds {
  std::int32_t lower = -5;
  std::int32_t upper = 5;
};

struct SearchSettings {
  Bounds bounds;
  // Only exercises with at least one touching point are wanted.
  bool requireTouchPoint = false;
};

// f(x) = a0 + a1*x + a2*x*x + a3*x*x*x, touched by lines of slope `slope`.
// Every value holds a whole number.
struct Exercise {
  double a0 = 0;
  double a1 = 0;
  double a2 = 0;
  double a3 = 0;
  double slope = 0;
};

enum class TouchCount {
  None = 0,
  One = 1,
  Two = 2,
  // The graph is itself a straight line of the given slope.
  Infinite = 3,
};

// x1/y1 are set for One and Two, x2/y2 for Two only; the rest mean nothing.
struct TangentSolution {
  TouchCount kind = TouchCount::None;
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};

}  // namespace tangent

#endif  // TANGENT_CORE_EXERCISE_H_
