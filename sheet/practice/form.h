// The fields a student fills in to answer a practice task, labelled as the
// task asks ("Berührpunkt B₁(… | …)", "Tangente t₁: y =", "Normale n: y
// =", "Steigung m ="): one row per answer, and as many rows as the most
// answers a task of these settings can have, so that the form does not
// tell how many there are. Each row is the kind's practice facet
// (sheet/kind.h), the number of rows its quiz's.
#ifndef TANGENT_SHEET_PRACTICE_FORM_H_
#define TANGENT_SHEET_PRACTICE_FORM_H_

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/settings.h"
#include "sheet/task.h"
#include "sheet/wording.h"

namespace tangent::sheet::practice {

// What a field holds: the answer's point, its line's slope, or its line.
enum class FieldKind : std::uint8_t { Point, Slope, Line };

struct AnswerField {
  FieldKind kind = FieldKind::Line;
  std::string label;  // "Tangente t₁: y ="
  // An intermediate result (the slope beside the line, P's y where its x
  // is given) is checked where it is typed but not missed where it is not.
  bool required = true;
};

struct AnswerForm {
  std::vector<std::vector<AnswerField>> rows;  // the fields of each row
  // Whether the number of answers varies, so that a row may say "keine
  // (weitere)".
  bool countVaries = false;
};

// The form of task `t`, drawn under settings `s`.
AnswerForm answerForm(const Task& t, const TaskSettings& s);

// "Berührpunkt", "Punkt", "Wendepunkt": what the kind's answers' points
// are called in a sentence.
std::string pointNoun(const Task& t);

// Practice's texts as plain Unicode text, formulas as they are: the page
// sets them itself.
extern const MathStyle kPlainText;

// "Tangente", "Normale", "Wendetangente": what its lines are called.
std::string lineNoun(const Task& t);

}  // namespace tangent::sheet::practice

#endif  // TANGENT_SHEET_PRACTICE_FORM_H_
