// One task of a sheet, in whole numbers: the function f(x) = a0 + a1·x +
// a2·x² + a3·x³, what the task gives beside it, how its equation is solved
// and its answers. What the given numbers mean, how the task reads and how
// it is worked belongs to its kind (sheet/kind.h); every format reads a
// task only through its kind and these plain values.
#ifndef TANGENT_SHEET_TASK_H_
#define TANGENT_SHEET_TASK_H_

#include <cstdint>
#include <vector>

#include "core/exercise.h"
#include "sheet/rational.h"

namespace tangent::sheet {

class TaskKind;

// How the equation that leads to the answers is solved: what a student
// must do, and so what makes two tasks equally hard. The order is the
// order in which messages and tests list them.
enum class Method : std::uint8_t {
  Linear,      // a linear equation: one step
  Square,      // x² = c
  Formula,     // the p-q (or abc) formula with two solutions
  DoubleRoot,  // the formula with the radicand 0
  NoSolution,  // no real solution: the radicand negative, x² negative
  Insert,      // a given x put into f and f′
  Cubic,       // a cubic equation with a solution read off and divided out
};
constexpr int kMethods = 7;

// How the working solves a quadratic equation: the p-q formula, or the abc
// formula ("Mitternachtsformel"), as schools teach one or the other.
enum class Formula { PQ, ABC };

// An answer: a point of the graph and the line through it, y = m·x + b
// (the tangent there, or the normal).
struct Touch {
  std::int64_t x = 0, y = 0;
  Rational m, b;
};

struct Task {
  const TaskKind* kind = nullptr;
  std::int64_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  // What the kind gives beside f; the others stay 0.
  std::int64_t slope = 0;     // the slope the tangents must have
  std::int64_t x0 = 0;        // the x of the point where the line is asked
  Rational k, c;              // a line g: y = k·x + c
  std::int64_t u = 0, v = 0;  // a point P(u | v) off the graph
  Method method = Method::Formula;
  Formula formula = Formula::PQ;  // as the sheet's working solves
  // Asked besides: where each answer's line meets the axes and the area of
  // the triangle it forms with them; its angle of slope.
  bool axes = false, angle = false;
  // The answers in order of increasing x.
  std::vector<Touch> touches;

  int degree() const { return a3 != 0 ? 3 : 2; }
  int points() const { return static_cast<int>(touches.size()); }
  // f as the solver takes it, with `slope` as its slope.
  Exercise exercise() const {
    return {double(a0), double(a1), double(a2), double(a3), double(slope)};
  }
};

// f(x) and f′(x), exactly.
Wide valueOf(const Task& t, Wide x);
Wide slopeOf(const Task& t, Wide x);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_TASK_H_
