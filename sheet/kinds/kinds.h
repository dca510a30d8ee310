// The table of the kinds of task: one line each, the kind's function and
// its id. The order of the lines is for display alone: --help, the page
// and a sheet of several kinds list the kinds in it. The id is what a code
// stores for the kind and what the kind's draw is seeded from, so a code
// keeps its sheet however the lines are ordered; an id is never changed
// and never given to another kind. A new kind is a new file beside this
// one that defines its function, and a line here with an unused id.
#ifndef TANGENT_SHEET_KINDS_KINDS_H_
#define TANGENT_SHEET_KINDS_KINDS_H_

#define TANGENT_TASK_KINDS(X) \
  X(slopeKind, 0)             \
  X(pointKind, 1)             \
  X(normalKind, 2)            \
  X(throughKind, 3)           \
  X(parallelKind, 4)          \
  X(perpendicularKind, 5)     \
  X(inflectionKind, 6)        \
  X(horizontalKind, 7)

// The kind of a sheet that names none.
#define TANGENT_DEFAULT_KIND slopeKind

namespace tangent::sheet {

class TaskKind;

#define TANGENT_DECLARE_KIND(function, id) const TaskKind& function();
TANGENT_TASK_KINDS(TANGENT_DECLARE_KIND)
#undef TANGENT_DECLARE_KIND

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KINDS_KINDS_H_
