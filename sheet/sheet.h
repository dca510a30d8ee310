// A worksheet as every format shows it: the tasks of each version, how the
// page looks and where the answers go. Nothing here changes which tasks are
// set; the formats (formats/) write it.
#ifndef TANGENT_SHEET_SHEET_H_
#define TANGENT_SHEET_SHEET_H_

#include <cstddef>
#include <string>
#include <vector>

#include "sheet/choice.h"
#include "sheet/extras.h"
#include "sheet/grades.h"
#include "sheet/task.h"

namespace tangent::sheet {

enum class KeyMode {
  Separate,  // after all tasks (of all versions), from a new page
  Inline,    // under each task
  None,
  Only,  // the key alone, for a file of its own
};

// How the page looks.
struct PageOptions {
  bool nameLine = true;  // a line for name, class and date
  // The BE per task and in total, and in the key per step with each
  // group's grade table.
  bool marks = true;
  int spaceMm = 0;  // room for working after each task
  // The header of a class test: the working time in minutes (0: not
  // said) and the aids allowed (empty: not said).
  int minutes = 0;
  std::string aids;
  GradeScale grades = defaultGrades();
};

struct Sheet {
  std::string title;  // as the user gave it; every format cleans it
  std::string code;   // remakes the tasks (sheet/code.h)
  KeyMode key = KeyMode::Separate;
  bool graphs = true;  // in the key of the formats that can draw
  PageOptions page;
  TaskSettings settings;
  // versions[v][i]: task i of version v; every version has the same kinds.
  std::vector<std::vector<Task>> versions;
};

// The heading of a sheet whose user gave none: its kind's, or for several
// kinds one that names them all.
std::string defaultTitle(const TaskSettings& s);

// "A", "B", …, "Z", "AA", "AB", …: the name of group `v` (from 0).
std::string groupName(std::size_t v);

// "Gruppe B" for version `v` of a sheet with several, else empty.
std::string groupTitle(const Sheet& sheet, std::size_t v);

// The marks of a whole version.
int totalMarks(const std::vector<Task>& tasks);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_SHEET_H_
