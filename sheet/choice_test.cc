/*
 * Tests the choice of worksheet exercises by comparing it with a plain list of what the search
 * accepts. A helper walks the search with given settings and keeps what passes the filters.
 * Counts, sheets and whole sets of versions are then held against that list, with one key for an
 * exercise and a shorter one, without a0, for its shape. Other tests pin the results of fixed
 * seeds, measure with a chi-squared statistic how evenly shapes and a0 values come up, and feed
 * scripted draws to the bounded random number. The seeds are fixed in the code, the statistical
 * tests included.
 */
#include "sheet/choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/search.h"
#include "core/solver.h"

namespace tangent::sheet {
namespace {

using Key = std::tuple<double, double, double, double, double>;
using ShapeKey = std::tuple<double, double, double, double>;

// Whole numbers in doubles compare exactly, so the tuple can serve as a key in sets and maps.
Key keyOf(const Exercise& e) { return {e.a0, e.a1, e.a2, e.a3, e.slope}; }
// Leaves out a0, so exercises that differ only in a0 fall together as one shape.
ShapeKey shapeOf(const Exercise& e) { return {e.a1, e.a2, e.a3, e.slope}; }

bool passesFilters(const TaskSettings& s, const TangentSolution& t,
                   const Exercise& e) {
  // Zero points means no wish about their number, yet exercises without a touching point still
  // drop out unless s.all is set.
  if (!s.all && s.points == 0 && t.kind == TouchCount::None) return false;
  // Compares the enumerator's number with the setting, so the kinds for one and two touching
  // points must keep the values 1 and 2.
  if (s.points != 0 && static_cast<int>(t.kind) != s.points) return false;
  // Degree is judged by a3 alone; a setting of 0 passes both this line and the next.
  if (s.degree == 2 && e.a3 != 0) return false;
  if (s.degree == 3 && e.a3 == 0) return false;
  return true;
}

// Every exercise the search accepts for these settings, in its order.
std::vector<std::pair<Exercise, TangentSolution>> reference(
    const TaskSettings& s) {
  std::vector<std::pair<Exercise, TangentSolution>> all;
  walkEveryCandidate({s.bounds, false},
                     [&](const Exercise& e, const TangentSolution& t) {
                       if (passesFilters(s, t, e)) all.push_back({e, t});
                       return true;
                     });
  return all;
}

// Versions and inOrder are not parameters and keep their defaults; tests that need them set them
// on the result.
TaskSettings settings(Bounds b, bool all, int points, int degree, bool repeat,
                      std::int64_t count) {
  TaskSettings s;
  s.bounds = b;
  s.all = all;
  s.points = points;
  s.degree = degree;
  s.repeatShapes = repeat;
  s.count = count;
  return s;
}

// Each count must be within reach of its row's filters, since the sheet test demands exactly that
// many tasks for every seed. The rows mix symmetric and lopsided bounds, with and without repeated
// shapes.
const TaskSettings kTable[] = {
    settings({-5, 5}, false, 0, 0, false, 10),
    settings({-5, 5}, false, 0, 0, true, 30),
    settings({-5, 5}, true, 0, 0, false, 40),
    settings({-5, 5}, true, 0, 0, true, 40),
    settings({-5, 5}, false, 2, 0, false, 10),
    settings({-5, 5}, false, 1, 3, false, 5),
    settings({-5, 5}, true, 0, 2, false, 10),
    settings({-5, 5}, true, 0, 3, true, 10),
    settings({-4, 7}, true, 0, 0, false, 25),
    settings({-6, 1}, true, 1, 0, true, 3),
    settings({0, 6}, false, 0, 0, false, 2),
};

TEST(Choice, CountsMatchTheSearch) {
  for (const TaskSettings& s : kTable) {
    const auto all = reference(s);
    std::set<ShapeKey> shapes;
    for (const auto& [e, t] : all) shapes.insert(shapeOf(e));
    const MatchCount c = countMatching(s);
    EXPECT_EQ(c.exercises, static_cast<std::int64_t>(all.size()))
        << s.bounds.lower << ".." << s.bounds.upper << " all=" << s.all;
    EXPECT_EQ(c.shapes, static_cast<std::int64_t>(shapes.size()))
        << s.bounds.lower << ".." << s.bounds.upper << " all=" << s.all;
  }
  // The comparison above would still pass if both sides moved together; these fixed totals would
  // not. 812 exercises in 156 shapes is about five values of a0 for each shape.
  EXPECT_EQ(countMatching(settings({-5, 5}, false, 0, 0, false, 1)).exercises,
            812);
  EXPECT_EQ(countMatching(settings({-5, 5}, false, 0, 0, false, 1)).shapes,
            156);
}

// A count is kept for the next sheet while only what the choice takes
// changes; anything that changes what matches needs a new count.
TEST(Choice, SameSearchOnlyWhereTheCountIsTheSame) {
  const TaskSettings base = settings({-6, 6}, false, 0, 0, false, 10);
  const MatchCount counted = countMatching(base);
  // Changes a copy, so every variant differs from the base in one setting only.
  auto with = [&](auto change) {
    TaskSettings s = base;
    change(s);
    return s;
  };
  const TaskSettings sameSearches[] = {
      with([](TaskSettings& s) { s.count = 3; }),
      with([](TaskSettings& s) { s.versions = 4; }),
      with([](TaskSettings& s) { s.inOrder = true; }),
      with([](TaskSettings& s) { s.repeatShapes = true; }),
  };
  for (const TaskSettings& s : sameSearches) {
    EXPECT_TRUE(sameSearch(base, s));
    const MatchCount c = countMatching(s);
    EXPECT_EQ(c.shapes, counted.shapes);
    EXPECT_EQ(c.exercises, counted.exercises);
    for (int k = 0; k < kKinds; ++k) {
      EXPECT_EQ(c.kindShapes[k], counted.kindShapes[k]);
      EXPECT_EQ(c.kindExercises[k], counted.kindExercises[k]);
    }
  }
  const TaskSettings otherSearches[] = {
      with([](TaskSettings& s) { s.bounds.lower = -5; }),
      with([](TaskSettings& s) { s.bounds.upper = 5; }),
      with([](TaskSettings& s) { s.all = true; }),
      with([](TaskSettings& s) { s.points = 1; }),
      with([](TaskSettings& s) { s.degree = 3; }),
  };
  for (const TaskSettings& s : otherSearches) {
    EXPECT_FALSE(sameSearch(base, s));
    // Each variant must really change the total, so a new one whose count happens to equal the
    // base's would fail here although sameSearch is right.
    EXPECT_NE(countMatching(s).exercises, counted.exercises);
  }
}

TEST(Choice, EverySheetHoldsAcceptedMatchingExercisesOnce) {
  for (const TaskSettings& s : kTable) {
    const auto all = reference(s);
    // Keeps the solver's answer beside each accepted key, so a drawn exercise can be checked for
    // its touching points too.
    std::map<Key, TangentSolution> accepted;
    for (const auto& [e, t] : all) accepted[keyOf(e)] = t;
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
      const auto sheet = chooseExercises(s, seed);
      ASSERT_EQ(static_cast<std::int64_t>(sheet.size()), s.count);
      std::set<Key> seen;
      std::set<ShapeKey> shapes;
      for (const SheetExercise& x : sheet) {
        const auto found = accepted.find(keyOf(x.exercise()));
        // Stops the test on a miss, because found is dereferenced below.
        ASSERT_NE(found, accepted.end()) << "not accepted, seed " << seed;
        // insert reports false for a key already present. This holds even with repeated shapes
        // allowed: a shape may return, but only with another a0.
        EXPECT_TRUE(seen.insert(keyOf(x.exercise())).second) << "twice";
        if (!s.repeatShapes) {
          EXPECT_TRUE(shapes.insert(shapeOf(x.exercise())).second)
              << "shape twice, seed " << seed;
        }
        // The points are the solver's, in order of increasing x.
        const TangentSolution& t = found->second;
        EXPECT_EQ(x.points, t.kind == TouchCount::None ? 0 : int(t.kind));
        if (x.points == 2) {
          EXPECT_LT(x.x[0], x.x[1]);
          // Compared as sets because the order of the solver's x1 and x2 is not relied on; the
          // line above checks the sheet's own order.
          EXPECT_EQ(std::set<double>({double(x.x[0]), double(x.x[1])}),
                    std::set<double>({t.x1, t.x2}));
        }
        if (x.points >= 1) {
          EXPECT_EQ(double(x.y[0]),
                    evaluateCubic(x.exercise(), double(x.x[0])));
        }
      }
    }
  }
}

TEST(Choice, InOrderFollowsTheSearch) {
  TaskSettings s = settings({-5, 5}, false, 0, 0, true, 5);
  s.inOrder = true;
  const auto sheet = chooseExercises(s, 1);
  const auto all = reference(s);
  ASSERT_EQ(sheet.size(), 5u);
  // With repeated shapes allowed nothing is skipped, so the sheet must equal the first five
  // entries of the reference list.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(keyOf(sheet[i].exercise()), keyOf(all[i].first));
  }
  // Without repeated shapes, later exercises of a shape already shown are
  // skipped.
  s.repeatShapes = false;
  std::set<ShapeKey> shapes;
  std::vector<Key> expected;
  for (const auto& [e, t] : all) {
    // Only the first exercise of each shape is kept, so the a0 shown is the one the search reaches
    // first.
    if (expected.size() < 5 && shapes.insert(shapeOf(e)).second) {
      expected.push_back(keyOf(e));
    }
  }
  const auto distinct = chooseExercises(s, 1);
  ASSERT_EQ(distinct.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(keyOf(distinct[i].exercise()), expected[i]);
  }
}

// Pinned sheets: a change of the choice shows here first.
TEST(Choice, PinnedSeeds) {
  const auto a =
      chooseExercises(settings({-5, 5}, false, 0, 0, false, 3), 418213);
  ASSERT_EQ(a.size(), 3u);
  // The key reads a0, a1, a2, a3, slope: here f(x) = -5 + 5x - 3x², whose derivative 5 - 6x equals
  // -1 at x = 1, where f is -3.
  EXPECT_EQ(keyOf(a[0].exercise()), Key(-5, 5, -3, 0, -1));
  EXPECT_EQ(keyOf(a[1].exercise()), Key(1, 5, 3, 0, -1));
  // A cubic with two touching points: -5 + 3x² = -2 gives x = -1 and x = 1.
  EXPECT_EQ(keyOf(a[2].exercise()), Key(-1, -5, 0, 1, -2));
  const auto b = chooseExercises(settings({-5, 5}, true, 0, 3, true, 2), 7);
  ASSERT_EQ(b.size(), 2u);
  // Has no touching point, since 2x + 6x² = -4 has no real solution; it may appear because this
  // sheet is made with all set.
  EXPECT_EQ(keyOf(b[0].exercise()), Key(3, 0, 1, 2, -4));
  EXPECT_EQ(keyOf(b[1].exercise()), Key(1, 3, 2, 5, -2));
}

// Chi-squared statistic of observed counts against equal expectation.
double chiSquared(const std::map<ShapeKey, int>& counts, int cells,
                  double expected) {
  double chi = 0;
  for (const auto& [k, n] : counts) chi += (n - expected) * (n - expected);
  // Cells that were never hit have no entry in the map, yet each must add its full (0 -
  // expected)². Without this a shape that is never drawn would go unnoticed.
  chi += (cells - static_cast<int>(counts.size())) * expected * expected;
  // One division at the end is enough because every cell has the same expectation.
  return chi / expected;
}

// A bound that a chi-squared variable with `dof` degrees of freedom
// exceeds with probability below one in a million: the Wilson-Hilferty
// approximation with z = 4.9.
double chiBound(int dof) {
  const double k = dof;
  const double z = 4.9;
  // For 6 degrees of freedom c is about 1.906, and the bound about 41.5 against a mean of 6. The
  // formula divides by k, so dof must be above zero.
  const double c = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
  return k * c * c * c;
}

TEST(Choice, ShapesAndA0AreDrawnEvenly) {
  // With two touching points at -5..5 there are few shapes: one per sheet,
  // drawn many times, must hit each about equally often, and so must the
  // a0 values of one shape.
  const TaskSettings s = settings({-5, 5}, false, 2, 0, false, 1);
  const auto all = reference(s);
  std::map<ShapeKey, std::set<double>> a0s;
  for (const auto& [e, t] : all) a0s[shapeOf(e)].insert(e.a0);
  const int cells = static_cast<int>(a0s.size());
  ASSERT_GT(cells, 5);
  // An average of 400 hits for each shape, the expectation handed to chiSquared below.
  const int draws = 400 * cells;
  std::map<ShapeKey, int> shapeCounts;
  std::map<double, int> a0Counts;
  // Any shape would do; the first in key order is the same on every run.
  const ShapeKey watched = a0s.begin()->first;
  for (int seed = 0; seed < draws; ++seed) {
    const Exercise e = chooseExercises(s, seed)[0].exercise();
    ++shapeCounts[shapeOf(e)];
    if (shapeOf(e) == watched) ++a0Counts[e.a0];
  }
  EXPECT_LT(chiSquared(shapeCounts, cells, 400.0), chiBound(cells - 1));
  const int a0Cells = static_cast<int>(a0s[watched].size());
  // With a single a0 there is nothing to compare, and chiBound(0) would divide by zero.
  if (a0Cells > 1) {
    // Puts each a0 into the first place of a shape key so that chiSquared can be used again.
    std::map<ShapeKey, int> asShapes;
    for (const auto& [a0, n] : a0Counts) asShapes[{a0, 0, 0, 0}] = n;
    // Based on how often the watched shape really came up, not on 400, so chance in the draw of
    // shapes does not count against the a0 values.
    const double expected = shapeCounts[watched] / double(a0Cells);
    EXPECT_LT(chiSquared(asShapes, a0Cells, expected), chiBound(a0Cells - 1));
  }
}

std::vector<std::vector<SheetExercise>> chooseVersions(const TaskSettings& s,
                                                       std::uint64_t seed) {
  std::vector<std::vector<SheetExercise>> versions;
  std::string error;
  // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void. After
  // a failure the caller still gets whatever versions holds, so callers that index it should check
  // the size first.
  EXPECT_TRUE(chooseSheet(s, countMatching(s), seed, &versions, &error))
      << error;
  return versions;
}

TEST(Versions, EveryTaskIsAcceptedOnceWithTheSameKindInEveryVersion) {
  struct Case {
    TaskSettings s;
    int versions;
  };
  std::vector<Case> cases;
  for (int v = 2; v <= 6; ++v) {
    cases.push_back({settings({-5, 5}, false, 0, 0, false, 4), v});
    cases.push_back({settings({-5, 5}, true, 0, 0, false, 5), v});
    cases.push_back({settings({-6, 6}, false, 0, 3, true, 6), v});
    cases.push_back({settings({-5, 5}, true, 0, 3, false, 3), v});
    cases.push_back({settings({-4, 7}, false, 2, 0, false, 2), v});
  }
  for (Case& c : cases) {
    // reference() does not look at versions, so the accepted list is the same for any number of
    // them.
    c.s.versions = c.versions;
    const auto all = reference(c.s);
    std::set<Key> accepted;
    for (const auto& [e, t] : all) accepted.insert(keyOf(e));
    for (std::uint64_t seed = 0; seed < 25; ++seed) {
      const auto versions = chooseVersions(c.s, seed);
      ASSERT_EQ(static_cast<int>(versions.size()), c.versions);
      // Declared outside the loop over versions, so no exercise may return in another version
      // either: 4 tasks in 6 versions must be 24 different ones.
      std::set<Key> seen;
      std::set<ShapeKey> shapes;
      for (const auto& tasks : versions) {
        ASSERT_EQ(static_cast<std::int64_t>(tasks.size()), c.s.count);
        for (std::size_t i = 0; i < tasks.size(); ++i) {
          const Exercise e = tasks[i].exercise();
          EXPECT_TRUE(accepted.count(keyOf(e)))
              << "not accepted, seed " << seed;
          EXPECT_TRUE(seen.insert(keyOf(e)).second) << "twice, seed " << seed;
          if (!c.s.repeatShapes) {
            EXPECT_TRUE(shapes.insert(shapeOf(e)).second)
                << "shape twice, seed " << seed;
          }
          // Compares by position, so task i has the same kind on every version of the sheet.
          EXPECT_EQ(kindOf(tasks[i]), kindOf(versions[0][i]))
              << "task " << i << ", seed " << seed;
        }
      }
    }
  }
}

TEST(Versions, OneTaskMoreBeginsWithTheTasksOfTheShorterSheet) {
  for (const TaskSettings& base : {settings({-5, 5}, false, 0, 0, false, 1),
                                   settings({-5, 5}, true, 0, 0, true, 1),
                                   settings({-8, 8}, false, 0, 3, false, 1)}) {
    for (int v : {1, 3}) {
      for (std::uint64_t seed : {7u, 418213u}) {
        TaskSettings s = base;
        s.versions = v;
        // Empty in the first round, so n = 1 compares nothing. Each later round is compared with
        // the one before, which carries the first tasks through to n = 6.
        std::vector<std::vector<SheetExercise>> shorter;
        for (std::int64_t n = 1; n <= 6; ++n) {
          s.count = n;
          const auto longer = chooseVersions(s, seed);
          for (std::size_t x = 0; x < shorter.size(); ++x) {
            for (std::size_t i = 0; i < shorter[x].size(); ++i) {
              EXPECT_EQ(keyOf(longer[x][i].exercise()),
                        keyOf(shorter[x][i].exercise()))
                  << "n " << n << ", version " << x << ", task " << i;
            }
          }
          shorter = longer;
        }
      }
    }
  }
}

TEST(Versions, ALaterVersionDrawsEvenlyAmongTheUnusedShapesOfItsKind) {
  // One task in two versions, cubics with two points at -5..5: version B
  // takes any of that kind's shapes but A's, each about equally often.
  TaskSettings s = settings({-5, 5}, false, 2, 3, false, 1);
  s.versions = 2;
  const auto all = reference(s);
  std::set<ShapeKey> kind;
  for (const auto& [e, t] : all) kind.insert(shapeOf(e));
  const int cells = static_cast<int>(kind.size());
  ASSERT_GT(cells, 5);
  // Excluding A's shape still leaves B even overall if A is drawn evenly: with 10 shapes, B gets a
  // given one with probability 9/10 · 1/9 = 1/10.
  const int perCell = 300;
  std::map<ShapeKey, int> counts;
  for (int seed = 0; seed < perCell * cells; ++seed) {
    const auto versions = chooseVersions(s, seed);
    EXPECT_NE(shapeOf(versions[0][0].exercise()),
              shapeOf(versions[1][0].exercise()));
    ++counts[shapeOf(versions[1][0].exercise())];
  }
  EXPECT_LT(chiSquared(counts, cells, perCell), chiBound(cells - 1));
}

TEST(Versions, TooFewShapesOfAKindIsSaid) {
  TaskSettings s = settings({-5, 5}, false, 2, 3, false, 3);
  // Asks for 3 · 40 = 120 different shapes of one kind, and the message must name the kind that
  // runs short.
  s.versions = 40;
  std::vector<std::vector<SheetExercise>> versions;
  std::string error;
  EXPECT_FALSE(chooseSheet(s, countMatching(s), 1, &versions, &error));
  EXPECT_NE(error.find("Funktionen 3. Grades mit zwei Berührpunkten"),
            std::string::npos)
      << error;
}

// An engine that hands out the given draws, in turn.
struct ScriptedEngine {
  std::vector<std::uint64_t> draws;
  std::size_t next = 0;
  // at() throws when more draws are taken than scripted, so a needless extra draw fails the test
  // instead of reading past the end.
  std::uint64_t operator()() { return draws.at(next++); }
};

TEST(Choice, UniformBelowDrawsAgainBelowTheLastWholeMultiple) {
  // For n = 2^63 + 1, 2^64 holds n once with 2^63 - 1 left over: draws
  // below that rest would make the low values twice as likely, so they
  // are drawn again. A plain remainder would answer 5 here.
  const std::uint64_t n = (std::uint64_t(1) << 63) + 1;
  // The rest is 2^63 - 1, so 5 and 2^63 - 2, the largest draw refused, are both passed over. The
  // third draw, n + 4, leaves 4, and next shows that all three were used.
  ScriptedEngine engine{{5, (std::uint64_t(1) << 63) - 2, n + 4}};
  EXPECT_EQ(uniformBelow(engine, n), 4u);
  EXPECT_EQ(engine.next, 3u);
  // Where n divides 2^64 every draw is taken.
  ScriptedEngine even{{7}};
  EXPECT_EQ(uniformBelow(even, 4), 3u);
}

TEST(Choice, UniformBelowHasNoBias) {
  // Seven does not divide 2^64: a plain remainder would favour the low
  // values by a hair; the rejection keeps every value within chance.
  std::mt19937_64 engine(1);
  std::map<std::uint64_t, int> counts;
  for (int i = 0; i < 70000; ++i) ++counts[uniformBelow(engine, 7)];
  // A value never drawn has no entry, so the loop below could not miss it by itself.
  ASSERT_EQ(counts.size(), 7u);
  // 70000 draws over 7 values give 10000 each, with a standard deviation of about 93, so 600 is
  // more than six deviations.
  for (const auto& [v, n] : counts) EXPECT_NEAR(n, 10000, 600) << v;
}

}  // namespace
}  // namespace tangent::sheet
