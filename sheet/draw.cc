#include "sheet/draw.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

namespace tangent::sheet {
namespace {

// A seeded cycle through a fixed list of choices: a shuffle of them, taken
// in order and shuffled anew when it runs out.
class Cycle {
 public:
  explicit Cycle(std::vector<int> choices) : choices_(std::move(choices)) {}

  // The next choice that `open` allows; -1 when it allows none.
  template <typename Open>
  int next(std::mt19937_64& engine, Open&& open) {
    bool any = false;
    for (int c : choices_) any = any || open(c);
    if (!any) return -1;
    for (;;) {
      if (pending_.empty()) {
        std::vector<int> order = choices_;
        // Fisher–Yates with the unbiased draw: the same on every machine.
        for (std::size_t i = order.size(); i > 1; --i) {
          std::swap(order[i - 1], order[uniformBelow(engine, i)]);
        }
        pending_.assign(order.begin(), order.end());
      }
      const int c = pending_.front();
      pending_.pop_front();
      if (open(c)) return c;
    }
  }

 private:
  std::vector<int> choices_;
  std::deque<int> pending_;
};

struct LeafKey {
  int taskClass;
  std::int64_t leaf;
  bool operator<(const LeafKey& o) const {
    return std::tie(taskClass, leaf) < std::tie(o.taskClass, o.leaf);
  }
};

class Draw {
 public:
  Draw(TaskSpace& space, int versions, bool freshEquations,
       std::mt19937_64& engine)
      : space_(space),
        versions_(versions),
        freshEquations_(freshEquations),
        engine_(engine),
        usedGroups_(static_cast<std::size_t>(versions)),
        taken_(static_cast<std::size_t>(versions)),
        counts_(static_cast<std::size_t>(versions)),
        usedInClass_(static_cast<std::size_t>(space.classCount())) {
    std::set<int> points;
    for (int c = 0; c < space.classCount(); ++c) {
      points.insert(space.taskClass(c).points);
    }
    pointsCycle_ =
        std::make_unique<Cycle>(std::vector<int>(points.begin(), points.end()));
  }

  // The class of the next task, open for every version; -1 when none is.
  int nextClass() {
    const auto open = [&](int c) {
      const std::int64_t used = usedInClass_[c];
      return space_.unitCountUpTo(c, used + versions_) - used >= versions_;
    };
    const auto classesWith = [&](auto&& match) {
      std::vector<int> out;
      for (int c = 0; c < space_.classCount(); ++c) {
        if (match(space_.taskClass(c))) out.push_back(c);
      }
      return out;
    };
    const int points = pointsCycle_->next(engine_, [&](int p) {
      for (int c :
           classesWith([&](const TaskClass& t) { return t.points == p; })) {
        if (open(c)) return true;
      }
      return false;
    });
    if (points < 0) return -1;
    auto& degrees = degreeCycles_[points];
    if (!degrees) {
      std::set<int> d;
      for (int c : classesWith(
               [&](const TaskClass& t) { return t.points == points; })) {
        d.insert(space_.taskClass(c).degree);
      }
      degrees = std::make_unique<Cycle>(std::vector<int>(d.begin(), d.end()));
    }
    const int degree = degrees->next(engine_, [&](int d) {
      for (int c : classesWith([&](const TaskClass& t) {
             return t.points == points && t.degree == d;
           })) {
        if (open(c)) return true;
      }
      return false;
    });
    auto& methods = methodCycles_[{points, degree}];
    const std::vector<int> candidates = classesWith([&](const TaskClass& t) {
      return t.points == points && t.degree == degree;
    });
    if (!methods) methods = std::make_unique<Cycle>(candidates);
    return methods->next(engine_, open);
  }

  Task drawUnit(int c, int version) {
    // Units leading to an equation of this version's other tasks are
    // passed over while the class has any other left.
    const bool fresh = freshEquations_ && freshLeft(c, version);
    const std::int64_t leaves = space_.leafCount(c);
    std::int64_t leaf;
    do {
      leaf = static_cast<std::int64_t>(
          uniformBelow(engine_, static_cast<std::uint64_t>(leaves)));
    } while (leftIn(c, leaf, version, fresh) == 0);
    const LeafKey key{c, leaf};
    const std::int64_t units = space_.unitCount(c, leaf);
    std::int64_t unit;
    Group group;
    for (;;) {
      unit = static_cast<std::int64_t>(
          uniformBelow(engine_, static_cast<std::uint64_t>(units)));
      group = space_.groupOf(c, leaf, unit);
      if (usedUnits_[key].count(unit) != 0) continue;
      if (fresh && usedGroups_[version][key].count(group.index) != 0) {
        continue;
      }
      break;
    }
    // The version now has this unit's equation: its group counts whole,
    // instead of its used units one by one.
    if (usedGroups_[version][key].insert(group.index).second) {
      const std::int64_t before = usedInGroup_[key][group.index];
      taken_[version][c] += group.size - before;
      Counts& counts = counts_[version][key];
      counts.inGroups += group.size;
      counts.outside -= before;
    }
    usedUnits_[key].insert(unit);
    unitGroups_[key][unit] = group.index;
    ++usedInGroup_[key][group.index];
    for (int w = 0; w < versions_; ++w) {
      if (usedGroups_[w][key].count(group.index) == 0) {
        ++taken_[w][c];
        ++counts_[w][key].outside;
      }
    }
    ++usedInClass_[c];
    return space_.task(c, leaf, unit, engine_());
  }

 private:
  // The units of a leaf still to be had by this version: its units less
  // the used ones, or, while the version wants fresh equations, less the
  // units of its groups and the used ones outside them. Kept as counts as
  // the tasks are drawn, so that a leaf is judged at once however many of
  // its units are used.
  std::int64_t leftIn(int c, std::int64_t leaf, int version, bool fresh) {
    const LeafKey key{c, leaf};
    const std::int64_t units = space_.unitCount(c, leaf);
    if (!fresh) {
      const auto used = usedUnits_.find(key);
      return units - (used == usedUnits_.end()
                          ? 0
                          : static_cast<std::int64_t>(used->second.size()));
    }
    const auto& counts = counts_[version];
    const auto found = counts.find(key);
    if (found == counts.end()) return units;
    return units - found->second.outside - found->second.inGroups;
  }

  // Whether class c has a unit left whose equation this version has not
  // had: its units less those of the version's groups and the used ones
  // outside them (taken_), counted only as far as that needs.
  bool freshLeft(int c, int version) {
    const std::int64_t taken = taken_[version][c];
    return space_.unitCountUpTo(c, taken + 1) > taken;
  }

  TaskSpace& space_;
  const int versions_;
  const bool freshEquations_;
  std::mt19937_64& engine_;
  std::map<LeafKey, std::set<std::int64_t>> usedUnits_;
  std::map<LeafKey, std::map<std::int64_t, std::int64_t>> unitGroups_;
  std::map<LeafKey, std::map<std::int64_t, std::int64_t>> usedInGroup_;
  // For each version, the groups (equations) its tasks have led to, and
  // for each class the units those groups hold and the used units
  // outside them.
  std::vector<std::map<LeafKey, std::set<std::int64_t>>> usedGroups_;
  std::vector<std::map<int, std::int64_t>> taken_;
  // For each version and leaf, the units of the version's groups there and
  // the used units outside them.
  struct Counts {
    std::int64_t inGroups = 0, outside = 0;
  };
  std::vector<std::map<LeafKey, Counts>> counts_;
  std::vector<std::int64_t> usedInClass_;
  std::unique_ptr<Cycle> pointsCycle_;
  std::map<int, std::unique_ptr<Cycle>> degreeCycles_;
  std::map<std::pair<int, int>, std::unique_ptr<Cycle>> methodCycles_;
};

}  // namespace

Status drawTasks(TaskSpace& space, std::int64_t count, int versions,
                 bool freshEquations, std::mt19937_64& engine,
                 const std::string& what, std::vector<std::vector<Task>>* out) {
  out->resize(static_cast<std::size_t>(versions));
  Draw draw(space, versions, freshEquations, engine);
  for (std::int64_t task = 0; task < count; ++task) {
    const int c = draw.nextClass();
    if (c < 0) {
      std::string counted;
      for (int k = 0; k < space.classCount(); ++k) {
        if (!counted.empty()) counted += ", ";
        counted += std::to_string(space.unitCountUpTo(k, INT64_MAX)) + " " +
                   describeClass(space.taskClass(k));
      }
      return Failure{
          "für " + std::to_string(count) + " Aufgaben in " +
          std::to_string(versions) + " Fassungen gibt es nicht genug " + what +
          " (" + (counted.empty() ? "keine" : counted) +
          "); weitere Grenzen, weniger Aufgaben oder weniger Fassungen "
          "(--versions) ergeben genug"};
    }
    for (int v = 0; v < versions; ++v) {
      (*out)[static_cast<std::size_t>(v)].push_back(draw.drawUnit(c, v));
    }
  }
  return done();
}

}  // namespace tangent::sheet
