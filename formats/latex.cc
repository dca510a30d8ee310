// The sheet as one LaTeX document for pdflatex: plain enough that a
// teacher can change a word and compile it again.
#include <string>

#include "formats/formats.h"
#include "formats/graphs.h"
#include "formats/page.h"
#include "io/utf8.h"
#include "sheet/graph.h"
#include "sheet/wording.h"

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
// Twenty of the widest letter, W, fill less than a line of the heading.
constexpr std::size_t kLongWord = 20;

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
         "% multicol balances the last page of columns by trying heights and\n"
         "% reports each try that overfills as an overfull box, also those it\n"
         "% discards (two tall answers that no two columns of equal height\n"
         "% hold): its tries are not reported.\n"
         "\\usepackage{etoolbox}\n"
         "\\makeatletter\n"
         "\\patchcmd{\\balance@columns}{\\vfuzz\\z@}{\\vfuzz\\maxdimen}{}{}\n"
         "\\makeatother\n"
         "\\usepackage{pgfplots}\n"
         "\\pgfplotsset{compat=1.18}\n"
         "\\setlength{\\parindent}{0pt}\n"
         "% A formula breaks after an equals sign, never inside a term nor a\n"
         "% point: no break after + and -, nor after the bar of P(2 | 3).\n"
         "\\binoppenalty=10000\n"
         "\\renewcommand{\\mid}{\\mathrel{|}\\nobreak}\n"
         "% The key's narrow columns ragged right, where justified lines\n"
         "% would leave wide gaps: the margin's stretch is finite, so that\n"
         "% a long word may still be hyphenated, not a line left short.\n"
         "\\newcommand{\\ragged}{\\rightskip=0pt plus 4em\\relax}\n"
         "% A step's BE at the right margin: on its last line where they fit,\n"
         "% else on a line of their own.\n"
         "\\newcommand{\\be}[1]{{\\unskip\\nobreak\\hfil\\penalty50\\hskip1em"
         "\\hbox{}\\nobreak\\hfil\\mbox{#1~BE}\\parfillskip=0pt"
         "\\finalhyphendemerits=0\\par}}\n"
         "\\newcommand{\\sheetcode}{" +
         sheet.code +
         "}\n"
         "% Every page names its part (a group's tasks or answers) and the\n"
         "% code that makes the sheet again; each part counts its own pages,\n"
         "% so that a group's sheet says \"Seite 1 von 1\" wherever it lies.\n"
         "\\newcounter{sheetpart}\n"
         "\\newcommand{\\sheetpart}{}\n"
         "\\newcommand{\\partend}{}\n"
         "\\makeatletter\n"
         "\\renewcommand{\\@oddhead}{}\n"
         "\\renewcommand{\\@oddfoot}{\\footnotesize\\hfil\\sheetpart "
         "Seite~\\thepage\\ von~\\pageref{\\partend}\\ "
         "\\textperiodcentered\\ Code: \\sheetcode\\hfil}\n"
         "\\let\\@evenhead\\@oddhead\n"
         "\\let\\@evenfoot\\@oddfoot\n"
         "% A part starts a page, with its name in the footer and page 1.\n"
         "\\newcommand{\\startpart}[1]{\\stepcounter{sheetpart}%\n"
         "  \\setcounter{page}{1}\\renewcommand{\\sheetpart}{#1}%\n"
         "  \\edef\\partend{part-\\arabic{sheetpart}-end}}\n"
         "% Its last page's number, written once its pages are out: a label\n"
         "% at the end of its text can fall on a page that is never shipped.\n"
         "\\newcommand{\\finishpart}{\\clearpage\\addtocounter{page}{-1}%\n"
         "  \\immediate\\write\\@auxout{\\string\\newlabel{\\partend}"
         "{{}{\\thepage}}}%\n"
         "  \\addtocounter{page}{1}}\n"
         "\\AtEndDocument{\\finishpart}\n"
         "% The tasks of one kind under their instruction, which is never\n"
         "% split and stays on the page of the first task it heads: no break\n"
         "% within it, nor between it and the list's first item.\n"
         "\\newenvironment{tasks}[1]{\\def\\@tempa{#1}%\n"
         "  \\ifx\\@tempa\\@empty\\else{\\interlinepenalty=\\@M "
         "\\clubpenalty=\\@M\n"
         "  \\widowpenalty=\\@M "
         "#1\\par}\\nopagebreak\\@beginparpenalty=\\@M\\fi\n"
         "  \\begin{enumerate}}{\\end{enumerate}}\n"
         "\\makeatother\n\n"
         "\\begin{document}\n\n";
}

std::string heading(const std::string& title, const std::string& group) {
  // Ragged right: a title's long word may end a line short rather than run
  // off the page.
  return "\\section*{\\raggedright " + title + "}\n" +
         (group.empty() ? "" : "\\textbf{" + group + "}\n\n");
}

// The steps of the working, one paragraph each, with `marks` each step's
// BE at the right margin and their sum last.
std::string working(const std::vector<Step>& steps, bool marks) {
  std::string out;
  for (const Step& step : steps) {
    out += step.text + (marks && step.be > 0
                            ? "\\be{" + std::to_string(step.be) + "}\n"
                            : std::string("\\par\n"));
  }
  if (marks) {
    out += "\\hfill " + sumText(totalBe(steps)) + "\\par\n";
  }
  return out;
}

// A task, its pictures and its room for working stay on one page while
// they take at most this much of the page's 25 cm.
constexpr int kKeptMm = 200;

// The height of the students' pictures of a task on paper, in mm: the
// plot's, and a centimetre for its tick labels.
int picturesMm(const TaskEntry& e) {
  if (!e.reading && !e.grid) return 0;
  const GraphWindow w = graphWindow(*e.task);
  const int one =
      static_cast<int>(kLatexPlotWidthCm * 10 * w.height / kPlotWidth) + 10;
  return (e.reading ? one : 0) + (e.grid ? one : 0);
}

// "87,5 %" as LaTeX sets it.
std::string latexPercent(const Rational& share) {
  std::string text = percentText(share);
  return text.substr(0, text.size() - 2) + "\\,\\%";
}

class LatexWriter : public PageWriter {
 public:
  const MathStyle& style() const override { return kLatexStyle; }

  void beginDocument(const Sheet& sheet) override {
    title_ = escapeLatex(sheet.title);
    key_ = sheet.key;
    out = preamble(sheet);
  }

  void endDocument() override { out += "\n\\end{document}\n"; }

  void beginTasks(const Part& part) override {
    newPage(part);
    out += heading(title_, part.group);
  }

  void nameLine() override {
    out += "\\noindent " + std::string(kNameLabel) +
           ": \\rule{6.5cm}{0.4pt}\\hfill " + kClassLabel +
           ": \\rule{2cm}{0.4pt}\\hfill " + kDateLabel +
           ": \\rule{3cm}{0.4pt}\n\n\\medskip\n";
  }

  void conditions(int minutes, const std::string& aids) override {
    out += escapeLatex(conditionsText(minutes, aids)) + "\n\n";
  }

  void totalMarks(int marks) override {
    out += "\\hfill Erreichte BE: \\rule{1cm}{0.4pt} von " +
           std::to_string(marks) + "\n\n";
  }

  void beginList(const std::string& instruction) override {
    out += "\\begin{tasks}{" + instruction + "}\n";
    listStart_ = true;
  }

  void task(const TaskEntry& e) override {
    // The lists of several kinds count on from one to the next, as the
    // key does.
    if (listStart_ && e.number > 1) {
      out += "\\setcounter{enumi}{" + std::to_string(e.number - 1) + "}\n";
    }
    listStart_ = false;
    // A task never breaks across pages, nor from its pictures and its
    // room for working where a page holds them all; its answer when
    // inline stays with it where neither room nor pictures part them,
    // else follows them and stays whole itself: the students' picture and
    // the key's graph with the working between them fill most of a page.
    const bool roomWithin = e.spaceMm + picturesMm(e) <= kKeptMm;
    const bool parted = e.withAnswer && (e.spaceMm > 0 || e.reading || e.grid);
    out += "\\item \\begin{minipage}[t]{\\linewidth}\n";
    out += e.text;
    if (e.marks > 0) out += "\\hfill(" + marksText(e.marks) + ")";
    out += "\n";
    if (e.reading) out += "\n\\smallskip\n" + pgfplotsReading(*e.task);
    if (e.grid) out += "\n\\smallskip\n" + pgfplotsGrid(*e.task);
    const std::string room =
        e.spaceMm > 0 ? "\n\\vspace*{" + std::to_string(e.spaceMm) + "mm}\n"
                      : std::string();
    if (roomWithin) out += room;
    if (parted) {
      out += "\\end{minipage}\n";
      if (!roomWithin) out += room;
      out += "\n\\begin{minipage}[t]{\\linewidth}\n";
    }
    if (e.withAnswer) {
      out += "\n\\smallskip\n{\\ragged\\textbf{Lösung:} " + e.answer +
             "\\par}\n{\\small\\ragged " + working(e.working, e.marks > 0) +
             "}\n";
      if (e.graph) out += "\n\\smallskip\n" + pgfplotsGraph(*e.task);
    }
    out += "\\end{minipage}\n";
    if (!roomWithin && !e.withAnswer) out += room;
    out += "\\medskip\n\n";
  }

  void endList() override { out += "\\end{tasks}\n"; }
  void endTasks(const Part&) override {}

  void beginKey(const Part& part) override {
    newPage(part);
    // The key is for the teacher's desk: narrower margins hold more.
    if (part.firstKey) out += "\\newgeometry{margin=1.5cm,footskip=0.8cm}\n";
    if (key_ == KeyMode::Only && part.firstKey) out += heading(title_, "");
    out += "\\section*{Lösungen" +
           (part.group.empty() ? "" : " -- " + part.group) + "}\n\n";
    // Two columns, filled in task order: entries of unequal height pack
    // closer than in rows, and none is split from its graph.
    out += "\\begin{multicols}{2}\n\\raggedcolumns\n";
  }

  void keyEntry(const KeyEntry& e) override {
    // The working with the graph beneath, kept on one page, ragged right,
    // since a narrow column justified leaves wide gaps between words; with
    // marks the heading names the Anforderungsbereich and stands on its
    // own.
    const std::string heading = "Aufgabe " + std::to_string(e.number);
    out += "\\noindent \\begin{minipage}{\\linewidth}\n\\scriptsize\\ragged\n";
    out += e.marks
               ? "\\textbf{" + heading + "} (AFB~" + afbText(e.afb) + ")\\par\n"
               : "\\textbf{" + heading + "}\\quad ";
    out += working(e.working, e.marks);
    if (e.graph) out += "\\smallskip\n" + pgfplotsGraph(*e.task);
    out += "\\end{minipage}\\par\\medskip\n";
  }

  // After the columns: a table of each grade's BE, in two halves side by
  // side where there are sixteen.
  void gradeTable(const std::vector<GradeRow>& rows, int total) override {
    const bool points = rows.size() > 6;
    const std::size_t half = points ? (rows.size() + 1) / 2 : rows.size();
    std::string table = "\\subsection*{Notenschlüssel (" +
                        std::to_string(total) + " BE)}\n\\begin{tabular}{lrl" +
                        (points ? "@{\\qquad}lrl" : "") + "}\n";
    const auto cells = [&](std::size_t i) {
      const GradeWords w = gradeWords(rows, i, "~", "--", latexPercent);
      return w.grade + " & " + w.be + " & " + w.share;
    };
    for (std::size_t i = 0; i < half; ++i) {
      table += cells(i);
      if (points)
        table += " & " + (i + half < rows.size() ? cells(i + half)
                                                 : std::string("& &"));
      table += " \\\\\n";
    }
    grades_ = table + "\\end{tabular}\n";
  }

  void endKey(const Part&) override {
    out += "\\end{multicols}\n" + grades_;
    grades_.clear();
  }

  std::string out;

 private:
  // Each part from a new page, numbered from 1, named in the footer by
  // its group and whether it holds the answers.
  void newPage(const Part& part) {
    if (!part.first) out += "\n\\finishpart\n";
    std::string name = part.key ? "Lösungen" : "";
    if (!part.group.empty()) name += (name.empty() ? "" : " ") + part.group;
    if (!name.empty()) name += " \\textperiodcentered\\ ";
    out += "\\startpart{" + name + "}\n";
  }

  std::string title_;
  KeyMode key_ = KeyMode::Separate;
  bool listStart_ = false;
  std::string grades_;  // the table that follows the key's columns
};

}  // namespace

std::string escapeLatex(const std::string& raw) {
  const std::string text = io::printableText(raw);
  std::string out;
  std::size_t lineStart = 0;
  std::size_t run = 0;  // characters since the last blank
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = io::nextCodePoint(text, i);
    if (out.size() - lineStart > kLineLength) {
      // TeX drops the blanks at the start of a line: a blank goes before
      // the break, where it counts.
      if (c == ' ') {
        out += " %\n";
        lineStart = out.size();
        run = 0;
        continue;
      }
      out += "%\n";
      lineStart = out.size();
    }
    // A word longer than a line would run off the page: from its 20th
    // character on it may break every tenth, at a cost so high that TeX
    // does so only where nothing else fits.
    run = c == ' ' ? 0 : run + 1;
    if (run > kLongWord && run % 10 == 1) out += "\\penalty9999\\hskip0pt{}";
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
  LatexWriter writer;
  writePages(sheet, writer);
  return writer.out;
}

}  // namespace tangent::sheet
