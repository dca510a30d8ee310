// Which tasks go on a worksheet: for each kind the sheet asks, its share of
// the tasks drawn from the kind's space (draw.h), made again, byte for
// byte, from the same settings and seed on every machine; or, in the
// search's order, the console program's first exercises.
#ifndef TANGENT_SHEET_CHOICE_H_
#define TANGENT_SHEET_CHOICE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/exercise.h"
#include "sheet/result.h"
#include "sheet/settings.h"
#include "sheet/space.h"
#include "sheet/task.h"

namespace tangent::sheet {

// The kinds of a sheet in the order it groups them.
std::vector<const TaskKind*> kindsOf(const TaskSettings& s);

// How many tasks of each kind a version holds: the count split evenly,
// the first kinds taking one more.
std::vector<std::int64_t> sharesOf(const TaskSettings& s);

// The spaces of a sheet's kinds, made once and kept for the next sheet of
// the same spaces (the web page changes one setting at a time).
class SheetSpaces {
 public:
  // The spaces of these settings, made anew unless sameSpaces() holds.
  std::vector<std::unique_ptr<TaskSpace>>& of(const TaskSettings& s);

 private:
  bool made_ = false;
  TaskSettings madeFor_;
  std::vector<std::unique_ptr<TaskSpace>> spaces_;
};

// The tasks of every version of the sheet numbered `seed`, as versions[v]
// with the tasks of each kind in a row, in the order of the kinds; or a
// German line where too few tasks match.
Result<std::vector<std::vector<Task>>> chooseTasks(const TaskSettings& s,
                                                   std::uint64_t seed,
                                                   SheetSpaces& spaces);

// One exercise of the console program's search, in whole numbers, with its
// touching points in order of increasing x.
struct SheetExercise {
  std::int64_t a0 = 0, a1 = 0, a2 = 0, a3 = 0, slope = 0;
  int points = 0;  // 0, 1 or 2
  std::int64_t x[2] = {0, 0};
  std::int64_t y[2] = {0, 0};
};

// The task of the slope kind that shows this exercise.
Task taskOf(const SheetExercise& e);

// The first `count` exercises of the console program's search (slope kind
// only) that match the filters, in its order, without two of one shape
// unless repeatShapes.
std::vector<Task> chooseInOrder(const TaskSettings& s);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_CHOICE_H_
