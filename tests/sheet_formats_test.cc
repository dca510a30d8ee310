// The printable and importable formats of the worksheet command, checked
// with the real programs: pdflatex and poppler for LaTeX, headless
// Chromium for the web page, xmllint for Moodle XML. They are found on the
// PATH; a test whose program is missing is skipped and names it, unless
// TANGENT_REQUIRE_ALL_TESTS=1 (as in CI) makes that a failure, so that a
// green run there means every check ran.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <regex>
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

std::vector<std::string> with(std::vector<std::string> a,
                              const std::vector<std::string>& more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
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
  const std::regex function("f\\(x\\)=[^.]*\\.Bestimmen");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), function);
       it != std::sregex_iterator(); ++it) {
    const std::string m = it->str();
    e.functions.push_back(m.substr(0, m.size() - 11));
  }
  const std::size_t key = text.find("Lösungen–Serie");
  EXPECT_NE(key, std::string::npos) << "no text sheet";
  if (key == std::string::npos) return e;
  const std::string answers = text.substr(key);
  const std::regex point("B[12]?\\([^)]*\\)");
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
    if (normalize(pageTexts[p]).find("Lösungen–Serie") != std::string::npos) {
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
  EXPECT_EQ(normalize(pageTexts[keyPage]).rfind("Lösungen–Serie", 0), 0u)
      << where << ": the key does not start its page";
  EXPECT_EQ(normalize(pageTexts[keyPage]).find("Gegebenist"), std::string::npos)
      << where;
  for (const std::string& point : expected.points) {
    EXPECT_EQ(tasks.find(point), std::string::npos) << where << ": " << point;
    EXPECT_NE(key.find(point), std::string::npos) << where << ": " << point;
  }
}

const std::string kTexSpecials =
    "Blatt #1: 50% & $x^2$ ~ {a_b} \\input{/etc/passwd} \\\\ "
    "<\">| \u00DC\u00DF \u2192 \U0001F600 \x01 ^^5c";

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
  const RunResult latex = runCommand(
      program("pdflatex"),
      {"-halt-on-error", "-interaction=nonstopmode", "-no-shell-escape",
       "-output-directory=" + folder.path(), tex});
  const std::string& where = GetParam().name;
  ASSERT_EQ(latex.exitStatus, 0)
      << where << "\n"
      << latex.out.substr(latex.out.size() > 3000 ? latex.out.size() - 3000
                                                  : 0);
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
    const std::string first = normalize(pages(pdf)[0]);
    EXPECT_NE(first.find("\\input{/etc/passwd}"), std::string::npos)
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
        LatexCase{"NoGraphs", {"-n", "4", "--seed", "9", "--no-graphs"}}),
    [](const ::testing::TestParamInfo<LatexCase>& info) {
      return info.param.name;
    });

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

class MoodleTest : public ::testing::Test {
 protected:
  void SetUp() override { needPrograms({"xmllint"}); }
};

TEST_F(MoodleTest, WellFormedWithTheSolversAnswers) {
  TempFolder folder;
  const std::vector<std::string> args = {
      "--all", "--lower", "-6", "--upper", "6", "-n", "12", "--seed", "77"};
  const std::string xml = folder / "blatt.xml";
  ASSERT_EQ(sheet(with(args, {"-o", xml})).exitStatus, 0);
  const RunResult lint = runCommand(program("xmllint"), {"--noout", xml});
  EXPECT_EQ(lint.exitStatus, 0) << lint.err;

  // The answers, in order, against the CSV of the same sheet.
  const RunResult texts = runCommand(
      program("xmllint"),
      {"--xpath", "//question[@type='cloze']/questiontext/text/text()", xml});
  ASSERT_EQ(texts.exitStatus, 0) << texts.err;
  const std::string& t = texts.out;
  std::vector<std::string> answers;
  const std::regex field("\\{1:NUMERICAL:=(-?[0-9]+):0\\}");
  for (auto it = std::sregex_iterator(t.begin(), t.end(), field);
       it != std::sregex_iterator(); ++it) {
    answers.push_back((*it)[1]);
  }
  // Every field uses that syntax: as many "{1:" as matches.
  std::size_t opened = 0;
  for (std::size_t at = 0; (at = t.find("{1:", at)) != std::string::npos;
       ++at) {
    ++opened;
  }
  EXPECT_EQ(opened, answers.size());
  EXPECT_EQ(t.find("\u2212"), std::string::npos) << "no U+2212 in the XML text";

  std::vector<std::string> expected;
  std::istringstream csv(sheet(with(args, {"-f", "csv"})).out);
  std::string row;
  std::getline(csv, row);
  int rows = 0;
  while (std::getline(csv, row)) {
    ++rows;
    std::vector<std::string> f;
    std::istringstream fields(row);
    for (std::string x; std::getline(fields, x, ';');) f.push_back(x);
    const int points = std::stoi(f[6]);
    expected.push_back(f[6]);
    for (int i = 0; i < 2 * points; ++i) expected.push_back(f[7 + i]);
  }
  EXPECT_EQ(rows, 12);
  EXPECT_EQ(answers, expected);

  const RunResult ids =
      runCommand(program("xmllint"),
                 {"--xpath", "//question[@type='cloze']/idnumber/text()", xml});
  EXPECT_NE(ids.out.find("tangent-77-1"), std::string::npos);
  EXPECT_NE(ids.out.find("tangent-77-12"), std::string::npos);
  const RunResult names = runCommand(
      program("xmllint"),
      {"--xpath", "//question[@type='cloze']/name/text/text()", xml});
  EXPECT_NE(names.out.find("Serie 77 Nr. 12"), std::string::npos);
}

}  // namespace
}  // namespace tangent::testing
