// The table of the kinds of task: one line each, in the order --help, the
// page and a sheet of several kinds list them. A new kind is a new file
// beside this one that defines its function, and a line here.
#ifndef TANGENT_SHEET_KINDS_KINDS_H_
#define TANGENT_SHEET_KINDS_KINDS_H_

#define TANGENT_TASK_KINDS(X) \
  X(slopeKind)                \
  X(pointKind)                \
  X(normalKind)               \
  X(throughKind)              \
  X(parallelKind)             \
  X(perpendicularKind)        \
  X(inflectionKind)           \
  X(horizontalKind)

namespace tangent::sheet {

class TaskKind;

#define TANGENT_DECLARE_KIND(function) const TaskKind& function();
TANGENT_TASK_KINDS(TANGENT_DECLARE_KIND)
#undef TANGENT_DECLARE_KIND

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KINDS_KINDS_H_
