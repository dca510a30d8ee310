// Every kind of task through the whole way a sheet is made: each task of
// many sheets checked with the test's own exact arithmetic, and a sheet
// of several kinds grouped, split and made again from its code.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "sheet/code.h"
#include "sheet/extras.h"
#include "sheet/kind.h"
#include "sheet/request.h"

namespace tangent::sheet {
namespace {

// The test's own fractions.
struct Q {
  // q() leaves lowest terms with d > 0. same() compares part by part and depends on that.
  std::int64_t n = 0, d = 1;
};
// d must not be 0. The sign moves to n first: q(2, −4) becomes −1/2, and q(0, −4) becomes 0/1.
Q q(std::int64_t n, std::int64_t d = 1) {
  if (d < 0) n = -n, d = -d;
  const std::int64_t g = std::gcd(n, d);
  return {n / g, d / g};
}
bool same(const Rational& r, Q x) { return r.num == x.n && r.den == x.d; }

std::int64_t f(const Task& t, std::int64_t x) {
  return t.a0 + t.a1 * x + t.a2 * x * x + t.a3 * x * x * x;
}
std::int64_t fPrime(const Task& t, std::int64_t x) {
  return t.a1 + 2 * t.a2 * x + 3 * t.a3 * x * x;
}

Sheet make(OptionValues values, std::uint64_t seed, std::string* error) {
  const Result<SheetRequest> request = readRequest(values);
  EXPECT_TRUE(request.ok()) << request.error();
  Result<Sheet> made = makeSheet(request.value(), seed);
  Sheet sheet;
  if (made.ok()) {
    sheet = std::move(made).value();
  } else {
    *error = made.error();
  }
  sheet.settings = request.value().settings;
  return sheet;
}

// The whole x where f′(x) = m: a root of 3·a3·x² + 2·a2·x + (a1 − m) lies
// within 1 + its largest coefficient's size over the leading one's, and a
// parabola's (m − a1)/(2·a2) within |m − a1|. A task must show exactly
// these, and its number of real solutions says none is missing.
std::vector<std::int64_t> solutions(const Task& t, std::int64_t m) {
  // For a1 = 2, a2 = −3, a3 = 1 and m = −1 the reach is 2 + 3 + 6 + 3 = 14, and the search finds x
  // = 1 alone.
  const std::int64_t reach =
      2 + std::abs(t.a1 - m) + 2 * std::abs(t.a2) + 3 * std::abs(t.a3);
  std::vector<std::int64_t> xs;
  // Runs upwards, so the result is sorted; expectTangentsOfSlope compares by index and thus also
  // tests the order of the touches.
  for (std::int64_t x = -reach; x <= reach; ++x) {
    if (fPrime(t, x) == m) xs.push_back(x);
  }
  return xs;
}

int realSolutions(const Task& t, std::int64_t m) {
  if (t.a3 == 0) return 1;
  // The discriminant of 3·a3·x² + 2·a2·x + (a1 − m). For a1 = 2, a2 = −3, a3 = 1 and m = −1 it is
  // 36 − 36 = 0: one solution.
  const std::int64_t d = 4 * t.a2 * t.a2 - 12 * t.a3 * (t.a1 - m);
  return d < 0 ? 0 : d == 0 ? 1 : 2;
}

// The tangents of slope m at every solution of f′(x) = m.
void expectTangentsOfSlope(const Task& t, std::int64_t m) {
  const std::vector<std::int64_t> xs = solutions(t, m);
  // Fewer whole solutions than real ones would mean a touching point with a broken x, which no
  // task may have. Both size checks are fatal to this function because the loop indexes touches by
  // xs.
  ASSERT_EQ(static_cast<int>(xs.size()), realSolutions(t, m));
  ASSERT_EQ(t.touches.size(), xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const Touch& a = t.touches[i];
    EXPECT_EQ(a.x, xs[i]);
    EXPECT_EQ(a.y, f(t, a.x));
    EXPECT_TRUE(same(a.m, q(m)));
    EXPECT_TRUE(same(a.b, q(a.y - m * a.x)));
  }
}

std::string plain(const std::string& formula) { return formula; }

// The working as a marking scheme reads it: every step is a line of the
// scheme, and each answer's line is worked out once, in a step of that
// answer that earns.
void expectMarkedSteps(const Task& t) {
  const std::vector<Step> steps = workingOf(t, {Notation::Text, plain});
  int lines = 0;
  for (const Step& step : steps) {
    ASSERT_NE(schemeOf(step.tag), nullptr) << step.tag << ": " << step.text;
    if (step.tag == "line" || step.tag == "horizontal line") {
      ++lines;
      EXPECT_EQ(step.answer, lines) << step.text;
      EXPECT_GT(step.be, 0) << step.text;
    }
  }
  EXPECT_EQ(lines, t.points());
  EXPECT_EQ(marksOf(t), totalBe(steps));
  EXPECT_GT(marksOf(t), 0);
}

void check(const Task& t, const TaskSettings& s) {
  const std::string kind = t.kind->name();
  expectMarkedSteps(t);
  for (std::int64_t v : {t.a0, t.a1, t.a2, t.a3}) {
    EXPECT_TRUE(s.bounds.lower <= v && v <= s.bounds.upper) << v;
  }
  ASSERT_FALSE(t.a2 == 0 && t.a3 == 0) << "f is a line";
  if (s.degree != 0) {
    EXPECT_EQ(t.degree(), s.degree);
  }
  for (const Touch& a : t.touches) {
    EXPECT_TRUE(s.xRange().lower <= a.x && a.x <= s.xRange().upper) << a.x;
    EXPECT_TRUE(s.yRange().lower <= a.y && a.y <= s.yRange().upper) << a.y;
  }
  if (kind == "slope" || kind == "horizontal" || kind == "parallel" ||
      kind == "perpendicular") {
    const bool line = kind == "parallel" || kind == "perpendicular";
    const std::int64_t m =
        line ? t.gives<GivenLine>().m : t.gives<GivenSlope>().m;
    EXPECT_TRUE(s.bounds.lower <= m && m <= s.bounds.upper);
    expectTangentsOfSlope(t, m);
    if (kind == "horizontal") {
      EXPECT_EQ(m, 0);
      EXPECT_GE(t.points(), 1);
    }
    if (kind == "parallel") {
      const GivenLine& g = t.gives<GivenLine>();
      EXPECT_TRUE(same(g.k, q(m)));
      ASSERT_TRUE(g.c.isWhole());
      EXPECT_TRUE(s.bounds.lower <= g.c.wholeValue() &&
                  g.c.wholeValue() <= s.bounds.upper);
      for (const Touch& a : t.touches) EXPECT_NE(a.b, g.c) << "g a tangent";
    }
    if (kind == "perpendicular") {
      const GivenLine& g = t.gives<GivenLine>();
      EXPECT_NE(m, 0);
      EXPECT_TRUE(same(g.k, q(-1, m)));  // m·k = −1
      EXPECT_TRUE(g.c.isWhole());
    }
  } else if (kind == "point" || kind == "normal") {
    ASSERT_EQ(t.points(), 1);
    const Touch& a = t.touches[0];
    const std::int64_t x0 = t.gives<GivenX0>().x0;
    EXPECT_EQ(a.x, x0);
    EXPECT_EQ(a.y, f(t, x0));
    const std::int64_t m = fPrime(t, x0);
    EXPECT_TRUE(s.bounds.lower <= m && m <= s.bounds.upper);
    const Q slope = kind == "point" ? q(m) : q(-1, m);
    if (kind == "normal") {
      EXPECT_NE(m, 0);
    }
    EXPECT_TRUE(same(a.m, slope));
    // b = y − m·x as the test's fraction.
    EXPECT_TRUE(same(a.b, q(a.y * slope.d - slope.n * a.x, slope.d)));
  } else if (kind == "inflection") {
    EXPECT_TRUE(std::holds_alternative<OnlyF>(t.given));
    ASSERT_NE(t.a3, 0);
    ASSERT_EQ(t.points(), 1);
    const Touch& a = t.touches[0];
    // f″(x) = 6·a3·x + 2·a2 = 0.
    EXPECT_EQ(6 * t.a3 * a.x + 2 * t.a2, 0);
    EXPECT_EQ(a.y, f(t, a.x));
    const std::int64_t m = fPrime(t, a.x);
    EXPECT_TRUE(same(a.m, q(m)));
    EXPECT_TRUE(same(a.b, q(a.y - m * a.x)));
  } else if (kind == "through") {
    const std::int64_t u = t.gives<GivenPoint>().u, v = t.gives<GivenPoint>().v;
    EXPECT_TRUE(s.bounds.lower <= u && u <= s.bounds.upper);
    EXPECT_TRUE(s.bounds.lower <= v && v <= s.bounds.upper);
    EXPECT_NE(f(t, u), v) << "P on the graph";
    // g(t) = f(t) + f′(t)·(u − t) − v: its whole roots are the touching
    // points, and what is left after dividing them out has no real root.
    std::vector<std::int64_t> g = {-2 * t.a3, 3 * t.a3 * u - t.a2, 2 * t.a2 * u,
                                   t.a0 + t.a1 * u - v};
    while (g.front() == 0) g.erase(g.begin());
    const auto at = [](const std::vector<std::int64_t>& p, std::int64_t x) {
      std::int64_t y = 0;
      for (const std::int64_t c : p) y = y * x + c;
      return y;
    };
    // Each touching point is a root; divided out (a double one twice),
    // what is left has no real root, so no tangent through P is missing.
    std::vector<std::int64_t> roots;
    for (const Touch& a : t.touches) {
      EXPECT_EQ(at(g, a.x), 0) << "no tangent through P at " << a.x;
      while (g.size() > 1 && at(g, a.x) == 0) {
        std::vector<std::int64_t> q;
        std::int64_t carry = 0;
        for (std::size_t i = 0; i + 1 < g.size(); ++i) {
          carry = carry * a.x + g[i];
          q.push_back(carry);
        }
        g = q;
        if (roots.empty() || roots.back() != a.x) roots.push_back(a.x);
      }
    }
    EXPECT_TRUE(g.size() == 1 ||
                (g.size() == 3 && g[1] * g[1] - 4 * g[0] * g[2] < 0));
    ASSERT_EQ(roots.size(), t.touches.size());
    for (std::size_t i = 0; i < roots.size(); ++i) {
      const Touch& a = t.touches[i];
      EXPECT_EQ(a.x, roots[i]);
      EXPECT_EQ(a.y, f(t, a.x));
      const std::int64_t m = fPrime(t, a.x);
      EXPECT_TRUE(same(a.m, q(m)));
      EXPECT_TRUE(same(a.b, q(a.y - m * a.x)));
      EXPECT_EQ(m * u + a.y - m * a.x, v) << "not through P";
    }
  } else if (kind == "graph") {
    // Read off a grid of whole units: P, and g through it of a whole
    // slope k, the tangent's or one or two off it.
    ASSERT_EQ(t.points(), 1);
    const Touch& a = t.touches[0];
    const GivenGraph& g = t.gives<GivenGraph>();
    EXPECT_EQ(a.x, g.x0);
    EXPECT_EQ(a.y, f(t, a.x));
    const std::int64_t m = fPrime(t, a.x);
    EXPECT_TRUE(same(a.m, q(m)));
    EXPECT_TRUE(same(a.b, q(a.y - m * a.x)));
    EXPECT_EQ(g.k * a.x + g.c, a.y) << "g not through P";
    EXPECT_LE(std::abs(g.k - m), 2);
    EXPECT_TRUE(std::abs(a.x) <= 3 && std::abs(a.y) <= 4) << "P off the grid";
    EXPECT_TRUE(std::abs(m) <= 3 && std::abs(g.k) <= 4);
    for (std::int64_t v : {t.a0, t.a1, t.a2, t.a3}) EXPECT_LE(std::abs(v), 10);
  } else {
    ADD_FAILURE() << "no check for the kind " << kind;
  }
}

TEST(Kinds, EveryTaskOfEveryKindIsExactAndWithinItsRanges) {
  const OptionValues settings[] = {
      {},
      {{"--lower", "-10"}, {"--upper", "10"}},
      {{"--degree", "2"}, {"--lower", "-8"}, {"--upper", "8"}},
      {{"--degree", "3"},
       {"--lower", "-20"},
       {"--upper", "20"},
       {"--x-lower", "-3"},
       {"--x-upper", "3"},
       {"--y-lower", "-200"},
       {"--y-upper", "200"}},
      {{"--lower", "-1000"}, {"--upper", "1000"}, {"--versions", "2"}},
  };
  for (const TaskKind* kind : taskKinds()) {
    for (const OptionValues& base : settings) {
      OptionValues values = base;
      values.push_back({"--task", kind->name()});
      values.push_back({"--count", "6"});
      std::string error;
      if (const Result<SheetRequest> probe = readRequest(values); !probe.ok()) {
        // A kind may refuse a setting, saying why.
        EXPECT_NE(probe.error().find(kind->name()), std::string::npos)
            << probe.error();
        continue;
      }
      for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(std::string(kind->name()) + ", seed " +
                     std::to_string(seed));
        const Sheet sheet = make(values, seed, &error);
        ASSERT_FALSE(sheet.versions.empty()) << error;
        for (const auto& version : sheet.versions) {
          for (std::size_t i = 0; i < version.size(); ++i) {
            const Task& t = version[i];
            SCOPED_TRACE(std::to_string(t.a3) + "x³ + " + std::to_string(t.a2) +
                         "x² + " + std::to_string(t.a1) + "x + " +
                         std::to_string(t.a0));
            EXPECT_EQ(t.kind, kind);
            check(t, sheet.settings);
            EXPECT_EQ(t.points(), sheet.versions[0][i].points());
            EXPECT_EQ(t.degree(), sheet.versions[0][i].degree());
          }
        }
      }
    }
  }
}

// Whether g is the tangent is what a graph's task is about: the same at a
// place in every group, and both on a sheet of a few.
TEST(Kinds, AGraphsLineIsTheTangentAtAPlaceInEveryGroupOrInNone) {
  std::string error;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const Sheet sheet =
        make({{"--task", "graph"}, {"--count", "4"}, {"--versions", "3"}}, seed,
             &error);
    ASSERT_EQ(sheet.versions.size(), 3u) << error;
    int tangents = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto tangent = [&](std::size_t v) {
        const Task& t = sheet.versions[v][i];
        return Rational(t.gives<GivenGraph>().k) == t.touches[0].m;
      };
      tangents += tangent(0);
      EXPECT_EQ(tangent(1), tangent(0)) << "seed " << seed << ", task " << i;
      EXPECT_EQ(tangent(2), tangent(0)) << "seed " << seed << ", task " << i;
    }
    EXPECT_TRUE(tangents > 0 && tangents < 4) << "seed " << seed;
  }
}

TEST(Kinds, ASheetOfSeveralKindsGroupsThemAndSplitsTheCount) {
  const OptionValues values = {{"--task", "point,normal,parallel"},
                               {"--count", "7"},
                               {"--versions", "2"}};
  std::string error;
  const Sheet sheet = make(values, 418213, &error);
  ASSERT_EQ(sheet.versions.size(), 2u) << error;
  for (const auto& version : sheet.versions) {
    ASSERT_EQ(version.size(), 7u);
    const char* expected[] = {"point",  "point",    "point",   "normal",
                              "normal", "parallel", "parallel"};
    for (std::size_t i = 0; i < 7; ++i) {
      EXPECT_STREQ(version[i].kind->name(), expected[i]) << i;
    }
  }
  // The code makes the same sheet, and a longer sheet begins each kind's
  // tasks with the shorter one's.
  const Result<SheetRequest> again = readRequest({{"--code", sheet.code}});
  ASSERT_TRUE(again.ok()) << again.error();
  const Result<Sheet> made = makeSheet(again.value(), again.value().seed);
  ASSERT_TRUE(made.ok()) << made.error();
  const Sheet& remade = made.value();
  EXPECT_EQ(remade.code, sheet.code);
  OptionValues longer = values;
  longer.push_back({"--count", "8"});
  const Sheet eight = make(longer, 418213, &error);
  for (std::size_t v = 0; v < 2; ++v) {
    const auto& a = sheet.versions[v];
    const auto& b = eight.versions[v];
    // 3, 2, 2 then 3, 3, 2: the point tasks stay, normal gains one.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(a[i].a1, b[i].a1);
    for (std::size_t i = 3; i < 5; ++i) EXPECT_EQ(a[i].a1, b[i].a1);
    for (std::size_t i = 5; i < 7; ++i) EXPECT_EQ(a[i].a1, b[i + 1].a1);
    for (std::size_t i = 0; i < 7; ++i) {
      EXPECT_EQ(a[i].a0, remade.versions[v][i].a0);
      EXPECT_EQ(a[i].given, remade.versions[v][i].given);
    }
  }
}

// Every user of a kind finds the facet it asks for, and the kind its name
// and words: a kind of the table that lacked one would fail only where a
// format or the page reached for it.
TEST(Kinds, EveryKindOfTheTableHasEveryFacet) {
  for (const TaskKind* kind : taskKinds()) {
    const TaskKind::Facets& f = kind->facets();
    EXPECT_TRUE(f.tasks && f.wording && f.working && f.quiz && f.graph &&
                f.practice)
        << kind->name();
    EXPECT_NE(*f.name, '\0');
    EXPECT_NE(*f.description, '\0') << kind->name();
    EXPECT_NE(*f.title, '\0') << kind->name();
    EXPECT_EQ(kindNamed(kind->name()), kind);
    EXPECT_EQ(kindOfId(kindId(kind)), kind);
  }
}

// A sheet without a title of its own is named after what its kinds ask:
// normals among them are said in the heading.
TEST(Kinds, ADefaultTitleNamesNormalsWhereAKindAsksForThem) {
  const struct {
    const char* kinds;
    const char* title;
  } cases[] = {
      {"point", "Tangenten in einem Punkt des Graphen"},
      {"point,through", "Tangenten an Graphen ganzrationaler Funktionen"},
      {"slope,normal",
       "Tangenten und Normalen an Graphen ganzrationaler Funktionen"},
  };
  for (const auto& c : cases) {
    const Result<SheetRequest> r = readRequest({{"--task", c.kinds}});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(defaultTitle(r.value().settings), c.title) << c.kinds;
  }
}

// What a student fills in to practise a kind: one field for the answer's
// line, under the kind's own name for it ("Normale n: y =").
TEST(Kinds, PracticeFieldsNameTheAnswersLineAsTheSheetDoes) {
  for (const TaskKind* kind : taskKinds()) {
    int lines = 0;
    for (const PracticeField& f : kind->practice().row(0)) {
      EXPECT_FALSE(f.label.empty()) << kind->name();
      if (f.asks != PracticeField::Asks::Line) continue;
      ++lines;
      const std::string name = std::string(" ") + kind->lineName() + ": y =";
      EXPECT_EQ(f.label.substr(f.label.size() -
                               std::min(f.label.size(), name.size())),
                name)
          << kind->name();
    }
    EXPECT_EQ(lines, 1) << kind->name();
  }
}

TEST(Kinds, AnOptionThatMakesNoSenseForAKindIsRefusedWithWhy) {
  const struct {
    OptionValues values;
    const char* message;
  } cases[] = {
      {{{"--task", "point"}, {"--points", "2"}}, "in einem Punkt"},
      {{{"--task", "normal"}, {"--all", ""}}, "--all geht nicht"},
      {{{"--task", "inflection"}, {"--degree", "2"}}, "keinen Wendepunkt"},
      {{{"--task", "horizontal"}, {"--all", ""}}, "mindestens eine"},
      {{{"--task", "point,point"}}, "zweimal"},
      {{{"--task", "tangent"}}, "nicht erlaubt"},
      {{{"--task", "point"}, {"--in-order", ""}}, "--in-order geht nur"},
  };
  for (const auto& c : cases) {
    const Result<SheetRequest> r = readRequest(c.values);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
  }
}

}  // namespace
}  // namespace tangent::sheet
