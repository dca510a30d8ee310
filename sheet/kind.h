// A kind of task (the tangents of a given slope, the tangent at a point,
// the normal, …) as one unit: its name, how its tasks read, how they are
// worked, what they are worth and what a quiz asks of them. The formats ask
// the kind of each task and never tell kinds apart themselves, so that a
// new kind is one new file in sheet/kinds/ and a line in the table there.
#ifndef TANGENT_SHEET_KIND_H_
#define TANGENT_SHEET_KIND_H_

#include <memory>
#include <string>
#include <vector>

#include "sheet/settings.h"
#include "sheet/space.h"
#include "sheet/task.h"
#include "sheet/wording.h"

namespace tangent::sheet {

// What a quiz asks of one answer: which numbers of the point and its line.
enum class Field : std::uint8_t { X, Y, M, B };

// What a kind gives besides f, for the columns of a table: the slope m of
// the tangents, a point's x0, a line g: y = k·x + c, a point P(u | v).
enum class Given : std::uint8_t { Slope, X0, Line, Point };

// What a task's graph shows besides f, the answers' points and their
// lines: a given point (P) and a given line (g), each with its label.
struct GraphExtras {
  struct Point {
    std::int64_t x = 0, y = 0;
    std::string label;  // "P(2 | −3)" in text notation
  };
  struct Line {
    Rational m, b;      // y = m·x + b
    std::string label;  // "g"
  };
  std::vector<Point> points;
  std::vector<Line> lines;
};

class TaskKind {
 public:
  virtual ~TaskKind() = default;

  // For --task, the code and the page: "slope".
  virtual const char* name() const = 0;
  // What the tasks ask, for --help, the page and messages: "Tangenten mit
  // vorgegebener Steigung".
  virtual const char* description() const = 0;
  // The heading of a sheet of this kind alone whose user gave none.
  virtual const char* title() const = 0;

  // Why these settings make no sense for this kind ("--points geht nicht
  // mit --task point: …"), or empty.
  virtual std::string refuse(const TaskSettings& s) const {
    (void)s;
    return "";
  }
  // The tasks of this kind under these settings.
  virtual std::unique_ptr<TaskSpace> space(const TaskSettings& s) const = 0;

  // A task set alone: the whole statement.
  virtual std::string statement(const Task& t, const MathStyle& s) const = 0;
  // The statement once for a list of tasks of this kind, and one item.
  virtual std::string instruction(const MathStyle& s) const = 0;
  virtual std::string item(const Task& t, const MathStyle& s) const = 0;
  // The answers in a sentence.
  virtual std::string answer(const Task& t, const MathStyle& s) const = 0;
  // The worked solution, a short sentence per step.
  virtual std::vector<std::string> working(const Task& t,
                                           const MathStyle& s) const = 0;
  // What the task is worth.
  virtual int marks(const Task& t) const = 0;
  // A short description of the graph for those who cannot see it.
  virtual std::string graphTitle(const Task& t) const = 0;
  // What the kind's tasks give besides f.
  virtual std::vector<Given> givens() const = 0;
  // The name of the answers' points ("B", or "P" for the point a task
  // gives) and of their lines ("t" for a tangent, "n" for a normal).
  virtual const char* pointName() const { return "B"; }
  virtual const char* lineName() const { return "t"; }
  // What the graph shows besides the answers.
  virtual GraphExtras graphExtras(const Task& t) const {
    (void)t;
    return {};
  }

  // The quiz: how many answers every question of these settings offers
  // room for (the most any of its tasks can have, so that no layout tells
  // how many there are), the fields of each, and the sentence that says
  // how to fill them in.
  virtual int quizRows(const TaskSettings& s) const = 0;
  // Whether the number of answers varies, and so is asked too.
  virtual bool quizCount(const TaskSettings& s) const {
    return quizRows(s) > 1 || s.all;
  }
  // Whether an answer's numbers may be fractions (a normal's slope).
  virtual bool quizMayHaveFractions() const { return false; }
  virtual std::vector<Field> quizFields() const = 0;
  virtual std::string quizInstruction(int rows, const MathStyle& s) const = 0;
};

// Every kind, in the order --help and the page list them.
const std::vector<const TaskKind*>& taskKinds();

// The kind of this name, or null.
const TaskKind* kindNamed(const std::string& name);

// Its place in taskKinds().
int kindIndex(const TaskKind* kind);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KIND_H_
