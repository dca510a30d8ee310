#include "formats/office.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "formats/graphs.h"
#include "formats/office_picture.h"
#include "formats/page.h"
#include "io/utf8.h"
#include "sheet/kind.h"
#include "sheet/notation.h"

namespace tangent::sheet::office {
namespace {

// Shift out and shift in, which no sentence holds, open and close a
// formula until runsOf() takes them out.
constexpr char kOpen = '\x0E', kClose = '\x0F';

std::string mark(const std::string& formula) {
  return kOpen + formula + kClose;
}

std::string markChain(const std::string& formula) {
  constexpr std::string_view kEquals = " = ";
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = formula.find(kEquals); at != std::string::npos;
       at = formula.find(kEquals, from)) {
    out += mark(formula.substr(from, at - from) + " =") + " ";
    from = at + kEquals.size();
  }
  return out + mark(formula.substr(from));
}

// The classes of Unicode's line breaking (UAX #14) that the characters of
// a formula fall into; letters, digits of other kinds, superscripts,
// subscripts and the signs · = ≠ count as letters.
enum class Breaking {
  kLetter,   // AL
  kDigit,    // NU
  kOpen,     // OP: ( [
  kClose,    // CP: ) ]
  kPostfix,  // PO: the primes ′ ″ ‴, ° and %
  kPrefix,   // PR: + − ± √
  kAfter,    // BA: |, which a line may end with
  kHyphen,   // HY
  kSolidus,  // SY: /
  kInfix,    // IS: , . : ;
  kGlue,     // GL: the no-break space
};

Breaking breakingOf(char32_t c) {
  switch (c) {
    case '(':
    case '[':
      return Breaking::kOpen;
    case ')':
    case ']':
      return Breaking::kClose;
    case U'\u2032':
    case U'\u2033':
    case U'\u2034':
    case U'\u00B0':
    case '%':
      return Breaking::kPostfix;
    case '+':
    case U'\u2212':
    case U'\u00B1':
    case U'\u221A':
      return Breaking::kPrefix;
    case '|':
      return Breaking::kAfter;
    case '-':
      return Breaking::kHyphen;
    case '/':
      return Breaking::kSolidus;
    case ',':
    case '.':
    case ':':
    case ';':
      return Breaking::kInfix;
    case U'\u00A0':
      return Breaking::kGlue;
  }
  return c >= '0' && c <= '9' ? Breaking::kDigit : Breaking::kLetter;
}

// Whether a line may break between a and b, where no space stands between
// them: what the rules of UAX #14 forbid is listed (the rule's number
// beside it), the rest allows a break. Where a rule holds only in a
// numeric context, or where a word processor breaks though the rule
// forbids it, a break counts as allowed, which costs at most a needless
// word joiner.
bool breakable(Breaking a, Breaking b) {
  using B = Breaking;
  const auto word = [](B c) { return c == B::kLetter || c == B::kDigit; };
  if (b == B::kGlue) return a == B::kAfter || a == B::kHyphen;  // 12a
  if (a == B::kGlue) return false;                              // 12
  if (b == B::kClose || b == B::kInfix || b == B::kSolidus) {
    return false;  // 13
  }
  if (a == B::kOpen) return false;                         // 14
  if (b == B::kAfter || b == B::kHyphen) return false;     // 21
  if (word(a) && word(b)) return false;                    // 23, 28
  if (word(a) && b == B::kOpen) return false;              // 30
  if (a == B::kClose && word(b)) return false;             // 30
  if ((a == B::kPrefix || a == B::kPostfix) && word(b)) {  // 24, 25
    return false;
  }
  // LibreOffice breaks between a letter and a prime, which rule 24
  // forbids: "f" and "′(x)" would part.
  if (word(a) && b == B::kPrefix) return false;  // 24, 25
  if (a == B::kInfix && word(b)) return false;   // 29, 25
  return true;
}

// The formula with word joiners where a line could break inside it.
std::string joined(const std::string& formula) {
  std::string out;
  std::size_t i = 0;
  bool first = true;
  Breaking before = Breaking::kLetter;
  while (i < formula.size()) {
    const std::size_t start = i;
    const Breaking now = breakingOf(io::nextCodePoint(formula, i));
    if (!first && breakable(before, now)) out += "\u2060";
    out.append(formula, start, i - start);
    before = now;
    first = false;
  }
  return out;
}

}  // namespace

const MathStyle kStyle{Notation::Text, mark};
const MathStyle kWorkingStyle{Notation::Text, markChain};

std::vector<Run> runsOf(const std::string& sentence) {
  std::vector<Run> runs;
  Run current;
  auto close = [&] {
    if (current.formula) current.text = joined(current.text);
    if (!current.text.empty()) runs.push_back(current);
    current = Run();
  };
  for (char c : sentence) {
    if (c == kOpen || c == kClose) {
      close();
      current.formula = c == kOpen;
    } else if (c == ' ' && current.formula) {
      current.text += "\u00A0";
    } else {
      current.text += c;
    }
  }
  close();
  return runs;
}

bool Look::empty() const {
  return !beforeMm && !afterMm && !lineHeightPercent && !fontPt && !bold &&
         colour == nullptr && !alignEnd && !keepWithNext && !keepTogether &&
         outline == 0 && hangingMm == 0 && tabs.empty();
}

std::vector<ParagraphStyle> paragraphStyles(int spaceMm) {
  using A = TabStop::Align;
  return {
      {Style::kStandard, "Standard", "Standard",
       Look().before(0).after(0).lineHeight(115)},
      {Style::kTitle, "Blatttitel", "Blatttitel",
       Look().after(2).size(16).strong().withNext().heading(1)},
      {Style::kGroup, "Gruppe", "Gruppe", Look().after(1).size(12).strong()},
      {Style::kCode, "Code", "Code",
       Look().after(2).size(10).inColour("333333")},
      // Each label's line runs to a tab stop filled with a rule, so that
      // it keeps to the width of the page.
      {Style::kNameLine, "Namenszeile", "Namenszeile",
       Look()
           .before(5)
           .after(3)
           .lineHeight(150)
           .tab(kTextWidthMm * 0.52, A::kLeft, true)
           .tab(kTextWidthMm * 0.74, A::kLeft, true)
           .tab(kTextWidthMm, A::kRight, true)},
      {Style::kMarks, "Punkte", "Punkte", Look().after(4).toTheEnd()},
      // An instruction stands with the first task it heads.
      {Style::kInstruction, "Anweisung", "Anweisung",
       Look().after(2).withNext()},
      // A task with its number hanging left of it and its marks at the
      // right end of its last line.
      {Style::kTask, "Aufgabe", "Aufgabe",
       Look()
           .after(2.5)
           .whole()
           .hanging(kListIndentMm)
           .tab(kTextWidthMm, A::kRight)},
      {Style::kAnswer, "Loesung", "Lösung", Look().before(1).withNext()},
      // A step's BE stand at the right margin, by a tab.
      {Style::kWorking, "Rechenweg", "Rechenweg",
       Look().size(10).withNext().whole().tab(kTextWidthMm, A::kRight)},
      // The room for working is the space above an empty paragraph of
      // tiny type, so that a teacher sets its height in one place.
      {Style::kSpace, "Platz", "Platz für die Rechnung",
       Look()
           .before(spaceMm > 0 ? spaceMm : 20)
           .after(0)
           .lineHeight(100)
           .size(2)},
      {Style::kKey, "Loesungen", "Lösungen",
       Look().after(3).size(14).strong().withNext().heading(2)},
      {Style::kKeyNumber, "SchluesselNummer", "Schlüssel Nummer",
       Look().before(1).size(10).strong().withNext()},
      // The working of an answer stays with its graph and is not split.
      {Style::kKeyText, "SchluesselText", "Schlüssel Text",
       Look().lineHeight(110).size(8).withNext().whole().tab(kKeyColumnWidthMm,
                                                             A::kRight)},
      {Style::kConditions, "Bearbeitung", "Bearbeitungszeit und Hilfsmittel",
       Look().after(2)},
      // A grade, its BE and its least share, in columns.
      {Style::kGrades, "Notenschluessel", "Notenschlüssel",
       Look().size(10).withNext().tab(55, A::kRight).tab(62, A::kLeft)},
      {Style::kPicture, "Grafik", "Grafik", Look().before(1).after(3)},
      {Style::kFooter, "Fusszeile", "Fußzeile", Look().size(9)},
  };
}

const ParagraphStyle& paragraphStyle(const std::vector<ParagraphStyle>& all,
                                     Style s) {
  for (const ParagraphStyle& p : all) {
    if (p.style == s) return p;
  }
  throw std::logic_error("kein Absatzformat für einen Zweck des Blattes");
}

const CharacterStyle kFormula{"Formel", "Formel", false, true};
const CharacterStyle kBold{"Fett", "Fett", true, false};

std::string fixed(double v, int decimals) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  std::string s(buffer);
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') {
    s.erase(0, 1);
  }
  return s;
}

namespace {

Inline text(std::string words) {
  return {Inline::Kind::kText, std::move(words)};
}
Inline tab() { return {Inline::Kind::kTab, {}}; }

// A sentence with its formulas in runs of their own.
std::vector<Inline> sentence(const std::string& s) {
  std::vector<Inline> out;
  for (Run& r : runsOf(s)) {
    out.push_back({r.formula ? Inline::Kind::kFormula : Inline::Kind::kText,
                   std::move(r.text)});
  }
  return out;
}

// The steps of the working, a line each, in one paragraph that is not
// split: LibreOffice lets a long chain of paragraphs kept together break
// after all. With `marks`, each step's BE at the right margin (by the
// style's tab) and their sum on the last line.
std::vector<Inline> steps(const std::vector<Step>& working, bool marks) {
  std::vector<Inline> out;
  for (const Step& step : working) {
    if (!out.empty()) out.push_back({Inline::Kind::kBreak, {}});
    for (Inline& i : sentence(step.text)) out.push_back(std::move(i));
    if (marks && step.be > 0) {
      out.push_back({Inline::Kind::kTab, {}});
      // "1 BE" as one word: where a step's last line is full, the two
      // move to the next line together, right at the margin by the tab,
      // instead of "1" at the end of one line and "BE" at the start of
      // the next.
      out.push_back(
          {Inline::Kind::kText, std::to_string(step.be) + "\u00A0BE"});
    }
  }
  if (marks) {
    out.push_back({Inline::Kind::kBreak, {}});
    out.push_back({Inline::Kind::kTab, {}});
    out.push_back({Inline::Kind::kBold, sumText(totalBe(working))});
  }
  return out;
}

// The PNG of a graph: the web page renders both office formats of a
// sheet as soon as it is made, and again at each change of title, so each
// picture is drawn once and kept, by its SVG, which shows all that it
// shows. The store is emptied now and then, so that it stays small; the
// command and the page's worker each run one thread.
const std::string& pngOfSvg(const Picture& picture, std::string svg) {
  static std::map<std::string, std::string> drawn;
  const auto found = drawn.find(svg);
  if (found != drawn.end()) return found->second;
  if (drawn.size() >= 256) drawn.clear();
  return drawn.emplace(std::move(svg), pngOf(picture)).first->second;
}

// The one writer of both packages: the walk of the sheet's pages
// (formats/page.h) as paragraphs of the style table, told to the dialect.
class OfficeWriter : public PageWriter {
 public:
  // `dialect` and `zip` must outlive the writer.
  OfficeWriter(Dialect& dialect, io::ZipWriter& zip) : d_(dialect), zip_(zip) {}

  const MathStyle& style() const override { return kStyle; }
  const MathStyle& workingStyle() const override { return kWorkingStyle; }

  void beginDocument(const Sheet& sheet) override {
    info_ = {io::printableText(sheet.title), sheet.code, sheet.page.spaceMm};
    key_ = sheet.key;
    styles_ = paragraphStyles(sheet.page.spaceMm);
    d_.begin(info_, zip_);
  }

  void endDocument() override { d_.finish(zip_, pictures_); }

  void beginTasks(const Part& part) override {
    beginPart(part, "Aufgaben", "Aufgaben", part.group);
    paragraph(Style::kTitle, {text(info_.title)});
    if (!part.group.empty()) paragraph(Style::kGroup, {text(part.group)});
    paragraph(Style::kCode, {text("Code: " + info_.code)});
  }

  void nameLine() override {
    paragraph(Style::kNameLine,
              {text(std::string(kNameLabel) + ": "), tab(),
               text(std::string(" ") + kClassLabel + ": "), tab(),
               text(std::string(" ") + kDateLabel + ": "), tab()});
  }

  void conditions(int minutes, const std::string& aids) override {
    paragraph(Style::kConditions, {text(conditionsText(minutes, aids))});
  }

  void totalMarks(int marks) override {
    paragraph(Style::kMarks,
              {text("Erreichte BE: ____ von " + std::to_string(marks))});
  }

  void beginList(const std::string& instruction) override {
    if (!instruction.empty()) {
      paragraph(Style::kInstruction, sentence(instruction));
    }
    inList_ = false;
  }

  void task(const TaskEntry& e) override {
    if (e.number > 0) {
      // A list of its own for each kind, numbered on from the one before.
      if (!inList_) d_.beginList(e.number);
      inList_ = true;
      d_.beginItem();
    }
    std::vector<Inline> item = sentence(e.text);
    if (e.marks > 0) {
      item.push_back(tab());
      item.push_back(text("(" + marksText(e.marks) + ")"));
    }
    // A task keeps with its pictures, its room for working and its answer
    // when inline; the answer after a room stays whole itself.
    const bool more = e.reading || e.grid || e.spaceMm > 0;
    Look own;
    if (e.withAnswer) {
      own.withNext().after(0);
    } else if (more) {
      own.withNext();
    }
    paragraph(Style::kTask, std::move(item), std::move(own));
    // The students' pictures as large as the key's graphs, so that one
    // laid over the other matches.
    auto students = [&](Picture p, bool last) {
      Look keep;
      if (!last || e.spaceMm > 0 || (e.withAnswer && e.spaceMm == 0)) {
        keep.withNext();
      }
      paragraph(Style::kPicture, {picture(p, kKeyGraphWidthMm)},
                std::move(keep));
    };
    if (e.reading) {
      students(pictureOf(readingLayout(*e.task), readingTitle(*e.task)),
               !e.grid);
    }
    if (e.grid) {
      students(pictureOf(gridLayout(*e.task), gridTitle(*e.task)), true);
    }
    // The room before the answer, which follows it.
    if (e.spaceMm > 0) paragraph(Style::kSpace, {});
    if (e.withAnswer) {
      std::vector<Inline> answer = {{Inline::Kind::kBold, "Lösung:"},
                                    text(" ")};
      for (Inline& i : sentence(e.answer)) answer.push_back(std::move(i));
      paragraph(Style::kAnswer, std::move(answer));
      paragraph(Style::kWorking, steps(e.working, e.marks > 0));
      if (e.graph) {
        paragraph(Style::kPicture, {picture(*e.task, kInlineGraphWidthMm)});
      }
    }
    if (e.number > 0) d_.endItem();
  }

  void endList() override {
    if (inList_) d_.endList();
    inList_ = false;
  }

  void endTasks(const Part&) override { d_.endPart(); }

  void beginKey(const Part& part) override {
    const std::string key =
        "Lösungen" + (part.group.empty() ? "" : " – " + part.group);
    beginPart(part, "Loesungen", "Lösungen", key);
    // The key alone opens with the sheet's heading.
    if (key_ == KeyMode::Only && part.firstKey) {
      paragraph(Style::kTitle, {text(info_.title)});
      paragraph(Style::kCode, {text("Code: " + info_.code)});
    }
    paragraph(Style::kKey, {text(key)});
    d_.beginColumns();
  }

  void keyEntry(const KeyEntry& e) override {
    paragraph(Style::kKeyNumber, {text(keyHeading(e))});
    // Without a graph, the working ends the entry and lets the next one go
    // to another column.
    Look own;
    if (!e.graph) own.withNext(false).after(3);
    paragraph(Style::kKeyText, steps(e.working, e.marks), std::move(own));
    if (e.graph) {
      paragraph(Style::kPicture, {picture(*e.task, kKeyGraphWidthMm)});
    }
  }

  void gradeTable(const std::vector<GradeRow>& rows, int total) override {
    grades_ = rows;
    gradesTotal_ = total;
  }

  // The grade table after the columns, across the page.
  void endKey(const Part&) override {
    d_.endColumns();
    if (!grades_.empty()) {
      paragraph(
          Style::kKeyNumber,
          {text("Notenschlüssel (" + std::to_string(gradesTotal_) + " BE)")});
      for (std::size_t i = 0; i < grades_.size(); ++i) {
        const GradeWords w = gradeWords(grades_, i, " ", "–", percentText);
        Look own;
        if (i + 1 == grades_.size()) own.withNext(false);
        paragraph(Style::kGrades,
                  {text(w.grade), tab(), text(w.be), tab(), text(w.share)},
                  std::move(own));
      }
      grades_.clear();
    }
    d_.endPart();
  }

 private:
  void beginPart(const Part& part, const std::string& id,
                 const std::string& shown, const std::string& footer) {
    // "Gruppe B" gives "_B" to the names of its parts.
    const std::string letter =
        part.group.empty() ? "" : part.group.substr(part.group.rfind(' ') + 1);
    d_.beginPart({id + (letter.empty() ? "" : "_" + letter),
                  shown + (letter.empty() ? "" : " " + letter), footer,
                  part.key});
  }

  void paragraph(Style s, std::vector<Inline> content, Look own = {}) {
    d_.paragraph(
        {&paragraphStyle(styles_, s), std::move(own), std::move(content)});
  }

  // The graph's files go into the package at once, so that only one
  // picture at a time is held in memory.
  Inline picture(const Task& t, double widthMm) {
    return picture(pictureOf(t), widthMm);
  }
  Inline picture(const Picture& p, double widthMm) {
    const int n = ++pictures_;
    const std::string name = d_.pictureName(n);
    std::string svg = svgOf(p);
    zip_.add(name + ".svg", svg);
    if (d_.pngBeside()) zip_.add(name + ".png", pngOfSvg(p, std::move(svg)));
    return {Inline::Kind::kPicture, p.title, n, widthMm,
            widthMm * p.height / p.width};
  }

  Dialect& d_;
  io::ZipWriter& zip_;
  DocumentInfo info_;
  KeyMode key_ = KeyMode::Separate;
  std::vector<ParagraphStyle> styles_;
  bool inList_ = false;
  int pictures_ = 0;
  std::vector<GradeRow> grades_;  // the table that follows the key's columns
  int gradesTotal_ = 0;
};

}  // namespace

void writeOffice(const Sheet& sheet, Dialect& dialect, io::ByteSink& out) {
  io::ZipWriter zip(out);
  OfficeWriter writer(dialect, zip);
  writePages(sheet, writer);
  zip.finish();
}

}  // namespace tangent::sheet::office
