// How long checking a student's answers takes, against the 50 ms a page may
// take to answer a key press: a task's typed rows read and checked, as the
// page's "Prüfen" does, for answers right, answers near a miss, text that
// cannot be read, and the longest text. bench/run prints each against the
// 50 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sheet/practice/practice.h"

namespace tangent::sheet::practice {
namespace {

PracticeTask drawn(const char* kind) {
  Practice practice;
  if (!practice.open({{"--task", kind}, {"--degree", "3"}}).ok()) std::abort();
  Result<PracticeTask> task = practice.draw(1, 0);
  if (!task.ok()) std::abort();
  return std::move(task).value();
}

// The right answer of each row in point-slope form, or each intercept one
// too large, or a term in x².
std::vector<TypedRow> typed(const PracticeTask& p, int how) {
  std::vector<TypedRow> rows;
  for (std::size_t i = 0; i < p.form.rows.size(); ++i) {
    TypedRow row;
    for (const AnswerField& f : p.form.rows[i]) {
      if (i >= p.task.touches.size()) {
        row.none = true;
        continue;
      }
      const Touch& a = p.task.touches[i];
      const std::string x = std::to_string(a.x), y = std::to_string(a.y);
      switch (f.kind) {
        case FieldKind::Point:
          row.fields.push_back("B(" + x + " | " + y + ")");
          break;
        case FieldKind::Slope:
          row.fields.push_back("");
          break;
        case FieldKind::Line:
          row.fields.push_back(how == 0 ? "y − (" + y + ") = " + fraction(a.m) +
                                              " · (x − (" + x + "))"
                               : how == 1 ? "y = " + fraction(a.m) + "x + " +
                                                fraction(a.b + Rational(1))
                                          : "y = " + fraction(a.m) + "x² + 1");
          break;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void check(benchmark::State& state, const PracticeTask& p,
           const std::vector<TypedRow>& rows) {
  for (auto _ : state) {
    const Verdict v = checkAnswers(p.task, p.form, rows);
    benchmark::DoNotOptimize(v.summary.data());
  }
}

void BM_CheckRight(benchmark::State& state) {
  static const PracticeTask p = drawn("through");
  check(state, p, typed(p, 0));
}

void BM_CheckNearMiss(benchmark::State& state) {
  static const PracticeTask p = drawn("slope");
  check(state, p, typed(p, 1));
}

void BM_CheckUnreadable(benchmark::State& state) {
  static const PracticeTask p = drawn("normal");
  check(state, p, typed(p, 2));
}

// The longest text a field reads, 1,000 characters of a sum, and a field
// into which a student pasted 100,000, which is refused.
void BM_CheckLongest(benchmark::State& state) {
  static const PracticeTask p = drawn("point");
  std::vector<TypedRow> rows = typed(p, 0);
  std::string sum = "y = 0";
  while (sum.size() < 985) sum += " + (x - 1/7)";
  rows[0].fields.back() = sum;
  check(state, p, rows);
}

void BM_CheckPasted(benchmark::State& state) {
  static const PracticeTask p = drawn("point");
  std::vector<TypedRow> rows = typed(p, 0);
  rows[0].fields.back() = std::string(100000, '7');
  check(state, p, rows);
}

BENCHMARK(BM_CheckRight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckNearMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckUnreadable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckLongest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckPasted)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tangent::sheet::practice

BENCHMARK_MAIN();
