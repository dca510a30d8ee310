#include "core/search.h"

#include <cmath>

#include "core/solver.h"

namespace tangent {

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
             isWholeNumber(s.x2) && isWholeNumber(s.y1) &&
             isWholeNumber(s.y2);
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
  const double lower = settings.bounds.lower;
  const double upper = settings.bounds.upper;
  std::int64_t count = 0;
  Exercise e;
  for (e.a0 = lower; e.a0 <= upper; e.a0 += 1.0) {
    for (e.a1 = lower; e.a1 <= upper; e.a1 += 1.0) {
      for (e.a2 = lower; e.a2 <= upper; e.a2 += 1.0) {
        for (e.a3 = lower; e.a3 <= upper; e.a3 += 1.0) {
          for (e.slope = lower; e.slope <= upper; e.slope += 1.0) {
            const TangentSolution s = solveTangentPoints(e);
            if (!hasNiceSolution(s, settings) || !hasDistinctValues(e)) {
              continue;
            }
            ++count;
            if (!sink(e, s)) return count;
          }
        }
      }
    }
  }
  return count;
}

}  // namespace tangent
