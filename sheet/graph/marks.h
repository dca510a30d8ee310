// What a graph draws besides the curve: each answer's point and line, what
// the task gives (a point drawn hollow, a line solid grey), the dashes
// that tell the tangents apart, and the labels and names that say which
// is which, in the order and with the texts a reader looks for.
#ifndef TANGENT_SHEET_GRAPH_MARKS_H_
#define TANGENT_SHEET_GRAPH_MARKS_H_

#include "sheet/graph.h"
#include "sheet/graph/shape.h"
#include "sheet/task.h"

namespace tangent::sheet::graph {

// Sets g's lines and marks for its window, and the texts of their labels.
void drawMarks(const Task& t, const Shape& shape, GraphLayout* g);

// Places g's labels, clear of its curve, lines and marks and of each
// other.
void labelMarks(GraphLayout* g);

}  // namespace tangent::sheet::graph

#endif  // TANGENT_SHEET_GRAPH_MARKS_H_
