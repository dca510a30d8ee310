// The window of a graph: what part of x and y the plot shows, and its
// ticks. It frames what the task is about (shape.h) so that it fills a
// good part of the plot's height, and weighs the wishes that pull against
// that: tangents drawn as steep as their slopes say, two tangents kept
// apart, the curve seen to part from its tangent. The public way in is
// graphWindow() (sheet/graph.h).
#ifndef TANGENT_SHEET_GRAPH_WINDOW_H_
#define TANGENT_SHEET_GRAPH_WINDOW_H_

#include <vector>

#include "sheet/task.h"

namespace tangent::sheet::graph {

// How close two tangents come in a window of these spans, in plot units:
// the least distance from a touching point to another answer's line,
// measured across that line.
double linesApart(const std::vector<Touch>& touches, double xSpan,
                  double ySpan);

}  // namespace tangent::sheet::graph

#endif  // TANGENT_SHEET_GRAPH_WINDOW_H_
