// The printable and importable formats of the worksheet command, checked
// with the real programs: pdflatex and poppler for LaTeX, headless
// Chromium for the web page, xmllint for Moodle XML, LibreOffice, unzip
// and xmllint for the office documents. They are found on the
// PATH; a test whose program is missing is skipped and names it, unless
// TANGENT_REQUIRE_ALL_TESTS=1 (as in CI) makes that a failure, so that a
// green run there means every check ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/need_programs.h"
#include "tests/run_program.h"

namespace tangent::testing {
namespace {

const std::string kSheet = TANGENT_SHEET_PROGRAM;

// The full path of a program that needPrograms() has found.
std::string program(const std::string& name) { return findProgram(name); }

RunResult sheet(std::vector<std::string> arguments) {
  return runCommand(kSheet, std::move(arguments));
}

// Text as compared across formats: no white space at all, and sub- and
// superscript digits as plain ones, since pdftotext writes x³ as "x3".
std::string normalize(const std::string& text) {
  static const std::pair<const char*, const char*> kDigits[] = {
      {"\u00B2", "2"}, {"\u00B3", "3"}, {"\u2081", "1"}, {"\u2082", "2"}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool mapped = false;
    for (const auto& [from, to] : kDigits) {
      const std::string f = from;
      if (text.compare(i, f.size(), f) == 0) {
        out += to;
        i += f.size();
        mapped = true;
        break;
      }
    }
    if (mapped) continue;
    const char c = text[i++];
    if (c != ' ' && c != '\n' && c != '\t' && c != '\f' && c != '\r') out += c;
  }
  return out;
}

// What the text format of the same settings says: each exercise's
// function and each touching point, as the other formats must show them.
struct Expected {
  std::vector<std::string> functions;  // "f(x)=x3−4x+2"
  std::vector<std::string> points;     // "B1(−1|5)"
};

Expected expectedFrom(std::vector<std::string> args) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--key") args.erase(args.begin() + i, args.begin() + i + 2);
  }
  const std::string text =
      normalize(sheet(with(args, {"-f", "text", "--key", "separate"})).out);
  Expected e;
  // Each task of the list: "1.f(x)=x3−3x2+5,m=−5", "2.f(x)=x3−1(4BE)":
  // the function up to what the task gives with it, or its marks.
  const std::regex function("f\\(x\\)=[^,(]*(?=,|\\(\\d+BE\\))");
  const std::size_t key = text.find("Lösungen");
  EXPECT_NE(key, std::string::npos) << "no text sheet";
  if (key == std::string::npos) return e;
  const std::string tasks = text.substr(0, key);
  for (auto it = std::sregex_iterator(tasks.begin(), tasks.end(), function);
       it != std::sregex_iterator(); ++it) {
    e.functions.push_back(it->str());
  }
  const std::string answers = text.substr(key);
  const std::regex point("[BW][12]?\\([^)]*\\)");
  for (auto it = std::sregex_iterator(answers.begin(), answers.end(), point);
       it != std::sregex_iterator(); ++it) {
    e.points.push_back(it->str());
  }
  return e;
}

// The text of each page of a PDF.
std::vector<std::string> pages(const std::string& pdf) {
  const RunResult info = runCommand(program("pdfinfo"), {pdf});
  std::smatch m;
  const std::regex count("Pages:\\s+(\\d+)");
  if (!std::regex_search(info.out, m, count)) return {};
  std::vector<std::string> out;
  for (int p = 1; p <= std::stoi(m[1]); ++p) {
    out.push_back(
        runCommand(program("pdftotext"),
                   {"-f", std::to_string(p), "-l", std::to_string(p), pdf, "-"})
            .out);
  }
  return out;
}

// Checks that the exercises come first and, with a separate key, that the
// key starts a page of its own and holds every point the exercises do not.
void expectTasksThenKey(const std::vector<std::string>& pageTexts,
                        const Expected& expected, bool separateKey,
                        const std::string& where) {
  std::size_t keyPage = pageTexts.size();
  for (std::size_t p = 0; p < pageTexts.size(); ++p) {
    if (normalize(pageTexts[p]).rfind("Lösungen", 0) == 0) {
      keyPage = p;
      break;
    }
  }
  std::string tasks, key;
  for (std::size_t p = 0; p < pageTexts.size(); ++p) {
    (p < keyPage ? tasks : key) += normalize(pageTexts[p]);
  }
  for (const std::string& f : expected.functions) {
    EXPECT_NE(tasks.find(f), std::string::npos) << where << ": " << f;
  }
  if (!separateKey) return;
  ASSERT_LT(keyPage, pageTexts.size()) << where << ": no key";
  EXPECT_EQ(normalize(pageTexts[keyPage]).find("Bestimmen"), std::string::npos)
      << where;
  EXPECT_EQ(tasks.find("Ableitung"), std::string::npos)
      << where << ": working before the key";
  for (const std::string& point : expected.points) {
    EXPECT_EQ(tasks.find(point), std::string::npos) << where << ": " << point;
    EXPECT_NE(key.find(point), std::string::npos) << where << ": " << point;
  }
}

const std::string kTexSpecials =
    "Blatt #1: 50% & $x^2$ ~ {a_b} \\input{/etc/passwd} \\\\ "
    "<\">| \u00DC\u00DF \u2192 \U0001F600 \x01 ^^5c";

// One run of pdflatex on `tex`, its files written into `folder`.
RunResult pdflatex(const TempFolder& folder, const std::string& tex) {
  return runCommand(
      program("pdflatex"),
      {"-halt-on-error", "-interaction=nonstopmode", "-no-shell-escape",
       "-output-directory=" + folder.path(), tex});
}

// A sheet's options, named for the ctest entry that compiles it.
struct LatexCase {
  std::string name;
  std::vector<std::string> args;
};

// Failures name the case, not the bytes of its object.
void PrintTo(const LatexCase& c, std::ostream* os) { *os << c.name; }

class LatexTest : public ::testing::TestWithParam<LatexCase> {
 protected:
  void SetUp() override {
    needPrograms({"pdflatex", "pdfinfo", "pdftotext", "pdffonts"});
  }
};

TEST_P(LatexTest, CompilesWithTasksFirstAndTheKeyOnItsOwnPages) {
  const std::vector<std::string>& args = GetParam().args;
  TempFolder folder;
  const std::string tex = folder / "blatt.tex";
  ASSERT_EQ(sheet(with(args, {"-o", tex})).exitStatus, 0);
  const RunResult latex = pdflatex(folder, tex);
  const std::string& where = GetParam().name;
  ASSERT_EQ(latex.exitStatus, 0)
      << where << "\n"
      << latex.out.substr(latex.out.size() > 3000 ? latex.out.size() - 3000
                                                  : 0);
  // Nothing runs into the margin (a long title, a long equation), and no
  // page nor column is filled past its foot: two tall answers on the last
  // page of the key once left a column that balancing could not fit.
  EXPECT_EQ(latex.out.find("Overfull"), std::string::npos)
      << where << "\n"
      << latex.out.substr(latex.out.find("Overfull"), 400);
  const std::string pdf = folder / "blatt.pdf";
  const bool inlineKey = with(args, {}).back() == "inline";
  expectTasksThenKey(pages(pdf), expectedFrom(args), !inlineKey, where);

  // Every font embedded, none a bitmap font.
  const RunResult fonts = runCommand(program("pdffonts"), {pdf});
  std::istringstream rows(fonts.out);
  std::string row;
  std::getline(rows, row);
  std::getline(rows, row);
  int count = 0;
  while (std::getline(rows, row)) {
    ++count;
    EXPECT_EQ(row.find("Type 3"), std::string::npos) << row;
    EXPECT_NE(row.find(" yes "), std::string::npos) << "not embedded: " << row;
  }
  EXPECT_GT(count, 0);
  if (args.size() > 5 && args[4] == "--title") {
    // The title printed as it was given, every character of a long word.
    const std::string first = normalize(pages(pdf)[0]);
    const std::string shown =
        args[5] == kTexSpecials ? "\\input{/etc/passwd}" : normalize(args[5]);
    EXPECT_NE(first.find(shown), std::string::npos)
        << "the title is printed as it was given: " << first.substr(0, 200);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, LatexTest,
    ::testing::Values(
        LatexCase{"Degree3", {"--degree", "3", "-n", "8", "--seed", "418213"}},
        LatexCase{"Degree2", {"--degree", "2", "-n", "6", "--seed", "5"}},
        LatexCase{"AllWithinSix",
                  {"--all", "--lower", "-6", "--upper", "6", "-n", "8",
                   "--seed", "11"}},
        LatexCase{
            "TwoPointsKeyInline",
            {"--points", "2", "-n", "5", "--seed", "2", "--key", "inline"}},
        LatexCase{"TitleWithSpecials",
                  {"-n", "4", "--seed", "9", "--title", kTexSpecials}},
        LatexCase{"NoGraphs", {"-n", "4", "--seed", "9", "--no-graphs"}},
        LatexCase{"LongWordInTitle",
                  {"-n", "2", "--seed", "1", "--title",
                   "Wort Wort Wort Wort Wort Wort Wort Wort Wort Wort " +
                       std::string(140, 'X') + " Ende"}},
        LatexCase{"KindsWithAxesAndAngle",
                  {"--task", "through,normal,perpendicular", "--axes",
                   "--angle", "-n", "6", "--seed", "4", "--formula", "abc"}},
        LatexCase{"TallAnswersOnTheKeysLastPage",
                  {"--task", "through", "--axes", "--angle", "-n", "4",
                   "--seed", "2"}},
        LatexCase{"StudentGraphsWithTallAnswers",
                  {"--task", "inflection,through", "--axes", "--student-graphs",
                   "-n", "4", "--seed", "1"}}),
    [](const ::testing::TestParamInfo<LatexCase>& info) {
      return info.param.name;
    });

// `start` and then its last word again and again, up to `characters`
// characters, ending with a whole word.
std::string wordsOf(const std::string& start, std::size_t characters) {
  const std::string word = start.substr(start.rfind(' '));
  std::string out = start;
  const auto length = [](const std::string& s) {
    std::size_t n = 0;
    for (const char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  while (length(out + word) <= characters) out += word;
  return out;
}

// Titles up to the limit of 200 characters as pdflatex sets them: every
// word as it was given, none joined to the next where the source breaks
// its line (a blank at the start of a line is lost to TeX), and the first
// task on the first page; one character more is refused with the limit.
TEST(LatexTitles, EveryWordOfALongTitleIsSetAboveTheFirstTask) {
  needPrograms({"pdflatex", "pdftotext", "pdfinfo"});
  if (IsSkipped()) return;
  // Words of a few characters that escape to more bytes than they have,
  // so that the source breaks its lines between and inside them.
  std::string words;
  for (int i = 1; words.size() < 400; ++i) {
    words +=
        (i > 1 ? " " : "") + std::string("\u00E4") + std::to_string(i) + ",";
  }
  const auto cut = [](const std::string& text, std::size_t characters) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < characters && i < text.size(); ++n) {
      do ++i;
      while (i < text.size() && (text[i] & 0xC0) == 0x80);
    }
    return text.substr(0, i);
  };
  const std::string title = cut(words, 200);
  const std::string cases[] = {
      title.substr(0, title.rfind(' ')),
      // Its source line breaks at a blank.
      wordsOf("x W\u00F6rter", 200),
      std::string(200, 'W'),
      // Each escaped to a command; no hyphen, which pdftotext would take
      // for a word broken at the line's end.
      std::string(100, '^') + std::string(50, '_') + std::string(50, '\\'),
  };
  for (const std::string& t : cases) {
    TempFolder folder;
    const std::string tex = folder / "blatt.tex";
    const RunResult made =
        sheet({"-n", "3", "--seed", "5", "--title", t, "-o", tex});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    const RunResult latex = pdflatex(folder, tex);
    ASSERT_EQ(latex.exitStatus, 0)
        << t << "\n"
        << latex.out.substr(latex.out.size() > 2000 ? latex.out.size() - 2000
                                                    : 0);
    EXPECT_EQ(latex.out.find("Overfull \\hbox"), std::string::npos) << t;
    const std::string first = pages(folder / "blatt.pdf").at(0);
    // Blanks and breaks as pdftotext gives them, each run one blank.
    std::string shown;
    for (const char c : first) {
      const bool blank = c == ' ' || c == '\n' || c == '\f';
      if (!blank)
        shown += c;
      else if (!shown.empty() && shown.back() != ' ')
        shown += ' ';
    }
    if (t[0] == '\xC3' || t[0] == 'x') {
      EXPECT_NE(shown.find(t), std::string::npos) << "the title as given:\n"
                                                  << t << "\nprinted:\n"
                                                  << shown;
    } else {
      EXPECT_NE(normalize(first).find(normalize(t)), std::string::npos)
          << first;
    }
    EXPECT_NE(normalize(first).find("1.f(x)="), std::string::npos)
        << "no task on the first page:\n"
        << first;
  }
  const RunResult longer =
      sheet({"-n", "3", "--title", std::string(201, 'W'), "-f", "latex"});
  EXPECT_EQ(longer.exitStatus, 2);
  EXPECT_NE(longer.err.find("--title: 201 Zeichen, höchstens 200"),
            std::string::npos)
      << longer.err;
}

// The page as Chromium has it, and as it prints.
RunResult chromium(const TempFolder& folder, const std::string& what,
                   const std::string& page) {
  return runCommand(
      program("chromium"),
      {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
       "--no-first-run", "--disable-background-networking",
       "--disable-component-update", "--disable-sync", "--no-pdf-header-footer",
       "--user-data-dir=" + (folder / "profile"), what, "file://" + page});
}

double number(const std::string& s) { return std::stod(s); }

std::vector<double> numbers(const std::string& s) {
  std::vector<double> out;
  const std::regex n("-?[0-9]+(\\.[0-9]+)?");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), n);
       it != std::sregex_iterator(); ++it) {
    out.push_back(number(it->str()));
  }
  return out;
}

std::string attribute(const std::string& element, const std::string& name) {
  std::smatch m;
  const std::regex a("\\s" + name + "=\"([^\"]*)\"");
  return std::regex_search(element, m, a) ? m[1].str() : "";
}

// The height of the drawn curve at `x`: the Bézier piece that spans x,
// whose x moves linearly with its parameter.
bool curveAt(const std::vector<double>& d, double x, double* y) {
  // d holds M x0 y0, then six numbers per C piece.
  for (std::size_t i = 2; i + 6 <= d.size(); i += 6) {
    const double x0 = d[i - 2], y0 = d[i - 1];
    const double y1 = d[i + 1], y2 = d[i + 3];
    const double x3 = d[i + 4], y3 = d[i + 5];
    if (x < x0 - 1e-9 || x > x3 + 1e-9) continue;
    const double t = (x - x0) / (x3 - x0), u = 1 - t;
    *y = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 +
         t * t * t * y3;
    return true;
  }
  return false;
}

class HtmlTest : public ::testing::Test {
 protected:
  void SetUp() override { needPrograms({"chromium", "pdfinfo", "pdftotext"}); }
};

TEST_F(HtmlTest, PrintsTheKeyOnANewPageAndEveryMarkLiesOnCurveAndTangent) {
  TempFolder folder;
  const std::vector<std::string> args = {"--degree", "3",      "-n",
                                         "8",        "--seed", "418213"};
  const std::string page = folder / "blatt.html";
  ASSERT_EQ(sheet(with(args, {"-o", page, "--title", "<b>&\"Blatt\"</b>"}))
                .exitStatus,
            0);
  const std::string source = readFile(page);
  // Self-contained: nothing to load, no script.
  for (const char* outside :
       {"src=", "href=", "url(", "@import", "<script", "<link", "<img"}) {
    EXPECT_EQ(source.find(outside), std::string::npos) << outside;
  }
  std::string rest = source;
  const std::string svgNamespace = "http://www.w3.org/2000/svg";
  for (std::size_t at; (at = rest.find(svgNamespace)) != std::string::npos;) {
    rest.erase(at, svgNamespace.size());
  }
  EXPECT_EQ(rest.find("http"), std::string::npos);
  EXPECT_NE(source.find("&lt;b&gt;&amp;&quot;Blatt&quot;&lt;/b&gt;"),
            std::string::npos);

  const RunResult print =
      chromium(folder, "--print-to-pdf=" + (folder / "blatt.pdf"), page);
  ASSERT_EQ(print.exitStatus, 0) << print.err;
  expectTasksThenKey(pages(folder / "blatt.pdf"), expectedFrom(args), true,
                     "html");

  const RunResult dom = chromium(folder, "--dump-dom", page);
  ASSERT_EQ(dom.exitStatus, 0) << dom.err;
  const std::regex graph("<svg class=\"plot\"[\\s\\S]*?</svg>");
  int graphs = 0, marks = 0;
  for (auto it = std::sregex_iterator(dom.out.begin(), dom.out.end(), graph);
       it != std::sregex_iterator(); ++it) {
    ++graphs;
    const std::string svg = it->str();
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(svg, m, std::regex("<path class=\"f\"[^>]*>")));
    const std::vector<double> curve = numbers(attribute(m.str(), "d"));
    std::vector<std::vector<double>> tangents;
    const std::regex line("<line class=\"t\"[^>]*>");
    for (auto l = std::sregex_iterator(svg.begin(), svg.end(), line);
         l != std::sregex_iterator(); ++l) {
      tangents.push_back({number(attribute(l->str(), "x1")),
                          number(attribute(l->str(), "y1")),
                          number(attribute(l->str(), "x2")),
                          number(attribute(l->str(), "y2"))});
    }
    const std::regex circle("<circle class=\"p\"[^>]*>");
    for (auto c = std::sregex_iterator(svg.begin(), svg.end(), circle);
         c != std::sregex_iterator(); ++c) {
      ++marks;
      const double cx = number(attribute(c->str(), "cx"));
      const double cy = number(attribute(c->str(), "cy"));
      double y = 0;
      ASSERT_TRUE(curveAt(curve, cx, &y)) << "graph " << graphs;
      EXPECT_NEAR(y, cy, 0.25) << "graph " << graphs << ": mark off the curve";
      double nearest = 1e9, tangentSlope = 0;
      for (const auto& t : tangents) {
        const double dx = t[2] - t[0], dy = t[3] - t[1];
        const double distance =
            std::abs(dy * (cx - t[0]) - dx * (cy - t[1])) / std::hypot(dx, dy);
        if (distance < nearest) {
          nearest = distance;
          tangentSlope = dy / dx;
        }
      }
      EXPECT_LT(nearest, 0.25)
          << "graph " << graphs << ": mark off its tangent";
      // And the curve runs along the tangent there.
      double before = 0, after = 0;
      ASSERT_TRUE(curveAt(curve, cx - 0.05, &before));
      ASSERT_TRUE(curveAt(curve, cx + 0.05, &after));
      EXPECT_NEAR((after - before) / 0.1, tangentSlope,
                  0.02 * std::max(1.0, std::abs(tangentSlope)))
          << "graph " << graphs << ": the curve crosses the tangent";
    }
  }
  EXPECT_EQ(graphs, 8);
  EXPECT_EQ(marks, static_cast<int>(expectedFrom(args).points.size()));
}

// The code a text sheet shows under its heading.
std::string codeOf(const std::string& text) {
  std::smatch m;
  return std::regex_search(text, m, std::regex("Code: ([0-9A-Z-]+)"))
             ? m[1].str()
             : "";
}

// Compiles `tex` twice, so that "Seite 1 von N" knows N, and returns the
// text of each page.
std::vector<std::string> compiledPages(const TempFolder& folder,
                                       const std::string& tex) {
  // Thirty graphs take pdflatex 20 s on a busy machine of this kind, more
  // while other tests run beside it.
  RunOptions options;
  options.arguments = {"-halt-on-error", "-interaction=nonstopmode",
                       "-no-shell-escape", "-output-directory=" + folder.path(),
                       tex};
  options.timeoutSeconds = 300;
  for (int run = 0; run < 2; ++run) {
    const RunResult latex = runProgram(program("pdflatex"), "", options);
    EXPECT_EQ(latex.exitStatus, 0) << latex.out.substr(
        latex.out.size() > 2000 ? latex.out.size() - 2000 : 0);
  }
  return pages(tex.substr(0, tex.size() - 4) + ".pdf");
}

// A part of a printed sheet: a group's tasks or its answers, as its
// footer names it ("Gruppe A", "Lösungen Gruppe A", "Lösungen", or
// nothing for the tasks of a sheet without groups), without spaces.
struct PrintedPart {
  std::string name;
  bool key = false;
};

// The parts of a sheet of `groups` versions in their order.
std::vector<PrintedPart> partsOf(int groups, bool tasks, bool key) {
  std::vector<PrintedPart> parts;
  for (bool answers : {false, true}) {
    if (!(answers ? key : tasks)) continue;
    for (int g = 0; g < groups; ++g) {
      std::string name = answers ? "Lösungen" : "";
      if (groups > 1) name.append("Gruppe").push_back(char('A' + g));
      parts.push_back({name, answers});
    }
  }
  return parts;
}

// Pages that find their group. Each part starts a page: a group's tasks
// with the heading, the name line and the group, its answers headed with
// "Lösungen" and the group; no working stands before the answers unless
// `inlineKey`. Every page's footer names its part beside the code, as in
// "Gruppe A · Seite 1 von 1 · Code: …", and counts the part's own pages
// from 1, with the part's number of pages after "von" where `withTotal`.
void expectPartsOnTheirPages(const std::vector<std::string>& pageTexts,
                             const std::string& code,
                             const std::vector<PrintedPart>& parts,
                             bool withTotal, bool inlineKey,
                             const std::string& where) {
  ASSERT_FALSE(pageTexts.empty()) << where;
  const std::string title = "TangentenmitvorgegebenerSteigung";
  const std::regex footer(
      "((?:Lösungen)?(?:Gruppe[A-Z]+)?)(?:·)?Seite([0-9]+)(?:von([0-9]+))?·"
      "Code:" +
      code);
  struct Footer {
    std::size_t part;
    std::string name;
    int number, total;
  };
  std::vector<Footer> footers;
  int part = -1;
  for (std::size_t p = 0; p < pageTexts.size(); ++p) {
    const std::string page = normalize(pageTexts[p]);
    const std::string at = where + ", page " + std::to_string(p + 1);
    // Where a part starts, by what the page says, not by its footer: the
    // tasks under the sheet's heading with the name line, the answers
    // under "Lösungen" (after the sheet's heading in a key file).
    const bool startsTasks =
        page.rfind(title, 0) == 0 && page.find("Name:") != std::string::npos;
    const std::size_t answers = page.find("Lösungen");
    const bool startsKey =
        !startsTasks && (answers == 0 || (page.rfind(title, 0) == 0 &&
                                          answers < title.size() + 200));
    if (startsTasks || startsKey || part < 0) ++part;
    ASSERT_LT(std::size_t(part), parts.size()) << at << ": " << page;
    const PrintedPart& expected = parts[std::size_t(part)];
    if (startsTasks || startsKey) {
      EXPECT_EQ(startsKey, expected.key) << at;
      // The heading names the group.
      const std::string group = expected.name.substr(
          expected.key ? std::string("Lösungen").size() : 0);
      if (!group.empty()) {
        const std::string heading = expected.key ? "Lösungen–" + group : group;
        EXPECT_NE(page.find(heading), std::string::npos) << at;
      }
    }
    if (!expected.key && !inlineKey) {
      EXPECT_EQ(page.find("Ableitung"), std::string::npos)
          << at << ": working on a page of tasks";
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, footer))
        << at << ": no footer with the code: " << page;
    footers.push_back({std::size_t(part), m[1], std::stoi(m[2]),
                       m[3].matched ? std::stoi(m[3]) : 0});
  }
  EXPECT_EQ(std::size_t(part) + 1, parts.size()) << where << ": parts missing";
  for (std::size_t i = 0; i < footers.size(); ++i) {
    const Footer& f = footers[i];
    const std::string at = where + ", page " + std::to_string(i + 1);
    EXPECT_EQ(f.name, parts[f.part].name) << at;
    // Counted from 1 within the part, to its number of pages.
    const int number =
        i > 0 && footers[i - 1].part == f.part ? footers[i - 1].number + 1 : 1;
    EXPECT_EQ(f.number, number) << at;
    const int total =
        int(std::count_if(footers.begin(), footers.end(),
                          [&](const Footer& o) { return o.part == f.part; }));
    EXPECT_EQ(f.total, withTotal ? total : 0) << at;
  }
}

// Sheets whose printed pages must find their group: groups with their
// keys, a sheet and its key file, a sheet without groups, answers under
// the tasks.
struct PrintedCase {
  std::string name;
  std::vector<std::string> args;
  int groups;
  bool keyFile, inlineKey;
};

void PrintTo(const PrintedCase& c, std::ostream* os) { *os << c.name; }

class PrintedPages : public ::testing::TestWithParam<PrintedCase> {
 protected:
  void SetUp() override {
    needPrograms({"pdflatex", "pdfinfo", "pdftotext", "chromium"});
  }
};

// In LaTeX "von" the part's number of pages always; on the printed web
// page only where the document is one part, since Chromium counts no
// pages of a part.
TEST_P(PrintedPages, EveryPageNamesItsPartAndEachPartCountsItsOwnPages) {
  const PrintedCase& c = GetParam();
  const std::string code = codeOf(sheet(c.args).out);
  ASSERT_FALSE(code.empty());
  TempFolder folder;
  for (const std::string format : {"tex", "html"}) {
    const bool latex = format == "tex";
    std::vector<std::string> args =
        with(c.args, {"-o", folder / ("blatt." + format)});
    if (c.keyFile)
      args = with(args, {"--key-file", folder / ("key." + format)});
    ASSERT_EQ(sheet(args).exitStatus, 0);
    std::vector<std::pair<std::string, std::vector<PrintedPart>>> documents = {
        {"blatt", partsOf(c.groups, true, !c.keyFile && !c.inlineKey)}};
    if (c.keyFile) documents.push_back({"key", partsOf(c.groups, false, true)});
    for (const auto& [file, parts] : documents) {
      std::vector<std::string> printed;
      if (latex) {
        printed = compiledPages(folder, folder / (file + ".tex"));
      } else {
        const RunResult print =
            chromium(folder, "--print-to-pdf=" + (folder / (file + ".pdf")),
                     folder / (file + ".html"));
        ASSERT_EQ(print.exitStatus, 0) << print.err;
        printed = pages(folder / (file + ".pdf"));
      }
      expectPartsOnTheirPages(printed, code, parts, latex || parts.size() == 1,
                              c.inlineKey, c.name + " " + file + "." + format);
    }
  }
  // The code from the footer makes the same file again, byte for byte.
  if (!c.keyFile && !c.inlineKey) {
    EXPECT_TRUE(sheet({"--code", code, "-f", "latex"}).out ==
                readFile(folder / "blatt.tex"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, PrintedPages,
    ::testing::Values(PrintedCase{"ThreeGroups",
                                  {"--degree", "3", "-n", "8", "--versions",
                                   "3", "--seed", "688405"},
                                  3,
                                  false,
                                  false},
                      PrintedCase{"ThreeGroupsKeyFile",
                                  {"--degree", "3", "-n", "10", "--versions",
                                   "3", "--seed", "5"},
                                  3,
                                  true,
                                  false},
                      PrintedCase{"OneGroup",
                                  {"--degree", "3", "-n", "10", "--seed", "1"},
                                  1,
                                  false,
                                  false},
                      PrintedCase{"TwoGroupsInline",
                                  {"--degree", "3", "-n", "8", "--versions",
                                   "2", "--seed", "2", "--key", "inline"},
                                  2,
                                  false,
                                  true}),
    [](const ::testing::TestParamInfo<PrintedCase>& info) {
      return info.param.name;
    });

class PagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    needPrograms({"pdflatex", "pdfinfo", "pdftotext", "chromium"});
  }
};

// A key whose last row of answers fills its page once left the padding
// below it to a page of its own, which held only the footer.
TEST_F(PagesTest, NoPrintedPageHoldsOnlyItsFooter) {
  TempFolder folder;
  const std::string html = folder / "blatt.html";
  ASSERT_EQ(sheet({"--degree", "3", "--lower", "-100", "--upper", "100", "-n",
                   "10", "--seed", "7", "-o", html})
                .exitStatus,
            0);
  const RunResult print =
      chromium(folder, "--print-to-pdf=" + (folder / "html.pdf"), html);
  ASSERT_EQ(print.exitStatus, 0) << print.err;
  const std::vector<std::string> printed = pages(folder / "html.pdf");
  for (std::size_t p = 0; p < printed.size(); ++p) {
    const std::string text = normalize(printed[p]);
    // Each page holds tasks or answers.
    EXPECT_TRUE(text.find("Bestimmen") != std::string::npos ||
                text.find("Ableitung") != std::string::npos)
        << "page " << p + 1 << " of " << printed.size() << ": " << text;
  }
}

// Ten answers with their BE, each task's sum and the grade table (the
// Erwartungshorizont) take three pages, in LaTeX and printed from the web.
TEST_F(PagesTest, TenAnswersTakeThreePagesAndAnInlineAnswerStaysWithItsTask) {
  for (const char* seed : {"1", "260958"}) {
    TempFolder folder;
    const std::string key = folder / "key.tex";
    ASSERT_EQ(sheet({"--degree", "3", "-n", "10", "--seed", seed, "-o",
                     folder / "blatt.tex", "--key-file", key})
                  .exitStatus,
              0);
    const auto keyPages = compiledPages(folder, key);
    EXPECT_LE(keyPages.size(), 3u) << "seed " << seed;
    // Numbered to the last page, even when the text ends with a column.
    for (std::size_t p = 0; p < keyPages.size(); ++p) {
      EXPECT_NE(normalize(keyPages[p])
                    .find("Seite" + std::to_string(p + 1) + "von" +
                          std::to_string(keyPages.size())),
                std::string::npos)
          << "seed " << seed << ", page " << p + 1;
    }
    // The same on the printed web page.
    const std::string page = folder / "key.html";
    ASSERT_EQ(sheet({"--degree", "3", "-n", "10", "--seed", seed, "-o",
                     folder / "blatt.html", "--key-file", page})
                  .exitStatus,
              0);
    ASSERT_EQ(chromium(folder, "--print-to-pdf=" + (folder / "key.pdf"), page)
                  .exitStatus,
              0);
    EXPECT_LE(pages(folder / "key.pdf").size(), 3u) << "seed " << seed;
    const auto sheetPages = compiledPages(folder, folder / "blatt.tex");
    for (const std::string& page : sheetPages) {
      EXPECT_EQ(normalize(page).find("Ableitung"), std::string::npos);
    }

    const std::string inlineKey = folder / "inline.tex";
    ASSERT_EQ(sheet({"--degree", "3", "-n", "8", "--seed", seed, "--key",
                     "inline", "-o", inlineKey})
                  .exitStatus,
              0);
    // On every page, as many tasks begin as answers do.
    const std::regex task("f\\(x\\)=[^,]*,m="), answer("Lösung:(B|Es)");
    for (const std::string& raw : compiledPages(folder, inlineKey)) {
      const std::string page = normalize(raw);
      const auto count = [&](const std::regex& r) {
        return std::distance(std::sregex_iterator(page.begin(), page.end(), r),
                             std::sregex_iterator());
      };
      EXPECT_EQ(count(task), count(answer)) << "seed " << seed << ": " << page;
    }
  }
}

// A word of a printed page where pdftotext's boxes place it, in points
// from the page's top.
struct PlacedWord {
  int page = 0;
  double x = 0, top = 0, bottom = 0;
  std::string text;
};

std::vector<PlacedWord> placedWords(const std::string& pdf,
                                    double* pageHeight) {
  const std::string boxes =
      runCommand(program("pdftotext"), {"-bbox", pdf, "-"}).out;
  const std::regex page("<page width=\"[0-9.]+\" height=\"([0-9.]+)\""),
      word(
          "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
          "yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::vector<PlacedWord> out;
  int at = 0;
  std::istringstream lines(boxes);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, page)) {
      ++at;
      *pageHeight = number(m[1]);
    } else if (std::regex_search(line, m, word)) {
      out.push_back({at, number(m[1]), number(m[2]), number(m[3]), m[4].str()});
    }
  }
  return out;
}

// The sheet of `args` as pdflatex or Chromium prints it, the PDF's path
// in `folder`; empty where either failed.
std::string printed(const TempFolder& folder,
                    const std::vector<std::string>& args,
                    const std::string& format) {
  const std::string pdf = folder / "blatt.pdf";
  const std::string source =
      folder / (format == "latex" ? "blatt.tex" : "blatt.html");
  if (sheet(with(args, {"-o", source})).exitStatus != 0) return "";
  if (format == "latex") {
    compiledPages(folder, source);
  } else if (chromium(folder, "--print-to-pdf=" + pdf, source).exitStatus !=
             0) {
    return "";
  }
  return pdf;
}

// `--key inline --space 3` once gave a page to each task. Now the room
// follows its task on the same page, then the answer comes, and the next
// task follows on that page where it fits: fewer pages than tasks, 3 cm
// (less a millimetre's rounding) between a task's line and its answer's,
// and where the answer goes over to the next page, the room stays with
// the task above the page's foot.
TEST_F(PagesTest, AnInlineAnswerFollowsTheRoomAndTheTasksShareThePages) {
  constexpr double kRoom = 3 / 2.54 * 72 - 3;  // points
  for (const std::string format : {"latex", "html"}) {
    TempFolder folder;
    const std::vector<std::string> args = {"--key", "inline", "--space", "3",
                                           "-n",    "6",      "--seed",  "3"};
    const std::string pdf = printed(folder, args, format);
    ASSERT_FALSE(pdf.empty()) << format;
    double height = 0;
    const std::vector<PlacedWord> words = placedWords(pdf, &height);
    // A task's number and an inline answer's label stand at the left
    // margin; the footer is the lowest line of a page.
    std::vector<const PlacedWord*> tasks, answers;
    std::map<int, double> footer;
    for (const PlacedWord& w : words) {
      if (w.x < 100 && std::regex_match(w.text, std::regex("[1-6]\\."))) {
        tasks.push_back(&w);
      }
      if (w.x < 100 && w.text == "Lösung:") answers.push_back(&w);
      footer[w.page] = std::max(footer[w.page], w.top);
    }
    ASSERT_EQ(tasks.size(), 6u) << format;
    ASSERT_EQ(answers.size(), 6u) << format;
    EXPECT_LT(tasks.back()->page, 6) << format << ": a page per task";
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      const PlacedWord& task = *tasks[i];
      const PlacedWord& answer = *answers[i];
      const std::string where = format + ", task " + task.text;
      if (answer.page == task.page) {
        EXPECT_GE(answer.top - task.bottom, kRoom) << where;
      } else {
        EXPECT_EQ(answer.page, task.page + 1) << where;
        EXPECT_LE(task.bottom + kRoom, footer[task.page]) << where;
      }
      if (i + 1 < tasks.size()) {
        EXPECT_GT(tasks[i + 1]->page * height + tasks[i + 1]->top,
                  answer.page * height + answer.bottom)
            << where << ": the next task before this answer";
      }
    }
  }
}

// The room for working stays with its task where both fit on a page: the
// next task on the page, or else the page's footer, stands at least the
// room below the line of the task's number. Long instructions with the
// axes and the angle fill the pages, so that tasks fall at their feet.
TEST_F(PagesTest, ARoomForWorkingStaysOnThePageOfItsTask) {
  constexpr double kRoom = 4 / 2.54 * 72 - 3;  // points
  const std::vector<std::string> args = {
      "--task",  "slope,point,normal,through,parallel,perpendicular",
      "--axes",  "--angle",
      "--key",   "none",
      "--space", "4",
      "-n",      "8",
      "--seed",  "8"};
  for (const std::string format : {"latex", "html"}) {
    TempFolder folder;
    const std::string pdf = printed(folder, args, format);
    ASSERT_FALSE(pdf.empty()) << format;
    double height = 0;
    const std::vector<PlacedWord> words = placedWords(pdf, &height);
    std::vector<const PlacedWord*> tasks;
    std::map<int, double> footer;
    for (const PlacedWord& w : words) {
      if (w.x < 100 && std::regex_match(w.text, std::regex("[1-8]\\."))) {
        tasks.push_back(&w);
      }
      footer[w.page] = std::max(footer[w.page], w.top);
    }
    ASSERT_EQ(tasks.size(), 8u) << format;
    EXPECT_GT(tasks.back()->page, 1) << format << ": one page only";
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      const PlacedWord& task = *tasks[i];
      const bool lastOnPage =
          i + 1 == tasks.size() || tasks[i + 1]->page != task.page;
      const double below = lastOnPage ? footer[task.page] : tasks[i + 1]->top;
      EXPECT_GE(below - task.bottom, kRoom)
          << format << ", task " << task.text << " on page " << task.page;
    }
  }
}

class MoodleTest : public ::testing::TestWithParam<LatexCase> {
 protected:
  void SetUp() override { needPrograms({"xmllint"}); }
};

// Every first group of `pattern` in `text`, in order.
std::vector<std::string> matches(const std::string& text,
                                 const std::string& pattern) {
  std::vector<std::string> out;
  const std::regex r(pattern);
  for (auto m = std::sregex_iterator(text.begin(), text.end(), r);
       m != std::sregex_iterator(); ++m) {
    out.push_back((*m)[1]);
  }
  return out;
}

TEST_P(MoodleTest, EveryQuestionHasTheSameFieldsAndTheAnswersOfTheCsv) {
  const std::vector<std::string>& args = GetParam().args;
  TempFolder folder;
  const std::string xml = folder / "quiz.xml";
  ASSERT_EQ(sheet(with(args, {"-o", xml})).exitStatus, 0);
  const RunResult lint = runCommand(program("xmllint"), {"--noout", xml});
  ASSERT_EQ(lint.exitStatus, 0) << lint.err;

  // Each question's fields in order, in Moodle's syntax
  // {weight:NUMERICAL:=answer:tolerance} after their label, and what
  // stands between them.
  const std::string source = readFile(xml);
  struct Answer {
    std::string label;  // "n" for the number of points
    double value;
  };
  std::vector<std::vector<Answer>> answers;
  std::vector<std::string> skeletons;
  const std::regex question(
      "<questiontext format=\"html\"><text><!\\[CDATA\\[([\\s\\S]*?)\\]\\]>");
  const std::regex field(
      R"((?:\\\(([a-z]) =\\\) |Anzahl der Lösungen: )\{[0-9]+:NUMERICAL:=(-?[0-9.]+):[0-9.]+\})");
  const auto grades = matches(source, "<defaultgrade>([0-9]+)</defaultgrade>");
  for (auto q = std::sregex_iterator(source.begin(), source.end(), question);
       q != std::sregex_iterator(); ++q) {
    const std::string text = (*q)[1];
    std::vector<Answer> values;
    for (auto f = std::sregex_iterator(text.begin(), text.end(), field);
         f != std::sregex_iterator(); ++f) {
      values.push_back(
          {(*f)[1].matched ? (*f)[1].str() : "n", std::stod((*f)[2])});
    }
    // Every field is one of those.
    std::size_t opened = 0;
    for (std::size_t at = 0;
         (at = text.find(":NUMERICAL:", at)) != std::string::npos; ++at) {
      ++opened;
    }
    EXPECT_EQ(opened, values.size()) << text;
    // The tries the text promises are the hints and one more.
    EXPECT_NE(text.find("Sie haben 3 Versuche"), std::string::npos) << text;
    // The fields' labels, with the function's own text left out.
    const std::string rest = text.substr(text.find("</p>"));
    skeletons.push_back(std::regex_replace(
        rest, std::regex("\\{[0-9]+:NUMERICAL:[^}]*\\}"), "{}"));
    answers.push_back(values);
  }
  ASSERT_FALSE(answers.empty());
  ASSERT_EQ(grades.size(), answers.size());
  EXPECT_EQ(matches(source, "(<hint format=\"html\">)").size(),
            2 * answers.size());

  // The same answers as the CSV of the same code: the normal form's p and
  // q of f′(x) = m where f is a cubic, the count where asked, then x, y
  // and b per row, 0 in every field of a row without a point; the grade
  // is the task's BE. The CSV holds version by version, the XML task by
  // task.
  const std::string code = codeOf(sheet(args).out);
  const auto csv = sheet({"--code", code, "-f", "csv"}).out;
  std::istringstream in(csv);
  std::string row;
  std::getline(in, row);
  std::vector<std::string> names;
  {
    std::istringstream head(row);
    for (std::string n; std::getline(head, n, ';');) names.push_back(n);
  }
  const auto column = [&](const std::vector<std::string>& f,
                          const std::string& name) {
    const auto at = std::find(names.begin(), names.end(), name);
    EXPECT_NE(at, names.end()) << name;
    return f.at(static_cast<std::size_t>(at - names.begin()));
  };
  // "p/q" or a whole number.
  const auto number = [](const std::string& v) {
    const std::size_t slash = v.find('/');
    return slash == std::string::npos
               ? std::stod(v)
               : std::stod(v.substr(0, slash)) / std::stod(v.substr(slash + 1));
  };
  std::vector<std::vector<Answer>> byVersion;
  std::vector<std::string> beOf;
  const bool counted = skeletons[0].find("Anzahl") != std::string::npos;
  const std::size_t rows = static_cast<std::size_t>(
      std::count_if(answers[0].begin(), answers[0].end(),
                    [](const Answer& a) { return a.label == "x"; }));
  while (std::getline(in, row)) {
    std::vector<std::string> f;
    std::istringstream fields(row);
    for (std::string x; std::getline(fields, x, ';');) f.push_back(x);
    const double a1 = number(column(f, "a1")), a2 = number(column(f, "a2")),
                 a3 = number(column(f, "a3")), m = number(column(f, "slope"));
    const int points = std::stoi(column(f, "points"));
    std::vector<Answer> expected;
    if (a3 != 0) {
      // 3a₃x² + 2a₂x + a₁ − m = 0 divided by 3a₃.
      expected.push_back({"p", 2 * a2 / (3 * a3)});
      expected.push_back({"q", (a1 - m) / (3 * a3)});
    }
    if (counted) expected.push_back({"n", static_cast<double>(points)});
    for (std::size_t r = 0; r < rows; ++r) {
      const bool given = static_cast<int>(r) < points;
      const std::string i = std::to_string(r + 1);
      expected.push_back({"x", given ? number(column(f, "x" + i)) : 0});
      expected.push_back({"y", given ? number(column(f, "y" + i)) : 0});
      expected.push_back({"b", given ? number(column(f, "b" + i)) : 0});
    }
    byVersion.push_back(expected);
    beOf.push_back(column(f, "be"));
  }
  const std::size_t versions =
      std::count(args.begin(), args.end(), "--versions") ? 3 : 1;
  ASSERT_EQ(byVersion.size(), answers.size());
  const std::size_t tasks = answers.size() / versions;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const std::size_t task = i / versions, version = i % versions;
    const std::vector<Answer>& want = byVersion[version * tasks + task];
    const std::string at = "task " + std::to_string(task + 1) + ", version " +
                           std::to_string(version);
    ASSERT_EQ(answers[i].size(), want.size()) << at;
    for (std::size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(answers[i][k].label, want[k].label) << at;
      EXPECT_NEAR(answers[i][k].value, want[k].value,
                  1e-9 * (1 + std::fabs(want[k].value)))
          << at << ", " << want[k].label;
    }
    EXPECT_EQ(grades[i], beOf[version * tasks + task]) << at;
    // The variants of a task read alike but for their numbers.
    EXPECT_EQ(skeletons[i], skeletons[task * versions])
        << at << ": a question's layout differs";
  }

  // One category per task, holding its versions, all of one kind (the
  // number of points); no ID twice.
  const auto categories =
      matches(source, R"re(<category><text><!\[CDATA\[([^\]]*)\]\]>)re");
  ASSERT_EQ(categories.size(), tasks);
  for (std::size_t t = 0; t < tasks; ++t) {
    EXPECT_NE(categories[t].find("/Aufgabe " + std::to_string(t + 1)),
              std::string::npos)
        << categories[t];
    for (std::size_t v = 1; v < versions; ++v) {
      EXPECT_EQ(answers[t * versions + v].size(), answers[t * versions].size())
          << "task " << t + 1 << " has versions of another kind";
    }
  }
  const auto ids = matches(source, "<idnumber>([^<]*)</idnumber>");
  EXPECT_EQ(ids.size(), answers.size());
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  for (const std::string& id : ids) {
    EXPECT_EQ(id.rfind(code + "-", 0), 0u) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Quizzes, MoodleTest,
    ::testing::Values(
        LatexCase{"Degree3", {"--degree", "3", "-n", "6", "--seed", "4"}},
        LatexCase{"Degree2", {"--degree", "2", "-n", "6", "--seed", "5"}},
        LatexCase{"All",
                  {"--all", "--lower", "-6", "--upper", "6", "-n", "12",
                   "--seed", "77"}},
        LatexCase{"OnePoint", {"--points", "1", "-n", "6", "--seed", "8"}},
        LatexCase{"TwoPoints", {"--points", "2", "-n", "3", "--seed", "9"}},
        LatexCase{"ThreeVersions",
                  {"--degree", "3", "--lower", "-8", "--upper", "8", "-n", "4",
                   "--versions", "3", "--all", "--seed", "10"}}),
    [](const ::testing::TestParamInfo<LatexCase>& info) {
      return info.param.name;
    });

// Every kind of task in the programs that read its formats: LaTeX compiled
// without a line in the margin, the web page printed by Chromium with the
// tasks before the key, the quiz read by xmllint; each shows every task's
// function, and the key every point it names.
class KindTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    needPrograms({"pdflatex", "chromium", "xmllint", "pdfinfo", "pdftotext"});
  }
};

TEST_P(KindTest, CompilesPrintsAndReads) {
  const std::vector<std::string> args = {
      "--task", GetParam(), "-n",      "4",  "--versions", "2", "--seed", "12",
      "--axes", "--angle",  "--lower", "-8", "--upper",    "8"};
  const Expected expected = expectedFrom(args);
  EXPECT_EQ(expected.functions.size(), 8u) << GetParam();
  TempFolder folder;

  const std::string tex = folder / "blatt.tex";
  ASSERT_EQ(sheet(with(args, {"-o", tex})).exitStatus, 0);
  const RunResult latex = pdflatex(folder, tex);
  ASSERT_EQ(latex.exitStatus, 0) << GetParam();
  EXPECT_EQ(latex.out.find("Overfull"), std::string::npos)
      << GetParam() << "\n"
      << latex.out.substr(latex.out.find("Overfull"), 400);
  expectTasksThenKey(pages(folder / "blatt.pdf"), expected, true,
                     GetParam() + " latex");

  const std::string page = folder / "blatt.html";
  ASSERT_EQ(sheet(with(args, {"-o", page})).exitStatus, 0);
  const RunResult print =
      chromium(folder, "--print-to-pdf=" + (folder / "web.pdf"), page);
  ASSERT_EQ(print.exitStatus, 0) << print.err;
  expectTasksThenKey(pages(folder / "web.pdf"), expected, true,
                     GetParam() + " html");

  const std::string xml = folder / "quiz.xml";
  ASSERT_EQ(sheet(with(args, {"-o", xml})).exitStatus, 0);
  const RunResult lint = runCommand(program("xmllint"), {"--noout", xml});
  EXPECT_EQ(lint.exitStatus, 0) << GetParam() << "\n" << lint.err;
  EXPECT_EQ(matches(readFile(xml), "(<question type=\"cloze\">)").size(), 8u);
}

// The answer under each task names its lines with what the axes and the
// angle ask of them, in the notation of the document: t₁ of the text
// written into LaTeX would stop pdflatex, or print nothing where it stood.
TEST_P(KindTest, InlineAnswersWithAxesAndAngleCompile) {
  for (const char* seed : {"3", "7"}) {
    const std::vector<std::string> args = {
        "--task", GetParam(), "-n",      "6",     "--seed",
        seed,     "--axes",   "--angle", "--key", "inline"};
    const std::string where = GetParam() + ", seed " + seed;
    TempFolder folder;
    const std::string tex = folder / "blatt.tex";
    ASSERT_EQ(sheet(with(args, {"-o", tex})).exitStatus, 0) << where;
    const std::string source = readFile(tex);
    for (const char* unicode : {"\u2080", "\u2081", "\u2082", "\u2083"}) {
      EXPECT_EQ(source.find(unicode), std::string::npos)
          << where << ": a subscript digit of the text in LaTeX";
    }
    const RunResult latex = pdflatex(folder, tex);
    ASSERT_EQ(latex.exitStatus, 0)
        << where << "\n"
        << latex.out.substr(latex.out.size() > 2000 ? latex.out.size() - 2000
                                                    : 0);
    const std::string log = readFile(folder / "blatt.log");
    EXPECT_EQ(log.find("Missing character"), std::string::npos) << where;
    // The answers carry the angles they are asked for (the first may
    // follow its task's picture onto the second page).
    std::string text;
    for (const std::string& page : pages(folder / "blatt.pdf")) {
      text += normalize(page);
    }
    EXPECT_NE(text.find("α"), std::string::npos) << where << "\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTest,
                         ::testing::Values("slope", "point", "normal",
                                           "through", "parallel",
                                           "perpendicular", "inflection",
                                           "horizontal", "graph"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// A sheet of several kinds counts its tasks on from one kind's list to the
// next, in print as in the key, so that "Aufgabe 5" of the key is task 5.
TEST(MixedSheet, CountsItsTasksOnAcrossTheKinds) {
  needPrograms({"pdflatex", "chromium", "pdfinfo", "pdftotext"});
  if (IsSkipped()) return;
  const std::vector<std::string> args = {
      "--task", "point,normal,through", "-n", "7", "--seed", "5"};
  TempFolder folder;
  const std::string tex = folder / "blatt.tex";
  ASSERT_EQ(sheet(with(args, {"-o", tex})).exitStatus, 0);
  ASSERT_EQ(pdflatex(folder, tex).exitStatus, 0);
  const std::string page = folder / "blatt.html";
  ASSERT_EQ(sheet(with(args, {"-o", page})).exitStatus, 0);
  ASSERT_EQ(chromium(folder, "--print-to-pdf=" + (folder / "web.pdf"), page)
                .exitStatus,
            0);
  for (const std::string& pdf : {folder / "blatt.pdf", folder / "web.pdf"}) {
    const std::string first = pages(pdf)[0];
    std::vector<std::string> numbers;
    for (const std::string& n : matches(first, "\n\\s*([0-9]+)\\.\\s*f")) {
      numbers.push_back(n);
    }
    EXPECT_EQ(numbers,
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}))
        << pdf << "\n"
        << first;
  }
}

// The students' pictures of the class test for two groups with grids to
// draw in and graphs to read: each task of point and normal a grid, each
// of graph its graph, in task order.
const std::vector<std::string> kStudentGraphs = {"--task",
                                                 "point,normal,graph",
                                                 "--student-graphs",
                                                 "--degree",
                                                 "3",
                                                 "-n",
                                                 "6",
                                                 "--versions",
                                                 "2",
                                                 "--seed",
                                                 "1"};

// A picture's window as LaTeX has it: its size and its axis, from
// "width=" to the tick distances.
struct TexPicture {
  std::string window;
  std::string body;  // the whole picture
};

std::vector<TexPicture> texPictures(const std::string& tex) {
  std::vector<TexPicture> out;
  const std::regex picture(
      R"(\\begin\{axis\}\[scale only axis, (width=[^,]*, height=[^,]*),\s*)"
      R"(xmin=([^,]*), xmax=([^,]*), ymin=([^,]*), ymax=([^,]*),\s*)"
      R"(xtick distance=([^,]*), ytick distance=([^,]*),)"
      R"([\s\S]*?\\end\{axis\})");
  for (auto m = std::sregex_iterator(tex.begin(), tex.end(), picture);
       m != std::sregex_iterator(); ++m) {
    std::string window;
    for (int i = 1; i <= 7; ++i) window += (*m)[i].str() + ";";
    out.push_back({window, m->str()});
  }
  return out;
}

// The CSV's rows as maps from column to value.
std::vector<std::map<std::string, std::string>> csvRows(
    const std::vector<std::string>& args) {
  std::istringstream lines(sheet(with(args, {"-f", "csv"})).out);
  std::vector<std::string> names;
  std::vector<std::map<std::string, std::string>> rows;
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::istringstream cut(line);
    for (std::string cell; std::getline(cut, cell, ';');) cells.push_back(cell);
    if (names.empty()) {
      names = cells;
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i) {
      row[names[i]] = cells[i];
    }
    rows.push_back(row);
  }
  return rows;
}

// A tick's number as the page and the text print it ("−1,5"), in ASCII.
double tick(std::string s) {
  for (std::size_t at; (at = s.find("\u2212")) != std::string::npos;) {
    s.replace(at, 3, "-");
  }
  std::replace(s.begin(), s.end(), ',', '.');
  return std::stod(s);
}

// On the students' sheet of LaTeX and the web page, each task's grid has
// the window, frame and ticks of its graph in the key and is printed as
// large, so that one laid over the other matches; the text format names
// the same window. A graph to read is a grid of whole units, ten each
// way, with P on a crossing of its lines and g's slope triangle in view,
// and names P and g without a number; the quiz shows it as a picture.
TEST(StudentGraphs, TheGridsHaveTheKeysWindowAndTheGraphsReadOff) {
  needPrograms({"pdflatex", "chromium", "pdfinfo", "pdftotext", "xmllint"});
  if (IsSkipped()) return;
  TempFolder folder;
  const std::string tex = folder / "blatt.tex";
  ASSERT_EQ(sheet(with(kStudentGraphs, {"-o", tex})).exitStatus, 0);
  const RunResult latex = pdflatex(folder, tex);
  ASSERT_EQ(latex.exitStatus, 0) << latex.out;
  EXPECT_EQ(latex.out.find("Overfull"), std::string::npos)
      << latex.out.substr(latex.out.find("Overfull"), 400);
  expectTasksThenKey(pages(folder / "blatt.pdf"), expectedFrom(kStudentGraphs),
                     true, "latex");
  const std::string source = readFile(tex);
  const std::size_t key = source.find("\\section*{Lösungen");
  ASSERT_NE(key, std::string::npos);
  const auto students = texPictures(source.substr(0, key));
  const auto graphs = texPictures(source.substr(key));
  ASSERT_EQ(students.size(), 12u) << "a picture for each task of two groups";
  ASSERT_EQ(graphs.size(), 12u);
  const auto rows = csvRows(kStudentGraphs);
  ASSERT_EQ(rows.size(), 12u);
  std::vector<std::string> gridWindows;  // of the grids, in order
  for (std::size_t i = 0; i < students.size(); ++i) {
    const std::string where =
        "task " + rows[i].at("nr") + " of group " + rows[i].at("version");
    EXPECT_EQ(students[i].window, graphs[i].window) << where;
    const std::string& body = students[i].body;
    EXPECT_EQ(body.find("red"), std::string::npos)
        << where << ": a line of the answer on the students' sheet";
    if (rows[i].at("task") != "graph") {
      EXPECT_EQ(body.find("\\addplot"), std::string::npos)
          << where << ": the grid is not empty";
      gridWindows.push_back(students[i].window);
      continue;
    }
    // The graph to read: whole units, P and g as the CSV has them.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        body, m,
        std::regex(R"(width=([0-9.]+)cm, height=([0-9.]+)cm,\s*)"
                   R"(xmin=(-?\d+), xmax=(-?\d+), ymin=(-?\d+), ymax=(-?\d+),)"
                   R"(\s*xtick distance=1, ytick distance=1,)")))
        << where << ": " << students[i].window;
    EXPECT_EQ(m[1].str(), m[2].str()) << where << ": square";
    const long xMin = std::stol(m[3]), xMax = std::stol(m[4]);
    const long yMin = std::stol(m[5]), yMax = std::stol(m[6]);
    EXPECT_EQ(xMax - xMin, 10) << where;
    EXPECT_EQ(yMax - yMin, 10) << where;
    const long x = std::stol(rows[i].at("x0")), y = std::stol(rows[i].at("y1"));
    const long k = std::stol(rows[i].at("k")), c = std::stol(rows[i].at("c"));
    EXPECT_EQ(k * x + c, y) << where << ": g through P";
    EXPECT_TRUE(xMin + 2 <= x && x <= xMax - 2 && yMin + 2 <= y &&
                y <= yMax - 2)
        << where << ": P near the edge";
    EXPECT_TRUE(x + 1 <= xMax && yMin <= y + k && y + k <= yMax)
        << where << ": g's slope triangle out of view";
    ASSERT_TRUE(std::regex_search(
        body, m, std::regex(R"(\\fill \(axis cs:([-0-9.]+),([-0-9.]+)\))")))
        << where;
    EXPECT_EQ(std::stod(m[1]), double(x)) << where;
    EXPECT_EQ(std::stod(m[2]), double(y)) << where;
    ASSERT_TRUE(std::regex_search(
        body, m,
        std::regex(R"(\\addplot\[gray, thick[^\]]*\] \{\(([-0-9]+)\)\*x \+ )"
                   R"(\(([-0-9]+)\)\})")))
        << where;
    EXPECT_EQ(std::stol(m[1]), k) << where;
    EXPECT_EQ(std::stol(m[2]), c) << where;
    for (const std::string& label : matches(body, R"(\{\$([^$]*)\$\};)")) {
      EXPECT_EQ(label.find_first_of("0123456789"), std::string::npos)
          << where << ": the label " << label << " tells what is asked";
    }
  }

  // The text names each grid's window, as LaTeX draws it.
  const std::string text = sheet(with(kStudentGraphs, {"-f", "text"})).out;
  // (The text breaks its lines at any space.)
  const auto named = matches(
      text,
      "(\\[Koordinatensystem\\s+zum\\s+Einzeichnen,\\s+x\\s+von\\s+\\S+\\s+bis"
      "\\s+\\S+,\\s+y\\s+von\\s+\\S+\\s+bis\\s+\\S+;)");
  ASSERT_EQ(named.size(), gridWindows.size());
  for (std::size_t i = 0; i < named.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        named[i], m,
        std::regex(R"(x\s+von\s+(\S+)\s+bis\s+(\S+),\s+y\s+von\s+(\S+)\s+)"
                   R"(bis\s+(\S+);)")));
    std::smatch w;
    ASSERT_TRUE(std::regex_search(
        gridWindows[i], w,
        std::regex("^[^;]*;([^;]*);([^;]*);([^;]*);([^;]*);")));
    for (int j = 1; j <= 4; ++j) {
      EXPECT_DOUBLE_EQ(tick(m[j]), std::stod(w[j])) << named[i];
    }
  }

  // The web page: each students' picture has the viewBox and ticks of
  // the key's graph, and prints 68 mm wide, as the key's graphs do.
  const std::string html = folder / "blatt.html";
  ASSERT_EQ(sheet(with(kStudentGraphs, {"-o", html})).exitStatus, 0);
  const std::string page = readFile(html);
  const std::size_t keyAt = page.find("<section class=\"key\">");
  ASSERT_NE(keyAt, std::string::npos);
  const auto frames = [](const std::string& part) {
    std::vector<std::string> out;
    const std::regex svg(
        R"re(<svg class="graph"[^>]*viewBox="([^"]*)"[\s\S]*?</svg>\n</svg>)re");
    for (auto m = std::sregex_iterator(part.begin(), part.end(), svg);
         m != std::sregex_iterator(); ++m) {
      std::string ticks = (*m)[1].str() + ":";
      const std::string body = m->str();
      for (const std::string& t :
           matches(body, "class=\"tick\"[^>]*>([^<]*)<")) {
        ticks += t + " ";
      }
      out.push_back(ticks);
    }
    return out;
  };
  const auto onSheet = frames(page.substr(0, keyAt));
  const auto inKey = frames(page.substr(keyAt));
  ASSERT_EQ(onSheet.size(), 12u);
  EXPECT_EQ(onSheet, inKey);
  EXPECT_NE(page.find("svg.graph, ol.key-list svg.graph { width: 68mm;"),
            std::string::npos);
  const RunResult print =
      chromium(folder, "--print-to-pdf=" + (folder / "web.pdf"), html);
  ASSERT_EQ(print.exitStatus, 0) << print.err;
  expectTasksThenKey(pages(folder / "web.pdf"), expectedFrom(kStudentGraphs),
                     true, "html");

  // The quiz shows each graph to read as a PNG of its question.
  const std::string xml = folder / "quiz.xml";
  ASSERT_EQ(sheet(with(kStudentGraphs, {"-o", xml})).exitStatus, 0);
  const RunResult lint = runCommand(program("xmllint"), {"--noout", xml});
  EXPECT_EQ(lint.exitStatus, 0) << lint.err;
  const std::string quiz = readFile(xml);
  const auto shown = matches(quiz, "<img src=\"@@PLUGINFILE@@/([^\"]+)\"");
  EXPECT_EQ(shown.size(), 4u) << "two graphs to read in each group";
  for (const std::string& name : shown) {
    EXPECT_NE(quiz.find("<file name=\"" + name +
                        "\" path=\"/\" encoding=\"base64\">iVBORw0KGgo"),
              std::string::npos)
        << name << ": no PNG";
  }
  EXPECT_EQ(quiz.find("Zeichnen Sie"), std::string::npos)
      << "a quiz has no grid to draw in";
}

// A category's path as Moodle reads it: split at each slash that stands
// alone (no slash before or after it), then in each name "//" read as one
// slash and the blanks at either end trimmed.
std::vector<std::string> moodlePath(const std::string& path) {
  std::vector<std::string> names(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const bool alone = path[i] == '/' && (i == 0 || path[i - 1] != '/') &&
                       (i + 1 == path.size() || path[i + 1] != '/');
    if (alone) {
      names.emplace_back();
    } else {
      names.back() += path[i];
    }
  }
  for (std::string& n : names) {
    for (std::size_t at = 0; (at = n.find("//", at)) != std::string::npos;) {
      n.replace(at, 2, "/");
      ++at;
    }
    n.erase(0, n.find_first_not_of(' '));
    n.erase(n.find_last_not_of(' ') + 1);
  }
  return names;
}

// Titles that Moodle's path or an XML reader could take otherwise: every
// quiz is well-formed, and each category is the title and the task.
TEST(MoodleTitles, EveryTitleIsReadAsTheCategoryMeant) {
  needPrograms({"xmllint"});
  if (IsSkipped()) return;
  const std::string fallback =
      "Tangenten mit vorgegebener Steigung an Graphen ganzrationaler "
      "Funktionen";
  const struct {
    std::string title, category;
  } cases[] = {
      {"11b/", "11b/"},
      {"/a//b/", "/a//b/"},
      {"  ", fallback},  // blank: the sheet's own title
      {"x\uFFFE\uFFFF\uFDD0y ]]> <&>", "xy ]]> <&>"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    const std::string xml = folder / "quiz.xml";
    ASSERT_EQ(sheet({"-n", "2", "--seed", "3", "--title", c.title, "-o", xml})
                  .exitStatus,
              0);
    const RunResult lint = runCommand(program("xmllint"), {"--noout", xml});
    EXPECT_EQ(lint.exitStatus, 0) << c.title << "\n" << lint.err;
    // Each path's CDATA sections joined: a "]]>" in it splits one.
    auto paths = matches(readFile(xml), "<category><text>(.*?)</text>");
    for (std::string& p : paths) {
      ASSERT_TRUE(p.starts_with("<![CDATA[") && p.ends_with("]]>")) << p;
      p = std::regex_replace(p.substr(9, p.size() - 12),
                             std::regex(R"(\]\]><!\[CDATA\[)"), "");
    }
    ASSERT_EQ(paths.size(), 2u);
    for (std::size_t t = 0; t < paths.size(); ++t) {
      const std::vector<std::string> expected = {
          "$course$", c.category, "Aufgabe " + std::to_string(t + 1)};
      EXPECT_EQ(moodlePath(paths[t]), expected) << c.title;
    }
  }
}

// The office documents as LibreOffice opens them and as unzip and xmllint
// read their packages. LibreOffice takes seconds to start: each test
// converts all its documents in one run, with a profile of its own.

// The entries of a zip file, in order, as unzip lists them.
std::vector<std::string> entriesOf(const std::string& zip) {
  std::vector<std::string> names;
  std::istringstream lines(runCommand(program("unzip"), {"-Z1", zip}).out);
  for (std::string name; std::getline(lines, name);) names.push_back(name);
  return names;
}

// One entry's bytes, as unzip extracts it; brackets in the name are
// escaped, since unzip takes them for a pattern.
std::string entry(const std::string& zip, const std::string& name) {
  std::string pattern;
  for (char c : name) {
    if (c == '[' || c == ']') pattern += '\\';
    pattern += c;
  }
  return runCommand(program("unzip"), {"-p", zip, pattern}).out;
}

// Converts `documents` to PDF in `folder`/pdf, all in one run of
// LibreOffice, and returns each PDF's path.
std::vector<std::string> convertedByLibreOffice(
    const TempFolder& folder, const std::vector<std::string>& documents) {
  std::vector<std::string> args = {
      "-env:UserInstallation=file://" + (folder / "profile"),
      "--headless",
      "--norestore",
      "--convert-to",
      "pdf",
      "--outdir",
      folder / "pdf"};
  args.insert(args.end(), documents.begin(), documents.end());
  RunOptions options;
  options.arguments = args;
  options.timeoutSeconds = 300;
  const RunResult r = runProgram(program("soffice"), "", options);
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  std::vector<std::string> pdfs;
  for (const std::string& d : documents) {
    const std::string name = d.substr(d.rfind('/') + 1);
    pdfs.push_back(folder /
                   ("pdf/" + name.substr(0, name.rfind('.')) + ".pdf"));
  }
  return pdfs;
}

// Each tangent of the key as the text format writes it: "t1:y=3x+1".
std::vector<std::string> tangentsOf(const std::vector<std::string>& args) {
  const std::string text =
      normalize(sheet(with(args, {"-f", "text", "--key", "separate"})).out);
  return matches(text, "(t[12]?:y=[^.]*)\\.");
}

// How many graphs a document draws: ODT's frames, DOCX's drawings.
int picturesIn(const std::string& document, const std::string& format) {
  const std::string xml =
      entry(document, format == "odt" ? "content.xml" : "word/document.xml");
  return static_cast<int>(
      matches(xml, format == "odt" ? "(<draw:frame )" : "(<w:drawing>)")
          .size());
}

// A sheet and what it must show, for the office tests.
struct OfficeSheet {
  std::string name;
  std::vector<std::string> args;
  int graphs;  // pictures in the document
};

class OfficeTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    needPrograms({"soffice", "pdfinfo", "pdftotext", "pdflatex", "unzip"});
  }
};

TEST_P(OfficeTest, LibreOfficePrintsTheSheetAsLatexDoes) {
  const std::string format = GetParam();
  const std::vector<OfficeSheet> sheets = {
      {"groups",
       {"--degree", "3", "-n", "8", "--versions", "2", "--seed", "418213"},
       16},
      {"inline",
       {"--points", "2", "-n", "5", "--seed", "2", "--key", "inline"},
       5},
      {"title",
       {"-n", "4", "--seed", "9", "--space", "4", "--title", kTexSpecials},
       4},
      {"nographs", {"-n", "4", "--seed", "9", "--no-graphs"}, 0},
      {"degree2", {"--degree", "2", "-n", "10", "--seed", "5"}, 10},
  };
  TempFolder folder;
  std::vector<std::string> documents;
  for (const OfficeSheet& s : sheets) {
    documents.push_back(folder / (s.name + "." + format));
    ASSERT_EQ(sheet(with(s.args, {"-o", documents.back()})).exitStatus, 0)
        << s.name;
  }
  const std::vector<std::string> pdfs =
      convertedByLibreOffice(folder, documents);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const OfficeSheet& s = sheets[i];
    const std::string where = format + " " + s.name;
    const std::vector<std::string> printed = pages(pdfs[i]);
    ASSERT_FALSE(printed.empty()) << where << ": no PDF";
    const bool inlineKey = s.name == "inline";
    expectTasksThenKey(printed, expectedFrom(s.args), !inlineKey, where);
    std::string all;
    for (const std::string& p : printed) all += normalize(p);
    for (const std::string& t : tangentsOf(s.args)) {
      EXPECT_NE(all.find(t), std::string::npos) << where << ": " << t;
    }
    EXPECT_EQ(picturesIn(documents[i], format), s.graphs) << where;
    // Every page names the code and its number in its part: the first
    // page of each group's tasks and of each group's key is page 1.
    const std::string code = codeOf(sheet(s.args).out);
    int firstPages = 0;
    for (std::size_t p = 0; p < printed.size(); ++p) {
      const std::string page = normalize(printed[p]);
      EXPECT_NE(page.find("Code:" + code), std::string::npos)
          << where << ", page " << p + 1;
      firstPages += page.find("Seite1") != std::string::npos;
      if (page.find("Name:") != std::string::npos) {
        EXPECT_NE(page.find("Klasse:"), std::string::npos) << where;
        EXPECT_NE(page.find("Datum:"), std::string::npos) << where;
      }
    }
    EXPECT_NE(all.find("Name:"), std::string::npos) << where;
    if (s.name == "groups") {
      EXPECT_EQ(firstPages, 4) << where << ": two groups, two keys";
      for (const char* group :
           {"GruppeA", "GruppeB", "Lösungen–GruppeA", "Lösungen–GruppeB"}) {
        EXPECT_NE(all.find(group), std::string::npos) << where << ": " << group;
      }
    }
    if (s.name == "title") {
      EXPECT_NE(normalize(printed[0]).find("\\input{/etc/passwd}"),
                std::string::npos)
          << where << ": the title is printed as it was given";
    }
  }

  // As many pages as LaTeX gives, give or take one.
  for (std::size_t i : {std::size_t{0}, std::size_t{4}}) {
    const std::string tex = folder / (sheets[i].name + ".tex");
    ASSERT_EQ(sheet(with(sheets[i].args, {"-o", tex})).exitStatus, 0);
    const auto latex = compiledPages(folder, tex).size();
    const auto office = pages(pdfs[i]).size();
    EXPECT_LE(office, latex + 1) << format << " " << sheets[i].name;
    EXPECT_GE(office + 1, latex) << format << " " << sheets[i].name;
  }
}

// A key file of its own, as for the tasks' sheet: the key alone, from
// page 1, under the sheet's heading.
TEST_P(OfficeTest, AKeyFileHoldsTheKeyAlone) {
  const std::string format = GetParam();
  TempFolder folder;
  const std::vector<std::string> args = {"--degree", "3",      "-n",
                                         "10",       "--seed", "260958"};
  const std::string tasks = folder / ("blatt." + format);
  const std::string key = folder / ("key." + format);
  ASSERT_EQ(sheet(with(args, {"-o", tasks, "--key-file", key})).exitStatus, 0);
  const auto pdfs = convertedByLibreOffice(folder, {tasks, key});
  const auto taskPages = pages(pdfs[0]);
  const auto keyPages = pages(pdfs[1]);
  ASSERT_FALSE(taskPages.empty());
  ASSERT_FALSE(keyPages.empty());
  for (const std::string& p : taskPages) {
    EXPECT_EQ(normalize(p).find("Ableitung"), std::string::npos);
  }
  EXPECT_EQ(normalize(keyPages[0]).rfind("Tangentenmit", 0), 0u);
  std::string key_;
  for (const std::string& p : keyPages) key_ += normalize(p);
  for (const std::string& point : expectedFrom(args).points) {
    EXPECT_NE(key_.find(point), std::string::npos) << point;
  }
  EXPECT_LE(keyPages.size(), 3u);
}

// The instructions of a sheet as the text format writes them: each
// paragraph that a numbered task follows, by its first three words, which
// no line breaks or hyphenates.
std::set<std::string> instructionsOf(const std::vector<std::string>& args) {
  const std::string text = sheet(with(args, {"-f", "text"})).out;
  std::set<std::string> starts;
  const std::regex task("^\\d+\\. "), firstWords("^(\\S+ \\S+ \\S+)");
  std::string before, first;  // the first lines of the paragraphs
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      if (!first.empty()) before = first;
      first.clear();
      continue;
    }
    if (!first.empty()) continue;
    first = line;
    std::smatch m;
    if (std::regex_search(line, task) && !std::regex_search(before, task) &&
        std::regex_search(before, m, firstWords)) {
      starts.insert(normalize(m[1]));
    }
  }
  return starts;
}

// Sheets whose printed pages break where a teacher would not let them:
// every kind with the axes and the angle, whose long instructions fill
// the pages, with room for working of several heights; an inline key; the
// students' grids and a graph to read; a test for two groups.
std::vector<std::vector<std::string>> breakingSheets() {
  const std::vector<std::string> kinds = {
      "--task",
      "slope,point,normal,through,parallel,perpendicular,inflection,"
      "horizontal",
      "-n",
      "8",
      "--lower",
      "-20",
      "--upper",
      "20"};
  const std::vector<std::string> every = with(kinds, {"--axes", "--angle"});
  return {
      {"--task", "point,normal,through,parallel,inflection", "--degree", "3",
       "--lower", "-10", "--upper", "10", "-n", "8", "--versions", "2",
       "--seed", "5"},
      with(every, {"--key", "none", "--space", "2", "--seed", "6"}),
      with(every, {"--key", "none", "--space", "3", "--seed", "7"}),
      with(every, {"--key", "none", "--space", "4", "--seed", "8"}),
      with(kinds, {"--key", "inline", "--seed", "9"}),
      {"--task", "point,normal,graph", "--student-graphs", "--degree", "3",
       "-n", "6", "--versions", "2", "--seed", "1"},
  };
}

// As printed, a formula never breaks inside a term or a name ("f‴" and
// "(x)" stay together, and so do "−1/" and "(−2)"), an instruction stands
// on the page of the first task it heads, also where the room for working
// fills the pages, and no page holds its footer alone: nothing that
// belongs to a formula ends a line or starts one, on every page that
// holds an instruction a task follows it, and every page has a line of
// its own besides the footer. `printed` holds the pages of each sheet of
// breakingSheets(). pdftotext gives LaTeX's fractions and roots as lines
// of their own, numerator over denominator: of its formulas only a
// point's bar is checked, after which TeX would break a relation.
void expectPagesBreakWell(
    const std::string& format,
    const std::vector<std::vector<std::string>>& printed) {
  const bool latex = format == "latex";
  const std::vector<std::vector<std::string>> sheets = breakingSheets();
  int instructions = 0;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    ASSERT_FALSE(printed[i].empty()) << format << " " << i;
    const std::set<std::string> heads = instructionsOf(sheets[i]);
    for (std::size_t p = 0; p < printed[i].size(); ++p) {
      const std::string where = format + " sheet " + std::to_string(i) +
                                ", page " + std::to_string(p + 1);
      std::istringstream lines(printed[i][p]);
      std::string before;
      bool body = false;
      for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) continue;
        body = body || (line.find("Seite") == std::string::npos &&
                        line.find("Code:") == std::string::npos);
        for (const char* c : {"′", "″", "‴", "(", "/", "−", "|", "±", "√"}) {
          if (latex && std::string(c) != "|") continue;
          EXPECT_FALSE(before.ends_with(c))
              << where << ": a formula broken after \"" << before << "\"";
        }
        for (const char* c : {"′", "″", "‴", ")"}) {
          if (latex) continue;
          EXPECT_FALSE(line.starts_with(c))
              << where << ": a formula broken before \"" << line << "\"";
        }
        before = line;
      }
      EXPECT_TRUE(body) << where << ": the footer alone";
      const std::string page = normalize(printed[i][p]);
      for (const std::string& head : heads) {
        for (std::size_t at = page.find(head); at != std::string::npos;
             at = page.find(head, at + 1)) {
          ++instructions;
          EXPECT_NE(page.find("f(x)=", at), std::string::npos)
              << where << ": an instruction without its task: " << head;
        }
      }
    }
  }
  EXPECT_GE(instructions, 25) << format << ": instructions found";
}

TEST_P(OfficeTest, FormulasStayWholeAndInstructionsStayWithTheirTasks) {
  const std::string format = GetParam();
  const std::vector<std::vector<std::string>> sheets = breakingSheets();
  TempFolder folder;
  std::vector<std::string> documents;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    documents.push_back(folder / ("s" + std::to_string(i) + "." + format));
    ASSERT_EQ(sheet(with(sheets[i], {"-o", documents.back()})).exitStatus, 0);
  }
  std::vector<std::vector<std::string>> printed;
  for (const std::string& pdf : convertedByLibreOffice(folder, documents)) {
    printed.push_back(pages(pdf));
  }
  expectPagesBreakWell(format, printed);
}

// The same of the LaTeX sheet and of the web page as Chromium prints it.
class PrintedFormatTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    needPrograms({"pdflatex", "chromium", "pdfinfo", "pdftotext"});
  }
};

TEST_P(PrintedFormatTest, FormulasStayWholeAndInstructionsStayWithTheirTasks) {
  const std::string format = GetParam();
  const std::vector<std::vector<std::string>> sheets = breakingSheets();
  TempFolder folder;
  std::vector<std::vector<std::string>> printed;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string name = "s" + std::to_string(i);
    if (format == "latex") {
      const std::string tex = folder / (name + ".tex");
      ASSERT_EQ(sheet(with(sheets[i], {"-o", tex})).exitStatus, 0);
      printed.push_back(compiledPages(folder, tex));
    } else {
      const std::string html = folder / (name + ".html");
      ASSERT_EQ(sheet(with(sheets[i], {"-o", html})).exitStatus, 0);
      const std::string pdf = folder / (name + ".pdf");
      ASSERT_EQ(chromium(folder, "--print-to-pdf=" + pdf, html).exitStatus, 0);
      printed.push_back(pages(pdf));
    }
  }
  expectPagesBreakWell(format, printed);
}

INSTANTIATE_TEST_SUITE_P(Formats, PrintedFormatTest,
                         ::testing::Values("latex", "html"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// The students' pictures of the office documents: a grid or a graph to
// read for each task, as large as the key's graph of the task and of its
// window, and every one drawn by LibreOffice: a DOCX's PNGs are the PDF's
// images, an ODT's SVG its vector drawings, whose tick numbers its text
// holds.
TEST_P(OfficeTest, TheStudentsPicturesAreDrawnAsLargeAsTheKeysGraphs) {
  needPrograms({"pdfimages"});
  if (IsSkipped() || HasFatalFailure()) return;
  const std::string format = GetParam();
  TempFolder folder;
  const std::string document = folder / ("blatt." + format);
  ASSERT_EQ(sheet(with(kStudentGraphs, {"-o", document})).exitStatus, 0);
  const std::string xml =
      entry(document, format == "odt" ? "content.xml" : "word/document.xml");
  const auto sizes =
      matches(xml, format == "odt" ? "<draw:frame [^>]*(svg:width=\"[^\"]*\" "
                                     "svg:height=\"[^\"]*\")"
                                   : "(<wp:extent [^>]*>)");
  ASSERT_EQ(sizes.size(), 24u) << "12 pictures for the students, 12 graphs";
  const std::string folderName = format == "odt" ? "Pictures/" : "word/media/";
  const auto viewBox = [&](std::size_t n) {
    const auto box = matches(
        entry(document, folderName + "graph" + std::to_string(n) + ".svg"),
        "viewBox=\"([^\"]*)\"");
    return box.empty() ? std::string("(missing)") : box[0];
  };
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(sizes[i], sizes[i + 12]) << format << " picture " << i + 1;
    EXPECT_EQ(viewBox(i + 1), viewBox(i + 13))
        << format << " picture " << i + 1;
  }
  const std::string pdf = convertedByLibreOffice(folder, {document})[0];
  expectTasksThenKey(pages(pdf), expectedFrom(kStudentGraphs), true, format);
  if (format == "docx") {
    const RunResult images = runCommand(program("pdfimages"), {"-list", pdf});
    EXPECT_EQ(std::count(images.out.begin(), images.out.end(), '\n') - 2, 24)
        << images.out;
    return;
  }
  // Each tick number of every picture is a word of the PDF's text.
  std::multiset<std::string> printed, ticks;
  std::istringstream words(runCommand(program("pdftotext"), {pdf, "-"}).out);
  for (std::string word; words >> word;) printed.insert(word);
  for (std::size_t n = 1; n <= 24; ++n) {
    const std::string svg =
        entry(document, folderName + "graph" + std::to_string(n) + ".svg");
    for (const std::string& t :
         matches(svg, "<text[^>]*>(-?[0-9−,]+)</text>")) {
      ticks.insert(t);
    }
  }
  ASSERT_GT(ticks.size(), 100u);
  for (const std::string& t :
       std::set<std::string>(ticks.begin(), ticks.end())) {
    EXPECT_GE(printed.count(t), ticks.count(t)) << format << ": tick " << t;
  }
}

TEST_P(OfficeTest, ThePackageKeepsTheRulesOfItsFormat) {
  needPrograms({"xmllint"});
  if (IsSkipped() || HasFatalFailure()) return;
  const std::string format = GetParam();
  TempFolder folder;
  const std::string file = folder / ("blatt." + format);
  // A title with what XML must not hold, and markup.
  ASSERT_EQ(
      sheet({"--degree", "3", "-n", "3", "--versions", "2", "--seed", "7",
             "--key", "inline", "--title",
             "<w:p>&amp; \uFFFF\uFFFE \"x\" ]]> " + kTexSpecials, "-o", file})
          .exitStatus,
      0);
  const RunResult test = runCommand(program("unzip"), {"-t", file});
  EXPECT_EQ(test.exitStatus, 0) << test.out;
  const std::vector<std::string> names = entriesOf(file);
  ASSERT_FALSE(names.empty());
  const std::set<std::string> parts(names.begin(), names.end());
  for (const std::string& name : names) {
    const bool xml = name.ends_with(".xml") || name.ends_with(".rels") ||
                     name.ends_with(".svg");
    if (!xml) continue;
    const std::string path = folder / "part.xml";
    std::ofstream(path, std::ios::binary) << entry(file, name);
    const RunResult lint = runCommand(program("xmllint"), {"--noout", path});
    EXPECT_EQ(lint.exitStatus, 0) << name << "\n" << lint.err;
  }
  const std::string bytes = readFile(file);
  if (format == "odt") {
    // "mimetype" first and stored, so that its value stands at byte 38.
    EXPECT_EQ(names[0], "mimetype");
    EXPECT_EQ(bytes.substr(8, 2), std::string(2, '\0')) << "not stored";
    EXPECT_EQ(bytes.substr(30, 47),
              "mimetypeapplication/vnd.oasis.opendocument.text");
    // The manifest lists every other part, and nothing else.
    const std::string manifest = entry(file, "META-INF/manifest.xml");
    std::set<std::string> listed;
    for (const std::string& path :
         matches(manifest, "manifest:full-path=\"([^\"]*)\"")) {
      listed.insert(path);
    }
    std::set<std::string> expected = parts;
    expected.erase("mimetype");
    expected.erase("META-INF/manifest.xml");
    expected.insert("/");
    EXPECT_EQ(listed, expected);
    // Every picture the text shows is in the package.
    for (const std::string& href :
         matches(entry(file, "content.xml"), "xlink:href=\"([^\"]*)\"")) {
      EXPECT_TRUE(parts.count(href)) << href;
    }
    return;
  }
  // DOCX: every part has a content type, by its extension or its own.
  const std::string types = entry(file, "[Content_Types].xml");
  std::set<std::string> extensions;
  for (const std::string& e :
       matches(types, "Default Extension=\"([^\"]*)\"")) {
    extensions.insert(e);
  }
  std::set<std::string> overridden;
  for (const std::string& name : matches(types, "PartName=\"/([^\"]*)\"")) {
    overridden.insert(name);
    EXPECT_TRUE(parts.count(name)) << "a type for a missing part: " << name;
  }
  for (const std::string& name : names) {
    if (name == "[Content_Types].xml") continue;
    EXPECT_TRUE(overridden.count(name) ||
                extensions.count(name.substr(name.rfind('.') + 1)))
        << "no content type: " << name;
  }
  EXPECT_TRUE(overridden.count("word/document.xml"));
  EXPECT_NE(types.find("wordprocessingml.document.main+xml"),
            std::string::npos);
  // Every relationship leads to a part, and every one the text uses is
  // there.
  std::set<std::string> ids;
  for (const std::string& rels : names) {
    if (!rels.ends_with(".rels")) continue;
    const std::size_t slash = rels.find("_rels/");
    const std::string base = rels.substr(0, slash);
    const std::string source = entry(file, rels);
    for (const std::string& target : matches(source, "Target=\"([^\"]*)\"")) {
      EXPECT_TRUE(parts.count(base + target)) << rels << ": " << target;
    }
    if (rels == "word/_rels/document.xml.rels") {
      for (const std::string& id : matches(source, "Id=\"([^\"]*)\"")) {
        ids.insert(id);
      }
    }
  }
  for (const std::string& part : names) {
    if (!part.starts_with("word/") || !part.ends_with(".xml")) continue;
    for (const std::string& id :
         matches(entry(file, part), "r:(?:id|embed)=\"([^\"]*)\"")) {
      EXPECT_TRUE(ids.count(id)) << part << ": " << id;
    }
  }
  EXPECT_EQ(
      matches(entry(file, "_rels/.rels"), "Target=\"(word/document.xml)\"")
          .size(),
      1u);
}

INSTANTIATE_TEST_SUITE_P(Formats, OfficeTest, ::testing::Values("odt", "docx"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace tangent::testing
