/*
 * Turns a sheet into an ordered series of calls on a PageWriter: one pass over the versions for
 * their tasks, then, where the key mode asks for it, another for their keys. Each begin call is
 * matched by its end call, and an entry is complete when handed over, so a writer need not look
 * ahead. The small text functions give writers shared wording for conditions, marks and headings.
 */
#include "formats/page.h"

#include "io/utf8.h"
#include "sheet/kind.h"

namespace tangent::sheet {
namespace {

void writeTasks(const Sheet& sheet, std::size_t v, PageWriter& w) {
  const std::vector<Task>& tasks = sheet.versions[v];
  if (sheet.page.nameLine) w.nameLine();
  // Aids of which nothing printable remains count as not given; with no minutes either, the call
  // is left out.
  if (sheet.page.minutes > 0 || !io::printableText(sheet.page.aids).empty()) {
    w.conditions(sheet.page.minutes, io::printableText(sheet.page.aids));
  }
  if (sheet.page.marks) w.totalMarks(totalMarks(tasks));
  const bool single = tasks.size() == 1;
  const bool inlineKey = sheet.key == KeyMode::Inline;
  // Tasks of one kind stand together, under one instruction.
  std::size_t i = 0;
  while (i < tasks.size()) {
    const TaskKind* kind = tasks[i].kind;
    // Looks ahead without moving i, since the instruction depends on whether several tasks follow.
    // Only neighbours share a list: kinds A, A, B, A give three lists.
    std::size_t end = i;
    while (end < tasks.size() && tasks[end].kind == kind) ++end;
    w.beginList(single ? std::string()
                       : instructionOf(tasks[i], w.style(), end - i > 1));
    for (; i < tasks.size() && tasks[i].kind == kind; ++i) {
      const Task& t = tasks[i];
      TaskEntry e;
      e.task = &t;
      // i runs on from list to list, so those three lists hold numbers 1 and 2, then 3, then 4.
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

std::string conditionsText(int minutes, const std::string& aids) {
  std::string out;
  if (minutes > 0) {
    out = "Bearbeitungszeit: " + std::to_string(minutes) +
          (minutes == 1 ? " Minute" : " Minuten");
  }
  if (!aids.empty()) {
    out +=
        (out.empty() ? "" : " \u00B7 ") + std::string("Hilfsmittel: ") + aids;
  }
  return out;
}

std::string stepBe(const Step& step) {
  return step.be > 0 ? std::to_string(step.be) + " BE" : std::string();
}

std::string sumText(int total) {
  return "Summe: " + std::to_string(total) + " BE";
}

std::string keyHeading(const KeyEntry& e) {
  std::string out = "Aufgabe " + std::to_string(e.number);
  if (e.marks) out += std::string(" (AFB ") + afbText(e.afb) + ")";
  return out;
}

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
      // first is still true here only if no task part was written, as with KeyMode::Only.
      Part part{v, groupTitle(sheet, v), true, first, v == 0};
      first = false;
      w.beginKey(part);
      int number = 1;
      for (const Task& t : sheet.versions[v]) {
        // The key numbers from 1 even for a single task, whose entry in the task list has 0.
        KeyEntry e{&t, number++, workingOf(t, w.workingStyle()), sheet.graphs};
        e.marks = sheet.page.marks;
        // Reads the working stored by the initialiser above, so it has to come after it.
        e.afb = afbOf(e.working);
        e.total = totalBe(e.working);
        w.keyEntry(e);
      }
      if (sheet.page.marks) {
        const int total = totalMarks(sheet.versions[v]);
        w.gradeTable(gradeTable(sheet.page.grades, total), total);
      }
      w.endKey(part);
    }
  }
  w.endDocument();
}

}  // namespace tangent::sheet
