// The sheet as Moodle XML for a question bank: one category per task
// position, holding that task of every version, so that a quiz drawing a
// random question from each category gives every student numbers of their
// own, equally hard. Each question is a cloze question whose fields Moodle
// grades itself.
#include <string>

#include "formats/formats.h"
#include "io/utf8.h"
#include "sheet/kind.h"
#include "sheet/notation.h"
#include "sheet/wording.h"

namespace tangent::sheet {
namespace {

// MathJax's inline delimiters, which Moodle's filter shows as formulas.
std::string mathJax(const std::string& formula) {
  return "\\(" + formula + "\\)";
}

const MathStyle kMoodleStyle{Notation::Latex, mathJax};

// What a wrong try costs in Moodle's interactive mode: a third of the
// question's marks, so that a third try still earns something.
constexpr const char* kPenalty = "0.3333333";

// A numeric answer, in ASCII digits and minus, with tolerance 0: only the
// exact whole number is right.
std::string numerical(std::int64_t v) {
  return "{1:NUMERICAL:=" + std::to_string(v) + ":0}";
}

// Text in a CDATA section; a "]]>" in it is split across two sections.
std::string cdata(const std::string& text) {
  std::string out = "<text><![CDATA[";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "]]>") == 0) {
      out += "]]]]><![CDATA[>";
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out + "]]></text>";
}

// The value of field `f` of answer `i`, 0 for a row without an answer.
Rational fieldValue(const Task& t, int i, Field f) {
  if (i >= t.points()) return Rational(0);
  const Touch& a = t.touches[static_cast<std::size_t>(i)];
  switch (f) {
    case Field::X:
      return Rational(a.x);
    case Field::Y:
      return Rational(a.y);
    case Field::M:
      return a.m;
    case Field::B:
      break;
  }
  return a.b;
}

const char* fieldName(Field f) {
  switch (f) {
    case Field::X:
      return "x";
    case Field::Y:
      return "y";
    case Field::M:
      return "m";
    case Field::B:
      break;
  }
  return "b";
}

std::string questionText(const Task& t, int rows) {
  const TaskKind& kind = *t.kind;
  std::string text = "<p>" + statementOf(t, kMoodleStyle) + "</p>\n";
  text += "<p>Anzahl dieser Punkte: " + numerical(t.points()) + "</p>\n";
  text += "<p>" + kind.quizInstruction(rows, kMoodleStyle) + "</p>\n";
  for (int i = 0; i < rows; ++i) {
    // The rows are numbered, not named: B₁ would suggest a second point.
    text +=
        "<p>" + (rows == 2 ? std::to_string(i + 1) + ". Punkt" : "Punkt") + ":";
    bool first = true;
    for (const Field f : kind.quizFields()) {
      text += std::string(first ? " " : ", ") + "\\(" + fieldName(f) +
              " =\\) " + numerical(fieldValue(t, i, f).wholeValue());
      first = false;
    }
    text += "</p>\n";
  }
  text +=
      "<p>Jeder weitere Versuch kostet ein Drittel der Punkte dieser "
      "Frage.</p>\n";
  return text;
}

}  // namespace

std::string renderMoodle(const Sheet& sheet) {
  std::string title = io::printableText(sheet.title);
  // A slash separates categories in Moodle's path; doubled, it is text.
  std::string path;
  for (char c : title) path += c == '/' ? std::string("//") : std::string(1, c);
  const std::size_t tasks =
      sheet.versions.empty() ? 0 : sheet.versions[0].size();
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
  for (std::size_t i = 0; i < tasks; ++i) {
    const std::string position = std::to_string(i + 1);
    out += "<question type=\"category\">\n<category>" +
           cdata("$course$/" + path + "/Aufgabe " + position) +
           "</category>\n</question>\n";
    for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
      const Task& t = sheet.versions[v][i];
      const int rows = t.kind->quizRows(sheet.settings);
      const int fields =
          1 + static_cast<int>(t.kind->quizFields().size()) * rows;
      const std::string group =
          sheet.versions.size() > 1 ? groupName(v) : std::string("A");
      std::string feedback;
      for (const std::string& step : workingOf(t, kMoodleStyle)) {
        feedback += "<p>" + step + "</p>\n";
      }
      out += "<question type=\"cloze\">\n<name>" +
             cdata("Aufgabe " + position + " – Gruppe " + group + " – Code " +
                   sheet.code) +
             "</name>\n<questiontext format=\"html\">" +
             cdata(questionText(t, rows)) +
             "</questiontext>\n<generalfeedback format=\"html\">" +
             cdata(feedback) + "</generalfeedback>\n<defaultgrade>" +
             std::to_string(fields) + "</defaultgrade>\n<penalty>" + kPenalty +
             "</penalty>\n<hidden>0</hidden>\n<idnumber>" + sheet.code + "-" +
             group + "-" + position + "</idnumber>\n</question>\n";
    }
  }
  out += "</quiz>\n";
  return out;
}

}  // namespace tangent::sheet
