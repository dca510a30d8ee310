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

#include "sheet/extras.h"
#include "sheet/kind.h"
#include "sheet/request.h"
#include "tests/need_programs.h"
#include "tests/run_program.h"

namespace tangent::testing {
namespace {

std::string inlineMath(const std::string& formula) {
  return "$" + formula + "$";
}

// Tasks as the command chooses them, over settings that reach every way
// the working branches.
std::vector<sheet::Task> chosen() {
  const sheet::OptionValues settings[] = {
      {{"--degree", "3"}, {"--lower", "-20"}, {"--upper", "20"}},
      {{"--degree", "3"}, {"--lower", "-20"}, {"--upper", "20"}, {"--all", ""}},
      {{"--degree", "2"}, {"--lower", "-20"}, {"--upper", "20"}},
      {{"--degree", "3"}, {"--lower", "-100"}, {"--upper", "100"}},
      {{"--degree", "3"},
       {"--lower", "-20"},
       {"--upper", "20"},
       {"--all", ""},
       {"--formula", "abc"}},
      {{"--degree", "2"}, {"--lower", "-100"}, {"--upper", "100"}},
  };
  std::vector<sheet::Task> out;
  std::uint64_t seed = 1;
  for (sheet::OptionValues values : settings) {
    values.push_back({"--count", "12"});
    const sheet::Result<sheet::SheetRequest> request =
        sheet::readRequest(values);
    EXPECT_TRUE(request.ok()) << request.error();
    const sheet::Result<sheet::Sheet> made =
        sheet::makeSheet(request.value(), seed++);
    EXPECT_TRUE(made.ok()) << made.error();
    for (const sheet::Task& t : made.value().versions.at(0)) out.push_back(t);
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
  const std::vector<sheet::Task> tasks = chosen();
  int withoutPoints = 0, parabolas = 0;
  for (const sheet::Task& t : tasks) {
    withoutPoints += t.points() == 0;
    parabolas += t.a3 == 0;
    tex += "\\subsection*{" + sheet::itemOf(t, style) + "}\n";
    for (const sheet::Step& step : sheet::workingOf(t, style)) {
      tex += step.text + "\n\n";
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
