// The tasks whose answers are the points where f′(x) = m, each with its
// tangent of slope m: counted and built by construction from the touching
// abscissae, so that the cost follows the number of leaves and groups and
// not the width of the bounds. The kinds that ask for tangents of a slope
// (given, parallel or perpendicular to a line, horizontal) share it.
//
// The construction. f′(x) − m has whole roots x1 <= x2 exactly when
//
//   parabola (a3 = 0):  2·a2·(x − x1) = f′(x) − m,  so m = a1 + 2·a2·x1;
//   cubic:   3·a3·(x − x1)(x − x2) = f′(x) − m,   so 2·a2 = −3·a3·S and
//            a1 − m = 3·a3·P with S = x1 + x2, P = x1·x2.
//
// So a leaf fixes the abscissae; a group within it fixes a2 (parabola) or
// a3 (cubic), which fixes the equation f′(x) = m up to m − a1; then a1 runs
// through an interval I where a1 and m lie within their bounds. With a1
// the ordinates are f(xi) = a0 + rise_i(a1), rise_i linear in a1, and a0
// must lie within the bounds while every f(xi) lies within the y range: a0
// between the highest of the lower lines L, YL − rise_i(a1) and the lowest
// of the upper lines U, YU − rise_i(a1) (lattice.h's Band). The shapes of a
// group are the a1 of I where that band holds a whole number, an interval;
// its tasks (shape and a0) are the band's sum over it.
//
// Without a root (cubics only, 4·a2² < 12·a3·(a1 − m)): a leaf fixes a3, a
// group fixes a2 and d = a1 − m, and a1 runs through the interval where a1
// and m = a1 − d lie within their bounds; a0 is free.
//
// Where the bounds stop: a group is empty unless |2·a2·x1| <= W (parabola)
// or |3·a3·P| <= W and a2 within the bounds (cubic), W the width of the
// slopes' and a1's bounds. Two roots also have f(x2) − f(x1) =
// m·δ − a3·δ³/2 with δ = x2 − x1, which must lie within the y range's
// width Y: so a3·δ³/2 lies in [mL·δ − Y, mU·δ + Y], which bounds δ by
// about √(2·max|m| + Y) and a3 by about 2·(max|m|·δ + Y)/δ³. One root x0 of
// a cubic has rise(a1) = x0·m + a3·x0³, and of a parabola x1·m − a2·x1²,
// which bound a3 and a2 alike. These only spare work: every count is the
// exact one of its intervals.
#ifndef TANGENT_SHEET_KINDS_TOUCHING_H_
#define TANGENT_SHEET_KINDS_TOUCHING_H_

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "sheet/lattice.h"
#include "sheet/space.h"

namespace tangent::sheet {

struct TouchingSettings {
  Wide lower = -5, upper = 5;            // a0, a1, a2, a3
  Wide slopeLower = -5, slopeUpper = 5;  // m
  bool slopeNotZero = false;             // m = 0 is left out
  Wide xLower = -5, xUpper = 5;          // the touching abscissae
  Wide yLower = -5, yUpper = 5;          // and their ordinates
  int points = 0;                        // 0: any; 1 or 2
  int degree = 0;                        // 0: any; 2 or 3
  bool withoutPoint = false;             // cubics without a root too
  bool byTask = false;                   // units are tasks, not shapes
};

struct TaskSettings;

// The settings of a sheet as the touching tasks take them: the bounds for
// the coefficients and the slopes, the ranges of the touching points, the
// filters.
TouchingSettings touchingSettings(const TaskSettings& s);

class TouchingSpace : public TaskSpace {
 public:
  explicit TouchingSpace(const TouchingSettings& s);

  int classCount() const override { return static_cast<int>(classes_.size()); }
  TaskClass taskClass(int c) const override { return classes_[c].taskClass; }
  std::int64_t leafCount(int c) override;
  std::int64_t unitCount(int c, std::int64_t leaf) override;
  std::int64_t unitCountUpTo(int c, std::int64_t cap) override;
  Group groupOf(int c, std::int64_t leaf, std::int64_t unit) override;
  std::int64_t groupSize(int c, std::int64_t leaf, std::int64_t group) override;
  std::int64_t groupCountUpTo(int c, std::int64_t cap) override;
  Task task(int c, std::int64_t leaf, std::int64_t unit,
            std::uint64_t a0Draw) override;

 private:
  enum class Family { Parabola, DoubleRoot, Square, TwoRoots, NoRoot };

  // Candidate leaves of one family: a run of consecutive first abscissae
  // (or a3 for NoRoot) for each distance δ = x2 − x1 (0 for one root).
  struct Run {
    Wide delta = 0, first = 0, count = 0, before = 0;
  };
  struct ClassInfo {
    TaskClass taskClass;
    Family family;
    std::vector<Run> runs;
    Wide leaves = 0;
    std::map<std::int64_t, std::int64_t> units;  // counted leaves
  };
  // One group of a leaf: its key (a2 or a3, or a2 and d) and its units.
  struct GroupUnits {
    std::int64_t key = 0;
    Wide units = 0;
  };
  // The shapes of one group of a touching leaf, with what builds them.
  struct Shape {
    Wide a2 = 0, a3 = 0, mOffset = 0;  // m = a1 − mOffset
    Interval a1;                       // where the band holds a whole a0
    Band band;
    Wide excluded = kNone;  // an a1 left out (m = 0), if it lies in a1
  };
  static constexpr Wide kNone = Wide{1} << 120;

  void addClass(Family f, TaskClass c);
  // The abscissae of a leaf: x1, x2 (equal for one root); a3 for NoRoot.
  void leafOf(const ClassInfo& info, std::int64_t leaf, Wide* x1,
              Wide* x2) const;
  const std::vector<GroupUnits>& groups(int c, std::int64_t leaf);
  bool shapeOf(Family f, Wide x1, Wide x2, Wide key, Shape* shape) const;
  Wide shapeUnits(const Shape& s) const;
  // Without a root: the d = a1 − m that leave f′(x) = m unsolved for a3
  // and a2, the units of one d, and of one a2.
  Interval noRootDs(Wide a3, Wide a2) const;
  Wide noRootUnits(Wide d) const;
  Wide a2Units(Wide a3, Wide a2);
  // noRootUnits summed over the d of `ds`, from a table of its running
  // sums over −width_ … width_ made at the first call.
  Wide noRootSum(Interval ds);
  // The running sums of a2Units over a2 = lower … upper for one a3: entry
  // i sums the a2 below lower + i. Kept for the a3 asked last, so that a
  // task's leaf, its units and its group are found from one walk over a2.
  const std::vector<std::int64_t>& a2Sums(Wide a3);
  Wide noRootGroupKey(Wide a2, Wide d) const;

  // How far a count over the leaves of a class has gone, so that asking
  // again for more goes on from there.
  struct Scan {
    std::int64_t leaves = 0, total = 0;
  };

  TouchingSettings s_;
  Wide width_;  // of a1 and m together: the largest |a1 − m|
  std::vector<ClassInfo> classes_;
  std::vector<Scan> unitScans_, groupScans_;
  std::vector<std::int64_t> noRootSums_;  // noRootSum's table
  std::vector<std::int64_t> a2Sums_;
  Wide a2SumsOf_ = 0;  // the a3 of a2Sums_, 0 for none
  // The groups of the leaves drawn from lately.
  std::map<std::pair<int, std::int64_t>, std::vector<GroupUnits>> cache_;
};

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KINDS_TOUCHING_H_
