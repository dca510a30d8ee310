// The graphs of the built worksheet command, measured as they are drawn:
// the web page's SVG in Chromium, the pgfplots pictures by the windows the
// LaTeX file gives them, and the ticks' numbers on paper through pdflatex,
// Chromium's print and poppler. What the graphs must show (the touching
// points, turning points and point of inflection, the tangents' slopes
// and distances) comes from the same sheet's CSV, worked out here in this
// test's own arithmetic.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/need_programs.h"
#include "tests/run_program.h"

namespace tangent::testing {
namespace {

const std::string kSheet = TANGENT_SHEET_PROGRAM;
constexpr double kPi = 3.14159265358979323846;
// LaTeX's plot, in mm; the SVG's plot is 306 by 180 units, of the same
// aspect, so a millimetre of LaTeX's plot is 306/64 of its units.
constexpr double kPlotWidthMm = 64, kPlotHeightMm = 64 * 180.0 / 306;
const std::string kMinus = "\u2212";

std::vector<std::string> words(const std::string& line) {
  std::stringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

void writeFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

// A number as the sheet writes it: "−12", "0,5", "-3/2".
double numberOf(const std::string& text) {
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, kMinus.size(), kMinus) == 0) {
      s.push_back('-');
      i += kMinus.size() - 1;
    } else {
      s.push_back(text[i] == ',' ? '.' : text[i]);
    }
  }
  const std::size_t slash = s.find('/');
  if (slash != std::string::npos) {
    return std::stod(s.substr(0, slash)) / std::stod(s.substr(slash + 1));
  }
  return std::stod(s);
}

// A fraction p/q of the CSV, exactly.
struct Fraction {
  long long num = 0, den = 1;
};

Fraction fractionOf(const std::string& s) {
  const std::size_t slash = s.find('/');
  if (slash == std::string::npos) return {std::stoll(s), 1};
  return {std::stoll(s.substr(0, slash)), std::stoll(s.substr(slash + 1))};
}

// Products of the CSV's numbers, which may pass 2^63.
__extension__ typedef __int128 Wide;

// |a − b|, worked out in whole numbers before the one division.
double distanceOf(Fraction a, Fraction b) {
  const Wide num = Wide(a.num) * b.den - Wide(b.num) * a.den;
  const Wide den = Wide(a.den) * b.den;
  return std::abs(double(num) / double(den));
}

// A task as the CSV gives it: nr;a0;a1;a2;a3;slope;points;x1;y1;x2;y2;b1;b2.
struct Row {
  long long a0 = 0, a1 = 0, a2 = 0, a3 = 0, slope = 0;
  int points = 0;
  long long x[2] = {0, 0}, y[2] = {0, 0};
  Fraction b[2];

  double f(double v) const {
    return double(a0) + v * (double(a1) + v * (double(a2) + v * double(a3)));
  }
  std::string what() const {
    return std::to_string(a3) + "x³ + " + std::to_string(a2) + "x² + " +
           std::to_string(a1) + "x + " + std::to_string(a0) +
           ", m = " + std::to_string(slope);
  }
  // The heights the graph is about: the touching points, and where f′ = 0
  // and f″ = 0, from f′(x) = 3·a3·x² + 2·a2·x + a1.
  std::vector<std::pair<double, double>> pointsOfInterest() const {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < points; ++i)
      out.push_back({double(x[i]), double(y[i])});
    std::vector<double> xs;
    if (a3 != 0) {
      const double d = double(a2) * double(a2) - 3.0 * double(a1) * double(a3);
      if (d > 0) {
        for (int s : {-1, 1})
          xs.push_back((-double(a2) + s * std::sqrt(d)) / (3.0 * double(a3)));
      }
      xs.push_back(-double(a2) / (3.0 * double(a3)));
    } else if (a2 != 0) {
      xs.push_back(-double(a1) / (2.0 * double(a2)));
    }
    for (double v : xs) out.push_back({v, f(v)});
    return out;
  }
};

std::vector<Row> csvRows(std::vector<std::string> args) {
  args.insert(args.end(), {"-f", "csv"});
  const RunResult made = runCommand(kSheet, args);
  EXPECT_EQ(made.exitStatus, 0) << made.err;
  std::istringstream in(made.out);
  std::string line;
  std::getline(in, line);
  std::vector<Row> rows;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string v; std::getline(fields, v, ';');) f.push_back(v);
    f.resize(14);
    Row r;
    r.a0 = std::stoll(f[1]);
    r.a1 = std::stoll(f[2]);
    r.a2 = std::stoll(f[3]);
    r.a3 = std::stoll(f[4]);
    r.slope = std::stoll(f[5]);
    r.points = std::stoi(f[6]);
    for (int i = 0; i < r.points; ++i) {
      r.x[i] = std::stoll(f[7 + 2 * i]);
      r.y[i] = std::stoll(f[8 + 2 * i]);
      r.b[i] = fractionOf(f[11 + i]);
    }
    rows.push_back(r);
  }
  return rows;
}

// The sheets whose graphs are measured: default and wide bounds, one and
// two touching points, parabolas, tasks without a point.
const char* const kSheets[] = {
    "--degree 3 --points 2 -n 20 --seed 11",
    "--degree 3 --points 2 --lower -10 --upper 10 -n 20 --seed 3",
    "--degree 3 --lower -10 --upper 10 -n 20 --seed 12",
    "--degree 3 --points 2 --lower -30 --upper 30 -n 20 --seed 13",
    "--degree 3 --points 2 --lower -100 --upper 100 -n 20 --seed 3",
    "--degree 2 --lower -10 --upper 10 -n 20 --seed 15",
    "--degree 3 --lower -1000 --upper 1000 -n 20 --seed 16",
    "--all --degree 3 --lower -20 --upper 20 -n 20 --seed 17",
    "--degree 3 --lower -100000 --upper 100000 -n 10 --seed 18",
};

// What a graph's measures add up to over the table, for the figures
// printed at the end and the share of thin graphs.
struct Figures {
  int graphs = 0, spread = 0, thin = 0, labels = 0, pairs = 0, named = 0;
  int steep = 0, flat = 0;
  std::vector<double> shares, aparts;

  void print(const char* where) const {
    std::vector<double> s = shares;
    std::sort(s.begin(), s.end());
    std::vector<double> a = aparts;
    std::sort(a.begin(), a.end());
    std::cout << where << ": " << graphs << " graphs; what matters fills "
              << (s.empty() ? 0 : s[s.size() / 2])
              << " of the height (median), " << (s.empty() ? 0 : s[0])
              << " at least, under a third in " << thin << " of " << spread
              << "; " << labels << " labels; two tangents "
              << (a.empty() ? 0 : a[a.size() / 2]) << " mm apart (median), "
              << named << " of " << pairs << " closer than 1 mm, dashed apart; "
              << flat << " of " << steep << " tangents of |m| >= 1 under 5°\n";
  }
};

// Checks the share of the height that the points of interest fill, given
// in the plot's own units (y downward, height `height`).
void expectFramed(const std::vector<double>& ys, double height, Figures& fig,
                  const std::string& what) {
  if (ys.empty()) return;
  const double low = *std::min_element(ys.begin(), ys.end());
  const double high = *std::max_element(ys.begin(), ys.end());
  EXPECT_GE(low, 0.04 * height) << what << ": a point of interest at the edge";
  EXPECT_LE(high, 0.96 * height) << what << ": a point of interest at the edge";
  if (high - low < 1e-6 * height) return;  // one height alone
  const double share = (high - low) / height;
  ++fig.spread;
  fig.shares.push_back(share);
  EXPECT_GE(share, 1.0 / 7) << what;
  if (share < 1.0 / 3) ++fig.thin;
}

// A tangent of slope |m| >= 1 drawn flatter than 5° contradicts its slope;
// a few may, where the curve leaves no other window.
void countSteepness(double m, double angle, Figures& fig,
                    const std::string& what) {
  if (std::abs(m) < 1) return;
  ++fig.steep;
  if (angle < 5) {
    ++fig.flat;
    std::cout << what << ": a tangent drawn at " << angle << "°\n";
  }
}

void expectFew(const Figures& fig) {
  EXPECT_LE(fig.thin * 20, fig.spread)
      << "more than one in twenty under a third";
  EXPECT_LE(fig.flat * 100, fig.steep) << "more than one in a hundred flat";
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
    ::testing::Values(
        "--degree 3 --lower -1000 --upper 1000 -n 10 --seed 1",
        "--degree 2 --lower -1000 --upper 1000 -n 10 --seed 1",
        "--degree 3 --lower -100 --upper 100 -n 20 --seed 1",
        "--degree 2 --lower -100 --upper 100 -n 20 --seed 1",
        "--degree 3 --lower -100000 --upper 100000 -n 10 --seed 1",
        "--all --degree 3 --lower -20 --upper 20",
        "--all --degree 2 --lower -20 --upper 20",
        "--task slope,point,normal,through,parallel,perpendicular,inflection,"
        "horizontal --axes -n 16 --lower -100 --upper 100 --seed 2",
        "--task normal --axes -n 10 --lower -1000 --upper 1000 --seed 3"));

// Measures each graph as Chromium draws it, in the plot's own units, and
// writes into the page one line per thing measured: the plot's size, the
// ticks (their text and place), the marks, the tangents with their
// dashes, and the boxes of the labels (getBBox) and the tangents' names;
// and one line per label, name or tangent name that meets the curve
// (getPointAtLength, a unit apart), a line, a mark, another label or the
// plot's edge.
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
  const row = (...cells) => out.push(cells.join('\t'));
  document.querySelectorAll('svg.graph').forEach((svg, g) => {
    const plot = svg.querySelector('svg.plot');
    const W = plot.viewBox.baseVal.width, H = plot.viewBox.baseVal.height;
    const left = plot.x.baseVal.value, top = plot.y.baseVal.value;
    row('graph', g + 1, W, H);
    svg.querySelectorAll('text.tick').forEach(t => {
      if (t.getAttribute('text-anchor') === 'middle')
        row('xtick', t.textContent, t.x.baseVal.getItem(0).value - left);
      else
        row('ytick', t.textContent, t.y.baseVal.getItem(0).value - top);
    });
    const lines = [];
    const f = plot.querySelector('.f');
    const length = f.getTotalLength();
    let last = f.getPointAtLength(0);
    for (let s = 1; s <= length + 1; s += 1) {
      const p = f.getPointAtLength(Math.min(s, length));
      lines.push([last.x, last.y, p.x, p.y, 'the curve']);
      last = p;
    }
    plot.querySelectorAll('.t, .g').forEach(t => {
      const l = [t.x1.baseVal.value, t.y1.baseVal.value, t.x2.baseVal.value,
                 t.y2.baseVal.value];
      lines.push([...l, 'a line']);
      if (t.classList.contains('t'))
        row('tangent', ...l, t.getAttribute('stroke-dasharray'));
    });
    const marks = [...plot.querySelectorAll('.p, .given')].map(c => {
      const r = c.r.baseVal.value;
      row('mark', c.cx.baseVal.value, c.cy.baseVal.value);
      return {x: c.cx.baseVal.value - r, y: c.cy.baseVal.value - r,
              width: 2 * r, height: 2 * r};
    });
    const texts = [...plot.querySelectorAll('.label, .name')];
    const boxes = texts.map(l => l.getBBox());
    const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width &&
                              a.y < b.y + b.height && b.y < a.y + a.height;
    boxes.forEach((b, i) => {
      row(texts[i].classList.contains('name') ? 'name' : 'label',
          texts[i].textContent, b.x, b.y, b.width, b.height);
      const name = `"${texts[i].textContent}"`;
      if (b.width === 0 || b.height === 0) row('fault', `${name}: empty`);
      if (b.x <= 0 || b.y <= 0 || b.x + b.width >= W || b.y + b.height >= H)
        row('fault', `${name} meets the plot's edge`);
      for (const s of lines)
        if (meets(s, b)) { row('fault', `${name} meets ${s[4]}`); break; }
      marks.forEach((m, j) => {
        if (overlap(b, m)) row('fault', `${name} covers point ${j + 1}`);
      });
      boxes.forEach((c, j) => {
        if (j > i && overlap(b, c)) row('fault', `${name} meets a label`);
      });
    });
  });
  window.measured = out;
})();
</script>
)";

// One graph as Chromium drew it.
struct Drawn {
  double width = 0, height = 0;
  std::vector<std::pair<double, double>> xTicks, yTicks;  // value, place
  std::vector<std::pair<double, double>> marks;
  struct Line {
    double x1, y1, x2, y2;
    std::string dashes;
  };
  std::vector<Line> tangents;
  struct Box {
    std::string text;
    double x, y, w, h;
  };
  std::vector<Box> labels, names;
  std::vector<std::string> faults;

  // A value of the exercise in plot units, by the first and last tick.
  double plotX(double v) const { return along(xTicks, v); }
  double plotY(double v) const { return along(yTicks, v); }
  static double along(const std::vector<std::pair<double, double>>& t,
                      double v) {
    const auto& [v0, p0] = t.front();
    const auto& [v1, p1] = t.back();
    return p0 + (v - v0) * (p1 - p0) / (v1 - v0);
  }
};

double boxDistance(const Drawn::Box& b, double x, double y) {
  const double dx = std::max({b.x - x, 0.0, x - (b.x + b.w)});
  const double dy = std::max({b.y - y, 0.0, y - (b.y + b.h)});
  return std::hypot(dx, dy);
}

// The cells of a measured line, between its tabs.
std::vector<std::string> tabCells(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream cells(line);
  for (std::string v; std::getline(cells, v, '\t');) out.push_back(v);
  return out;
}

std::vector<Drawn> readMeasures(const std::string& text) {
  std::vector<Drawn> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> c = tabCells(line);
    if (c.empty()) continue;
    if (c[0] == "graph") {
      out.emplace_back();
      out.back().width = std::stod(c[2]);
      out.back().height = std::stod(c[3]);
      continue;
    }
    if (out.empty()) continue;
    Drawn& d = out.back();
    if (c[0] == "xtick") d.xTicks.push_back({numberOf(c[1]), std::stod(c[2])});
    if (c[0] == "ytick") d.yTicks.push_back({numberOf(c[1]), std::stod(c[2])});
    if (c[0] == "mark") d.marks.push_back({std::stod(c[1]), std::stod(c[2])});
    if (c[0] == "tangent") {
      d.tangents.push_back({std::stod(c[1]), std::stod(c[2]), std::stod(c[3]),
                            std::stod(c[4]), c.size() > 5 ? c[5] : ""});
    }
    if (c[0] == "label" || c[0] == "name") {
      (c[0] == "label" ? d.labels : d.names)
          .push_back({c[1], std::stod(c[2]), std::stod(c[3]), std::stod(c[4]),
                      std::stod(c[5])});
    }
    if (c[0] == "fault") d.faults.push_back(c[1]);
  }
  return out;
}

// Checks a graph as drawn against its task.
void expectDrawnWell(const Drawn& d, const Row& r, Figures& fig,
                     const std::string& what) {
  ++fig.graphs;
  for (const std::string& fault : d.faults)
    ADD_FAILURE() << what << ": " << fault;
  ASSERT_GE(d.xTicks.size(), 2u) << what;
  ASSERT_GE(d.yTicks.size(), 2u) << what;
  std::vector<double> ys;
  for (const auto& [x, y] : r.pointsOfInterest()) {
    const double px = d.plotX(x);
    EXPECT_TRUE(px > 0 && px < d.width) << what << ": x = " << x << " outside";
    ys.push_back(d.plotY(y));
  }
  expectFramed(ys, d.height, fig, what);

  // Each label names a point; it stands nearer that point than any other.
  ASSERT_EQ(d.labels.size(), std::size_t(r.points)) << what;
  const std::regex named("\\((" + kMinus + ")?([0-9]+) \\| (" + kMinus +
                         ")?([0-9]+)\\)");
  for (const Drawn::Box& l : d.labels) {
    ++fig.labels;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(l.text, m, named)) << l.text;
    const double x = (m[1].matched ? -1 : 1) * std::stod(m[2]);
    const double y = (m[3].matched ? -1 : 1) * std::stod(m[4]);
    const double ox = d.plotX(x), oy = d.plotY(y);
    const double own = boxDistance(l, ox, oy);
    for (const auto& [mx, my] : d.marks) {
      if (std::hypot(mx - ox, my - oy) < 1) continue;  // its own mark
      EXPECT_LT(own, boxDistance(l, mx, my))
          << what << ": " << l.text << " nearer another point";
    }
  }

  // Each tangent as steep as its slope says, in the direction it says.
  ASSERT_EQ(d.tangents.size(), std::size_t(r.points)) << what;
  const double perX = (d.xTicks.back().second - d.xTicks.front().second) /
                      (d.xTicks.back().first - d.xTicks.front().first);
  const double perY = (d.yTicks.front().second - d.yTicks.back().second) /
                      (d.yTicks.back().first - d.yTicks.front().first);
  for (const Drawn::Line& t : d.tangents) {
    const double drawn = -(t.y2 - t.y1) / (t.x2 - t.x1);
    const double m = double(r.slope);
    EXPECT_NEAR(drawn, m * perY / perX, 0.01 * std::abs(m * perY / perX) + 1e-3)
        << what;
    countSteepness(m, std::atan(std::abs(drawn)) * 180 / kPi, fig, what);
  }
  // Two tangents a millimetre apart, or each with its name and dashes.
  if (d.tangents.size() == 2) {
    ++fig.pairs;
    const Drawn::Line &a = d.tangents[0], &b = d.tangents[1];
    const double dx = a.x2 - a.x1, dy = a.y2 - a.y1;
    const double units =
        std::abs(dx * (b.y1 - a.y1) - dy * (b.x1 - a.x1)) / std::hypot(dx, dy);
    const double mm = units * kPlotWidthMm / d.width;
    fig.aparts.push_back(mm);
    // The same from the CSV: |b₁ − b₂| upright, across the drawn slope.
    const double across = distanceOf(r.b[0], r.b[1]) * perY /
                          std::hypot(1.0, double(r.slope) * perY / perX);
    EXPECT_NEAR(units, across, 0.02 * across + 0.05) << what;
    if (mm < 1) {
      ++fig.named;
      ASSERT_EQ(d.names.size(), 2u) << what << ": " << mm << " mm apart";
      EXPECT_EQ(d.names[0].text, "t\u2081") << what;
      EXPECT_EQ(d.names[1].text, "t\u2082") << what;
      EXPECT_NE(a.dashes, b.dashes) << what;
    }
  }
}

// The graphs of these sheets' web pages on one page, so that Chromium
// starts once, with `script` run over them; the lines it left in
// window.measured, or empty after a failure.
std::string measuredInChromium(const std::vector<std::string>& sheets,
                               const char* script) {
  const std::string chromium = findProgram("chromium");
  TempFolder folder;
  std::string html;
  for (const std::string& settings : sheets) {
    std::vector<std::string> args = words(settings);
    const std::string page = folder / "blatt.html";
    args.insert(args.end(), {"-f", "html", "-o", page});
    const RunResult made = runCommand(kSheet, args);
    EXPECT_EQ(made.exitStatus, 0) << settings << ": " << made.err;
    const std::string text = readFile(page);
    if (html.empty()) {
      html = text;
      continue;
    }
    // Each graph is an <svg> with its plot's <svg> last inside; found
    // without a regular expression, whose matching recurses over every
    // character of so long a text.
    std::string more;
    const std::string open = "<svg class=\"graph\"", close = "</svg>\n</svg>";
    for (std::size_t at = text.find(open); at != std::string::npos;
         at = text.find(open, at + 1)) {
      const std::size_t end = text.find(close, at);
      if (end == std::string::npos) break;
      more += text.substr(at, end + close.size() - at) + "\n";
    }
    EXPECT_FALSE(more.empty()) << settings;
    html.insert(html.rfind("</body>"), more);
  }
  // The measures into the page, where --dump-dom finds them.
  html.insert(html.rfind("</body>"),
              std::string(script) +
                  "<script>{const pre = document.createElement('pre');\n"
                  "pre.id = 'measured';\n"
                  "pre.textContent = window.measured.join('\\n');\n"
                  "document.body.appendChild(pre);}</script>\n");
  const std::string measured = folder / "measured.html";
  writeFile(measured, html);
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
  EXPECT_EQ(dom.exitStatus, 0) << dom.err;
  // Found without a regular expression, whose matching recurses over
  // every character of so long a text.
  const std::string open = "<pre id=\"measured\">";
  const std::size_t from = dom.out.find(open);
  EXPECT_NE(from, std::string::npos) << "the measuring script did not run";
  const std::size_t to = dom.out.find("</pre>", from);
  if (from == std::string::npos || to == std::string::npos) return "";
  return dom.out.substr(from + open.size(), to - from - open.size());
}

// Every graph of the table's sheets, measured as Chromium draws them.
TEST(DrawnGraphs, FrameWhatMattersAndTellTheirLinesApartInChromium) {
  needPrograms({"chromium"});
  if (IsSkipped() || HasFatalFailure()) return;
  std::vector<std::pair<std::string, Row>> rows;
  std::vector<std::string> sheets;
  for (const char* settings : kSheets) {
    for (const Row& r : csvRows(words(settings))) rows.push_back({settings, r});
    sheets.push_back(settings);
  }
  const std::vector<Drawn> graphs =
      readMeasures(measuredInChromium(sheets, kMeasure));
  ASSERT_EQ(graphs.size(), rows.size()) << "a graph for every task";
  Figures fig;
  for (std::size_t i = 0; i < graphs.size(); ++i) {
    expectDrawnWell(graphs[i], rows[i].second, fig,
                    rows[i].first + ": " + rows[i].second.what());
  }
  expectFew(fig);
  fig.print("SVG in Chromium");
}

// The pgfplots pictures by the windows the LaTeX file gives them, in mm of
// LaTeX's plot: the same measures, and each label's centre nearer its own
// point than any other.
TEST(PgfplotsGraphs, FrameWhatMattersAndTellTheirLinesApart) {
  Figures fig;
  for (const char* settings : kSheets) {
    const std::vector<Row> rows = csvRows(words(settings));
    std::vector<std::string> args = words(settings);
    args.insert(args.end(), {"-f", "latex"});
    const RunResult made = runCommand(kSheet, args);
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    const std::regex picture(
        "\\\\begin\\{axis\\}\\[([\\s\\S]*?)\\\\end\\{axis\\}");
    const std::string& tex = made.out;
    std::size_t k = 0;
    for (auto it = std::sregex_iterator(tex.begin(), tex.end(), picture);
         it != std::sregex_iterator(); ++it, ++k) {
      ASSERT_LT(k, rows.size()) << settings;
      const Row& r = rows[k];
      const std::string what = std::string(settings) + ": " + r.what();
      const std::string axis = (*it)[1];
      ++fig.graphs;
      std::map<std::string, double> bound;
      for (const char* key : {"xmin", "xmax", "ymin", "ymax"}) {
        std::smatch v;
        ASSERT_TRUE(std::regex_search(
            axis, v, std::regex(std::string(key) + "=(-?[0-9.]+)")))
            << key;
        bound[key] = std::stod(v[1]);
      }
      const double perX = kPlotWidthMm / (bound["xmax"] - bound["xmin"]);
      const double perY = kPlotHeightMm / (bound["ymax"] - bound["ymin"]);
      auto X = [&](double v) { return (v - bound["xmin"]) * perX; };
      auto Y = [&](double v) { return (bound["ymax"] - v) * perY; };
      std::vector<double> ys;
      for (const auto& [x, y] : r.pointsOfInterest()) {
        EXPECT_TRUE(X(x) > 0 && X(x) < kPlotWidthMm) << what;
        ys.push_back(Y(y));
      }
      expectFramed(ys, kPlotHeightMm, fig, what);
      for (int i = 0; i < r.points; ++i) {
        countSteepness(
            double(r.slope),
            std::atan(std::abs(double(r.slope)) * perY / perX) * 180 / kPi, fig,
            what);
      }
      // The labels' centres: a point's label nearer its point than the
      // other's.
      const std::regex node(
          "\\\\node\\[[^\\]]*\\] at \\(axis cs:(-?[0-9.]+),(-?[0-9.]+)\\) "
          "\\{\\$([^$]*)\\$\\}");
      std::vector<std::string> names, dashes;
      for (auto n = std::sregex_iterator(axis.begin(), axis.end(), node);
           n != std::sregex_iterator(); ++n) {
        const std::string text = (*n)[3];
        const double cx = X(std::stod((*n)[1])), cy = Y(std::stod((*n)[2]));
        if (text.rfind("t_", 0) == 0) {
          names.push_back(text);
          continue;
        }
        ++fig.labels;
        for (int i = 0; i < r.points; ++i) {
          std::string own;
          if (r.points == 2) own.append("_").append(std::to_string(i + 1));
          own.push_back('(');
          if (text.find(own) != 1) continue;
          const double d = std::hypot(cx - X(r.x[i]), cy - Y(r.y[i]));
          for (int j = 0; j < r.points; ++j) {
            if (j == i) continue;
            EXPECT_LT(d, std::hypot(cx - X(r.x[j]), cy - Y(r.y[j])))
                << what << ": " << text << " nearer another point";
          }
        }
      }
      const std::regex dash("\\\\addplot\\[red, (dash pattern=[^,]*),");
      for (auto n = std::sregex_iterator(axis.begin(), axis.end(), dash);
           n != std::sregex_iterator(); ++n) {
        dashes.push_back((*n)[1]);
      }
      EXPECT_EQ(dashes.size(), std::size_t(r.points)) << what;
      if (r.points == 2) {
        ++fig.pairs;
        const double mm = distanceOf(r.b[0], r.b[1]) * perY /
                          std::hypot(1.0, double(r.slope) * perY / perX);
        fig.aparts.push_back(mm);
        if (mm < 1) {
          ++fig.named;
          EXPECT_EQ(names, (std::vector<std::string>{"t_1", "t_2"})) << what;
          ASSERT_EQ(dashes.size(), 2u);
          EXPECT_NE(dashes[0], dashes[1]) << what;
        }
      }
    }
    EXPECT_EQ(k, rows.size()) << settings << ": a graph for every task";
  }
  expectFew(fig);
  fig.print("pgfplots");
}

// A sheet's CSV, each row by the names of the columns.
std::vector<std::map<std::string, std::string>> csvByName(
    std::vector<std::string> args) {
  args.insert(args.end(), {"-f", "csv"});
  const RunResult made = runCommand(kSheet, args);
  EXPECT_EQ(made.exitStatus, 0) << made.err;
  std::istringstream in(made.out);
  auto cells = [](const std::string& line) {
    std::vector<std::string> out;
    std::istringstream fields(line);
    for (std::string v; std::getline(fields, v, ';');) out.push_back(v);
    return out;
  };
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> names = cells(line);
  std::vector<std::map<std::string, std::string>> rows;
  while (std::getline(in, line)) {
    const std::vector<std::string> values = cells(line);
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < names.size(); ++i) {
      row[names[i]] = i < values.size() ? values[i] : "";
    }
    rows.push_back(row);
  }
  return rows;
}

using CsvRow = std::map<std::string, std::string>;

std::string whatOf(const std::string& settings, const CsvRow& r) {
  return settings + ": " + r.at("task") + " " + r.at("a3") + "x³ + " +
         r.at("a2") + "x² + " + r.at("a1") + "x + " + r.at("a0");
}

// f′(x0) of a normal's task, in this test's own arithmetic.
double tangentSlope(const CsvRow& r) {
  const Wide x = std::stoll(r.at("x0"));
  return double(3 * Wide(std::stoll(r.at("a3"))) * x * x +
                2 * Wide(std::stoll(r.at("a2"))) * x + std::stoll(r.at("a1")));
}

// The angle in degrees, 0 to 90, between two directions on paper.
double angleBetween(double ax, double ay, double bx, double by) {
  const double cosine =
      std::abs(ax * bx + ay * by) / std::hypot(ax, ay) / std::hypot(bx, by);
  return std::acos(std::min(1.0, cosine)) * 180 / kPi;
}

// The sheets whose normals, triangles and names are measured: normals at
// narrow and wide bounds, with and without the axes, every kind with the
// axes, and the sheets whose windows were narrower than a unit before.
const char* const kLineSheets[] = {
    "--task normal -n 10 --seed 2",
    "--task normal -n 10 --seed 3 --lower -20 --upper 20 --axes",
    "--task normal -n 6 --seed 4 --lower -1000 --upper 1000",
    "--task slope,point,normal,through,parallel,perpendicular,inflection,"
    "horizontal --axes -n 16 --seed 7 --lower -20 --upper 20",
    "--task point,normal,through,parallel,inflection --degree 3 --lower -10 "
    "--upper 10 -n 8 --versions 2 --seed 5",
    "--task point,normal,through,inflection -n 6 --versions 2 --seed 11 "
    "--degree 3",
    "--task through --degree 3 -n 12 --seed 4 --lower -30 --upper 30",
};

// Writes into the page, for each graph, its title and the plot's box on
// the screen, its ticks, the tangents (t) and grey lines (g) with their
// ends, the triangles' corners, all in the screen's pixels as Chromium
// draws them (after every scaling of the page), and the lines' names.
constexpr const char* kMeasureLines = R"(<script>
(() => {
  const out = [];
  const row = (...cells) => out.push(cells.join('\t'));
  const screen = (el, x, y) => {
    const p = new DOMPoint(x, y).matrixTransform(el.getScreenCTM());
    return [p.x, p.y];
  };
  document.querySelectorAll('svg.graph').forEach((svg, g) => {
    const plot = svg.querySelector('svg.plot');
    const box = plot.getBoundingClientRect();
    row('graph', svg.querySelector('title').textContent, box.left, box.top,
        box.right, box.bottom);
    svg.querySelectorAll('text.tick').forEach(t => {
      const [x, y] = screen(t, t.x.baseVal.getItem(0).value,
                            t.y.baseVal.getItem(0).value);
      if (t.getAttribute('text-anchor') === 'middle') row('xtick', t.textContent, x);
      else row('ytick', t.textContent, y);
    });
    plot.querySelectorAll('line.t, line.g').forEach(l => {
      row('line', l.classList.contains('t') ? 't' : 'g',
          ...screen(l, l.x1.baseVal.value, l.y1.baseVal.value),
          ...screen(l, l.x2.baseVal.value, l.y2.baseVal.value));
    });
    plot.querySelectorAll('polygon.triangle').forEach(p => {
      const corners = [];
      for (let i = 0; i < p.points.numberOfItems; ++i) {
        const q = p.points.getItem(i);
        corners.push(...screen(p, q.x, q.y));
      }
      row('triangle', ...corners);
    });
    plot.querySelectorAll('text.name').forEach(t => row('name', t.textContent));
  });
  window.measured = out;
})();
</script>
)";

// One graph's lines as Chromium drew them.
struct DrawnLines {
  std::string title;
  double left = 0, top = 0, right = 0, bottom = 0;        // the plot on screen
  std::vector<std::pair<double, double>> xTicks, yTicks;  // value, place
  struct Line {
    std::string cls;
    double x1, y1, x2, y2;
  };
  std::vector<Line> lines;
  std::vector<std::vector<double>> triangles;
  std::vector<std::string> names;

  // The slope of a line in units of the exercise, by the ticks.
  double slope(const Line& l) const {
    const double perX = (xTicks.back().second - xTicks.front().second) /
                        (xTicks.back().first - xTicks.front().first);
    const double perY = (yTicks.front().second - yTicks.back().second) /
                        (yTicks.back().first - yTicks.front().first);
    return -(l.y2 - l.y1) / (l.x2 - l.x1) * perX / perY;
  }
};

std::vector<DrawnLines> readLines(const std::string& text) {
  std::vector<DrawnLines> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> c = tabCells(line);
    if (c.empty()) continue;
    if (c[0] == "graph") {
      DrawnLines d;
      d.title = c[1];
      d.left = std::stod(c[2]);
      d.top = std::stod(c[3]);
      d.right = std::stod(c[4]);
      d.bottom = std::stod(c[5]);
      out.push_back(d);
      continue;
    }
    if (out.empty()) continue;
    DrawnLines& d = out.back();
    if (c[0] == "xtick") d.xTicks.push_back({numberOf(c[1]), std::stod(c[2])});
    if (c[0] == "ytick") d.yTicks.push_back({numberOf(c[1]), std::stod(c[2])});
    if (c[0] == "line") {
      d.lines.push_back({c[1], std::stod(c[2]), std::stod(c[3]),
                         std::stod(c[4]), std::stod(c[5])});
    }
    if (c[0] == "triangle") {
      std::vector<double> corners;
      for (std::size_t i = 1; i < c.size(); ++i) {
        corners.push_back(std::stod(c[i]));
      }
      d.triangles.push_back(corners);
    }
    if (c[0] == "name") d.names.push_back(c[1]);
  }
  return out;
}

// "t₁", … "t₃": the name of tangent i of several.
std::string tangentName(int i) {
  return "t" + std::string("\u2080", 2) +
         std::string(1, char(0x80 + i + 1));  // U+2081 …
}

// A normal stands at a right angle to the tangent drawn beside it, as
// Chromium draws the page: the angle between them on the screen, 90° ±
// 3°; the grey line is the tangent at P and the other the normal, by the
// slopes they are drawn with. Each triangle with the axes lies in the
// plot, and a graph with two lines or more names each.
TEST(DrawnGraphs, NormalsStandAtRightAnglesAndTrianglesInThePlotInChromium) {
  needPrograms({"chromium"});
  if (IsSkipped() || HasFatalFailure()) return;
  std::vector<std::pair<std::string, CsvRow>> rows;
  std::vector<std::string> sheets;
  for (const char* settings : kLineSheets) {
    for (const CsvRow& r : csvByName(words(settings))) {
      rows.push_back({settings, r});
    }
    sheets.push_back(settings);
  }
  const std::vector<DrawnLines> graphs =
      readLines(measuredInChromium(sheets, kMeasureLines));
  ASSERT_EQ(graphs.size(), rows.size()) << "a graph for every task";
  int normals = 0, triangles = 0, named = 0;
  double worst = 0;
  for (std::size_t i = 0; i < graphs.size(); ++i) {
    const DrawnLines& d = graphs[i];
    const CsvRow& r = rows[i].second;
    const std::string what = whatOf(rows[i].first, r);
    ASSERT_GE(d.xTicks.size(), 2u) << what;
    ASSERT_GE(d.yTicks.size(), 2u) << what;
    std::vector<const DrawnLines::Line*> tangents, grey;
    for (const DrawnLines::Line& l : d.lines) {
      (l.cls == "t" ? tangents : grey).push_back(&l);
    }
    if (r.at("task") == "normal") {
      ++normals;
      ASSERT_EQ(tangents.size(), 1u) << what;
      ASSERT_EQ(grey.size(), 1u) << what;
      const DrawnLines::Line &n = *tangents[0], &t = *grey[0];
      const double angle =
          angleBetween(n.x2 - n.x1, n.y2 - n.y1, t.x2 - t.x1, t.y2 - t.y1);
      EXPECT_NEAR(angle, 90, 3) << what;
      worst = std::max(worst, std::abs(angle - 90));
      const double m = tangentSlope(r);
      EXPECT_NEAR(d.slope(t), m, 0.01 * std::abs(m) + 1e-3) << what;
      EXPECT_NEAR(d.slope(n), -1 / m, 0.01 / std::abs(m) + 1e-3) << what;
      EXPECT_NE(std::find(d.names.begin(), d.names.end(), "n"), d.names.end())
          << what;
      EXPECT_NE(std::find(d.names.begin(), d.names.end(), "t"), d.names.end())
          << what;
    } else if (tangents.size() >= 2) {
      ++named;
      for (std::size_t k = 0; k < tangents.size(); ++k) {
        EXPECT_NE(
            std::find(d.names.begin(), d.names.end(), tangentName(int(k))),
            d.names.end())
            << what << ": " << tangentName(int(k));
      }
    }
    for (const std::vector<double>& corners : d.triangles) {
      ++triangles;
      ASSERT_EQ(corners.size(), 6u) << what;
      for (std::size_t k = 0; k < 6; k += 2) {
        EXPECT_TRUE(corners[k] >= d.left - 0.5 && corners[k] <= d.right + 0.5 &&
                    corners[k + 1] >= d.top - 0.5 &&
                    corners[k + 1] <= d.bottom + 0.5)
            << what << ": a triangle's corner outside the plot";
      }
    }
  }
  EXPECT_GT(normals, 20);
  EXPECT_GT(triangles, 10);
  EXPECT_GT(named, 5);
  std::cout << "SVG in Chromium: " << normals << " normals, at most " << worst
            << "° off a right angle; " << triangles << " triangles; " << named
            << " graphs with two tangents or more, all named\n";
}

// A pgfplots picture of the LaTeX file: its size on paper, its window and
// what it draws, read from its text.
struct Picture {
  double widthCm = 0, heightCm = 0;
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  struct Line {
    bool grey;
    double m;
  };
  std::vector<Line> lines;
  std::vector<std::vector<double>> triangles;  // x, y, x, y, x, y
  std::vector<std::string> names;
};

// "-3/2", "4": a number as the picture writes it.
double quotientOf(const std::string& text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return std::stod(text);
  return std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
}

std::vector<Picture> picturesOf(const std::string& tex) {
  std::vector<Picture> out;
  const std::regex picture(
      "\\\\begin\\{axis\\}\\[([\\s\\S]*?)\\\\end\\{axis\\}");
  for (auto it = std::sregex_iterator(tex.begin(), tex.end(), picture);
       it != std::sregex_iterator(); ++it) {
    const std::string axis = (*it)[1];
    Picture p;
    std::smatch v;
    if (std::regex_search(
            axis, v, std::regex("width=([0-9.]+)cm, height=([0-9.]+)cm"))) {
      p.widthCm = std::stod(v[1]);
      p.heightCm = std::stod(v[2]);
    }
    double* bounds[] = {&p.xMin, &p.xMax, &p.yMin, &p.yMax};
    const char* keys[] = {"xmin", "xmax", "ymin", "ymax"};
    for (int k = 0; k < 4; ++k) {
      if (std::regex_search(
              axis, v, std::regex(std::string(keys[k]) + "=(-?[0-9.]+)"))) {
        *bounds[k] = std::stod(v[1]);
      }
    }
    const std::regex line(
        "\\\\addplot\\[(red|gray)[^\\]]*samples=2\\] \\{\\(([^)]*)\\)\\*x");
    for (auto l = std::sregex_iterator(axis.begin(), axis.end(), line);
         l != std::sregex_iterator(); ++l) {
      p.lines.push_back({(*l)[1] == "gray", quotientOf((*l)[2])});
    }
    const std::string number = "(-?[0-9.]+)";
    const std::string corner = "\\(axis cs:" + number + "," + number + "\\)";
    const std::regex fill("\\\\fill\\[red, fill opacity=0\\.15\\] " + corner +
                          " -- " + corner + " -- " + corner + " -- cycle;");
    for (auto f = std::sregex_iterator(axis.begin(), axis.end(), fill);
         f != std::sregex_iterator(); ++f) {
      std::vector<double> corners;
      for (int k = 1; k <= 6; ++k) corners.push_back(std::stod((*f)[k]));
      p.triangles.push_back(corners);
    }
    const std::regex name("\\{\\$(t|n|t_[0-9])\\$\\}");
    for (auto n = std::sregex_iterator(axis.begin(), axis.end(), name);
         n != std::sregex_iterator(); ++n) {
      p.names.push_back((*n)[1]);
    }
    out.push_back(p);
  }
  return out;
}

// The same in the pgfplots pictures, on paper by the size and window the
// LaTeX file gives each: a normal at 90° ± 3° to its tangent, the
// triangles inside the window, the names.
TEST(PgfplotsGraphs, NormalsStandAtRightAnglesAndTrianglesInThePlot) {
  int normals = 0, triangles = 0;
  double worst = 0;
  for (const char* settings : kLineSheets) {
    const auto rows = csvByName(words(settings));
    std::vector<std::string> args = words(settings);
    args.insert(args.end(), {"-f", "latex"});
    const RunResult made = runCommand(kSheet, args);
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    const std::vector<Picture> pictures = picturesOf(made.out);
    ASSERT_EQ(pictures.size(), rows.size()) << settings;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Picture& p = pictures[i];
      const std::string what = whatOf(settings, rows[i]);
      ASSERT_GT(p.widthCm, 0) << what;
      // A unit of the exercise in cm, across and up.
      const double perX = p.widthCm / (p.xMax - p.xMin);
      const double perY = p.heightCm / (p.yMax - p.yMin);
      std::vector<double> red, grey;
      for (const Picture::Line& l : p.lines) {
        (l.grey ? grey : red).push_back(l.m);
      }
      if (rows[i].at("task") == "normal") {
        ++normals;
        ASSERT_EQ(red.size(), 1u) << what;
        ASSERT_EQ(grey.size(), 1u) << what;
        const double m = tangentSlope(rows[i]);
        EXPECT_NEAR(grey[0], m, 1e-9 * std::abs(m)) << what;
        const double angle =
            angleBetween(perX, red[0] * perY, perX, grey[0] * perY);
        EXPECT_NEAR(angle, 90, 3) << what;
        worst = std::max(worst, std::abs(angle - 90));
        EXPECT_NE(std::find(p.names.begin(), p.names.end(), "n"), p.names.end())
            << what;
      } else if (red.size() >= 2) {
        for (std::size_t k = 0; k < red.size(); ++k) {
          EXPECT_NE(std::find(p.names.begin(), p.names.end(),
                              "t_" + std::to_string(k + 1)),
                    p.names.end())
              << what;
        }
      }
      const double dx = 1e-6 * (p.xMax - p.xMin), dy = 1e-6 * (p.yMax - p.yMin);
      for (const std::vector<double>& c : p.triangles) {
        ++triangles;
        for (std::size_t k = 0; k < 6; k += 2) {
          EXPECT_TRUE(c[k] >= p.xMin - dx && c[k] <= p.xMax + dx &&
                      c[k + 1] >= p.yMin - dy && c[k + 1] <= p.yMax + dy)
              << what << ": a triangle's corner outside the window";
        }
      }
    }
  }
  EXPECT_GT(normals, 20);
  EXPECT_GT(triangles, 10);
  std::cout << "pgfplots: " << normals << " normals, at most " << worst
            << "° off a right angle; " << triangles << " triangles\n";
}

// Every window at least a unit wide and, but for a rare steep curve, two,
// on sheets of every kind and bound, by the LaTeX file's windows.
TEST(PgfplotsGraphs, WindowsAreAtLeastTwoUnitsWide) {
  int windows = 0, narrow = 0;
  for (const char* bound : {"5", "10", "20", "100", "1000", "100000"}) {
    for (const char* degree : {"2", "3"}) {
      std::string kinds =
          "slope,point,normal,parallel,perpendicular,horizontal";
      if (std::string(degree) == "3") kinds += ",inflection";
      if (std::string(degree) == "3" && std::atoi(bound) <= 100) {
        kinds += ",through";
      }
      for (const char* axes : {"", "--axes"}) {
        std::vector<std::string> args = {
            "--task",     kinds,     "--degree",
            degree,       "--lower", std::string("-") + bound,
            "--upper",    bound,     "-n",
            "16",         "--seed",  "9",
            "--versions", "2",       "-f",
            "latex"};
        if (*axes) args.push_back(axes);
        const RunResult made = runCommand(kSheet, args);
        ASSERT_EQ(made.exitStatus, 0) << made.err;
        for (const Picture& p : picturesOf(made.out)) {
          ++windows;
          EXPECT_GE(p.xMax - p.xMin, 1) << "±" << bound << " " << axes;
          narrow += p.xMax - p.xMin < 2;
        }
      }
    }
  }
  EXPECT_LE(narrow * 50, windows);
  std::cout << "pgfplots: " << narrow << " of " << windows
            << " windows under two units\n";
}

// The font sizes, in pt, of the texts of a PDF that consist of a number
// alone and are set in a font whose name holds `family` (all fonts where
// empty), by poppler's pdftohtml, which gives sizes in thirds of a point
// at its zoom of 3.
std::vector<double> numberSizes(const std::string& pdf,
                                const std::string& family) {
  const RunResult xml = runCommand(
      findProgram("pdftohtml"), {"-xml", "-i", "-stdout", "-zoom", "3", pdf});
  EXPECT_EQ(xml.exitStatus, 0) << xml.err;
  std::map<std::string, double> fonts;
  // pdftohtml's XML names each font and its size in an element of its own.
  const std::regex font(
      "<fontspec id=\"([0-9]+)\" size=\"([0-9]+)\" family=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(xml.out.begin(), xml.out.end(), font);
       it != std::sregex_iterator(); ++it) {
    if ((*it)[3].str().find(family) != std::string::npos) {
      fonts[(*it)[1]] = std::stod((*it)[2]) / 3;
    }
  }
  std::vector<double> sizes;
  const std::regex text("<text [^>]*font=\"([0-9]+)\">(" + kMinus +
                        "|-)?[0-9]+(,[0-9]+)?</text>");
  for (auto it = std::sregex_iterator(xml.out.begin(), xml.out.end(), text);
       it != std::sregex_iterator(); ++it) {
    const auto font = fonts.find((*it)[1]);
    if (font != fonts.end()) sizes.push_back(font->second);
  }
  return sizes;
}

// Ticks' numbers at 8 pt or more on paper: LaTeX's, compiled with the
// sheet's own preamble and the labels left out, so that every number on
// the page is a tick's; and the web page's as Chromium prints its key, in
// the sans-serif font that only the graphs use. Wide bounds give long
// numbers, which widen the SVG's picture.
TEST(TickNumbers, PrintAtEightPointsOrMore) {
  needPrograms({"pdflatex", "chromium", "pdftohtml"});
  if (IsSkipped() || HasFatalFailure()) return;
  for (const char* settings :
       {"--degree 3 -n 10 --seed 1",
        "--degree 3 --lower -100000 --upper 100000 -n 10 --seed 2"}) {
    TempFolder folder;
    std::vector<std::string> args = words(settings);
    args.insert(args.end(), {"-f", "latex"});
    const std::string tex = runCommand(kSheet, args).out;
    const std::size_t begin = tex.find("\\begin{document}");
    ASSERT_NE(begin, std::string::npos);
    std::string ticks = tex.substr(0, begin) + "\\begin{document}\n";
    const std::regex picture(
        "\\\\begin\\{tikzpicture\\}[\\s\\S]*?\\\\end\\{tikzpicture\\}");
    for (auto it = std::sregex_iterator(tex.begin(), tex.end(), picture);
         it != std::sregex_iterator(); ++it) {
      ticks +=
          std::regex_replace(it->str(), std::regex("\\\\node[^\\n]*\\n"), "") +
          "\n\n";
    }
    ticks += "\\end{document}\n";
    writeFile(folder / "ticks.tex", ticks);
    const RunResult latex = runCommand(
        findProgram("pdflatex"),
        {"-halt-on-error", "-interaction=nonstopmode", "-no-shell-escape",
         "-output-directory=" + folder.path(), folder / "ticks.tex"});
    ASSERT_EQ(latex.exitStatus, 0) << latex.out.substr(
        latex.out.size() > 2000 ? latex.out.size() - 2000 : 0);
    std::vector<double> sizes = numberSizes(folder / "ticks.pdf", "");
    EXPECT_GE(sizes.size(), 50u) << settings;
    for (double pt : sizes) EXPECT_GE(pt, 8) << settings << ": LaTeX";
    const double latexLeast =
        sizes.empty() ? 0 : *std::min_element(sizes.begin(), sizes.end());

    const std::string key = folder / "key.html";
    args = words(settings);
    args.insert(args.end(), {"-o", folder / "blatt.html", "--key-file", key});
    ASSERT_EQ(runCommand(kSheet, args).exitStatus, 0);
    const RunResult print = runCommand(
        findProgram("chromium"),
        {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update",
         "--no-pdf-header-footer", "--user-data-dir=" + (folder / "profile"),
         "--print-to-pdf=" + (folder / "key.pdf"), "file://" + key});
    ASSERT_EQ(print.exitStatus, 0) << print.err;
    sizes = numberSizes(folder / "key.pdf", "Sans");
    EXPECT_GE(sizes.size(), 50u) << settings;
    for (double pt : sizes) EXPECT_GE(pt, 8) << settings << ": web page";
    std::cout << settings << ": ticks at " << latexLeast
              << " pt at least in LaTeX, "
              << (sizes.empty() ? 0
                                : *std::min_element(sizes.begin(), sizes.end()))
              << " pt on the printed web page\n";
  }
}

}  // namespace
}  // namespace tangent::testing
