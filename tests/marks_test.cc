// A class test as a teacher marks it and a quiz pays it, checked from the
// outside on the files tangent-sheet writes: in every format each step of
// the key earns its BE, they add up to the task's marks, which the
// students' sheet, the CSV and the quiz say alike; the marks follow the
// work and do not tell how many answers there are; each group's key ends
// with its grade table. And the Moodle quiz, read back with xmllint, pays
// no strategy without working more than a fifth of a category's marks,
// and copying a neighbour's answers no more than 35 %.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

RunResult sheet(std::vector<std::string> arguments) {
  return runCommand(kSheet, std::move(arguments));
}

// The CSV's rows as fields by column name.
std::vector<std::map<std::string, std::string>> csvRows(
    const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> names;
  std::istringstream head(line);
  for (std::string n; std::getline(head, n, ';');) names.push_back(n);
  std::vector<std::map<std::string, std::string>> rows;
  while (std::getline(in, line)) {
    std::map<std::string, std::string> row;
    std::istringstream fields(line + ";");
    std::size_t i = 0;
    for (std::string f; std::getline(fields, f, ';') && i < names.size(); ++i) {
      row[names[i]] = f;
    }
    rows.push_back(row);
  }
  return rows;
}

// What a page of the sheet says about marks, in the order it says it:
// each task's marks on the students' sheets, the total of each, and in
// the keys each entry's heading, its steps' BE and its sum, and each
// grade table's total.
struct Token {
  char what;  // 'M' a task's marks, 'E' an entry, 'S' a step, 'T' a sum,
              // 'G' a grade table
  int value;
  std::string afb;  // of an entry
  std::size_t at;
};

std::vector<Token> tokens(
    const std::string& text,
    const std::vector<std::pair<char, std::string>>& patterns) {
  std::vector<Token> out;
  for (const auto& [what, pattern] : patterns) {
    const std::regex r(pattern);
    for (auto m = std::sregex_iterator(text.begin(), text.end(), r);
         m != std::sregex_iterator(); ++m) {
      out.push_back({what, std::stoi((*m)[1]),
                     m->size() > 2 ? (*m)[2].str() : std::string(),
                     static_cast<std::size_t>(m->position())});
    }
  }
  std::sort(out.begin(), out.end(),
            [](const Token& a, const Token& b) { return a.at < b.at; });
  return out;
}

// An office document's XML as lines of text: a paragraph a line, a break
// a line, a tab a tab.
std::string officeText(const std::string& xml) {
  std::string out =
      std::regex_replace(xml, std::regex("<(w:tab|text:tab)/>"), "\t");
  out = std::regex_replace(out, std::regex("<(w:br|text:line-break)/>"), "\n");
  out = std::regex_replace(out, std::regex("</(w:p|text:p|text:h)>"), "\n");
  out = std::regex_replace(out, std::regex("<[^>]*>"), "");
  return std::regex_replace(out, std::regex("&amp;"), "&");
}

std::string unzipped(const std::string& zip, const std::string& entry) {
  return runCommand(findProgram("unzip"), {"-p", zip, entry}).out;
}

// Each format's text and the patterns of what it says about marks.
struct Format {
  std::string name;
  std::vector<std::pair<char, std::string>> patterns;
};

const std::vector<Format> kFormats = {
    {"text",
     // Not the grade table's heading, "Notenschlüssel (29 BE)".
     {{'M', R"([^l] \((\d+) BE\)\n)"},
      {'E', R"(\nAufgabe (\d+) \(AFB (I{1,3})\)\n)"},
      {'S', R"([^:] (\d+) BE\n)"},
      {'T', R"(Summe: (\d+) BE)"},
      {'G', R"(Notenschlüssel \((\d+) BE\))"}}},
    {"latex",
     {{'M', R"(\\hfill\((\d+) BE\))"},
      {'E', R"(\\textbf\{Aufgabe (\d+)\} \(AFB~(I{1,3})\))"},
      {'S', R"(\\be\{(\d+)\})"},
      {'T', R"(Summe: (\d+) BE)"},
      {'G', R"(Notenschlüssel \((\d+) BE\))"}}},
    {"html",
     {{'M', R"(<span class="marks">\((\d+) BE\)</span>)"},
      {'E', R"(<h3 class="nr">Aufgabe (\d+) \(AFB (I{1,3})\)</h3>)"},
      {'S', R"(<span class="be">(\d+) BE</span>)"},
      {'T', R"(<p class="sum">Summe: (\d+) BE</p>)"},
      {'G', R"(Notenschlüssel \((\d+) BE\))"}}},
    {"odt",
     {{'M', R"(\t\((\d+) BE\))"},
      {'E', R"(\nAufgabe (\d+) \(AFB (I{1,3})\)\n)"},
      // A step's BE joined by a no-break space, so that the number and
      // "BE" stay together at a full line's end.
      {'S', "\t(\\d+)\u00A0BE\n"},
      {'T', R"(\tSumme: (\d+) BE)"},
      {'G', R"(Notenschlüssel \((\d+) BE\))"}}},
    {"docx", {}},
};

// The marks each format says, checked against one another: in each
// group's key every entry's steps add up to its sum, which is the task's
// marks on that group's sheet; the students' totals and the grade tables'
// are the sums of those. Returns the marks of each task, group by group.
std::vector<std::vector<int>> marksSaid(const std::vector<Token>& all,
                                        int groups, const std::string& where) {
  std::vector<std::vector<int>> tasks(static_cast<std::size_t>(groups));
  std::vector<std::vector<int>> sums(static_cast<std::size_t>(groups));
  std::vector<int> grades;
  std::size_t m = 0;
  int key = -1, steps = 0, entry = 0;
  bool open = false;
  for (const Token& t : all) {
    switch (t.what) {
      case 'M':
        // Before the keys: the tasks of each group, the same count each.
        EXPECT_LT(key, 0) << where << ": marks after the keys";
        ++m;
        break;
      case 'E':
        EXPECT_FALSE(open) << where << ": an entry without its sum";
        if (t.value == 1) ++key;
        entry = t.value;
        steps = 0;
        open = true;
        EXPECT_FALSE(t.afb.empty()) << where;
        break;
      case 'S':
        EXPECT_TRUE(open) << where << ": BE outside an entry";
        steps += t.value;
        break;
      case 'T':
        EXPECT_TRUE(open) << where;
        EXPECT_EQ(t.value, steps) << where << ": the steps of entry " << entry
                                  << " add up to " << steps;
        if (key >= 0 && key < groups) {
          sums[static_cast<std::size_t>(key)].push_back(t.value);
        }
        open = false;
        break;
      case 'G':
        grades.push_back(t.value);
        break;
    }
  }
  EXPECT_EQ(key + 1, groups) << where << ": keys";
  const std::size_t perGroup = m / static_cast<std::size_t>(groups);
  std::size_t seen = 0;
  for (const Token& t : all) {
    if (t.what != 'M') continue;
    tasks[seen / perGroup].push_back(t.value);
    ++seen;
  }
  EXPECT_EQ(grades.size(), static_cast<std::size_t>(groups)) << where;
  for (std::size_t g = 0; g < tasks.size(); ++g) {
    EXPECT_EQ(tasks[g], sums[g]) << where << ": group " << g;
    if (g < grades.size()) {
      EXPECT_EQ(grades[g], std::accumulate(sums[g].begin(), sums[g].end(), 0))
          << where;
    }
  }
  return tasks;
}

class MarksTest : public ::testing::Test {
 protected:
  void SetUp() override { needPrograms({"unzip", "xmllint"}); }
};

const char* const kKinds[] = {"slope",      "point",     "normal",
                              "through",    "parallel",  "perpendicular",
                              "inflection", "horizontal"};

// Per kind over a table of settings, for two groups: the steps' BE add up
// to the task's marks in every format that shows them, and the CSV's
// column be and the quiz's grade are the same marks.
TEST_F(MarksTest, TheStepsAddUpToTheMarksInEveryFormatAndTheCsvSaysThem) {
  if (IsSkipped()) return;
  const std::vector<std::vector<std::string>> settings = {
      {"-n", "4"},
      {"-n", "5", "--degree", "3", "--lower", "-10", "--upper", "10"},
      {"-n", "4", "--axes", "--angle", "--lower", "-20", "--upper", "20"},
      {"-n", "4", "--formula", "abc", "--degree", "2"},
  };
  for (const char* kind : kKinds) {
    for (const std::vector<std::string>& s : settings) {
      std::vector<std::string> args = {"--task", kind,     "--versions",
                                       "2",      "--seed", "21"};
      args = with(args, s);
      std::string where = kind;
      for (const std::string& a : s) where += " " + a;
      const RunResult csv = sheet(with(args, {"-f", "csv"}));
      if (csv.exitStatus != 0) {
        // A kind that refuses these settings says so (inflection of
        // degree 2).
        EXPECT_EQ(csv.exitStatus, 2) << where;
        EXPECT_NE(csv.err.find("geht nicht"), std::string::npos) << csv.err;
        continue;
      }
      const auto rows = csvRows(csv.out);
      std::vector<std::vector<int>> fromCsv(2);
      for (const auto& row : rows) {
        fromCsv[row.at("version") == "A" ? 0 : 1].push_back(
            std::stoi(row.at("be")));
      }
      TempFolder folder;
      for (const Format& f : kFormats) {
        const std::string file =
            folder / ("blatt." + (f.name == "text"    ? std::string("txt")
                                  : f.name == "latex" ? std::string("tex")
                                                      : f.name));
        ASSERT_EQ(sheet(with(args, {"-o", file})).exitStatus, 0) << where;
        std::string text;
        std::vector<std::pair<char, std::string>> patterns = f.patterns;
        if (f.name == "odt") {
          text = officeText(unzipped(file, "content.xml"));
        } else if (f.name == "docx") {
          text = officeText(unzipped(file, "word/document.xml"));
          patterns = kFormats[3].patterns;  // as the ODT's text
        } else {
          text = readFile(file);
        }
        const auto said =
            marksSaid(tokens(text, patterns), 2, where + " " + f.name);
        EXPECT_EQ(said, fromCsv) << where << " " << f.name;
      }
      // The quiz: each question's grade is its task's marks, category by
      // category (task by task), its variants group by group.
      const std::string xml = folder / "quiz.xml";
      ASSERT_EQ(sheet(with(args, {"-o", xml})).exitStatus, 0);
      EXPECT_EQ(runCommand(findProgram("xmllint"), {"--noout", xml}).exitStatus,
                0);
      const std::string quiz = readFile(xml);
      const std::regex grade("<defaultgrade>(\\d+)</defaultgrade>");
      std::vector<int> grades;
      for (auto m = std::sregex_iterator(quiz.begin(), quiz.end(), grade);
           m != std::sregex_iterator(); ++m) {
        grades.push_back(std::stoi((*m)[1]));
      }
      ASSERT_EQ(grades.size(), 2 * fromCsv[0].size()) << where;
      for (std::size_t i = 0; i < fromCsv[0].size(); ++i) {
        EXPECT_EQ(grades[2 * i], fromCsv[0][i]) << where;
        EXPECT_EQ(grades[2 * i + 1], fromCsv[1][i]) << where;
      }
    }
  }
}

// The least whole BE of a share numerator/denominator of `total`.
std::int64_t ceilShare(std::int64_t numerator, std::int64_t denominator,
                       std::int64_t total) {
  return (numerator * total + denominator - 1) / denominator;
}

// "14 bis 16 BE", "14 BE", or "–" where no whole BE earn the grade.
std::string range(std::int64_t from, std::int64_t to) {
  if (from > to) return "\u2013";
  if (from == to) return std::to_string(to) + " BE";
  return std::to_string(from) + " bis " + std::to_string(to) + " BE";
}

// A line of the text's grade table: the grade in 12 columns, its BE.
std::string gradeLine(const std::string& grade, std::int64_t from,
                      std::int64_t to) {
  std::string g = grade;
  g.resize(12, ' ');
  return "  " + g + range(from, to);
}

// The grade table: each grade from the least whole BE of its share, the
// default shares those of most schools' class tests, --grades 15 the
// Abitur's points, a school's own as given; a table that is no table is
// refused with the reason.
TEST_F(MarksTest, EachGroupsKeyEndsWithItsGradeTable) {
  if (IsSkipped()) return;
  const std::vector<std::string> args = {
      "--task", "point,through", "-n", "3", "--versions", "2", "--seed", "4"};
  const std::string text = sheet(args).out;
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(text, m, std::regex("Notenschlüssel \\((\\d+) BE\\)")));
  const std::int64_t total = std::stoll(m[1]);
  // 87.5, 75, 62.5, 50 and 25 % as eighths and quarters.
  const std::int64_t from[] = {ceilShare(7, 8, total), ceilShare(3, 4, total),
                               ceilShare(5, 8, total), ceilShare(1, 2, total),
                               ceilShare(1, 4, total), 0};
  std::int64_t upper = total;
  for (int grade = 1; grade <= 6; ++grade) {
    const std::string line =
        gradeLine("Note " + std::to_string(grade), from[grade - 1], upper);
    EXPECT_NE(text.find(line), std::string::npos)
        << line << "\n"
        << text.substr(text.find("Notenschl"), 400);
    if (from[grade - 1] <= upper) upper = from[grade - 1] - 1;
  }
  // Each group's key has one, after its last entry.
  const std::size_t keyA = text.find("Lösungen – Gruppe A");
  const std::size_t keyB = text.find("Lösungen – Gruppe B");
  ASSERT_NE(keyB, std::string::npos);
  EXPECT_LT(text.find("Notenschlüssel", keyA), keyB);
  EXPECT_GT(text.find("Notenschlüssel", keyB), text.rfind("Aufgabe 3", keyB));

  // The Oberstufe: the points 15 to 0, 5 points from 45 %.
  const std::string points = sheet(with(args, {"--grades", "15"})).out;
  EXPECT_EQ(points.find("Note 1"), std::string::npos);
  EXPECT_NE(points.find(gradeLine("5 Punkte", ceilShare(45, 100, total),
                                  ceilShare(50, 100, total) - 1)),
            std::string::npos)
      << points.substr(points.find("Notenschl"), 900);
  EXPECT_NE(points.find("  0 Punkte"), std::string::npos);
  // A school's own.
  const std::string own = sheet(with(args, {"--grades", "85,70,55,40,20"})).out;
  EXPECT_NE(own.find(gradeLine("Note 4", ceilShare(40, 100, total),
                               ceilShare(55, 100, total) - 1)),
            std::string::npos)
      << own.substr(own.find("Notenschl"), 600);
  for (const char* wrong : {"85,70,55,40", "85,70,75,40,20", "0,0,0,0,0",
                            "101,70,55,40,20", "sehr gut", "85,70,55,40,20,"}) {
    const RunResult r = sheet(with(args, {"--grades", wrong}));
    EXPECT_EQ(r.exitStatus, 2) << wrong;
    EXPECT_EQ(r.err.rfind("tangent-sheet: --grades: ", 0), 0u) << r.err;
  }
  // Without marks, no BE at all and no grade table.
  const std::string plain = sheet(with(args, {"--no-marks"})).out;
  EXPECT_EQ(plain.find(" BE"), std::string::npos);
  EXPECT_EQ(plain.find("Notenschlüssel"), std::string::npos);
}

// The marks follow the work, not the number of answers: over many tasks,
// a kind's tasks of one degree earn the same whatever their number of
// points, but for `through`, whose root 0 is factored out and 1 BE
// cheaper than one guessed and divided out.
TEST_F(MarksTest, TheMarksDoNotTellHowManyAnswersThereAre) {
  if (IsSkipped()) return;
  for (const char* kind : kKinds) {
    for (const char* degree : {"2", "3"}) {
      std::vector<std::string> args = {
          "--task",  kind,  "--degree", degree, "-n", "12",  "--versions", "3",
          "--lower", "-12", "--upper",  "12",   "-f", "csv", "--seed",     "8"};
      if (std::string(kind) == "slope" || std::string(kind) == "parallel" ||
          std::string(kind) == "perpendicular") {
        args.push_back("--all");
      }
      const RunResult r = sheet(args);
      if (r.exitStatus != 0) continue;            // inflection of degree 2
      std::map<std::string, std::set<int>> beOf;  // by root 0 or not
      std::set<std::string> counts;
      for (const auto& row : csvRows(r.out)) {
        counts.insert(row.at("points"));
        bool atZero = false;
        for (const char* x : {"x1", "x2", "x3"}) {
          atZero = atZero || row.at(x) == "0";
        }
        const std::string how = std::string(kind) == "through" && atZero &&
                                        std::string(degree) == "3"
                                    ? "factored"
                                    : "other";
        beOf[how].insert(std::stoi(row.at("be")));
      }
      const std::string where = std::string(kind) + " degree " + degree;
      for (const auto& [how, be] : beOf) {
        EXPECT_EQ(be.size(), 1u) << where << " " << how << ": " << *be.begin()
                                 << " and " << *be.rbegin();
      }
      if (beOf.size() == 2) {
        EXPECT_EQ(*beOf["factored"].begin() + 1, *beOf["other"].begin())
            << where;
      }
      if (std::string(degree) == "3" && std::string(kind) != "point" &&
          std::string(kind) != "normal" && std::string(kind) != "inflection") {
        EXPECT_GT(counts.size(), 1u) << where << ": one number of points";
      }
    }
  }
}

// A quiz's field as the question text holds it.
struct QuizField {
  std::string label;  // "x", "m_t", "n" for the number of answers
  int weight;
  double value, tolerance;
};

// Each category's questions, each its fields in order.
std::vector<std::vector<std::vector<QuizField>>> quizOf(
    const std::string& xml) {
  std::vector<std::vector<std::vector<QuizField>>> out;
  const std::regex question(
      "<questiontext format=\"html\"><text><!\\[CDATA\\[([\\s\\S]*?)\\]\\]>");
  const std::regex field(
      R"((?:\\\(((?:[^=\\]|\\[a-z]+)*?) =\\\) |Anzahl der Lösungen: )\{(\d+):NUMERICAL:=(-?[0-9.]+):([0-9.]+)\})");
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = xml.find("<question type=\"category\">", from);
    if (at == std::string::npos) break;
    const std::size_t next = xml.find("<question type=\"category\">", at + 1);
    const std::string part = xml.substr(at, next - at);
    std::vector<std::vector<QuizField>> category;
    for (auto q = std::sregex_iterator(part.begin(), part.end(), question);
         q != std::sregex_iterator(); ++q) {
      const std::string text = (*q)[1];
      std::vector<QuizField> fields;
      for (auto f = std::sregex_iterator(text.begin(), text.end(), field);
           f != std::sregex_iterator(); ++f) {
        fields.push_back({(*f)[1].matched ? (*f)[1].str() : "n",
                          std::stoi((*f)[2]), std::stod((*f)[3]),
                          std::stod((*f)[4])});
      }
      // Every field of the text is one of those.
      std::size_t numerical = 0;
      for (std::size_t i = 0;
           (i = text.find(":NUMERICAL:", i)) != std::string::npos; ++i) {
        ++numerical;
      }
      EXPECT_EQ(numerical, fields.size()) << text;
      category.push_back(fields);
    }
    out.push_back(category);
    if (next == std::string::npos) break;
    from = next;
  }
  return out;
}

// What Moodle gives a question for `typed`: the weights of the fields
// within their tolerance, as a share of all.
double scoreOf(const std::vector<QuizField>& q,
               const std::vector<double>& typed) {
  double got = 0, all = 0;
  for (std::size_t i = 0; i < q.size(); ++i) {
    all += q[i].weight;
    if (std::fabs(typed[i] - q[i].value) <= q[i].tolerance) got += q[i].weight;
  }
  return got / all;
}

// The average over a category's variants of what `typed` earns.
template <typename Typed>
double averageOf(const std::vector<std::vector<QuizField>>& category,
                 Typed&& typed) {
  double sum = 0;
  for (const auto& q : category) sum += scoreOf(q, typed(q));
  return sum / static_cast<double>(category.size());
}

// `v` to three significant digits, as the question asks a fraction.
double threeDigits(double v) {
  if (v == 0) return 0;
  const double scale = std::pow(10, 2 - std::floor(std::log10(std::fabs(v))));
  return std::round(v * scale) / scale;
}

// The quiz over a table of settings: no strategy without working (all
// zeros, a number of answers guessed or known with zeros elsewhere, "1,
// rest 0") earns more than 20 % of a category's marks on average over
// its variants, and a neighbour's answers no more than 35 %; every
// variant of a category has the same fields; a whole answer is taken
// exactly, any other within a tolerance below its size, which its value
// to three significant digits (an angle to one decimal) keeps.
TEST_F(MarksTest, TheQuizPaysOnlyForWork) {
  if (IsSkipped()) return;
  const std::vector<std::vector<std::string>> settings = {
      // The README's quiz.
      {"--degree", "3", "--lower", "-12", "--upper", "12", "-n", "8",
       "--versions", "30", "--seed", "1"},
      {"--task", "point,normal,through,parallel,inflection", "--degree", "3",
       "--lower", "-10", "--upper", "10", "-n", "8", "--versions", "10",
       "--seed", "4"},
      // Two groups, where a horizontal tangent's slope 0 in one of them
      // paid zeros a quarter when only the answer most groups have was
      // taken for known.
      {"--task", "point,normal,through,parallel,inflection", "--degree", "3",
       "--lower", "-10", "--upper", "10", "-n", "8", "--versions", "2",
       "--seed", "9"},
      {"--task", "slope,parallel,perpendicular", "--all", "--lower", "-12",
       "--upper", "12", "-n", "6", "--versions", "30", "--seed", "5"},
      {"--task", "horizontal,through", "--degree", "2", "--lower", "-12",
       "--upper", "12", "-n", "4", "--versions", "20", "--seed", "6"},
      // Where the normal's slope within 0.005 took 0 for 37 of 40.
      {"--task", "normal", "--lower", "-1000", "--upper", "1000", "-n", "2",
       "--versions", "40", "--seed", "9", "--axes", "--angle"},
      {"--points", "2", "--degree", "3", "--lower", "-10", "--upper", "10",
       "-n", "3", "--versions", "10", "--seed", "7"},
      {"--task", "through,point", "--axes", "--angle", "--lower", "-30",
       "--upper", "30", "-n", "4", "--versions", "15", "--seed", "8"},
  };
  for (const std::vector<std::string>& args : settings) {
    std::string where;
    for (const std::string& a : args) where += a + " ";
    TempFolder folder;
    const std::string xml = folder / "quiz.xml";
    ASSERT_EQ(sheet(with(args, {"-o", xml})).exitStatus, 0) << where;
    const RunResult lint = runCommand(findProgram("xmllint"), {"--noout", xml});
    ASSERT_EQ(lint.exitStatus, 0) << where << lint.err;
    const std::string source = readFile(xml);
    const auto quiz = quizOf(source);
    ASSERT_FALSE(quiz.empty()) << where;
    for (std::size_t c = 0; c < quiz.size(); ++c) {
      const auto& category = quiz[c];
      const std::string at = where + "category " + std::to_string(c + 1);
      ASSERT_GT(category.size(), 1u) << at;
      for (const auto& q : category) {
        ASSERT_EQ(q.size(), category[0].size()) << at;
        for (std::size_t i = 0; i < q.size(); ++i) {
          EXPECT_EQ(q[i].label, category[0][i].label) << at;
          EXPECT_EQ(q[i].weight, category[0][i].weight) << at;
          const double v = q[i].value;
          const bool whole = v == std::round(v) && q[i].label != "\\alpha";
          if (whole) {
            EXPECT_EQ(q[i].tolerance, 0) << at << " " << q[i].label;
          }
          if (v != 0) {
            EXPECT_LT(q[i].tolerance, std::fabs(v))
                << at << ": 0 is right for " << q[i].label << " = " << v;
          }
          if (q[i].label == "\\alpha" && std::fabs(v) >= 0.1) {
            EXPECT_LE(std::fabs(std::round(v * 10) / 10 - v), q[i].tolerance)
                << at << ": " << v << " to one decimal";
          } else if (!whole) {
            EXPECT_LE(std::fabs(threeDigits(v) - v), q[i].tolerance)
                << at << ": " << v << " to three digits";
          }
        }
      }
      const auto zeros = [](const std::vector<QuizField>& q) {
        return std::vector<double>(q.size(), 0);
      };
      const auto count = [](double n) {
        return [n](const std::vector<QuizField>& q) {
          std::vector<double> typed;
          for (const QuizField& f : q) typed.push_back(f.label == "n" ? n : 0);
          return typed;
        };
      };
      const auto known = [](const std::vector<QuizField>& q) {
        std::vector<double> typed;
        for (const QuizField& f : q) {
          typed.push_back(f.label == "n" ? f.value : 0);
        }
        return typed;
      };
      const auto oneThenZeros = [](const std::vector<QuizField>& q) {
        std::vector<double> typed(q.size(), 0);
        typed[0] = 1;
        return typed;
      };
      EXPECT_LE(averageOf(category, zeros), 0.2) << at << ": zeros";
      EXPECT_LE(averageOf(category, known), 0.2) << at << ": the count known";
      for (const double n : {0, 1, 2, 3}) {
        EXPECT_LE(averageOf(category, count(n)), 0.2) << at << ": count " << n;
      }
      EXPECT_LE(averageOf(category, oneThenZeros), 0.2) << at << ": 1, rest 0";
      // A neighbour's answers, from every other variant.
      double copied = 0;
      for (std::size_t i = 0; i < category.size(); ++i) {
        for (std::size_t j = 0; j < category.size(); ++j) {
          if (i == j) continue;
          std::vector<double> typed;
          for (const QuizField& f : category[j]) typed.push_back(f.value);
          copied += scoreOf(category[i], typed);
        }
      }
      copied /= static_cast<double>(category.size() * (category.size() - 1));
      EXPECT_LE(copied, 0.35) << at << ": a neighbour's answers";
    }
  }
}

}  // namespace
}  // namespace tangent::testing
