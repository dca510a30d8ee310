// The draw of a sheet's tasks of one kind from its space (space.h), made
// again, byte for byte, from the same space and seed on every machine.
//
// Task by task, and for each task version by version, from one stream of
// the seed, so that a sheet with one task more begins with the tasks of
// the shorter one:
//
// 1. The task's class, the same in every version, is taken in turn from
//    seeded cycles: over the numbers of answers the settings allow, then,
//    for that number, over the degrees of f, then over the ways of solving.
//    Each cycle is a shuffle of its choices, taken in order and shuffled
//    again when it runs out; a choice with too few unused units for every
//    version is passed over. So a sheet spreads its tasks evenly over what
//    the students must do, not by how many tasks of each kind there are.
// 2. For each version, a leaf of that class (a set of touching abscissae)
//    uniformly among those with a unit left, then a unit uniformly among
//    those left in it. A unit is left when no task of the run has taken
//    it, and, while the class offers any and `freshEquations` asks so,
//    when it leads to an equation that no task of this version has led
//    to.
#ifndef TANGENT_SHEET_DRAW_H_
#define TANGENT_SHEET_DRAW_H_

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sheet/result.h"
#include "sheet/space.h"
#include "sheet/task.h"

namespace tangent::sheet {

// Draws `count` tasks for each of `versions` versions into (*out)[v],
// appending. Fails with a German line when the classes run out of units
// before the last task; `what` names the units in it ("Aufgaben
// verschiedener Form").
Status drawTasks(TaskSpace& space, std::int64_t count, int versions,
                 bool freshEquations, std::mt19937_64& engine,
                 const std::string& what, std::vector<std::vector<Task>>* out);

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

#endif  // TANGENT_SHEET_DRAW_H_
