// The built worksheet command from outside: the same seed gives the same
// bytes, every format shows the same exercises, and bad command lines and
// failing output are reported without leaving anything half-written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

TEST(Sheet, SameSeedSameBytesAndTheSeedIsShown) {
  const RunResult a = sheet({"--degree", "3", "-n", "10", "--seed", "418213"});
  const RunResult b = sheet({"--degree=3", "--count=10", "--seed=418213"});
  EXPECT_EQ(a.exitStatus, 0);
  EXPECT_EQ(a.err, "");
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out.find("Serie 418213"), std::string::npos);
  EXPECT_NE(a.out.find("Lösungen – Serie 418213"), std::string::npos);
  EXPECT_NE(a.out.find("10. Gegeben ist die Funktion f mit f(x) = "),
            std::string::npos);
  EXPECT_NE(a.out, sheet({"--degree", "3", "--seed", "418214"}).out);
}

TEST(Sheet, WithoutASeedOneIsDrawnAndMakesTheSheetAgain) {
  TempFolder folder;
  const RunResult r =
      sheet({"--degree", "3", "-n", "10", "-o", folder / "blatt.txt"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string text = readFile(folder / "blatt.txt");
  const std::size_t at = text.find("Serie ");
  ASSERT_NE(at, std::string::npos);
  const std::string seed = text.substr(at + 6, text.find('\n', at) - at - 6);
  ASSERT_EQ(seed.size(), 6u) << seed;
  EXPECT_EQ(sheet({"--degree", "3", "-n", "10", "--seed", seed}).out, text);
  // The same exercises as CSV, and the CSV names the seed on stderr.
  const RunResult csv = sheet({"--degree", "3", "-n", "10", "--seed", seed,
                               "-o", folder / "blatt.csv"});
  EXPECT_EQ(csv.err, "tangent-sheet: Serie " + seed + "\n");
  const auto rows = lines(readFile(folder / "blatt.csv"));
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0], "nr;a0;a1;a2;a3;slope;points;x1;y1;x2;y2");
  EXPECT_EQ(rows[1].substr(0, 2), "1;");
}

// The exercises of a text sheet and of the CSV of the same settings agree:
// the CSV's coefficients, written as the text writes them, appear in order.
TEST(Sheet, TextAndCsvShowTheSameExercises) {
  const std::vector<std::string> base = {
      "--all", "--lower", "-6", "--upper", "6", "-n", "12", "--seed", "99"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> a = base;
    a.insert(a.end(), more.begin(), more.end());
    return sheet(a).out;
  };
  const std::string text = with({"-f", "text", "--key", "inline"});
  const auto rows = lines(with({"-f", "csv"}));
  ASSERT_EQ(rows.size(), 13u);
  std::size_t from = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    std::vector<std::string> f;
    std::istringstream row(rows[i]);
    for (std::string field; std::getline(row, field, ';');) f.push_back(field);
    const std::string m = f[5][0] == '-' ? "−" + f[5].substr(1) : f[5];
    const std::string task = std::to_string(i) + ". Gegeben";
    const std::size_t at = text.find(task, from);
    ASSERT_NE(at, std::string::npos) << i;
    const std::size_t slope = text.find("Steigung m = " + m + " ", at);
    EXPECT_NE(slope, std::string::npos) << rows[i];
    EXPECT_LT(slope, text.find("Lösung:", at)) << rows[i];
    if (f[6] == "0") {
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
  EXPECT_EQ(rows[1], "1;-5;-4;-3;0;2;1;-1;-4;;");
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
      {"--seed", "-1"},
      {"--seed", "18446744073709551616"},
      {"--format", "pdf"},
      {"--points", "3"},
      {"--degree", "4"},
      {"--key", "sometimes"},
      {"--count"},
      {"stray"},
  };
  for (const auto& args : cases) {
    for (bool toFile : {false, true}) {
      TempFolder folder;
      std::vector<std::string> a = args;
      if (toFile) {
        a.push_back("-o");
        a.push_back(folder / "blatt.txt");
      }
      const RunResult r = sheet(a);
      EXPECT_EQ(r.exitStatus, 2) << args[0];
      EXPECT_EQ(r.out, "") << args[0];
      const auto errLines = lines(r.err);
      ASSERT_FALSE(errLines.empty()) << args[0];
      EXPECT_LE(errLines.size(), 2u) << r.err;
      EXPECT_EQ(errLines[0].rfind("tangent-sheet: ", 0), 0u) << r.err;
      EXPECT_TRUE(folder.files().empty()) << args[0];
    }
  }
  const RunResult tooMany = sheet({"-n", "1000"});
  EXPECT_NE(tooMany.err.find("nur 156 Aufgaben verschiedener Form"),
            std::string::npos)
      << tooMany.err;
}

TEST(Sheet, FailingOutput) {
  TempFolder folder;
  // A folder that does not exist.
  RunResult r = sheet({"-o", folder / "fehlt/blatt.txt"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
  // A full disk.
  RunOptions full;
  full.output = Output::DevFull;
  r = runProgram(kSheet, "", full);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos);
  // A file that cannot be replaced stays as it was, and no partial file
  // is left beside it.
  const std::string earlier = folder / "blatt.txt";
  std::ofstream(earlier) << "earlier sheet\n";
  chmod(folder.path().c_str(), 0500);
  if (access(folder.path().c_str(), W_OK) == 0) {
    // root writes anyway: make the rename fail with a folder in the way.
    chmod(folder.path().c_str(), 0700);
    ASSERT_EQ(mkdir((folder / "dir.txt").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder / "dir.txt/x").c_str(), 0700), 0);
    r = sheet({"-o", folder / "dir.txt"});
  } else {
    r = sheet({"-o", earlier});
  }
  chmod(folder.path().c_str(), 0700);
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  EXPECT_EQ(readFile(earlier), "earlier sheet\n");
  for (const std::string& name : folder.files()) {
    EXPECT_EQ(name.find(".tangent-sheet"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace tangent::testing
