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

// The touching-point walk is used while both bounds lie within this
// magnitude. There every root and ordinate the solver forms is either a
// whole number computed exactly (terms like a3*x^3 stay below 2^32) or lies
// more than 2^-20 from any whole number, far beyond its rounding error of
// under 2^-40, so whole-number arithmetic predicts exactly which candidates
// have whole touching points. Its table of such candidates grows with the
// square of the range and stays below 30 MB here; wider bounds would ask
// for a sheet of over 80 GB, and the full walk needs no memory for it.
constexpr std::int64_t kTouchingWalkMagnitude = 256;

std::int64_t floorMod(std::int64_t a, std::int64_t m) {
  const std::int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// Walks only the candidates whose touching points can be whole and lie
// within the bounds, in the order of the full walk. For f'(x) = slope, that
// is 3*a3*x^2 + 2*a2*x + (a1 - slope) = 0, whole roots mean:
//  - a3 = 0, a2 != 0: x = (slope - a1) / (2*a2), so slope = a1 + 2*a2*x;
//  - a3 != 0: x1 + x2 = S = -2*a2 / (3*a3) must be whole, and with
//    d = x2 - x1 (d >= 0, of the parity of S) slope = a1 - 3*a3*(S^2 - d^2)/4,
//    which moves monotonically with d.
// None of this depends on a0, which only shifts the ordinates f(x1), f(x2):
// each (a1, a2, a3, slope) with whole touching points is found once, with
// the range of a0 that puts both ordinates within the bounds. Every
// candidate shown is still judged by the solver and both rules.
class TouchingWalk {
 public:
  TouchingWalk(const SearchSettings& settings, const ExerciseSink& sink)
      : settings_(settings),
        sink_(sink),
        lower_(settings.bounds.lower),
        upper_(settings.bounds.upper) {}

  std::int64_t run() {
    // The first pass finds the candidates for each a1 just before it needs
    // them, so the first exercise shows as early as in the full walk.
    for (std::int64_t a1 = lower_; a1 <= upper_; ++a1) {
      const std::size_t begin = candidates_.size();
      addCandidates(a1);
      if (!showAll(lower_, begin)) return count_;
    }
    for (std::int64_t a0 = lower_ + 1; a0 <= upper_; ++a0) {
      if (!showAll(a0, 0)) return count_;
    }
    return count_;
  }

 private:
  struct Candidate {
    std::int16_t a1, a2, a3, slope;
    std::int16_t a0Low, a0High;  // both ordinates within the bounds
  };

  bool inBounds(std::int64_t v) const { return lower_ <= v && v <= upper_; }

  // f(x) - a0, in whole numbers.
  static std::int64_t rise(std::int64_t a1, std::int64_t a2, std::int64_t a3,
                           std::int64_t x) {
    return x * (a1 + x * (a2 + x * a3));
  }

  void add(std::int64_t a1, std::int64_t a2, std::int64_t a3,
           std::int64_t slope, std::int64_t rise1, std::int64_t rise2) {
    const std::int64_t low = std::max(lower_, lower_ - std::min(rise1, rise2));
    const std::int64_t high = std::min(upper_, upper_ - std::max(rise1, rise2));
    // Repeated values among these four reject every a0 alike.
    const bool distinct = a1 != a2 && a1 != a3 && a1 != slope && a2 != a3 &&
                          a2 != slope && a3 != slope;
    if (low > high || !distinct) return;
    candidates_.push_back({std::int16_t(a1), std::int16_t(a2), std::int16_t(a3),
                           std::int16_t(slope), std::int16_t(low),
                           std::int16_t(high)});
  }

  // Appends, in the order of the full walk, the candidates of this a1 whose
  // a2 and a3 can give whole touching points.
  void addCandidates(std::int64_t a1) {
    for (std::int64_t a2 = lower_; a2 <= upper_; ++a2) {
      for (std::int64_t a3 = lower_; a3 <= upper_; ++a3) {
        if (a3 == 0) {
          if (a2 != 0) addLinear(a1, a2);
        } else if ((2 * a2) % (3 * a3) == 0) {
          addQuadratic(a1, a2, a3);
        }
      }
    }
  }

  void addLinear(std::int64_t a1, std::int64_t a2) {
    const std::int64_t step = 2 * std::abs(a2);
    for (std::int64_t slope = lower_ + floorMod(a1 - lower_, step);
         slope <= upper_; slope += step) {
      const std::int64_t r = rise(a1, a2, 0, (slope - a1) / (2 * a2));
      add(a1, a2, 0, slope, r, r);
    }
  }

  void addQuadratic(std::int64_t a1, std::int64_t a2, std::int64_t a3) {
    const std::int64_t k = 3 * a3;
    const std::int64_t sum = -2 * a2 / k;
    // d^2 = sum^2 + 4 * (slope - a1) / k. The square roots only guide the
    // walk, widened by two, as each slope is checked exactly below.
    const double square = static_cast<double>(sum * sum);
    const double q1 = square + 4.0 * static_cast<double>(lower_ - a1) / k;
    const double q2 = square + 4.0 * static_cast<double>(upper_ - a1) / k;
    const double qHigh = std::max(q1, q2);
    if (qHigh < 0) return;
    const double qLow = std::max(0.0, std::min(q1, q2));
    std::int64_t dLow = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(std::sqrt(qLow)) - 2);
    std::int64_t dHigh = static_cast<std::int64_t>(std::sqrt(qHigh)) + 2;
    if ((dLow - sum) & 1) ++dLow;
    if ((dHigh - sum) & 1) --dHigh;

    auto visit = [&](std::int64_t d) {
      const std::int64_t x1 = (sum - d) / 2;
      const std::int64_t x2 = (sum + d) / 2;
      const std::int64_t slope = a1 - k * x1 * x2;
      if (inBounds(slope)) {
        add(a1, a2, a3, slope, rise(a1, a2, a3, x1), rise(a1, a2, a3, x2));
      }
    };
    // The slope grows with d when a3 > 0: walk d so that it rises.
    if (k > 0) {
      for (std::int64_t d = dLow; d <= dHigh; d += 2) visit(d);
    } else {
      for (std::int64_t d = dHigh; d >= dLow; d -= 2) visit(d);
    }
  }

  // Judges, for this a0, the candidates from `begin` on.
  bool showAll(std::int64_t a0, std::size_t begin) {
    const double x0 = static_cast<double>(a0);
    for (std::size_t i = begin; i < candidates_.size(); ++i) {
      const Candidate& c = candidates_[i];
      if (a0 < c.a0Low || a0 > c.a0High) continue;
      const Exercise e{x0, double(c.a1), double(c.a2), double(c.a3),
                       double(c.slope)};
      if (!judge(e, settings_, sink_, count_)) return false;
    }
    return true;
  }

  const SearchSettings& settings_;
  const ExerciseSink& sink_;
  const std::int64_t lower_;
  const std::int64_t upper_;
  std::vector<Candidate> candidates_;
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
  if (settings.requireTouchPoint && -kTouchingWalkMagnitude <= lower &&
      upper <= kTouchingWalkMagnitude) {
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
