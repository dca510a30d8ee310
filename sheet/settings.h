// What decides the tasks of a sheet: the kinds of task, the ranges of the
// numbers, the filters, how many tasks in how many versions, and how the
// working solves. A sheet's code holds all of it with the seed.
#ifndef TANGENT_SHEET_SETTINGS_H_
#define TANGENT_SHEET_SETTINGS_H_

#include <cstdint>
#include <vector>

#include "core/exercise.h"

namespace tangent::sheet {

class TaskKind;

// The widest bounds a sheet takes. Within them the whole-number shape
// enumeration is exact, and every count fits 64 bits.
constexpr std::int32_t kSheetMagnitude = 1000;

// The most tasks a run makes, over all its versions, and the most versions.
constexpr std::int64_t kMaxTasks = 100000;
constexpr int kMaxVersions = 100;

// How the working solves a quadratic equation: the p-q formula, or the abc
// formula ("Mitternachtsformel"), as schools teach one or the other.
enum class Formula { PQ, ABC };

struct TaskSettings {
  // The kinds of task in the order the sheet groups them; empty means the
  // tangents of a given slope alone.
  std::vector<const TaskKind*> kinds;
  Bounds bounds;              // every given number
  bool all = false;           // tasks without a touching point too
  int points = 0;             // 1 or 2: exactly that many touching points
  int degree = 0;             // 2: a3 = 0 only; 3: a3 != 0 only
  bool repeatShapes = false;  // two tasks may differ only in a0
  std::int64_t count = 10;    // tasks in each version
  bool inOrder = false;       // the search's order instead of a random choice
  int versions = 1;           // versions of the sheet, for groups
  Formula formula = Formula::PQ;
};

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_SETTINGS_H_
