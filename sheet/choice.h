// Which exercises go on a worksheet: the settings a teacher gives, how many
// exercises match them, and a choice among those that is made again, byte
// for byte, from the same settings and seed on every machine.
#ifndef TANGENT_SHEET_CHOICE_H_
#define TANGENT_SHEET_CHOICE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/exercise.h"
#include "sheet/settings.h"
#include "sheet/task.h"

namespace tangent::sheet {

// One exercise of the sheet in whole numbers: f(x) = a0 + a1*x + a2*x^2 +
// a3*x^3 and the slope, with its touching points in order of increasing x.
struct SheetExercise {
  std::int64_t a0 = 0, a1 = 0, a2 = 0, a3 = 0, slope = 0;
  int points = 0;  // 0, 1 or 2
  std::int64_t x[2] = {0, 0};
  std::int64_t y[2] = {0, 0};

  // The same exercise as the solver takes it.
  Exercise exercise() const {
    return {double(a0), double(a1), double(a2), double(a3), double(slope)};
  }
};

// The task of the slope kind that shows this exercise.
Task taskOf(const SheetExercise& e);

// What makes two tasks equally hard: the degree of f and the number of
// touching points. Task i has the same kind in every version of a sheet.
enum class Kind {
  ParabolaOnePoint,
  CubicNoPoint,
  CubicOnePoint,
  CubicTwoPoints
};
constexpr int kKinds = 4;

Kind kindOf(const SheetExercise& e);

// "Parabeln mit einem Berührpunkt", for messages.
std::string describeKind(Kind kind);

// How many exercises match, and how many different shapes they have, in
// all and by kind.
struct MatchCount {
  std::int64_t exercises = 0;
  std::int64_t shapes = 0;
  std::int64_t kindExercises[kKinds] = {};
  std::int64_t kindShapes[kKinds] = {};
};

MatchCount countMatching(const TaskSettings& settings);

// Whether countMatching gives the same for both: they may differ in how
// the choice takes from the matching exercises (how many, how many
// versions, in order, shapes repeated), not in which exercises match.
bool sameSearch(const TaskSettings& a, const TaskSettings& b);

// The tasks of every version of the sheet numbered `seed`, as
// versions[v][i], from `counts` (countMatching of the same settings).
//
// The draw goes task by task, and for each task version by version, from
// one stream of the seed: so a sheet with one task more begins with the
// tasks of the shorter one. The first version's task takes a shape (or,
// with repeatShapes, an exercise) uniformly among those not yet used in
// the run, of the kinds that still have one left for every version; each
// further version takes one uniformly among the unused ones of that kind.
// A shape's a0 is then uniform among its a0 values. Returns false with a
// German message when the run needs more shapes of a kind than there are.
bool chooseSheet(const TaskSettings& settings, const MatchCount& counts,
                 std::uint64_t seed,
                 std::vector<std::vector<SheetExercise>>* versions,
                 std::string* error);

// The exercises of the one version numbered `seed`, in sheet order. The
// caller has checked that enough match (countMatching).
std::vector<SheetExercise> chooseExercises(const TaskSettings& settings,
                                           std::uint64_t seed);

// A number in [0, n) from 64-bit draws, without the bias of a plain
// remainder; the same on every machine for the same draws.
template <typename Engine>
std::uint64_t uniformBelow(Engine& engine, std::uint64_t n) {
  // Draws at or above the largest multiple of n are drawn again.
  const std::uint64_t rest = (0 - n) % n;  // 2^64 mod n
  for (;;) {
    const std::uint64_t x = engine();
    if (x >= rest) return x % n;
  }
}

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_CHOICE_H_
