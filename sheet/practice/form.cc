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
  if (std::string(t.kind->lineName()) == "n") return "Normale";
  if (std::string(t.kind->pointName()) == "W") return "Wendetangente";
  return "Tangente";
}

AnswerForm answerForm(const Task& t, const TaskSettings& s) {
  const TaskKind& kind = *t.kind;
  const std::vector<Field> quiz = kind.quizFields();
  const auto has = [&](Field f) {
    return std::find(quiz.begin(), quiz.end(), f) != quiz.end();
  };
  const std::string point = kind.pointName(), line = kind.lineName();
  const bool normal = line == "n";
  AnswerForm form;
  form.countVaries = kind.quizCount(s);
  const int rows = std::max(kind.quizRows(s), t.points());
  for (int r = 0; r < rows; ++r) {
    const std::string index = rows > 1 ? subscript(r + 1) : "";
    std::vector<AnswerField> fields;
    // Where the quiz asks for x the point is unknown; where only for y,
    // its x is given and the point is a step on the way.
    if (has(Field::X) || has(Field::Y)) {
      fields.push_back(
          {FieldKind::Point,
           pointNoun(t) + " " + point + index + "(\u2026 | \u2026)",
           has(Field::X)});
    }
    if (has(Field::M)) {
      fields.push_back(
          {FieldKind::Slope,
           "Steigung m" + (normal ? std::string("\u2099") : index) + " =",
           false});
    }
    // Every kind asks for the lines' equations.
    fields.push_back(
        {FieldKind::Line, lineNoun(t) + " " + line + index + ": y =", true});
    form.rows.push_back(std::move(fields));
  }
  return form;
}

}  // namespace tangent::sheet::practice
