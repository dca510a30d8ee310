#include "sheet/marking.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "sheet/kind.h"

namespace tangent::sheet {
namespace {

using F = Field;
using R = StepRole;

// The scheme. Each line is one step as an Erwartungshorizont lists it,
// with its BE, its Anforderungsbereich and what pays for it in a quiz.
// The ways of solving a quadratic equation earn 2 BE each, however many
// steps they take and whatever they find: a formula (its normal form or
// discriminant, the formula, the solutions, or that there is none or
// one), a square root, factoring out. A step read off at 0 (f(0) = a0)
// is worked as easily as any other and earns the same, but is tagged
// apart, so that two groups hold it in the same places.
const std::vector<StepMarks>& table() {
  static const std::vector<StepMarks> scheme = {
      // Every kind.
      {"derivative", 1, Afb::I, R::Whole, {F::P, F::TangentSlope, F::M}},
      {"second derivative", 1, Afb::I, R::Whole, {F::X}},
      // The tangents of a slope: where the slope comes from, f′(x) = m.
      {"parallel slope", 1, Afb::I, R::Whole, {F::Q}},
      {"perpendicular slope", 1, Afb::II, R::Whole, {F::Q}},
      {"horizontal slope", 1, Afb::I, R::Whole, {F::Q}},
      {"equation", 1, Afb::II, R::Whole, {F::Q}},
      {"linear equation", 2, Afb::II, R::Whole, {F::X}},
      // Solving a quadratic equation, 2 BE by every way.
      {"normal form", 0, Afb::I, R::Whole, {F::X}},
      {"pq formula", 1, Afb::I, R::Whole, {F::X}},
      {"discriminant", 1, Afb::I, R::Whole, {F::X}},
      {"abc formula", 0, Afb::I, R::Whole, {F::X}},
      {"solutions", 1, Afb::I, R::Whole, {F::X}},
      {"double root", 1, Afb::I, R::Whole, {F::X}},
      {"no solution", 1, Afb::I, R::Whole, {F::X}},
      {"square root", 2, Afb::I, R::Whole, {F::X}},
      {"square zero", 2, Afb::I, R::Whole, {F::X}},
      {"square none", 2, Afb::I, R::Whole, {F::X}},
      {"factor", 2, Afb::I, R::Whole, {F::X}},
      // The point and line at a given x0.
      {"insert x0", 1, Afb::I, R::Answer, {F::Y}},
      {"insert 0", 1, Afb::I, R::Answer, {F::Y}},
      {"slope", 1, Afb::I, R::Answer, {F::TangentSlope, F::M}},
      {"slope at 0", 1, Afb::I, R::Answer, {F::TangentSlope, F::M}},
      {"normal slope", 1, Afb::II, R::Answer, {F::M}},
      {"whole normal slope", 1, Afb::II, R::Answer, {F::M}},
      // The point of inflection.
      {"inflection point", 2, Afb::II, R::Whole, {F::X}},
      {"inflection point at 0", 2, Afb::II, R::Whole, {F::X}},
      // The tangents through P: P off the graph, the condition on the
      // touching abscissa z, and the cubic solved: a root factored out,
      // or guessed and divided out (more work), the rest a quadratic.
      {"off graph", 1, Afb::I, R::Whole, {F::X}},
      {"off graph at 0", 1, Afb::I, R::Whole, {F::X}},
      {"tangent condition", 1, Afb::II, R::Whole, {F::X}},
      {"insert P", 2, Afb::II, R::Whole, {F::X}},
      {"factor out z", 1, Afb::I, R::Whole, {F::X}},
      {"factor out z squared", 1, Afb::I, R::Whole, {F::X}},
      {"guess root", 1, Afb::II, R::Whole, {F::X}},
      {"polynomial division", 1, Afb::II, R::Whole, {F::X}},
      {"remainder", 0, Afb::I, R::Whole, {F::X}},
      {"linear remainder", 2, Afb::I, R::Whole, {F::X}},
      // Each answer: its point (of `through` with its slope), its line.
      {"point", 1, Afb::I, R::Answer, {F::Y}},
      {"point at 0", 1, Afb::I, R::Answer, {F::Y}},
      {"touch point", 1, Afb::I, R::Answer, {F::Y, F::M}, true},
      {"touch point at 0", 1, Afb::I, R::Answer, {F::Y, F::M}, true},
      {"line", 1, Afb::I, R::Answer, {F::B}},
      {"horizontal line", 1, Afb::I, R::Answer, {F::Y}},
      // A tangent read off a graph (the kind graph): P and g's slope read
      // off the grid, and the judgement whether g is the tangent, which a
      // quiz does not ask (it would give the answer away): the tangent's
      // slope pays for it.
      {"read point", 1, Afb::I, R::Answer, {F::X, F::Y}, true},
      {"read line", 1, Afb::I, R::Answer, {F::M}},
      {"decide", 1, Afb::II, R::Answer, {F::M}},
      // What the sheet asks besides of every line.
      {"axes", 2, Afb::II, R::Answer, {F::N, F::Area}, true},
      {"angle", 1, Afb::I, R::Answer, {F::Angle}},
      // The task's graph drawn into its grid (--student-graphs): 2 BE
      // however many lines it has, so that the marks do not tell. A quiz
      // has no grid, and no field pays for it.
      {"drawing", 2, Afb::I, R::Whole, {}},
      // That there are no more answers: the BE of those missing.
      {"inflection", 0, Afb::II, R::NoOther, {}},
      {"no point", 0, Afb::II, R::NoOther, {}},
      {"only roots", 0, Afb::II, R::NoOther, {}},
  };
  return scheme;
}

const StepMarks& lineOf(std::string_view tag) {
  const StepMarks* m = schemeOf(tag);
  if (!m) {
    throw std::logic_error("ein Schritt ohne Zeile im Bewertungsschema: " +
                           std::string(tag));
  }
  return *m;
}

}  // namespace

const std::vector<StepMarks>& markingScheme() { return table(); }

const StepMarks* schemeOf(std::string_view tag) {
  for (const StepMarks& m : table()) {
    if (m.tag == tag) return &m;
  }
  return nullptr;
}

int answerBe(const Task& t) {
  int be = 0;
  for (const std::string_view tag : t.kind->working().answerSteps(t).tags) {
    be += lineOf(tag).be;
  }
  if (t.axes) be += lineOf("axes").be;
  if (t.angle) be += lineOf("angle").be;
  return be;
}

void markWorking(const Task& t, std::vector<Step>* steps) {
  Step* noOther = nullptr;
  int answers = 0;  // as many as the working works out
  for (Step& step : *steps) {
    const StepMarks& m = lineOf(step.tag);
    step.be = m.be;
    step.afb = m.afb;
    if (m.role == StepRole::NoOther) noOther = &step;
    answers = std::max(answers, step.answer);
  }
  const int missing = t.kind->working().answerSteps(t).most - answers;
  if (missing <= 0) return;
  if (!noOther) {
    throw std::logic_error(
        "weniger Antworten als möglich, aber kein Schritt, der das zeigt");
  }
  noOther->be += missing * answerBe(t);
}

// The BE that the step showing there are no more answers holds for the
// missing ones count as those answers' steps would: as the first
// answer's, whose steps every answer repeats. So a task's AFB does not
// change with its number of answers (a `through` task with one tangent
// is not II where one with two is I).
Afb afbOf(const std::vector<Step>& steps) {
  std::int64_t oneAnswer[4] = {0, 0, 0, 0};
  std::int64_t answerTotal = 0;
  for (const Step& s : steps) {
    if (s.answer != 1) continue;
    oneAnswer[static_cast<int>(s.afb)] += s.be;
    answerTotal += s.be;
  }
  // In units of 1/answerTotal BE, so that the missing answers' BE share
  // out exactly.
  const std::int64_t unit = std::max<std::int64_t>(answerTotal, 1);
  std::int64_t be[4] = {0, 0, 0, 0};
  for (const Step& s : steps) {
    const StepMarks* m = schemeOf(s.tag);
    const int own = m && m->role == StepRole::NoOther && answerTotal > 0
                        ? std::min(m->be, s.be)
                        : s.be;
    be[static_cast<int>(s.afb)] += own * unit;
    for (int a = 1; a <= 3 && own < s.be; ++a) {
      be[a] += (s.be - own) * oneAnswer[a];
    }
  }
  // A task stands at the highest AFB that holds at least a fifth of its
  // BE: its hardest part that carries real weight sets its level, as a
  // teacher judges it. So `through` (the tangent's condition and P put in,
  // a root guessed and divided out) and `inflection` are II although the
  // answers' arithmetic is I, and a `normal` task's −1/f′(x₀) (1 BE of 5)
  // makes it II, while a slope taken from a perpendicular line (1 BE of 9)
  // leaves `perpendicular` at I.
  const std::int64_t total = be[1] + be[2] + be[3];
  Afb level = Afb::I;
  for (const Afb a : {Afb::II, Afb::III}) {
    if (be[static_cast<int>(a)] > 0 && 5 * be[static_cast<int>(a)] >= total) {
      level = a;
    }
  }
  return level;
}

const char* afbText(Afb a) {
  switch (a) {
    case Afb::I:
      return "I";
    case Afb::II:
      return "II";
    case Afb::III:
      break;
  }
  return "III";
}

std::vector<FieldPay> quizPay(const Task& t, const std::vector<Step>& steps,
                              const std::vector<Field>& rowFields, int rows,
                              const std::vector<Field>& taskFields) {
  std::map<std::pair<Field, int>, Rational> pay;
  const auto has = [&](Field f) {
    return std::find(rowFields.begin(), rowFields.end(), f) !=
               rowFields.end() ||
           std::find(taskFields.begin(), taskFields.end(), f) !=
               taskFields.end();
  };
  const auto isTaskField = [&](Field f) {
    return std::find(taskFields.begin(), taskFields.end(), f) !=
           taskFields.end();
  };
  // The rows a step of the task as a whole is shared by.
  const int answered = std::clamp(t.points(), 1, rows);
  for (const Step& step : steps) {
    if (step.be == 0) continue;
    const StepMarks& m = lineOf(step.tag);
    std::vector<Field> fields;
    for (const Field f : m.paidBy) {
      if (has(f) && (m.shared || fields.empty())) fields.push_back(f);
    }
    if (fields.empty()) {
      if (m.role != StepRole::NoOther) {
        fields.push_back(Field::X);
      } else if (has(Field::Count)) {
        fields.push_back(Field::Count);
      }
    }
    if (fields.empty()) continue;
    const Rational share =
        Rational::whole(step.be) / Rational::whole(Wide(fields.size()));
    for (const Field f : fields) {
      if (isTaskField(f) || f == Field::Count) {
        pay[{f, 0}] = pay[{f, 0}] + share;
      } else if (step.answer > 0) {
        const int row = std::min(step.answer, rows);
        pay[{f, row}] = pay[{f, row}] + share;
      } else {
        const Rational each = share / Rational::whole(answered);
        for (int row = 1; row <= answered; ++row) {
          pay[{f, row}] = pay[{f, row}] + each;
        }
      }
    }
  }
  std::vector<FieldPay> out;
  for (const auto& [key, be] : pay) out.push_back({key.first, key.second, be});
  return out;
}

}  // namespace tangent::sheet
