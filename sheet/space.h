// The tasks a kind can set under one set of settings, arranged by what a
// student must do: classes (how many answers, the degree of f, how the
// equation is solved), each made of leaves (the touching abscissae, or
// what stands in their place), each holding units (the shapes, or with
// --repeat-shapes the tasks themselves) in a fixed order. Units of a leaf
// that lead to the same equation stand together as a group. A kind counts
// and constructs its units directly (sheet/kinds/), and the draw (draw.h)
// spreads a sheet's tasks over classes and leaves with these counts alone.
#ifndef TANGENT_SHEET_SPACE_H_
#define TANGENT_SHEET_SPACE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "sheet/task.h"

namespace tangent::sheet {

// What makes two tasks equally hard: task i has the same class in every
// version of a sheet.
struct TaskClass {
  int points = 0;  // answers
  int degree = 0;  // of f
  Method method = Method::Formula;
};

bool operator==(const TaskClass& a, const TaskClass& b);

// "Funktionen 3. Grades mit zwei Berührpunkten (p-q-Formel)", for
// messages.
std::string describeClass(const TaskClass& c);

// Where a unit of a leaf lies among its groups.
struct Group {
  std::int64_t index = 0;  // the group's number within its leaf
  std::int64_t first = 0;  // its first unit
  std::int64_t size = 0;   // its units
};

class TaskSpace {
 public:
  virtual ~TaskSpace() = default;

  // The classes with at least one unit, in a fixed order.
  virtual int classCount() const = 0;
  virtual TaskClass taskClass(int c) const = 0;

  // The leaves of class c, each with at least one unit.
  virtual std::int64_t leafCount(int c) = 0;
  virtual std::int64_t unitCount(int c, std::int64_t leaf) = 0;
  // The units of class c, counted until they reach `cap` (the count is
  // then at least `cap`): the whole count may take long.
  virtual std::int64_t unitCountUpTo(int c, std::int64_t cap) = 0;

  virtual Group groupOf(int c, std::int64_t leaf, std::int64_t unit) = 0;
  virtual std::int64_t groupSize(int c, std::int64_t leaf,
                                 std::int64_t group) = 0;
  // How many groups class c has, counted until they reach `cap`.
  virtual std::int64_t groupCountUpTo(int c, std::int64_t cap) = 0;

  // The task of a unit. Where units are shapes, `a0Draw` (uniform over 64
  // bits) chooses a0 among the shape's values.
  virtual Task task(int c, std::int64_t leaf, std::int64_t unit,
                    std::uint64_t a0Draw) = 0;
};

// A space whose every unit is a group of its own: where no two units share
// the working that a group keeps alike across versions (each unit its own
// equation, or its own point read off), a group is just the unit.
class UnitGroupedSpace : public TaskSpace {
 public:
  Group groupOf(int, std::int64_t, std::int64_t unit) final {
    return {unit, unit, 1};
  }
  std::int64_t groupSize(int, std::int64_t, std::int64_t) final { return 1; }
  std::int64_t groupCountUpTo(int c, std::int64_t cap) final {
    return unitCountUpTo(c, cap);
  }
};

// A kind's space: another space whose tasks the kind finishes, setting
// itself as their kind and what it gives besides f. `draw` is a draw of
// 64 bits of the task's own, for what the kind chooses freely.
template <typename Space>
class FinishedSpace : public Space {
 public:
  using Finish = std::function<void(Task* t, std::uint64_t draw)>;
  template <typename Settings>
  FinishedSpace(const Settings& s, Finish finish)
      : Space(s), finish_(std::move(finish)) {}

  Task task(int c, std::int64_t leaf, std::int64_t unit,
            std::uint64_t draw) override {
    Task t = Space::task(c, leaf, unit, draw);
    // A draw apart from the one the space took for a0.
    finish_(&t, draw ^ 0xD1B54A32D192ED03ull);
    return t;
  }

 private:
  Finish finish_;
};

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_SPACE_H_
