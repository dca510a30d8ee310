// The sheet as a table for a spreadsheet: one row per task, fields
// separated by `;`, the same columns for every sheet. The first columns
// are those of a sheet of tangents of a given slope, with their meaning;
// then the version, the kind of task and the columns of what the kinds
// give (sheet/task.h), the further answers, the task's BE, and last the code
// that makes the sheet again. A number that is not whole is written p/q in
// lowest terms; a field that means nothing for a task is empty.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "formats/formats.h"
#include "sheet/extras.h"
#include "sheet/kind.h"
#include "sheet/notation.h"

namespace tangent::sheet {
namespace {

// The columns of a tangent of a given slope, which the console program's
// exercises have too.
constexpr std::string_view kFirst[] = {"nr",    "a0",     "a1", "a2", "a3",
                                       "slope", "points", "x1", "y1", "x2",
                                       "y2",    "b1",     "b2"};
// The answers beyond them: each line's slope, and a third answer.
// The task's marks in BE (the sum of its working's, as the key shows
// them), and the code.
constexpr std::string_view kLast[] = {"m1", "m2", "x3", "y3",
                                      "m3", "b3", "be", "code"};

std::vector<std::string_view> columns() {
  std::vector<std::string_view> out(std::begin(kFirst), std::end(kFirst));
  out.push_back("version");
  out.push_back("task");
  for (const std::string_view given : givenColumns()) {
    if (std::find(out.begin(), out.end(), given) == out.end()) {
      out.push_back(given);
    }
  }
  out.insert(out.end(), std::begin(kLast), std::end(kLast));
  return out;
}

// One row, its fields by column name.
class Row {
 public:
  explicit Row(const std::vector<std::string_view>& columns)
      : columns_(columns), fields_(columns.size()) {}

  void set(std::string_view column, std::string value) {
    const auto at = std::find(columns_.begin(), columns_.end(), column);
    fields_[static_cast<std::size_t>(at - columns_.begin())] = std::move(value);
  }
  void set(std::string_view column, const Rational& r) {
    set(column, asciiNumber(r));
  }

  void appendTo(std::string& out) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (i > 0) out += ';';
      out += fields_[i];
    }
    out += '\n';
  }

 private:
  const std::vector<std::string_view>& columns_;
  std::vector<std::string> fields_;
};

// "x1", "m3": the column of answer i's value.
std::string answerColumn(char what, std::size_t i) {
  return std::string(1, what) + static_cast<char>('1' + i);
}

}  // namespace

std::string renderCsv(const Sheet& sheet) {
  const std::vector<std::string_view> names = columns();
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ';';
    out += names[i];
  }
  out += '\n';
  for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
    std::size_t nr = 1;
    for (const Task& t : sheet.versions[v]) {
      Row row(names);
      row.set("nr", std::to_string(nr++));
      row.set("a0", Rational(t.a0));
      row.set("a1", Rational(t.a1));
      row.set("a2", Rational(t.a2));
      row.set("a3", Rational(t.a3));
      row.set("points", Rational(t.points()));
      row.set("version", groupName(v));
      row.set("task", t.kind->name());
      for (const GivenColumn& c : columnsOf(t.given)) row.set(c.name, c.value);
      for (std::size_t i = 0; i < t.touches.size() && i < 3; ++i) {
        const Touch& a = t.touches[i];
        row.set(answerColumn('x', i), Rational(a.x));
        row.set(answerColumn('y', i), Rational(a.y));
        row.set(answerColumn('m', i), a.m);
        row.set(answerColumn('b', i), a.b);
      }
      row.set("be", std::to_string(marksOf(t)));
      row.set("code", sheet.code);
      row.appendTo(out);
    }
  }
  return out;
}

}  // namespace tangent::sheet
