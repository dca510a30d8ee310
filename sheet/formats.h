// A worksheet and the formats it is written in. Every format shows the
// same exercises in the same order; only the presentation differs. The
// table of formats is the one place that names them: the command line's
// -f, the extension of -o and --help all walk it.
#ifndef TANGENT_SHEET_FORMATS_H_
#define TANGENT_SHEET_FORMATS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/choice.h"

namespace tangent::sheet {

enum class KeyMode {
  Separate,  // after all tasks (of all versions), from a new page
  Inline,    // under each task
  None,
  Only,  // the key alone, for a file of its own
};

// How the page looks; nothing here changes which tasks are set.
struct PageOptions {
  bool nameLine = true;  // a line for name, class and date
  bool marks = true;     // marks per task and in total
  int spaceMm = 0;       // room for working after each task
};

struct Sheet {
  std::string title;  // as the user gave it; every format cleans it
  std::string code;   // remakes the tasks (sheet/code.h)
  KeyMode key = KeyMode::Separate;
  bool graphs = true;  // in the key of the formats that can draw
  PageOptions page;
  SheetSettings settings;
  // versions[v][i]: task i of version v; every version has the same kinds.
  std::vector<std::vector<SheetExercise>> versions;
};

struct Format {
  const char* name;  // for -f
  // Lower-case extensions of -o that choose it, with the dot.
  std::vector<std::string_view> extensions;
  std::string (*render)(const Sheet& sheet);
  const char* help;  // what it is, for --help
};

// Every format, in the order --help lists them; the first is the default.
const std::vector<Format>& formats();

// The format of this name, or null.
const Format* formatNamed(std::string_view name);

// The extension of the file name in `path`, with its dot ("blatt.tex" gives
// ".tex"), or empty where it has none: "blatt", "-", ".profil", "blatt.".
std::string_view extensionOf(std::string_view path);

// The format that the extension of `path` names, compared without regard
// to case, or null.
const Format* formatOfPath(std::string_view path);

// The heading of a sheet whose user gave none.
extern const char* const kDefaultTitle;

// "A", "B", …, "Z", "AA", "AB", …: the name of group `v` (from 0).
std::string groupName(std::size_t v);

// "Gruppe B" for version `v` of a sheet with several, else empty.
std::string groupTitle(const Sheet& sheet, std::size_t v);

// The marks a task is worth: one for each point and one for each tangent,
// or one for seeing that there is none.
int marksOf(const SheetExercise& e);

// The marks of a whole version.
int totalMarks(const std::vector<SheetExercise>& tasks);

// The renderers, each in a file of its own.
std::string renderText(const Sheet& sheet);
std::string renderCsv(const Sheet& sheet);
std::string renderLatex(const Sheet& sheet);
std::string renderHtml(const Sheet& sheet);
std::string renderMoodle(const Sheet& sheet);

// Escapes text a user gave (the title) so that none of its characters can
// change the document around it.
std::string escapeLatex(const std::string& text);
std::string escapeHtml(const std::string& text);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_FORMATS_H_
