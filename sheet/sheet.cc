/*
 * Supplies the headings and the sum of marks that a sheet shows; group names appear only when it
 * has several versions.
 */
#include "sheet/sheet.h"

#include "sheet/choice.h"
#include "sheet/kind.h"

namespace tangent::sheet {

std::string defaultTitle(const TaskSettings& s) {
  const std::vector<const TaskKind*> kinds = kindsOf(s);
  if (kinds.size() == 1) return kinds[0]->title();
  for (const TaskKind* kind : kinds) {
    // One kind that asks for normals is enough for the longer title.
    if (kind->answerLine() == AnswerLine::Normal) {
      return "Tangenten und Normalen an Graphen ganzrationaler Funktionen";
    }
  }
  return "Tangenten an Graphen ganzrationaler Funktionen";
}

std::string groupName(std::size_t v) {
  // Bijective base 26: A..Z, then AA, AB, ...
  std::string name;
  // v = 27: n = 28 gives B, then n = 1 puts A before it: AB.
  for (std::size_t n = v + 1; n > 0; n = (n - 1) / 26) {
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return name;
}

std::string groupTitle(const Sheet& sheet, std::size_t v) {
  return sheet.versions.size() > 1 ? "Gruppe " + groupName(v) : "";
}

int totalMarks(const std::vector<Task>& tasks) {
  int total = 0;
  for (const Task& t : tasks) total += marksOf(t);
  return total;
}

}  // namespace tangent::sheet
