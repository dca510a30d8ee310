// The tools of a worked solution, as a German school book shows it in an
// answer key: the derivative, an equation brought into the form that is
// solved and solved step by step (or shown to have no solution), a point
// with f(x) worked out, a line through it with its intercept. Every number
// is exact: fractions where a step is not whole, never decimals. The kinds
// of task put their working together from these.
#ifndef TANGENT_SHEET_WORKING_H_
#define TANGENT_SHEET_WORKING_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sheet/rational.h"
#include "sheet/step.h"
#include "sheet/task.h"
#include "sheet/wording.h"

namespace tangent::sheet {

// Writes the pieces of the steps in one notation and wraps formulas in one
// style. It keeps its own copy of the style (a notation and a function
// pointer), so that a writer made from a style built on the spot outlives it.
class StepWriter {
 public:
  explicit StepWriter(const MathStyle& style, std::string variable = "x")
      : style_(style), variable_(std::move(variable)) {}

  // The letter of the unknown in the equations: x, or z for a touching
  // point's abscissa.
  const std::string& var() const { return variable_; }

  Notation notation() const { return style_.notation; }
  std::string math(const std::string& formula) const {
    return style_.math(formula);
  }

  std::string minus() const;
  std::string num(const Rational& r) const;
  std::string parens(const std::string& s) const;
  // A number as a factor or the base of a power: in parentheses when it
  // is negative, or a fraction (2/3² would mean something else).
  std::string factor(const Rational& r) const;
  // " − 3" or " − (−3)": a number subtracted.
  std::string less(const Rational& r) const;
  // Appends c·x^power as a term of a sum, as notation.h's polynomial
  // writes it, with fractions: x² − 2/3 · x + 1/3 in text.
  void term(std::string& out, const Rational& c, int power) const;
  // "x₁", "t₂", or the bare name for index 0.
  std::string indexed(const std::string& name, int index) const;
  // "f′(x)".
  std::string fPrime() const;
  // " ± ".
  std::string plusMinus() const;

 private:
  MathStyle style_;
  std::string variable_;
};

// The solutions of a·v² + b·v + c = 0 (v the writer's unknown) with a and
// b not 0, by the p-q or the abc formula, in steps, or by factoring out v
// where c is 0; in increasing order, or none where they are not real. `exact`
// is set false when they are irrational and stand only as formulas.
std::vector<Rational> solveQuadratic(Wide a, Wide b, Wide c, Formula formula,
                                     const StepWriter& w,
                                     std::vector<Step>* steps, bool* exact);

// "Ableitung: f′(x) = 3x² − 4.": the first step of every tangent task.
Step derivativeStep(const Task& t, const StepWriter& w);

// "f(−1) = 2 · (−1)³ − 4 · (−1) + 1 = −2 + 4 + 1 = 3": each term with x put
// in, the value of each term, and their sum. Sets `*y` to f(x).
std::string evaluation(const Task& t, std::int64_t x, Wide* y,
                       const StepWriter& w);

// "2 · (−1)³ − 4 · (−1) + 1 = −2 + 4 + 1 = 3": a0 + a1·x + a2·x² + a3·x³
// with x put in, as evaluation() writes it after its "f(−1) = ". Sets
// `*y` to its value.
std::string valueChain(const Wide (&a)[4], std::int64_t x, Wide* y,
                       const StepWriter& w);

// "f′(2) = 3 · 2² − 4 = 12 − 4 = 8": f′ at x worked out as evaluation()
// works out f. Sets `*m` to f′(x).
std::string derivativeAt(const Task& t, std::int64_t x, Wide* m,
                         const StepWriter& w);

// The solutions of a·v² = k (a != 0), in steps: `lead` is the step that
// states the equation, to whose sentence ", also a·v² = k" is added where
// `rearrange`.
std::vector<Rational> solveSquare(Wide a, Wide k, const Step& lead,
                                  bool rearrange, const StepWriter& w,
                                  std::vector<Step>* steps, bool* exact);

// "Tangente: b = y − m · x = 5 − 11 · 2 = −17, also t: y = 11x − 17.": the
// line of slope m (written `slope`) through (x | y), named `name` and
// called `word`, the step of answer `answer` (sheet/step.h). Every kind
// writes a line's intercept in this one form.
void lineThrough(std::int64_t x, std::int64_t y, const Rational& m,
                 const std::string& slope, const std::string& name,
                 const std::string& word, int answer, const StepWriter& w,
                 std::vector<Step>* steps);

// "mₜ" or "m_t": a slope with a letter below.
std::string slopeSymbol(char below, Notation n);

// A 64-bit whole number from one of the working; throws
// std::overflow_error when it does not fit, which no sheet's task reaches.
std::int64_t narrow(Wide v);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_WORKING_H_
