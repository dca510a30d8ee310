// Gives arbitrary text to the practice answer reader and the checker, and
// checks what a student may rely on: any text is read as what its field
// asks, as nothing, or as unreadable with a German line that names its
// place within the text; a value read, shown back and read again is the
// same; and the checker's verdict on a task of any kind begins "Richtig"
// or "Noch nicht richtig", and is "Richtig" only with every answer right.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/utf8.h"
#include "sheet/kind.h"
#include "sheet/practice/answer.h"
#include "sheet/practice/practice.h"

namespace {

using namespace tangent::sheet;
using namespace tangent::sheet::practice;

[[noreturn]] void fail(const char* what, const std::string& text,
                       const std::string& detail = "") {
  std::fprintf(stderr, "%s\n--- input ---\n%s\n--- detail ---\n%s\n", what,
               text.c_str(), detail.c_str());
  std::abort();
}

std::size_t codePoints(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) {
    tangent::io::nextCodePoint(text, i);
  }
  return n;
}

void expectUtf8(const std::string& text, const std::string& input) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    if (tangent::io::nextCodePoint(text, i) == 0xFFFD &&
        text.compare(start, 3, "\xEF\xBF\xBD") != 0) {
      fail("ill-formed UTF-8 in a message", input, text);
    }
  }
}

bool sameValue(const Answer& a, const Answer& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Answer::Kind::Line:
      return a.m == b.m && a.b == b.b;
    case Answer::Kind::Point:
      return a.x == b.x && a.y == b.y;
    case Answer::Kind::Number:
      return a.value == b.value;
    default:
      return true;
  }
}

void readAs(const std::string& text, Asked asked) {
  const Answer a = readAnswer(text, asked);
  using Kind = Answer::Kind;
  const Kind wanted = asked == Asked::Line    ? Kind::Line
                      : asked == Asked::Point ? Kind::Point
                                              : Kind::Number;
  if (a.kind == Kind::Unreadable) {
    if (a.message.empty()) fail("unreadable without a message", text);
    expectUtf8(a.message, text);
    if (a.at + a.length > codePoints(text)) {
      fail("the place lies beyond the text", text, a.message);
    }
    if (a.message.find("an Stelle " + std::to_string(a.at + 1)) ==
        std::string::npos) {
      fail("the message does not name its place", text, a.message);
    }
    return;
  }
  if (a.kind != wanted && a.kind != Kind::None && a.kind != Kind::Empty) {
    fail("read as something the field does not ask", text, shownAnswer(a));
  }
  if (a.kind == wanted) {
    const std::string shown = shownAnswer(a);
    const Answer again = readAnswer(shown, asked);
    if (!sameValue(a, again)) fail("shown and read again differs", text, shown);
  }
}

// A task of each kind, drawn once.
const std::vector<PracticeTask>& tasks() {
  static const std::vector<PracticeTask> all = [] {
    std::vector<PracticeTask> made;
    for (const TaskKind* kind : taskKinds()) {
      Practice practice;
      const Status opened = practice.open({{"--task", kind->name()}});
      if (!opened.ok()) fail("no practice task", kind->name(), opened.error());
      Result<PracticeTask> task = practice.draw(1, 0);
      if (!task.ok()) fail("no practice task", kind->name(), task.error());
      made.push_back(std::move(task).value());
    }
    return made;
  }();
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const Asked asked : {Asked::Line, Asked::Point, Asked::Number}) {
    readAs(text, asked);
  }
  // The checker with the text split at NULs into the fields of two rows.
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t cut = text.find('\0', from);
    parts.push_back(text.substr(from, cut - from));
    if (cut == std::string::npos) break;
    from = cut + 1;
  }
  // The kind by the text's length, so that every kind meets every text.
  const PracticeTask& task = tasks()[size % tasks().size()];
  const AnswerForm& form = task.form;
  std::vector<TypedRow> rows(form.rows.size());
  std::size_t next = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t f = 0; f < form.rows[r].size() && next < parts.size();
         ++f) {
      rows[r].fields.push_back(parts[next++]);
    }
  }
  const Verdict v = checkAnswers(task.task, form, rows);
  if (v.summary.rfind("Richtig", 0) != 0 &&
      v.summary.rfind("Noch nicht richtig", 0) != 0) {
    fail("a verdict that begins otherwise", text, v.summary);
  }
  expectUtf8(v.summary, text);
  // A task solved has every answer in a row of its own, each required
  // field of it right, and nothing unreadable.
  if (v.solved) {
    int right = 0;
    for (std::size_t r = 0; r < v.rows.size(); ++r) {
      const RowResult& row = v.rows[r];
      if (row.mark == Mark::Unreadable || row.mark == Mark::Wrong) {
        fail("solved with a row not right", text, v.summary);
      }
      if (row.mark != Mark::Right || row.none) continue;
      ++right;
      for (std::size_t f = 0; f < row.fields.size(); ++f) {
        if (form.rows[r][f].required && row.fields[f].mark != Mark::Right) {
          fail("solved with a required field not right", text, v.summary);
        }
      }
    }
    if (v.unreadable || right != task.task.points()) {
      fail("solved without every answer", text, v.summary);
    }
  }
  return 0;
}
