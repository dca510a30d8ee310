#include "sheet/extras.h"

#include <charconv>
#include <cmath>

#include "sheet/kind.h"
#include "sheet/working.h"

namespace tangent::sheet {
namespace {

// "N₁(3/2 | 0)": a point with exact, perhaps fractional, coordinates.
std::string ratPoint(const std::string& name, const Rational& x,
                     const Rational& y, Notation n) {
  return name + "(" + fraction(x, n) +
         (n == Notation::Text ? " | " : " \\mid ") + fraction(y, n) + ")";
}

// The sentence that asks for the extras of every line, or empty.
std::string asked(const Task& t) {
  if (!t.axes && !t.angle) return "";
  std::string what;
  if (t.axes) {
    what =
        "die Schnittpunkte mit den Koordinatenachsen und den "
        "Flächeninhalt des Dreiecks, das sie mit den Achsen bildet";
  }
  if (t.angle) {
    what +=
        std::string(what.empty() ? "" : ", sowie ") + "ihren Steigungswinkel";
  }
  return " Geben Sie zu jeder gesuchten Geraden außerdem " + what + " an.";
}

std::string lineName(const Task& t, int i, const MathStyle& s) {
  return StepWriter(s).indexed(t.kind->lineName(), answerIndex(t, i));
}

bool angleIsExact(const Rational& m) {
  return m == Rational(0) || m == Rational(1) || m == Rational(-1);
}

// " = " where the angle is exact, else " ≈ ".
std::string relation(const Rational& m, Notation n) {
  if (angleIsExact(m)) return " = ";
  return n == Notation::Text ? " \u2248 " : " \\approx ";
}

}  // namespace

std::string angleText(const Rational& m, Notation n) {
  // tan α = 0 or ±1 gives 0° or ±45° exactly, written without decimals.
  if (angleIsExact(m)) {
    const std::string degrees = m == Rational(0) ? "0" : "45";
    const bool negative = m == Rational(-1);
    if (n == Notation::Text) {
      return (negative ? "\u2212" : "") + degrees + "\u00B0";
    }
    return (negative ? "-" : "") + degrees + "^\\circ";
  }
  constexpr double kDegrees = 57.29577951308232;  // 180/π
  const double degrees = std::atan(m.toDouble()) * kDegrees;
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer,
                                 std::abs(degrees), std::chars_format::fixed, 1)
                       .ptr;
  std::string digits(buffer, end);
  const std::size_t dot = digits.find('.');
  const bool negative = degrees < 0 && digits != "0.0";
  std::string out;
  if (n == Notation::Text) {
    digits[dot] = ',';
    if (negative) out.append("\u2212");
    out.append(digits);
    out.append("\u00B0");
    return out;
  }
  if (negative) out.push_back('-');
  out.append(digits, 0, dot);
  out.append("{,}");
  out.append(digits, dot + 1, std::string::npos);
  out.append("^\\circ");
  return out;
}

std::string statementOf(const Task& t, const MathStyle& s) {
  return t.kind->statement(t, s) + asked(t);
}

std::string instructionOf(const Task& t, const MathStyle& s) {
  return t.kind->instruction(s) + asked(t);
}

std::string itemOf(const Task& t, const MathStyle& s) {
  return t.kind->item(t, s);
}

std::string answerOf(const Task& t, const MathStyle& s) {
  std::string out = t.kind->answer(t, s);
  const Notation n = s.notation;
  for (int i = 0; i < t.points(); ++i) {
    const Touch& a = t.touches[static_cast<std::size_t>(i)];
    const int index = answerIndex(t, i);
    std::string more;
    if (t.axes) {
      const StepWriter w(s);
      if (!a.m.isZero()) {
        more +=
            s.math(ratPoint(w.indexed("N", index), -a.b / a.m, 0, n)) + ", ";
      }
      more += s.math(ratPoint(w.indexed("S", index), 0, a.b, n));
      if (!a.m.isZero() && !a.b.isZero()) {
        more +=
            ", " + s.math("A = " +
                          w.num(a.b * a.b /
                                (Rational(2) * (a.m.negative() ? -a.m : a.m))));
      }
    }
    if (t.angle) {
      more += std::string(more.empty() ? "" : ", ") +
              s.math(std::string(n == Notation::Text ? "\u03B1" : "\\alpha") +
                     relation(a.m, n) + angleText(a.m, n));
    }
    if (!more.empty()) {
      out += "; " + s.math(lineName(t, i, s)) + ": " + more;
    }
  }
  return out;
}

std::vector<std::string> workingOf(const Task& t, const MathStyle& s) {
  std::vector<std::string> steps = t.kind->working(t, s);
  const Notation n = s.notation;
  const StepWriter w(s);
  for (int i = 0; i < t.points(); ++i) {
    const Touch& a = t.touches[static_cast<std::size_t>(i)];
    const int index = answerIndex(t, i);
    const std::string name = w.indexed(t.kind->lineName(), index);
    if (t.axes) {
      std::string step = w.math(name) + " schneidet die y-Achse in " +
                         w.math(ratPoint(w.indexed("S", index), 0, a.b, n));
      if (a.m.isZero()) {
        step += a.b.isZero() ? " und ist selbst die x-Achse"
                             : " und verläuft parallel zur x-Achse";
        steps.push_back(step + "; sie bildet mit den Achsen kein Dreieck.");
      } else {
        // 0 = m·x + b at x = −b/m.
        const Rational x = -a.b / a.m;
        step += " und die x-Achse, wo " + w.math("0 = " + line(a.m, a.b, n)) +
                ", also " + w.math("x = " + w.num(x)) + ", in " +
                w.math(ratPoint(w.indexed("N", index), x, 0, n)) + ".";
        if (a.b.isZero()) {
          step +=
              " Sie geht durch den Ursprung und bildet mit den Achsen "
              "kein Dreieck.";
        } else {
          // A right triangle with legs |x| and |b|.
          const Rational legX = x.negative() ? -x : x;
          const Rational legY = a.b.negative() ? -a.b : a.b;
          const std::string half = n == Notation::Text
                                       ? std::string("1/2")
                                       : std::string("\\frac{1}{2}");
          step +=
              " Das Dreieck mit den Achsen hat den Flächeninhalt " +
              w.math("A = " + half + std::string(times(n)) + w.factor(legX) +
                     std::string(times(n)) + w.factor(legY) + " = " +
                     w.num(legX * legY * ratio(1, 2))) +
              ".";
        }
        steps.push_back(step);
      }
    }
    if (t.angle) {
      const std::string alpha = n == Notation::Text ? "\u03B1" : "\\alpha";
      const std::string tan =
          n == Notation::Text ? std::string("tan ") : std::string("\\tan ");
      const std::string about = relation(a.m, n);
      steps.push_back("Steigungswinkel von " + w.math(name) + ": " +
                      w.math(tan + alpha + " = " + w.num(a.m)) + ", also " +
                      w.math(alpha + about + angleText(a.m, n)) + ".");
    }
  }
  return steps;
}

int marksOf(const Task& t) {
  // For each line: its intercepts one mark, the triangle's area one, the
  // angle one.
  return t.kind->marks(t) + t.points() * ((t.axes ? 2 : 0) + (t.angle ? 1 : 0));
}

}  // namespace tangent::sheet
