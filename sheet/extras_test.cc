#include "sheet/extras.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"
#include "sheet/request.h"

namespace tangent::sheet {
namespace {

std::string plain(const std::string& s) { return s; }
const MathStyle kText{Notation::Text, plain};

// One tangent y = m·x + b at a point of f(x) = x², as a task asking for
// the axes and the angle.
Task lineTask(std::int64_t m, std::int64_t b) {
  Task t;
  t.kind = &pointKind();
  t.a2 = 1;
  t.given = GivenX0{1};
  t.axes = t.angle = true;
  t.touches.push_back({1, 1, Rational(m), Rational(b)});
  return t;
}

// "17/5" or "−3" as the text notation writes a fraction, worked out here.
std::string q(std::int64_t num, std::int64_t den) {
  if (den < 0) num = -num, den = -den;
  const std::int64_t g = std::gcd(num, den);
  num /= g;
  den /= g;
  std::string out = num < 0 ? "\u2212" : "";
  out += std::to_string(num < 0 ? -num : num);
  if (den != 1) out += "/" + std::to_string(den);
  return out;
}

TEST(Extras, InterceptsAreaAndAngleOfEachLine) {
  const struct {
    std::int64_t m, b;
  } lines[] = {{-5, 17}, {2, -3}, {1, 4}, {-1, -1}, {3, 0}, {0, 5}};
  for (const auto& l : lines) {
    SCOPED_TRACE(std::to_string(l.m) + "x + " + std::to_string(l.b));
    const std::string answer = answerOf(lineTask(l.m, l.b), kText);
    EXPECT_NE(answer.find("S(0 | " + q(l.b, 1) + ")"), std::string::npos)
        << answer;
    if (l.m != 0) {
      EXPECT_NE(answer.find("N(" + q(-l.b, l.m) + " | 0)"), std::string::npos)
          << answer;
    }
    if (l.m != 0 && l.b != 0) {
      EXPECT_NE(answer.find("A = " + q(l.b * l.b, 2 * std::abs(l.m))),
                std::string::npos)
          << answer;
    } else {
      EXPECT_EQ(answer.find("A = "), std::string::npos) << answer;
    }
    char angle[32];
    std::snprintf(angle, sizeof angle, "%.1f",
                  std::fabs(std::atan(double(l.m)) * 180 / M_PI));
    std::string expected = angle;
    expected[expected.find('.')] = ',';
    // 0° and ±45° are exact, and so written.
    const bool exact = l.m == 0 || std::abs(l.m) == 1;
    if (exact) expected = l.m == 0 ? "0" : "45";
    if (l.m < 0) expected = "\u2212" + expected;
    EXPECT_NE(answer.find(std::string("\u03B1 ") + (exact ? "=" : "\u2248") +
                          " " + expected + "\u00B0"),
              std::string::npos)
        << answer;
    // The working says the same and why there is no triangle.
    std::string working;
    for (const Step& s : workingOf(lineTask(l.m, l.b), kText)) {
      working += s.text + "\n";
    }
    if (l.m == 0 || l.b == 0) {
      EXPECT_NE(working.find("kein Dreieck"), std::string::npos) << working;
    }
  }
  // A point's tangent earns 4 BE; the axes and the area 2, the angle 1.
  EXPECT_EQ(marksOf(lineTask(1, 1)), 4 + 2 + 1);
}

// The angle of slope: exact where tan α is 0 or ±1, else to one decimal;
// the degrees worked out here from tables of arctan.
TEST(Extras, TheAngleIsExactWhereItIsWholeAndRoundedElsewhere) {
  const struct {
    std::int64_t m;
    std::string angle, relation;
  } cases[] = {
      {0, "0\u00B0", "="},
      {1, "45\u00B0", "="},
      {-1, "\u221245\u00B0", "="},
      {3, "71,6\u00B0", "\u2248"},         // arctan 3 = 71.565…°
      {-5, "\u221278,7\u00B0", "\u2248"},  // arctan 5 = 78.690…°
      {2, "63,4\u00B0", "\u2248"},         // arctan 2 = 63.434…°
  };
  for (const auto& c : cases) {
    EXPECT_EQ(angleText(Rational(c.m), Notation::Text), c.angle) << c.m;
    bool found = false;
    for (const Step& step : workingOf(lineTask(c.m, 1), kText)) {
      found = found || step.text.find("\u03B1 " + c.relation + " " + c.angle) !=
                           std::string::npos;
    }
    EXPECT_TRUE(found) << c.m;
  }
  EXPECT_EQ(angleText(ratio(1, 3), Notation::Text), "18,4\u00B0");  // 18.434…°
  EXPECT_EQ(angleText(Rational(-1), Notation::Latex), "-45^\\circ");
}

// The normal's slope from the tangent's: the value put in is written once,
// and worked out only where it is not yet the result.
TEST(Extras, TheNormalsSlopeIsWorkedOutOnce) {
  const struct {
    std::int64_t x0;
    const char* step;
  } cases[] = {
      // f(x) = x², f′(x0) = 2·x0.
      {2, "m\u2099 = \u22121/m\u209C = \u22121/4."},
      {-2, "m\u2099 = \u22121/m\u209C = \u22121/(\u22124) = 1/4."},
  };
  for (const auto& c : cases) {
    Task t;
    t.kind = &normalKind();
    t.a2 = 1;
    t.given = GivenX0{c.x0};
    t.touches.push_back({c.x0, c.x0 * c.x0, ratio(-1, 2 * c.x0), Rational(0)});
    std::string working;
    for (const Step& step : workingOf(t, kText)) working += step.text + "\n";
    EXPECT_NE(working.find(c.step), std::string::npos) << working;
  }
}

// With --student-graphs every kind whose graph is not on the students'
// sheet asks for the drawing in its instruction and its statement, and
// its working has it as one step of 2 BE however many lines there are;
// a graph's task, whose graph the sheet shows, asks nothing more.
TEST(Extras, TheDrawingIsAskedWorkedAndMarkedWhereTheSheetHasNoGraph) {
  for (const TaskKind* kind : taskKinds()) {
    SCOPED_TRACE(kind->name());
    // With a kind that draws: a sheet of graphs alone has nothing to draw.
    const std::string kinds = std::string(kind->name()) +
                              (kind == &pointKind() ? ",normal" : ",point");
    const Result<SheetRequest> request = readRequest(
        {{"--task", kinds}, {"--count", "2"}, {"--student-graphs", ""}});
    ASSERT_TRUE(request.ok()) << request.error();
    const Result<Sheet> sheet = makeSheet(request.value(), 5);
    ASSERT_TRUE(sheet.ok()) << sheet.error();
    const Task& t = sheet.value().versions[0][0];
    ASSERT_EQ(t.kind, kind);
    Task without = t;
    without.drawing = false;
    int drawings = 0, be = 0;
    for (const Step& step : workingOf(t, kText)) {
      if (step.tag == "drawing") ++drawings, be += step.be;
    }
    const bool draws = kind != &graphKind();
    EXPECT_EQ(drawsGraph(t), draws);
    EXPECT_EQ(readsGraph(t), !draws);
    EXPECT_EQ(drawings, draws ? 1 : 0);
    EXPECT_EQ(be, draws ? 2 : 0);
    EXPECT_EQ(marksOf(t), marksOf(without) + be);
    const std::string instruction = instructionOf(t, kText, true);
    const std::string statement = statementOf(t, kText);
    EXPECT_EQ(instruction.find("Zeichnen Sie jeweils den Graphen von f") !=
                  std::string::npos,
              draws)
        << instruction;
    EXPECT_EQ(
        statement.find("Zeichnen Sie den Graphen von f") != std::string::npos,
        draws)
        << statement;
    EXPECT_EQ(instructionOf(without, kText, true).find("Zeichnen"),
              std::string::npos);
  }
  const Result<SheetRequest> alone =
      readRequest({{"--task", "graph"}, {"--student-graphs", ""}});
  ASSERT_FALSE(alone.ok());
  EXPECT_NE(alone.error().find("--student-graphs"), std::string::npos);
}

}  // namespace
}  // namespace tangent::sheet
