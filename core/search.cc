#include "core/search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

// Walks only the candidates whose touching points can be whole and lie
// within the bounds, in the order of the full walk: for each a0 and a1 the
// touching shapes are found again, and those whose ordinates fit this a0
// are judged. So the memory stays that of the shape enumerator, and the
// first exercise shows as early as in the full walk. Every candidate shown
// is still judged by the solver and both rules.
std::int64_t walkTouchingShapes(const SearchSettings& settings,
                                const ExerciseSink& sink) {
  const TouchingShapes shapes(settings.bounds);
  const std::int64_t lower = settings.bounds.lower;
  const std::int64_t upper = settings.bounds.upper;
  std::int64_t count = 0;
  for (std::int64_t a0 = lower; a0 <= upper; ++a0) {
    for (std::int64_t a1 = lower; a1 <= upper; ++a1) {
      if (a1 == a0) continue;
      const bool going = shapes.forEach(a1, [&](const TouchingShape& t) {
        if (a0 < t.a0Low || a0 > t.a0High) return true;
        const Shape& s = t.shape;
        const Exercise e{double(a0), double(s.a1), double(s.a2), double(s.a3),
                         double(s.slope)};
        return judge(e, settings, sink, count);
      });
      if (!going) return count;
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
  // Without the filter a large share of the candidates is shown (a quarter
  // at -15..15), so judging each is already work in proportion to the
  // output.
  if (settings.requireTouchPoint && withinProvenBounds(settings.bounds)) {
    return walkTouchingShapes(settings, sink);
  }
  return walkEveryCandidate(settings, sink);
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
