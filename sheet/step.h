// One step of a worked solution as a marking scheme (Erwartungshorizont)
// lists it: what the student writes, what it earns in
// Bewertungseinheiten (BE) and in which Anforderungsbereich, and a short
// tag of what kind of step it is. Two tasks worked the same way have the
// same tags in the same places whatever their numbers, so that the
// groups of a class test can be compared step by step.
#ifndef TANGENT_SHEET_STEP_H_
#define TANGENT_SHEET_STEP_H_

#include <cstdint>
#include <string>
#include <vector>

namespace tangent::sheet {

// The Anforderungsbereiche of German marking schemes: I reproducing,
// II applying what was learnt to a new case, III reasoning on one's own.
enum class Afb : std::uint8_t { I = 1, II = 2, III = 3 };

struct Step {
  std::string text;  // in the MathStyle the working was asked in
  // What the step does and how: "derivative", "pq formula", "guess
  // root", "point", "line", … — words of the working, not of a format.
  // Its marks come from the scheme's line of this tag (sheet/marking.h).
  std::string tag;
  int be = 0;
  Afb afb = Afb::I;
  // The answer (1, 2, 3 in order of x) that the step works out, or 0 for
  // a step of the task as a whole.
  int answer = 0;
};

// A task's marks: the sum of its steps' BE.
int totalBe(const std::vector<Step>& steps);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_STEP_H_
