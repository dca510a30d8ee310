// The shapes of exercises with whole touching points. A shape is
// (a1, a2, a3, slope): exercises of one shape differ only in a0, which
// merely shifts the graph up or down. This enumerates, by whole-number
// arithmetic, every shape whose touching points are whole, with the range
// of a0 that puts their ordinates within the bounds. The search uses it to
// look only where exercises can be; the worksheet draws from it.
#ifndef TANGENT_CORE_SHAPES_H_
#define TANGENT_CORE_SHAPES_H_

#include <cstdint>
#include <vector>

#include "core/exercise.h"

namespace tangent {

// Within this magnitude of both bounds, whole-number arithmetic predicts
// exactly which candidates the binary64 solver finds whole touching points
// for; shapes.cc gives the argument.
constexpr std::int64_t kProvenMagnitude = 4096;

// True when both bounds lie within kProvenMagnitude.
bool withinProvenBounds(const Bounds& bounds);

struct Shape {
  std::int64_t a1 = 0, a2 = 0, a3 = 0, slope = 0;
};

// A shape with whole touching points and four different values.
struct TouchingShape {
  Shape shape;
  TouchCount kind = TouchCount::None;  // One or Two
  // The touching points, x1 < x2 for Two, with their ordinates for a0 = 0.
  std::int64_t x1 = 0, x2 = 0, rise1 = 0, rise2 = 0;
  // The a0 for which every ordinate lies within the bounds; never empty.
  // Whether a0 differs from the other four values is left to the caller.
  std::int64_t a0Low = 0, a0High = 0;
};

// Enumerates the touching shapes of one pair of bounds, which must lie
// within kProvenMagnitude. Holds only the (a2, a3) pairs that can have
// whole touching points: about R*ln(R) of them for R numbers in range.
class TouchingShapes {
 public:
  explicit TouchingShapes(const Bounds& bounds);

  // Calls visit(const TouchingShape&) for every touching shape with this
  // a1, in the order a2, a3, slope, each upward. Stops and returns false
  // as soon as visit returns false.
  template <typename Visit>
  bool forEach(std::int64_t a1, Visit&& visit) const;

 private:
  struct Pair {
    std::int32_t a2, a3;
  };

  bool inBounds(std::int64_t v) const { return lower_ <= v && v <= upper_; }
  // Fills `shape` for touching points x1 <= x2; false when it is no
  // touching shape within the bounds.
  bool complete(TouchingShape& shape) const;
  // The smallest and largest distance x2 - x1 worth trying for a cubic.
  void distanceRange(std::int64_t a1, std::int64_t a2, std::int64_t a3,
                     std::int64_t* low, std::int64_t* high) const;

  std::int64_t lower_, upper_;
  std::vector<Pair> pairs_;
};

namespace shapes_internal {
inline std::int64_t floorMod(std::int64_t a, std::int64_t m) {
  const std::int64_t r = a % m;
  return r < 0 ? r + m : r;
}
}  // namespace shapes_internal

template <typename Visit>
bool TouchingShapes::forEach(std::int64_t a1, Visit&& visit) const {
  TouchingShape t;
  t.shape.a1 = a1;
  for (const Pair& p : pairs_) {
    const std::int64_t a2 = p.a2, a3 = p.a3;
    if (a1 == a2 || a1 == a3) continue;
    t.shape.a2 = a2;
    t.shape.a3 = a3;
    if (a3 == 0) {
      // x = (slope - a1) / (2*a2): the slopes a1 + 2*a2*x, every 2|a2|.
      const std::int64_t step = 2 * (a2 < 0 ? -a2 : a2);
      for (std::int64_t slope =
               lower_ + shapes_internal::floorMod(a1 - lower_, step);
           slope <= upper_; slope += step) {
        t.shape.slope = slope;
        t.kind = TouchCount::One;
        t.x1 = t.x2 = (slope - a1) / (2 * a2);
        if (complete(t) && !visit(static_cast<const TouchingShape&>(t))) {
          return false;
        }
      }
      continue;
    }
    // With S = x1 + x2 = -2*a2/(3*a3) and d = x2 - x1 >= 0 of the parity
    // of S: slope = a1 - 3*a3*x1*x2 = a1 - 3*a3*(S^2 - d^2)/4, which moves
    // monotonically with d; it rises with d when a3 > 0.
    const std::int64_t sum = -2 * a2 / (3 * a3);
    std::int64_t dLow, dHigh;
    distanceRange(a1, a2, a3, &dLow, &dHigh);
    const std::int64_t first = a3 > 0 ? dLow : dHigh;
    const std::int64_t step = a3 > 0 ? 2 : -2;
    for (std::int64_t d = first; dLow <= d && d <= dHigh; d += step) {
      t.x1 = (sum - d) / 2;
      t.x2 = (sum + d) / 2;
      t.shape.slope = a1 - 3 * a3 * t.x1 * t.x2;
      t.kind = d == 0 ? TouchCount::One : TouchCount::Two;
      if (complete(t) && !visit(static_cast<const TouchingShape&>(t))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace tangent

#endif  // TANGENT_CORE_SHAPES_H_
