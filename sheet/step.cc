/*
 * Adds up the BE of a working, 0 without steps.
 */
#include "sheet/step.h"

namespace tangent::sheet {

int totalBe(const std::vector<Step>& steps) {
  int total = 0;
  for (const Step& s : steps) total += s.be;
  return total;
}

}  // namespace tangent::sheet
