#include "sheet/formats.h"

#include <string_view>

#include "sheet/notation.h"
#include "sheet/wording.h"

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

std::string seedLine(const Sheet& sheet) {
  return "Serie " + std::to_string(sheet.seed);
}

std::string renderText(const Sheet& sheet) {
  std::string out = sheet.title + "\n" + seedLine(sheet) + "\n\n";
  std::size_t nr = 1;
  for (const SheetExercise& e : sheet.exercises) {
    out += wrap(std::to_string(nr++) + ". ", taskText(e, kTextStyle));
    if (sheet.key == KeyMode::Inline) {
      out += wrap("   ", "Lösung: " + answerText(e, kTextStyle));
    }
    out += "\n";
  }
  if (sheet.key == KeyMode::Separate) {
    out +=
        std::string(kWidth, '-') + "\n\nLösungen – " + seedLine(sheet) + "\n\n";
    nr = 1;
    for (const SheetExercise& e : sheet.exercises) {
      out += wrap(std::to_string(nr++) + ". ", answerText(e, kTextStyle));
    }
  }
  return out;
}

void appendField(std::string& out, std::int64_t v) {
  out += ';';
  out += std::to_string(v);
}

std::string renderCsv(const Sheet& sheet) {
  std::string out = "nr;a0;a1;a2;a3;slope;points;x1;y1;x2;y2\n";
  std::size_t nr = 1;
  for (const SheetExercise& e : sheet.exercises) {
    out += std::to_string(nr++);
    for (std::int64_t v : {e.a0, e.a1, e.a2, e.a3, e.slope}) {
      appendField(out, v);
    }
    appendField(out, e.points);
    for (int i = 0; i < 2; ++i) {
      if (i < e.points) {
        appendField(out, e.x[i]);
        appendField(out, e.y[i]);
      } else {
        out += ";;";
      }
    }
    out += "\n";
  }
  return out;
}

}  // namespace

const char* const kDefaultTitle =
    "Tangenten mit vorgegebener Steigung an Graphen ganzrationaler Funktionen";

std::string render(const Sheet& sheet, Format format) {
  switch (format) {
    case Format::Csv:
      return renderCsv(sheet);
    case Format::Latex:
      return renderLatex(sheet);
    case Format::Html:
      return renderHtml(sheet);
    case Format::Moodle:
      return renderMoodle(sheet);
    case Format::Text:
      break;
  }
  return renderText(sheet);
}

}  // namespace tangent::sheet
