// The code shown with a practice task, given to the built worksheet
// command, makes a sheet of that very task: a teacher who types the code a
// student shows sees the task the student means.
#include "sheet/practice/practice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sheet/kind.h"
#include "tests/run_program.h"

namespace tangent::testing {
namespace {

// Draws eight practice tasks, runs the built command with each task's code and compares the CSV
// row that comes back with the drawn task, finding each column by its name in the header. Both
// cuts go through split: the output into lines, then each line into cells. It keeps empty cells in
// the middle but gives none after a final separator, so "a;;b;" becomes "a", "" and "b".
std::vector<std::string> split(const std::string& line, char at) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, at);) out.push_back(cell);
  return out;
}

TEST(PracticeCode, TheCommandMakesTheTaskOfTheCodeShown) {
  sheet::practice::Practice practice;
  const sheet::Status opened = practice.open(
      {{"--task", "point,normal,through,slope"}, {"--degree", "3"}});
  ASSERT_TRUE(opened.ok()) << opened.error();
  for (std::int64_t n = 0; n < 8; ++n) {
    const sheet::Result<sheet::practice::PracticeTask> drawn =
        practice.draw(20240917, n);
    ASSERT_TRUE(drawn.ok()) << drawn.error();
    const sheet::practice::PracticeTask& p = drawn.value();
    RunOptions options;
    // The options given to open() are not passed on, so the code alone must carry the task.
    options.arguments = {"--code", p.code, "-f", "csv"};
    const RunResult run = runProgram(TANGENT_SHEET_PROGRAM, "", options);
    ASSERT_EQ(run.exitStatus, 0) << p.code << ": " << run.err;
    // A header and one row: nr;a0;a1;a2;a3;slope;points;x1;y1;…;task;x0;…
    const std::vector<std::string> lines = split(run.out, '\n');
    // A newline at the end of the row adds no third line. Stopping here on fewer lines keeps
    // lines[1] within bounds.
    ASSERT_EQ(lines.size(), 2u) << run.out;
    const std::vector<std::string> header = split(lines[0], ';');
    const std::vector<std::string> cells = split(lines[1], ';');
    const auto cell = [&](const std::string& name) {
      // A row whose last cell is empty splits one cell short of its header, so both sizes bound
      // the search.
      for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) {
        if (header[i] == name) return cells[i];
      }
      return std::string("(none)");
    };
    const sheet::Task& t = p.task;
    EXPECT_EQ(cell("task"), t.kind->name()) << p.code;
    EXPECT_EQ(cell("a0"), std::to_string(t.a0)) << p.code;
    EXPECT_EQ(cell("a1"), std::to_string(t.a1)) << p.code;
    EXPECT_EQ(cell("a2"), std::to_string(t.a2)) << p.code;
    EXPECT_EQ(cell("a3"), std::to_string(t.a3)) << p.code;
    EXPECT_EQ(cell("points"), std::to_string(t.points())) << p.code;
    // Without a touching point, touches[0] is not read.
    if (t.points() > 0) {
      EXPECT_EQ(cell("x1"), std::to_string(t.touches[0].x)) << p.code;
      EXPECT_EQ(cell("y1"), std::to_string(t.touches[0].y)) << p.code;
    }
    EXPECT_EQ(cell("code"), p.code);
  }
}

}  // namespace
}  // namespace tangent::testing
