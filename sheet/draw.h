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
// 3. The versions' tasks of one place are worked alike: the first
//    version's task decides the structure of the working (DrawRules), and
//    the others are drawn among the units of that structure, none with a
//    line of an answer that another version has there, and, while the
//    class offers others, none with an f (up to a0) that the version
//    holds already, of any kind. Where a structure cannot be had in every
//    version, the first version's task is drawn again among the others;
//    where none can, the class is passed over like one without units.
//    A unit is found by trying units drawn as in 2., and in a class of
//    few units by going through all of them.
#ifndef TANGENT_SHEET_DRAW_H_
#define TANGENT_SHEET_DRAW_H_

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sheet/result.h"
#include "sheet/space.h"
#include "sheet/task.h"

namespace tangent::sheet {

// f up to a0: a1, a2, a3.
using Shape = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// What the versions' tasks of one place share, and what they must not.
struct DrawRules {
  // The structure of a task's working, the same for every version's task
  // of a place; unset, none is asked.
  std::function<std::string(const Task&)> structure;
  // For each version, the shapes its tasks have, of every kind drawn so
  // far; unset, shapes may repeat. The draw adds those it takes.
  std::vector<std::set<Shape>>* shapes = nullptr;
};

// Draws `count` tasks for each of `versions` versions into (*out)[v],
// appending, by `rules`. Fails with a German line when the classes run
// out of units before the last task; `what` names the units in it
// ("Aufgaben verschiedener Form").
Status drawTasks(TaskSpace& space, std::int64_t count, int versions,
                 bool freshEquations, std::mt19937_64& engine,
                 const std::string& what, std::vector<std::vector<Task>>* out,
                 const DrawRules& rules = {});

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
