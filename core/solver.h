// The touching points of lines of a given slope on the graph of a cubic:
// the solutions of f'(x) = slope and the function values there.
#ifndef TANGENT_CORE_SOLVER_H_
#define TANGENT_CORE_SOLVER_H_

#include "core/exercise.h"

namespace tangent {

// f(x), formed as ((a1*x + a0) + (a2*x)*x) + ((a3*x)*x)*x, each step rounded.
double evaluateCubic(const Exercise& exercise, double x);

// Solves 3*a3*x^2 + 2*a2*x + (a1 - slope) = 0 in binary64, comparing with
// zero exactly. Whether the results are whole is for the caller to judge.
TangentSolution solveTangentPoints(const Exercise& exercise);

}  // namespace tangent

#endif  // TANGENT_CORE_SOLVER_H_
