#include "sheet/draw.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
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

// A unit taken for a version at the place being drawn, before it is
// committed with those of the other versions.
struct Pick {
  int version = 0;
  std::int64_t leaf = 0, unit = 0;
  Group group;
  Task task;
};

// The most units a class may hold for the draw to go through all of them
// when trying finds none.
constexpr std::int64_t kScanLimit = 4096;
// How many units are tried before that, and how many structures the first
// version's task may take before the class is given up for this place.
constexpr int kTries = 64;
constexpr int kAttempts = 16;

bool sameLine(const Task& a, const Task& b) {
  for (const Touch& p : a.touches) {
    for (const Touch& q : b.touches) {
      if (p.m == q.m && p.b == q.b) return true;
    }
  }
  return false;
}

Shape shapeOf(const Task& t) { return {t.a1, t.a2, t.a3}; }

class Draw {
 public:
  Draw(TaskSpace& space, int versions, bool freshEquations,
       std::mt19937_64& engine, const DrawRules& rules)
      : space_(space),
        versions_(versions),
        freshEquations_(freshEquations),
        engine_(engine),
        rules_(rules),
        usedGroups_(static_cast<std::size_t>(versions)),
        taken_(static_cast<std::size_t>(versions)),
        counts_(static_cast<std::size_t>(versions)),
        usedInClass_(static_cast<std::size_t>(space.classCount())),
        shapesGone_(static_cast<std::size_t>(versions)),
        closed_(static_cast<std::size_t>(space.classCount()), false) {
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
      if (closed_[static_cast<std::size_t>(c)]) return false;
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

  // One task of class c for every version, worked alike, into `out`; or
  // false where the class cannot give that, and is closed.
  bool drawPlace(int c, std::vector<Task>* out) {
    std::set<std::string> failed;
    int attempts = 0;
    for (;;) {
      std::vector<Pick> picks;
      std::optional<Pick> first = find(c, 0, picks, nullptr, &failed);
      if (!first) break;
      const std::string structure = rules_.structure && versions_ > 1
                                        ? rules_.structure(first->task)
                                        : std::string();
      picks.push_back(std::move(*first));
      bool all = true;
      for (int v = 1; v < versions_ && all; ++v) {
        std::optional<Pick> p =
            find(c, v, picks, rules_.structure ? &structure : nullptr, &failed);
        if (p) {
          picks.push_back(std::move(*p));
        } else {
          all = false;
        }
      }
      if (all) {
        for (Pick& p : picks) out->push_back(commit(c, std::move(p)));
        return true;
      }
      best_ = std::max(best_, static_cast<int>(picks.size()));
      failed.insert(structure);
      if (++attempts == kAttempts) break;
    }
    closed_[static_cast<std::size_t>(c)] = true;
    return false;
  }

  // The most versions that one structure could be had in, at a place
  // where not every version could; 0 where none failed.
  int best() const { return best_; }

 private:
  // A unit of class c for version v that the rules take beside `picks`:
  // of the structure `*structure` where given, else of none in
  // `*failed`. First with fresh equations and shapes where the class has
  // them, then with fresh shapes, then with neither.
  std::optional<Pick> find(int c, int v, const std::vector<Pick>& picks,
                           const std::string* structure,
                           const std::set<std::string>* failed) {
    const bool freshUnits = freshEquations_ && freshLeft(c, v, picks);
    std::set<int>& shapesGone = shapesGone_[static_cast<std::size_t>(v)];
    const bool shapes = rules_.shapes != nullptr && shapesGone.count(c) == 0;
    // Fresh equations and shapes, then fresh shapes, then neither.
    const std::pair<bool, bool> passes[] = {
        {freshUnits, shapes}, {false, shapes}, {false, false}};
    for (std::size_t pass = 0; pass < 3; ++pass) {
      const bool freshEq = passes[pass].first;
      const bool freshShape = passes[pass].second;
      if (pass > 0 && passes[pass] == passes[pass - 1]) continue;
      bool onlyShapes = true;  // every unit refused was refused for its shape
      const auto accept = [&](const Task& t) {
        for (const Pick& p : picks) {
          if (sameLine(t, p.task)) return onlyShapes = false;
        }
        if (freshShape &&
            (*rules_.shapes)[static_cast<std::size_t>(v)].count(shapeOf(t))) {
          return false;
        }
        if (!rules_.structure || (!structure && failed->empty())) return true;
        const std::string s = rules_.structure(t);
        const bool taken = structure ? s == *structure : failed->count(s) == 0;
        onlyShapes = onlyShapes && taken;
        return taken;
      };
      for (int i = 0; i < kTries; ++i) {
        Pick p = sample(c, v, freshEq, picks);
        if (accept(p.task)) return p;
      }
      if (std::optional<Pick> p = scan(c, v, freshEq, picks, accept)) {
        return p;
      }
      // The version has had every shape of the class (or so many that
      // tries find none): shapes only grow, so later searches would
      // fail alike, and at 100,000 tasks they cost minutes.
      if (freshShape && onlyShapes) shapesGone.insert(c);
    }
    return std::nullopt;
  }

  // Whether unit `unit` of a leaf, in group `group`, is still to be had by
  // version v beside `picks`.
  bool available(int c, std::int64_t leaf, std::int64_t unit,
                 std::int64_t group, int v, bool fresh,
                 const std::vector<Pick>& picks) {
    const LeafKey key{c, leaf};
    const auto used = usedUnits_.find(key);
    if (used != usedUnits_.end() && used->second.count(unit)) return false;
    if (fresh && usedGroups_[v][key].count(group)) return false;
    for (const Pick& p : picks) {
      if (p.leaf == leaf && p.unit == unit) return false;
    }
    return true;
  }

  // A unit drawn as the draw of one version alone draws it: a leaf
  // uniformly among those with a unit left, a unit uniformly among those.
  Pick sample(int c, int v, bool fresh, const std::vector<Pick>& picks) {
    const std::int64_t leaves = space_.leafCount(c);
    std::int64_t leaf;
    do {
      leaf = static_cast<std::int64_t>(
          uniformBelow(engine_, static_cast<std::uint64_t>(leaves)));
    } while (leftIn(c, leaf, v, fresh, picks) == 0);
    const std::int64_t units = space_.unitCount(c, leaf);
    std::int64_t unit;
    Group group;
    do {
      unit = static_cast<std::int64_t>(
          uniformBelow(engine_, static_cast<std::uint64_t>(units)));
      group = space_.groupOf(c, leaf, unit);
    } while (!available(c, leaf, unit, group.index, v, fresh, picks));
    return {v, leaf, unit, group, space_.task(c, leaf, unit, engine_())};
  }

  // Every unit of a small class in turn, from one drawn at random: the
  // first that `accept` takes.
  template <typename Accept>
  std::optional<Pick> scan(int c, int v, bool fresh,
                           const std::vector<Pick>& picks, Accept&& accept) {
    if (space_.unitCountUpTo(c, kScanLimit) >= kScanLimit) return std::nullopt;
    std::vector<std::pair<std::int64_t, std::int64_t>> all;
    for (std::int64_t leaf = 0; leaf < space_.leafCount(c); ++leaf) {
      for (std::int64_t u = 0; u < space_.unitCount(c, leaf); ++u) {
        all.emplace_back(leaf, u);
      }
    }
    if (all.empty()) return std::nullopt;
    const std::size_t start = static_cast<std::size_t>(
        uniformBelow(engine_, static_cast<std::uint64_t>(all.size())));
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto [leaf, unit] = all[(start + i) % all.size()];
      const Group group = space_.groupOf(c, leaf, unit);
      if (!available(c, leaf, unit, group.index, v, fresh, picks)) continue;
      Task t = space_.task(c, leaf, unit, engine_());
      if (accept(t)) return Pick{v, leaf, unit, group, std::move(t)};
    }
    return std::nullopt;
  }

  // Takes a pick for its version, so that no other task has its unit and
  // the version none of its equation.
  Task commit(int c, Pick p) {
    const int version = p.version;
    const LeafKey key{c, p.leaf};
    const Group& group = p.group;
    // The version now has this unit's equation: its group counts whole,
    // instead of its used units one by one.
    if (usedGroups_[version][key].insert(group.index).second) {
      const std::int64_t before = usedInGroup_[key][group.index];
      taken_[version][c] += group.size - before;
      Counts& counts = counts_[version][key];
      counts.inGroups += group.size;
      counts.outside -= before;
    }
    usedUnits_[key].insert(p.unit);
    ++usedInGroup_[key][group.index];
    for (int w = 0; w < versions_; ++w) {
      if (usedGroups_[w][key].count(group.index) == 0) {
        ++taken_[w][c];
        ++counts_[w][key].outside;
      }
    }
    ++usedInClass_[c];
    if (rules_.shapes) {
      (*rules_.shapes)[static_cast<std::size_t>(version)].insert(
          shapeOf(p.task));
    }
    return std::move(p.task);
  }

  // The units of a leaf still to be had by this version: its units less
  // the used ones, or, while the version wants fresh equations, less the
  // units of its groups and the used ones outside them; less those
  // picked at this place. Kept as counts as the tasks are drawn, so that
  // a leaf is judged at once however many of its units are used.
  std::int64_t leftIn(int c, std::int64_t leaf, int version, bool fresh,
                      const std::vector<Pick>& picks) {
    const LeafKey key{c, leaf};
    std::int64_t left = space_.unitCount(c, leaf);
    if (!fresh) {
      const auto used = usedUnits_.find(key);
      if (used != usedUnits_.end()) {
        left -= static_cast<std::int64_t>(used->second.size());
      }
    } else {
      const auto& counts = counts_[version];
      const auto found = counts.find(key);
      if (found != counts.end()) {
        left -= found->second.outside + found->second.inGroups;
      }
    }
    for (const Pick& p : picks) {
      if (p.leaf == leaf &&
          (!fresh || usedGroups_[version][key].count(p.group.index) == 0)) {
        --left;
      }
    }
    return left;
  }

  // Whether class c has a unit left whose equation this version has not
  // had, beside those picked at this place: its units less those of the
  // version's groups and the used ones outside them (taken_), counted
  // only as far as that needs.
  bool freshLeft(int c, int version, const std::vector<Pick>& picks) {
    const std::int64_t taken =
        taken_[version][c] + static_cast<std::int64_t>(picks.size());
    return space_.unitCountUpTo(c, taken + 1) > taken;
  }

  TaskSpace& space_;
  const int versions_;
  const bool freshEquations_;
  std::mt19937_64& engine_;
  const DrawRules& rules_;
  std::map<LeafKey, std::set<std::int64_t>> usedUnits_;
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
  // For each version, the classes whose shapes it has all had.
  std::vector<std::set<int>> shapesGone_;
  // Classes that could not give every version a task worked alike.
  std::vector<bool> closed_;
  int best_ = 0;
  std::unique_ptr<Cycle> pointsCycle_;
  std::map<int, std::unique_ptr<Cycle>> degreeCycles_;
  std::map<std::pair<int, int>, std::unique_ptr<Cycle>> methodCycles_;
};

}  // namespace

Status drawTasks(TaskSpace& space, std::int64_t count, int versions,
                 bool freshEquations, std::mt19937_64& engine,
                 const std::string& what, std::vector<std::vector<Task>>* out,
                 const DrawRules& rules) {
  out->resize(static_cast<std::size_t>(versions));
  Draw draw(space, versions, freshEquations, engine, rules);
  for (std::int64_t task = 0; task < count; ++task) {
    std::vector<Task> place;
    int c;
    while ((c = draw.nextClass()) >= 0 && !draw.drawPlace(c, &place)) {
    }
    if (c < 0) {
      std::string counted;
      for (int k = 0; k < space.classCount(); ++k) {
        if (!counted.empty()) counted += ", ";
        counted += std::to_string(space.unitCountUpTo(k, INT64_MAX)) + " " +
                   describeClass(space.taskClass(k));
      }
      const std::string counts =
          " (" + (counted.empty() ? std::string("keine") : counted) + ")";
      const std::string enough =
          "; weitere Grenzen, weniger Aufgaben oder weniger Fassungen "
          "(--versions) ergeben genug";
      const std::string asked = "für " + std::to_string(count) +
                                " Aufgaben in " + std::to_string(versions) +
                                " Fassungen gibt es nicht genug ";
      if (draw.best() > 0) {
        // Enough tasks, but not enough worked alike for every group, or
        // with lines of their own (horizontal tangents y = c have as many
        // as the range of y).
        return Failure{asked + what +
                       ", die in jeder Fassung gleich gerechnet werden und "
                       "keine Gerade einer anderen als Lösung haben: solche "
                       "gibt es nur für " +
                       std::to_string(draw.best()) +
                       (draw.best() == 1 ? " Fassung" : " Fassungen") + counts +
                       enough};
      }
      return Failure{asked + what + counts + enough};
    }
    for (int v = 0; v < versions; ++v) {
      (*out)[static_cast<std::size_t>(v)].push_back(
          std::move(place[static_cast<std::size_t>(v)]));
    }
  }
  return done();
}

}  // namespace tangent::sheet
