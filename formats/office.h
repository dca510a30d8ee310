// The word-processor formats, OpenDocument text and Word, written by one
// writer: the sheet's pages as paragraphs of named styles, each formula a
// run of its own, lists of tasks, parts that start a page numbered 1, and
// the graphs as pictures, packaged as it is made. What differs between the
// two packages is data (the style table below is one for both, each
// format's names and units in its file) and a small Dialect of each that
// says how its XML spells a paragraph, a list, a part and its package.
#ifndef TANGENT_FORMATS_OFFICE_H_
#define TANGENT_FORMATS_OFFICE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_sink.h"
#include "io/zip.h"
#include "sheet/sheet.h"
#include "sheet/task.h"
#include "sheet/wording.h"

namespace tangent::sheet::office {

// The sentences' mathematics in the Unicode notation of the text and the
// web page (2x³, U+2212, B₁(−1 | −4), 3/2): editable as any word is, and
// set in the document's own font. Each formula is marked so that the
// writer puts it into a run of its own character style.
extern const MathStyle kStyle;
// The working's chains of equations may break after an equals sign, and
// nowhere else, as on the web page.
extern const MathStyle kWorkingStyle;

// A piece of a sentence: plain words, or a formula that no line breaks:
// its spaces are no-break spaces, and a word joiner (U+2060) stands
// wherever the rules of line breaking would allow a break between two of
// its characters ("f‴" and "(x)", "|" and the space after it).
struct Run {
  std::string text;
  bool formula = false;
};

// The runs of a sentence made with kStyle or kWorkingStyle.
std::vector<Run> runsOf(const std::string& sentence);

// The graphs' size on paper, as the printed web page has them: in the
// key's columns, and under a task with its answer.
constexpr double kKeyGraphWidthMm = 68;
constexpr double kInlineGraphWidthMm = 80;

// "A4" in mm, the margins of the tasks and of the key, the text's widths
// within them, and the indent of a task's text after its number.
constexpr double kPageWidthMm = 210, kPageHeightMm = 297;
constexpr double kMarginMm = 20, kKeyMarginMm = 12;
constexpr double kTextWidthMm = kPageWidthMm - 2 * kMarginMm;
constexpr double kKeyTextWidthMm = kPageWidthMm - 2 * kKeyMarginMm;
constexpr double kListIndentMm = 8;
// The key's two columns and the room between them.
constexpr double kColumnGapMm = 8;
constexpr double kKeyColumnWidthMm = (kKeyTextWidthMm - kColumnGapMm) / 2;

// A tab stop, from the text's left edge; `rule` fills the room before it
// with a line, as the name line's blanks.
struct TabStop {
  enum class Align { kLeft, kCenter, kRight };
  double mm = 0;
  Align align = Align::kLeft;
  bool rule = false;
};

// How a paragraph looks: what its style sets, or what a paragraph sets
// beyond its style. What is not set comes from the style it is based on.
// The setters chain, so that the style table reads as a table.
struct Look {
  std::optional<double> beforeMm, afterMm;
  std::optional<int> lineHeightPercent;
  std::optional<double> fontPt;
  bool bold = false;
  const char* colour = nullptr;  // "333333"
  bool alignEnd = false;
  std::optional<bool> keepWithNext, keepTogether;
  int outline = 0;  // a heading's level
  // A hanging indent for the number of a list: the first line starts at
  // the margin, the others this far in.
  double hangingMm = 0;
  std::vector<TabStop> tabs;

  Look& before(double mm) { return beforeMm = mm, *this; }
  Look& after(double mm) { return afterMm = mm, *this; }
  Look& lineHeight(int percent) { return lineHeightPercent = percent, *this; }
  Look& size(double pt) { return fontPt = pt, *this; }
  Look& strong() { return bold = true, *this; }
  Look& inColour(const char* rgb) { return colour = rgb, *this; }
  Look& toTheEnd() { return alignEnd = true, *this; }
  Look& withNext(bool keep = true) { return keepWithNext = keep, *this; }
  Look& whole() { return keepTogether = true, *this; }
  Look& heading(int level) { return outline = level, *this; }
  Look& hanging(double mm) { return hangingMm = mm, *this; }
  Look& tab(double mm, TabStop::Align align, bool rule = false) {
    tabs.push_back({mm, align, rule});
    return *this;
  }

  bool empty() const;
};

// The sheet's paragraph styles, by what they are for.
enum class Style {
  kStandard,
  kTitle,
  kGroup,
  kCode,
  kNameLine,
  kMarks,
  kInstruction,
  kTask,
  kAnswer,
  kWorking,
  kSpace,
  kKey,
  kKeyNumber,
  kKeyText,
  kConditions,
  kGrades,
  kPicture,
  kFooter,
};
// A named style that the teacher sees, changes and applies.
struct ParagraphStyle {
  Style style;
  const char* id;     // ASCII, as the package refers to it: "Loesung"
  const char* shown;  // as the teacher sees it: "Lösung"
  Look look;
};

struct CharacterStyle {
  const char* id;
  const char* shown;
  bool bold = false;
  bool formula = false;  // never hyphenated nor spell-checked
};

// Every style, in the order a style list shows them, the first the one
// the others are based on; the room for working is `spaceMm` high.
std::vector<ParagraphStyle> paragraphStyles(int spaceMm);
const ParagraphStyle& paragraphStyle(const std::vector<ParagraphStyle>& all,
                                     Style s);
extern const CharacterStyle kFormula, kBold;

// A piece of a paragraph.
struct Inline {
  enum class Kind { kText, kFormula, kBold, kTab, kBreak, kPicture };
  Kind kind = Kind::kText;
  std::string text;  // the words, or the picture's description
  // A picture: its number from 1, and its size on paper.
  int picture = 0;
  double widthMm = 0, heightMm = 0;
};

struct Paragraph {
  const ParagraphStyle* style = nullptr;
  Look own;  // beyond the style
  std::vector<Inline> content;
};

// A part of the sheet as printed: a group's tasks or its key, from a new
// page numbered 1, with its own footer.
struct PartPage {
  std::string name;    // "Aufgaben_A", ASCII
  std::string shown;   // "Aufgaben A"
  std::string footer;  // "Gruppe A", "Lösungen – Gruppe A"
  bool key = false;    // narrower margins, in two columns
};

// The document as a whole, for its heading, its properties and footers.
struct DocumentInfo {
  std::string title;  // printable
  std::string code;
  int spaceMm = 0;
};

// How one package writes the pieces of the document, which come in this
// order: begin, then parts, each of paragraphs, lists of items of
// paragraphs, and a key's columns; then finish. The pictures' files go
// into the archive as they come, before the text that shows them.
class Dialect {
 public:
  virtual ~Dialect() = default;

  // Whether the picture's PNG goes beside its SVG, for readers without
  // SVG, and the name of picture n's files without their extension.
  virtual bool pngBeside() const = 0;
  virtual std::string pictureName(int n) const = 0;

  virtual void begin(const DocumentInfo& info, io::ZipWriter& zip) = 0;
  virtual void beginPart(const PartPage& part) = 0;
  virtual void endPart() = 0;
  // A list of items numbered from `start`; each item is a numbered first
  // paragraph and those that belong to it, indented as its text.
  virtual void beginList(int start) = 0;
  virtual void beginItem() = 0;
  virtual void endItem() = 0;
  virtual void endList() = 0;
  // The key's entries run in two columns, filled in order.
  virtual void beginColumns() = 0;
  virtual void endColumns() = 0;
  virtual void paragraph(const Paragraph& p) = 0;
  // The text, styles and the package's own parts, after every picture.
  virtual void finish(io::ZipWriter& zip, int pictures) = 0;
};

// The sheet as the package of `dialect`, into `out`.
void writeOffice(const Sheet& sheet, Dialect& dialect, io::ByteSink& out);

// Numbers for the XML: "12.34".
std::string fixed(double v, int decimals);

}  // namespace tangent::sheet::office

#endif  // TANGENT_FORMATS_OFFICE_H_
