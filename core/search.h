// The exercise search: walks every combination of the five given values
// within the bounds, solves each, and hands the presentable ones to a sink.
#ifndef TANGENT_CORE_SEARCH_H_
#define TANGENT_CORE_SEARCH_H_

#include <cstdint>
#include <functional>

#include "core/exercise.h"

namespace tangent {

// Receives each accepted exercise, in enumeration order, before the search
// moves on. Returning false ends the search early (the output has failed).
using ExerciseSink =
    std::function<bool(const Exercise&, const TangentSolution&)>;

// A search: walks the candidates for `settings`, hands the accepted ones to
// the sink and returns how many it accepted. The dialogue takes one, so
// tests and benchmarks can put another in its place.
using SearchFunction =
    std::function<std::int64_t(const SearchSettings&, const ExerciseSink&)>;

// True when v equals its truncation toward zero.
bool isWholeNumber(double v);

// Rule 1: the touching points are whole and their ordinates lie within the
// bounds; an exercise without touching points passes unless one is required.
bool hasNiceSolution(const TangentSolution& solution,
                     const SearchSettings& settings);

// Rule 2: a0, a1, a2, a3 and slope are pairwise different.
bool hasDistinctValues(const Exercise& exercise);

// Walks a0, a1, a2, a3, slope (slope fastest), each upward from lower to
// upper, and passes every candidate that meets both rules to the sink.
// Returns how many were accepted. Whether touching points are whole is
// decided in whole numbers, exact at every 32-bit bound; within
// kProvenMagnitude (core/shapes.h) that is what walkEveryCandidate decides.
// Candidates that cannot pass are skipped unseen, so the work follows the
// output and the first exercise comes at once.
std::int64_t searchExercises(const SearchSettings& settings,
                             const ExerciseSink& sink);

// The same walk judging every one of the (upper - lower + 1)^5 candidates
// by the binary64 solver: the literal reference, sound within
// kProvenMagnitude.
std::int64_t walkEveryCandidate(const SearchSettings& settings,
                                const ExerciseSink& sink);

}  // namespace tangent

#endif  // TANGENT_CORE_SEARCH_H_
