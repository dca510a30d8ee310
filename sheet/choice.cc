#include "sheet/choice.h"

#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "core/search.h"
#include "core/shapes.h"
#include "core/solver.h"
#include "sheet/kinds/kinds.h"

namespace tangent::sheet {
namespace {

// A matching shape with the range of a0 that keeps its ordinates within
// the bounds; the a0 equal to one of the shape's four values are left out
// of that range.
struct Item {
  Shape shape;
  TouchCount kind = TouchCount::None;
  std::int64_t a0Low = 0, a0High = 0;
  // The touching points, x1 < x2, with their ordinates for a0 = 0.
  std::int64_t x1 = 0, x2 = 0, rise1 = 0, rise2 = 0;

  // How many of the shape's four values, which differ from each other,
  // lie in [a0Low, a0High] and so are no a0 of it.
  std::int64_t excludedCount() const {
    std::int64_t n = 0;
    for (std::int64_t x : {shape.a1, shape.a2, shape.a3, shape.slope}) {
      n += a0Low <= x && x <= a0High;
    }
    return n;
  }
  std::int64_t a0Count() const { return a0High - a0Low + 1 - excludedCount(); }
  // The k-th matching a0, counted from 0: each excluded value at or below
  // the candidate, taken in increasing order, pushes it one further.
  std::int64_t a0(std::int64_t k) const {
    std::int64_t values[] = {shape.a1, shape.a2, shape.a3, shape.slope};
    std::sort(std::begin(values), std::end(values));
    std::int64_t a0 = a0Low + k;
    for (std::int64_t x : values) {
      if (a0Low <= x && x <= a0) ++a0;
    }
    return a0;
  }
};

bool matchesFilters(const TaskSettings& s, TouchCount kind, std::int64_t a3) {
  if (s.points != 0 && static_cast<int>(kind) != s.points) return false;
  if (s.degree == 2 && a3 != 0) return false;
  if (s.degree == 3 && a3 == 0) return false;
  return true;
}

int kindIndex(TouchCount kind, std::int64_t a3) {
  if (a3 == 0) return static_cast<int>(Kind::ParabolaOnePoint);
  switch (kind) {
    case TouchCount::One:
      return static_cast<int>(Kind::CubicOnePoint);
    case TouchCount::Two:
      return static_cast<int>(Kind::CubicTwoPoints);
    case TouchCount::None:
    case TouchCount::Infinite:
      break;
  }
  return static_cast<int>(Kind::CubicNoPoint);
}

// Shapes without a touching point exist only for true cubics: f'(x) =
// slope has no root when 3*a3*(a1 - slope) > a2^2. For a3 > 0 that is
// slope <= a1 - k, for a3 < 0 slope >= a1 + k, with k = a2^2 div 3|a3| + 1.
// Every a0 of the range other than the four values matches.
bool wantsShapesWithoutPoints(const TaskSettings& s) {
  return s.all && s.points == 0 && s.degree != 2;
}

// Walks the matching shapes in one fixed order, touching shapes first,
// then those without a touching point, and hands out those that hold the
// requested positions. Positions count within each kind: shapes (each
// weighs 1) or, when `byExercise`, exercises (a shape weighs its number of
// a0 values).
class MatchWalk {
 public:
  using Targets = std::vector<std::int64_t>[kKinds];

  MatchWalk(const TaskSettings& settings, bool byExercise)
      : s_(settings),
        byExercise_(byExercise),
        lower_(settings.bounds.lower),
        upper_(settings.bounds.upper) {}

  // Calls hit(kind, item, offset) for each target position of each kind,
  // in increasing order of position; every `targets[k]` must be sorted.
  template <typename Hit>
  void run(const Targets& targets, Hit&& hit) {
    targets_ = &targets;
    for (int k = 0; k < kKinds; ++k) next_[k] = base_[k] = 0;
    count_ = MatchCount();
    const TouchingShapes touching(s_.bounds);
    for (std::int64_t a1 = lower_; a1 <= upper_; ++a1) {
      touching.forEach(a1, [&](const TouchingShape& t) {
        if (!matchesFilters(s_, t.kind, t.shape.a3)) return true;
        offer(kindIndex(t.kind, t.shape.a3),
              Item{t.shape, t.kind, t.a0Low, t.a0High, t.x1, t.x2, t.rise1,
                   t.rise2},
              hit);
        return true;
      });
    }
    if (wantsShapesWithoutPoints(s_)) walkShapesWithoutPoints(hit);
  }

  const MatchCount& count() const { return count_; }

 private:
  static constexpr int kNoPoint = static_cast<int>(Kind::CubicNoPoint);

  bool wanted(int kind, std::int64_t weight) const {
    const std::vector<std::int64_t>& t = (*targets_)[kind];
    return next_[kind] < t.size() && t[next_[kind]] < base_[kind] + weight;
  }

  template <typename Hit>
  void take(int kind, const Item& item, std::int64_t weight, Hit& hit) {
    while (wanted(kind, weight)) {
      hit(kind, item, (*targets_)[kind][next_[kind]++] - base_[kind]);
    }
    base_[kind] += weight;
  }

  void tally(int kind, std::int64_t shapes, std::int64_t exercises) {
    count_.shapes += shapes;
    count_.exercises += exercises;
    count_.kindShapes[kind] += shapes;
    count_.kindExercises[kind] += exercises;
  }

  template <typename Hit>
  void offer(int kind, const Item& item, Hit& hit) {
    const std::int64_t a0s = item.a0Count();
    if (a0s <= 0) return;
    tally(kind, 1, a0s);
    take(kind, item, byExercise_ ? a0s : 1, hit);
  }

  // max(0, m) * (max(0, m) + 1) / 2: the sum 1 + 2 + ... + m.
  static std::int64_t triangle(std::int64_t m) {
    return m > 0 ? m * (m + 1) / 2 : 0;
  }

  // The slopes without a touching point for a1, as [low, high]; the values
  // a2 and a3 among them are left out by the caller.
  void slopesWithoutPoints(std::int64_t a1, std::int64_t a3, std::int64_t k,
                           std::int64_t* low, std::int64_t* high) const {
    *low = a3 > 0 ? lower_ : std::max(lower_, a1 + k);
    *high = a3 > 0 ? std::min(upper_, a1 - k) : upper_;
  }

  std::int64_t countWithoutPoints(std::int64_t a1, std::int64_t a2,
                                  std::int64_t a3, std::int64_t k) const {
    std::int64_t low, high;
    slopesWithoutPoints(a1, a3, k, &low, &high);
    if (low > high) return 0;
    return high - low + 1 - (low <= a2 && a2 <= high) -
           (low <= a3 && a3 <= high);
  }

  template <typename Hit>
  void walkShapesWithoutPoints(Hit& hit) {
    const std::int64_t n = upper_ - lower_ + 1;
    const std::int64_t perShape = byExercise_ ? n - 4 : 1;
    for (std::int64_t a2 = lower_; a2 <= upper_; ++a2) {
      for (std::int64_t a3 = lower_; a3 <= upper_; ++a3) {
        if (a3 == 0 || a3 == a2) continue;
        const std::int64_t k = a2 * a2 / (3 * (a3 < 0 ? -a3 : a3)) + 1;
        // Shapes of this (a2, a3) over every a1, in closed form: the slope
        // ranges shrink by one per step of a1, so they sum to a triangle;
        // from it go the slopes equal to a2 or a3, and the a1 equal to a2
        // or a3.
        const std::int64_t aboveA2 =
            a3 > 0 ? std::max<std::int64_t>(0, upper_ - a2 - k + 1)
                   : std::max<std::int64_t>(0, a2 - k - lower_ + 1);
        const std::int64_t aboveA3 =
            a3 > 0 ? std::max<std::int64_t>(0, upper_ - a3 - k + 1)
                   : std::max<std::int64_t>(0, a3 - k - lower_ + 1);
        const std::int64_t family = triangle(n - k) - aboveA2 - aboveA3 -
                                    countWithoutPoints(a2, a2, a3, k) -
                                    countWithoutPoints(a3, a2, a3, k);
        tally(kNoPoint, family, family * (n - 4));
        if (!wanted(kNoPoint, family * perShape)) {
          base_[kNoPoint] += family * perShape;
          continue;
        }
        for (std::int64_t a1 = lower_; a1 <= upper_; ++a1) {
          if (a1 == a2 || a1 == a3) continue;
          const std::int64_t shapes = countWithoutPoints(a1, a2, a3, k);
          if (!wanted(kNoPoint, shapes * perShape)) {
            base_[kNoPoint] += shapes * perShape;
            continue;
          }
          std::int64_t low, high;
          slopesWithoutPoints(a1, a3, k, &low, &high);
          for (std::int64_t slope = low; slope <= high; ++slope) {
            if (slope == a2 || slope == a3) continue;
            const Item item{
                {a1, a2, a3, slope}, TouchCount::None, lower_, upper_};
            take(kNoPoint, item, perShape, hit);
          }
        }
      }
    }
  }

  const TaskSettings& s_;
  const bool byExercise_;
  const std::int64_t lower_, upper_;
  const Targets* targets_ = nullptr;
  std::size_t next_[kKinds] = {};
  std::int64_t base_[kKinds] = {};
  MatchCount count_;
};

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
    if (out.x[0] > out.x[1]) {
      std::swap(out.x[0], out.x[1]);
      std::swap(out.y[0], out.y[1]);
    }
  }
  return out;
}

// The exercise of a shape with this a0, from the shape's exact points.
SheetExercise makeSheetExercise(const Item& item, std::int64_t a0) {
  SheetExercise out;
  out.a0 = a0;
  out.a1 = item.shape.a1;
  out.a2 = item.shape.a2;
  out.a3 = item.shape.a3;
  out.slope = item.shape.slope;
  out.points = item.kind == TouchCount::Two   ? 2
               : item.kind == TouchCount::One ? 1
                                              : 0;
  if (out.points >= 1) {
    out.x[0] = item.x1;
    out.y[0] = a0 + item.rise1;
  }
  if (out.points == 2) {
    out.x[1] = item.x2;
    out.y[1] = a0 + item.rise2;
  }
  return out;
}

std::vector<SheetExercise> chooseInOrder(const TaskSettings& s) {
  std::vector<SheetExercise> chosen;
  std::set<std::tuple<double, double, double, double>> shapes;
  SearchSettings search{s.bounds, !wantsShapesWithoutPoints(s)};
  searchExercises(search, [&](const Exercise& e, const TangentSolution& t) {
    if (!matchesFilters(s, t.kind, static_cast<std::int64_t>(e.a3))) {
      return true;
    }
    if (!s.repeatShapes && !shapes.insert({e.a1, e.a2, e.a3, e.slope}).second) {
      return true;
    }
    chosen.push_back(makeSheetExercise(e));
    return static_cast<std::int64_t>(chosen.size()) < s.count;
  });
  return chosen;
}

// One drawn task of one version: a position within its kind, and a draw
// of its own for the shape's a0, so that the stream of the seed does not
// depend on how many a0 values a shape has, which only the walk learns.
struct Draw {
  int kind = 0;
  std::int64_t position = 0;
  std::uint64_t a0Seed = 0;
};

}  // namespace

Task taskOf(const SheetExercise& e) {
  Task t;
  t.kind = &slopeKind();
  t.a0 = e.a0;
  t.a1 = e.a1;
  t.a2 = e.a2;
  t.a3 = e.a3;
  t.slope = e.slope;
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

Kind kindOf(const SheetExercise& e) {
  const TouchCount kind = e.points == 2   ? TouchCount::Two
                          : e.points == 1 ? TouchCount::One
                                          : TouchCount::None;
  return static_cast<Kind>(kindIndex(kind, e.a3));
}

std::string describeKind(Kind kind) {
  switch (kind) {
    case Kind::ParabolaOnePoint:
      return "Parabeln 2. Grades";
    case Kind::CubicNoPoint:
      return "Funktionen 3. Grades ohne Berührpunkt";
    case Kind::CubicOnePoint:
      return "Funktionen 3. Grades mit einem Berührpunkt";
    case Kind::CubicTwoPoints:
      break;
  }
  return "Funktionen 3. Grades mit zwei Berührpunkten";
}

MatchCount countMatching(const TaskSettings& settings) {
  MatchWalk walk(settings, false);
  const MatchWalk::Targets none;
  walk.run(none, [](int, const Item&, std::int64_t) {});
  return walk.count();
}

bool sameSearch(const TaskSettings& a, const TaskSettings& b) {
  // The walk that counts reads only these: a shape weighs 1 and an
  // exercise its a0 values, whatever repeatShapes says.
  return a.bounds.lower == b.bounds.lower && a.bounds.upper == b.bounds.upper &&
         a.all == b.all && a.points == b.points && a.degree == b.degree;
}

bool chooseSheet(const TaskSettings& settings, const MatchCount& counts,
                 std::uint64_t seed,
                 std::vector<std::vector<SheetExercise>>* versions,
                 std::string* error) {
  const std::int64_t tasks = settings.count;
  const std::int64_t nVersions = settings.versions;
  versions->assign(static_cast<std::size_t>(nVersions), {});
  if (settings.inOrder) {
    (*versions)[0] = chooseInOrder(settings);
    return true;
  }
  const bool byExercise = settings.repeatShapes;
  std::int64_t weight[kKinds], left[kKinds];
  for (int k = 0; k < kKinds; ++k) {
    weight[k] = byExercise ? counts.kindExercises[k] : counts.kindShapes[k];
    left[k] = weight[k];
  }
  std::unordered_set<std::int64_t> used[kKinds];
  std::vector<Draw> draws;
  draws.reserve(static_cast<std::size_t>(tasks * nVersions));
  std::mt19937_64 engine(seed);
  for (std::int64_t task = 0; task < tasks; ++task) {
    std::int64_t open = 0;
    for (int k = 0; k < kKinds; ++k) open += left[k] >= nVersions ? left[k] : 0;
    if (open == 0) {
      std::string counted;
      for (int k = 0; k < kKinds; ++k) {
        if (weight[k] == 0) continue;
        if (!counted.empty()) counted += ", ";
        counted += std::to_string(weight[k]) + " " +
                   describeKind(static_cast<Kind>(k));
      }
      *error = "für " + std::to_string(tasks) + " Aufgaben in " +
               std::to_string(nVersions) +
               " Fassungen gibt es nicht genug Aufgaben verschiedener " +
               (byExercise ? "Art" : "Form") + " (" + counted +
               "); weitere Grenzen, weniger Aufgaben oder weniger Fassungen "
               "(--versions) ergeben genug";
      return false;
    }
    // The first version: uniform over the open kinds' unused shapes.
    std::int64_t r =
        static_cast<std::int64_t>(uniformBelow(engine, std::uint64_t(open)));
    int kind = 0;
    for (; kind < kKinds; ++kind) {
      if (left[kind] < nVersions) continue;
      if (r < left[kind]) break;
      r -= left[kind];
    }
    for (std::int64_t v = 0; v < nVersions; ++v) {
      // Uniform among the kind's unused positions: drawn again while used.
      std::int64_t p;
      do {
        p = static_cast<std::int64_t>(
            uniformBelow(engine, std::uint64_t(weight[kind])));
      } while (used[kind].count(p) != 0);
      used[kind].insert(p);
      --left[kind];
      draws.push_back({kind, p, engine()});
    }
  }

  // One walk picks up every drawn position.
  MatchWalk::Targets targets;
  for (const Draw& d : draws) targets[d.kind].push_back(d.position);
  for (auto& t : targets) std::sort(t.begin(), t.end());
  std::vector<std::pair<Item, std::int64_t>> found[kKinds];
  MatchWalk(settings, byExercise)
      .run(targets, [&](int kind, const Item& item, std::int64_t offset) {
        found[kind].push_back({item, offset});
      });
  std::size_t index = 0;
  for (std::int64_t task = 0; task < tasks; ++task) {
    for (std::int64_t v = 0; v < nVersions; ++v) {
      const Draw& d = draws[index++];
      const std::vector<std::int64_t>& t = targets[d.kind];
      const auto at = std::lower_bound(t.begin(), t.end(), d.position);
      const auto& [item, offset] = found[d.kind][at - t.begin()];
      std::int64_t k = offset;
      if (!byExercise) {
        std::mt19937_64 a0Engine(d.a0Seed);
        k = static_cast<std::int64_t>(
            uniformBelow(a0Engine, std::uint64_t(item.a0Count())));
      }
      (*versions)[v].push_back(makeSheetExercise(item, item.a0(k)));
    }
  }
  return true;
}

std::vector<SheetExercise> chooseExercises(const TaskSettings& settings,
                                           std::uint64_t seed) {
  TaskSettings one = settings;
  one.versions = 1;
  std::vector<std::vector<SheetExercise>> versions;
  std::string error;
  chooseSheet(one, countMatching(one), seed, &versions, &error);
  return versions.empty() ? std::vector<SheetExercise>() : versions[0];
}

}  // namespace tangent::sheet
