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

// The graph of a task read off it, as the students' sheet shows it
// (sheet/graph.h's readingLayout()).
std::string svgReading(const Task& t, int id);
std::string pgfplotsReading(const Task& t);

// The descriptions of the grid and of the students' graph, for those who
// cannot see them: where the grid stands, and what the graph shows
// without the numbers the task asks for.
std::string gridTitle(const Task& t);
std::string readingTitle(const Task& t);
// What the students' graph shows besides f: "der Punkt P und die Gerade g".
std::string readingShows(const Task& t);

}  // namespace tangent::sheet

#endif  // TANGENT_FORMATS_GRAPHS_H_
