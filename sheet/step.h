// One step of a worked solution as a marking scheme (Erwartungshorizont)
// lists it: what the student writes, what it earns in
// Bewertungseinheiten (BE) and in which Anforderungsbereich, and a short
// tag of what kind of step it is. Two tasks worked the same way have the
// same tags in the same places whatever their numbers, so that the
// groups of a class test can be compared step by step.
#ifndef TANGENT_SHEET_STEP_H_
#define TANGENT_SHEET_STEP_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tangent::sheet {

// The Anforderungsbereiche of German marking schemes: I reproducing,
// II applying what was learnt to a new case, III reasoning on one's own.
enum class Afb : std::uint8_t { I = 1, II = 2, III = 3 };

struct Step {
  std::string text;  // in the MathStyle the working was asked in
  // What the step does and how: "derivative", "pq formula", "guess
  // root", "point", "line", … — words of the working, not of a format.
  std::string tag;
  int be = 0;
  Afb afb = Afb::I;
};

// What a step of one tag earns: a kind family's marking scheme is a table
// of these, kept in one place in the family's file.
struct StepMarks {
  std::string_view tag;
  int be;
  Afb afb;
};

// Sets each step's BE and Anforderungsbereich from `scheme` by its tag; a
// step whose tag the scheme does not name earns nothing, in AFB I.
void markSteps(std::span<const StepMarks> scheme, std::vector<Step>* steps);

// A task's marks: the sum of its steps' BE.
int totalBe(const std::vector<Step>& steps);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_STEP_H_
