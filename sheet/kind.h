// A kind of task (the tangents of a given slope, the tangent at a point,
// the normal, …) as one unit: its name, and its facets, each what one
// kind of user needs of it: which tasks it sets, how they read, how they
// are worked and what they earn, what a quiz asks of them, what their
// graph shows besides f, and what a student fills in to practise them.
// The formats ask the kind of each task through sheet/extras.h and never
// tell kinds apart themselves, so that a new kind is one new file in
// sheet/kinds/ and a line in the table there; a test's fake kind is a
// real one with the facet it needs replaced (TaskKind::Facets).
#ifndef TANGENT_SHEET_KIND_H_
#define TANGENT_SHEET_KIND_H_

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sheet/marking.h"
#include "sheet/settings.h"
#include "sheet/space.h"
#include "sheet/step.h"
#include "sheet/task.h"
#include "sheet/wording.h"

namespace tangent::sheet {

// Which tasks the kind sets.
class KindTasks {
 public:
  virtual ~KindTasks() = default;
  // Why these settings make no sense for this kind ("--points geht nicht
  // mit --task point: …"), or empty.
  virtual std::string refuse(const TaskSettings& s) const {
    (void)s;
    return "";
  }
  // The tasks of this kind under these settings.
  virtual std::unique_ptr<TaskSpace> space(const TaskSettings& s) const = 0;
};

// How its tasks read.
class KindWording {
 public:
  virtual ~KindWording() = default;
  // A task set alone: the whole statement.
  virtual std::string statement(const Task& t, const MathStyle& s) const = 0;
  // The statement once for a list of tasks of this kind, and one item.
  // `several`: the list holds more than one task, which the instruction
  // then asks "jeweils".
  virtual std::string instruction(const MathStyle& s, bool several) const = 0;
  virtual std::string item(const Task& t, const MathStyle& s) const = 0;
  // The answers in a sentence.
  virtual std::string answer(const Task& t, const MathStyle& s) const = 0;
  // What a student draws besides the graph of f into an empty grid of the
  // task's window, in the nominative as a list names them ("der Punkt P",
  // "die Tangente"), the same for every task of the kind; none where the
  // task's graph stands on the students' sheet already.
  virtual std::vector<std::string> drawn(const MathStyle& s) const {
    (void)s;
    return {};
  }
};

// How its tasks are worked, and what each step earns.
class KindWorking {
 public:
  virtual ~KindWorking() = default;
  // The worked solution, a short sentence per step, each with its BE:
  // the task's marks are their sum.
  virtual std::vector<Step> working(const Task& t,
                                    const MathStyle& s) const = 0;
  // The most answers a task like `t` can have, and the tags of one
  // answer's steps: what the marking scheme gives the step that shows
  // there are no more (sheet/marking.h). One answer by default.
  virtual AnswerSteps answerSteps(const Task& t) const {
    (void)t;
    return {};
  }
};

// What a quiz asks of its tasks.
class KindQuiz {
 public:
  virtual ~KindQuiz() = default;
  // How many answers every question of these settings offers room for
  // (the most any of its tasks can have, so that no layout tells how
  // many there are).
  virtual int rows(const TaskSettings& s) const = 0;
  // Whether the number of answers varies, and so is asked too.
  virtual bool count(const TaskSettings& s) const {
    return rows(s) > 1 || s.all;
  }
  // The fields of each row (sheet/marking.h), --axes and --angle aside.
  virtual std::vector<Field> fields() const = 0;
  // The fields of the task as a whole that come before the rows, with
  // their values: results on the way that differ from task to task.
  virtual std::vector<std::pair<Field, Rational>> taskFields(
      const Task& t) const {
    (void)t;
    return {};
  }
  // The sentence that says how to fill them in.
  virtual std::string howToFill(int rows, const MathStyle& s) const = 0;
};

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

// What its tasks' graphs show and say.
class KindGraph {
 public:
  virtual ~KindGraph() = default;
  // A short description of the graph for those who cannot see it.
  virtual std::string title(const Task& t) const = 0;
  // What the graph shows besides the answers.
  virtual GraphExtras extras(const Task& t) const {
    (void)t;
    return {};
  }
  // Whether the students read the task off its graph, which their sheet
  // shows: its window is then one of whole units about what they read
  // (sheet/graph.h's readingLayout()).
  virtual bool readOff() const { return false; }
  // For a task read off its graph: what the students' graph shows besides
  // f, each point and line with the name it has there ("P", "g") and no
  // number that the task asks for.
  virtual GraphExtras reading(const Task& t) const {
    (void)t;
    return {};
  }
};

// A field that a student fills in for one answer, and what it asks.
struct PracticeField {
  enum class Asks : std::uint8_t {
    Point,  // the answer's point, x and y
    Line,   // the answer's line, y = m·x + b
    Slope,  // the slope m of the answer's line
  };
  Asks asks = Asks::Line;
  // As the field is labelled, in text notation: "Berührpunkt B₁(… | …)",
  // "Tangente t₁: y =", "Normale n: y =", "Steigung mₙ =".
  std::string label;
  // An intermediate result (the slope beside the line, P's y where its x
  // is given) is checked where it is typed but not missed where it is not.
  bool required = true;
};

// The row of a tangent with its touching point, "Berührpunkt B₁(… | …)"
// and "Tangente t₁: y =", for the answer of this index (0 alone); with
// `slope`, the tangent's slope between them, "Steigung m₁ =".
std::vector<PracticeField> touchingPointAndTangent(int index,
                                                   bool slope = false);

// What a student types in to practise its tasks: one row of fields per
// answer.
class KindPractice {
 public:
  virtual ~KindPractice() = default;
  // The fields of the row of the answer with this index as answerIndex()
  // gives it (0 for an answer alone, else 1, 2, 3), in the order the
  // task asks for them.
  virtual std::vector<PracticeField> row(int index) const = 0;
};

// Whether a kind's answers are tangents or normals.
enum class AnswerLine : std::uint8_t { Tangent, Normal };

class TaskKind {
 public:
  struct Facets {
    // For --task, the code and the page: "slope".
    const char* name = "";
    // What the tasks ask, for --help, the page and messages: "Tangenten
    // mit vorgegebener Steigung".
    const char* description = "";
    // The heading of a sheet of this kind alone whose user gave none.
    const char* title = "";
    // The name of the answers' points: "B", or "P" for the point a task
    // gives, "W" for a point of inflection.
    const char* pointName = "B";
    AnswerLine line = AnswerLine::Tangent;
    const KindTasks* tasks = nullptr;
    const KindWording* wording = nullptr;
    const KindWorking* working = nullptr;
    const KindQuiz* quiz = nullptr;
    const KindGraph* graph = nullptr;
    const KindPractice* practice = nullptr;
  };

  // Every facet must outlive the kind.
  explicit TaskKind(const Facets& facets) : facets_(facets) {}

  const char* name() const { return facets_.name; }
  const char* description() const { return facets_.description; }
  const char* title() const { return facets_.title; }
  const char* pointName() const { return facets_.pointName; }
  AnswerLine answerLine() const { return facets_.line; }
  // The name of the answers' lines: "t" for a tangent, "n" for a normal.
  const char* lineName() const {
    return facets_.line == AnswerLine::Normal ? "n" : "t";
  }

  const KindTasks& tasks() const { return *facets_.tasks; }
  const KindWording& wording() const { return *facets_.wording; }
  const KindWorking& working() const { return *facets_.working; }
  const KindQuiz& quiz() const { return *facets_.quiz; }
  const KindGraph& graph() const { return *facets_.graph; }
  const KindPractice& practice() const { return *facets_.practice; }

  // The kind's parts, to make one like it with a facet replaced.
  const Facets& facets() const { return facets_; }

  // As tasks().
  std::string refuse(const TaskSettings& s) const { return tasks().refuse(s); }
  std::unique_ptr<TaskSpace> space(const TaskSettings& s) const {
    return tasks().space(s);
  }

 private:
  Facets facets_;
};

// Every facet in one, for a kind whose one object answers them all.
class AllFacets : public KindTasks,
                  public KindWording,
                  public KindWorking,
                  public KindQuiz,
                  public KindGraph,
                  public KindPractice {};

// The parts of a kind whose every facet is `all`, named and worded as
// `names` says.
inline TaskKind::Facets everyFacet(TaskKind::Facets names,
                                   const AllFacets& all) {
  names.tasks = &all;
  names.wording = &all;
  names.working = &all;
  names.quiz = &all;
  names.graph = &all;
  names.practice = &all;
  return names;
}

// Every kind, in the order --help and the page list them: the order of
// the table in sheet/kinds/kinds.h, which decides nothing else.
const std::vector<const TaskKind*>& taskKinds();

// The kind of this name, or null.
const TaskKind* kindNamed(const std::string& name);

// The kind's fixed id from the table: what a code stores for it and what
// its draw is seeded from.
int kindId(const TaskKind* kind);

// The kind of this id, or null.
const TaskKind* kindOfId(int id);

// The kind of a sheet that names none.
const TaskKind& defaultKind();

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KIND_H_
