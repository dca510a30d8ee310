// The shapes of exercises with whole touching points. A shape is
// (a1, a2, a3, slope): exercises of one shape differ only in a0, which
// merely shifts the graph up or down. This enumerates, by exact
// whole-number arithmetic at every 32-bit bound, every shape whose touching
// points are whole, with the range of a0 that puts their ordinates within
// the bounds. The search uses it to look only where exercises can be; the
// worksheet draws from it.
#ifndef TANGENT_CORE_SHAPES_H_
#define TANGENT_CORE_SHAPES_H_

#include <cstdint>
#include <vector>

#include "core/exercise.h"

namespace tangent {

// Within this magnitude of both bounds, whole-number arithmetic predicts
// exactly which candidates the binary64 solver finds whole touching points
// for; shapes.cc gives the argument. Beyond it only the whole numbers are
// sound, and the search decides by them alone.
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

// The touching points of `t` with this a0 as the binary64 solver orders
// them (x1 the larger of two when a3 > 0), every value exact.
TangentSolution solutionOf(const TouchingShape& t, std::int64_t a0);

// The touching shapes of one (a1, a2, a3) within one pair of bounds. Needs
// no memory: the search without the filter asks it for every prefix.
class ShapeSlopes {
 public:
  explicit ShapeSlopes(const Bounds& bounds)
      : lower_(bounds.lower),
        upper_(bounds.upper),
        width_(std::int64_t{bounds.upper} - bounds.lower) {}

  // Calls visit(const TouchingShape&) for every touching shape (a1, a2,
  // a3, slope), slope upward; a1, a2 and a3 must differ from each other.
  // Stops and returns false as soon as visit returns false.
  template <typename Visit>
  bool forEach(std::int64_t a1, std::int64_t a2, std::int64_t a3,
               Visit&& visit) const;

  std::int64_t lower() const { return lower_; }
  std::int64_t upper() const { return upper_; }
  std::int64_t width() const { return width_; }

 private:
  // Fills the slope's ordinates and a0 range; false when the shape is no
  // touching shape within the bounds.
  bool complete(TouchingShape& shape) const;
  // The distances d = x2 - x1 whose slopes lie within the bounds, for
  // x1 + x2 = sum and k = 3*a3; false when there are none.
  bool distanceRange(std::int64_t a1, std::int64_t k, std::int64_t sum,
                     std::int64_t* low, std::int64_t* high) const;

  std::int64_t lower_, upper_, width_;
};

// Enumerates the touching shapes of one pair of bounds, for each a1. The
// (a2, a3) pairs that can have whole touching points are held in a table
// while there are few (about R*ln(R) of them for R numbers in range; a
// table of up to kTablePairs); beyond that they are found again for each
// a1 from the divisors of 2*a2/3, so the memory stays small at any bounds.
class TouchingShapes {
 public:
  static constexpr std::int64_t kTablePairs = 1 << 19;

  // `tablePairs` is the largest table it may make; tests set it to 0 to
  // compare the divisor path with the table.
  explicit TouchingShapes(const Bounds& bounds,
                          std::int64_t tablePairs = kTablePairs);

  // Calls visit(const TouchingShape&) for every touching shape with this
  // a1, in the order a2, a3, slope, each upward. Stops and returns false
  // as soon as visit returns false.
  template <typename Visit>
  bool forEach(std::int64_t a1, Visit&& visit) const;

  // How many (a2, a3) pairs each forEach looks at: its cost.
  std::int64_t pairCount() const { return pairCount_; }

 private:
  struct Pair {
    std::int32_t a2, a3;
  };

  // The a3 that can pair with a2 != 0, upward, into `out`.
  void a3sOf(std::int64_t a2, std::vector<std::int64_t>* out) const;
  // How many pairs there are, and whether they fit the table.
  std::int64_t countPairs() const;

  ShapeSlopes slopes_;
  std::int64_t lower_, upper_;
  // The a3 with shapes: |3*a3| <= width, within the bounds.
  std::int64_t a3Low_, a3High_;
  // The a2 with shapes: |a2| <= width, within the bounds.
  std::int64_t a2Low_, a2High_;
  std::int64_t pairCount_ = 0;
  bool table_ = false;
  std::vector<Pair> pairs_;
  std::vector<std::int32_t> primes_;  // below 2^16, when there is no table
};

namespace shapes_internal {
inline std::int64_t floorMod(std::int64_t a, std::int64_t m) {
  const std::int64_t r = a % m;
  return r < 0 ? r + m : r;
}
inline std::int64_t abs64(std::int64_t v) { return v < 0 ? -v : v; }
}  // namespace shapes_internal

template <typename Visit>
bool ShapeSlopes::forEach(std::int64_t a1, std::int64_t a2, std::int64_t a3,
                          Visit&& visit) const {
  using shapes_internal::abs64;
  TouchingShape t;
  t.shape.a1 = a1;
  t.shape.a2 = a2;
  t.shape.a3 = a3;
  if (a3 == 0) {
    // x = (slope - a1) / (2*a2): the slopes a1 + 2*a2*x, every 2|a2|. A
    // touching point x != 0 (else slope = a1) needs 2|a2| <= width.
    const std::int64_t step = 2 * abs64(a2);
    if (step == 0 || step > width_) return true;
    t.kind = TouchCount::One;
    for (std::int64_t slope =
             lower_ + shapes_internal::floorMod(a1 - lower_, step);
         slope <= upper_; slope += step) {
      t.shape.slope = slope;
      t.x1 = t.x2 = (slope - a1) / (2 * a2);
      if (complete(t) && !visit(static_cast<const TouchingShape&>(t))) {
        return false;
      }
    }
    return true;
  }
  // With S = x1 + x2 = -2*a2/(3*a3) and d = x2 - x1 >= 0 of the parity
  // of S: slope = a1 - 3*a3*x1*x2 = a1 - 3*a3*(S^2 - d^2)/4, which moves
  // monotonically with d; it rises with d when a3 > 0.
  const std::int64_t k = 3 * a3;
  if ((2 * a2) % k != 0) return true;
  const std::int64_t sum = -2 * a2 / k;
  std::int64_t dLow, dHigh;
  if (!distanceRange(a1, k, sum, &dLow, &dHigh)) return true;
  const std::int64_t first = a3 > 0 ? dLow : dHigh;
  const std::int64_t step = a3 > 0 ? 2 : -2;
  for (std::int64_t d = first; dLow <= d && d <= dHigh; d += step) {
    t.x1 = (sum - d) / 2;
    t.x2 = (sum + d) / 2;
    t.shape.slope = a1 - k * t.x1 * t.x2;
    t.kind = d == 0 ? TouchCount::One : TouchCount::Two;
    if (complete(t) && !visit(static_cast<const TouchingShape&>(t))) {
      return false;
    }
  }
  return true;
}

template <typename Visit>
bool TouchingShapes::forEach(std::int64_t a1, Visit&& visit) const {
  if (table_) {
    for (const Pair& p : pairs_) {
      if (a1 == p.a2 || a1 == p.a3) continue;
      if (!slopes_.forEach(a1, p.a2, p.a3, visit)) return false;
    }
    return true;
  }
  std::vector<std::int64_t> a3s;
  for (std::int64_t a2 = a2Low_; a2 <= a2High_; ++a2) {
    if (a2 == a1) continue;
    if (a2 == 0) {
      // x2 = -x1: every a3 within reach pairs with it.
      for (std::int64_t a3 = a3Low_; a3 <= a3High_; ++a3) {
        if (a3 == 0 || a3 == a1) continue;
        if (!slopes_.forEach(a1, a2, a3, visit)) return false;
      }
      continue;
    }
    a3sOf(a2, &a3s);
    for (std::int64_t a3 : a3s) {
      if (a3 == a1) continue;
      if (!slopes_.forEach(a1, a2, a3, visit)) return false;
    }
  }
  return true;
}

}  // namespace tangent

#endif  // TANGENT_CORE_SHAPES_H_
