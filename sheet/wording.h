// The German sentences of a sheet, the same in every format: only how a
// formula is written inside them differs from format to format.
#ifndef TANGENT_SHEET_WORDING_H_
#define TANGENT_SHEET_WORDING_H_

#include <string>

#include "sheet/choice.h"
#include "sheet/notation.h"

namespace tangent::sheet {

// How a format sets a formula inside a sentence: the notation of its
// pieces, and what wraps the whole formula (math mode, a span that keeps
// it on one line).
struct MathStyle {
  Notation notation;
  std::string (*math)(const std::string& formula);
};

// The task of a sheet with one exercise: f, the slope m, and the question.
std::string taskText(const SheetExercise& e, const MathStyle& style);

// The task stated once for a list of exercises, each given by its f and m.
std::string taskIntroduction(const MathStyle& style);

// One exercise of such a list: "f(x) = 2x³ − 2x − 5,  m = 4".
std::string exerciseItem(const SheetExercise& e, const MathStyle& style);

// The answer: each touching point with its tangent, or that there is none.
std::string answerText(const SheetExercise& e, const MathStyle& style);

// "f(x) = 2x³ − 2x − 5" in the style's notation, unwrapped.
std::string functionFormula(const SheetExercise& e, Notation n);

// "t: y = 4x − 9", "t₁: y = …" for the tangent at point `i` (0 or 1).
std::string tangentFormula(const SheetExercise& e, int i, Notation n);

// The ordinate axis intercept of the tangent at point `i`.
std::int64_t tangentIntercept(const SheetExercise& e, int i);

// "3 P." / "1 P.": the marks of a task.
std::string marksText(int marks);

// The line for the student's name, class and date, as plain words with
// the room left to the format.
extern const char* const kNameLabel;
extern const char* const kClassLabel;
extern const char* const kDateLabel;

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_WORDING_H_
