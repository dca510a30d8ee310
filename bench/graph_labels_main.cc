// How much of a large sheet's time its graphs' labels take: a sheet of
// 1,000 graphs (20 versions of 50 tasks at ±1000) drawn and written as
// LaTeX and as a web page, against placing the labels of all its graphs
// alone (on layouts made beforehand without them). The best of several
// runs each, in processor time; printed as seconds and as the labels'
// share of each format's time.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "sheet/graph.h"
#include "sheet/graph/curve.h"
#include "sheet/graph/marks.h"
#include "sheet/graph/shape.h"
#include "sheet/request.h"

namespace {

using tangent::sheet::GraphLayout;
using tangent::sheet::Task;

// The processor time of this thread, which others' work on a shared
// machine disturbs less than the wall clock.
double threadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

template <typename Work>
double bestSeconds(int runs, Work work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const double start = threadSeconds();
    work();
    best = std::min(best, threadSeconds() - start);
  }
  return best;
}

}  // namespace

int main() {
  namespace sheet = tangent::sheet;
  const sheet::Result<sheet::SheetRequest> request =
      sheet::readRequest({{"--versions", "20"},
                          {"--count", "50"},
                          {"--lower", "-1000"},
                          {"--upper", "1000"}});
  if (!request.ok()) {
    std::fprintf(stderr, "%s\n", request.error().c_str());
    return 1;
  }
  sheet::Sheet made;
  auto make = [&] {
    sheet::Result<sheet::Sheet> sheet = sheet::makeSheet(request.value(), 1);
    if (!sheet.ok()) {
      std::fprintf(stderr, "%s\n", sheet.error().c_str());
      std::exit(1);
    }
    made = std::move(sheet).value();
  };
  make();
  // The layouts up to their labels, made once; each run places the labels
  // of fresh copies.
  std::vector<GraphLayout> unlabelled;
  for (const auto& version : made.versions) {
    for (const Task& t : version) {
      GraphLayout g;
      g.window = sheet::graphWindow(t);
      const sheet::graph::Shape shape = sheet::graph::shapeOf(t);
      sheet::graph::drawCurve(t.exercise(), shape, &g);
      sheet::graph::drawMarks(t, shape, &g);
      unlabelled.push_back(g);
    }
  }
  constexpr int kRuns = 9;
  std::size_t sink = 0;
  double labels = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<GraphLayout> copies = unlabelled;
    labels = std::min(labels, bestSeconds(1, [&] {
                        for (GraphLayout& g : copies)
                          sheet::graph::labelMarks(&g);
                      }));
    sink += copies.size();
  }
  std::printf("%zu graphs; placing their labels alone: %.3f s\n",
              unlabelled.size(), labels);
  for (const char* name : {"latex", "html"}) {
    const sheet::FileFormat* format = sheet::fileFormatNamed(name);
    const double whole = bestSeconds(kRuns, [&] {
      make();
      sink += sheet::render(*format, made).size();
    });
    std::printf(
        "%-6s the sheet drawn and written: %.3f s, the labels %.2f of it\n",
        name, whole, labels / whole);
  }
  return sink == 0;
}
