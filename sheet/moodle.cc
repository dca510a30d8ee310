// The sheet as Moodle XML: a category naming the settings and the seed,
// then one cloze question per exercise, whose numeric answers Moodle
// checks itself.
#include <string>

#include "sheet/formats.h"
#include "sheet/notation.h"
#include "sheet/wording.h"

namespace tangent::sheet {
namespace {

// MathJax's inline delimiters, which Moodle's filter shows as formulas.
std::string mathJax(const std::string& formula) {
  return "\\(" + formula + "\\)";
}

const MathStyle kMoodleStyle{Notation::Latex, mathJax};

// A numeric answer with tolerance 0, in ASCII digits and minus.
std::string numerical(std::int64_t v) {
  return "{1:NUMERICAL:=" + std::to_string(v) + ":0}";
}

std::string describe(const SheetSettings& s) {
  std::string out = "Grenzen " + std::to_string(s.bounds.lower) + " bis " +
                    std::to_string(s.bounds.upper);
  if (s.points != 0) {
    out += ", " + std::to_string(s.points) + " Berührpunkt" +
           (s.points == 2 ? "e" : "");
  } else if (s.all) {
    out += ", auch ohne Berührpunkt";
  }
  if (s.degree != 0) out += ", Grad " + std::to_string(s.degree);
  if (s.repeatShapes) out += ", Formen wiederholt";
  if (s.inOrder) out += ", der Reihe nach";
  return out;
}

std::string cdata(const std::string& html) {
  // The texts are ours and hold no "]]>".
  return "<text><![CDATA[" + html + "]]></text>";
}

}  // namespace

std::string renderMoodle(const Sheet& sheet) {
  const std::string seed = std::to_string(sheet.seed);
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"
      "<question type=\"category\">\n<category>" +
      cdata("$course$/top/Tangenten/Serie " + seed + " (" +
            describe(sheet.settings) + ")") +
      "</category>\n</question>\n";
  int nr = 0;
  for (const SheetExercise& e : sheet.exercises) {
    ++nr;
    std::string text = "<p>" + taskText(e, kMoodleStyle) + "</p>\n";
    text += "<p>Anzahl dieser Punkte: " + numerical(e.points) + "</p>\n";
    if (e.points > 0) {
      text += "<p>Die Punkte, nach wachsendem \\(x\\) geordnet:</p>\n";
      for (int i = 0; i < e.points; ++i) {
        text += "<p>\\(B_" + std::to_string(i + 1) + "\\): \\(x =\\) " +
                numerical(e.x[i]) + ", \\(y =\\) " + numerical(e.y[i]) +
                "</p>\n";
      }
    }
    const std::string feedback = "<p>" + answerText(e, kMoodleStyle) + "</p>\n";
    const std::string id = "tangent-" + seed + "-" + std::to_string(nr);
    out += "<question type=\"cloze\">\n<name>" +
           cdata("Tangenten Serie " + seed + " Nr. " + std::to_string(nr)) +
           "</name>\n<questiontext format=\"html\">" + cdata(text) +
           "</questiontext>\n<generalfeedback format=\"html\">" +
           cdata(feedback) +
           "</generalfeedback>\n<penalty>0.3333333</penalty>\n"
           "<hidden>0</hidden>\n<idnumber>" +
           id + "</idnumber>\n</question>\n";
  }
  out += "</quiz>\n";
  return out;
}

}  // namespace tangent::sheet
