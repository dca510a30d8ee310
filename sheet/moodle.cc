// The sheet as Moodle XML for a question bank: one category per task
// position, holding that task of every version, so that a quiz drawing a
// random question from each category gives every student numbers of their
// own, equally hard. Each question is a cloze question whose fields Moodle
// grades itself.
#include <string>

#include "io/utf8.h"
#include "sheet/formats.h"
#include "sheet/notation.h"
#include "sheet/wording.h"
#include "sheet/working.h"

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

// Every question of a run offers as many rows as its most generous task
// could need, so that no layout tells how many points there are.
int rowsOf(const SheetSettings& s) {
  return s.degree == 2 || s.points == 1 ? 1 : 2;
}

std::string questionText(const SheetExercise& e, int rows) {
  std::string text = "<p>" + taskText(e, kMoodleStyle) + "</p>\n";
  text += "<p>Anzahl dieser Punkte: " + numerical(e.points) + "</p>\n";
  if (rows == 2) {
    text +=
        "<p>Tragen Sie die Punkte nach wachsendem \\(x\\) geordnet ein, "
        "jeweils "
        "mit dem Achsenabschnitt \\(b\\) ihrer Tangente \\(y = mx + b\\). Gibt "
        "es weniger als zwei Punkte, so tragen Sie in jedes Feld einer Zeile "
        "ohne Punkt \\(0\\) ein.</p>\n";
  } else {
    text +=
        "<p>Tragen Sie den Punkt ein, mit dem Achsenabschnitt \\(b\\) seiner "
        "Tangente \\(y = mx + b\\).</p>\n";
  }
  for (int i = 0; i < rows; ++i) {
    const bool given = i < e.points;
    // The rows are numbered, not named: B₁ would suggest a second point.
    text += "<p>" + (rows == 2 ? std::to_string(i + 1) + ". Punkt" : "Punkt") +
            ": \\(x =\\) " + numerical(given ? e.x[i] : 0) + ", \\(y =\\) " +
            numerical(given ? e.y[i] : 0) + ", \\(b =\\) " +
            numerical(given ? tangentIntercept(e, i) : 0) + "</p>\n";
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
  const int rows = rowsOf(sheet.settings);
  const int fields = 1 + 3 * rows;
  const std::size_t tasks =
      sheet.versions.empty() ? 0 : sheet.versions[0].size();
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
  for (std::size_t i = 0; i < tasks; ++i) {
    const std::string position = std::to_string(i + 1);
    out += "<question type=\"category\">\n<category>" +
           cdata("$course$/" + path + "/Aufgabe " + position) +
           "</category>\n</question>\n";
    for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
      const SheetExercise& e = sheet.versions[v][i];
      const std::string group =
          sheet.versions.size() > 1 ? groupName(v) : std::string("A");
      std::string feedback;
      for (const std::string& step : workingSteps(e, kMoodleStyle)) {
        feedback += "<p>" + step + "</p>\n";
      }
      out += "<question type=\"cloze\">\n<name>" +
             cdata("Aufgabe " + position + " – Gruppe " + group + " – Code " +
                   sheet.code) +
             "</name>\n<questiontext format=\"html\">" +
             cdata(questionText(e, rows)) +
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
