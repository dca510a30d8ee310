// Where a graph's labels stand: a point's name beside its point, a line's
// name near an end of its line, each in a free place (clear of the curve
// as drawn, the lines, the marks, the labels placed before it and the
// plot's edge, and of the axes where it can be) and nearer its own point
// or line than any other, so that no label can be read as another's.
#ifndef TANGENT_SHEET_GRAPH_LABELS_H_
#define TANGENT_SHEET_GRAPH_LABELS_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "sheet/graph.h"

namespace tangent::sheet::graph {

// Where a label may go and what it must keep clear of, in plot units.
struct Obstacles {
  // The curve and the lines, each line's pieces tagged with its number
  // (−1 for the curve), so that a line's name can keep nearer its own.
  std::vector<std::pair<PlotPoint, PlotPoint>> lines;
  std::vector<int> lineOf;
  std::vector<std::pair<PlotPoint, PlotPoint>> axes;  // kept clear if can be
  std::vector<PlotBox> marks, labels;
};

// Places the labels of one laid-out graph one after another, each clear
// of those placed before it. The layout must outlive the placer, and its
// curve, lines and marks stay as they are meanwhile.
class LabelPlacer {
 public:
  explicit LabelPlacer(const GraphLayout& g);
  LabelPlacer(const LabelPlacer&) = delete;
  LabelPlacer& operator=(const LabelPlacer&) = delete;

  // The label of point `i` of the marks and then the given marks, of the
  // size that `text` needs, its box left of the point first where
  // `preferLeft`.
  GraphLabel pointLabel(std::size_t i, const std::string& text,
                        bool preferLeft);
  // The name of line `i` of the tangents and then the given lines, near
  // its end `to` first where `preferTo`.
  GraphLabel lineName(std::size_t i, const std::string& text, bool preferTo);

 private:
  Obstacles obstacles_;
  std::vector<PlotPoint> points_;
  std::vector<const GraphLine*> lines_;
};

}  // namespace tangent::sheet::graph

#endif  // TANGENT_SHEET_GRAPH_LABELS_H_
