#include "formats/page.h"

#include "sheet/kind.h"

namespace tangent::sheet {
namespace {

void writeTasks(const Sheet& sheet, std::size_t v, PageWriter& w) {
  const std::vector<Task>& tasks = sheet.versions[v];
  if (sheet.page.nameLine) w.nameLine();
  if (sheet.page.marks) w.totalMarks(totalMarks(tasks));
  const bool single = tasks.size() == 1;
  const bool inlineKey = sheet.key == KeyMode::Inline;
  // Tasks of one kind stand together, under one instruction.
  std::size_t i = 0;
  while (i < tasks.size()) {
    const TaskKind* kind = tasks[i].kind;
    w.beginList(single ? std::string() : instructionOf(tasks[i], w.style()));
    for (; i < tasks.size() && tasks[i].kind == kind; ++i) {
      const Task& t = tasks[i];
      TaskEntry e;
      e.task = &t;
      e.number = single ? 0 : static_cast<int>(i) + 1;
      e.text = single ? statementOf(t, w.style()) : itemOf(t, w.style());
      e.marks = sheet.page.marks ? marksOf(t) : 0;
      e.reading = readsGraph(t);
      e.grid = drawsGraph(t);
      if (inlineKey) {
        e.withAnswer = true;
        e.answer = answerOf(t, w.style());
        e.working = workingOf(t, w.workingStyle());
        e.graph = sheet.graphs;
      }
      e.spaceMm = sheet.page.spaceMm;
      w.task(e);
    }
    w.endList();
  }
}

}  // namespace

void writePages(const Sheet& sheet, PageWriter& w) {
  w.beginDocument(sheet);
  bool first = true;
  if (sheet.key != KeyMode::Only) {
    for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
      Part part{v, groupTitle(sheet, v), false, first, false};
      first = false;
      w.beginTasks(part);
      writeTasks(sheet, v, w);
      w.endTasks(part);
    }
  }
  if (sheet.key == KeyMode::Separate || sheet.key == KeyMode::Only) {
    for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
      Part part{v, groupTitle(sheet, v), true, first, v == 0};
      first = false;
      w.beginKey(part);
      int number = 1;
      for (const Task& t : sheet.versions[v]) {
        w.keyEntry(
            {&t, number++, workingOf(t, w.workingStyle()), sheet.graphs});
      }
      w.endKey(part);
    }
  }
  w.endDocument();
}

}  // namespace tangent::sheet
