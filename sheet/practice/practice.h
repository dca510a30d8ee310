// Practice for students: one task at a time drawn from a teacher's sheet
// settings (or a sheet's code) with a seed of the student's own, its
// fields, its hints step by step and the check of what the student typed.
// Each task carries the code of a sheet of that one task, so that
// `tangent-sheet --code …` (or the page) makes it again for the teacher.
// Plain values in and out, for the page's binding to pass on.
#ifndef TANGENT_SHEET_PRACTICE_PRACTICE_H_
#define TANGENT_SHEET_PRACTICE_PRACTICE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/options.h"
#include "sheet/practice/check.h"
#include "sheet/practice/form.h"
#include "sheet/request.h"
#include "sheet/settings.h"
#include "sheet/task.h"

namespace tangent::sheet::practice {

struct PracticeTask {
  Task task;
  std::string kind;       // its kind's name: "normal"
  std::string code;       // the code of a sheet of this one task
  std::string statement;  // the task as a sheet states it, in plain text
  AnswerForm form;
  // The worked solution as the sheet's key writes it, a step per hint,
  // and the answer in a sentence, the whole solution's last line.
  std::vector<std::string> steps;
  std::string solution;
};

// The worked solution of `t` as hints, one step each.
std::vector<std::string> hintSteps(const Task& t);

class Practice {
 public:
  // Reads a sheet's settings as the command's long options, or a code
  // (--code), by the sheet's own rules; what only shapes a sheet
  // (its count, versions, format) is read and left aside. Fails with the
  // German line of the sheet when they are refused.
  Status open(const OptionValues& values);

  // The seed the settings hold (--seed, or the code's), if any: with it
  // and task number 0, a code of one task makes that very task.
  bool seedGiven() const { return seedGiven_; }
  std::uint64_t givenSeed() const { return givenSeed_; }

  // Task `number` (from 0) of the student's `seed`: the settings' kinds in
  // turn, each task a sheet of one task of its kind drawn with the seed
  // seed + number, without the axes and the angle that no field asks.
  // Fails with a German line when no task fits. The code grows with the
  // seed: one below a million keeps it to some 13 characters.
  Result<PracticeTask> draw(std::uint64_t seed, std::int64_t number);

 private:
  TaskSettings settings_;
  bool opened_ = false;
  bool seedGiven_ = false;
  std::uint64_t givenSeed_ = 0;
  // One per kind, so that the spaces a kind has counted stay while the
  // kinds take turns.
  std::vector<std::unique_ptr<SheetMaker>> makers_;
};

// The task and a verdict as JSON objects, for the page's script:
//   {"kind", "code", "statement", "countVaries", "rows": [[{"kind":
//    "point"|"slope"|"line", "label", "required"}, …], …], "steps": […],
//    "solution"}
//   {"solved", "unreadable", "summary", "rows": [{"mark": "right"|"wrong"|
//    "unreadable"|"empty", "none", "message", "fields": [{"mark", "shown",
//    "message", "at", "length"}, …]}, …]}
std::string taskJson(const PracticeTask& task);
std::string verdictJson(const Verdict& verdict);

}  // namespace tangent::sheet::practice

#endif  // TANGENT_SHEET_PRACTICE_PRACTICE_H_
