// The family of the kinds that give a point of the graph by its x, x0,
// and ask for a line through P(x0 | f(x0)): the tangent (point) and the
// normal (normal). They share their tasks (at_point.h), the working up to
// the tangent's slope, the marks, the quiz's fields, the graph and the
// practice fields; each says what its line is and words its tasks.
#ifndef TANGENT_SHEET_KINDS_LINE_AT_POINT_H_
#define TANGENT_SHEET_KINDS_LINE_AT_POINT_H_

#include <memory>
#include <string>
#include <vector>

#include "sheet/kind.h"
#include "sheet/working.h"

namespace tangent::sheet {

class LineAtPoint : public AllFacets {
 public:
  // `self` gives the kind whose facets this is, for its tasks; `line`
  // says whether its answer is the tangent or the normal.
  LineAtPoint(const TaskKind& (*self)(), AnswerLine line)
      : self_(self), line_(line) {}

  std::string refuse(const TaskSettings& s) const final;
  std::unique_ptr<TaskSpace> space(const TaskSettings& s) const final;
  std::string statement(const Task& t, const MathStyle& s) const final;
  std::string instruction(const MathStyle& s, bool several) const final;
  std::string item(const Task& t, const MathStyle& s) const final;
  std::string answer(const Task& t, const MathStyle& s) const final;
  std::vector<std::string> drawn(const MathStyle& s) const final;
  std::vector<Step> working(const Task& t, const MathStyle& s) const final;
  int rows(const TaskSettings& s) const final;
  std::vector<Field> fields() const final;
  std::string howToFill(int rows, const MathStyle& s) const final;
  std::string title(const Task& t) const final;
  std::vector<PracticeField> row(int index) const final;

 private:
  bool normal() const { return line_ == AnswerLine::Normal; }

  const TaskKind& (*self_)();
  AnswerLine line_;
};

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KINDS_LINE_AT_POINT_H_
