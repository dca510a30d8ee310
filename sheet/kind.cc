/*
 * Expands the macro list of task kinds into a compile-time table of accessor functions and ids,
 * which the lookups scan in order. Names are sought in the pointer list that taskKinds() builds
 * from it, ids in the table itself. The practice row at the end stands apart from the table.
 */
#include "sheet/kind.h"

#include <cstddef>

#include "sheet/kinds/kinds.h"
#include "sheet/notation.h"

namespace tangent::sheet {
namespace {

struct Entry {
  // A function pointer keeps the table constexpr: the kind itself is fetched only when called.
  const TaskKind& (*kind)();
  int id;
};

#define TANGENT_KIND_ENTRY(function, id) {function, id},
constexpr Entry kEntries[] = {TANGENT_TASK_KINDS(TANGENT_KIND_ENTRY)};
#undef TANGENT_KIND_ENTRY

// A code could not tell two kinds of one id apart: checked as the table
// is compiled.
constexpr bool idsDiffer() {
  for (std::size_t i = 0; i < std::size(kEntries); ++i) {
    if (kEntries[i].id < 0) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kEntries[i].id == kEntries[j].id) return false;
    }
  }
  return true;
}
static_assert(idsDiffer(), "two kinds of task share an id, or one is < 0");

}  // namespace

const std::vector<const TaskKind*>& taskKinds() {
  // Built once, on the first call; the stored addresses require each accessor to return a lasting
  // object.
  static const std::vector<const TaskKind*> table = [] {
    std::vector<const TaskKind*> kinds;
    for (const Entry& e : kEntries) kinds.push_back(&e.kind());
    return kinds;
  }();
  return table;
}

const TaskKind* kindNamed(const std::string& name) {
  for (const TaskKind* k : taskKinds()) {
    if (name == k->name()) return k;
  }
  return nullptr;
}

int kindId(const TaskKind* kind) {
  for (const Entry& e : kEntries) {
    // Matches by address, so a copy of a listed kind yields −1, as null does.
    if (&e.kind() == kind) return e.id;
  }
  return -1;
}

const TaskKind* kindOfId(int id) {
  for (const Entry& e : kEntries) {
    if (e.id == id) return &e.kind();
  }
  return nullptr;
}

const TaskKind& defaultKind() { return TANGENT_DEFAULT_KIND(); }

std::vector<PracticeField> touchingPointAndTangent(int index, bool slope) {
  // Index 0 gives "B", index 1 "B₁".
  const std::string below =
      index == 0 ? std::string() : subscript(index, Notation::Text);
  std::vector<PracticeField> row = {
      {PracticeField::Asks::Point, "Berührpunkt B" + below + "(… | …)"}};
  if (slope) {
    row.push_back(
        {PracticeField::Asks::Slope, "Steigung m" + below + " =", false});
  }
  row.push_back({PracticeField::Asks::Line, "Tangente t" + below + ": y ="});
  return row;
}

}  // namespace tangent::sheet
