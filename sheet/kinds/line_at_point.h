// The family of the kinds that give a point of the graph by its x, x0,
// and ask for a line there: the tangent (point) and the normal (normal).
// They share their tasks (at_point.h), the first steps of their working
// and their marks.
#ifndef TANGENT_SHEET_KINDS_LINE_AT_POINT_H_
#define TANGENT_SHEET_KINDS_LINE_AT_POINT_H_

#include "sheet/step.h"

namespace tangent::sheet {

// The family's marking scheme: the point, the tangent's slope, the
// normal's slope where it is asked, and the line, one BE each.
inline constexpr StepMarks kLineAtPointMarks[] = {
    {"insert x0", 1, Afb::I}, {"derivative", 0, Afb::I},
    {"slope", 1, Afb::I},     {"normal slope", 1, Afb::II},
    {"line", 1, Afb::I},
};

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KINDS_LINE_AT_POINT_H_
