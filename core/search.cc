#include "core/search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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

// Up to this magnitude of the bounds, every quantity the solver forms for a
// candidate is an integer below 2^53 or lies at least 2^-28 from one, far
// beyond its rounding error, so whole-number arithmetic predicts exactly
// which candidates it finds whole touching points for: terms like a3*x^3
// stay below 4096^4 = 2^48.
constexpr std::int64_t kExactMagnitude = 4096;

std::int64_t floorMod(std::int64_t a, std::int64_t m) {
  const std::int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// Only the candidates whose touching points are all whole, walked in the
// order of the full walk. For f'(x) = slope, that is
// 3*a3*x^2 + 2*a2*x + (a1 - slope) = 0, whole roots mean:
//  - a3 = 0, a2 != 0: x = (slope - a1) / (2*a2), so slope = a1 + 2*a2*x;
//  - a3 != 0: x1 + x2 = S = -2*a2 / (3*a3) must be whole; with d = x2 - x1
//    (d >= 0, of the parity of S) slope = a1 - 3*a3 * (S^2 - d^2) / 4,
//    which moves monotonically with d.
// a0 only shifts the ordinates, which must lie within the bounds. Every
// candidate found this way is still judged by the solver and both rules.
class TouchingWalk {
 public:
  TouchingWalk(const SearchSettings& settings, const ExerciseSink& sink)
      : settings_(settings),
        sink_(sink),
        lower_(settings.bounds.lower),
        upper_(settings.bounds.upper) {
    // For each a2, the a3 that can give whole touching points, ascending.
    curvatures_.resize(upper_ - lower_ + 1);
    for (std::int64_t a2 = lower_; a2 <= upper_; ++a2) {
      for (std::int64_t a3 = lower_; a3 <= upper_; ++a3) {
        if (a3 == 0 ? a2 != 0 : (2 * a2) % (3 * a3) == 0) {
          curvatures_[a2 - lower_].push_back(a3);
        }
      }
    }
  }

  std::int64_t run() {
    for (std::int64_t a0 = lower_; a0 <= upper_; ++a0) {
      for (std::int64_t a1 = lower_; a1 <= upper_; ++a1) {
        for (std::int64_t a2 = lower_; a2 <= upper_; ++a2) {
          for (std::int64_t a3 : curvatures_[a2 - lower_]) {
            const bool goOn = a3 == 0 ? linear(a0, a1, a2)
                                      : quadratic(a0, a1, a2, a3);
            if (!goOn) return count_;
          }
        }
      }
    }
    return count_;
  }

 private:
  bool inBounds(std::int64_t v) const { return lower_ <= v && v <= upper_; }

  // f(x) in whole numbers; exact within kExactMagnitude.
  static std::int64_t cubic(std::int64_t a0, std::int64_t a1, std::int64_t a2,
                            std::int64_t a3, std::int64_t x) {
    return a0 + x * (a1 + x * (a2 + x * a3));
  }

  bool show(std::int64_t a0, std::int64_t a1, std::int64_t a2,
            std::int64_t a3, std::int64_t slope) {
    const Exercise e{static_cast<double>(a0), static_cast<double>(a1),
                     static_cast<double>(a2), static_cast<double>(a3),
                     static_cast<double>(slope)};
    return judge(e, settings_, sink_, count_);
  }

  bool linear(std::int64_t a0, std::int64_t a1, std::int64_t a2) {
    const std::int64_t step = 2 * std::abs(a2);
    for (std::int64_t slope = lower_ + floorMod(a1 - lower_, step);
         slope <= upper_; slope += step) {
      const std::int64_t x = (slope - a1) / (2 * a2);
      if (inBounds(cubic(a0, a1, a2, 0, x)) && !show(a0, a1, a2, 0, slope)) {
        return false;
      }
    }
    return true;
  }

  bool quadratic(std::int64_t a0, std::int64_t a1, std::int64_t a2,
                 std::int64_t a3) {
    const std::int64_t k = 3 * a3;
    const std::int64_t sum = -2 * a2 / k;
    // d^2 = sum^2 + 4 * (slope - a1) / k; the square roots are only a
    // guide, widened by two, as each slope is checked exactly below.
    const double q1 = double(sum * sum) + 4.0 * double(lower_ - a1) / double(k);
    const double q2 = double(sum * sum) + 4.0 * double(upper_ - a1) / double(k);
    const double qHigh = std::max(q1, q2);
    if (qHigh < 0) return true;
    std::int64_t dLow =
        std::max<std::int64_t>(0, std::int64_t(std::sqrt(std::max(0.0, std::min(q1, q2)))) - 2);
    std::int64_t dHigh = std::int64_t(std::sqrt(qHigh)) + 2;
    if ((dLow - sum) & 1) ++dLow;
    if ((dHigh - sum) & 1) --dHigh;

    auto visit = [&](std::int64_t d) {
      const std::int64_t slope = a1 - k * ((sum - d) / 2) * ((sum + d) / 2);
      if (!inBounds(slope)) return true;
      const std::int64_t x1 = (sum - d) / 2;
      const std::int64_t x2 = (sum + d) / 2;
      if (!inBounds(cubic(a0, a1, a2, a3, x1)) ||
          !inBounds(cubic(a0, a1, a2, a3, x2))) {
        return true;
      }
      return show(a0, a1, a2, a3, slope);
    };
    // The slope grows with d when a3 > 0: walk d so that it rises.
    if (k > 0) {
      for (std::int64_t d = dLow; d <= dHigh; d += 2) {
        if (!visit(d)) return false;
      }
    } else {
      for (std::int64_t d = dHigh; d >= dLow; d -= 2) {
        if (!visit(d)) return false;
      }
    }
    return true;
  }

  const SearchSettings& settings_;
  const ExerciseSink& sink_;
  const std::int64_t lower_;
  const std::int64_t upper_;
  std::vector<std::vector<std::int64_t>> curvatures_;
  std::int64_t count_ = 0;
};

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
  const std::int64_t lower = settings.bounds.lower;
  const std::int64_t upper = settings.bounds.upper;
  // Fewer than five whole numbers in range: no five values can differ.
  if (upper - lower < 4) return 0;
  // Without the filter nearly every candidate is shown, so judging each is
  // already work in proportion to the output.
  if (settings.requireTouchPoint && -kExactMagnitude <= lower &&
      upper <= kExactMagnitude) {
    return TouchingWalk(settings, sink).run();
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
