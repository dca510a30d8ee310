/*
 * Words a task's function, answers and lines for use inside sentences. The formula builders return
 * bare notation that the caller must wrap; tangentsAnswer wraps its own pieces.
 */
#include "sheet/wording.h"

namespace tangent::sheet {

const char* const kNameLabel = "Name";
const char* const kClassLabel = "Klasse";
const char* const kDateLabel = "Datum";

std::string polynomialOf(const Task& t, Notation n) {
  return polynomial(t.a0, t.a1, t.a2, t.a3, n);
}

std::string functionFormula(const Task& t, Notation n) {
  return "f(x) = " + polynomialOf(t, n);
}

// `i` counts from 0, the printed index from 1, which leaves 0 free to mean no index.
int answerIndex(const Task& t, int i) { return t.points() >= 2 ? i + 1 : 0; }

std::string tangentsAnswer(const Task& t, const MathStyle& s,
                           const std::string& none) {
  const Notation n = s.notation;
  if (t.points() == 0) return none;
  std::string out;
  for (int i = 0; i < t.points(); ++i) {
    const Touch& a = t.touches[static_cast<std::size_t>(i)];
    if (i > 0) out += "; ";
    // Point and line are wrapped separately, so a text line may still break after the comma
    // between them.
    out += s.math(point(a.x, a.y, answerIndex(t, i), n)) + ", " +
           s.math(lineFormula(t, i, n));
  }
  return out;
}

std::string lineFormula(const Task& t, int i, Notation n,
                        const std::string& name) {
  const Touch& a = t.touches[static_cast<std::size_t>(i)];
  return equationName(name, answerIndex(t, i), n) + "y = " + line(a.m, a.b, n);
}

std::string marksText(int marks) { return std::to_string(marks) + " BE"; }

}  // namespace tangent::sheet
