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

namespace tangent::sheet {
namespace {

// A matching shape with the range of a0 that keeps its ordinates within
// the bounds; the a0 equal to one of the shape's four values are left out
// of that range.
struct Item {
  Shape shape;
  TouchCount kind = TouchCount::None;
  std::int64_t a0Low = 0, a0High = 0;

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

bool matchesFilters(const SheetSettings& s, TouchCount kind, std::int64_t a3) {
  if (s.points != 0 && static_cast<int>(kind) != s.points) return false;
  if (s.degree == 2 && a3 != 0) return false;
  if (s.degree == 3 && a3 == 0) return false;
  return true;
}

// Shapes without a touching point exist only for true cubics: f'(x) =
// slope has no root when 3*a3*(a1 - slope) > a2^2. For a3 > 0 that is
// slope <= a1 - k, for a3 < 0 slope >= a1 + k, with k = a2^2 div 3|a3| + 1.
// Every a0 of the range other than the four values matches.
bool wantsShapesWithoutPoints(const SheetSettings& s) {
  return s.all && s.points == 0 && s.degree != 2;
}

// Walks the matching shapes in one fixed order, touching shapes first,
// then those without a touching point, and hands out those that hold the
// requested positions. A position counts shapes (each weighs 1) or, when
// `byExercise`, exercises (a shape weighs its number of a0 values).
class MatchWalk {
 public:
  MatchWalk(const SheetSettings& settings, bool byExercise)
      : s_(settings),
        byExercise_(byExercise),
        lower_(settings.bounds.lower),
        upper_(settings.bounds.upper) {}

  // Calls hit(item, offset) for each target position, in increasing order
  // of position; `targets` must be sorted. Returns the total weight.
  template <typename Hit>
  std::int64_t run(const std::vector<std::int64_t>& targets, Hit&& hit) {
    targets_ = &targets;
    next_ = 0;
    base_ = 0;
    exercises_ = shapes_ = 0;
    const TouchingShapes touching(s_.bounds);
    for (std::int64_t a1 = lower_; a1 <= upper_; ++a1) {
      touching.forEach(a1, [&](const TouchingShape& t) {
        if (!matchesFilters(s_, t.kind, t.shape.a3)) return true;
        offer(Item{t.shape, t.kind, t.a0Low, t.a0High}, hit);
        return true;
      });
    }
    if (wantsShapesWithoutPoints(s_)) walkShapesWithoutPoints(hit);
    return base_;
  }

  std::int64_t exercises() const { return exercises_; }
  std::int64_t shapes() const { return shapes_; }

 private:
  bool wanted(std::int64_t weight) const {
    return next_ < targets_->size() && (*targets_)[next_] < base_ + weight;
  }

  template <typename Hit>
  void offer(const Item& item, Hit& hit) {
    const std::int64_t a0s = item.a0Count();
    if (a0s <= 0) return;
    ++shapes_;
    exercises_ += a0s;
    const std::int64_t weight = byExercise_ ? a0s : 1;
    while (wanted(weight)) hit(item, (*targets_)[next_++] - base_);
    base_ += weight;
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
        shapes_ += family;
        exercises_ += family * (n - 4);
        if (!wanted(family * perShape)) {
          base_ += family * perShape;
          continue;
        }
        for (std::int64_t a1 = lower_; a1 <= upper_; ++a1) {
          if (a1 == a2 || a1 == a3) continue;
          const std::int64_t shapes = countWithoutPoints(a1, a2, a3, k);
          if (!wanted(shapes * perShape)) {
            base_ += shapes * perShape;
            continue;
          }
          std::int64_t low, high;
          slopesWithoutPoints(a1, a3, k, &low, &high);
          for (std::int64_t slope = low; slope <= high; ++slope) {
            if (slope == a2 || slope == a3) continue;
            const Item item{
                {a1, a2, a3, slope}, TouchCount::None, lower_, upper_};
            while (wanted(perShape)) hit(item, (*targets_)[next_++] - base_);
            base_ += perShape;
          }
        }
      }
    }
  }

  const SheetSettings& s_;
  const bool byExercise_;
  const std::int64_t lower_, upper_;
  const std::vector<std::int64_t>* targets_ = nullptr;
  std::size_t next_ = 0;
  std::int64_t base_ = 0;
  std::int64_t exercises_ = 0, shapes_ = 0;
};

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

Exercise exerciseOf(const Shape& s, std::int64_t a0) {
  return {double(a0), double(s.a1), double(s.a2), double(s.a3),
          double(s.slope)};
}

std::vector<SheetExercise> chooseInOrder(const SheetSettings& s) {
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

}  // namespace

MatchCount countMatching(const SheetSettings& settings) {
  MatchWalk walk(settings, false);
  walk.run({}, [](const Item&, std::int64_t) {});
  return {walk.exercises(), walk.shapes()};
}

std::vector<SheetExercise> chooseExercises(const SheetSettings& settings,
                                           std::uint64_t seed) {
  if (settings.inOrder) return chooseInOrder(settings);

  const bool byExercise = settings.repeatShapes;
  const MatchCount matches = countMatching(settings);
  const std::int64_t total = byExercise ? matches.exercises : matches.shapes;
  const std::int64_t n = std::min(settings.count, total);

  // n different positions, in the order drawn.
  std::mt19937_64 engine(seed);
  std::vector<std::int64_t> drawn;
  std::unordered_set<std::int64_t> taken;
  while (static_cast<std::int64_t>(drawn.size()) < n) {
    const auto p = static_cast<std::int64_t>(
        uniformBelow(engine, static_cast<std::uint64_t>(total)));
    if (taken.insert(p).second) drawn.push_back(p);
  }

  std::vector<std::int64_t> sorted = drawn;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::pair<Item, std::int64_t>> found;  // in sorted order
  found.reserve(sorted.size());
  MatchWalk(settings, byExercise)
      .run(sorted, [&](const Item& item, std::int64_t offset) {
        found.push_back({item, offset});
      });

  std::vector<SheetExercise> chosen;
  chosen.reserve(drawn.size());
  for (std::int64_t p : drawn) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), p);
    const auto& [item, offset] = found[at - sorted.begin()];
    // A shape drawn as a whole gets one of its a0 values, drawn in sheet
    // order after all the shapes.
    const std::int64_t k =
        byExercise ? offset
                   : static_cast<std::int64_t>(uniformBelow(
                         engine, static_cast<std::uint64_t>(item.a0Count())));
    chosen.push_back(makeSheetExercise(exerciseOf(item.shape, item.a0(k))));
  }
  return chosen;
}

}  // namespace tangent::sheet
