// What decides the tasks of a sheet: the kinds of task, the ranges of the
// numbers, the filters, how many tasks in how many versions, and how the
// working solves. A sheet's code holds all of it with the seed.
#ifndef TANGENT_SHEET_SETTINGS_H_
#define TANGENT_SHEET_SETTINGS_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "core/exercise.h"
#include "sheet/task.h"

namespace tangent::sheet {

class TaskKind;

// The widest bounds a sheet takes. Within them the whole-number shape
// enumeration is exact, and every count fits 64 bits.
constexpr std::int32_t kSheetMagnitude = 100000;

// The widest range of the touching points' ordinates.
constexpr std::int32_t kOrdinateMagnitude = 10000000;

// The most tasks a run makes, over all its versions, and the most versions.
// The draw holds what it has counted for each task: at ±100,000, 50,000
// tasks took up to 500 MB and some 30 s (through), 100,000 took 0.9 to
// 1.5 GB and up to 62 s.
constexpr std::int64_t kMaxTasks = 50000;
constexpr int kMaxVersions = 100;

struct TaskSettings {
  // The kinds of task in the order the sheet groups them; empty means the
  // tangents of a given slope alone.
  std::vector<const TaskKind*> kinds;
  Bounds bounds;  // every given number
  // Where touching points may lie, and their ordinates; unset, the bounds.
  std::optional<Bounds> x, y;
  bool all = false;           // tasks without a touching point too
  int points = 0;             // 1 or 2: exactly that many touching points
  int degree = 0;             // 2: a3 = 0 only; 3: a3 != 0 only
  bool repeatShapes = false;  // two tasks may differ only in a0
  std::int64_t count = 10;    // tasks in each version
  bool inOrder = false;       // the search's order instead of a random choice
  int versions = 1;           // versions of the sheet, for groups
  Formula formula = Formula::PQ;
  bool axes = false;   // where each line meets the axes, and its triangle
  bool angle = false;  // each line's angle of slope

  Bounds xRange() const { return x.value_or(bounds); }
  Bounds yRange() const { return y.value_or(bounds); }
};

// Whether the tasks' spaces of both are the same: they may differ in how
// many tasks are drawn from them and how, not in which tasks there are.
bool sameSpaces(const TaskSettings& a, const TaskSettings& b);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_SETTINGS_H_
