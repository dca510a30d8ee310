// The sheet as Moodle XML for a question bank: one category per task
// position, holding that task of every version, so that a quiz drawing a
// random question from each category gives every student numbers of their
// own, equally hard. Each question is a cloze question whose fields Moodle
// grades itself, meant for the behaviour "interactive with multiple
// tries": its hints give the tries its text promises.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "formats/graphs.h"
#include "formats/office_picture.h"
#include "formats/xml.h"
#include "io/utf8.h"
#include "sheet/extras.h"
#include "sheet/kind.h"
#include "sheet/marking.h"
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

// A decimal in ASCII with at least `significant` digits after the
// leading zeros, in fixed notation, which every Moodle reads.
std::string decimal(double v, int significant) {
  const double size = std::fabs(v);
  int decimals = significant;
  if (size > 0 && size < 1) {
    decimals = significant + static_cast<int>(std::ceil(-std::log10(size)));
  }
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%.*f", std::min(decimals, 40), v);
  return buffer;
}

// A numeric answer of this weight: a whole number with tolerance 0, so
// that only it is right; a fraction or an angle within a tolerance of
// its own size (1/150 of it, which three significant digits keep), so
// that 0 is never right for an answer other than 0. An angle of slope
// other than 0°, 45° or −45° is taken within 0.05° where that admits no
// 0°, as one decimal gives it.
std::string numerical(double value, bool exact, bool angle, int weight) {
  const std::string w = std::to_string(weight);
  if (exact) {
    return "{" + w + ":NUMERICAL:=" + decimal(value, 0) + ":0}";
  }
  const double size = std::fabs(value);
  const double tolerance = angle && size > 0.05 ? 0.05 : size / 150;
  return "{" + w + ":NUMERICAL:=" + decimal(value, 10) + ":" +
         decimal(tolerance, 4) + "}";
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

// A field's value: exact where it is a rational number, or the angle.
struct Value {
  Rational exact;
  bool isAngle = false;
  double angle = 0;

  bool whole() const {
    return isAngle ? angle == 0 || std::fabs(angle) == 45 : exact.isWhole();
  }
  double toDouble() const { return isAngle ? angle : exact.toDouble(); }
  bool operator==(const Value& o) const {
    return isAngle == o.isAngle && exact == o.exact && angle == o.angle;
  }
};

// The value of field `f` of answer `i` (from 0), 0 for a row without an
// answer and for a point on the x-axis or a triangle that a line does not
// have.
Value rowValue(const Task& t, int i, Field f) {
  if (i >= t.points()) return {};
  const Touch& a = t.touches[static_cast<std::size_t>(i)];
  switch (f) {
    case Field::X:
      return {Rational(a.x)};
    case Field::Y:
      return {Rational(a.y)};
    case Field::TangentSlope:
      return {Rational::whole(slopeOf(t, a.x))};
    case Field::M:
      return {a.m};
    case Field::B:
      return {a.b};
    case Field::N:
      return {a.m.isZero() ? Rational(0) : -a.b / a.m};
    case Field::Area:
      // A right triangle with legs |b/m| and |b|.
      if (a.m.isZero() || a.b.isZero()) return {};
      return {a.b * a.b / (Rational(2) * (a.m.negative() ? -a.m : a.m))};
    case Field::Angle: {
      constexpr double kDegrees = 57.29577951308232;  // 180/π
      const double degrees = a.m == Rational(1) ? 45
                             : a.m == Rational(-1)
                                 ? -45
                                 : std::atan(a.m.toDouble()) * kDegrees;
      return {Rational(0), true, degrees};
    }
    case Field::P:
    case Field::Q:
    case Field::Count:
      break;
  }
  return {};
}

// How a field is named in its row.
const char* fieldLabel(Field f) {
  switch (f) {
    case Field::X:
      return "x";
    case Field::Y:
      return "y";
    case Field::TangentSlope:
      return "m_t";
    case Field::M:
      return "m";
    case Field::B:
      return "b";
    case Field::N:
      return "x_N";
    case Field::Area:
      return "A";
    case Field::Angle:
      return "\\alpha";
    case Field::P:
      return "p";
    case Field::Q:
      return "q";
    case Field::Count:
      break;
  }
  return "n";
}

// One field of a question: where it stands, its value and what it pays.
struct QuizField {
  Field field;
  int row;  // from 1; 0 for the task as a whole
  Value value;
  Rational be;
  int weight = 1;
};

// A question's fields in the order it shows them: the task's own, the
// number of answers where it varies, then each row's.
struct Question {
  const Task* task = nullptr;
  int rows = 1;
  std::vector<Field> rowFields;
  std::vector<QuizField> fields;
  std::vector<Step> working;
};

Question questionOf(const Task& t, const TaskSettings& s) {
  Question q;
  q.task = &t;
  const KindQuiz& quiz = t.kind->quiz();
  q.rows = quiz.rows(s);
  q.rowFields = quiz.fields();
  if (t.axes) {
    q.rowFields.push_back(Field::N);
    q.rowFields.push_back(Field::Area);
  }
  if (t.angle) q.rowFields.push_back(Field::Angle);
  q.working = workingOf(t, kMoodleStyle);
  std::vector<Field> taskFields;
  for (const auto& [f, v] : quiz.taskFields(t)) {
    taskFields.push_back(f);
    q.fields.push_back({f, 0, {v}, Rational(0)});
  }
  if (quiz.count(s)) {
    taskFields.push_back(Field::Count);
    q.fields.push_back({Field::Count, 0, {Rational(t.points())}, Rational(0)});
  }
  for (int row = 1; row <= q.rows; ++row) {
    for (const Field f : q.rowFields) {
      q.fields.push_back({f, row, rowValue(t, row - 1, f), Rational(0)});
    }
  }
  for (const FieldPay& pay :
       quizPay(t, q.working, q.rowFields, q.rows, taskFields)) {
    for (QuizField& f : q.fields) {
      if (f.field == pay.field && f.row == pay.row) f.be = pay.be;
    }
  }
  return q;
}

// The bytes in base64, as Moodle reads a question's files.
std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return out;
}

// The students' graph of a task read off it, as a file of the question:
// a PNG, which every Moodle shows, of the picture the office documents
// draw; its name and its element in the text.
struct QuestionFile {
  std::string name, img, xml;
};

QuestionFile readingFile(const Task& t, const std::string& name) {
  const office::Picture p =
      office::pictureOf(readingLayout(t), readingTitle(t));
  QuestionFile f;
  f.name = name + ".png";
  // Shown as wide as the printed graphs, some 68 mm.
  f.img = "<p><img src=\"@@PLUGINFILE@@/" + f.name + "\" alt=\"" +
          escapeXml(p.title) + "\" width=\"360\" height=\"" +
          std::to_string(static_cast<int>(360 * p.height / p.width)) +
          "\"></p>\n";
  f.xml = "<file name=\"" + f.name + "\" path=\"/\" encoding=\"base64\">" +
          base64(office::pngOf(p)) + "</file>\n";
  return f;
}

// The weights of a category's questions: a field pays the BE of the steps
// it checks, 60 a BE, which every share of a step takes whole (a step
// shared by two fields and three rows), times the share of the variants
// whose answer there is neither 0 nor the one most of them have. Those
// two are what a student types without working: 0 into every field, or
// what is always the answer (the number of answers, a root that the way
// of solving fixes, a touching point at narrow bounds). So a field whose answer
// is the same in every variant, or 0 in every one (a row without an answer),
// pays only 1, one that is 0 in one of two groups (a horizontal tangent's
// slope) half as much as another, and neither typing zeros nor copying a
// neighbour's answers earns much. With one variant nothing is known that way.
void weigh(std::vector<Question>& category) {
  constexpr int kPerBe = 60;
  const auto n = static_cast<std::int64_t>(category.size());
  for (std::size_t k = 0; k < category[0].fields.size(); ++k) {
    const auto valueOf = [&](const Question& q) -> const Value* {
      return k < q.fields.size() ? &q.fields[k].value : nullptr;
    };
    std::int64_t guessed = 0, most = 0;
    for (const Question& q : category) {
      const Value* v = valueOf(q);
      if (!v || v->toDouble() == 0) {
        ++guessed;
        continue;
      }
      std::int64_t same = 0;
      for (const Question& r : category) {
        const Value* w = valueOf(r);
        same += w && *w == *v;
      }
      most = std::max(most, same);
    }
    const Rational differ =
        n > 1 ? Rational(n - guessed - most) / Rational(n) : Rational(1);
    for (Question& q : category) {
      if (k >= q.fields.size()) continue;
      QuizField& f = q.fields[k];
      const Rational w = f.be * Rational(kPerBe) * differ;
      f.weight = std::max(1, static_cast<int>(w.num / w.den));
    }
  }
}

std::string fieldText(const QuizField& f) {
  return numerical(f.value.toDouble(), f.value.whole(), f.value.isAngle,
                   f.weight);
}

std::string questionText(const Question& q, bool fractions,
                         const std::string& picture) {
  const Task& t = *q.task;
  const KindQuiz& quiz = t.kind->quiz();
  std::string text = "<p>" + statementOf(t, kMoodleStyle) + "</p>\n" + picture;
  bool normalForm = false;
  for (const QuizField& f : q.fields) {
    if (f.row != 0) continue;
    if (f.field == Field::Count) {
      text += "<p>Anzahl der Lösungen: " + fieldText(f) + "</p>\n";
    } else if (!normalForm) {
      normalForm = true;
      text +=
          "<p>Bringen Sie die Gleichung \\(f'(x) = m\\) auf die Normalform "
          "\\(x^2 + px + q = 0\\): ";
      bool first = true;
      for (const QuizField& g : q.fields) {
        if (g.row != 0 || g.field == Field::Count) continue;
        text += std::string(first ? "" : ", ") + "\\(" + fieldLabel(g.field) +
                " =\\) " + fieldText(g);
        first = false;
      }
      text += "</p>\n";
    }
  }
  text += "<p>" + quiz.howToFill(q.rows, kMoodleStyle);
  if (t.axes) {
    text +=
        " Dazu zu jeder Geraden \\(x_N\\), wo sie die \\(x\\)-Achse "
        "schneidet, und \\(A\\), den Flächeninhalt des Dreiecks, das sie mit "
        "den Achsen bildet (ohne Schnittpunkt oder Dreieck \\(0\\)).";
  }
  if (t.angle) {
    text +=
        " Dazu zu jeder Geraden ihren Steigungswinkel \\(\\alpha\\) in Grad "
        "auf eine Nachkommastelle, einen Winkel unter \\(0{,}1^\\circ\\) mit "
        "drei gültigen Ziffern.";
  }
  text += "</p>\n";
  for (int row = 1; row <= q.rows; ++row) {
    // The rows are numbered, not named: B₁ would suggest a second point.
    text +=
        "<p>" +
        (q.rows > 1 ? std::to_string(row) + ". Zeile" : std::string("Lösung")) +
        ":";
    bool first = true;
    for (const QuizField& f : q.fields) {
      if (f.row != row) continue;
      text += std::string(first ? " " : ", ") + "\\(" + fieldLabel(f.field) +
              " =\\) " + fieldText(f);
      first = false;
    }
    text += "</p>\n";
  }
  if (fractions) {
    text +=
        "<p>Brüche geben Sie als Dezimalzahl mit mindestens drei gültigen "
        "Ziffern ein, etwa \\(-\\frac{1}{3}\\) als \\(-0{,}333\\) (mit Punkt: "
        "-0.333).</p>\n";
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
    // A quiz has no grid to draw in.
    std::vector<Task> tasks;
    for (const std::vector<Task>& version : sheet.versions) {
      tasks.push_back(version[i]);
      tasks.back().drawing = false;
    }
    std::vector<Question> category;
    for (const Task& t : tasks) {
      category.push_back(questionOf(t, sheet.settings));
    }
    weigh(category);
    // Every variant says how to enter a fraction where any has one.
    bool fractions = false;
    for (const Question& q : category) {
      for (const QuizField& f : q.fields) {
        fractions = fractions || (!f.value.whole() && !f.value.isAngle);
      }
    }
    for (std::size_t v = 0; v < category.size(); ++v) {
      const Question& q = category[v];
      const std::string group =
          sheet.versions.size() > 1 ? groupName(v) : std::string("A");
      QuestionFile file;
      if (readsGraph(*q.task)) {
        file = readingFile(*q.task, "graph-" + position + "-" + group);
      }
      std::string feedback;
      for (const Step& step : q.working) {
        feedback +=
            "<p>" + step.text + " (" + std::to_string(step.be) + " BE)</p>\n";
      }
      out += "<question type=\"cloze\">\n<name>" +
             cdataText("Aufgabe " + position + " – Gruppe " + group +
                       " – Code " + sheet.code) +
             "</name>\n<questiontext format=\"html\">" +
             cdataText(questionText(q, fractions, file.img)) + file.xml +
             "</questiontext>\n<generalfeedback format=\"html\">" +
             cdataText(feedback) + "</generalfeedback>\n<defaultgrade>" +
             std::to_string(totalBe(q.working)) + "</defaultgrade>\n<penalty>" +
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
