// The tasks that give a point of the graph by its x, x0, and ask for the
// line there (the tangent, or the normal): counted and built by
// construction, shared by the kinds `point` and `normal`.
//
// A leaf is x0; the units are the shapes (a1, a2, a3), a0 drawn among
// those that fit. The tangent's slope m = f′(x0) = a1 + 2·a2·x0 + 3·a3·x0²
// stands in for a1 (a1 = m − 2·a2·x0 − 3·a3·x0²): it must lie within the
// bounds like a1 itself, and for a normal be other than 0. Then
// f(x0) − a0 = x0·m − a2·x0² − 2·a3·x0³, and a0 within the bounds with
// f(x0) within the y range asks x0·m within [YL − U, YU − L] shifted by
// a2·x0² + 2·a3·x0³. Divided by x0 the shift a2·x0 + 2·a3·x0² stays whole,
// so every bound of m is a line in a2: for one a3 the shapes are summed
// over a2 as a band (lattice.h), and m = 0 is left out where it lies in
// the interval, which it does for an interval of a2.
#ifndef TANGENT_SHEET_KINDS_AT_POINT_H_
#define TANGENT_SHEET_KINDS_AT_POINT_H_

#include <cstdint>
#include <utility>
#include <vector>

#include "sheet/lattice.h"
#include "sheet/space.h"

namespace tangent::sheet {

struct AtPointSettings {
  Wide lower = -5, upper = 5;    // a0 … a3 and the slope
  Wide xLower = -5, xUpper = 5;  // x0
  Wide yLower = -5, yUpper = 5;  // f(x0)
  int degree = 0;                // 0: both; 2 or 3
  bool slopeNotZero = false;     // the normal needs f′(x0) != 0
  // The tangent's slope within these as well as within the bounds.
  Wide slopeLower = Wide{-1} << 100, slopeUpper = Wide{1} << 100;
};

// Every shape is a task of its own: no two share an equation.
class AtPointSpace : public UnitGroupedSpace {
 public:
  explicit AtPointSpace(const AtPointSettings& s);

  int classCount() const override { return static_cast<int>(degrees_.size()); }
  TaskClass taskClass(int c) const override {
    return {1, degrees_[c], Method::Insert};
  }
  std::int64_t leafCount(int c) override;
  std::int64_t unitCount(int c, std::int64_t leaf) override;
  std::int64_t unitCountUpTo(int c, std::int64_t cap) override;
  // The task with a0, a1, a2, a3, x0 and its one answer: the point and
  // the tangent there (the kind makes it a normal).
  Task task(int c, std::int64_t leaf, std::int64_t unit,
            std::uint64_t a0Draw) override;

 private:
  // The m of one a2, as a band over a2, for a leaf x0 and a3.
  struct Slopes {
    Band band;
    Interval a2;  // the a2 with at least one m (and a2 != 0 left in)
    bool skipZeroA2 = false;
    Interval zeroIn;  // the a2 whose interval of m holds 0
  };
  bool slopesOf(Wide x0, Wide a3, int degree, Slopes* out) const;
  // The shapes of a2 values a2.lo … upTo.
  Wide shapesUpTo(const Slopes& s, Wide upTo) const;
  Wide a3Units(Wide x0, Wide a3, int degree) const;
  // The a3 worth trying at x0.
  Interval a3Range(Wide x0, int degree) const;
  // The running sums of a3Units over a3Range of a leaf: entry i sums the a3
  // below its lo + i. Kept for the leaf asked last, whose task is drawn
  // next.
  const std::vector<std::int64_t>& a3Sums(int c, std::int64_t leaf);

  AtPointSettings s_;
  std::vector<int> degrees_;
  // The counted leaves of each class, −1 where not yet counted: one entry
  // a leaf, since a draw may look at every leaf many times where few hold
  // tasks (narrow bounds, a wide x range).
  std::vector<std::vector<std::int64_t>> units_;
  std::vector<std::int64_t> sums_;
  Interval sumsA3s_;
  std::pair<int, std::int64_t> sumsOf_{-1, 0};
  struct Scan {
    std::int64_t leaves = 0, total = 0;
  };
  std::vector<Scan> scans_;
};

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KINDS_AT_POINT_H_
