// The sheet as one self-contained web page: no script, no file, font or
// address from outside. It prints on A4, each group and each key from a
// new page, with the code and the page number in every page's footer.
#include <string>
#include <string_view>

#include "io/utf8.h"
#include "sheet/formats.h"
#include "sheet/graph.h"
#include "sheet/wording.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

// The formulas hold only digits, letters and signs that need no escaping.
std::string span(const std::string& formula) {
  return "<span class=\"m\">" + formula + "</span>";
}

// For running text: each formula becomes one span, and the `.m` rule's nowrap keeps a line from
// breaking inside it.
const MathStyle kHtmlStyle{Notation::Text, span};

// The working's chains of equations are longer than a column of the key is
// wide: they may break after an equals sign, and nowhere else, so that no
// term, point or equation of a tangent is split.
std::string chainSpan(const std::string& formula) {
  // "f(2) = 4 − 1 = 3" becomes three spans, "f(2) =", "4 − 1 =" and "3". The space after each
  // equals sign stands outside the spans, so it is the one place where nowrap lets the line break.
  constexpr std::string_view kEquals = " = ";
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = formula.find(kEquals); at != std::string::npos;
       at = formula.find(kEquals, from)) {
    out += span(formula.substr(from, at - from) + " =") + " ";
    from = at + kEquals.size();
  }
  // What follows the last equals sign; a formula without " = " arrives here whole and comes out
  // just as from span().
  return out + span(formula.substr(from));
}

const MathStyle kHtmlWorkingStyle{Notation::Text, chainSpan};

// `.key` starts a new page, but the rule for `main > .key:first-child` lifts that for a key that
// opens the document, which would otherwise follow an empty page. It matches only while nothing
// stands before that section inside main.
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
.marks { float: right; margin-left: 1em; }
.answer { margin: 0.3em 0; }
.working p { margin: 0.1em 0; }
.version + .version, .key { break-before: page; page-break-before: always; }
main > .key:first-child { break-before: auto; page-break-before: auto; }
ol.key-list { display: grid; grid-template-columns: 1fr 1fr; gap: 0.4em 2em;
  padding-left: 1.6em; margin: 0; }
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
/* Padding after a key that fills its last page would start a page of its own. */
@media print { body { padding-bottom: 0; } }
)";

// The footer text ends with two closing braces, one for its last margin box and one for the @page
// rule around it. That is why both @page rules below open a brace and leave the closing to the
// footer.
std::string pageStyle(const Sheet& sheet) {
  // The code holds only letters, digits and hyphens.
  const std::string footer =
      "  @bottom-left { content: \"Code: " + sheet.code +
      "\"; font: 9pt Georgia, serif; }\n"
      "  @bottom-right { content: \"Seite \" counter(page) \" von \" "
      "counter(pages); font: 9pt Georgia, serif; } }\n";
  // The key is for the teacher's desk: narrower margins hold more.
  return "@page { size: A4; margin: 16mm 16mm 18mm;\n" + footer +
         "@page key { margin: 11mm 12mm 15mm;\n" + footer +
         ".key { page: key; }\n";
}

// The steps go into the page as they are, since they already carry the spans from chainSpan;
// escaping them here would print the tags as text.
std::string working(const SheetExercise& e) {
  std::string out = "<div class=\"working\">\n";
  for (const std::string& step : workingSteps(e, kHtmlWorkingStyle)) {
    out += "<p>" + step + "</p>\n";
  }
  return out + "</div>\n";
}

// The empty spans are the lines to write on, drawn by their bottom border. They share the width
// the labels and gaps leave as 2.5 : 1 : 1, so 450 px would give 250, 100 and 100.
std::string nameLine() {
  return std::string("<div class=\"name-line\">") + kNameLabel +
         ": <span class=\"wide\"></span> " + kClassLabel + ": <span></span> " +
         kDateLabel + ": <span></span></div>\n";
}

// `title` must already be escaped, as it is inserted unchanged. `graph` is the number of the last
// graph drawn anywhere on the page and is counted on here.
std::string tasksOf(const Sheet& sheet, std::size_t v, const std::string& title,
                    int& graph) {
  const std::vector<SheetExercise>& tasks = sheet.versions[v];
  const std::string group = groupTitle(sheet, v);
  std::string out = "<section class=\"version\">\n<h1>" + title + "</h1>\n";
  if (!group.empty()) out += "<p class=\"group\">" + group + "</p>\n";
  out += "<p class=\"code\">Code: " + sheet.code + "</p>\n";
  if (sheet.page.nameLine) out += nameLine();
  if (sheet.page.marks) {
    const int total = totalMarks(tasks);
    out += "<p class=\"total\">Punkte: ____ von " + std::to_string(total) +
           "</p>\n";
  }
  // A lone task is worded in full by taskText; several share one introduction and list only their
  // own part through exerciseItem.
  const bool single = tasks.size() == 1;
  if (!single) out += "<p>" + taskIntroduction(kHtmlStyle) + "</p>\n";
  out += "<ol class=\"tasks\">\n";
  for (const SheetExercise& e : tasks) {
    out += "<li><p>";
    // The marks float to the right and come before the text, so that they stand beside its first
    // line rather than its last.
    if (sheet.page.marks) {
      out += "<span class=\"marks\">(" + marksText(marksOf(e)) + ")</span>";
    }
    out += (single ? taskText(e, kHtmlStyle) : exerciseItem(e, kHtmlStyle)) +
           "</p>\n";
    if (sheet.key == KeyMode::Inline) {
      out += "<p class=\"answer\"><strong>Lösung:</strong> " +
             answerText(e, kHtmlStyle) + "</p>\n" + working(e);
      if (sheet.graphs) out += svgGraph(e, ++graph);
    }
    if (sheet.page.spaceMm > 0) {
      out += "<div class=\"space\" style=\"height: " +
             std::to_string(sheet.page.spaceMm) + "mm\"></div>\n";
    }
    out += "</li>\n";
  }
  return out + "</ol>\n</section>\n";
}

// `lead` is markup put inside the section, ahead of its heading. Placed before the section it
// would take the place of main's first child, and the key would break away onto the next page.
std::string keyOf(const Sheet& sheet, std::size_t v, int& graph,
                  const std::string& lead) {
  const std::string group = groupTitle(sheet, v);
  std::string out = "<section class=\"key\">\n" + lead + "<h2>Lösungen" +
                    (group.empty() ? "" : " – " + group) +
                    "</h2>\n<ol class=\"key-list\">\n";
  // Same exercises in the same order as in tasksOf, so the list numbers of the key match those of
  // the tasks.
  for (const SheetExercise& e : sheet.versions[v]) {
    out += "<li>" + working(e);
    if (sheet.graphs) out += svgGraph(e, ++graph);
    out += "</li>\n";
  }
  return out + "</ol>\n</section>\n";
}

}  // namespace

// Each character is replaced once in a single pass, so the ampersand of a new entity is not
// escaped again: `a<b` gives `a&lt;b`. Escaping the result a second time would give `a&amp;lt;b`,
// so a text must pass through here only once.
std::string escapeHtml(const std::string& raw) {
  const std::string text = io::printableText(raw);
  std::string out;
  // nextCodePoint moves `i` past the character it reads, hence no increment in the loop header.
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = io::nextCodePoint(text, i);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += io::utf8(c);
    }
  }
  return out;
}

std::string renderHtml(const Sheet& sheet) {
  // Escaped once here for all its uses: the title element and the headings written by tasksOf or
  // passed to keyOf.
  const std::string title = escapeHtml(sheet.title);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n<title>" +
      title + " – Code " + sheet.code + "</title>\n<style>\n" +
      pageStyle(sheet) + kStyle + "</style>\n</head>\n<body>\n<main>\n";
  // One counter for the whole page, handed on by reference through all groups and keys, so no two
  // graphs get the same number; the first is 1.
  int graph = 0;
  if (sheet.key != KeyMode::Only) {
    for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
      out += tasksOf(sheet, v, title, graph);
    }
  }
  // The keys follow after the tasks of all groups: two versions with a separate key give tasks,
  // tasks, key, key. With KeyMode::Inline this part is skipped, as tasksOf has already put the
  // solutions under each task.
  if (sheet.key == KeyMode::Separate || sheet.key == KeyMode::Only) {
    for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
      // The key alone opens with the sheet's heading.
      const bool first = sheet.key == KeyMode::Only && v == 0;
      out += keyOf(sheet, v, graph,
                   first ? "<h1>" + title + "</h1>\n<p class=\"code\">Code: " +
                               sheet.code + "</p>\n"
                         : "");
    }
  }
  out += "</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace tangent::sheet
