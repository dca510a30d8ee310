// One task of a sheet, in whole numbers: the function f(x) = a0 + a1·x +
// a2·x² + a3·x³, what the task gives beside it, how its equation is solved
// and its answers. What the given numbers mean, how the task reads and how
// it is worked belongs to its kind (sheet/kind.h); every format reads a
// task only through its kind and these plain values.
#ifndef TANGENT_SHEET_TASK_H_
#define TANGENT_SHEET_TASK_H_

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>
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

// What a task gives besides f, one of these as its kind decides, each with
// the columns that a table of tasks (the CSV) shows it in.
struct OnlyF {  // f alone: the point of inflection is asked
  static constexpr std::array<std::string_view, 0> kColumns = {};
  std::array<Rational, 0> values() const { return {}; }
  friend bool operator==(const OnlyF&, const OnlyF&) = default;
};
struct GivenSlope {  // the slope m that the tangents must have
  std::int64_t m = 0;
  static constexpr std::array<std::string_view, 1> kColumns = {"slope"};
  std::array<Rational, 1> values() const { return {Rational(m)}; }
  friend bool operator==(const GivenSlope&, const GivenSlope&) = default;
};
struct GivenX0 {  // the x of the point P(x0 | f(x0)) where a line is asked
  std::int64_t x0 = 0;
  static constexpr std::array<std::string_view, 1> kColumns = {"x0"};
  std::array<Rational, 1> values() const { return {Rational(x0)}; }
  friend bool operator==(const GivenX0&, const GivenX0&) = default;
};
struct GivenLine {  // a line g: y = k·x + c, and the tangents' slope m it
                    // decides
  std::int64_t m = 0;
  Rational k, c;
  static constexpr std::array<std::string_view, 3> kColumns = {"slope", "k",
                                                               "c"};
  std::array<Rational, 3> values() const { return {Rational(m), k, c}; }
  friend bool operator==(const GivenLine&, const GivenLine&) = default;
};
struct GivenPoint {  // a point P(u | v) off the graph
  std::int64_t u = 0, v = 0;
  static constexpr std::array<std::string_view, 2> kColumns = {"u", "v"};
  std::array<Rational, 2> values() const { return {Rational(u), Rational(v)}; }
  friend bool operator==(const GivenPoint&, const GivenPoint&) = default;
};
using Givens = std::variant<OnlyF, GivenSlope, GivenX0, GivenLine, GivenPoint>;

// A column of a table of tasks and a task's value in it.
struct GivenColumn {
  std::string_view name;
  Rational value;
};

// The columns of what `g` gives, in the order its type names them.
std::vector<GivenColumn> columnsOf(const Givens& g);

// The columns of every kind of given, each name once, in the order of the
// variant's types and then of each type's columns: slope, x0, k, c, u, v.
std::vector<std::string_view> givenColumns();

struct Task {
  const TaskKind* kind = nullptr;
  std::int64_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  Givens given;  // what the kind gives beside f
  Method method = Method::Formula;
  Formula formula = Formula::PQ;  // as the sheet's working solves
  // Asked besides: where each answer's line meets the axes and the area of
  // the triangle it forms with them; its angle of slope.
  bool axes = false, angle = false;
  // The answers in order of increasing x.
  std::vector<Touch> touches;

  int degree() const { return a3 != 0 ? 3 : 2; }
  int points() const { return static_cast<int>(touches.size()); }
  // What the task gives, of the type its kind gives. Asked for another
  // type, std::get throws: a mistake of the program, never of a user.
  template <typename G>
  const G& gives() const {
    return std::get<G>(given);
  }
  // f as the solver and core's evaluation take it; its slope is 0.
  Exercise exercise() const {
    return {double(a0), double(a1), double(a2), double(a3), 0.0};
  }
};

// f(x) and f′(x), exactly.
Wide valueOf(const Task& t, Wide x);
Wide slopeOf(const Task& t, Wide x);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_TASK_H_
