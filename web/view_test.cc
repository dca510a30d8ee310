#include "web/view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tangent::web {
namespace {

// The view's text cut into the head, the parts of <main> and the rest.
std::vector<std::string> partsOf(const PageView& v) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t cut : v.cuts) {
    parts.push_back(v.text.substr(from, cut - from));
    from = cut;
  }
  parts.push_back(v.text.substr(from));
  return parts;
}

TEST(ViewTest, StylesBecomeOneSheetAndThePageIsCutAtItsSections) {
  const PageView v = viewOf(
      "<html><head><style>\nbody { margin: 0; }\n</style>\n</head>\n"
      "<body>\n<main>\n<section class=\"version\"><p>a</p>"
      "<div class=\"space\" style=\"height: 25mm\"></div></section>\n"
      "<section class=\"key\"><svg><text style=\"font-size:16.24px\">1</text>"
      "<text style=\"font-size:16.24px\">2</text>"
      "<text style=\"font-size:12px;fill:red;\">3</text></svg></section>\n"
      "<sectionx></sectionx></main>\n</body>\n</html>\n");
  EXPECT_EQ(v.css,
            "\nbody { margin: 0; }\n"
            "[data-style=\"height: 25mm\"] { height: 25mm !important }\n"
            "[data-style=\"font-size:16.24px\"] { font-size:16.24px "
            "!important }\n"
            "[data-style=\"font-size:12px;fill:red;\"] { font-size:12px "
            "!important; fill:red !important }\n");
  const std::vector<std::string> expected = {
      "<html><head></head>\n<body>\n<main>", "\n",
      "<section class=\"version\"><p>a</p>"
      "<div class=\"space\" data-style=\"height: 25mm\"></div></section>\n",
      // Only "<section" and a space or ">" begin a part.
      "<section class=\"key\"><svg>"
      "<text data-style=\"font-size:16.24px\">1</text>"
      "<text data-style=\"font-size:16.24px\">2</text>"
      "<text data-style=\"font-size:12px;fill:red;\">3</text></svg>"
      "</section>\n<sectionx></sectionx>",
      "</main>\n</body>\n</html>\n"};
  EXPECT_EQ(partsOf(v), expected);
}

TEST(ViewTest, RulesQuoteWhatTheirSelectorWouldEnd) {
  // The sheet writes no such value, but a rule must never end early.
  const PageView v = viewOf("<p style=\"a\\b: c\"></p>");
  EXPECT_EQ(v.css, "[data-style=\"a\\\\b: c\"] { a\\b: c !important }\n");
  EXPECT_EQ(v.text, "<p data-style=\"a\\b: c\"></p>");
}

TEST(ViewTest, PagesWithoutTheirMainAreOnePart) {
  struct Case {
    const char* html;
    std::vector<std::size_t> cuts;
  };
  const Case cases[] = {
      {"<p>no main</p>", {}},
      {"<main><p>open</p>", {}},
      {"</main><main>", {}},
      // An empty <main> is one empty part; a section at its start is the
      // first part, with nothing before it.
      {"<main></main>", {6, 6}},
      {"<main><section>a</section><section>b</section></main>", {6, 26, 46}},
  };
  for (const Case& c : cases) {
    const PageView v = viewOf(c.html);
    EXPECT_EQ(v.cuts, c.cuts) << c.html;
    EXPECT_EQ(v.text, c.html);
    EXPECT_EQ(v.css, "");
  }
}

TEST(ViewTest, AnUnclosedStyleOrAttributeStaysAsItIs) {
  EXPECT_EQ(viewOf("<style>a { }").text, "<style>a { }");
  EXPECT_EQ(viewOf("<p style=\"open></p>").text, "<p style=\"open></p>");
  EXPECT_EQ(viewOf("<style>a</style><style>b</style>\n\nc").css, "ab");
  EXPECT_EQ(viewOf("<style>a</style><style>b</style>\n\nc").text, "\nc");
}

}  // namespace
}  // namespace tangent::web
