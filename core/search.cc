#include "core/search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <vector>

#include "core/shapes.h"
#include "core/solver.h"

namespace tangent {
namespace {

// Judges one candidate by the solver and both rules, and shows it if it
// passes. Returns false when the sink asks to stop.
bool judge(const Exercise& e, const SearchSettings& settings,
           const ExerciseSink& sink, std::int64_t& count) {
  const TangentSolution s = solveTangentPoints(e);
  if (!hasNiceSolution(s, settings) || !hasDistinctValues(e)) return true;
  ++count;
  return sink(e, s);
}

// Shows the exercise of touching shape `t` with this a0, if a0 is one of
// its a0 and differs from its four values. The shape's numbers are exact,
// and within kProvenMagnitude they are the solver's (shapes.cc).
bool showShape(const TouchingShape& t, std::int64_t a0,
               const ExerciseSink& sink, std::int64_t& count) {
  const Shape& s = t.shape;
  if (a0 < t.a0Low || a0 > t.a0High || a0 == s.a1 || a0 == s.a2 || a0 == s.a3 ||
      a0 == s.slope) {
    return true;
  }
  ++count;
  const Exercise e{double(a0), double(s.a1), double(s.a2), double(s.a3),
                   double(s.slope)};
  return sink(e, solutionOf(t, a0));
}

// The touching shapes of every a1, kept while they are few and cheap to
// find, so that each a0 only looks them over instead of finding them
// again. Kept only where the bounds keep the work of finding them small
// (below), so every value fits 32 bits and a rise 64; at 56 bytes a shape
// the largest list is 7.3 MB, which keeps the program under 16 MB at every
// bound. -70..70 has 90,570 touching shapes.
struct KeptShape {
  std::int64_t rise1, rise2;
  std::int32_t a1, a2, a3, slope, x1, x2, a0Low, a0High;
  TouchCount kind;

  explicit KeptShape(const TouchingShape& t)
      : rise1(t.rise1),
        rise2(t.rise2),
        a1(static_cast<std::int32_t>(t.shape.a1)),
        a2(static_cast<std::int32_t>(t.shape.a2)),
        a3(static_cast<std::int32_t>(t.shape.a3)),
        slope(static_cast<std::int32_t>(t.shape.slope)),
        x1(static_cast<std::int32_t>(t.x1)),
        x2(static_cast<std::int32_t>(t.x2)),
        a0Low(static_cast<std::int32_t>(t.a0Low)),
        a0High(static_cast<std::int32_t>(t.a0High)),
        kind(t.kind) {}

  TouchingShape shape() const {
    TouchingShape t;
    t.shape = {a1, a2, a3, slope};
    t.kind = kind;
    t.x1 = x1;
    t.x2 = x2;
    t.rise1 = rise1;
    t.rise2 = rise2;
    t.a0Low = a0Low;
    t.a0High = a0High;
    return t;
  }
};
constexpr std::size_t kKeptShapes = 1 << 17;
// Finding them all may take this many pair visits before the first
// exercise shows.
constexpr std::int64_t kKeepWork = std::int64_t{1} << 22;

// Walks only the candidates whose touching points are whole and lie within
// the bounds, in the order of the full walk: for each a0 and a1 the
// touching shapes whose ordinates fit this a0. The shapes come from the
// kept list where there is one, else they are found again for each a0 and
// a1, so the memory stays that of the shape enumerator at any bounds and
// the first exercise shows as early as in the full walk.
std::int64_t walkTouchingShapes(const SearchSettings& settings,
                                const ExerciseSink& sink) {
  const TouchingShapes shapes(settings.bounds);
  const std::int64_t lower = settings.bounds.lower;
  const std::int64_t upper = settings.bounds.upper;
  std::int64_t count = 0;
  if (shapes.pairCount() == 0) return 0;

  // In blocks, not one array: an array that doubles holds the old and the
  // new copy together just as the list is full, twice the memory.
  std::deque<KeptShape> kept;
  std::vector<std::size_t>
      start;  // kept[start[i]..start[i+1]) has a1 = lower + i
  if (shapes.pairCount() * (upper - lower + 1) <= kKeepWork) {
    start.reserve(static_cast<std::size_t>(upper - lower + 2));
    for (std::int64_t a1 = lower; a1 <= upper; ++a1) {
      start.push_back(kept.size());
      const bool fits = shapes.forEach(a1, [&](const TouchingShape& t) {
        kept.emplace_back(t);
        return kept.size() <= kKeptShapes;
      });
      if (!fits) break;
    }
    start.push_back(kept.size());
    if (kept.size() > kKeptShapes) {
      std::deque<KeptShape>().swap(kept);
      std::vector<std::size_t>().swap(start);
    }
  }

  for (std::int64_t a0 = lower; a0 <= upper; ++a0) {
    for (std::int64_t a1 = lower; a1 <= upper; ++a1) {
      if (a1 == a0) continue;
      if (!start.empty()) {
        const auto i = static_cast<std::size_t>(a1 - lower);
        for (std::size_t j = start[i]; j < start[i + 1]; ++j) {
          const KeptShape& k = kept[j];
          // Most a0 leave a shape out: look before building it.
          if (a0 < k.a0Low || a0 > k.a0High) continue;
          if (!showShape(k.shape(), a0, sink, count)) return count;
        }
        continue;
      }
      const bool going = shapes.forEach(a1, [&](const TouchingShape& t) {
        return showShape(t, a0, sink, count);
      });
      if (!going) return count;
    }
  }
  return count;
}

// Shows every exercise of the prefix (a0, a1, a2, a3), whose four values
// differ, slope upward: those without a touching point, and those whose
// touching points are whole with ordinates within the bounds. No other
// candidate passes the rules.
bool walkSlopes(const ShapeSlopes& slopes, std::int64_t a0, std::int64_t a1,
                std::int64_t a2, std::int64_t a3, const ExerciseSink& sink,
                std::int64_t& count) {
  auto touching = [&] {
    return slopes.forEach(a1, a2, a3, [&](const TouchingShape& t) {
      return showShape(t, a0, sink, count);
    });
  };
  if (a3 == 0) return touching();  // a2 != 0: always one touching point
  // No touching point when the discriminant 4*a2^2 - 12*a3*(a1 - slope) is
  // negative: 3*a3*(a1 - slope) > a2^2, that is slope <= a1 - k for a3 > 0
  // and slope >= a1 + k for a3 < 0, with k = floor(a2^2 / 3|a3|) + 1. So
  // these slopes lie below all touching ones when a3 > 0, above them when
  // a3 < 0. a2^2 < 2^62 fits.
  const std::int64_t k = a2 * a2 / (3 * (a3 < 0 ? -a3 : a3)) + 1;
  const std::int64_t low = a3 > 0 ? slopes.lower() : a1 + k;
  const std::int64_t high = a3 > 0 ? a1 - k : slopes.upper();
  auto without = [&] {
    Exercise e{double(a0), double(a1), double(a2), double(a3), 0};
    for (std::int64_t slope = std::max(low, slopes.lower());
         slope <= std::min(high, slopes.upper()); ++slope) {
      if (slope == a0 || slope == a2 || slope == a3) continue;
      ++count;
      e.slope = double(slope);
      if (!sink(e, TangentSolution{})) return false;
    }
    return true;
  };
  return a3 > 0 ? without() && touching() : touching() && without();
}

// The full walk without the filter, in its order, deciding by whole
// numbers, and skipping whole subtrees that the rule of five different
// values rejects: a1 = a0 rejects every a2, a3 and slope, and so on.
std::int64_t walkWithoutFilter(const SearchSettings& settings,
                               const ExerciseSink& sink) {
  const ShapeSlopes slopes(settings.bounds);
  const std::int64_t lower = settings.bounds.lower;
  const std::int64_t upper = settings.bounds.upper;
  std::int64_t count = 0;
  for (std::int64_t a0 = lower; a0 <= upper; ++a0) {
    for (std::int64_t a1 = lower; a1 <= upper; ++a1) {
      if (a1 == a0) continue;
      for (std::int64_t a2 = lower; a2 <= upper; ++a2) {
        if (a2 == a0 || a2 == a1) continue;
        for (std::int64_t a3 = lower; a3 <= upper; ++a3) {
          if (a3 == a0 || a3 == a1 || a3 == a2) continue;
          if (!walkSlopes(slopes, a0, a1, a2, a3, sink, count)) return count;
        }
      }
    }
  }
  return count;
}

}  // namespace

bool isWholeNumber(double v) { return v == std::trunc(v); }

bool hasNiceSolution(const TangentSolution& s, const SearchSettings& settings) {
  const double lower = settings.bounds.lower;
  const double upper = settings.bounds.upper;
  auto inBounds = [&](double y) { return lower <= y && y <= upper; };
  switch (s.kind) {
    case TouchCount::One:
      return inBounds(s.y1) && isWholeNumber(s.x1) && isWholeNumber(s.y1);
    case TouchCount::Two:
      return inBounds(s.y1) && inBounds(s.y2) && isWholeNumber(s.x1) &&
             isWholeNumber(s.x2) && isWholeNumber(s.y1) && isWholeNumber(s.y2);
    case TouchCount::None:
    case TouchCount::Infinite:
      break;
  }
  return !settings.requireTouchPoint;
}

bool hasDistinctValues(const Exercise& e) {
  const double v[] = {e.a0, e.a1, e.a2, e.a3, e.slope};
  for (int i = 0; i < 5; ++i) {
    for (int j = i + 1; j < 5; ++j) {
      if (v[i] == v[j]) return false;
    }
  }
  return true;
}

std::int64_t searchExercises(const SearchSettings& settings,
                             const ExerciseSink& sink) {
  const std::int64_t lower = settings.bounds.lower;
  const std::int64_t upper = settings.bounds.upper;
  // Fewer than five whole numbers in range: no five values can differ.
  if (upper - lower < 4) return 0;
  if (settings.requireTouchPoint) return walkTouchingShapes(settings, sink);
  return walkWithoutFilter(settings, sink);
}

std::int64_t walkEveryCandidate(const SearchSettings& settings,
                                const ExerciseSink& sink) {
  const double lower = settings.bounds.lower;
  const double upper = settings.bounds.upper;
  std::int64_t count = 0;
  Exercise e;
  for (e.a0 = lower; e.a0 <= upper; e.a0 += 1.0) {
    for (e.a1 = lower; e.a1 <= upper; e.a1 += 1.0) {
      for (e.a2 = lower; e.a2 <= upper; e.a2 += 1.0) {
        for (e.a3 = lower; e.a3 <= upper; e.a3 += 1.0) {
          for (e.slope = lower; e.slope <= upper; e.slope += 1.0) {
            if (!judge(e, settings, sink, count)) return count;
          }
        }
      }
    }
  }
  return count;
}

}  // namespace tangent
