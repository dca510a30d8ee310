// The pieces of German that every kind of task and every format share:
// how a formula sits in a sentence, f itself, the name of a line, the
// marks, the labels of the name line.
#ifndef TANGENT_SHEET_WORDING_H_
#define TANGENT_SHEET_WORDING_H_

#include <string>

#include "sheet/notation.h"
#include "sheet/task.h"

namespace tangent::sheet {

// How a format sets a formula inside a sentence: the notation of its
// pieces, and what wraps the whole formula (math mode, a span that keeps
// it on one line).
struct MathStyle {
  Notation notation;
  std::string (*math)(const std::string& formula);
};

// "2x³ − 2x − 5": f's terms in the notation, unwrapped.
std::string polynomialOf(const Task& t, Notation n);

// "f(x) = 2x³ − 2x − 5" in the notation, unwrapped.
std::string functionFormula(const Task& t, Notation n);

// Two answers are B₁ and B₂ (t₁ and t₂), one alone is B (t), in every
// sentence of a sheet: the index of answer `i` for subscript().
int answerIndex(const Task& t, int i);

// "t: y = 4x − 9", "t₁: y = …": the line of answer `i`, named `name`.
std::string lineFormula(const Task& t, int i, Notation n,
                        const std::string& name = "t");

// "B₁(−1 | 2), t₁: y = …; B₂(…), t₂: …": the answers' points and lines
// in a sentence, or `none` where there is no answer.
std::string tangentsAnswer(const Task& t, const MathStyle& s,
                           const std::string& none = "");

// "3 BE": the marks of a task, in Bewertungseinheiten.
std::string marksText(int marks);

// The line for the student's name, class and date, as plain words with
// the room left to the format.
extern const char* const kNameLabel;
extern const char* const kClassLabel;
extern const char* const kDateLabel;

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_WORDING_H_
