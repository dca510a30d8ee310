#include "sheet/choice.h"

#include <random>
#include <set>
#include <tuple>

#include "core/search.h"
#include "core/solver.h"
#include "sheet/draw.h"
#include "sheet/extras.h"
#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"

namespace tangent::sheet {
namespace {

std::string bare(const std::string& formula) { return formula; }

// The working only for its tags and BE.
const MathStyle kStructureStyle{Notation::Text, bare};

}  // namespace

// A setting that a kind's space() reads must be compared here, or SheetSpaces::of() would hand
// back spaces made for the old value. Kinds are compared through kindsOf(), so an empty list
// equals one naming the slope kind alone; their order counts.
bool sameSpaces(const TaskSettings& a, const TaskSettings& b) {
  const auto same = [](const std::optional<Bounds>& p,
                       const std::optional<Bounds>& q) {
    return p.has_value() == q.has_value() &&
           (!p || (p->lower == q->lower && p->upper == q->upper));
  };
  return kindsOf(a) == kindsOf(b) && a.bounds.lower == b.bounds.lower &&
         a.bounds.upper == b.bounds.upper && same(a.x, b.x) && same(a.y, b.y) &&
         a.all == b.all && a.points == b.points && a.degree == b.degree &&
         a.repeatShapes == b.repeatShapes;
}

std::vector<const TaskKind*> kindsOf(const TaskSettings& s) {
  if (s.kinds.empty()) return {&defaultKind()};
  return s.kinds;
}

// The first kinds take the remainder: 10 tasks over 3 kinds give 4, 3, 3, and 2 tasks give 1, 1,
// 0. kindsOf() is never empty, so `n` is not zero.
std::vector<std::int64_t> sharesOf(const TaskSettings& s) {
  const std::vector<const TaskKind*> kinds = kindsOf(s);
  const auto n = static_cast<std::int64_t>(kinds.size());
  std::vector<std::int64_t> shares;
  for (std::int64_t i = 0; i < n; ++i) {
    shares.push_back(s.count / n + (i < s.count % n ? 1 : 0));
  }
  return shares;
}

// The result refers to this object's own vector; a later call with differing settings destroys the
// spaces in it.
std::vector<std::unique_ptr<TaskSpace>>& SheetSpaces::of(
    const TaskSettings& s) {
  if (!made_ || !sameSpaces(s, madeFor_)) {
    spaces_.clear();
    for (const TaskKind* kind : kindsOf(s)) spaces_.push_back(kind->space(s));
    madeFor_ = s;
    made_ = true;
  }
  return spaces_;
}

namespace {

// What the settings ask of every task besides its answers, and how its
// working solves.
void asked(const TaskSettings& s, Task* t) {
  t->formula = s.formula;
  t->axes = s.axes;
  t->angle = s.angle;
  t->drawing = s.studentGraphs;
}

}  // namespace

Result<std::vector<std::vector<Task>>> chooseTasks(const TaskSettings& s,
                                                   std::uint64_t seed,
                                                   SheetSpaces& spaces) {
  std::vector<std::vector<Task>> versions(static_cast<std::size_t>(s.versions));
  if (s.inOrder) {
    versions[0] = chooseInOrder(s);
    for (Task& t : versions[0]) asked(s, &t);
    return versions;
  }
  const std::vector<const TaskKind*> kinds = kindsOf(s);
  const std::vector<std::int64_t> shares = sharesOf(s);
  std::vector<std::unique_ptr<TaskSpace>>& made = spaces.of(s);
  // The groups' tasks of a place are worked alike: the same steps with
  // the same BE (each step's tag says how it is worked); and no version
  // has one f twice, of any kind, unless --repeat-shapes allows it.
  std::vector<std::set<Shape>> shapes(static_cast<std::size_t>(s.versions));
  DrawRules rules;
  rules.structure = [&s](const Task& drawn) {
    Task t = drawn;
    asked(s, &t);
    std::string structure;
    for (const Step& step : workingOf(t, kStructureStyle)) {
      structure += step.tag + ":" + std::to_string(step.be) + ";";
    }
    return structure;
  };
  if (!s.repeatShapes) rules.shapes = &shapes;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    // Each kind draws from a stream of its own, so that its tasks grow
    // with the count as a sheet of it alone would; the stream follows the
    // kind's fixed id, not its place in the table.
    std::mt19937_64 engine(seed ^
                           (0x9E3779B97F4A7C15ull *
                            static_cast<std::uint64_t>(kindId(kinds[k]) + 1)));
    std::vector<std::vector<Task>> drawn;
    const std::string what = s.repeatShapes
                                 ? std::string("Aufgaben")
                                 : std::string("Aufgaben verschiedener Form");
    // --repeat-shapes lifts the rule of one equation a version, too.
    const Status drew = drawTasks(*made[k], shares[k], s.versions,
                                  !s.repeatShapes, engine, what, &drawn, rules);
    if (!drew.ok()) {
      if (kinds.size() == 1) return drew.failure();
      return Failure{std::string(kinds[k]->name()) + ": " + drew.error()};
    }
    for (std::size_t v = 0; v < drawn.size(); ++v) {
      for (Task& t : drawn[v]) {
        asked(s, &t);
        versions[v].push_back(std::move(t));
      }
    }
  }
  return versions;
}

Task taskOf(const SheetExercise& e) {
  Task t;
  t.kind = &slopeKind();
  t.a0 = e.a0;
  t.a1 = e.a1;
  t.a2 = e.a2;
  t.a3 = e.a3;
  t.given = GivenSlope{e.slope};
  for (int i = 0; i < e.points; ++i) {
    t.touches.push_back({e.x[i], e.y[i], Rational(e.slope),
                         Rational(e.y[i] - e.slope * e.x[i])});
  }
  t.method = e.a3 == 0       ? Method::Linear
             : e.points == 0 ? Method::NoSolution
             : e.points == 1 ? Method::DoubleRoot
             : e.a2 == 0     ? Method::Square
                             : Method::Formula;
  return t;
}

namespace {

// Zero in `points` or `degree` means no filter. `points` is compared with the number of the
// enumerator, so those values matter.
bool matchesFilters(const TaskSettings& s, TouchCount kind, std::int64_t a3) {
  if (s.points != 0 && static_cast<int>(kind) != s.points) return false;
  if (s.degree == 2 && a3 != 0) return false;
  if (s.degree == 3 && a3 == 0) return false;
  return true;
}

// The exercise of a solved candidate: the solver's values are whole here.
SheetExercise makeSheetExercise(const Exercise& e) {
  const TangentSolution s = solveTangentPoints(e);
  SheetExercise out;
  out.a0 = static_cast<std::int64_t>(e.a0);
  out.a1 = static_cast<std::int64_t>(e.a1);
  out.a2 = static_cast<std::int64_t>(e.a2);
  out.a3 = static_cast<std::int64_t>(e.a3);
  out.slope = static_cast<std::int64_t>(e.slope);
  if (s.kind == TouchCount::One) {
    out.points = 1;
    out.x[0] = static_cast<std::int64_t>(s.x1);
    out.y[0] = static_cast<std::int64_t>(s.y1);
  } else if (s.kind == TouchCount::Two) {
    out.points = 2;
    out.x[0] = static_cast<std::int64_t>(s.x1);
    out.y[0] = static_cast<std::int64_t>(s.y1);
    out.x[1] = static_cast<std::int64_t>(s.x2);
    out.y[1] = static_cast<std::int64_t>(s.y2);
    // Points go out by ascending x, and each y must move with its x.
    if (out.x[0] > out.x[1]) {
      std::swap(out.x[0], out.x[1]);
      std::swap(out.y[0], out.y[1]);
    }
  }
  return out;
}

}  // namespace

std::vector<Task> chooseInOrder(const TaskSettings& s) {
  std::vector<Task> chosen;
  std::set<std::tuple<double, double, double, double>> shapes;
  // Degree 2 is left out because a parabola's derivative is linear and takes every slope exactly
  // once.
  const bool withoutPoints = s.all && s.points == 0 && s.degree != 2;
  SearchSettings search{s.bounds, !withoutPoints};
  searchExercises(search, [&](const Exercise& e, const TangentSolution& t) {
    if (!matchesFilters(s, t.kind, static_cast<std::int64_t>(e.a3))) {
      return true;
    }
    // a0 is not in the key: it only shifts the curve up or down, so x² and x² + 5 with one slope
    // are the same shape, and the first found stays.
    if (!s.repeatShapes && !shapes.insert({e.a1, e.a2, e.a3, e.slope}).second) {
      return true;
    }
    chosen.push_back(taskOf(makeSheetExercise(e)));
    // False ends the search once the count is reached. If the search runs out earlier, the list is
    // shorter and chooseTasks() still returns true.
    return static_cast<std::int64_t>(chosen.size()) < s.count;
  });
  return chosen;
}

}  // namespace tangent::sheet
