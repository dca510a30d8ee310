// The console program with a search that holds back its first exercise
// until the file named on the command line exists, so that a test can see
// what is on the screen while the search is still looking.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/console.h"
#include "app/dialogue.h"
#include "core/search.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string release = argv[1];
  tangent::FileDescriptorSource input(0);
  tangent::FileDescriptorSink output(1);
  tangent::Console console(input, output);
  const bool ok = tangent::runDialogue(
      console, [&release](const tangent::SearchSettings& settings,
                          const tangent::ExerciseSink& sink) {
        while (access(release.c_str(), F_OK) != 0) usleep(10000);
        return tangent::searchExercises(settings, sink);
      });
  if (ok) return 0;
  std::fprintf(stderr, "%s\n", console.error().c_str());
  return 1;
}
