// The graph of a task (sheet/graph.h) written for a format: inline SVG for
// the web page, a pgfplots picture for LaTeX.
#ifndef TANGENT_FORMATS_GRAPHS_H_
#define TANGENT_FORMATS_GRAPHS_H_

#include <string>

#include "formats/graph_fonts.h"
#include "sheet/task.h"

namespace tangent::sheet {

// The graph as inline SVG. `id` makes its element ids unique on a page.
std::string svgGraph(const Task& t, int id);

// The graph as a pgfplots picture for a LaTeX document.
std::string pgfplotsGraph(const Task& t);

// The graph's coordinate grid alone, for a student to draw the graph in:
// the same window, frame and ticks, the axes where they are in view, and
// nothing else (sheet/graph.h's gridLayout()).
std::string svgGrid(const Task& t, int id);
std::string pgfplotsGrid(const Task& t);

}  // namespace tangent::sheet

#endif  // TANGENT_FORMATS_GRAPHS_H_
