// The sheet as Moodle XML for a question bank: one category per task
// position, holding that task of every version, so that a quiz drawing a
// random question from each category gives every student numbers of their
// own, equally hard. Each question is a cloze question whose fields Moodle
// grades itself, meant for the behaviour "interactive with multiple
// tries": its hints give the tries its text promises.
#include <cstdio>
#include <string>

#include "formats/formats.h"
#include "formats/xml.h"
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

// In the interactive behaviour a question has one try more than hints.
const char* const kHints[] = {
    "Prüfen Sie die Ableitung und die Gleichung, die Sie lösen.",
    "Prüfen Sie die y-Koordinaten, f(x) an den gefundenen Stellen, und "
    "b = y − m · x.",
};
constexpr int kTries = 1 + sizeof kHints / sizeof kHints[0];

// A numeric answer of this weight, in ASCII: a whole number with
// tolerance 0, so that only it is right; a fraction as a decimal, taken
// within half a hundredth, as the question says.
std::string numerical(const Rational& v, int weight) {
  const std::string w = std::to_string(weight);
  if (v.isWhole()) {
    return "{" + w + ":NUMERICAL:=" + asciiNumber(v) + ":0}";
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10f", v.toDouble());
  return "{" + w + ":NUMERICAL:=" + buffer + ":0.005}";
}

// Text in CDATA sections, which Moodle reads as it stands.
std::string cdataText(const std::string& text) {
  return "<text>" + cdata(text) + "</text>";
}

// A category's name in Moodle's path, as Moodle's own export writes it:
// a slash in it doubled, and a space before a leading and after a
// trailing one, since Moodle splits at single slashes and trims names.
std::string categoryName(const std::string& name) {
  std::string out;
  for (const char c : name)
    out += c == '/' ? std::string("//") : std::string(1, c);
  if (!out.empty() && out.front() == '/') out.insert(out.begin(), ' ');
  if (!out.empty() && out.back() == '/') out.push_back(' ');
  return out;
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

// The fields of a question of these settings: the number of answers where
// it varies, then `rows` rows. Every question of a category has the same
// fields and weights whatever its answer, so that neither tells anything;
// the number counts as much as all rows and one more, so that a task with
// fewer answers than rows never gives most of its marks for typing 0.
struct Layout {
  bool count = false;
  int rows = 1;
  int countWeight = 0;
  int total = 0;
};

Layout layoutOf(const Task& t, const TaskSettings& s) {
  Layout l;
  const KindQuiz& quiz = t.kind->quiz();
  l.rows = quiz.rows(s);
  const int fields = static_cast<int>(quiz.fields().size()) * l.rows;
  l.count = quiz.count(s);
  l.countWeight = l.count ? fields + 1 : 0;
  l.total = fields + l.countWeight;
  return l;
}

std::string questionText(const Task& t, const Layout& l) {
  const KindQuiz& quiz = t.kind->quiz();
  std::string text = "<p>" + statementOf(t, kMoodleStyle) + "</p>\n";
  if (l.count) {
    text += "<p>Anzahl der Lösungen: " +
            numerical(Rational(t.points()), l.countWeight) + "</p>\n";
  }
  text += "<p>" + quiz.howToFill(l.rows, kMoodleStyle) + "</p>\n";
  for (int i = 0; i < l.rows; ++i) {
    // The rows are numbered, not named: B₁ would suggest a second point.
    text += "<p>" +
            (l.rows > 1 ? std::to_string(i + 1) + ". Zeile"
                        : std::string("Lösung")) +
            ":";
    bool first = true;
    for (const Field f : quiz.fields()) {
      const Rational v = fieldValue(t, i, f);
      text += std::string(first ? " " : ", ") + "\\(" + fieldName(f) +
              " =\\) " + numerical(v, 1);
      first = false;
    }
    text += "</p>\n";
  }
  if (quiz.mayHaveFractions()) {
    text +=
        "<p>Brüche geben Sie als Dezimalzahl mit mindestens zwei "
        "Nachkommastellen ein, etwa \\(-\\frac{1}{3}\\) als \\(-0{,}33\\) "
        "(mit Punkt: -0.33).</p>\n";
  }
  text += "<p>Sie haben " + std::to_string(kTries) +
          " Versuche; jeder weitere kostet ein Drittel der Punkte dieser "
          "Frage.</p>\n";
  return text;
}

}  // namespace

std::string renderMoodle(const Sheet& sheet) {
  const std::string path = categoryName(io::printableText(sheet.title));
  const std::size_t tasks =
      sheet.versions.empty() ? 0 : sheet.versions[0].size();
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n";
  for (std::size_t i = 0; i < tasks; ++i) {
    const std::string position = std::to_string(i + 1);
    out += "<question type=\"category\">\n<category>" +
           cdataText("$course$/" + path + "/Aufgabe " + position) +
           "</category>\n</question>\n";
    for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
      const Task& t = sheet.versions[v][i];
      const Layout layout = layoutOf(t, sheet.settings);
      const std::string group =
          sheet.versions.size() > 1 ? groupName(v) : std::string("A");
      std::string feedback;
      for (const Step& step : workingOf(t, kMoodleStyle)) {
        feedback += "<p>" + step.text + "</p>\n";
      }
      out += "<question type=\"cloze\">\n<name>" +
             cdataText("Aufgabe " + position + " – Gruppe " + group +
                       " – Code " + sheet.code) +
             "</name>\n<questiontext format=\"html\">" +
             cdataText(questionText(t, layout)) +
             "</questiontext>\n<generalfeedback format=\"html\">" +
             cdataText(feedback) + "</generalfeedback>\n<defaultgrade>" +
             std::to_string(layout.total) + "</defaultgrade>\n<penalty>" +
             kPenalty + "</penalty>\n<hidden>0</hidden>\n<idnumber>" +
             sheet.code + "-" + group + "-" + position + "</idnumber>\n";
      for (const char* hint : kHints) {
        out += "<hint format=\"html\">" +
               cdataText(std::string("<p>") + hint + "</p>") + "</hint>\n";
      }
      out += "</question>\n";
    }
  }
  out += "</quiz>\n";
  return out;
}

}  // namespace tangent::sheet
