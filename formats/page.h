// The layout of a sheet of pages, walked once for every format that prints
// pages (text, LaTeX, the web page, and the office documents): each
// version's tasks from a new page, with heading, name line and marks, the
// tasks of each kind under their instruction, with room or their answer;
// then each version's key. A format is a small writer of these pieces; the
// walker decides their order and what each says.
#ifndef TANGENT_FORMATS_PAGE_H_
#define TANGENT_FORMATS_PAGE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "sheet/grades.h"
#include "sheet/marking.h"
#include "sheet/sheet.h"
#include "sheet/step.h"
#include "sheet/wording.h"

namespace tangent::sheet {

// A run of pages: one version's tasks, or one version's key.
struct Part {
  std::size_t version = 0;
  std::string group;   // "Gruppe B" where there are versions, else empty
  bool key = false;    // the answers
  bool first = false;  // the first part of the document
  // The first part of the key; with KeyMode::Only also the document's
  // first, which then opens with the sheet's heading.
  bool firstKey = false;
};

// One task as its list shows it.
struct TaskEntry {
  const Task* task = nullptr;
  int number = 0;    // from 1; 0 for a sheet of one task, which is not listed
  std::string text;  // the statement, or the item under an instruction
  int marks = 0;     // 0 without marks; else also each step's BE
  // The task's graph for the students to read off (readsGraph()), which
  // belongs to the task; an empty grid of its window for them to draw
  // the graph in (drawsGraph()), after it.
  bool reading = false;
  bool grid = false;
  // With the answers under each task: the answer, its working and
  // whether its graph follows.
  bool withAnswer = false;
  std::string answer;
  std::vector<Step> working;
  bool graph = false;
  // Room left for working, after the task and its pictures and before
  // its answer.
  int spaceMm = 0;
};

// One answer of the key: with marks, an entry of the Erwartungshorizont,
// each step with its BE, its Anforderungsbereich and its sum.
struct KeyEntry {
  const Task* task = nullptr;
  int number = 0;
  std::vector<Step> working;
  bool graph = false;
  bool marks = false;
  Afb afb = Afb::I;  // where marks
  int total = 0;     // the sum of the working's BE
};

class PageWriter {
 public:
  virtual ~PageWriter() = default;

  // How the sentences of the tasks, and the steps of the working, set
  // their formulas in this format.
  virtual const MathStyle& style() const = 0;
  virtual const MathStyle& workingStyle() const { return style(); }

  virtual void beginDocument(const Sheet& sheet) = 0;
  virtual void endDocument() = 0;

  // A version's tasks: its heading, name line, what a class test's
  // header says (the working time in minutes, 0 for none, and the aids,
  // where either is given) and total marks.
  virtual void beginTasks(const Part& part) = 0;
  virtual void nameLine() = 0;
  virtual void conditions(int minutes, const std::string& aids) = 0;
  virtual void totalMarks(int marks) = 0;
  // The tasks of one kind: the instruction stands once before their list
  // (empty for a sheet of one task, whose statement says everything).
  virtual void beginList(const std::string& instruction) = 0;
  virtual void task(const TaskEntry& entry) = 0;
  virtual void endList() = 0;
  virtual void endTasks(const Part& part) = 0;

  // A version's key.
  virtual void beginKey(const Part& part) = 0;
  virtual void keyEntry(const KeyEntry& entry) = 0;
  // With marks, the grade table of the version's BE ends its key.
  virtual void gradeTable(const std::vector<GradeRow>& rows, int total) = 0;
  virtual void endKey(const Part& part) = 0;
};

// Walks the sheet's pages in order, telling `writer` each piece.
void writePages(const Sheet& sheet, PageWriter& writer);

// "Bearbeitungszeit: 45 Minuten", "Hilfsmittel: …", joined by " · ", for
// the header of a class test; empty where neither is given.
std::string conditionsText(int minutes, const std::string& aids);

// "2 BE", or empty for a step that earns nothing of its own.
std::string stepBe(const Step& step);

// "Summe: 7 BE".
std::string sumText(int total);

// "Aufgabe 3 (AFB II)" where marks are shown, else "Aufgabe 3".
std::string keyHeading(const KeyEntry& entry);

}  // namespace tangent::sheet

#endif  // TANGENT_FORMATS_PAGE_H_
