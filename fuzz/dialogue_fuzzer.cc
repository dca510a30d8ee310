// Drives the whole dialogue, search included, with arbitrary bytes as
// standard input, and checks that the transcript is well formed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/console.h"
#include "app/dialogue.h"
#include "core/search.h"
#include "testing/memory_console.h"
#include "testing/transcript_check.h"

namespace {

// A run's time goes into writing and checking its transcript, and without
// the filter seven numbers give over a thousand exercises: so a run shows
// at most this many and then ends the search, as failing output would.
// The transcript stays whole: its count is what was shown.
constexpr std::int64_t kMostShown = 40;

// The real search over at most seven numbers, so that each run is quick.
std::int64_t smallSearch(const tangent::SearchSettings& settings,
                         const tangent::ExerciseSink& sink) {
  tangent::SearchSettings small = settings;
  tangent::Bounds& b = small.bounds;
  if (static_cast<std::int64_t>(b.upper) - b.lower > 6) b.upper = b.lower + 6;
  std::int64_t shown = 0;
  return tangent::searchExercises(
      small,
      [&](const tangent::Exercise& e, const tangent::TangentSolution& s) {
        return sink(e, s) && ++shown < kMostShown;
      });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // The input arrives in pieces whose size also varies, as from a pipe.
  const std::size_t piece = 1 + size % 17;
  tangent::StringSource source(
      std::string(reinterpret_cast<const char*>(data), size), piece);
  // Kept from run to run, so that its buffer is not made anew each time.
  static tangent::StringSink sink;
  sink.text.clear();
  tangent::Console console(source, sink);
  if (!tangent::runDialogue(console, smallSearch)) {
    std::fprintf(stderr, "output failed in memory: %s\n",
                 console.error().c_str());
    std::abort();
  }
  const std::string problem = tangent::checkTranscript(sink.text);
  if (!problem.empty()) {
    std::fprintf(stderr, "malformed transcript: %s\n", problem.c_str());
    std::abort();
  }
  // The bounds are asked for exactly when the first byte is a j.
  const bool asked = size > 0 && data[0] == 'j';
  if (asked !=
      (sink.text.find("untere Grenze eingeben\n") != std::string::npos)) {
    std::fprintf(stderr, "bounds asked for wrongly\n");
    std::abort();
  }
  return 0;
}
