// The sheet as one self-contained web page: no script, no file, font or
// address from outside. It prints on A4, each group and each key from a
// new page, with the part, its page number and the code in every page's
// footer.
#include <string>
#include <string_view>

#include "formats/formats.h"
#include "formats/graphs.h"
#include "formats/page.h"
#include "formats/xml.h"
#include "io/utf8.h"
#include "sheet/wording.h"

namespace tangent::sheet {
namespace {

// The formulas hold only digits, letters and signs that need no escaping.
std::string span(const std::string& formula) {
  return "<span class=\"m\">" + formula + "</span>";
}

const MathStyle kHtmlStyle{Notation::Text, span};

// The working's chains of equations are longer than a column of the key is
// wide: they may break after an equals sign, and nowhere else, so that no
// term, point or equation of a tangent is split.
std::string chainSpan(const std::string& formula) {
  constexpr std::string_view kEquals = " = ";
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = formula.find(kEquals); at != std::string::npos;
       at = formula.find(kEquals, from)) {
    out += span(formula.substr(from, at - from) + " =") + " ";
    from = at + kEquals.size();
  }
  return out + span(formula.substr(from));
}

const MathStyle kHtmlWorkingStyle{Notation::Text, chainSpan};

constexpr const char* kStyle =
    R"(body { font-family: Georgia, "Times New Roman", serif; line-height: 1.45;
  max-width: 46em; margin: 0 auto; padding: 1em; color: #111; }
h1 { font-size: 1.5em; margin-bottom: 0.2em; }
h2 { font-size: 1.25em; }
.code, .group { color: #333; margin: 0.2em 0; }
.group { font-weight: bold; }
.name-line { display: flex; gap: 1.2em; margin: 1em 0 0.6em; }
.name-line span { flex: 1; border-bottom: 1px solid #111; }
.name-line span.wide { flex: 2.5; }
.total { text-align: right; }
.m { white-space: nowrap; }
ol.tasks li { margin-bottom: 0.7em; break-inside: avoid; }
ol.tasks li.parted { break-inside: auto; }
ol.tasks li.parted > div { break-inside: avoid; }
.instruction { break-inside: avoid; break-after: avoid; page-break-after: avoid; }
.marks { float: right; margin-left: 1em; }
.answer { margin: 0.3em 0; }
.working p { margin: 0.1em 0; }
.working .be { float: right; margin-left: 1em; white-space: nowrap; }
.working .sum { text-align: right; font-weight: bold; }
table.grades { border-collapse: collapse; margin: 0.4em 0 1em; }
table.grades td, table.grades th { padding: 0.1em 0.8em 0.1em 0;
  text-align: left; }
table.grades td.be { text-align: right; }
.version + .version, .key { break-before: page; page-break-before: always; }
main > .key:first-child { break-before: auto; page-break-before: auto; }
ol.key-list { display: grid; grid-template-columns: 1fr 1fr; gap: 0.4em 2em;
  list-style: none; padding-left: 0; margin: 0; }
ol.key-list h3.nr { font-size: 1.1em; margin: 0.2em 0 0.1em; }
ol.key-list li { break-inside: avoid; page-break-inside: avoid;
  font-size: 0.68em; line-height: 1.2; }
ol.key-list svg.graph { max-width: 76%; margin: 0.2em 0 0; }
svg.graph { display: block; width: 100%; max-width: 26em; height: auto;
  break-inside: avoid; margin: 0.4em 0 0.8em; }
svg.graph .grid { stroke: #ddd; stroke-width: 1; }
svg.graph .frame { fill: none; stroke: #888; stroke-width: 1; }
svg.graph .axis { stroke: #555; stroke-width: 1.2; }
svg.graph .f { fill: none; stroke: #1f4fbf; stroke-width: 2; }
svg.graph .t { stroke: #c0392b; stroke-width: 1.5; }
svg.graph .p { fill: #111; }
svg.graph text { font: 11px sans-serif; fill: #222; }
svg.graph .label { font-size: 12px; }
@media (max-width: 40em) { ol.key-list { grid-template-columns: 1fr; } }
/* Padding after a key that fills its last page would start a page of its own.
   On paper every graph is 68 mm wide, about 80% of a column of the key: its
   ticks, 16 of its 360 units, print at about 8.6 pt, and ten answers take two
   pages. A students' grid and the key's graph of its task, of one window and
   one frame, are then drawn to one scale, and one laid over the other shows
   where a drawing is off. */
@media print { body { padding-bottom: 0; }
  svg.graph, ol.key-list svg.graph { width: 68mm; max-width: none; } }
)";

// A part of the printed sheet: a group's tasks or its answers.
struct PrintedPart {
  std::string name;  // "Gruppe A", "Lösungen Gruppe A", "Lösungen" or empty
  bool key = false;
};

// The paper's rules: A4, and a named page for each part (the n-th section
// of <main>), whose footer names the part and the code and counts the
// part's pages in a counter of its own that the page rule steps on each of
// them. The key is for the teacher's desk: narrower margins hold more.
// Chromium counts no pages of a part, only the document's (counter(pages)),
// so the footer says "von N" only where the document is one part.
std::string pageStyle(const std::vector<PrintedPart>& parts,
                      const std::string& code) {
  std::string out = "@page { size: A4; margin: 16mm 16mm 18mm; }\n";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    const std::string page = "p" + number;
    // The names and the code hold only letters, digits, spaces and
    // hyphens. (Appended, not concatenated: GCC 12 warns falsely on
    // " " + s.)
    std::string name = parts[i].name;
    if (!name.empty()) name.append(" · ");
    out.append("main > section:nth-child(").append(number);
    out.append(") { page: ").append(page).append("; }\n");
    out.append("@page ").append(page).append(" { ");
    if (parts[i].key) out.append("margin: 11mm 12mm 15mm; ");
    out.append("counter-increment: ").append(page).append(";\n");
    out.append("  @bottom-center { content: \"").append(name);
    out.append("Seite \" counter(").append(page).append(")");
    if (parts.size() == 1) out.append(" \" von \" counter(pages)");
    out.append(" \" · Code: ").append(code);
    out.append("\"; font: 9pt Georgia, serif; } }\n");
  }
  return out;
}

// The steps of the working, with `marks` each step's BE at the right
// margin and their sum last.
std::string working(const std::vector<Step>& steps, bool marks) {
  std::string out = "<div class=\"working\">\n";
  for (const Step& step : steps) {
    const std::string be = marks ? stepBe(step) : std::string();
    out +=
        "<p>" +
        (be.empty() ? std::string() : "<span class=\"be\">" + be + "</span>") +
        step.text + "</p>\n";
  }
  if (marks) {
    out += "<p class=\"sum\">" + sumText(totalBe(steps)) + "</p>\n";
  }
  return out + "</div>\n";
}

class HtmlWriter : public PageWriter {
 public:
  const MathStyle& style() const override { return kHtmlStyle; }
  const MathStyle& workingStyle() const override { return kHtmlWorkingStyle; }

  void beginDocument(const Sheet& sheet) override {
    title_ = escapeHtml(sheet.title);
    code_ = sheet.code;
    key_ = sheet.key;
    out =
        "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta "
        "charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, "
        "initial-scale=1\">\n<title>" +
        title_ + " – Code " + code_ + "</title>\n<style>\n";
    // The rules of the paper follow once the parts are known.
    paperAt_ = out.size();
    out += std::string(kStyle) + "</style>\n</head>\n<body>\n<main>\n";
  }

  void endDocument() override {
    out.insert(paperAt_, pageStyle(parts_, code_));
    out += "</main>\n</body>\n</html>\n";
  }

  void beginTasks(const Part& part) override {
    parts_.push_back({part.group, false});
    out += "<section class=\"version\">\n<h1>" + title_ + "</h1>\n";
    if (!part.group.empty()) {
      out += "<p class=\"group\">" + part.group + "</p>\n";
    }
    out += "<p class=\"code\">Code: " + code_ + "</p>\n";
  }

  void nameLine() override {
    out += std::string("<div class=\"name-line\">") + kNameLabel +
           ": <span class=\"wide\"></span> " + kClassLabel +
           ": <span></span> " + kDateLabel + ": <span></span></div>\n";
  }

  void conditions(int minutes, const std::string& aids) override {
    out += "<p class=\"conditions\">" +
           escapeHtml(conditionsText(minutes, aids)) + "</p>\n";
  }

  void totalMarks(int marks) override {
    out += "<p class=\"total\">Erreichte BE: ____ von " +
           std::to_string(marks) + "</p>\n";
  }

  void beginList(const std::string& instruction) override {
    if (!instruction.empty()) {
      out += "<p class=\"instruction\">" + instruction + "</p>\n";
    }
    out += "<ol class=\"tasks\">\n";
  }

  void task(const TaskEntry& e) override {
    // Numbered as given: the lists of several kinds count on. A task
    // stays on one page with its pictures and its room; its answer when
    // inline stays with it where neither room nor pictures part them,
    // else follows them and stays whole itself.
    const bool parted = e.withAnswer && (e.spaceMm > 0 || e.reading || e.grid);
    out += "<li";
    if (e.number > 0) out += " value=\"" + std::to_string(e.number) + "\"";
    if (parted) out += " class=\"parted\"";
    out += ">";
    if (parted) out += "<div class=\"task\">";
    out += "<p>";
    if (e.marks > 0) {
      out += "<span class=\"marks\">(" + marksText(e.marks) + ")</span>";
    }
    out += e.text + "</p>\n";
    if (e.reading) out += svgReading(*e.task, ++graph_);
    if (e.grid) out += svgGrid(*e.task, ++graph_);
    if (e.spaceMm > 0) {
      out +=
          "<div class=\"space\" style=\"height: " + std::to_string(e.spaceMm) +
          "mm\"></div>\n";
    }
    if (parted) out += "</div>\n<div class=\"inline-answer\">";
    if (e.withAnswer) {
      out += "<p class=\"answer\"><strong>Lösung:</strong> " + e.answer +
             "</p>\n" + working(e.working, e.marks > 0);
      if (e.graph) out += svgGraph(*e.task, ++graph_);
    }
    if (parted) out += "</div>";
    out += "</li>\n";
  }

  void endList() override { out += "</ol>\n"; }
  void endTasks(const Part&) override { out += "</section>\n"; }

  void beginKey(const Part& part) override {
    // (Appended, not concatenated: GCC 12 warns falsely on " " + s.)
    std::string name = "Lösungen";
    if (!part.group.empty()) name.append(" ").append(part.group);
    parts_.push_back({name, true});
    out += "<section class=\"key\">\n";
    // The key alone opens with the sheet's heading.
    if (key_ == KeyMode::Only && part.firstKey) {
      out += "<h1>" + title_ + "</h1>\n<p class=\"code\">Code: " + code_ +
             "</p>\n";
    }
    out += "<h2>Lösungen" + (part.group.empty() ? "" : " – " + part.group) +
           "</h2>\n<ol class=\"key-list\">\n";
  }

  void keyEntry(const KeyEntry& e) override {
    out += "<li><h3 class=\"nr\">" + keyHeading(e) + "</h3>\n" +
           working(e.working, e.marks);
    if (e.graph) out += svgGraph(*e.task, ++graph_);
    out += "</li>\n";
  }

  // After the list of answers, a table of each grade's BE.
  void gradeTable(const std::vector<GradeRow>& rows, int total) override {
    const bool points = rows.size() > 6;
    grades_ = "<h3>Notenschlüssel (" + std::to_string(total) +
              " BE)</h3>\n<table class=\"grades\">\n<tr><th>" +
              (points ? "Punkte" : "Note") +
              "</th><th>BE</th><th>Anteil</th></tr>\n";
    for (const GradeRow& row : rows) {
      const std::string be =
          row.from > row.to ? std::string("–")
          : row.from == row.to
              ? std::to_string(row.to)
              : std::to_string(row.from) + " bis " + std::to_string(row.to);
      const std::string share =
          row.share.isZero()
              ? "unter " + percentText(rows[rows.size() - 2].share)
              : "ab " + percentText(row.share);
      grades_ += "<tr><td>" + row.grade + "</td><td class=\"be\">" + be +
                 "</td><td>" + share + "</td></tr>\n";
    }
    grades_ += "</table>\n";
  }

  void endKey(const Part&) override {
    out += "</ol>\n" + grades_ + "</section>\n";
    grades_.clear();
  }

  std::string out;

 private:
  std::string title_, code_;
  KeyMode key_ = KeyMode::Separate;
  int graph_ = 0;
  std::vector<PrintedPart> parts_;
  std::string grades_;  // the table that follows the key's list
  std::size_t paperAt_ = 0;
};

}  // namespace

std::string escapeHtml(const std::string& raw) {
  return escapeXml(io::printableText(raw));
}

std::string renderHtml(const Sheet& sheet) {
  HtmlWriter writer;
  writePages(sheet, writer);
  return writer.out;
}

}  // namespace tangent::sheet
