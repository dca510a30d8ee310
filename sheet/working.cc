/*
 * Writes worked solutions as German sentences and computes the numbers in them along the way.
 * StepWriter supplies signs, numbers and terms in the chosen notation; the solvers append their
 * steps to the caller's list in reading order and return the solutions in increasing order. An
 * empty result has two meanings, told apart by `exact`: true means there is no real solution,
 * false that the solutions are irrational and were only written out. Steps leave here with a tag
 * but no marks, so the tags must keep matching the marking scheme.
 */
#include "sheet/working.h"

#include <stdexcept>
#include <string_view>

#include "sheet/notation.h"

namespace tangent::sheet {

// Text gets the true minus sign U+2212; in math mode the ASCII hyphen is already set as a minus.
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

// Brackets negatives and fractions, since the result gets multiplied or raised to a power: (3/2)²
// is 9/4, while 3/2² would read as 3/4.
std::string StepWriter::factor(const Rational& r) const {
  return r.num < 0 || !r.isWhole() ? parens(num(r)) : num(r);
}

// Only a negative needs brackets after the minus, as in 4 − (−3); a fraction can stand bare
// because no power or product follows it.
std::string StepWriter::less(const Rational& r) const {
  return std::string(" ") + minus() + " " +
         (r.num < 0 ? parens(num(r)) : num(r));
}

// Appends one term to a sum built from left to right. An empty `out` marks the first term, whose
// minus takes no spaces. Zero terms vanish, so `out` stays empty if every coefficient is 0.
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
    // In text 3/2x could be read as 3/(2x), so a multiplication sign goes between.
    if (!m.isWhole() && notation() == Notation::Text) {
      out += times(notation());
    }
  }
  out += variable_;
  if (power > 1) out += superscript(power, notation());
}

// Index 0 adds nothing; anything but 0, 1 and 2 comes out as 3, so callers must keep to 0 to 3.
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
  // The qualifier is needed: inside the class the member plusMinus hides the free function of that
  // name.
  return std::string(" ") + std::string(sheet::plusMinus(notation())) + " ";
}

// Leads from exact arithmetic back to 64 bits. Both limits still pass; beyond them it throws, so
// that no wrapped number reaches a sheet.
std::int64_t narrow(Wide v) {
  if (v > INT64_MAX || v < INT64_MIN) {
    throw std::overflow_error("Wert außerhalb von 64 Bit");
  }
  return static_cast<std::int64_t>(v);
}

// Each coefficient moves down one place in polynomial's arguments, which leaves the x³ place 0.
// For 2x³ − 2x − 5 they are −2, 0, 6, 0, that is 6x² − 2.
Step derivativeStep(const Task& t, const StepWriter& w) {
  // f′(x) = 3a3·x² + 2a2·x + a1, each coefficient at most 3·100,000.
  return {std::string("Ableitung: ") +
              w.math(w.fPrime() + " = " +
                     polynomial(t.a1, 2 * t.a2, 3 * t.a3, 0, w.notation())) +
              ".",
          "derivative"};
}

// a[k] belongs to x to the power k. One pass builds two strings, `put` with x inserted and
// `values` with each term worked out, and sums the same terms into `*y`, so text and result agree.
// For 2x³ − 2x − 5 at x = 2: 2·2³ − 2·2 − 5 = 16 − 4 − 5 = 7.
std::string valueChain(const Wide (&a)[4], std::int64_t x, Wide* y,
                       const StepWriter& w) {
  const Notation n = w.notation();
  std::string put, values;
  Wide sum = 0;
  int terms = 0;
  // At 0 only the constant is left. The loop below relies on x ≠ 0, because term() would drop the
  // zero values from the second sum.
  if (x == 0) {
    *y = a[0];
    return fraction(a[0], 1, n);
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
    const Wide c = a[k] < 0 ? -a[k] : a[k];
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
  if (terms == 0) return "0";
  std::string out = put;
  if (terms > 1) out += std::string(" = ") + values;
  // A lone constant is already its own value and gets no "= …"; a lone term with x, such as 2·3²,
  // still needs its "= 18".
  if (terms > 1 || a[0] == 0) out += " = " + fraction(sum, 1, n);
  return out;
}

namespace {

std::string evaluatePolynomial(const std::string& name, const Wide (&a)[4],
                               std::int64_t x, Wide* y, const StepWriter& w) {
  return name + "(" + number(x, w.notation()) + ") = " + valueChain(a, x, y, w);
}

}  // namespace

std::string evaluation(const Task& t, std::int64_t x, Wide* y,
                       const StepWriter& w) {
  const Wide a[4] = {t.a0, t.a1, t.a2, t.a3};
  return evaluatePolynomial("f", a, x, y, w);
}

std::string derivativeAt(const Task& t, std::int64_t x, Wide* m,
                         const StepWriter& w) {
  // The derivative's coefficients in valueChain's order, widened before they are multiplied. For
  // 2x³ − 2x − 5 at x = 2 this yields f′(2) = 6·2² − 2 = 24 − 2 = 22.
  const Wide a[4] = {t.a1, 2 * Wide{t.a2}, 3 * Wide{t.a3}, 0};
  return evaluatePolynomial(std::string("f") + std::string(prime(w.notation())),
                            a, x, m, w);
}

namespace {

// Divided by a, the normal form x² + p·x + q = 0: the step that says so.
// Where a is 1 there is nothing to divide, and −1 changes the signs.
Step normalForm(Wide a, const Rational& p, const Rational& q,
                const StepWriter& w) {
  std::string normal;
  w.term(normal, Rational(1), 2);
  w.term(normal, p, 1);
  w.term(normal, q, 0);
  const std::string how =
      a == 1    ? std::string("Die Gleichung hat die Normalform ")
      : a == -1 ? "Multiplikation mit " + w.math(w.minus() + "1") +
                      " ergibt die Normalform "
                : "Division durch " + w.math(fraction(a, 1, w.notation())) +
                      " ergibt die Normalform ";
  return {how + w.math(normal + " = 0") + " mit " +
              w.math(std::string("p = ") + w.num(p)) + " und " +
              w.math(std::string("q = ") + w.num(q)) + ".",
          "normal form"};
}

// The p-q formula written out with p and q put in, down to the root of
// the radicand, and to the root itself where it is `*root`, exact.
std::string pqChain(const Rational& p, const Rational& q, const Rational* root,
                    const StepWriter& w) {
  // With p = −2 and q = −3: half = −1, h = 1 and the radicand is 4, so after the general formula
  // the chain runs 1 ± √((−1)² − (−3)) = 1 ± √4 = 1 ± 2.
  const Notation n = w.notation();
  const std::string pm = w.plusMinus();
  const Rational half = p * ratio(1, 2), h = -half;
  const Rational radicand = half * half - q;
  const std::string halfP = n == Notation::Text ? "p/2" : "\\frac{p}{2}";
  std::string f =
      w.var() + subscript("1,2", n) + " = " + w.minus() + halfP + pm +
      squareRoot(w.parens(halfP) + superscript(2, n) + " " + w.minus() + " q",
                 n);
  f += std::string(" = ") + w.num(h) + pm +
       squareRoot(w.factor(half) + superscript(2, n) + w.less(q), n);
  f += std::string(" = ") + w.num(h) + pm + squareRoot(w.num(radicand), n);
  // With radicand 0 the chain ends in h alone, since h ± 0 would look like two solutions.
  if (root && radicand.num == 0) {
    f += std::string(" = ") + w.num(h);
  } else if (root) {
    f += std::string(" = ") + w.num(h) + pm + w.num(*root);
  }
  return f;
}

// The solutions of a·x² + b·x + c = 0 with b != 0 by the p-q formula, in
// steps; a, b, c whole, a != 0. Divided by a, the normal form
// x² + p·x + q = 0; the p-q formula: x² + p·x + q = (x + p/2)² −
// ((p/2)² − q), so x = −p/2 ± √((p/2)² − q) when the radicand is not
// negative.
std::vector<Rational> pqFormula(Wide a, Wide b, Wide c, const StepWriter& w,
                                std::vector<Step>* steps, bool* exact) {
  const Notation n = w.notation();
  // 2x² − 4x − 6 = 0 gives p = −2 and q = −3, then h = 1, radicand 4, r = 2 and the solutions −1
  // and 3.
  const Rational p = ratio(b, a), q = ratio(c, a);
  steps->push_back(normalForm(a, p, q, w));
  const Rational h = -(p * ratio(1, 2));
  const Rational radicand = h * h - q;
  Rational r;
  *exact = radicand.num >= 0 && rationalRoot(radicand, &r);
  steps->push_back({std::string("p-q-Formel: ") +
                        w.math(pqChain(p, q, *exact ? &r : nullptr, w)) + ".",
                    "pq formula"});
  // The test above leaves `*exact` false for a negative radicand without trying a root. It must
  // become true here, or the caller would take "no solution" for "irrational solutions". The
  // formula step is already written, so the reader sees where the negative number comes from.
  if (radicand.num < 0) {
    *exact = true;
    steps->push_back({std::string("Der Radikand ") + w.math(w.num(radicand)) +
                          " ist negativ: Die Gleichung hat keine Lösung.",
                      "no solution"});
    return {};
  }
  if (radicand.num == 0) {
    steps->push_back({std::string("Einzige Lösung: ") +
                          w.math(w.var() + " = " + w.num(h)) + ".",
                      "double root"});
    return {h};
  }
  // An irrational root stays under its root sign, and the tails with the final values are left
  // out.
  const std::string shown = *exact ? w.num(r) : squareRoot(w.num(radicand), n);
  const std::string tail1 = *exact ? std::string(" = ") + w.num(h - r) : "";
  const std::string tail2 = *exact ? std::string(" = ") + w.num(h + r) : "";
  steps->push_back({"Lösungen: " +
                        w.math(w.indexed(w.var(), 1) + " = " + w.num(h) + " " +
                               w.minus() + " " + shown + tail1) +
                        " und " +
                        w.math(w.indexed(w.var(), 2) + " = " + w.num(h) +
                               " + " + shown + tail2) +
                        ".",
                    "solutions"});
  if (!*exact) return {};
  return {h - r, h + r};
}

// "abc-Formel mit a = …, b = … und c = …: Diskriminante D = b² − 4ac =
// … = d.": the step that tells whether there is a solution.
Step discriminant(Wide a, Wide b, Wide c, const StepWriter& w) {
  const Notation n = w.notation();
  const auto num = [&](Wide v) { return fraction(v, 1, n); };
  const auto factor = [&](Wide v) { return w.factor(Rational::whole(v)); };
  // The local name hides the free function times, even within its own initializer, hence the
  // qualifier.
  const std::string times = std::string(sheet::times(n));
  return {"abc-Formel mit " + w.math("a = " + num(a)) + ", " +
              w.math("b = " + num(b)) + " und " + w.math("c = " + num(c)) +
              ": Diskriminante " +
              w.math("D = b" + superscript(2, n) + " " + w.minus() +
                     " 4ac = " + factor(b) + superscript(2, n) + " " +
                     w.minus() + " 4" + times + factor(a) + times + factor(c) +
                     " = " + num(b * b - 4 * a * c)) +
              ".",
          "discriminant"};
}

// The same by the abc formula: the discriminant D = b² − 4ac first, which
// tells at once whether there is a solution, then x = (−b ± √D) / (2a).
std::vector<Rational> abcFormula(Wide a, Wide b, Wide c, const StepWriter& w,
                                 std::vector<Step>* steps, bool* exact) {
  const Notation n = w.notation();
  const bool text = n == Notation::Text;
  const Wide d = b * b - 4 * a * c;
  const auto num = [&](Wide v) { return fraction(v, 1, n); };
  const auto factor = [&](Wide v) { return w.factor(Rational::whole(v)); };
  steps->push_back(discriminant(a, b, c, w));
  // `*exact` is still true from solveQuadratic, which marks this empty result as "no solution".
  if (d < 0) {
    steps->push_back(
        {"Da " + w.math("D") + " negativ ist, hat die Gleichung keine Lösung.",
         "no solution"});
    return {};
  }
  const auto over = [&](const std::string& top, const std::string& bottom) {
    return text ? "(" + top + ") / " + bottom
                : "\\frac{" + top + "}{" + bottom + "}";
  };
  // A denominator in text: in parentheses when negative, "/ (−12)".
  const std::string below = text ? factor(2 * a) : num(2 * a);
  const std::string twoA = text ? "(2a)" : "2a";
  if (d == 0) {
    const Rational x = ratio(-b, 2 * a);
    steps->push_back(
        {"Da " + w.math("D = 0") + " ist, gibt es genau eine Lösung: " +
             w.math(w.var() + " = " +
                    (text ? w.minus() + "b / (2a)"
                          : std::string("-\\frac{b}{2a}")) +
                    " = " +
                    (text ? num(-b) + " / " + below : over(num(-b), below)) +
                    " = " + w.num(x)) +
             ".",
         "double root"});
    return {x};
  }
  // A negative result means that there is no whole root. Asking for a whole one is enough: D is
  // whole, and the root of a whole number is either whole or irrational.
  const Wide root = exactRoot(d);
  *exact = root >= 0;
  const std::string rootText = *exact ? num(root) : squareRoot(num(d), n);
  std::string f =
      w.var() + subscript("1,2", n) + " = " +
      over(w.minus() + "b" + w.plusMinus() + (text ? "\u221AD" : "\\sqrt{D}"),
           twoA) +
      " = " + over(num(-b) + w.plusMinus() + rootText, below);
  steps->push_back({"Lösungen: " + w.math(f) + ".", "abc formula"});
  if (!*exact) return {};
  // In increasing order: which sign gives the smaller depends on a.
  Rational x1 = ratio(-b - root, 2 * a), x2 = ratio(-b + root, 2 * a);
  std::string t1 = over(num(-b) + " " + w.minus() + " " + num(root), below);
  std::string t2 = over(num(-b) + " + " + num(root), below);
  // A negative a turns the order round: −x² + x + 2 = 0 has D = 9, so x1 = (−1 − 3)/(−2) = 2 and
  // x2 = (−1 + 3)/(−2) = −1. The texts swap with the values, so that each fraction stays beside
  // its result.
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(t1, t2);
  }
  steps->push_back(
      {"Also " +
           w.math(w.indexed(w.var(), 1) + " = " + t1 + " = " + w.num(x1)) +
           " und " +
           w.math(w.indexed(w.var(), 2) + " = " + t2 + " = " + w.num(x2)) + ".",
       "solutions"});
  return {x1, x2};
}

// a·v² + b·v = 0 with a and b not 0: v·(a·v + b) = 0, so v = 0 or
// v = −b/a, read off without a formula.
std::vector<Rational> factorOut(Wide a, Wide b, const StepWriter& w,
                                std::vector<Step>* steps) {
  const Notation n = w.notation();
  const std::string& v = w.var();
  std::string inner;
  w.term(inner, Rational::whole(a), 1);
  w.term(inner, Rational::whole(b), 0);
  std::string linear;
  w.term(linear, Rational::whole(a), 1);
  const Rational other = ratio(-b, a);
  // 2x² − 6x = 0 gives the bracket 2x − 6, then "2x = 6, x = 3". With a = 1 the first equation
  // already is the solution, so the second is left out.
  std::string solved = w.math(linear + " = " + fraction(-b, 1, n));
  if (a != 1) solved += ", " + w.math(v + " = " + w.num(other));
  // The indices follow size, not the order of reading off: 0 comes second when the other solution
  // is negative.
  const Rational x1 = other < Rational(0) ? other : Rational(0);
  const Rational x2 = other < Rational(0) ? Rational(0) : other;
  steps->push_back(
      {"Ausklammern von " + w.math(v) + ": " +
           w.math(v + std::string(times(n)) + w.parens(inner) + " = 0") +
           ", also " + w.math(v + " = 0") + " oder " + solved +
           "; die Lösungen sind " +
           w.math(w.indexed(v, 1) + " = " + w.num(x1)) + " und " +
           w.math(w.indexed(v, 2) + " = " + w.num(x2)) + ".",
       "factor"});
  return {x1, x2};
}

}  // namespace

// Neither a nor b may be 0: the solvers divide by a, and with b = 0 factorOut would list the
// solution 0 twice; solveSquare serves that case. With c = 0 factoring out replaces either
// formula, whichever the sheet teaches. `*exact` starts as true and is changed only where a root
// is taken.
std::vector<Rational> solveQuadratic(Wide a, Wide b, Wide c, Formula formula,
                                     const StepWriter& w,
                                     std::vector<Step>* steps, bool* exact) {
  *exact = true;
  if (c == 0) return factorOut(a, b, w, steps);
  return formula == Formula::ABC ? abcFormula(a, b, c, w, steps, exact)
                                 : pqFormula(a, b, c, w, steps, exact);
}

// `lead` brings the opening sentence without its full stop, which is added here, and its tag is
// kept. `rearrange` is for a lead that does not yet show a·v² = k: the rearranged equation is then
// appended. a must not be 0.
std::vector<Rational> solveSquare(Wide a, Wide k, const Step& lead,
                                  bool rearrange, const StepWriter& w,
                                  std::vector<Step>* steps, bool* exact) {
  // a·v² = k: no solution when k has the other sign than a, since v² is
  // never negative, seen before anything is divided; only 0 for k = 0;
  // else v² = k/a, and v = ±√(k/a).
  const Notation n = w.notation();
  *exact = true;
  const std::string square = w.var() + superscript(2, n);
  std::string ax2;
  w.term(ax2, Rational::whole(a), 2);
  steps->push_back(
      {lead.text +
           (rearrange ? ", also " + w.math(ax2 + " = " + fraction(k, 1, n))
                      : std::string()) +
           ".",
       lead.tag});
  if (k == 0) {
    steps->push_back({"Da " + w.math(ax2 + " = 0") + " nur für " +
                          w.math(w.var() + " = 0") +
                          " gilt, ist das die einzige Lösung.",
                      "square zero"});
    return {Rational(0)};
  }
  // k is not 0 here, so comparing signs decides: 3v² = −12 stops at this point, while −3v² = −12
  // goes on with v² = 4.
  if ((k < 0) != (a < 0)) {
    steps->push_back({"Da " + w.math(ax2) +
                          (a > 0 ? " nie negativ" : " nie positiv") +
                          " ist, hat die Gleichung keine Lösung.",
                      "square none"});
    return {};
  }
  const Rational q = ratio(k, a);
  Rational r;
  *exact = rationalRoot(q, &r);
  // With a = 1 the equation v² = k already stands in the step before, so only "Also" is written.
  // For 3v² = 12 the step divides by 3, shows v² = 4 and ends in −2 and 2.
  const std::string out =
      a == 1 ? std::string("Also ")
             : (a == -1 ? "Multiplikation mit " + w.math(w.minus() + "1")
                        : "Division durch " + w.math(fraction(a, 1, n))) +
                   ": " + w.math(square + " = " + w.num(q)) + ", also ";
  const std::string v1 = w.indexed(w.var(), 1), v2 = w.indexed(w.var(), 2);
  if (*exact) {
    steps->push_back({out + w.math(v1 + " = " + w.num(-r)) + " und " +
                          w.math(v2 + " = " + w.num(r)) + ".",
                      "square root"});
    return {-r, r};
  }
  const std::string root = squareRoot(w.num(q), n);
  steps->push_back({out + w.math(v1 + " = " + w.minus() + root) + " und " +
                        w.math(v2 + " = " + root) + ".",
                    "square root"});
  return {};
}

// LaTeX takes any letter as the index; text knows only t and n and falls back to a plain m.
std::string slopeSymbol(char below, Notation n) {
  if (n == Notation::Latex) return std::string("m_") + below;
  // The subscript letters of Unicode that a slope's name needs.
  return below == 't' ? "m\u209C" : below == 'n' ? "m\u2099" : "m";
}

// Works out b and the finished line in one step. For the point (2 | −1) and m = 4: b = −1 − 4·2 =
// −9, so y = 4x − 9. `slope` is only the symbol shown for m, `name` the line's name and `word` the
// start of the sentence; `answer` ties the step to its point.
void lineThrough(std::int64_t x, std::int64_t y, const Rational& m,
                 const std::string& slope, const std::string& name,
                 const std::string& word, int answer, const StepWriter& w,
                 std::vector<Step>* steps) {
  const Notation n = w.notation();
  // y = m·x + b passes through (x | y): b = y − m·x.
  const Rational b = Rational(y) - m * Rational(x);
  steps->push_back(
      {word + ": " +
           w.math(std::string("b = y ") + w.minus() + " " + slope +
                  std::string(times(n)) + "x = " + number(y, n) + " " +
                  w.minus() + " " + w.factor(m) + std::string(times(n)) +
                  w.factor(Rational(x)) + " = " + w.num(b)) +
           ", also " +
           w.math(name + (n == Notation::Text ? ": " : "\\colon ") +
                  std::string("y = ") + line(m, b, n)) +
           ".",
       "line", 0, Afb::I, answer});
}

}  // namespace tangent::sheet
