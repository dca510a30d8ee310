// The sheet as one self-contained web page: no script, no file, font or
// address from outside; it prints on A4 with the key on a page of its own.
#include <string>

#include "sheet/formats.h"
#include "sheet/graph.h"
#include "sheet/utf8.h"
#include "sheet/wording.h"

namespace tangent::sheet {
namespace {

// The formulas hold only digits, letters and signs that need no escaping.
std::string span(const std::string& formula) {
  return "<span class=\"m\">" + formula + "</span>";
}

const MathStyle kHtmlStyle{Notation::Text, span};

constexpr const char* kStyle = R"(@page { size: A4; margin: 18mm; }
body { font-family: Georgia, "Times New Roman", serif; line-height: 1.45;
  max-width: 44em; margin: 0 auto; padding: 1em; color: #111; }
h1 { font-size: 1.5em; margin-bottom: 0.2em; }
.serie { color: #444; margin-top: 0; }
ol li { margin-bottom: 0.9em; }
.m { white-space: nowrap; }
.answer { margin: 0.3em 0; }
.key { break-before: page; page-break-before: always; }
svg.graph { display: block; width: 100%; max-width: 360px; height: auto;
  break-inside: avoid; margin: 0.4em 0 0.8em; }
svg.graph .grid { stroke: #ddd; stroke-width: 1; }
svg.graph .frame { fill: none; stroke: #888; stroke-width: 1; }
svg.graph .axis { stroke: #555; stroke-width: 1.2; }
svg.graph .f { fill: none; stroke: #1f4fbf; stroke-width: 2; }
svg.graph .t { stroke: #c0392b; stroke-width: 1.5; }
svg.graph .p { fill: #111; }
svg.graph text { font: 11px sans-serif; fill: #222; }
svg.graph .label { font-size: 12px; paint-order: stroke; stroke: #fff;
  stroke-width: 3px; }
li { break-inside: avoid; }
)";

}  // namespace

std::string escapeHtml(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = nextCodePoint(text, i);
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
        // Control characters have no place in a heading.
        out += c < 0x20 || c == 0x7F ? std::string(" ") : utf8(c);
    }
  }
  return out;
}

std::string renderHtml(const Sheet& sheet) {
  const std::string serie = "Serie " + std::to_string(sheet.seed);
  const std::string title = escapeHtml(sheet.title);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n<title>" +
      title + " – " + serie + "</title>\n<style>\n" + kStyle +
      "</style>\n</head>\n<body>\n"
      "<h1>" +
      title + "</h1>\n<p class=\"serie\">" + serie +
      "</p>\n"
      "<ol class=\"tasks\">\n";
  int graph = 0;
  for (const SheetExercise& e : sheet.exercises) {
    out += "<li><p>" + taskText(e, kHtmlStyle) + "</p>\n";
    if (sheet.key == KeyMode::Inline) {
      out += "<p class=\"answer\"><strong>Lösung:</strong> " +
             answerText(e, kHtmlStyle) + "</p>\n";
      if (sheet.graphs) out += svgGraph(e, ++graph);
    }
    out += "</li>\n";
  }
  out += "</ol>\n";
  if (sheet.key == KeyMode::Separate) {
    out += "<section class=\"key\">\n<h2>Lösungen – " + serie + "</h2>\n<ol>\n";
    for (const SheetExercise& e : sheet.exercises) {
      out += "<li><p class=\"answer\">" + answerText(e, kHtmlStyle) + "</p>\n";
      if (sheet.graphs) out += svgGraph(e, ++graph);
      out += "</li>\n";
    }
    out += "</ol>\n</section>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace tangent::sheet
