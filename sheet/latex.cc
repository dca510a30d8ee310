// The sheet as one LaTeX document for pdflatex: plain enough that a
// teacher can change a word and compile it again.
#include <string>

#include "sheet/formats.h"
#include "sheet/graph.h"
#include "sheet/utf8.h"
#include "sheet/wording.h"

namespace tangent::sheet {
namespace {

std::string inlineMath(const std::string& formula) {
  return "$" + formula + "$";
}

const MathStyle kLatexStyle{Notation::Latex, inlineMath};

// An answer with its graph, in a minipage that keeps both on one page.
std::string answerBlock(const SheetExercise& e, const std::string& lead,
                        bool graph) {
  std::string out = "\\begin{minipage}[t]{\\linewidth}\n";
  out += lead;
  out += answerText(e, kLatexStyle);
  out += "\n";
  if (graph) out += "\n\\medskip\n" + pgfplotsGraph(e);
  return out + "\\end{minipage}\n";
}

}  // namespace

std::string escapeLatex(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = nextCodePoint(text, i);
    switch (c) {
      case '\\':
        out += "\\textbackslash{}";
        continue;
      case '{':
        out += "\\{";
        continue;
      case '}':
        out += "\\}";
        continue;
      case '$':
        out += "\\$";
        continue;
      case '&':
        out += "\\&";
        continue;
      case '#':
        out += "\\#";
        continue;
      case '%':
        out += "\\%";
        continue;
      case '_':
        out += "\\_";
        continue;
      case '^':
        out += "\\textasciicircum{}";
        continue;
      case '~':
        out += "\\textasciitilde{}";
        continue;
      case '<':
        out += "\\textless{}";
        continue;
      case '>':
        out += "\\textgreater{}";
        continue;
      case '|':
        out += "\\textbar{}";
        continue;
      case '"':
        out += "\\textquotedbl{}";
        continue;
      case '-':
        out += "-{}";
        continue;  // no -- or --- ligatures
      case '\'':
        out += "\\textquotesingle{}";
        continue;
      case '`':
        out += "\\textasciigrave{}";
        continue;
      default:
        break;
    }
    // What pdflatex's utf8 input and T1 fonts know: printable ASCII,
    // Latin-1, and the common dashes, quotes and the euro. Anything else,
    // control characters included, would stop the compilation.
    const bool known = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF) ||
                       c == 0x2013 || c == 0x2014 || c == 0x2018 ||
                       c == 0x2019 || c == 0x201A || c == 0x201C ||
                       c == 0x201D || c == 0x201E || c == 0x2026 || c == 0x20AC;
    out += known ? utf8(c) : std::string("?");
  }
  return out;
}

std::string renderLatex(const Sheet& sheet) {
  const std::string serie = "Serie " + std::to_string(sheet.seed);
  std::string out =
      "% Arbeitsblatt von tangent-sheet. Übersetzen mit: pdflatex DATEI.tex\n"
      "\\documentclass[11pt]{article}\n"
      "\\usepackage[a4paper,margin=2.2cm]{geometry}\n"
      "\\usepackage[T1]{fontenc}\n"
      "\\usepackage[utf8]{inputenc}\n"
      "\\usepackage{lmodern}\n"
      "\\usepackage[ngerman]{babel}\n"
      "\\usepackage{amsmath}\n"
      "\\usepackage{pgfplots}\n"
      "\\pgfplotsset{compat=1.18}\n"
      "\\setlength{\\parindent}{0pt}\n"
      "\\pagestyle{empty}\n\n"
      "\\begin{document}\n\n"
      "\\section*{" +
      escapeLatex(sheet.title) + "}\n" + serie +
      "\n\n"
      "\\begin{enumerate}\n";
  for (const SheetExercise& e : sheet.exercises) {
    out += "\\item " + taskText(e, kLatexStyle) + "\n";
    if (sheet.key == KeyMode::Inline) {
      out += "\n";
      out += answerBlock(e, "\\textbf{Lösung:} ", sheet.graphs);
    }
    out += "\n";
  }
  out += "\\end{enumerate}\n";
  if (sheet.key == KeyMode::Separate) {
    out += "\n\\newpage\n\\section*{Lösungen -- " + serie +
           "}\n\n\\begin{enumerate}\n";
    for (const SheetExercise& e : sheet.exercises) {
      out += "\\item " + answerBlock(e, "", sheet.graphs) + "\n";
    }
    out += "\\end{enumerate}\n";
  }
  out += "\n\\end{document}\n";
  return out;
}

}  // namespace tangent::sheet
