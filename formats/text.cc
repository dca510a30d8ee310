// The sheet as plain UTF-8 text, 76 columns wide, for reading on screen or
// printing as it is.
#include <string>
#include <string_view>
#include <utility>

#include "formats/formats.h"
#include "formats/graphs.h"
#include "formats/page.h"
#include "io/utf8.h"
#include "sheet/notation.h"
#include "sheet/wording.h"

namespace tangent::sheet {
namespace {

constexpr std::size_t kWidth = 76;

// Characters, not bytes.
std::size_t columns(std::string_view s) { return io::codePointCount(s); }

// Fills `text` into lines of at most `width` columns, the first starting
// with `first`, the others indented as far. Breaks only at spaces that do
// not stand inside a formula, marked by the caller as U+00A0.
std::string wrap(std::string_view first, std::string_view text,
                 std::size_t width = kWidth) {
  const std::string indent(columns(first), ' ');
  std::string out(first), word;
  std::size_t column = columns(first);
  bool lineEmpty = true;
  auto flushWord = [&] {
    if (word.empty()) return;
    const std::size_t w = columns(word);
    if (!lineEmpty && column + 1 + w > width) {
      out += "\n" + indent;
      column = indent.size();
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += w;
    lineEmpty = false;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ') {
      flushWord();
    } else {
      word += c;
    }
  }
  flushWord();
  // The marked spaces become plain ones once the lines are fixed.
  std::string plain;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out.compare(i, 2, "\u00A0") == 0) {
      plain += ' ';
      ++i;
    } else {
      plain += out[i];
    }
  }
  return plain + "\n";
}

// Spaces inside a formula, so that it is not broken across lines.
std::string keepTogether(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ') {
      out += "\u00A0";
    } else {
      out += c;
    }
  }
  return out;
}

const MathStyle kTextStyle{Notation::Text, keepTogether};

// In the working, long chains of equations may break after an equals
// sign, and nowhere else, so that every line keeps to the width.
std::string breakAfterEquals(const std::string& s) {
  std::string out = keepTogether(s);
  const std::string glued = "\u00A0=\u00A0";
  for (std::size_t at = 0; (at = out.find(glued, at)) != std::string::npos;) {
    out.replace(at, glued.size(), "\u00A0= ");
    at += glued.size();
  }
  return out;
}

const MathStyle kTextWorkingStyle{Notation::Text, breakAfterEquals};

// `left` and `right` on one line of kWidth columns.
std::string spread(const std::string& left, const std::string& right) {
  const std::size_t used = columns(left) + columns(right);
  return left + std::string(used < kWidth ? kWidth - used : 1, ' ') + right +
         "\n";
}

// Wrapped lines (each ending in a newline) with `right` at the right end
// of the last, or of a line of its own where that is full: a task's
// marks, a step's BE.
std::string rightOfLast(std::string lines, const std::string& right) {
  lines.pop_back();
  const std::size_t lastLine = lines.rfind('\n') + 1;
  const std::string last = lines.substr(lastLine);
  lines.resize(lastLine);
  return lines + (columns(last) + 2 + columns(right) <= kWidth
                      ? spread(last, right)
                      : last + "\n" + spread("", right));
}

// A ruled line between versions and before a key, with its blank lines.
std::string rule() { return "\n" + std::string(kWidth, '-') + "\n\n"; }

class TextWriter : public PageWriter {
 public:
  const MathStyle& style() const override { return kTextStyle; }
  const MathStyle& workingStyle() const override { return kTextWorkingStyle; }

  void beginDocument(const Sheet& sheet) override {
    title_ = io::printableText(sheet.title);
    code_ = sheet.code;
    key_ = sheet.key;
  }
  void endDocument() override {}

  void beginTasks(const Part& part) override {
    listsBefore_ = 0;
    if (!part.first) out += rule();
    out += wrap("", title_);
    out += (part.group.empty() ? "" : part.group + " · ") + "Code: " + code_ +
           "\n\n";
  }

  void nameLine() override {
    out += std::string(kNameLabel) + ": " + std::string(30, '_') + "  " +
           kClassLabel + ": " + std::string(8, '_') + "  " + kDateLabel + ": " +
           std::string(12, '_') + "\n\n";
  }

  void conditions(int minutes, const std::string& aids) override {
    out += wrap("", conditionsText(minutes, aids)) + "\n";
  }

  void totalMarks(int marks) override {
    out += "Erreichte BE: ___ von " + std::to_string(marks) + "\n\n";
  }

  void beginList(const std::string& instruction) override {
    // A later kind's instruction stands apart from the list before it.
    if (listsBefore_++ > 0) out += "\n";
    if (!instruction.empty()) out += wrap("", instruction) + "\n";
  }

  void task(const TaskEntry& e) override {
    const std::string lead =
        e.number == 0 ? "" : std::to_string(e.number) + ". ";
    std::string item = wrap(lead, e.text);
    if (e.marks > 0) {
      // The marks at the right end of the item's last line.
      // (Appended, not concatenated: GCC 12 warns falsely on "(" + s.)
      const std::string marks = std::string("(") += marksText(e.marks) += ")";
      item = rightOfLast(std::move(item), marks);
    }
    out += item;
    // Text draws no picture: it says where each stands.
    const std::string indent(columns(lead), ' ');
    const std::string notDrawn = "; im Textformat nicht gezeichnet]";
    if (e.reading) {
      out += wrap(indent, "[Abbildung: Graph von f, darauf " +
                              readingShows(*e.task) + notDrawn);
    }
    if (e.grid) out += wrap(indent, "[" + gridTitle(*e.task) + notDrawn);
    if (e.spaceMm > 0) out += "\n";
    if (e.withAnswer) {
      out += wrap(indent, "Lösung: " + e.answer) +
             working(indent, e.working, e.marks > 0);
      if (e.marks > 0) {
        out.pop_back();
        out += spread("", sumText(e.marks)) + "\n";
      }
    }
  }

  void endList() override {}
  void endTasks(const Part&) override {}

  void beginKey(const Part& part) override {
    if (!part.first) out += rule();
    if (key_ == KeyMode::Only) out += wrap("", title_);
    out += "Lösungen" + (part.group.empty() ? "" : " – " + part.group) +
           " – Code: " + code_ + "\n\n";
  }

  void keyEntry(const KeyEntry& e) override {
    out += keyHeading(e) + "\n" + working("  ", e.working, e.marks);
    if (e.marks) {
      out.pop_back();
      out += spread("", sumText(e.total)) + "\n";
    }
  }

  // A line for each grade: "Note 1   25 bis 28 BE   ab 87,5 %".
  void gradeTable(const std::vector<GradeRow>& rows, int total) override {
    out += "Notenschlüssel (" + std::to_string(total) + " BE)\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      GradeWords w = gradeWords(rows, i, " ", "\u2013", percentText);
      w.grade.resize(
          w.grade.size() + (w.grade.size() < 12 ? 12 - w.grade.size() : 1),
          ' ');
      out += "  " + w.grade + w.be;
      out += std::string(w.be.size() < 18 ? 18 - columns(w.be) : 1, ' ') +
             w.share + "\n";
    }
    out += "\n";
  }

  void endKey(const Part&) override {}

  std::string out;

 private:
  // The working, each step a paragraph under the first one's `lead`,
  // with `marks` its BE at the end of its last line.
  static std::string working(const std::string& lead,
                             const std::vector<Step>& steps, bool marks) {
    std::string text;
    const std::string indent(columns(lead), ' ');
    bool first = true;
    for (const Step& step : steps) {
      // With marks, the text leaves room for them at the right.
      std::string para =
          wrap(first ? lead : indent, step.text, marks ? kWidth - 7 : kWidth);
      first = false;
      const std::string be = marks ? stepBe(step) : std::string();
      if (!be.empty()) {
        // The BE at the right end of the step's last line, or of a line
        // of their own where it is full.
        para = rightOfLast(std::move(para), be);
      }
      text += para;
    }
    return text + "\n";
  }

  std::string title_, code_;
  KeyMode key_ = KeyMode::Separate;
  int listsBefore_ = 0;
};

}  // namespace

std::string renderText(const Sheet& sheet) {
  TextWriter writer;
  writePages(sheet, writer);
  return writer.out;
}

}  // namespace tangent::sheet
