// The family of the kinds that ask for the tangents of one slope: given
// (slope), parallel or perpendicular to a given line, or horizontal. They
// share their tasks (touching.h), their working and their marks; each
// kind words them in its own way.
#ifndef TANGENT_SHEET_KINDS_TANGENTS_OF_SLOPE_H_
#define TANGENT_SHEET_KINDS_TANGENTS_OF_SLOPE_H_

#include "sheet/step.h"

namespace tangent::sheet {

// The family's marking scheme: each point and each tangent one BE, or one
// for seeing that there is none; the steps that lead there earn nothing
// of their own.
inline constexpr StepMarks kTangentsOfSlopeMarks[] = {
    {"parallel slope", 0, Afb::I},
    {"perpendicular slope", 0, Afb::II},
    {"horizontal slope", 0, Afb::I},
    {"derivative", 0, Afb::I},
    {"linear equation", 0, Afb::I},
    {"equation", 0, Afb::II},
    {"divide", 0, Afb::I},
    {"pq formula", 0, Afb::I},
    {"discriminant", 0, Afb::I},
    {"abc formula", 0, Afb::I},
    {"square root", 0, Afb::I},
    {"double root", 0, Afb::II},
    {"solutions", 0, Afb::I},
    {"no solution", 0, Afb::II},
    {"no point", 1, Afb::II},
    {"point", 1, Afb::I},
    {"line", 1, Afb::I},
    {"inflection", 0, Afb::II},
};

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_KINDS_TANGENTS_OF_SLOPE_H_
