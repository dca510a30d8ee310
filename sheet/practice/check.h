// Checks a student's typed answers to a practice task against its exact
// answers: each row right or not, in any order, with a hint in German
// that says what is wrong (a sign, x and y swapped, the intercept off by
// one, the tangent where the normal is asked) and what is missing (a
// second touching point), never a bare "falsch". Unreadable text is
// named with its place, not marked wrong.
#ifndef TANGENT_SHEET_PRACTICE_CHECK_H_
#define TANGENT_SHEET_PRACTICE_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sheet/practice/form.h"
#include "sheet/task.h"

namespace tangent::sheet::practice {

// One row as typed: a text per field of the form's row, in its order,
// and whether the student ticked "keine (weitere)". "keine" typed into a
// field says the same.
struct TypedRow {
  std::vector<std::string> fields;
  bool none = false;
};

enum class Mark : std::uint8_t { Right, Wrong, Unreadable, Empty };

struct FieldResult {
  Mark mark = Mark::Empty;
  std::string shown;    // how it was read: "y = 5x + 17"
  std::string message;  // why it is wrong or unreadable
  // Unreadable: the place in the field's text, in characters from 0.
  std::size_t at = 0, length = 0;
};

struct RowResult {
  // Right: a right answer, or rightly "keine (weitere)". Empty: nothing
  // typed, which is no mistake in a row that is not needed.
  Mark mark = Mark::Empty;
  bool none = false;  // the row says that there is no (further) answer
  std::vector<FieldResult> fields;
  std::string message;  // the row's hint
};

struct Verdict {
  bool solved = false;
  bool unreadable = false;  // some field could not be read
  std::vector<RowResult> rows;
  // One line that begins "Richtig" or "Noch nicht richtig", for the
  // page's status.
  std::string summary;
};

// `rows` may be fewer than the form's; missing rows count as empty, and
// fields beyond a row's are left out.
Verdict checkAnswers(const Task& t, const AnswerForm& form,
                     const std::vector<TypedRow>& rows);

}  // namespace tangent::sheet::practice

#endif  // TANGENT_SHEET_PRACTICE_CHECK_H_
