#include "sheet/step.h"

namespace tangent::sheet {

void markSteps(std::span<const StepMarks> scheme, std::vector<Step>* steps) {
  for (Step& step : *steps) {
    step.be = 0;
    step.afb = Afb::I;
    for (const StepMarks& m : scheme) {
      if (m.tag == step.tag) {
        step.be = m.be;
        step.afb = m.afb;
        break;
      }
    }
  }
}

int totalBe(const std::vector<Step>& steps) {
  int total = 0;
  for (const Step& s : steps) total += s.be;
  return total;
}

}  // namespace tangent::sheet
