// The family of the kinds that ask for every tangent of one slope: the
// slope given (slope), parallel or perpendicular to a given line g
// (parallel, perpendicular), or 0 (horizontal). They share their tasks
// (touching.h), their working and marks, the answer's form, the quiz's
// rows, the graph's extras and the practice fields; each kind words its
// tasks in its own way and says where the slope comes from.
#ifndef TANGENT_SHEET_KINDS_TANGENTS_OF_SLOPE_H_
#define TANGENT_SHEET_KINDS_TANGENTS_OF_SLOPE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sheet/kind.h"
#include "sheet/kinds/touching.h"
#include "sheet/working.h"

namespace tangent::sheet {

class TangentsOfSlope : public AllFacets {
 public:
  // `self` gives the kind whose facets this is, for its tasks.
  explicit TangentsOfSlope(const TaskKind& (*self)()) : self_(self) {}

  std::unique_ptr<TaskSpace> space(const TaskSettings& s) const final;
  std::string answer(const Task& t, const MathStyle& s) const final;
  // The tangents found, as many as there are: the words do not tell.
  std::vector<std::string> drawn(const MathStyle& s) const override;
  std::vector<Step> working(const Task& t, const MathStyle& s) const final;
  AnswerSteps answerSteps(const Task& t) const final;
  int rows(const TaskSettings& s) const final;
  std::vector<Field> fields() const override;
  // A cubic's f′(x) = m as x² + p·x + q = 0: p and q tell whether the
  // student found the equation, whatever its solutions.
  std::vector<std::pair<Field, Rational>> taskFields(const Task& t) const final;
  // The touching points, each with its tangent's intercept.
  std::string howToFill(int rows, const MathStyle& s) const override;
  GraphExtras extras(const Task& t) const final;
  std::vector<PracticeField> row(int index) const final;

  // The slope that every tangent of `t` has.
  static std::int64_t tangentSlope(const Task& t);

 protected:
  // The touching tasks the kind takes: all of them, unless it narrows
  // the slopes.
  virtual void narrowSlopes(TouchingSettings* t) const { (void)t; }
  // What a task gives, from the touching task with its slope m given:
  // that slope, or a line that decides it. `draw` is the task's own.
  virtual Givens given(const Task& t, const Bounds& bounds,
                       std::uint64_t draw) const {
    (void)bounds;
    (void)draw;
    return t.given;
  }
  // The step that finds the tangents' slope from what the task gives, if
  // it takes one, and whether it comes before the derivative.
  virtual std::optional<Step> slopeStep(const Task& t,
                                        const StepWriter& w) const {
    (void)t;
    (void)w;
    return std::nullopt;
  }
  virtual bool slopeStepFirst() const { return true; }
  // The answer where there is no tangent, and the working's last
  // sentence then.
  virtual std::string noneAnswer(const Task& t, const MathStyle& s) const = 0;
  virtual std::string noneWorking(const Task& t, const StepWriter& w) const = 0;
  // Whether the answer names a cubic's one point the point of inflection.
  virtual bool namesInflection() const { return false; }
  // Whether every tangent is horizontal, y = f(x) at once.
  virtual bool horizontal() const { return false; }

 private:
  const TaskKind& (*self_)();
};

// The kinds of the family that give a line g: y = k·x + c and ask for
// the tangents that stand to it as one word says, "parallel" or
// "senkrecht": they word their tasks alike but for that word. Each says
// how g's slope k follows from the tangents' and how the working finds
// the tangents' slope from k.
class TangentsToLine : public TangentsOfSlope {
 public:
  // `relation` as in "parallel zu g", `adjective` as in "parallele
  // Tangente".
  TangentsToLine(const TaskKind& (*self)(), const char* relation,
                 const char* adjective)
      : TangentsOfSlope(self), relation_(relation), adjective_(adjective) {}

  std::string statement(const Task& t, const MathStyle& s) const final;
  std::string instruction(const MathStyle& s, bool several) const final;
  std::string item(const Task& t, const MathStyle& s) const final;
  std::vector<std::string> drawn(const MathStyle& s) const final;
  std::string title(const Task& t) const final;

 protected:
  // g's slope, for tangents of slope m.
  virtual Rational slopeOfLine(std::int64_t m) const = 0;

  Givens given(const Task& t, const Bounds& bounds,
               std::uint64_t draw) const final;
  std::string noneAnswer(const Task& t, const MathStyle& s) const final;
  std::string noneWorking(const Task& t, const StepWriter& w) const final;

 private:
  const char* relation_;
  const char* adjective_;
};

// The tangents' slope decided by a line g: y = k·x + c, with g's
// intercept c drawn uniformly, from `draw`, among the whole numbers of
// [lower, upper] that no answer's line of `t` has: g itself is none of
// the tangents.
GivenLine lineOfSlope(const Task& t, const Rational& k, std::int64_t lower,
                      std::int64_t upper, std::uint64_t draw);

// "g: y = 2x − 3" in the notation.
std::string givenLine(const Task& t, Notation n);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KINDS_TANGENTS_OF_SLOPE_H_
