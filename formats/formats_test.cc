#include "formats/formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/kind.h"
#include "sheet/request.h"

namespace tangent::sheet {
namespace {

// Columns of text as a reader counts them: every code point one, since
// the sheet writes no character wider or narrower than a letter.
std::size_t columns(const std::string& line) {
  std::size_t n = 0;
  for (const char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The text format keeps every line within 76 columns, whatever the kind,
// where the answers stand, what each line is asked besides and how long
// the numbers and the title are.
TEST(Text, EveryLineKeepsToSeventySixColumns) {
  const OptionValues settings[] = {
      {},
      {{"--axes", ""}, {"--angle", ""}, {"--key", "inline"}},
      {{"--lower", "-1000"},
       {"--upper", "1000"},
       {"--axes", ""},
       {"--angle", ""},
       {"--versions", "2"}},
      {{"--lower", "-100"}, {"--upper", "100"}, {"--formula", "abc"}},
      {{"--title",
        "Klassenarbeit Nr. 2 im Fach Mathematik: Tangenten, Normalen und "
        "Wendetangenten an Graphen ganzrationaler Funktionen"},
       {"--key", "inline"}},
  };
  int lines = 0;
  for (const TaskKind* kind : taskKinds()) {
    for (OptionValues values : settings) {
      values.push_back({"--task", kind->name()});
      values.push_back({"--count", "6"});
      const Result<SheetRequest> request = readRequest(values);
      if (!request.ok()) continue;  // a setting the kind refuses
      for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const Result<Sheet> sheet = makeSheet(request.value(), seed);
        ASSERT_TRUE(sheet.ok()) << sheet.error();
        const std::string text = renderText(sheet.value());
        for (std::size_t from = 0; from < text.size();) {
          const std::size_t end = text.find('\n', from);
          const std::string line = text.substr(from, end - from);
          EXPECT_LE(columns(line), 76u)
              << kind->name() << ", seed " << seed << ":\n"
              << line;
          ++lines;
          from = end + 1;
        }
      }
    }
  }
  EXPECT_GT(lines, 1000);
}

// What a user types into a title can neither change the document nor
// break its encoding: ill-formed bytes and control characters vanish, and
// every character with a meaning in the format is escaped.
TEST(Escape, IllFormedBytesAndSpecialsCannotReachTheDocument) {
  // A newline becomes a space, while ESC goes alone and leaves its "[31m" as plain text. The {}
  // between commas and hyphens stops TeX from joining them into one glyph.
  const struct {
    std::string title, latex, html;
  } cases[] = {
      {"cut \xE2\x82", "cut", "cut"},
      {"overlong \xC0\x80.", "overlong .", "overlong ."},
      {"surrogate \xED\xA0\x80!", "surrogate !", "surrogate !"},
      {"beyond \xF4\x90\x80\x80?", "beyond ?", "beyond ?"},
      {"a\x1B[31mb\nc", "a[31mb c", "a[31mb c"},
      {",,Anf\xC3\xBChrung``",
       ",{},{}Anf\xC3\xBChrung\\textasciigrave{}"
       "\\textasciigrave{}",
       ",,Anf\xC3\xBChrung``"},
      {"<b>&\"x\"'",
       "\\textless{}b\\textgreater{}\\&\\textquotedbl{}x"
       "\\textquotedbl{}\\textquotesingle{}",
       "&lt;b&gt;&amp;&quot;x&quot;&#39;"},
      {"$x^2$ -- 100% #1 {a_b} \\input",
       "\\$x\\textasciicircum{}2\\$ -{}-{} 100\\% \\#1 \\{a\\_b\\} "
       "\\textbackslash{}input",
       "$x^2$ -- 100% #1 {a_b} \\input"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapeLatex(c.title), c.latex) << c.title;
    EXPECT_EQ(escapeHtml(c.title), c.html) << c.title;
  }
}

// TeX drops the blanks that begin a line: wherever the source breaks a
// title's line, the blank stands before the break.
TEST(Escape, ALatexTitleBrokenAtABlankKeepsTheBlank) {
  int atBlank = 0;
  for (const char* word : {" W\u00F6rter", " ab", " \u00E4b,", " x-y"}) {
    for (std::size_t lead = 0; lead < 12; ++lead) {
      std::string title(lead, 'x');
      while (title.size() < 400) title += word;
      const std::string latex = escapeLatex(title);
      for (std::size_t at = latex.find('\n'); at != std::string::npos;
           at = latex.find('\n', at + 1)) {
        EXPECT_NE(latex[at + 1], ' ') << word << ", " << lead;
        atBlank += latex.compare(at - 2, 2, " %") == 0;
      }
    }
  }
  EXPECT_GT(atBlank, 0);
}

TEST(Escape, ALongLatexTitleIsBrokenIntoLinesThatAddNoSpace) {
  // Each ^ grows to the 18 characters of \textasciicircum{}, giving 198000 without a space to
  // break at.
  const std::string latex = escapeLatex(std::string(11000, '^'));
  std::size_t longest = 0, start = 0;
  for (std::size_t at; (at = latex.find('\n', start)) != std::string::npos;
       start = at + 1) {
    longest = std::max(longest, at - start);
    EXPECT_EQ(latex[at - 1], '%') << "a line break that would add a space";
  }
  // The rest after the last newline counts too; without any newline it is the whole text.
  EXPECT_LT(std::max(longest, latex.size() - start), 300u);
}

TEST(Formats, TheTableNamesEachFormatAndItsExtensionsInAnyCase) {
  EXPECT_STREQ(fileFormatOfPath("blatt.TEX")->name, "latex");
  EXPECT_STREQ(fileFormatOfPath("dir.v2/blatt.Htm")->name, "html");
  EXPECT_STREQ(fileFormatOfPath("quiz.xml")->name, "moodle");
  EXPECT_EQ(fileFormatOfPath("blatt.pdf"), nullptr);
  // A dot in a directory's name starts no extension.
  EXPECT_EQ(fileFormatOfPath("dir.tex/blatt"), nullptr);
  for (const FileFormat& f : fileFormats()) {
    EXPECT_EQ(fileFormatNamed(f.name), &f);
  }
  EXPECT_EQ(fileFormatNamed("pdf"), nullptr);
}

TEST(Formats, GroupsAreNamedLikeSpreadsheetColumns) {
  EXPECT_EQ(groupName(0), "A");
  EXPECT_EQ(groupName(25), "Z");
  // No letter stands for zero: 99 is 26 + 2·26 + 21, hence C and V.
  EXPECT_EQ(groupName(26), "AA");
  EXPECT_EQ(groupName(27), "AB");
  EXPECT_EQ(groupName(99), "CV");
}

}  // namespace
}  // namespace tangent::sheet
