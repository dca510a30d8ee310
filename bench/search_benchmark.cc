// Candidates judged per second by the full walk and by the search, with a
// sink that only counts, so the figures show the search alone.
#include <benchmark/benchmark.h>

#include "core/search.h"

namespace tangent {
namespace {

void run(benchmark::State& state, const SearchFunction& search) {
  const auto r = static_cast<std::int32_t>(state.range(0));
  const SearchSettings settings{{-r, r}, true};
  std::int64_t count = 0;
  for (auto _ : state) {
    count = search(
        settings, [](const Exercise&, const TangentSolution&) { return true; });
    benchmark::DoNotOptimize(count);
  }
  const double n = 2.0 * r + 1;
  const double candidates = n * n * n * n * n;
  state.counters["candidates"] = candidates;
  state.counters["accepted"] = static_cast<double>(count);
  state.counters["candidates/s"] = benchmark::Counter(
      candidates, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FullWalk(benchmark::State& state) { run(state, walkEveryCandidate); }
void BM_Search(benchmark::State& state) { run(state, searchExercises); }

BENCHMARK(BM_FullWalk)
    ->Arg(5)
    ->Arg(10)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Search)->Arg(5)->Arg(10)->Arg(30)->Arg(50)->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace tangent

BENCHMARK_MAIN();
