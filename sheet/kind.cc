#include "sheet/kind.h"

#include <algorithm>
#include <cstdlib>

#include "sheet/choice.h"
#include "sheet/kinds/kinds.h"

namespace tangent::sheet {

const std::vector<const TaskKind*>& taskKinds() {
#define TANGENT_KIND_ENTRY(function) &function(),
  static const std::vector<const TaskKind*> table = {
      TANGENT_TASK_KINDS(TANGENT_KIND_ENTRY)};
#undef TANGENT_KIND_ENTRY
  return table;
}

const TaskKind* kindNamed(const std::string& name) {
  for (const TaskKind* k : taskKinds()) {
    if (name == k->name()) return k;
  }
  return nullptr;
}

int kindIndex(const TaskKind* kind) {
  const auto& table = taskKinds();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i] == kind) return static_cast<int>(i);
  }
  return -1;
}

std::int64_t tasksOf(const TaskSettings& s, const TaskKind& kind) {
  const std::vector<const TaskKind*> kinds = kindsOf(s);
  const std::vector<std::int64_t> shares = sharesOf(s);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == &kind) return shares[i] * s.versions;
  }
  return 0;
}

std::int64_t magnitudeOf(const TaskSettings& s, bool ranges) {
  std::int64_t most = 0;
  const auto take = [&](const Bounds& b) {
    most = std::max<std::int64_t>(
        {most, std::llabs(b.lower), std::llabs(b.upper)});
  };
  take(s.bounds);
  if (ranges) {
    take(s.xRange());
    take(s.yRange());
  }
  return most;
}

std::string tooManyToDraw(const TaskSettings& s, const TaskKind& kind,
                          std::int64_t most, const std::string& where) {
  const std::int64_t tasks = tasksOf(s, kind);
  if (tasks <= most) return "";
  return std::string("--count mal --versions: --task ") + kind.name() +
         (where.empty() ? "" : " " + where) + " höchstens " +
         std::to_string(most) + " Aufgaben, verlangt sind " +
         std::to_string(tasks) +
         "; mehr zu ziehen dauert über eine Minute. Weniger Aufgaben oder "
         "Fassungen" +
         (where.empty() ? "" : " oder engere Grenzen") + " ergeben ein Blatt";
}

}  // namespace tangent::sheet
