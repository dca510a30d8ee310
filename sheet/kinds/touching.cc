#include "sheet/kinds/touching.h"

#include <algorithm>
#include <random>

#include "sheet/draw.h"
#include "sheet/settings.h"

namespace tangent::sheet {
namespace {

// The a with lo <= a·k <= hi, as an interval, for k != 0.
Interval multiplesWithin(Wide k, Wide lo, Wide hi) {
  // The ±2^100 stand for no limit of their own; callers intersect the result with keys that lie
  // within the coefficient bounds.
  return whereBetween({-(Wide{1} << 100), Wide{1} << 100}, k, 0, lo, hi);
}

}  // namespace

// One pair of bounds serves both the coefficients and the slope here, while TouchingSpace keeps
// the two apart.
TouchingSettings touchingSettings(const TaskSettings& s) {
  TouchingSettings t;
  t.lower = t.slopeLower = s.bounds.lower;
  t.upper = t.slopeUpper = s.bounds.upper;
  t.xLower = s.xRange().lower;
  t.xUpper = s.xRange().upper;
  t.yLower = s.yRange().lower;
  t.yUpper = s.yRange().upper;
  t.points = s.points;
  t.degree = s.degree;
  t.withoutPoint = s.all;
  t.byTask = s.repeatShapes;
  return t;
}

TouchingSpace::TouchingSpace(const TouchingSettings& s) : s_(s) {
  // The largest |a1 − m| the bounds allow, 6 when both lie in −3…3. It limits the places, because
  // a1 − m equals −2·a2·x for a parabola and 3·a3·x1·x2 for a cubic.
  width_ = std::max(s.upper - s.slopeLower, s.slopeUpper - s.lower);
  const bool any2 = s.degree != 3, any3 = s.degree != 2;
  if (any2 && s.points != 2) {
    addClass(Family::Parabola, {1, 2, Method::Linear});
  }
  if (any3 && s.points != 2) {
    addClass(Family::DoubleRoot, {1, 3, Method::DoubleRoot});
  }
  if (any3 && s.points != 1) {
    addClass(Family::Square, {2, 3, Method::Square});
    addClass(Family::TwoRoots, {2, 3, Method::Formula});
  }
  if (any3 && s.points == 0 && s.withoutPoint) {
    addClass(Family::NoRoot, {0, 3, Method::NoSolution});
  }
  // Only classes with a task count.
  std::vector<ClassInfo> kept;
  for (int c = 0; c < classCount(); ++c) {
    // A cap of 1 stops at the first leaf with a task. The counts kept in ClassInfo move along and
    // stay valid, being keyed by leaf and not by class.
    if (unitCountUpTo(c, 1) > 0) kept.push_back(std::move(classes_[c]));
  }
  classes_ = std::move(kept);
  cache_.clear();  // its keys are the classes' places, which moved
  // Sized only after the dropping, since a scan belongs to a class's final place; from here on
  // unitCountUpTo keeps its progress in them.
  unitScans_.assign(classes_.size(), Scan());
  groupScans_.assign(classes_.size(), Scan());
}

void TouchingSpace::addClass(Family f, TaskClass c) {
  ClassInfo info;
  info.taskClass = c;
  info.family = f;
  const Wide bMax = std::max(absWide(s_.lower), absWide(s_.upper));
  const Wide mMax = std::max(absWide(s_.slopeLower), absWide(s_.slopeUpper));
  const Wide y = s_.yUpper - s_.yLower;
  // Leaves are stored as runs of consecutive values, each with the number of leaves before it,
  // which leafOf searches. Empty runs are skipped.
  const auto addRun = [&](Wide delta, Wide first, Wide last) {
    if (first > last) return;
    info.runs.push_back({delta, first, last - first + 1, info.leaves});
    info.leaves += last - first + 1;
  };
  switch (f) {
    case Family::Parabola:
      // |2·a2·x| <= W with a2 != 0.
      addRun(0, std::max(s_.xLower, -width_ / 2),
             std::min(s_.xUpper, width_ / 2));
      break;
    case Family::DoubleRoot: {
      // a2 = −3·a3·x0 within the bounds, |3·a3·x0²| <= W.
      const Wide reach = std::min(bMax / 3, floorSqrt(width_ / 3));
      // With coefficients and slopes in −3…3, reach is min(3/3, ⌊√2⌋) = 1; x0 = 2 would already
      // need |a2| = 6.
      addRun(0, std::max(s_.xLower, -reach), std::min(s_.xUpper, reach));
      break;
    }
    case Family::Square: {
      // x = ±s with 3·s² <= W.
      const Wide reach =
          std::min({floorSqrt(width_ / 3), -s_.xLower, s_.xUpper});
      // Starts at 1 because s = 0 would make both places one, which is DoubleRoot's case.
      addRun(0, 1, reach);
      break;
    }
    case Family::TwoRoots:
      // δ³/2 <= mMax·δ + Y (|a3| >= 1), and for each δ the x1 with
      // |x1·x2| <= W/3, 3·|S| <= 2·bMax, S != 0, both within the x range.
      for (Wide d = 1; d * d * d <= 2 * (mMax * d + y); ++d) {
        // x1·(x1 + d) <= W/3 holds between (−d ± √(d² + 4·W/3))/2. The extra 1 on each side
        // absorbs rounding; ok then tests each x1 exactly.
        const Wide r = floorSqrt(d * d + 4 * (width_ / 3));
        Wide from = std::max(s_.xLower, (-d - r) / 2 - 1);
        const Wide to = std::min(s_.xUpper - d, (-d + r) / 2 + 1);
        Wide runStart = 0;
        bool open = false;
        // The step past the end, where ok is false, closes a run still open. Runs can break: with
        // bounds −3…3, d = 2 and a wide enough x range, x1 = −2 and 0 pass but −1 has sum 0, a
        // case that Square already counts.
        for (Wide x1 = from; x1 <= to + 1; ++x1) {
          const Wide x2 = x1 + d, sum = x1 + x2;
          const bool ok = x1 <= to && absWide(x1 * x2) * 3 <= width_ &&
                          3 * absWide(sum) <= 2 * bMax && sum != 0;
          if (ok && !open) {
            runStart = x1;
            open = true;
          } else if (!ok && open) {
            addRun(d, runStart, x1 - 1);
            open = false;
          }
        }
      }
      break;
    case Family::NoRoot: {
      // a3 != 0; with --repeat-shapes each a3 once for every a0, so that
      // a leaf's tasks stay countable in 64 bits.
      addRun(0, s_.lower, std::min(s_.upper, Wide{-1}));
      addRun(0, std::max(s_.lower, Wide{1}), s_.upper);
      break;
    }
  }
  classes_.push_back(std::move(info));
}

std::int64_t TouchingSpace::leafCount(int c) {
  const ClassInfo& info = classes_[c];
  const Wide perA3 =
      info.family == Family::NoRoot && s_.byTask ? s_.upper - s_.lower + 1 : 1;
  return static_cast<std::int64_t>(info.leaves * perA3);
}

// For NoRoot the outputs carry a3 and a0 instead of two places; without byTask a0 is 0 here and is
// drawn in task. The leaf must be below leafCount, or no run holds it.
void TouchingSpace::leafOf(const ClassInfo& info, std::int64_t leaf, Wide* x1,
                           Wide* x2) const {
  Wide index = leaf;
  if (info.family == Family::NoRoot && s_.byTask) {
    const Wide n0 = s_.upper - s_.lower + 1;
    *x2 = s_.lower + index % n0;  // a0
    index /= n0;
  }
  // The run holding the leaf: the last that begins at or before it.
  const auto run =
      std::upper_bound(info.runs.begin(), info.runs.end(), index,
                       [](Wide i, const Run& r) { return i < r.before; }) -
      1;
  const Wide v = run->first + (index - run->before);
  switch (info.family) {
    case Family::Square:
      *x1 = -v;
      *x2 = v;
      break;
    case Family::NoRoot:
      *x1 = v;  // a3
      if (!s_.byTask) *x2 = 0;
      break;
    default:
      *x1 = v;
      *x2 = v + run->delta;
  }
}

// Works out what one key (a2 for a parabola, else a3) fixes at these places. On false no task
// exists and the shape is left unwritten.
bool TouchingSpace::shapeOf(Family f, Wide x1, Wide x2, Wide key,
                            Shape* shape) const {
  const Interval bounds{s_.lower, s_.upper};
  Wide a2 = 0, a3 = 0, mOffset = 0;
  if (f == Family::Parabola) {
    a2 = key;
    if (a2 == 0) return false;
    mOffset = -2 * a2 * x1;  // m = a1 + 2·a2·x1
  } else {
    a3 = key;
    const Wide sum = x1 + x2, product = x1 * x2;
    // 2·a2 = −3·a3·(x1 + x2) needs an even right side: x1 = 0, x2 = 1 fails for a3 = 1 but gives
    // a2 = −3 for a3 = 2.
    if (a3 == 0 || (3 * a3 * sum) % 2 != 0) return false;
    a2 = -3 * a3 * sum / 2;
    if (!bounds.contains(a2)) return false;
    mOffset = 3 * a3 * product;  // m = a1 − 3·a3·P
  }
  // a1 within the bounds and m = a1 − mOffset within the slopes'.
  Interval a1 =
      intersect(bounds, {s_.slopeLower + mOffset, s_.slopeUpper + mOffset});
  // The band holds the a0 allowed for each a1, above all lower lines and below all upper ones.
  // Keeping y = a0 + rise(a1) within the y range gives lines of slope −x in a1.
  Band band;
  band.upper.push_back({0, s_.upper});
  band.lower.push_back({0, s_.lower});
  for (const Wide x : {x1, x2}) {
    // rise(a1) = x·a1 + a2·x² + a3·x³.
    const Wide c = a2 * x * x + a3 * x * x * x;
    band.upper.push_back({-x, s_.yUpper - c});
    band.lower.push_back({-x, s_.yLower - c});
    if (x1 == x2) break;
  }
  // Drops the a1 that leave no a0, so each a1 kept has at least one; the draw in task relies on
  // that.
  a1 = band.nonEmpty(a1);
  if (a1.empty()) return false;
  shape->a2 = a2;
  shape->a3 = a3;
  shape->mOffset = mOffset;
  shape->a1 = a1;
  shape->band = std::move(band);
  // m is 0 exactly at a1 = mOffset, so at most one a1 has to be stepped over, and only if it
  // survived the cuts above.
  shape->excluded = s_.slopeNotZero && a1.contains(mOffset) ? mOffset : kNone;
  return true;
}

Wide TouchingSpace::shapeUnits(const Shape& s) const {
  // Without byTask a unit is an a1, whatever its a0. With it a unit is a pair of a1 and a0, so
  // leaving out an a1 removes its whole column.
  if (!s_.byTask) return s.a1.size() - (s.excluded != kNone ? 1 : 0);
  return s.band.sum(s.a1) -
         (s.excluded != kNone ? s.band.width(s.excluded) : 0);
}

// Returns a reference into cache_, which a later call may clear, so use it before asking for
// another leaf. Keys rise and groups without units are left out; this order numbers the units.
const std::vector<TouchingSpace::GroupUnits>& TouchingSpace::groups(
    int c, std::int64_t leaf) {
  const auto key = std::make_pair(c, leaf);
  const auto found = cache_.find(key);
  if (found != cache_.end()) return found->second;
  if (cache_.size() > 4096) cache_.clear();
  const ClassInfo& info = classes_[c];
  Wide x1 = 0, x2 = 0;
  leafOf(info, leaf, &x1, &x2);
  const Wide mLow = s_.slopeLower, mHigh = s_.slopeUpper;
  const Wide y = s_.yUpper - s_.yLower;
  // The keys (a2 or a3) worth trying: see touching.h for the bounds.
  Interval keys{s_.lower, s_.upper};
  // These limits only shorten the search, shapeOf decides. Where the factor of the key is 0, a
  // limit says nothing and is skipped.
  if (info.family == Family::Parabola) {
    if (x1 != 0) {
      keys = intersect(keys, multiplesWithin(2 * x1, -width_, width_));
      // rise = x·m − a2·x² within [YL − U, YU − L].
      const Wide mx1 = std::min(mLow * x1, mHigh * x1);
      const Wide mx2 = std::max(mLow * x1, mHigh * x1);
      keys =
          intersect(keys, multiplesWithin(x1 * x1, mx1 - (s_.yUpper - s_.lower),
                                          mx2 - (s_.yLower - s_.upper)));
    }
  } else {
    const Wide product = x1 * x2;
    if (product != 0) {
      keys = intersect(keys, multiplesWithin(3 * product, -width_, width_));
    }
    const Wide sum = x1 + x2;
    if (sum != 0) {
      keys = intersect(keys,
                       multiplesWithin(-3 * sum, 2 * s_.lower, 2 * s_.upper));
    }
    if (x1 == x2 && x1 != 0) {
      // rise = x0·m + a3·x0³ within [YL − U, YU − L].
      const Wide mx1 = std::min(mLow * x1, mHigh * x1);
      const Wide mx2 = std::max(mLow * x1, mHigh * x1);
      keys = intersect(keys,
                       multiplesWithin(x1 * x1 * x1, s_.yLower - s_.upper - mx2,
                                       s_.yUpper - s_.lower - mx1));
    } else if (x1 != x2) {
      // y2 − y1 = m·d − a3·d³/2, and the ordinates differ by at most y. With d = 4, slopes −3…3
      // and y = 20, 64·a3 lies in −64…64, so a3 in −1…1.
      const Wide d = x2 - x1;
      keys = intersect(keys, multiplesWithin(d * d * d, 2 * (mLow * d - y),
                                             2 * (mHigh * d + y)));
    }
  }
  std::vector<GroupUnits> out;
  for (Wide k = keys.lo; k <= keys.hi; ++k) {
    Shape shape;
    if (!shapeOf(info.family, x1, x2, k, &shape)) continue;
    const Wide units = shapeUnits(shape);
    if (units > 0) out.push_back({static_cast<std::int64_t>(k), units});
  }
  return cache_[key] = std::move(out);
}

// The shapes without a root of one d = a1 − m: the a1 within the bounds
// with m = a1 − d within the slopes' (and m != 0 where that is asked).
Wide TouchingSpace::noRootUnits(Wide d) const {
  // With bounds and slopes −3…3, d = 2 leaves a1 in −1…3, five units, or four when a1 = 2 with its
  // slope 0 is left out.
  const Interval a1 =
      intersect({s_.lower, s_.upper}, {s_.slopeLower + d, s_.slopeUpper + d});
  Wide n = a1.size();
  if (s_.slopeNotZero && a1.contains(d)) --n;
  return n;
}

std::int64_t TouchingSpace::unitCount(int c, std::int64_t leaf) {
  ClassInfo& info = classes_[c];
  const auto found = info.units.find(leaf);
  if (found != info.units.end()) return found->second;
  Wide units = 0;
  if (info.family == Family::NoRoot) {
    Wide a3 = 0, a0 = 0;
    leafOf(info, leaf, &a3, &a0);
    units = a2Sums(a3).back();
  } else {
    for (const GroupUnits& g : groups(c, leaf)) units += g.units;
  }
  if (info.units.size() > (1u << 20)) info.units.clear();
  return info.units[leaf] = static_cast<std::int64_t>(units);
}

// The d of a3's side beyond a2²/(3·|a3|) that leave a whole d, as an
// interval: 3·a3·d > a2² makes f′(x) = m without a real solution.
Interval TouchingSpace::noRootDs(Wide a3, Wide a2) const {
  // 3·a3·x² + 2·a2·x + d = 0 has no real solution only if 3·a3·d > a2², strictly. For a3 = 1, a2 =
  // 3, d = 3 still has a double one, so k = 4.
  const Wide k = a2 * a2 / (3 * absWide(a3)) + 1;
  return a3 > 0 ? Interval{k, width_} : Interval{-width_, -k};
}

Wide TouchingSpace::noRootSum(Interval ds) {
  if (noRootSums_.empty()) {
    // Entry i: the units of the d below i − width_. Each d's units are at
    // most the width of the bounds, so the sums fit 64 bits.
    noRootSums_.reserve(static_cast<std::size_t>(2 * width_ + 2));
    noRootSums_.push_back(0);
    for (Wide d = -width_; d <= width_; ++d) {
      noRootSums_.push_back(noRootSums_.back() +
                            static_cast<std::int64_t>(noRootUnits(d)));
    }
  }
  ds = intersect(ds, {-width_, width_});
  if (ds.empty()) return 0;
  return noRootSums_[static_cast<std::size_t>(ds.hi + width_ + 1)] -
         noRootSums_[static_cast<std::size_t>(ds.lo + width_)];
}

// Σ over the d of noRootDs of |[L, U] ∩ [mL + d, mU + d]|, less the d with
// m = a1 − d = 0 where that is left out: noRootUnits summed.
Wide TouchingSpace::a2Units(Wide a3, Wide a2) {
  return noRootSum(noRootDs(a3, a2));
}

const std::vector<std::int64_t>& TouchingSpace::a2Sums(Wide a3) {
  if (a2SumsOf_ == a3 && !a2Sums_.empty()) return a2Sums_;
  noRootSum({0, -1});  // the table
  // a2Units depends on |a2| alone, through k = floor(a2²/c) + 1 with c =
  // 3·|a3|, which grows with |a2|: kept as a2² = q·c + r, adding a² −
  // (a − 1)² = 2a − 1 to r at each step instead of dividing, until k
  // passes width_ and no d is left. So a walk over a2 takes as many steps
  // as the bounds are wide, plus at most width_ for q.
  const auto w = static_cast<std::int64_t>(width_);
  const auto c = static_cast<std::int64_t>(3 * (a3 < 0 ? -a3 : a3));
  const auto reach =
      static_cast<std::int64_t>(std::max(s_.upper < 0 ? -s_.upper : s_.upper,
                                         s_.lower < 0 ? -s_.lower : s_.lower));
  const auto& sums = noRootSums_;  // entry i: the d below i − width_
  std::vector<std::int64_t> byMagnitude(static_cast<std::size_t>(reach + 1), 0);
  std::int64_t q = 0, r = 0;
  for (std::int64_t a = 0; a <= reach; ++a) {
    if (a > 0) {
      r += 2 * a - 1;
      while (r >= c && q <= w) {
        r -= c;
        ++q;
      }
    }
    const std::int64_t k = q + 1;
    if (k > w) break;
    // d from k to width_ (a3 > 0) or from −width_ to −k (a3 < 0).
    byMagnitude[static_cast<std::size_t>(a)] =
        a3 > 0 ? sums[static_cast<std::size_t>(2 * w + 1)] -
                     sums[static_cast<std::size_t>(k + w)]
               : sums[static_cast<std::size_t>(w - k + 1)] - sums[0];
  }
  a2Sums_.assign(1, 0);
  a2Sums_.reserve(static_cast<std::size_t>(s_.upper - s_.lower + 2));
  for (Wide a2 = s_.lower; a2 <= s_.upper; ++a2) {
    a2Sums_.push_back(a2Sums_.back() +
                      byMagnitude[static_cast<std::size_t>(a2 < 0 ? -a2 : a2)]);
  }
  a2SumsOf_ = a3;
  return a2Sums_;
}

std::int64_t TouchingSpace::unitCountUpTo(int c, std::int64_t cap) {
  // While the classes are being kept or dropped, a count of its own.
  Scan fresh;
  Scan& scan = unitScans_.size() == classes_.size() ? unitScans_[c] : fresh;
  const std::int64_t leaves = leafCount(c);
  // Resumes where the last call stopped. Whole leaves are added, so the total can pass cap; a
  // total below cap is the full count.
  while (scan.total < cap && scan.leaves < leaves) {
    scan.total += unitCount(c, scan.leaves++);
  }
  return scan.total;
}

Group TouchingSpace::groupOf(int c, std::int64_t leaf, std::int64_t unit) {
  const ClassInfo& info = classes_[c];
  if (info.family == Family::NoRoot) {
    Wide a3 = 0, a0 = 0;
    leafOf(info, leaf, &a3, &a0);
    // The a2 whose units hold the unit, then the d within them.
    const std::vector<std::int64_t>& sums = a2Sums(a3);
    if (unit >= sums.back()) return {};
    const auto i = static_cast<std::size_t>(
        std::upper_bound(sums.begin(), sums.end(), unit) - sums.begin() - 1);
    const Wide a2 = s_.lower + static_cast<Wide>(i);
    const Interval ds = intersect(noRootDs(a3, a2), {-width_, width_});
    noRootSum({0, -1});  // the table
    const std::int64_t base =
        noRootSums_[static_cast<std::size_t>(ds.lo + width_)];
    const std::int64_t target = base + (unit - sums[i]);
    const auto j = static_cast<std::size_t>(
        std::upper_bound(noRootSums_.begin(), noRootSums_.end(), target) -
        noRootSums_.begin() - 1);
    const Wide d = static_cast<Wide>(j) - width_;
    return {static_cast<std::int64_t>(noRootGroupKey(a2, d)),
            sums[i] + (noRootSums_[j] - base),
            static_cast<std::int64_t>(noRootUnits(d))};
  }
  Wide first = 0;
  for (const GroupUnits& g : groups(c, leaf)) {
    if (unit < first + g.units) {
      return {g.key, static_cast<std::int64_t>(first),
              static_cast<std::int64_t>(g.units)};
    }
    first += g.units;
  }
  return {};
}

Wide TouchingSpace::noRootGroupKey(Wide a2, Wide d) const {
  // Packs a2 and d into one number; d + W lies in 0…2·W, so % and / recover both. For L = −3, W =
  // 6, a2 = 3, d = 4: 6·13 + 10 = 88.
  return (a2 - s_.lower) * (2 * width_ + 1) + (d + width_);
}

std::int64_t TouchingSpace::groupSize(int c, std::int64_t leaf,
                                      std::int64_t group) {
  const ClassInfo& info = classes_[c];
  if (info.family == Family::NoRoot) {
    // The key holds a2 and d; the units of a group depend on d alone.
    const Wide d = group % (2 * width_ + 1) - width_;
    return static_cast<std::int64_t>(noRootUnits(d));
  }
  for (const GroupUnits& g : groups(c, leaf)) {
    if (g.key == group) return static_cast<std::int64_t>(g.units);
  }
  return 0;
}

std::int64_t TouchingSpace::groupCountUpTo(int c, std::int64_t cap) {
  Scan& scan = groupScans_[c];
  const ClassInfo& info = classes_[c];
  const std::int64_t leaves = leafCount(c);
  while (scan.total < cap && scan.leaves < leaves) {
    const std::int64_t leaf = scan.leaves++;
    if (info.family == Family::NoRoot) {
      Wide a3 = 0, a0 = 0;
      leafOf(info, leaf, &a3, &a0);
      // The d with a whole a1 at all: min(U, mU + d) >= max(L, mL + d).
      const Interval some{s_.lower - s_.slopeUpper, s_.upper - s_.slopeLower};
      for (Wide a2 = s_.lower; a2 <= s_.upper && scan.total < cap; ++a2) {
        scan.total +=
            static_cast<std::int64_t>(intersect(noRootDs(a3, a2), some).size());
      }
    } else {
      scan.total += static_cast<std::int64_t>(groups(c, leaf).size());
    }
  }
  return scan.total;
}

Task TouchingSpace::task(int c, std::int64_t leaf, std::int64_t unit,
                         std::uint64_t a0Draw) {
  const ClassInfo& info = classes_[c];
  Wide x1 = 0, x2 = 0;
  leafOf(info, leaf, &x1, &x2);
  const Group group = groupOf(c, leaf, unit);
  Wide k = unit - group.first;  // within the group
  std::mt19937_64 a0Engine(a0Draw);
  Task t;
  if (info.family == Family::NoRoot) {
    const Wide a3 = x1;
    const Wide a2 = s_.lower + group.index / (2 * width_ + 1);
    const Wide d = group.index % (2 * width_ + 1) - width_;
    const Interval a1s =
        intersect({s_.lower, s_.upper}, {s_.slopeLower + d, s_.slopeUpper + d});
    Wide a1 = a1s.lo + k;
    if (s_.slopeNotZero && a1s.contains(d) && a1 >= d) ++a1;
    t.a0 = static_cast<std::int64_t>(
        s_.byTask ? x2
                  : s_.lower + static_cast<Wide>(uniformBelow(
                                   a0Engine, static_cast<std::uint64_t>(
                                                 s_.upper - s_.lower + 1))));
    t.a1 = static_cast<std::int64_t>(a1);
    t.a2 = static_cast<std::int64_t>(a2);
    t.a3 = static_cast<std::int64_t>(a3);
    t.given = GivenSlope{static_cast<std::int64_t>(a1 - d)};
    t.method = Method::NoSolution;
    return t;
  }
  Shape shape;
  shapeOf(info.family, x1, x2, group.index, &shape);
  // The a1 of the unit, stepping over the one left out.
  Wide a1;
  Interval below = shape.a1, above{};
  if (shape.excluded != kNone) {
    below = {shape.a1.lo, shape.excluded - 1};
    above = {shape.excluded + 1, shape.a1.hi};
  }
  Wide a0;
  if (!s_.byTask) {
    a1 = k < below.size() ? below.lo + k : above.lo + (k - below.size());
    Wide bottom = s_.lower, top = s_.upper;
    for (const Line& l : shape.band.lower) bottom = std::max(bottom, l.at(a1));
    for (const Line& u : shape.band.upper) top = std::min(top, u.at(a1));
    a0 = bottom + static_cast<Wide>(uniformBelow(
                      a0Engine, static_cast<std::uint64_t>(top - bottom + 1)));
  } else {
    const Wide inBelow = shape.band.sum(below);
    const Interval part = k < inBelow ? below : above;
    if (k >= inBelow) k -= inBelow;
    a1 = shape.band.findSum(part, k);
    const Wide before = a1 > part.lo ? shape.band.sum({part.lo, a1 - 1}) : 0;
    Wide bottom = s_.lower;
    for (const Line& l : shape.band.lower) bottom = std::max(bottom, l.at(a1));
    a0 = bottom + (k - before);
  }
  t.a0 = static_cast<std::int64_t>(a0);
  t.a1 = static_cast<std::int64_t>(a1);
  t.a2 = static_cast<std::int64_t>(shape.a2);
  t.a3 = static_cast<std::int64_t>(shape.a3);
  const Wide m = a1 - shape.mOffset;
  t.given = GivenSlope{static_cast<std::int64_t>(m)};
  t.method = info.taskClass.method;
  for (const Wide x : {x1, x2}) {
    const Wide y = a0 + x * a1 + shape.a2 * x * x + shape.a3 * x * x * x;
    t.touches.push_back({static_cast<std::int64_t>(x),
                         static_cast<std::int64_t>(y), Rational(m),
                         Rational(static_cast<std::int64_t>(y - m * x))});
    if (x1 == x2) break;
  }
  return t;
}

}  // namespace tangent::sheet
