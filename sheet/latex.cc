// The sheet as one LaTeX document for pdflatex: plain enough that a
// teacher can change a word and compile it again.
#include <string>

#include "io/utf8.h"
#include "sheet/formats.h"
#include "sheet/graph.h"
#include "sheet/wording.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

std::string inlineMath(const std::string& formula) {
  return "$" + formula + "$";
}

const MathStyle kLatexStyle{Notation::Latex, inlineMath};

// pdflatex reads a source line into a buffer of some 200,000 bytes; a
// title is broken into lines far shorter, each ending in a comment so
// that the break adds no space.
constexpr std::size_t kLineLength = 200;

std::string preamble(const Sheet& sheet) {
  return "% Arbeitsblatt von tangent-sheet. Übersetzen mit: pdflatex "
         "DATEI.tex\n"
         "% (zweimal, damit \"Seite 1 von 2\" die Seitenzahl kennt)\n"
         "\\documentclass[11pt]{article}\n"
         "\\usepackage[a4paper,margin=2.2cm,footskip=1cm]{geometry}\n"
         "\\usepackage[T1]{fontenc}\n"
         "\\usepackage[utf8]{inputenc}\n"
         "\\usepackage{lmodern}\n"
         "\\usepackage[ngerman]{babel}\n"
         "\\usepackage{amsmath}\n"
         "\\usepackage{multicol}\n"
         "\\usepackage{pgfplots}\n"
         "\\pgfplotsset{compat=1.18}\n"
         "\\setlength{\\parindent}{0pt}\n"
         "\\newcommand{\\sheetcode}{" +
         sheet.code +
         "}\n"
         "% Every page names the code that makes the sheet again.\n"
         "\\makeatletter\n"
         "\\renewcommand{\\@oddhead}{}\n"
         "\\renewcommand{\\@oddfoot}{\\footnotesize Code: \\sheetcode\\hfill "
         "Seite~\\thepage\\ von~\\pageref{sheet-end}}\n"
         "\\let\\@evenhead\\@oddhead\n"
         "\\let\\@evenfoot\\@oddfoot\n"
         "% The last page's number, written once every page is out: a label\n"
         "% at the end of the text can fall on a page that is never shipped.\n"
         "\\AtEndDocument{\\clearpage\\addtocounter{page}{-1}%\n"
         "  \\immediate\\write\\@auxout{\\string\\newlabel{sheet-end}"
         "{{}{\\thepage}}}%\n"
         "  \\addtocounter{page}{1}}\n"
         "\\makeatother\n\n"
         "\\begin{document}\n\n";
}

std::string heading(const std::string& title, const std::string& group) {
  return "\\section*{" + title + "}\n" +
         (group.empty() ? "" : "\\textbf{" + group + "}\n\n");
}

std::string nameLine() {
  return "\\noindent " + std::string(kNameLabel) +
         ": \\rule{6.5cm}{0.4pt}\\hfill " + kClassLabel +
         ": \\rule{2cm}{0.4pt}\\hfill " + kDateLabel +
         ": \\rule{3cm}{0.4pt}\n\n\\medskip\n";
}

// The steps of the working, one paragraph each.
std::string working(const SheetExercise& e) {
  std::string out;
  for (const std::string& step : workingSteps(e, kLatexStyle)) {
    out += step + "\\par\n";
  }
  return out;
}

// The working with the graph beneath, kept on one page.
std::string keyEntry(const SheetExercise& e, std::size_t nr, bool graph) {
  std::string out = "\\begin{minipage}{\\linewidth}\n\\scriptsize\n\\textbf{" +
                    std::to_string(nr) + ".} " + working(e);
  if (graph) out += "\\smallskip\n" + pgfplotsGraph(e);
  return out + "\\end{minipage}";
}

std::string tasksOf(const Sheet& sheet, std::size_t v,
                    const std::string& title) {
  const std::vector<SheetExercise>& tasks = sheet.versions[v];
  std::string out = heading(title, groupTitle(sheet, v));
  if (sheet.page.nameLine) out += nameLine();
  if (sheet.page.marks) {
    const int total = totalMarks(tasks);
    out += "\\hfill Punkte: \\rule{1cm}{0.4pt} von " + std::to_string(total) +
           "\n\n";
  }
  const bool single = tasks.size() == 1;
  if (!single) out += taskIntroduction(kLatexStyle) + "\n\n";
  out += "\\begin{enumerate}\n";
  for (const SheetExercise& e : tasks) {
    // A task, with its answer when inline, never breaks across pages.
    out += "\\item \\begin{minipage}[t]{\\linewidth}\n";
    out += single ? taskText(e, kLatexStyle) : exerciseItem(e, kLatexStyle);
    if (sheet.page.marks) {
      out += "\\hfill(" + marksText(marksOf(e)) + ")";
    }
    out += "\n";
    if (sheet.key == KeyMode::Inline) {
      out += "\n\\smallskip\n\\textbf{Lösung:} " + answerText(e, kLatexStyle) +
             "\n\n{\\small " + working(e) + "}\n";
      if (sheet.graphs) out += "\n\\smallskip\n" + pgfplotsGraph(e);
    }
    if (sheet.page.spaceMm > 0) {
      out += "\n\\vspace*{" + std::to_string(sheet.page.spaceMm) + "mm}\n";
    }
    out += "\\end{minipage}\n\\medskip\n\n";
  }
  return out + "\\end{enumerate}\n";
}

std::string keyOf(const Sheet& sheet, std::size_t v) {
  const std::string group = groupTitle(sheet, v);
  std::string out =
      "\\section*{Lösungen" + (group.empty() ? "" : " -- " + group) + "}\n\n";
  std::size_t nr = 1;
  const std::vector<SheetExercise>& tasks = sheet.versions[v];
  // Two columns, filled in task order: entries of unequal height pack
  // closer than in rows, and none is split from its graph.
  out += "\\begin{multicols}{2}\n\\raggedcolumns\n";
  for (const SheetExercise& e : tasks) {
    out += "\\noindent " + keyEntry(e, nr++, sheet.graphs) + "\\par\\medskip\n";
  }
  out += "\\end{multicols}\n";
  return out;
}

}  // namespace

std::string escapeLatex(const std::string& raw) {
  const std::string text = io::printableText(raw);
  std::string out;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (out.size() - lineStart > kLineLength) {
      out += "%\n";
      lineStart = out.size();
    }
    const char32_t c = io::nextCodePoint(text, i);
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
      // The T1 fonts join -- and ---, ,, and !` into other characters.
      case '-':
        out += "-{}";
        continue;
      case ',':
        out += ",{}";
        continue;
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
    // Latin-1, and the common dashes, quotes and the euro. Anything else
    // would stop the compilation.
    const bool known = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF) ||
                       c == 0x2013 || c == 0x2014 || c == 0x2018 ||
                       c == 0x2019 || c == 0x201A || c == 0x201C ||
                       c == 0x201D || c == 0x201E || c == 0x2026 || c == 0x20AC;
    out += known ? io::utf8(c) : std::string("?");
  }
  return out;
}

std::string renderLatex(const Sheet& sheet) {
  const std::string title = escapeLatex(sheet.title);
  std::string out = preamble(sheet);
  bool first = true;
  auto newPage = [&] {
    if (!first) out += "\n\\clearpage\n";
    first = false;
  };
  if (sheet.key != KeyMode::Only) {
    for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
      newPage();
      out += tasksOf(sheet, v, title);
    }
  }
  if (sheet.key == KeyMode::Separate || sheet.key == KeyMode::Only) {
    for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
      newPage();
      // The key is for the teacher's desk: narrower margins hold more.
      if (v == 0) out += "\\newgeometry{margin=1.5cm,footskip=0.8cm}\n";
      if (sheet.key == KeyMode::Only && v == 0) out += heading(title, "");
      out += keyOf(sheet, v);
    }
  }
  out += "\n\\end{document}\n";
  return out;
}

}  // namespace tangent::sheet
