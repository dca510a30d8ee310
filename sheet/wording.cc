#include "sheet/wording.h"

namespace tangent::sheet {

const char* const kNameLabel = "Name";
const char* const kClassLabel = "Klasse";
const char* const kDateLabel = "Datum";

std::string functionFormula(const SheetExercise& e, Notation n) {
  return "f(x) = " + polynomial(e.a0, e.a1, e.a2, e.a3, n);
}

std::int64_t tangentIntercept(const SheetExercise& e, int i) {
  return e.y[i] - e.slope * e.x[i];
}

namespace {

// Two points are B₁ and B₂, one alone is B, in every sentence of a sheet.
int pointIndex(const SheetExercise& e, int i) {
  return e.points == 2 ? i + 1 : 0;
}

}  // namespace

std::string tangentFormula(const SheetExercise& e, int i, Notation n) {
  return equationName("t", pointIndex(e, i), n) +
         "y = " + line(e.slope, tangentIntercept(e, i), n);
}

std::string taskText(const SheetExercise& e, const MathStyle& style) {
  const Notation n = style.notation;
  return "Gegeben ist die Funktion " + style.math("f") + " mit " +
         style.math(functionFormula(e, n)) +
         ". Bestimmen Sie alle Punkte des Graphen von " + style.math("f") +
         ", in denen die Tangente parallel zu einer Geraden mit der "
         "Steigung " +
         style.math("m = " + number(e.slope, n)) +
         " ist, und geben Sie die Gleichungen dieser Tangenten an.";
}

std::string taskIntroduction(const MathStyle& style) {
  return "Bestimmen Sie jeweils alle Punkte des Graphen von " +
         style.math("f") +
         ", in denen die Tangente parallel zu einer Geraden mit der "
         "Steigung " +
         style.math("m") +
         " ist, und geben Sie die Gleichungen dieser Tangenten an.";
}

std::string exerciseItem(const SheetExercise& e, const MathStyle& style) {
  const Notation n = style.notation;
  return style.math(functionFormula(e, n)) + ", " +
         style.math("m = " + number(e.slope, n));
}

std::string answerText(const SheetExercise& e, const MathStyle& style) {
  const Notation n = style.notation;
  if (e.points == 0) {
    return "Es gibt keinen Punkt, in dem die Tangente an den Graphen von " +
           style.math("f") + " die Steigung " + style.math(number(e.slope, n)) +
           " hat.";
  }
  std::string out;
  for (int i = 0; i < e.points; ++i) {
    if (i > 0) out += "; ";
    out += style.math(point(e.x[i], e.y[i], pointIndex(e, i), n)) + ", " +
           style.math(tangentFormula(e, i, n));
  }
  return out;
}

std::string marksText(int marks) { return std::to_string(marks) + " P."; }

}  // namespace tangent::sheet
