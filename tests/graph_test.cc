// The graphs of the built worksheet command, checked with the real
// programs: every LaTeX sheet compiles at the widest bounds, and in
// Chromium no label of the web page meets the curve, a tangent, another
// label or the plot's edge.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/need_programs.h"
#include "tests/run_program.h"

namespace tangent::testing {
namespace {

const std::string kSheet = TANGENT_SHEET_PROGRAM;

std::vector<std::string> words(const std::string& line) {
  std::stringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class Pdflatex : public ::testing::TestWithParam<const char*> {};

// Each exercise of these sheets has a graph whose curve, at these bounds,
// reaches far beyond any window that shows its touching points.
TEST_P(Pdflatex, CompilesTheSheet) {
  needPrograms({"pdflatex"});
  if (IsSkipped() || HasFatalFailure()) return;
  const std::string pdflatex = findProgram("pdflatex");
  TempFolder folder;
  std::vector<std::string> args = words(GetParam());
  const std::string tex = folder / "blatt.tex";
  args.insert(args.end(), {"-f", "latex", "-o", tex});
  const RunResult made = runCommand(kSheet, args);
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const RunResult run =
      runCommand(pdflatex, {"-halt-on-error", "-no-shell-escape",
                            "-interaction=nonstopmode",
                            "-output-directory=" + folder.path(), tex});
  EXPECT_EQ(run.exitStatus, 0)
      << run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0);
  EXPECT_EQ(run.out.find("Dimension too large"), std::string::npos);
  EXPECT_FALSE(readFile(folder / "blatt.pdf").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, Pdflatex,
    ::testing::Values("--degree 3 --lower -1000 --upper 1000 -n 10 --seed 1",
                      "--degree 2 --lower -1000 --upper 1000 -n 10 --seed 1",
                      "--degree 3 --lower -100 --upper 100 -n 20 --seed 1",
                      "--degree 2 --lower -100 --upper 100 -n 20 --seed 1",
                      "--all --degree 3 --lower -20 --upper 20",
                      "--all --degree 2 --lower -20 --upper 20"));

// Measures each graph as Chromium draws it: each label's box (getBBox)
// against points along the drawn curve (getPointAtLength, a unit
// apart), the tangents, the point marks, the other labels and the plot's
// box, all in the plot's own units. Writes one line per fault and one per
// graph into the page.
constexpr const char* kMeasure = R"(<script>
(() => {
  const out = [];
  const meets = (s, b) => {
    let t0 = 0, t1 = 1;
    const dx = s[2] - s[0], dy = s[3] - s[1];
    const cut = (p, q) => {
      if (p === 0) return q >= 0;
      const t = q / p;
      if (p < 0) { if (t > t1) return false; t0 = Math.max(t0, t); }
      else { if (t < t0) return false; t1 = Math.min(t1, t); }
      return true;
    };
    return cut(-dx, s[0] - b.x) && cut(dx, b.x + b.width - s[0]) &&
           cut(-dy, s[1] - b.y) && cut(dy, b.y + b.height - s[1]);
  };
  document.querySelectorAll('svg.plot').forEach((plot, g) => {
    const W = plot.viewBox.baseVal.width, H = plot.viewBox.baseVal.height;
    const lines = [];
    const f = plot.querySelector('.f');
    const length = f.getTotalLength();
    let last = f.getPointAtLength(0);
    for (let s = 1; s <= length + 1; s += 1) {
      const p = f.getPointAtLength(Math.min(s, length));
      lines.push([last.x, last.y, p.x, p.y, 'the curve']);
      last = p;
    }
    plot.querySelectorAll('.t').forEach(t => lines.push(
        [t.x1.baseVal.value, t.y1.baseVal.value, t.x2.baseVal.value,
         t.y2.baseVal.value, 'a tangent']));
    const marks = [...plot.querySelectorAll('.p')].map(c => {
      const r = c.r.baseVal.value;
      return {x: c.cx.baseVal.value - r, y: c.cy.baseVal.value - r,
              width: 2 * r, height: 2 * r};
    });
    const boxes = [...plot.querySelectorAll('.label')].map(l => l.getBBox());
    const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width &&
                              a.y < b.y + b.height && b.y < a.y + a.height;
    boxes.forEach((b, i) => {
      const name = `graph ${g + 1} label ${i + 1}`;
      if (b.width === 0 || b.height === 0) out.push(`${name}: empty`);
      if (b.x <= 0 || b.y <= 0 || b.x + b.width >= W || b.y + b.height >= H)
        out.push(`${name}: meets the plot's edge`);
      for (const s of lines)
        if (meets(s, b)) { out.push(`${name}: meets ${s[4]}`); break; }
      marks.forEach((m, j) => {
        if (overlap(b, m)) out.push(`${name}: covers point ${j + 1}`);
      });
      boxes.forEach((c, j) => {
        if (j > i && overlap(b, c)) out.push(`${name}: meets label ${j + 1}`);
      });
    });
    out.push(`graph ${g + 1}: ${boxes.length} labels measured`);
  });
  const pre = document.createElement('pre');
  pre.id = 'verdicts';
  pre.textContent = out.join('\n');
  document.body.appendChild(pre);
})();
</script>
)";

TEST(Labels, NoLabelMeetsCurveTangentLabelOrEdgeInChromium) {
  needPrograms({"chromium"});
  if (IsSkipped() || HasFatalFailure()) return;
  const std::string chromium = findProgram("chromium");
  const char* sheets[] = {
      "--degree 3 --points 2 -n 20 --seed 11",
      "--degree 3 --points 1 --lower -8 --upper 8 -n 30 --seed 12",
      "--degree 2 --lower -8 --upper 8 -n 30 --seed 13",
      "--degree 3 --lower -20 --upper 20 -n 40 --seed 14",
      "--degree 2 --lower -50 --upper 50 -n 30 --seed 15",
      "--degree 3 --lower -1000 --upper 1000 -n 20 --seed 16",
      "--degree 3 -n 8 --seed 688405",
  };
  // One page: the first sheet's, with the graphs of the others added, so
  // that Chromium starts once.
  TempFolder folder;
  std::string html;
  for (const char* settings : sheets) {
    std::vector<std::string> args = words(settings);
    const std::string page = folder / "blatt.html";
    args.insert(args.end(), {"-f", "html", "-o", page});
    const RunResult made = runCommand(kSheet, args);
    ASSERT_EQ(made.exitStatus, 0) << settings << ": " << made.err;
    const std::string text = readFile(page);
    if (html.empty()) {
      html = text;
      continue;
    }
    const std::regex graph("<svg class=\"graph\"[\\s\\S]*?</svg>\\s*</svg>");
    std::string more;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), graph);
         it != std::sregex_iterator(); ++it) {
      more += it->str() + "\n";
    }
    ASSERT_FALSE(more.empty()) << settings;
    html.insert(html.rfind("</body>"), more);
  }
  html.insert(html.rfind("</body>"), kMeasure);
  const std::string measured = folder / "measured.html";
  {
    FILE* file = std::fopen(measured.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fwrite(html.data(), 1, html.size(), file);
    std::fclose(file);
  }
  // Chromium needs half a minute for this page, more on a busy machine.
  RunOptions options;
  options.arguments = {"--headless",
                       "--no-sandbox",
                       "--disable-gpu",
                       "--no-first-run",
                       "--disable-background-networking",
                       "--disable-component-update",
                       "--user-data-dir=" + (folder / "profile"),
                       "--dump-dom",
                       "file://" + measured};
  options.timeoutSeconds = 300;
  const RunResult dom = runProgram(chromium, "", options);
  ASSERT_EQ(dom.exitStatus, 0) << dom.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      dom.out, m, std::regex("<pre id=\"verdicts\">([\\s\\S]*?)</pre>")))
      << "the measuring script did not run";
  std::stringstream lines(m[1].str());
  int graphs = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("labels measured") != std::string::npos) {
      ++graphs;
    } else {
      ADD_FAILURE() << line;
    }
  }
  // Every graph of the page was measured.
  std::size_t onPage = 0;
  for (std::size_t at = 0;
       (at = html.find("<svg class=\"plot\"", at)) != std::string::npos; ++at) {
    ++onPage;
  }
  EXPECT_GT(graphs, 0);
  EXPECT_EQ(std::size_t(graphs), onPage);
}

}  // namespace
}  // namespace tangent::testing
