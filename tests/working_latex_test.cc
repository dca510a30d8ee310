// The working of the answer key set by the real pdflatex: every step of
// many chosen exercises, both degrees, with and without touching points,
// must compile and stay within the text width.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/choice.h"
#include "sheet/kind.h"
#include "tests/need_programs.h"
#include "tests/run_program.h"

namespace tangent::testing {
namespace {

using sheet::SheetExercise;
using sheet::TaskSettings;

std::string inlineMath(const std::string& formula) {
  return "$" + formula + "$";
}

std::vector<SheetExercise> chosen() {
  std::vector<SheetExercise> out;
  struct Choice {
    int degree;
    std::int32_t bound;
    bool all;
    std::uint64_t seed;
  };
  const Choice choices[] = {
      {3, 20, false, 1}, {3, 20, true, 2},   {2, 20, false, 3},
      {2, 20, true, 4},  {3, 100, false, 5}, {2, 100, false, 6},
  };
  for (const Choice& c : choices) {
    TaskSettings s;
    s.bounds = {-c.bound, c.bound};
    s.degree = c.degree;
    s.all = c.all;
    s.count = 12;
    for (const SheetExercise& e : sheet::chooseExercises(s, c.seed)) {
      out.push_back(e);
    }
  }
  return out;
}

TEST(WorkingLatex, EveryStepCompilesWithinTheTextWidth) {
  needPrograms({"pdflatex"});
  if (IsSkipped() || HasFatalFailure()) return;
  const std::string pdflatex = findProgram("pdflatex");
  const sheet::MathStyle style{sheet::Notation::Latex, inlineMath};
  std::string tex =
      "\\documentclass[11pt]{article}\n"
      "\\usepackage[a4paper,margin=2.2cm]{geometry}\n"
      "\\usepackage[T1]{fontenc}\n"
      "\\usepackage[utf8]{inputenc}\n"
      "\\usepackage{lmodern}\n"
      "\\usepackage[ngerman]{babel}\n"
      "\\usepackage{amsmath}\n"
      "\\begin{document}\n";
  const std::vector<SheetExercise> exercises = chosen();
  int withoutPoints = 0, parabolas = 0;
  for (const SheetExercise& e : exercises) {
    withoutPoints += e.points == 0;
    parabolas += e.a3 == 0;
    tex += "\\subsection*{$f(x) = " +
           sheet::polynomial(e.a0, e.a1, e.a2, e.a3, sheet::Notation::Latex) +
           "$, $m = " + sheet::number(e.slope, sheet::Notation::Latex) + "$}\n";
    const sheet::Task task = sheet::taskOf(e);
    for (const std::string& step : task.kind->working(task, style)) {
      tex += step + "\n\n";
    }
  }
  tex += "\\end{document}\n";
  // The choice must hold what the working branches on.
  ASSERT_GT(withoutPoints, 0);
  ASSERT_GT(parabolas, 0);

  TempFolder folder;
  std::ofstream(folder / "working.tex") << tex;
  const RunResult latex = runCommand(
      pdflatex,
      {"-halt-on-error", "-interaction=nonstopmode", "-no-shell-escape",
       "-output-directory=" + folder.path(), folder / "working.tex"});
  ASSERT_EQ(latex.exitStatus, 0) << latex.out.substr(
      latex.out.size() > 3000 ? latex.out.size() - 3000 : 0);
  const std::string log = readFile(folder / "working.log");
  EXPECT_EQ(log.find("Overfull \\hbox"), std::string::npos)
      << log.substr(log.find("Overfull \\hbox"), 600);
  EXPECT_EQ(log.find("Missing character"), std::string::npos);
  // A text symbol inside a formula is only a warning, but prints wrongly.
  EXPECT_EQ(log.find("invalid in math mode"), std::string::npos)
      << log.substr(log.find("invalid in math mode") - 200, 400);
}

}  // namespace
}  // namespace tangent::testing
