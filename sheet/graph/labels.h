// Where a graph's labels stand: a point's name beside its point, a line's
// name near an end of its line, each in a free place (clear of the curve
// as drawn, the lines, the marks, the labels placed before it and the
// plot's edge, and of the axes where it can be) and nearer its own point
// or line than any other, so that no label can be read as another's.
#ifndef TANGENT_SHEET_GRAPH_LABELS_H_
#define TANGENT_SHEET_GRAPH_LABELS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sheet/graph.h"

namespace tangent::sheet::graph {

// Segments sorted into the cells of a grid over the plot, so that a box
// is tested only against the segments near it: each segment is in every
// cell that its bounding box meets, both clamped to the grid, so that a
// segment that meets a box shares a cell with it; a long one is weighed
// for every box.
class SegmentGrid {
 public:
  // Sorts in the segments that a label's box can meet.
  void build(const std::vector<std::pair<PlotPoint, PlotPoint>>& segments);
  // Whether a label can meet the segment from a to b.
  static bool reachable(PlotPoint a, PlotPoint b);
  // Calls visit(i) for each segment i that may meet `box`, perhaps more
  // than once, until it returns true; whether one did.
  template <typename Visit>
  bool any(const PlotBox& box, Visit visit) const;

 private:
  static constexpr double kCell = 12;
  static constexpr int kColumns = 28, kRows = 28;  // 336 units square
  static constexpr double kOrigin = -15;
  static int column(double x);
  static int row(double y);
  // The segments of cell c are ids_[start_[c]] to ids_[start_[c + 1] − 1];
  // those that would fill many cells are in long_ alone.
  std::vector<std::uint32_t> start_, ids_, long_;
};

// Where a label may go and what it must keep clear of, in plot units.
struct Obstacles {
  double height = kPlotHeight;  // the plot's
  // The curve and the lines, each line's pieces tagged with its number
  // (−1 for the curve), so that a line's name can keep nearer its own.
  std::vector<std::pair<PlotPoint, PlotPoint>> lines;
  std::vector<int> lineOf;
  SegmentGrid grid;                                   // of `lines`
  std::vector<std::pair<PlotPoint, PlotPoint>> axes;  // kept clear if can be
  std::vector<PlotBox> marks, labels;
};

// Points closer than this, in plot units (some 3 mm on paper, about a label's
// height), are at one place for their labels, none of which can stand nearer
// its own point.
constexpr double kSamePlace = 16;

// Room for the search of a label's place, kept from one label to the
// next: the places of the grid it weighs, each with its distance from the
// label's point and its number in the grid, row by row, and the same
// sorted.
struct SearchRoom {
  struct Place {
    double distance;
    std::uint32_t order;
  };
  std::vector<Place> places, sorted;
  std::vector<std::uint32_t> counts;
};

// Places the labels of one laid-out graph one after another, each clear
// of those placed before it. The layout must outlive the placer, and its
// curve, lines and marks stay as they are meanwhile.
class LabelPlacer {
 public:
  explicit LabelPlacer(const GraphLayout& g);
  LabelPlacer(const LabelPlacer&) = delete;
  LabelPlacer& operator=(const LabelPlacer&) = delete;

  // The label of point `i` of the marks, the given marks and then the
  // marks on the axes, of the size that `text` needs, its box left of the
  // point first where `preferLeft`.
  GraphLabel pointLabel(std::size_t i, const std::string& text,
                        bool preferLeft);
  // The name of line `i` of the tangents and then the given lines, near
  // its end `to` first where `preferTo`.
  GraphLabel lineName(std::size_t i, const std::string& text, bool preferTo);

 private:
  Obstacles obstacles_;
  std::vector<PlotPoint> points_;
  std::vector<const GraphLine*> lines_;
  // Room for the work of each label, kept from one to the next.
  std::vector<PlotPoint> others_;
  SearchRoom room_;
};

}  // namespace tangent::sheet::graph

#endif  // TANGENT_SHEET_GRAPH_LABELS_H_
