#include "sheet/wording.h"

namespace tangent::sheet {
std::string functionFormula(const SheetExercise& e, Notation n) {
  return "f(x) = " + polynomial(e.a0, e.a1, e.a2, e.a3, n);
}

std::int64_t tangentIntercept(const SheetExercise& e, int i) {
  return e.y[i] - e.slope * e.x[i];
}

std::string tangentFormula(const SheetExercise& e, int i, Notation n) {
  std::string name = "t";
  if (e.points == 2) {
    if (n == Notation::Text) {
      name += i == 0 ? "\u2081" : "\u2082";
    } else {
      name += i == 0 ? "_1" : "_2";
    }
  }
  name += n == Notation::Text ? ": " : "\\colon ";
  return name + "y = " + line(e.slope, tangentIntercept(e, i), n);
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
    const int index = e.points == 2 ? i + 1 : 0;
    out += style.math(point(e.x[i], e.y[i], index, n)) + ", " +
           style.math(tangentFormula(e, i, n));
  }
  return out;
}

}  // namespace tangent::sheet
