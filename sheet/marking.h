// The marking scheme of every kind of task, in one place: what each step
// of a worked solution earns in Bewertungseinheiten (BE), its
// Anforderungsbereich, and which field of a quiz pays for it. The kinds
// only tag their steps (sheet/step.h); the BE come from the table in
// marking.cc, which the README's "Marking scheme" writes out for
// teachers. A new kind adds its tags there.
//
// Two rules beside the table keep the marks honest:
//  - The marks follow the work: each answer's steps earn their BE again
//    for every answer, and a step that takes more work earns more (a root
//    guessed and divided out earns more than one factored out).
//  - The marks never tell how many answers there are. A task earns the
//    BE of the most answers a task like it can have (as far as a student
//    sees: its kind and the degree of f), and the step that shows there
//    are no more earns the BE of those that are missing. Every way of
//    solving the equation whose solutions are the answers (a formula, a
//    square root, factoring out) earns the same BE, since each tells how
//    many solutions there are.
#ifndef TANGENT_SHEET_MARKING_H_
#define TANGENT_SHEET_MARKING_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/rational.h"
#include "sheet/step.h"
#include "sheet/task.h"

namespace tangent::sheet {

// What a step is to the scheme.
enum class StepRole : std::uint8_t {
  Whole,    // a step of the task as a whole
  Answer,   // a step of one answer, done again for each
  NoOther,  // shows that there are no more answers
};

// A number that a quiz asks for. The rows' fields belong to one answer
// each; P and Q to the task as a whole.
enum class Field : std::uint8_t {
  X,             // the answer's point: x
  Y,             //   and y
  TangentSlope,  // the slope of the tangent at P, where a normal is asked
  M,             // the slope of the answer's line
  B,             //   and its intercept
  N,             // where the line meets the x-axis: x (--axes)
  Area,          // the triangle it forms with the axes (--axes)
  Angle,         // its angle of slope in degrees (--angle)
  P,             // f′(x) = m in the normal form x² + p·x + q = 0
  Q,
  Count,  // the number of answers
};

// One line of the scheme.
struct StepMarks {
  std::string_view tag;
  int be;
  Afb afb;
  StepRole role;
  // The fields of a quiz that pay for this step: the first of them that
  // the question has, or with `shared` all of those, each as much. Where
  // it has none, the BE go to the x of the answers' rows, or for a step
  // of the role NoOther to the number of answers (and nowhere where that
  // is not asked).
  std::vector<Field> paidBy;
  bool shared = false;
};

// The most answers a task can have as a student sees it, and the tags of
// the steps that work out one answer (besides --axes and --angle).
struct AnswerSteps {
  int most = 1;
  std::vector<std::string_view> tags;
};

// The whole scheme, in the order the README lists it.
const std::vector<StepMarks>& markingScheme();

// The line of the scheme for this tag, or null.
const StepMarks* schemeOf(std::string_view tag);

// Sets each step's BE and Anforderungsbereich by its tag, and gives the
// step that shows there are no more answers the BE of those missing.
// Throws std::logic_error for a tag the scheme does not name, or where
// answers are missing and no step says so: a mistake of the program.
void markWorking(const Task& t, std::vector<Step>* steps);

// The BE of one answer of `t`, its extras (--axes, --angle) included.
int answerBe(const Task& t);

// What the fields of a quiz pay for `t` worked as `steps` (marked): for
// each field of each row (from 1; 0 for a field of the task as a whole),
// the BE of the steps it checks. A step of the task as a whole is shared
// by the rows that hold an answer (the first where none does).
struct FieldPay {
  Field field;
  int row;
  Rational be;
};
std::vector<FieldPay> quizPay(const Task& t, const std::vector<Step>& steps,
                              const std::vector<Field>& rowFields, int rows,
                              const std::vector<Field>& taskFields);

// The Anforderungsbereich of a task: the one that holds the most of its
// BE, the higher of two that hold as many.
Afb afbOf(const std::vector<Step>& steps);

// "I", "II", "III".
const char* afbText(Afb a);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_MARKING_H_
