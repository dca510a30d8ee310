#include "sheet/working.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "sheet/notation.h"

namespace tangent::sheet {
namespace {

// An exact rational number, kept reduced with a positive denominator.
// Every value of the working is a ratio of products of at most two of the
// given numbers (|v| ≤ 100,000 each) and small factors such as 9, so 128
// bits hold each numerator and denominator with room to spare, also in the
// products that + and * form before they reduce.
struct Rational {
  Wide num = 0;
  Wide den = 1;
};

Wide gcd(Wide a, Wide b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  while (b != 0) {
    const Wide r = a % b;
    a = b;
    b = r;
  }
  return a;
}

Rational ratio(Wide num, Wide den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  const Wide g = gcd(num, den);
  return g > 1 ? Rational{num / g, den / g} : Rational{num, den};
}

Rational operator+(Rational a, Rational b) {
  return ratio(a.num * b.den + b.num * a.den, a.den * b.den);
}
Rational operator-(Rational a) { return {-a.num, a.den}; }
Rational operator-(Rational a, Rational b) { return a + -b; }
Rational operator*(Rational a, Rational b) {
  return ratio(a.num * b.num, a.den * b.den);
}

bool isWhole(Rational r) { return r.den == 1; }

// The whole square root of v ≥ 0, or -1 when v is not a square. The
// binary64 estimate is off by at most a few units for v < 2^100; the
// loops correct it.
Wide exactRoot(Wide v) {
  Wide s = static_cast<Wide>(std::sqrt(static_cast<double>(v)));
  while (s > 0 && s * s > v) --s;
  while ((s + 1) * (s + 1) <= v) ++s;
  return s * s == v ? s : -1;
}

// The root of a reduced r ≥ 0 is rational exactly when its numerator and
// denominator are both squares (they share no factor, so no square can
// be spread over both). Returns false otherwise.
bool rationalRoot(Rational r, Rational& root) {
  const Wide top = exactRoot(r.num);
  const Wide bottom = exactRoot(r.den);
  if (top < 0 || bottom < 0) return false;
  root = {top, bottom};
  return true;
}

class Writer {
 public:
  explicit Writer(Notation n) : n_(n) {}

  std::string minus() const { return n_ == Notation::Text ? "\u2212" : "-"; }

  std::string num(Rational r) const { return fraction(r.num, r.den, n_); }

  std::string parens(const std::string& s) const {
    return n_ == Notation::Text ? std::string("(") + s + ")"
                                : std::string("\\left(") + s + "\\right)";
  }

  // A number as a factor or the base of a power: in parentheses when it
  // is negative, or a fraction (2/3² would mean something else).
  std::string factor(Rational r) const {
    return r.num < 0 || !isWhole(r) ? parens(num(r)) : num(r);
  }

  // " − 3" or " − (−3)": a number subtracted.
  std::string less(Rational r) const {
    return std::string(" ") + minus() + " " +
           (r.num < 0 ? parens(num(r)) : num(r));
  }

  // Appends c·x^power as a term of a sum, as notation.h's polynomial
  // writes it, with fractions: x² − 2/3 · x + 1/3 in text.
  void term(std::string& out, Rational c, int power) const {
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
      if (!isWhole(m) && n_ == Notation::Text) out += times(n_);
    }
    out += "x";
    if (power > 1) out += superscript(power, n_);
  }

  std::string indexed(const std::string& name, int index) const {
    return index == 0 ? name : name + subscript(index == 1 ? "1" : "2", n_);
  }

  Notation notation() const { return n_; }

 private:
  Notation n_;
};

Rational whole(Wide v) { return {v, 1}; }

// "f(−1) = 2 · (−1)³ − 4 · (−1) + 1 = −2 + 4 + 1 = 3": each term with x put
// in, the value of each term, and their sum. Sets `y` to f(x).
std::string evaluation(const SheetExercise& e, std::int64_t x, Wide& y,
                       const Writer& w) {
  const Notation n = w.notation();
  const std::int64_t a[4] = {e.a0, e.a1, e.a2, e.a3};
  std::string put, values;
  Wide sum = 0;
  int terms = 0;
  if (x == 0) {
    y = e.a0;
    return std::string("f(0) = ") + number(e.a0, n);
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
      put += w.factor(whole(x));
      if (k > 1) put += superscript(k, n);
    }
    w.term(values, whole(value), 0);  // not 0: a[k] ≠ 0 and x ≠ 0
  }
  y = sum;
  std::string out = std::string("f(") + number(x, n) + ") = " + put;
  if (terms > 1) out += std::string(" = ") + values;
  return out + " = " + fraction(sum, 1, n);
}

std::int64_t narrow(Wide v) {
  if (v > INT64_MAX || v < INT64_MIN) {
    throw std::overflow_error("Ordinate außerhalb von 64 Bit");
  }
  return static_cast<std::int64_t>(v);
}

}  // namespace

std::vector<std::string> workingSteps(const SheetExercise& e,
                                      const MathStyle& style) {
  if (e.a2 == 0 && e.a3 == 0) {
    throw std::invalid_argument("f ist eine Gerade");
  }
  const Notation n = style.notation;
  const Writer w(n);
  const auto math = [&](const std::string& f) { return style.math(f); };
  const std::string fPrime = std::string("f") + std::string(prime(n)) + "(x)";
  const std::string m = number(e.slope, n);
  const std::string pm = std::string(" ") + std::string(plusMinus(n)) + " ";
  std::vector<std::string> steps;

  // f′(x) = 3a3·x² + 2a2·x + a1, each coefficient at most 3·100,000.
  const std::string derivative = polynomial(e.a1, 2 * e.a2, 3 * e.a3, 0, n);
  steps.push_back(std::string("Ableitung: ") +
                  math(fPrime + " = " + derivative) + ".");

  // The solutions of f′(x) = m in increasing order; `exact` is false when
  // they are irrational and stand only as formulas.
  std::vector<Rational> roots;
  bool exact = true;

  if (e.a3 == 0) {
    // 2a2·x + a1 = m is linear with a2 ≠ 0: its one solution is
    // x = (m − a1) / (2a2).
    std::string s = std::string("Gesucht ist die Stelle mit ") +
                    math(fPrime + " = " + m) + std::string(": ") +
                    math(derivative + " = " + m) + ", also ";
    if (e.a1 != 0) {
      s += math(line(2 * e.a2, 0, n) + " = " + number(e.slope - e.a1, n)) +
           " und damit ";
    }
    roots.push_back(ratio(Wide{e.slope} - e.a1, 2 * Wide{e.a2}));
    steps.push_back(s + math(std::string("x = ") + w.num(roots[0])) + ".");
  } else {
    // 3a3·x² + 2a2·x + (a1 − m) = 0, divided by 3a3 ≠ 0, is the normal
    // form x² + p·x + q = 0 with p = 2a2/(3a3) and q = (a1 − m)/(3a3).
    const Rational p = ratio(2 * Wide{e.a2}, 3 * Wide{e.a3});
    const Rational q = ratio(Wide{e.a1} - e.slope, 3 * Wide{e.a3});
    std::string s = "Gesucht sind die Stellen mit " + math(fPrime + " = " + m) +
                    ": " + math(derivative + " = " + m);
    if (e.slope != 0) {
      s += ", also " +
           math(polynomial(e.a1 - e.slope, 2 * e.a2, 3 * e.a3, 0, n) + " = 0");
    }
    steps.push_back(s + ".");

    std::string normal;
    w.term(normal, whole(1), 2);
    w.term(normal, p, 1);
    w.term(normal, q, 0);
    const std::string square = std::string("x") + superscript(2, n);
    s = std::string("Division durch ") + math(number(3 * e.a3, n)) +
        std::string(" ergibt die Normalform ") + math(normal + " = 0");

    if (p.num == 0) {
      // x² = c has the solutions ±√c for c > 0, only 0 for c = 0, and
      // none for c < 0, since no square is negative.
      const Rational c = -q;
      steps.push_back(s + ", also " + math(square + " = " + w.num(c)) + ".");
      Rational r;
      if (c.num < 0) {
        steps.push_back("Da kein Quadrat negativ ist, hat " +
                        math(square + " = " + w.num(c)) + " keine Lösung.");
      } else if (c.num == 0) {
        roots.push_back(c);
        steps.push_back(std::string("Einzige Lösung: ") + math("x = 0") + ".");
      } else {
        const std::string root = squareRoot(w.num(c), n);
        exact = rationalRoot(c, r);
        const std::string tail1 = exact ? std::string(" = ") + w.num(-r) : "";
        const std::string tail2 = exact ? std::string(" = ") + w.num(r) : "";
        steps.push_back(
            "Lösungen: " +
            math(w.indexed("x", 1) + " = " + w.minus() + root + tail1) +
            std::string(" und ") +
            math(w.indexed("x", 2) + " = " + root + tail2) + ".");
        if (exact) roots = {-r, r};
      }
    } else {
      // The p-q formula: x² + p·x + q = (x + p/2)² − ((p/2)² − q), so
      // x = −p/2 ± √((p/2)² − q) when the radicand is not negative.
      steps.push_back(s + " mit " + math(std::string("p = ") + w.num(p)) +
                      " und " + math(std::string("q = ") + w.num(q)) + ".");
      const Rational half = p * ratio(1, 2);
      const Rational h = -half;
      const Rational radicand = half * half - q;
      const bool text = n == Notation::Text;
      const std::string halfP = text ? "p/2" : "\\frac{p}{2}";
      std::string f =
          std::string("x") + subscript("1,2", n) + " = " + w.minus() + halfP +
          pm +
          squareRoot(
              w.parens(halfP) + superscript(2, n) + " " + w.minus() + " q", n);
      f += std::string(" = ") + w.num(h) + pm +
           squareRoot(w.factor(half) + superscript(2, n) + w.less(q), n);
      f += std::string(" = ") + w.num(h) + pm + squareRoot(w.num(radicand), n);
      Rational r;
      exact = radicand.num >= 0 && rationalRoot(radicand, r);
      if (exact && radicand.num == 0) {
        f += std::string(" = ") + w.num(h);
      } else if (exact) {
        f += std::string(" = ") + w.num(h) + pm + w.num(r);
      }
      steps.push_back(std::string("p-q-Formel: ") + math(f) + ".");
      if (radicand.num < 0) {
        exact = true;
        steps.push_back(std::string("Der Radikand ") + math(w.num(radicand)) +
                        " ist negativ: Die Gleichung hat keine Lösung.");
      } else if (radicand.num == 0) {
        roots.push_back(h);
        steps.push_back(std::string("Einzige Lösung: ") +
                        math(std::string("x = ") + w.num(h)) + ".");
      } else {
        const std::string shown =
            exact ? w.num(r) : squareRoot(w.num(radicand), n);
        const std::string tail1 =
            exact ? std::string(" = ") + w.num(h - r) : "";
        const std::string tail2 =
            exact ? std::string(" = ") + w.num(h + r) : "";
        steps.push_back(
            "Lösungen: " +
            math(w.indexed("x", 1) + " = " + w.num(h) + " " + w.minus() + " " +
                 shown + tail1) +
            " und " +
            math(w.indexed("x", 2) + " = " + w.num(h) + " + " + shown + tail2) +
            ".");
        if (exact) roots = {h - r, h + r};
      }
    }
  }

  if (exact && roots.empty()) {
    steps.push_back(
        "Somit gibt es keinen Punkt, in dem die Tangente an den Graphen von " +
        math("f") + " die Steigung " + math(m) + " hat.");
    return steps;
  }
  for (const Rational& x : roots) {
    if (!isWhole(x)) return steps;
  }
  if (!exact) return steps;

  const bool two = roots.size() == 2;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const int index = two ? static_cast<int>(i) + 1 : 0;
    const std::int64_t x = narrow(roots[i].num);
    Wide fx = 0;
    const std::string value = evaluation(e, x, fx, w);
    const std::int64_t y = narrow(fx);
    steps.push_back(std::string("y-Koordinate: ") + math(value) + ", also " +
                    math(point(x, y, index, n)) + ".");
    // The tangent y = m·x + b passes through (x | y): b = y − m·x.
    const std::int64_t b = narrow(Wide{y} - Wide{e.slope} * x);
    const std::string name = w.indexed("t", index);
    steps.push_back(
        std::string("Tangente in ") + math(w.indexed("B", index)) + ": " +
        math(std::string("b = ") + w.indexed("y", index) + " " + w.minus() +
             " m" + std::string(times(n)) + w.indexed("x", index) + " = " +
             number(y, n) + " " + w.minus() + " " + w.factor(whole(e.slope)) +
             std::string(times(n)) + w.factor(whole(x)) + " = " +
             number(b, n)) +
        ", also " +
        math(name + (n == Notation::Text ? ": " : "\\colon ") +
             std::string("y = ") + line(e.slope, b, n)) +
        ".");
  }
  return steps;
}

}  // namespace tangent::sheet
