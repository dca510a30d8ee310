// The program as it would be if it judged every candidate: the baseline
// for the end-to-end figures in bench/run.
#include <cstdio>

#include "app/console.h"
#include "app/dialogue.h"
#include "core/search.h"

int main() {
  tangent::FileDescriptorSource input(0);
  tangent::FileDescriptorSink output(1);
  tangent::Console console(input, output);
  if (tangent::runDialogue(console, tangent::walkEveryCandidate)) return 0;
  std::fprintf(stderr, "full-walk-exercises: %s\n", console.error().c_str());
  return 1;
}
