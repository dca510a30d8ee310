/*
 * Builds the list of kinds once from the macro table and finds a kind in it by name or by address,
 * so a kind's index follows from the order of the table.
 */
#include "sheet/kind.h"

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
  // A null pointer gives −1 too, so a caller must test the result before indexing with it.
  return -1;
}

}  // namespace tangent::sheet
