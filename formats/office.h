// What the two word-processor formats (OpenDocument text and Word) share:
// how a sentence's formulas become runs of their own, text escaped for
// XML, and the graphs as picture files of their own, sized as on the
// printed web page.
#ifndef TANGENT_FORMATS_OFFICE_H_
#define TANGENT_FORMATS_OFFICE_H_

#include <string>
#include <vector>

#include "sheet/task.h"
#include "sheet/wording.h"

namespace tangent::sheet::office {

// The sentences' mathematics in the Unicode notation of the text and the
// web page (2x³, U+2212, B₁(−1 | −4), 3/2): editable as any word is, and
// set in the document's own font. Each formula is marked so that the
// writers can put it into a run of its own character style, which keeps
// it on one line.
extern const MathStyle kStyle;
// The working's chains of equations may break after an equals sign, and
// nowhere else, as on the web page.
extern const MathStyle kWorkingStyle;

// A piece of a sentence: plain words, or a formula whose spaces are
// no-break spaces.
struct Run {
  std::string text;
  bool formula = false;
};

// The runs of a sentence made with kStyle or kWorkingStyle.
std::vector<Run> runsOf(const std::string& sentence);

// `text` for XML character data or an attribute value: &, <, >, " escaped,
// and every character that XML 1.0 does not allow (controls, U+FFFE,
// U+FFFF, ill-formed bytes) left out.
std::string escapeXml(const std::string& text);

// The graph of a task as a standalone SVG file: its fonts and colours
// written into it, since no page's style sheet is there.
std::string svgFile(const Task& t);

// The graph as a PNG picture, for readers without SVG (LibreOffice reads
// only this one from a Word file): drawn by us as the SVG is, its numbers
// and labels in a small stroke font of our own.
std::string pngFile(const Task& t);

// The graphs' size on paper, as the printed web page has them: in the
// key's columns, and under a task with its answer.
constexpr double kKeyGraphWidthMm = 68;
constexpr double kInlineGraphWidthMm = 80;
// Their height for a width, from the SVG's proportions.
double graphHeightMm(const Task& t, double widthMm);

// "A4" in mm, and the text's width within the margins of the tasks.
constexpr double kPageWidthMm = 210, kPageHeightMm = 297;
constexpr double kMarginMm = 20, kKeyMarginMm = 12;

}  // namespace tangent::sheet::office

#endif  // TANGENT_FORMATS_OFFICE_H_
