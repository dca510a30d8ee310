// A task as every format shows it: its kind's statement, answer, working
// and marks, with what the sheet asks besides of every line of an answer
// (where it meets the axes and the triangle it forms with them, its angle
// of slope). The formats ask these, never the kind's alone.
#ifndef TANGENT_SHEET_EXTRAS_H_
#define TANGENT_SHEET_EXTRAS_H_

#include <string>
#include <vector>

#include "sheet/kind.h"
#include "sheet/step.h"
#include "sheet/task.h"
#include "sheet/wording.h"

namespace tangent::sheet {

std::string statementOf(const Task& t, const MathStyle& s);
// The instruction of a list of tasks like `t`, `several` of them.
std::string instructionOf(const Task& t, const MathStyle& s, bool several);
std::string itemOf(const Task& t, const MathStyle& s);
std::string answerOf(const Task& t, const MathStyle& s);
// The worked solution, step by step, each step with what it earns by the
// marking scheme (sheet/marking.h).
std::vector<Step> workingOf(const Task& t, const MathStyle& s);
// The sum of the working's BE.
int marksOf(const Task& t);

// Whether the students draw the task's graph into an empty grid of its
// window: asked, and of a kind whose graph is not on their sheet already.
bool drawsGraph(const Task& t);
// Whether the students' sheet shows the task's graph, to read it off.
bool readsGraph(const Task& t);

// A short description of the task's graph for those who cannot see it.
std::string graphTitleOf(const Task& t);
// What the graph shows besides f and the answers; nothing for a task of
// no kind.
GraphExtras graphExtrasOf(const Task& t);

// The angle of slope of a line of slope m, in degrees to one decimal with
// a decimal comma ("63,4°", "−11,3°"), or exactly where it is whole ("0°",
// "45°", "−45°").
std::string angleText(const Rational& m, Notation n);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_EXTRAS_H_
