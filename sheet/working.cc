#include "sheet/working.h"

#include <stdexcept>
#include <string_view>

#include "sheet/notation.h"

namespace tangent::sheet {

std::string StepWriter::minus() const {
  return notation() == Notation::Text ? "\u2212" : "-";
}

std::string StepWriter::num(const Rational& r) const {
  return fraction(r.num, r.den, notation());
}

std::string StepWriter::parens(const std::string& s) const {
  return notation() == Notation::Text ? std::string("(") + s + ")"
                                      : std::string("\\left(") + s + "\\right)";
}

std::string StepWriter::factor(const Rational& r) const {
  return r.num < 0 || !r.isWhole() ? parens(num(r)) : num(r);
}

std::string StepWriter::less(const Rational& r) const {
  return std::string(" ") + minus() + " " +
         (r.num < 0 ? parens(num(r)) : num(r));
}

void StepWriter::term(std::string& out, const Rational& c, int power) const {
  if (c.num == 0) return;
  if (out.empty()) {
    if (c.num < 0) out += minus();
  } else {
    out += c.num < 0 ? std::string(" ") + minus() + " " : " + ";
  }
  const Rational m = c.num < 0 ? -c : c;
  if (power == 0) {
    out += num(m);
    return;
  }
  if (!(m.num == 1 && m.den == 1)) {
    out += num(m);
    if (!m.isWhole() && notation() == Notation::Text) {
      out += times(notation());
    }
  }
  out += "x";
  if (power > 1) out += superscript(power, notation());
}

std::string StepWriter::indexed(const std::string& name, int index) const {
  return index == 0 ? name
                    : name + subscript(index == 1   ? "1"
                                       : index == 2 ? "2"
                                                    : "3",
                                       notation());
}

std::string StepWriter::fPrime() const {
  return std::string("f") + std::string(prime(notation())) + "(x)";
}

std::string StepWriter::plusMinus() const {
  return std::string(" ") + std::string(sheet::plusMinus(notation())) + " ";
}

std::int64_t narrow(Wide v) {
  if (v > INT64_MAX || v < INT64_MIN) {
    throw std::overflow_error("Wert außerhalb von 64 Bit");
  }
  return static_cast<std::int64_t>(v);
}

std::string derivativeStep(const Task& t, const StepWriter& w) {
  // f′(x) = 3a3·x² + 2a2·x + a1, each coefficient at most 3·100,000.
  return std::string("Ableitung: ") +
         w.math(w.fPrime() + " = " +
                polynomial(t.a1, 2 * t.a2, 3 * t.a3, 0, w.notation())) +
         ".";
}

std::string evaluation(const Task& t, std::int64_t x, Wide* y,
                       const StepWriter& w) {
  const Notation n = w.notation();
  const std::int64_t a[4] = {t.a0, t.a1, t.a2, t.a3};
  std::string put, values;
  Wide sum = 0;
  int terms = 0;
  if (x == 0) {
    *y = t.a0;
    return std::string("f(0) = ") + number(t.a0, n);
  }
  for (int k = 3; k >= 0; --k) {
    if (a[k] == 0) continue;
    Wide value = a[k];
    for (int i = 0; i < k; ++i) value *= x;
    sum += value;
    ++terms;
    // The sign of the term goes in front; its magnitude follows.
    if (put.empty()) {
      if (a[k] < 0) put += w.minus();
    } else {
      put += a[k] < 0 ? std::string(" ") + w.minus() + " " : " + ";
    }
    const Wide c = a[k] < 0 ? -Wide{a[k]} : Wide{a[k]};
    if (k == 0) {
      put += fraction(c, 1, n);
    } else {
      if (c != 1) put += fraction(c, 1, n) + std::string(times(n));
      put += w.factor(Rational(x));
      if (k > 1) put += superscript(k, n);
    }
    w.term(values, Rational::whole(value), 0);  // not 0: a[k] ≠ 0, x ≠ 0
  }
  *y = sum;
  std::string out = std::string("f(") + number(x, n) + ") = " + put;
  if (terms > 1) out += std::string(" = ") + values;
  return out + " = " + fraction(sum, 1, n);
}

std::vector<Rational> solveForSlope(const Task& t, std::int64_t slope,
                                    const StepWriter& w,
                                    std::vector<std::string>* steps,
                                    bool* exact) {
  const Notation n = w.notation();
  const std::string fPrime = w.fPrime();
  const std::string m = number(slope, n);
  const std::string pm = w.plusMinus();
  const std::string derivative = polynomial(t.a1, 2 * t.a2, 3 * t.a3, 0, n);
  std::vector<Rational> roots;
  *exact = true;
  if (t.a2 == 0 && t.a3 == 0) {
    throw std::invalid_argument("f ist eine Gerade");
  }

  if (t.a3 == 0) {
    // 2a2·x + a1 = m is linear with a2 ≠ 0: its one solution is
    // x = (m − a1) / (2a2).
    std::string s = std::string("Gesucht ist die Stelle mit ") +
                    w.math(fPrime + " = " + m) + std::string(": ") +
                    w.math(derivative + " = " + m) + ", also ";
    if (t.a1 != 0) {
      s += w.math(line(2 * t.a2, 0, n) + " = " + number(slope - t.a1, n)) +
           " und damit ";
    }
    roots.push_back(ratio(Wide{slope} - t.a1, 2 * Wide{t.a2}));
    steps->push_back(s + w.math(std::string("x = ") + w.num(roots[0])) + ".");
    return roots;
  }

  // 3a3·x² + 2a2·x + (a1 − m) = 0, divided by 3a3 ≠ 0, is the normal
  // form x² + p·x + q = 0 with p = 2a2/(3a3) and q = (a1 − m)/(3a3).
  const Rational p = ratio(2 * Wide{t.a2}, 3 * Wide{t.a3});
  const Rational q = ratio(Wide{t.a1} - slope, 3 * Wide{t.a3});
  std::string s = "Gesucht sind die Stellen mit " + w.math(fPrime + " = " + m) +
                  ": " + w.math(derivative + " = " + m);
  if (slope != 0) {
    s += ", also " +
         w.math(polynomial(t.a1 - slope, 2 * t.a2, 3 * t.a3, 0, n) + " = 0");
  }
  steps->push_back(s + ".");

  std::string normal;
  w.term(normal, Rational(1), 2);
  w.term(normal, p, 1);
  w.term(normal, q, 0);
  const std::string square = std::string("x") + superscript(2, n);
  s = std::string("Division durch ") + w.math(number(3 * t.a3, n)) +
      std::string(" ergibt die Normalform ") + w.math(normal + " = 0");

  if (p.num == 0) {
    // x² = c has the solutions ±√c for c > 0, only 0 for c = 0, and
    // none for c < 0, since no square is negative.
    const Rational c = -q;
    steps->push_back(s + ", also " + w.math(square + " = " + w.num(c)) + ".");
    Rational r;
    if (c.num < 0) {
      steps->push_back("Da kein Quadrat negativ ist, hat " +
                       w.math(square + " = " + w.num(c)) + " keine Lösung.");
    } else if (c.num == 0) {
      roots.push_back(c);
      steps->push_back(std::string("Einzige Lösung: ") + w.math("x = 0") + ".");
    } else {
      const std::string root = squareRoot(w.num(c), n);
      *exact = rationalRoot(c, &r);
      const std::string tail1 = *exact ? std::string(" = ") + w.num(-r) : "";
      const std::string tail2 = *exact ? std::string(" = ") + w.num(r) : "";
      steps->push_back(
          "Lösungen: " +
          w.math(w.indexed("x", 1) + " = " + w.minus() + root + tail1) +
          std::string(" und ") +
          w.math(w.indexed("x", 2) + " = " + root + tail2) + ".");
      if (*exact) roots = {-r, r};
    }
    return roots;
  }

  // The p-q formula: x² + p·x + q = (x + p/2)² − ((p/2)² − q), so
  // x = −p/2 ± √((p/2)² − q) when the radicand is not negative.
  steps->push_back(s + " mit " + w.math(std::string("p = ") + w.num(p)) +
                   " und " + w.math(std::string("q = ") + w.num(q)) + ".");
  const Rational half = p * ratio(1, 2);
  const Rational h = -half;
  const Rational radicand = half * half - q;
  const bool text = n == Notation::Text;
  const std::string halfP = text ? "p/2" : "\\frac{p}{2}";
  std::string f =
      std::string("x") + subscript("1,2", n) + " = " + w.minus() + halfP + pm +
      squareRoot(w.parens(halfP) + superscript(2, n) + " " + w.minus() + " q",
                 n);
  f += std::string(" = ") + w.num(h) + pm +
       squareRoot(w.factor(half) + superscript(2, n) + w.less(q), n);
  f += std::string(" = ") + w.num(h) + pm + squareRoot(w.num(radicand), n);
  Rational r;
  *exact = radicand.num >= 0 && rationalRoot(radicand, &r);
  if (*exact && radicand.num == 0) {
    f += std::string(" = ") + w.num(h);
  } else if (*exact) {
    f += std::string(" = ") + w.num(h) + pm + w.num(r);
  }
  steps->push_back(std::string("p-q-Formel: ") + w.math(f) + ".");
  if (radicand.num < 0) {
    *exact = true;
    steps->push_back(std::string("Der Radikand ") + w.math(w.num(radicand)) +
                     " ist negativ: Die Gleichung hat keine Lösung.");
  } else if (radicand.num == 0) {
    roots.push_back(h);
    steps->push_back(std::string("Einzige Lösung: ") +
                     w.math(std::string("x = ") + w.num(h)) + ".");
  } else {
    const std::string shown =
        *exact ? w.num(r) : squareRoot(w.num(radicand), n);
    const std::string tail1 = *exact ? std::string(" = ") + w.num(h - r) : "";
    const std::string tail2 = *exact ? std::string(" = ") + w.num(h + r) : "";
    steps->push_back(
        "Lösungen: " +
        w.math(w.indexed("x", 1) + " = " + w.num(h) + " " + w.minus() + " " +
               shown + tail1) +
        " und " +
        w.math(w.indexed("x", 2) + " = " + w.num(h) + " + " + shown + tail2) +
        ".");
    if (*exact) roots = {h - r, h + r};
  }
  return roots;
}

void pointAndTangentSteps(const Task& t, std::int64_t x, std::int64_t m,
                          int index, const StepWriter& w,
                          std::vector<std::string>* steps) {
  const Notation n = w.notation();
  Wide fx = 0;
  const std::string value = evaluation(t, x, &fx, w);
  const std::int64_t y = narrow(fx);
  steps->push_back(std::string("y-Koordinate: ") + w.math(value) + ", also " +
                   w.math(point(x, y, index, n)) + ".");
  // The tangent y = m·x + b passes through (x | y): b = y − m·x.
  const std::int64_t b = narrow(Wide{y} - Wide{m} * x);
  const std::string name = w.indexed("t", index);
  steps->push_back(
      std::string("Tangente in ") + w.math(w.indexed("B", index)) + ": " +
      w.math(std::string("b = ") + w.indexed("y", index) + " " + w.minus() +
             " m" + std::string(times(n)) + w.indexed("x", index) + " = " +
             number(y, n) + " " + w.minus() + " " + w.factor(Rational(m)) +
             std::string(times(n)) + w.factor(Rational(x)) + " = " +
             number(b, n)) +
      ", also " +
      w.math(name + (n == Notation::Text ? ": " : "\\colon ") +
             std::string("y = ") + line(m, b, n)) +
      ".");
}

}  // namespace tangent::sheet
