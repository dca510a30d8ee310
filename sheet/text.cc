// The sheet as plain UTF-8 text, 76 columns wide, for reading on screen or
// printing as it is.
#include <string>
#include <string_view>

#include "io/utf8.h"
#include "sheet/formats.h"
#include "sheet/notation.h"
#include "sheet/wording.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

constexpr std::size_t kWidth = 76;

// Characters, not bytes: every byte but a UTF-8 continuation byte.
std::size_t columns(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Fills `text` into lines of at most kWidth columns, the first starting
// with `first`, the others indented as far. Breaks only at spaces that do
// not stand inside a formula, marked by the caller as U+00A0.
std::string wrap(std::string_view first, std::string_view text) {
  const std::string indent(columns(first), ' ');
  std::string out(first), word;
  std::size_t column = columns(first);
  bool lineEmpty = true;
  auto flushWord = [&] {
    if (word.empty()) return;
    const std::size_t w = columns(word);
    if (!lineEmpty && column + 1 + w > kWidth) {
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

// `left` and `right` on one line of kWidth columns.
std::string spread(const std::string& left, const std::string& right) {
  const std::size_t used = columns(left) + columns(right);
  return left + std::string(used < kWidth ? kWidth - used : 1, ' ') + right +
         "\n";
}

// A ruled line between versions and before a key, with its blank lines.
std::string rule() { return "\n" + std::string(kWidth, '-') + "\n\n"; }

// The working, each step a paragraph under the first one's `lead`.
std::string working(const std::string& lead, const SheetExercise& e) {
  std::string out;
  const std::string indent(columns(lead), ' ');
  bool first = true;
  for (const std::string& step : workingSteps(e, kTextStyle)) {
    out += wrap(first ? lead : indent, step);
    first = false;
  }
  return out + "\n";
}

std::string versionPage(const Sheet& sheet, std::size_t v,
                        const std::string& title) {
  const std::vector<SheetExercise>& tasks = sheet.versions[v];
  std::string out = title + "\n";
  const std::string group = groupTitle(sheet, v);
  out += (group.empty() ? "" : group + " · ") + "Code: " + sheet.code + "\n\n";
  if (sheet.page.nameLine) {
    out += std::string(kNameLabel) + ": " + std::string(30, '_') + "  " +
           kClassLabel + ": " + std::string(8, '_') + "  " + kDateLabel + ": " +
           std::string(12, '_') + "\n\n";
  }
  if (sheet.page.marks) {
    const int total = totalMarks(tasks);
    out += "Punkte: ___ von " + std::to_string(total) + "\n\n";
  }
  const bool single = tasks.size() == 1;
  if (!single) out += wrap("", taskIntroduction(kTextStyle)) + "\n";
  std::size_t nr = 1;
  for (const SheetExercise& e : tasks) {
    const std::string lead = single ? "" : std::to_string(nr++) + ". ";
    std::string item = wrap(
        lead, single ? taskText(e, kTextStyle) : exerciseItem(e, kTextStyle));
    if (sheet.page.marks) {
      // The marks at the right end of the item's last line.
      const std::string marks = std::string("(") += marksText(marksOf(e)) +=
          ")";
      item.pop_back();
      const std::size_t lastLine = item.rfind('\n') + 1;
      const std::string last = item.substr(lastLine);
      item.resize(lastLine);
      item += columns(last) + 2 + columns(marks) <= kWidth
                  ? spread(last, marks)
                  : last + "\n" + spread("", marks);
    }
    out += item;
    if (sheet.key == KeyMode::Inline) {
      const std::string indent(columns(lead), ' ');
      out += wrap(indent, "Lösung: " + answerText(e, kTextStyle)) +
             working(indent, e);
    }
    if (sheet.key != KeyMode::Inline && sheet.page.spaceMm > 0) out += "\n";
  }
  return out;
}

std::string keyOf(const Sheet& sheet, std::size_t v, const std::string& title) {
  const std::string group = groupTitle(sheet, v);
  std::string out = "Lösungen" + (group.empty() ? "" : " – " + group) +
                    " – Code: " + sheet.code + "\n";
  if (sheet.key == KeyMode::Only) out = title + "\n" + out;
  out += "\n";
  std::size_t nr = 1;
  for (const SheetExercise& e : sheet.versions[v]) {
    out += working(std::to_string(nr++) + ". ", e);
  }
  return out;
}

}  // namespace

std::string renderText(const Sheet& sheet) {
  const std::string title = io::printableText(sheet.title);
  std::string out;
  if (sheet.key != KeyMode::Only) {
    for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
      if (v > 0) out += rule();
      out += versionPage(sheet, v, title);
    }
  }
  if (sheet.key == KeyMode::Separate || sheet.key == KeyMode::Only) {
    for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
      if (!out.empty()) out += rule();
      out += keyOf(sheet, v, title);
    }
  }
  return out;
}

}  // namespace tangent::sheet
