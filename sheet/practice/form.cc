/*
 * Turns a task into the form its student fills in and names its points and lines in German. Both
 * nouns are chosen by the names the task's kind gives its point and line, with a fallback for
 * other names. The form takes its number of rows from the kind's quiz and the fields of each from
 * its practice facet.
 */
#include "sheet/practice/form.h"

#include <algorithm>

#include "sheet/kind.h"
#include "sheet/notation.h"

namespace tangent::sheet::practice {
namespace {

std::string asItIs(const std::string& formula) { return formula; }

}  // namespace

const MathStyle kPlainText{Notation::Text, asItIs};

std::string pointNoun(const Task& t) {
  const std::string name = t.kind->pointName();
  if (name == "W") return "Wendepunkt";
  if (name == "P") return "Punkt";
  return "Berührpunkt";
}

std::string lineNoun(const Task& t) {
  // Tested before the point, so a line named "n" is a Normale even at a point "W".
  if (std::string(t.kind->lineName()) == "n") return "Normale";
  if (std::string(t.kind->pointName()) == "W") return "Wendetangente";
  return "Tangente";
}

AnswerForm answerForm(const Task& t, const TaskSettings& s) {
  const TaskKind& kind = *t.kind;
  AnswerForm form;
  form.countVaries = kind.quiz().count(s);
  const int rows = std::max(kind.quiz().rows(s), t.points());
  for (int r = 0; r < rows; ++r) {
    std::vector<AnswerField> fields;
    // A lone row is asked for as 0, several as 1, 2, and so on.
    for (const PracticeField& f : kind.practice().row(rows > 1 ? r + 1 : 0)) {
      const FieldKind what =
          f.asks == PracticeField::Asks::Point   ? FieldKind::Point
          : f.asks == PracticeField::Asks::Slope ? FieldKind::Slope
                                                 : FieldKind::Line;
      fields.push_back({what, f.label, f.required});
    }
    form.rows.push_back(std::move(fields));
  }
  return form;
}

}  // namespace tangent::sheet::practice
