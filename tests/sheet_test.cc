// The built worksheet command from outside: the code on a sheet makes its
// tasks again in every format, versions and CSV agree with the text, and
// bad command lines and failing output are reported without leaving
// anything half-written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sheet/code.h"
#include "tests/run_program.h"

namespace tangent::testing {
namespace {

const std::string kSheet = TANGENT_SHEET_PROGRAM;

RunResult sheet(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return runProgram(kSheet, "", options);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The code a text sheet shows under its heading.
std::string codeOf(const std::string& text) {
  std::smatch m;
  const std::regex code("Code: ([0-9A-Z-]+)");
  return std::regex_search(text, m, code) ? m[1].str() : "";
}

// Each code in tests/golden/draws makes the tasks of its file again, byte
// for byte: every kind at narrow and wide bounds, --all, --repeat-shapes
// and versions. The files were written by the program before its search
// was made faster (its tasks unchanged), by the first program that
// constructs `through`, and for the sheets of groups and of several kinds
// by the program that works each place's groups alike and holds no f
// twice in a group, with the column `be`; the codes are of format 3, the
// format of that last draw.
TEST(SheetCommand, EachPinnedCodeDrawsItsTasksAgain) {
  const std::filesystem::path dir =
      std::filesystem::path(TANGENT_GOLDEN_DIR) / "draws";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string code = entry.path().stem().string();
    SCOPED_TRACE(code);
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    const RunResult r = sheet({"--code", code, "-f", "csv"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, expected.str());
    ++files;
  }
  EXPECT_GT(files, 0) << "no pinned codes in " << dir;
}

const std::vector<std::vector<std::string>> kOptionSets = {
    {"--degree", "3", "-n", "8", "--versions", "2", "--seed", "688405"},
    {"--all", "--lower", "-6", "--upper", "6", "-n", "5", "--seed", "11"},
    {"--points", "2", "--repeat-shapes", "-n", "4", "--versions", "3", "--seed",
     "5"},
    {"--degree", "2", "--lower", "-20", "--upper", "20", "-n", "12", "--seed",
     "18446744073709551615"},
    {"--in-order", "-n", "3"},
};

TEST(Sheet, TheCodeOnTheSheetMakesTheSameFileInEveryFormat) {
  for (const auto& args : kOptionSets) {
    const RunResult text = sheet(args);
    ASSERT_EQ(text.exitStatus, 0) << text.err;
    const std::string code = codeOf(text.out);
    ASSERT_FALSE(code.empty()) << text.out.substr(0, 300);
    for (const char* format :
         {"text", "csv", "latex", "html", "moodle", "odt", "docx"}) {
      const RunResult a = sheet(with(args, {"-f", format}));
      const RunResult b = sheet({"--code", code, "-f", format});
      EXPECT_EQ(a.exitStatus, 0);
      EXPECT_TRUE(a.out == b.out) << code << " " << format;
      // Typed by hand: any case, spaces for hyphens.
      std::string typed = code;
      for (char& c : typed) c = c == '-' ? ' ' : char(std::tolower(c));
      EXPECT_TRUE(sheet({"--code", typed, "-f", format}).out == a.out) << typed;
    }
  }
  // The seed alone with the options still makes the same sheet.
  EXPECT_EQ(
      sheet(kOptionSets[0]).out,
      sheet({"--degree=3", "--count=8", "--versions=2", "--seed=688405"}).out);
}

// A zip package holds times; ours holds one fixed time, so that a sheet
// made again later, to standard output or into a file, is the same bytes.
TEST(Sheet, AnOfficeDocumentIsTheSameBytesWheneverAndWhereverItIsWritten) {
  TempFolder folder;
  const std::vector<std::string> args = kOptionSets[0];
  std::vector<std::string> first;
  for (const char* format : {"odt", "docx"}) {
    first.push_back(sheet(with(args, {"-f", format})).out);
  }
  // Zip's times count in steps of two seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  for (const char* format : {"odt", "docx"}) {
    const std::string path = folder / (std::string("blatt.") + format);
    ASSERT_EQ(sheet(with(args, {"-o", path})).exitStatus, 0);
    const std::string bytes = readFile(path);
    EXPECT_TRUE(bytes == first.front()) << format;
    EXPECT_EQ(bytes.rfind("PK\x03\x04", 0), 0u) << format;
    first.erase(first.begin());
  }
}

TEST(Sheet, AMistypedCodeOrACodeWithTaskOptionsIsRefused) {
  const std::string code = codeOf(sheet(kOptionSets[0]).out);
  ASSERT_FALSE(code.empty());
  std::vector<std::string> wrong;
  for (std::size_t i = 0; i + 1 < code.size(); ++i) {
    if (code[i] == '-' || code[i + 1] == '-' || code[i] == code[i + 1]) {
      continue;
    }
    std::string swapped = code;
    std::swap(swapped[i], swapped[i + 1]);
    wrong.push_back(swapped);
  }
  std::string changed = code;
  changed[0] = changed[0] == '7' ? '8' : '7';
  wrong.push_back(changed);
  for (const std::string& w : wrong) {
    const RunResult r = sheet({"--code", w});
    EXPECT_EQ(r.exitStatus, 2) << w;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("--code"), std::string::npos) << r.err;
  }
  const RunResult withSeed = sheet({"--code", code, "--seed", "1"});
  EXPECT_EQ(withSeed.exitStatus, 2);
  EXPECT_NE(withSeed.err.find("--seed geht nicht zusammen mit --code"),
            std::string::npos)
      << withSeed.err;
  // Options of the presentation go with a code.
  EXPECT_EQ(sheet({"--code", code, "--no-marks", "--title", "Test", "-f",
                   "latex", "--key", "inline", "--space", "2.5"})
                .exitStatus,
            0);
}

// Codes that a program could write but this one never would, each breaking
// one rule that the typed options keep (the first was a crash once): the
// same refusal at once, in every format, and nothing written.
TEST(Sheet, ACodeOutsideTheOptionsRulesIsRefusedInEveryFormat) {
  const std::vector<std::vector<std::pair<std::string, std::string>>> cases = {
      {{"--versions", "2"}, {"--in-order", ""}},
      {{"--count", "100000"}, {"--versions", "100"}},
      {{"--lower", "-100001"}, {"--upper", "100000"}},
      {{"--count", "0"}},
      {{"--lower", "3"}, {"--upper", "5"}},
  };
  TempFolder folder;
  for (const auto& values : cases) {
    const std::string code = sheet::encodeValues(values, 418213);
    for (const char* format : {"text", "csv", "latex", "html", "moodle"}) {
      const std::string out = folder / (std::string("blatt.") + format);
      const RunResult r = sheet({"--code", code, "-f", format, "-o", out});
      EXPECT_EQ(r.exitStatus, 2) << code << " " << format << ": " << r.err;
      EXPECT_NE(r.err.find("kein mögliches Blatt"), std::string::npos) << r.err;
      EXPECT_FALSE(std::filesystem::exists(out)) << out;
    }
  }
}

TEST(Sheet, WithoutASeedACodeIsDrawnAndMakesTheSheetAgain) {
  TempFolder folder;
  const RunResult r =
      sheet({"--degree", "3", "-n", "10", "-o", folder / "blatt.txt"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string text = readFile(folder / "blatt.txt");
  const std::string code = codeOf(text);
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(sheet({"--code", code}).out, text);
  // The CSV of the same code names it on standard error.
  const RunResult csv = sheet({"--code", code, "-o", folder / "blatt.CSV"});
  EXPECT_EQ(csv.err, "tangent-sheet: Code " + code + "\n");
  const auto rows = lines(readFile(folder / "blatt.CSV"));
  ASSERT_EQ(rows.size(), 11u);
  // Today's columns first, with their names and meaning; the version, the
  // kind, the further answers and the code after them: the same columns
  // with one version as with several.
  EXPECT_EQ(rows[0],
            "nr;a0;a1;a2;a3;slope;points;x1;y1;x2;y2;b1;b2;version;"
            "task;x0;k;c;u;v;m1;m2;x3;y3;m3;b3;be;code");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].substr(rows[i].rfind(';') + 1), code) << rows[i];
  }
}

// The exercises of a text sheet and of the CSV of the same code agree: the
// CSV's coefficients, written as the text writes them, appear in order, and
// each row's intercept is y - m*x of its point.
TEST(Sheet, TextAndCsvShowTheSameExercises) {
  const std::vector<std::string> base = {"--all", "--lower",    "-6", "--upper",
                                         "6",     "-n",         "6",  "--seed",
                                         "99",    "--versions", "2"};
  const std::string text = sheet(with(base, {"--key", "inline"})).out;
  const auto rows = lines(sheet(with(base, {"-f", "csv"})).out);
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0],
            "nr;a0;a1;a2;a3;slope;points;x1;y1;x2;y2;b1;b2;version;"
            "task;x0;k;c;u;v;m1;m2;x3;y3;m3;b3;be;code");
  std::size_t from = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    std::vector<std::string> f;
    std::istringstream row(rows[i]);
    for (std::string field; std::getline(row, field, ';');) f.push_back(field);
    f.resize(27);
    EXPECT_EQ(f[14], "slope");
    EXPECT_EQ(f[13], i <= 6 ? "A" : "B");
    const std::size_t group = text.find("Gruppe " + f[13]);
    ASSERT_NE(group, std::string::npos);
    const std::string m = f[5][0] == '-' ? "−" + f[5].substr(1) : f[5];
    const std::size_t at = text.find(f[0] + ". f(x) = ", std::max(from, group));
    ASSERT_NE(at, std::string::npos) << rows[i];
    EXPECT_NE(text.find(", m = " + m, at), std::string::npos) << rows[i];
    const int points = std::stoi(f[6]);
    for (int p = 0; p < points; ++p) {
      const long long x = std::stoll(f[7 + 2 * p]),
                      y = std::stoll(f[8 + 2 * p]);
      EXPECT_EQ(std::stoll(f[11 + p]), y - std::stoll(f[5]) * x) << rows[i];
    }
    if (points == 0) {
      EXPECT_NE(text.find("Lösung: Es gibt keinen Punkt", at),
                std::string::npos);
    }
    from = at;
  }
}

TEST(Sheet, InOrderGivesTheSearchOrder) {
  const auto rows = lines(
      sheet({"--in-order", "--repeat-shapes", "-n", "2", "-f", "csv"}).out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].substr(0, rows[1].find(";slope;")),
            "1;-5;-4;-3;0;2;1;-1;-4;;;-2;;A");
}

TEST(Sheet, BadCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"--lower", "abc"},
      {"--lower", "5000"},
      {"--upper", "3", "--lower", "0"},
      {"--lower", "5", "--upper", "-5"},
      {"--count", "0"},
      {"-n", "-3"},
      {"-n", "1000"},  // more than match at -5..5
      {"--versions", "0"},
      {"--versions", "101"},
      {"--versions", "100", "--degree", "3", "-n", "2"},
      {"--versions", "2", "--in-order"},
      {"--seed", "-1"},
      {"--seed", "18446744073709551616"},
      {"--format", "pdf"},
      {"--points", "3"},
      {"--degree", "4"},
      {"--key", "sometimes"},
      {"--space", "-1"},
      {"--space", "abc"},
      {"--code", "ABC"},
      {"--count"},
      {"stray"},
      // Empty values are mistakes, not defaults.
      {"--seed", ""},
      {"--points", ""},
      {"--degree", ""},
      {"-f", ""},
      {"-o", ""},
      {"--title", ""},
      {"--code", ""},
  };
  for (const auto& args : cases) {
    for (bool toFile : {false, true}) {
      TempFolder folder;
      std::vector<std::string> a = args;
      if (toFile) a = with(a, {"-o", folder / "blatt.txt"});
      const RunResult r = sheet(a);
      const std::string what = args[0] + " " + (args.size() > 1 ? args[1] : "");
      EXPECT_EQ(r.exitStatus, 2) << what;
      EXPECT_EQ(r.out, "") << what;
      const auto errLines = lines(r.err);
      ASSERT_FALSE(errLines.empty()) << what;
      EXPECT_LE(errLines.size(), 2u) << r.err;
      EXPECT_EQ(errLines[0].rfind("tangent-sheet: ", 0), 0u) << r.err;
      EXPECT_TRUE(folder.files().empty()) << what;
    }
  }
  const RunResult tooMany = sheet({"-n", "1000"});
  EXPECT_NE(tooMany.err.find("nur 538 Aufgaben verschiedener Form"),
            std::string::npos)
      << tooMany.err;
}

// What a refusal says: in German, naming the option that is wrong, not the
// word after it.
TEST(Sheet, ARefusalNamesTheOptionAtFaultInGerman) {
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--all=foo"}, "--all: diese Option nimmt keinen Wert"},
      {{"--version=x"}, "--version: diese Option nimmt keinen Wert"},
      // A flag told "no" would otherwise be read as not given.
      {{"--no-graphs=no"}, "--no-graphs: diese Option nimmt keinen Wert"},
      {{"--axes=1"}, "--axes: diese Option nimmt keinen Wert"},
      {{"--count", "-o", "x.txt"}, "--count: es fehlt ein Wert"},
      {{"-n", "--axes"}, "--count: es fehlt ein Wert"},
      {{"-n"}, "--count: es fehlt ein Wert"},
      {{"--seed", "-1"}, "--seed: -1 liegt nicht zwischen 0 und"},
      {{"-o", "blatt.tex", "--key-file", "loesung.pdf"},
       "--key-file: die Endung „.pdf“ passt zu keinem Format"},
      {{"-o", "blatt.tex", "--key-file", "loesung.txt"},
       "--key-file: die Endung „.txt“ gehört zum Format text"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
      if (a.find('.') != std::string::npos && a[0] != '-') a = folder / a;
    }
    const RunResult r = sheet(args);
    const std::string what = c.args[0];
    EXPECT_EQ(r.exitStatus, 2) << what;
    EXPECT_EQ(r.err.rfind("tangent-sheet: " + c.says, 0), 0u) << what << "\n"
                                                              << r.err;
    for (const char* english : {"Could not", "Expected", "argument", "flag"}) {
      EXPECT_EQ(r.err.find(english), std::string::npos) << r.err;
    }
    EXPECT_TRUE(folder.files().empty()) << what;
  }
  // A value that begins as an option does is given with "=".
  const RunResult titled = sheet({"--title=--axes", "-n", "1"});
  EXPECT_EQ(titled.exitStatus, 0) << titled.err;
  EXPECT_EQ(titled.out.rfind("--axes\n", 0), 0u) << titled.out;
}

// What ran for many minutes, or grew to gigabytes, is refused before any
// work: exit 2 with its German line, from a run that never grew (the
// timeout only keeps a hang from holding up the suite).
TEST(Sheet, TheCostliestSettingsAreRefusedAtOnce) {
  const std::string code =
      sheet::encodeValues({{"--count", "1000"}, {"--versions", "20"}}, 1);
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"-n", "1000", "--versions", "33", "--lower", "-1000", "--upper", "1000",
        "-f", "docx", "-o", "zip.docx"},
       "--count mal --versions: 33000 Aufgaben mit Graphen sind für das Format "
       "docx zu viele"},
      {{"-n", "1000", "--versions", "40", "-f", "html"},
       "--count mal --versions: 40000 Aufgaben mit Graphen sind für das "
       "Format html zu viele"},
      {{"--code", code, "-f", "docx"},
       "20000 Aufgaben mit Graphen sind für das Format docx zu viele"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
      if (a == "zip.docx") a = folder / a;
    }
    RunOptions options;
    options.arguments = args;
    options.timeoutSeconds = 20;
    options.measureMemory = true;
    const RunResult r = runProgram(kSheet, "", options);
    EXPECT_EQ(r.exitStatus, 2) << c.says << "\n" << r.err;
    EXPECT_EQ(r.err.rfind("tangent-sheet: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_LT(r.peakResidentKb, 50 * 1024) << c.says;
    EXPECT_TRUE(folder.files().empty()) << c.says;
  }
}

TEST(Sheet, OutputNamesChooseTheFormatOrAreRefused) {
  TempFolder folder;
  // Extensions in any case choose their format.
  ASSERT_EQ(
      sheet({"-n", "2", "--seed", "1", "-o", folder / "a.TEX"}).exitStatus, 0);
  EXPECT_EQ(readFile(folder / "a.TEX").rfind("% Arbeitsblatt", 0), 0u);
  ASSERT_EQ(
      sheet({"-n", "2", "--seed", "1", "-o", folder / "a.Html"}).exitStatus, 0);
  EXPECT_EQ(readFile(folder / "a.Html").rfind("<!DOCTYPE html>", 0), 0u);
  // "-" is standard output, not a file of that name.
  const RunResult dash = sheet({"-n", "2", "--seed", "1", "-o", "-"});
  EXPECT_EQ(dash.out, sheet({"-n", "2", "--seed", "1"}).out);
  // A document format we do not write is refused, and nothing is written.
  for (const char* name : {"blatt.pdf", "blatt.doc", "blatt.rtf"}) {
    const RunResult r = sheet({"-n", "2", "-o", folder / name});
    EXPECT_EQ(r.exitStatus, 2) << name;
    EXPECT_NE(r.err.find("pdflatex"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
  }
  // The office documents are zip packages, whatever the case of the name.
  for (const char* name : {"blatt.ODT", "blatt.Docx"}) {
    ASSERT_EQ(sheet({"-n", "2", "--seed", "1", "-o", folder / name}).exitStatus,
              0)
        << name;
    EXPECT_EQ(readFile(folder / name).rfind("PK\x03\x04", 0), 0u) << name;
  }
  // With -f the name is the user's to choose.
  EXPECT_EQ(
      sheet({"-n", "2", "-f", "text", "-o", folder / "blatt.pdf"}).exitStatus,
      0);
}

TEST(Sheet, AKeyFileTakesTheKeyAndBothAreWrittenOrNeither) {
  TempFolder folder;
  const std::vector<std::string> args = {"--degree", "3",      "-n",
                                         "4",        "--seed", "7"};
  const RunResult r = sheet(with(
      args, {"-o", folder / "blatt.txt", "--key-file", folder / "key.txt"}));
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::string tasks = readFile(folder / "blatt.txt");
  const std::string key = readFile(folder / "key.txt");
  EXPECT_EQ(tasks.find("Lösungen"), std::string::npos);
  EXPECT_NE(key.find("Lösungen"), std::string::npos);
  EXPECT_EQ(codeOf(tasks), codeOf(key));
  // The key of the whole sheet is the key file's.
  const std::string whole = sheet(args).out;
  EXPECT_NE(whole.find(key.substr(key.find("Lösungen"))), std::string::npos);

  // The key file cannot be written: the sheet stays as it was too.
  std::ofstream(folder / "blatt.txt") << "altes Blatt\n";
  ASSERT_EQ(mkdir((folder / "ordner").c_str(), 0755), 0);
  const RunResult failed = sheet(with(
      args, {"-o", folder / "blatt.txt", "--key-file", folder / "ordner"}));
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(readFile(folder / "blatt.txt"), "altes Blatt\n");
}

TEST(Sheet, FailingOutput) {
  TempFolder folder;
  // A folder that does not exist.
  RunResult r = sheet({"-o", folder / "fehlt/blatt.txt"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
  // A full disk, for the sheet and for the help alike.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"--help"}, {"--version"}}) {
    RunOptions full;
    full.output = Output::DevFull;
    full.arguments = args;
    r = runProgram(kSheet, "", full);
    EXPECT_EQ(r.exitStatus, 1) << (args.empty() ? "" : args[0]);
    EXPECT_NE(r.err.find("kein Platz mehr auf dem Datenträger"),
              std::string::npos)
        << r.err;
  }
}

}  // namespace
}  // namespace tangent::testing
