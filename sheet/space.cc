/*
 * Compares task classes and puts them into German for messages, from degree, number of answers and
 * method.
 */
#include "sheet/space.h"

namespace tangent::sheet {

bool operator==(const TaskClass& a, const TaskClass& b) {
  return a.points == b.points && a.degree == b.degree && a.method == b.method;
}

std::string describeClass(const TaskClass& c) {
  std::string out = c.degree == 2 ? "Parabeln" : "Funktionen 3. Grades";
  // Counts above two are written in digits, so three answers read " mit 3 Berührpunkten".
  out += c.points == 0   ? " ohne Berührpunkt"
         : c.points == 1 ? " mit einem Berührpunkt"
         : c.points == 2
             ? " mit zwei Berührpunkten"
             : " mit " + std::to_string(c.points) + " Berührpunkten";
  switch (c.method) {
    case Method::Linear:
      return out + " (lineare Gleichung)";
    case Method::Square:
      return out + " (x² = c)";
    case Method::Formula:
      return out + " (Lösungsformel)";
    case Method::DoubleRoot:
      return out + " (doppelte Lösung)";
    case Method::NoSolution:
      return out + " (keine Lösung)";
    case Method::Insert:
      return out + " (Einsetzen)";
    case Method::Cubic:
      // Leaves the switch for the return below, so every path returns; without a default,
      // compilers can warn when a new Method is not handled.
      break;
  }
  return out + " (Gleichung 3. Grades)";
}

}  // namespace tangent::sheet
