#include "sheet/working.h"

#include "sheet/choice.h"
#include "sheet/extras.h"
#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"
#include "sheet/marking.h"

// GCC 12 warns falsely inside <regex> when optimising with the sanitizers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

namespace tangent::sheet {
namespace {

// The test's own exact fractions, so that the working is checked against
// arithmetic it does not share.
struct Q {
  std::int64_t n = 0, d = 1;
};

// Brings a fraction to its one normal form: sign in the numerator, common factor removed. q(6, -4)
// becomes −6/4 and then −3/2, and q(0, 5) becomes 0/1. `d` must not be 0.
Q q(std::int64_t n, std::int64_t d = 1) {
  if (d < 0) n = -n, d = -d;
  const std::int64_t g = std::gcd(n, d);
  return {n / g, d / g};
}
Q operator-(Q a, Q b) { return q(a.n * b.d - b.n * a.d, a.d * b.d); }
Q operator*(Q a, Q b) { return q(a.n * b.n, a.d * b.d); }
// Comparing the fields is enough because q() has reduced both sides; a 2/4 built without it would
// differ from 1/2.
bool operator==(Q a, Q b) { return a.n == b.n && a.d == b.d; }
// GoogleTest picks up this operator and prints fractions readably when a comparison fails.
std::ostream& operator<<(std::ostream& o, Q a) {
  return o << a.n << "/" << a.d;
}

// "−3/4" as a fraction; the text is already plain().
Q parseQ(const std::string& s) {
  const std::size_t slash = s.find('/');
  if (slash == std::string::npos) return q(std::stoll(s));
  return q(std::stoll(s.substr(0, slash)), std::stoll(s.substr(slash + 1)));
}

// The text notation in ASCII, so that regular expressions can read it.
std::string plain(std::string s) {
  static const std::pair<const char*, const char*> kMap[] = {
      {"\u2212", "-"}, {"\u00B2", "^2"}, {"\u00B3", "^3"},
      {"\u2081", "1"}, {"\u2082", "2"},  {"\u221A", "r"},
      {"\u00B7", "*"}, {"\u2032", "'"},  {"\u00B1", "+-"}};
  // Each search restarts at the front; it ends because no replacement contains the sign it
  // replaces. An index like x₁,₂ comes out as x1,2.
  for (const auto& [from, to] : kMap) {
    for (std::size_t at; (at = s.find(from)) != std::string::npos;) {
      s.replace(at, std::string(from).size(), to);
    }
  }
  return s;
}

// The signed terms of a sum "a - b + c" whose terms hold no " + " or " - ".
std::vector<std::string> terms(const std::string& s) {
  std::vector<std::string> out;
  // A minus directly before the first term belongs to that term. The separators carry spaces on
  // both sides, so the sign inside (-1) does not split a term.
  bool negative = s.size() > 1 && s[0] == '-' && s[1] != ' ';
  std::size_t start = negative ? 1 : 0;
  for (;;) {
    const std::size_t plus = s.find(" + ", start);
    const std::size_t minus = s.find(" - ", start);
    const std::size_t end = std::min(plus, minus);
    std::string term = s.substr(start, end - start);
    // The separator's minus goes back onto the term: "-2 + 4 - 1" gives -2, 4 and -1.
    if (negative) term.insert(term.begin(), '-');
    out.push_back(std::move(term));
    if (end == std::string::npos) return out;
    negative = end == minus;
    start = end + 3;
  }
}

// A polynomial as text writes it ("x^2 - 4/3 * x - 4/3", "-x + 1") as its
// coefficients by power.
std::map<int, Q> parsePolynomial(const std::string& s) {
  std::map<int, Q> out;
  // The groups are the sign, the number, the x part and the exponent. "-4/3 * x" yields -, 4/3, x
  // and no exponent, hence power 1 with coefficient −4/3.
  const std::regex term(
      R"((-?)([0-9]+(?:/[0-9]+)?)?(?: \* )?(x(?:\^([23]))?)?)");
  for (const std::string& t : terms(s)) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(t, m, term)) << "term \"" << t << "\"";
    // EXPECT_TRUE does not stop the test, and after a failed match there are no groups to read, so
    // the term is passed over.
    if (m.empty()) continue;
    Q c = m[2].matched ? parseQ(m[2]) : q(1);
    if (m[1].length() > 0) c = q(-c.n, c.d);
    const int power = !m[3].matched ? 0 : m[4].matched ? std::stoi(m[4]) : 1;
    // A power written twice or a term with coefficient 0 fails even where the polynomial as a
    // whole would have the right value.
    EXPECT_EQ(out.count(power), 0u) << s;
    EXPECT_NE(c.n, 0) << "a zero term shown: " << s;
    out[power] = c;
  }
  return out;
}

// Written polynomials leave out zero terms, so expected ones must drop them before the maps are
// compared.
std::map<int, Q> nonzero(std::map<int, Q> p) {
  std::erase_if(p, [](const auto& kv) { return kv.second.n == 0; });
  return p;
}

std::int64_t f(const SheetExercise& e, std::int64_t x) {
  return e.a0 + e.a1 * x + e.a2 * x * x + e.a3 * x * x * x;
}

// The touching points, found by trying every whole x near the exercise.
std::vector<std::int64_t> touchingPoints(const SheetExercise& e) {
  std::vector<std::int64_t> out;
  // Finds solutions in increasing order, the order the working promises too. Fractional and
  // irrational ones go unnoticed, so the table must hold exercises whose solutions are whole or do
  // not exist.
  for (std::int64_t x = -1000; x <= 1000; ++x) {
    if (3 * e.a3 * x * x + 2 * e.a2 * x + e.a1 == e.slope) out.push_back(x);
  }
  return out;
}

std::vector<std::string> workingSteps(const SheetExercise& e,
                                      const MathStyle& style,
                                      Formula formula = Formula::PQ) {
  Task t = taskOf(e);
  t.formula = formula;
  std::vector<std::string> texts;
  for (const Step& step : workingOf(t, style)) texts.push_back(step.text);
  return texts;
}

std::string identity(const std::string& s) { return s; }
std::string dollars(const std::string& s) { return std::string("$") + s + "$"; }
const MathStyle kText{Notation::Text, identity};
const MathStyle kLatex{Notation::Latex, dollars};

// The number after the last "= " of a formula, without the full stop.
Q lastValue(std::string s) {
  if (!s.empty() && s.back() == '.') s.pop_back();
  return parseQ(s.substr(s.rfind("= ") + 2));
}

const std::string* findStep(const std::vector<std::string>& steps,
                            const std::string& start) {
  for (const std::string& s : steps) {
    // rfind with position 0 can match at the start alone, which makes it a prefix test. The
    // pointer goes into `steps` and stays valid while that vector is unchanged.
    if (s.rfind(start, 0) == 0) return &s;
  }
  return nullptr;
}

struct Case {
  const char* what;
  SheetExercise e;
  int points;  // what the exercise is chosen to show
};

// Each exercise lists a0, a1, a2, a3 and the slope. The first is 2x³ − 4x + 1 with slope 2: 6x² −
// 4 = 2 gives x = −1 and x = 1, hence two points.
const Case kCases[] = {
    {"x² = c, two points, no x² term", {1, -4, 0, 2, 2}, 2},
    {"p-q with whole p and q, a3 = 1, no x term", {1, 0, -3, 1, 9}, 2},
    {"p-q with p/2 = 1/2, a3 negative", {-1, 5, 3, -2, -7}, 2},
    {"p-q, radicand 0: one point", {0, 2, -3, 1, -1}, 1},
    {"p-q, negative radicand with fractions", {-4, 3, 1, 2, -1}, 0},
    {"x² = c with c < 0", {5, 2, 0, 1, -1}, 0},
    {"x² = c with c = 0: one point at 0", {-3, 4, 0, -2, 4}, 1},
    {"q = 0: a point at 0 and one beside it", {2, -1, -3, 1, -1}, 2},
    {"parabola, a2 = 1", {1, -4, 1, 0, 2}, 1},
    {"parabola, a2 negative, a1 = −1", {3, -1, -2, 0, 7}, 1},
    {"parabola touching at 0", {-1, 4, 3, 0, 4}, 1},
    {"parabola with slope 0", {-5, 8, -2, 0, 0}, 1},
    {"cubic, coefficient −1 before x³", {4, 1, 3, -1, -8}, 2},
};

TEST(Working, EachStepEqualsAnIndependentComputation) {
  for (const Case& c : kCases) {
    for (const Formula formula : {Formula::PQ, Formula::ABC}) {
      SCOPED_TRACE(std::string(c.what) +
                   (formula == Formula::ABC ? ", abc" : ", p-q"));
      const SheetExercise& e = c.e;
      const std::vector<std::int64_t> roots = touchingPoints(e);
      ASSERT_EQ(static_cast<int>(roots.size()), c.points) << "the table";
      std::vector<std::string> steps;
      for (const std::string& s : workingSteps(e, kText, formula)) {
        steps.push_back(plain(s));
      }

      // f′(x) = 3a3·x² + 2a2·x + a1.
      ASSERT_EQ(steps[0].rfind("Ableitung: f'(x) = ", 0), 0u) << steps[0];
      EXPECT_EQ(parsePolynomial(steps[0].substr(19, steps[0].size() - 20)),
                nonzero({{2, q(3 * e.a3)}, {1, q(2 * e.a2)}, {0, q(e.a1)}}));

      // The equation in the form that is solved, and its solutions: the
      // last value of each "x1 = …" of the step that names them.
      std::vector<Q> solutions;
      const auto solutionsOf = [&](const std::string& step) {
        std::string rest = step.substr(step.find(": ") + 2);
        const std::regex x("x[12]? = ");
        std::smatch m;
        std::vector<Q> out;
        while (std::regex_search(rest, m, x)) {
          rest = m.suffix();
          const std::size_t end = std::min(rest.find(" und "), rest.size());
          out.push_back(lastValue("= " + rest.substr(0, end)));
        }
        return out;
      };
      if (e.a3 == 0) {
        const std::string& s = steps[1];
        ASSERT_NE(s.find(" mit f'(x) = " + std::to_string(e.slope) + ": "),
                  std::string::npos)
            << s;
        solutions.push_back(lastValue(s));
      } else if (e.a2 == 0) {
        // a·x² = k, seen without a division where it has no solution.
        const std::int64_t a = 3 * e.a3, k = e.slope - e.a1;
        if (k != 0) {
          std::smatch m;
          ASSERT_TRUE(std::regex_search(steps[1], m,
                                        std::regex(", also (.*) = (.*)\\.$")))
              << steps[1];
          EXPECT_EQ(parsePolynomial(m[1]), nonzero({{2, q(a)}}));
          EXPECT_EQ(parseQ(m[2]), q(k));
        }
        if (k != 0 && (k < 0) != (a < 0)) {
          EXPECT_NE(steps[2].find("keine L\u00F6sung"), std::string::npos)
              << steps[2];
        } else if (k != 0) {
          if (a != 1) {
            EXPECT_NE(steps[2].find("x^2 = " + std::to_string(k / a)),
                      std::string::npos)
                << steps[2];
          }
          solutions = solutionsOf(steps[2]);
        } else {
          solutions = solutionsOf(steps[2]);
        }
      } else if (e.a1 == e.slope) {
        // q = 0: x factored out, with no formula, in either setting.
        const std::string* factor = findStep(steps, "Ausklammern von x: ");
        ASSERT_NE(factor, nullptr);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(
            *factor, m, std::regex("^Ausklammern von x: x \\* \\((.*)\\) = 0")))
            << *factor;
        EXPECT_EQ(parsePolynomial(m[1]),
                  nonzero({{1, q(3 * e.a3)}, {0, q(2 * e.a2)}}));
        EXPECT_EQ(findStep(steps, "p-q-Formel"), nullptr);
        EXPECT_EQ(findStep(steps, "abc-Formel"), nullptr);
        const std::size_t at = factor->find("die Lösungen sind ");
        ASSERT_NE(at, std::string::npos) << *factor;
        solutions = solutionsOf(": " + factor->substr(at + 18));
      } else if (formula == Formula::PQ) {
        const Q p = q(2 * e.a2, 3 * e.a3);
        const Q qq = q(e.a1 - e.slope, 3 * e.a3);
        const std::string* normal = findStep(steps, "Division durch ");
        ASSERT_NE(normal, nullptr);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(
            *normal, m,
            std::regex("^Division durch (-?[0-9]+) ergibt die Normalform "
                       "(.*) = 0 mit p = (.*) und q = (.*)\\.$")))
            << *normal;
        EXPECT_EQ(std::stoll(m[1]), 3 * e.a3);
        EXPECT_NE(std::abs(std::stoll(m[1])), 1) << "no division by ±1";
        EXPECT_EQ(parsePolynomial(m[2]), nonzero({{2, q(1)}, {1, p}, {0, qq}}));
        const Q radicand = p * p * q(1, 4) - qq;
        EXPECT_EQ(parseQ(m[3]), p);
        EXPECT_EQ(parseQ(m[4]), qq);
        const std::string* pq = findStep(steps, "p-q-Formel: ");
        ASSERT_NE(pq, nullptr);
        // −p/2 put in first, and the radicand worked out.
        std::smatch h, r;
        ASSERT_TRUE(
            std::regex_search(*pq, h, std::regex("q\\) = (\\S+) \\+-")));
        EXPECT_EQ(parseQ(h[1]), q(-p.n, 2 * p.d));
        ASSERT_TRUE(std::regex_search(
            *pq, r, std::regex("\\+- r\\(?(-?[0-9]+(/[0-9]+)?)\\)?( =|\\.$)")));
        EXPECT_EQ(parseQ(r[1]), radicand) << *pq;
        if (radicand.n < 0) {
          EXPECT_TRUE(
              findStep(steps, "Der Radikand " + r[1].str() + " ist negativ"));
        }
        const std::string* found = findStep(steps, "L\u00F6sungen: ");
        if (!found) found = findStep(steps, "Einzige L\u00F6sung: ");
        if (found) solutions = solutionsOf(*found);
      } else {
        // abc: D = b² − 4ac before anything else.
        const std::int64_t a = 3 * e.a3, b = 2 * e.a2, cc = e.a1 - e.slope;
        const std::string* abc = findStep(steps, "abc-Formel mit ");
        ASSERT_NE(abc, nullptr);
        EXPECT_NE(abc->find("a = " + std::to_string(a) +
                            ", b = " + std::to_string(b) +
                            " und c = " + std::to_string(cc)),
                  std::string::npos)
            << *abc;
        EXPECT_EQ(lastValue(*abc), q(b * b - 4 * a * cc));
        const std::string* found = findStep(steps, "Also x1 = ");
        if (!found) found = findStep(steps, "Da D = 0 ist");
        if (found) solutions = solutionsOf(*found);
      }
      std::vector<Q> expected;
      for (std::int64_t x : roots) expected.push_back(q(x));
      EXPECT_EQ(solutions, expected);

      if (roots.empty()) {
        EXPECT_NE(steps.back().find("keinen Punkt"), std::string::npos);
        for (const std::string& s : steps) EXPECT_EQ(s.find("B("), s.npos) << s;
        continue;
      }

      // Each point with f(x) worked out, then its tangent.
      const std::string* step = findStep(steps, "y-Koordinate: ");
      ASSERT_NE(step, nullptr);
      std::size_t at = static_cast<std::size_t>(step - steps.data());
      // A cubic's one touching point is its point of inflection, said last.
      const bool inflection = e.a3 != 0 && roots.size() == 1;
      ASSERT_EQ(steps.size(), at + 2 * roots.size() + (inflection ? 1 : 0));
      if (inflection) {
        EXPECT_NE(steps.back().find("Wendepunkt"), std::string::npos);
        EXPECT_NE(steps.back().find("Wendetangente"), std::string::npos);
      }
      for (std::size_t i = 0; i < roots.size(); ++i) {
        const std::int64_t x = roots[i];
        const std::int64_t y = f(e, x);
        const std::string index =
            roots.size() == 2 ? std::to_string(i + 1) : "";
        const std::string& point = steps[at + 2 * i];
        std::smatch m;
        ASSERT_TRUE(std::regex_match(
            point, m,
            std::regex("y-Koordinate: f\\((-?[0-9]+)\\) = (.*), also B" +
                       index + "\\((-?[0-9]+) \\| (-?[0-9]+)\\)\\.")))
            << point;
        EXPECT_EQ(std::stoll(m[1]), x);
        EXPECT_EQ(std::stoll(m[3]), x);
        EXPECT_EQ(std::stoll(m[4]), y);
        // "2 * (-1)^3 - 4 * (-1) + 1 = -2 + 4 + 1 = 3": the terms put in, each
        // term's value, the sum.
        std::vector<std::int64_t> termValues;
        const std::int64_t a[4] = {e.a0, e.a1, e.a2, e.a3};
        for (int k = 3; k >= 0; --k) {
          if (a[k] == 0) continue;
          std::int64_t v = a[k];
          for (int j = 0; j < k; ++j) v *= x;
          termValues.push_back(v);
        }
        std::vector<std::string> parts;
        const std::string chain = m[2];
        for (std::size_t from = 0;;) {
          const std::size_t eq = chain.find(" = ", from);
          parts.push_back(chain.substr(from, eq - from));
          if (eq == std::string::npos) break;
          from = eq + 3;
        }
        EXPECT_EQ(parseQ(parts.back()), q(y));
        if (x == 0) {
          EXPECT_EQ(parts.size(), 1u) << "f(0) is a0 at once";
          continue;
        }
        ASSERT_EQ(parts.size(), 3u) << chain;
        const std::vector<std::string> put = terms(parts[0]);
        const std::vector<std::string> values = terms(parts[1]);
        ASSERT_EQ(put.size(), termValues.size()) << parts[0];
        ASSERT_EQ(values.size(), termValues.size()) << parts[1];
        const std::regex factor(
            R"((-?)(?:([0-9]+) \* )?\(?(-?[0-9]+)\)?(?:\^([23]))?)");
        for (std::size_t k = 0; k < termValues.size(); ++k) {
          EXPECT_EQ(std::stoll(values[k]), termValues[k]) << parts[1];
          std::smatch t;
          ASSERT_TRUE(std::regex_match(put[k], t, factor)) << put[k];
          std::int64_t v = t[2].matched ? std::stoll(t[2]) : 1;
          const std::int64_t base = std::stoll(t[3]);
          for (int j = t[4].matched ? std::stoi(t[4]) : 1; j > 0; --j)
            v *= base;
          // A bare number is the constant term: its value is itself.
          if (!t[2].matched && !t[4].matched && k + 1 == termValues.size() &&
              e.a0 != 0) {
            v = base;
          }
          if (t[1].length() > 0) v = -v;
          EXPECT_EQ(v, termValues[k]) << put[k];
        }

        const std::int64_t b = y - e.slope * x;
        const std::string& tangent = steps[at + 2 * i + 1];
        // The one form of the intercept, a slope of 0 too.
        ASSERT_TRUE(std::regex_match(
            tangent, m,
            std::regex("Tangente in B" + index +
                       ": b = y - m \\* x = (-?[0-9]+) - \\(?(-?[0-9]+)\\)? "
                       "\\* \\(?(-?[0-9]+)\\)? = (-?[0-9]+), also t" +
                       index + ": y = (.*)\\.")))
            << tangent;
        EXPECT_EQ(std::stoll(m[1]), y);
        EXPECT_EQ(std::stoll(m[2]), e.slope);
        EXPECT_EQ(std::stoll(m[3]), x);
        EXPECT_EQ(std::stoll(m[4]), b);
        EXPECT_EQ(parsePolynomial(m[5]), nonzero({{1, q(e.slope)}, {0, q(b)}}));
      }
    }
  }
}

// What a reader of the key sees, line by line.
TEST(Working, ReadsAsASchoolBookWritesIt) {
  EXPECT_EQ(
      workingSteps({-1, 5, 3, -2, -7}, kText),
      (std::vector<std::string>{
          "Ableitung: f′(x) = −6x² + 6x + 5.",
          "Gesucht sind die Stellen mit f′(x) = −7: −6x² + 6x + 5 = −7, also "
          "−6x² + 6x + 12 = 0.",
          "Division durch −6 ergibt die Normalform x² − x − 2 = 0 mit p = −1 "
          "und q = −2.",
          "p-q-Formel: x₁,₂ = −p/2 ± √((p/2)² − q) = 1/2 ± √((−1/2)² − (−2)) "
          "= 1/2 ± √(9/4) = 1/2 ± 3/2.",
          "Lösungen: x₁ = 1/2 − 3/2 = −1 und x₂ = 1/2 + 3/2 = 2.",
          "y-Koordinate: f(−1) = −2 · (−1)³ + 3 · (−1)² + 5 · (−1) − 1 = 2 + "
          "3 − 5 − 1 = −1, also B₁(−1 | −1).",
          "Tangente in B₁: b = y − m · x = −1 − (−7) · (−1) = −8, also t₁: "
          "y = −7x − 8.",
          "y-Koordinate: f(2) = −2 · 2³ + 3 · 2² + 5 · 2 − 1 = −16 + 12 + 10 "
          "− 1 = 5, also B₂(2 | 5).",
          "Tangente in B₂: b = y − m · x = 5 − (−7) · 2 = 19, also t₂: y = "
          "−7x + 19.",
      }));
  EXPECT_EQ(workingSteps({1, -4, 1, 0, 2}, kText)[1],
            "Gesucht ist die Stelle mit f′(x) = 2: 2x − 4 = 2, also 2x = 6 und "
            "damit x = 3.");
  // x² = c with a square c: the roots worked out, no root left standing.
  EXPECT_EQ(workingSteps({1, -4, 0, 2, 2}, kText)[1],
            "Gesucht sind die Stellen mit f′(x) = 2: 6x² − 4 = 2, also "
            "6x² = 6.");
  EXPECT_EQ(workingSteps({1, -4, 0, 2, 2}, kText)[2],
            "Division durch 6: x² = 1, also x₁ = −1 und x₂ = 1.");
  // Rearranged where a1 stands beside the square, not where it does not.
  EXPECT_EQ(workingSteps({4, 5, 0, -5, 5}, kText)[1],
            "Gesucht sind die Stellen mit f′(x) = 5: −15x² + 5 = 5, also "
            "−15x² = 0.");
  EXPECT_EQ(workingSteps({4, 0, 0, 1, 3}, kText)[1],
            "Gesucht sind die Stellen mit f′(x) = 3: 3x² = 3.");
  EXPECT_EQ(workingSteps({-4, 3, 1, 2, -1}, kText),
            (std::vector<std::string>{
                "Ableitung: f′(x) = 6x² + 2x + 3.",
                "Gesucht sind die Stellen mit f′(x) = −1: 6x² + 2x + 3 = −1, "
                "also 6x² + 2x + 4 = 0.",
                "Division durch 6 ergibt die Normalform x² + 1/3 · x + 2/3 = 0 "
                "mit p = 1/3 und q = 2/3.",
                "p-q-Formel: x₁,₂ = −p/2 ± √((p/2)² − q) = −1/6 ± "
                "√((1/6)² − 2/3) = −1/6 ± √(−23/36).",
                "Der Radikand −23/36 ist negativ: Die Gleichung hat keine "
                "Lösung.",
                "Somit gibt es keinen Punkt, in dem die Tangente an den "
                "Graphen von f die Steigung −1 hat.",
            }));
  // No solution said where it shows, before any division.
  EXPECT_EQ(workingSteps({5, 2, 0, 1, -1}, kText),
            (std::vector<std::string>{
                "Ableitung: f′(x) = 3x² + 2.",
                "Gesucht sind die Stellen mit f′(x) = −1: 3x² + 2 = −1, also "
                "3x² = −3.",
                "Da 3x² nie negativ ist, hat die Gleichung keine Lösung.",
                "Somit gibt es keinen Punkt, in dem die Tangente an den "
                "Graphen von f die Steigung −1 hat.",
            }));
  // The abc formula: the discriminant first.
  EXPECT_EQ(workingSteps({-1, 5, 3, -2, -7}, kText, Formula::ABC)[2],
            "abc-Formel mit a = −6, b = 6 und c = 12: Diskriminante D = b² − "
            "4ac = 6² − 4 · (−6) · 12 = 324.");
  EXPECT_EQ(workingSteps({-1, 5, 3, -2, -7}, kText, Formula::ABC)[3],
            "Lösungen: x₁,₂ = (−b ± √D) / (2a) = (−6 ± 18) / (−12).");
  EXPECT_EQ(workingSteps({-1, 5, 3, -2, -7}, kText, Formula::ABC)[4],
            "Also x₁ = (−6 + 18) / (−12) = −1 und x₂ = (−6 − 18) / (−12) = 2.");
  EXPECT_EQ(workingSteps({-4, 3, 1, 2, -1}, kText, Formula::ABC)[3],
            "Da D negativ ist, hat die Gleichung keine Lösung.");
  // One touching point of a cubic: the point of inflection.
  EXPECT_EQ(workingSteps({0, 2, -3, 1, -1}, kText).back(),
            "Da f′(x) = −1 nur diese doppelte Lösung hat, ist B der "
            "Wendepunkt des Graphen und t die Wendetangente.");
}

// A task of `through` made by hand: f, P(u | v) and the touching
// abscissae z, each with its point and tangent by the test's arithmetic.
Task throughTask(std::int64_t a0, std::int64_t a1, std::int64_t a2,
                 std::int64_t a3, std::int64_t u, std::int64_t v,
                 std::vector<std::int64_t> zs) {
  Task t;
  t.kind = &throughKind();
  t.a0 = a0;
  t.a1 = a1;
  t.a2 = a2;
  t.a3 = a3;
  t.given = GivenPoint{u, v};
  t.method = a3 == 0 ? Method::Formula : Method::Cubic;
  for (const std::int64_t z : zs) {
    const std::int64_t y = a0 + a1 * z + a2 * z * z + a3 * z * z * z;
    const std::int64_t m = a1 + 2 * a2 * z + 3 * a3 * z * z;
    t.touches.push_back({z, y, Rational(m), Rational(y - m * z)});
  }
  return t;
}

std::vector<std::string> stepsOf(const Task& t) {
  std::vector<std::string> out;
  for (const Step& step : workingOf(t, kText)) out.push_back(step.text);
  return out;
}

bool anyStep(const std::vector<std::string>& steps, const std::string& text) {
  return std::any_of(steps.begin(), steps.end(), [&](const std::string& s) {
    return s.find(text) != std::string::npos;
  });
}

// The key's method on tasks made by hand: the touching abscissa is z
// (t names the tangents, u and v are P's), a root 0 is factored out, else
// the least root is guessed (the positive one first) and divided out, a
// root found twice is said to be known, an equation of leading
// coefficient ±1 is not divided by it, and the marks follow the work but
// not the number of tangents.
TEST(Working, TheKeysMethodOnFixtures) {
  // −2z³ − 10z² + 16z + 24 = 0, roots −6, −1, 2: −1 is tried first.
  const Task guessed = throughTask(0, 0, -2, 1, -4, -24, {-6, -1, 2});
  const std::vector<std::string> g = stepsOf(guessed);
  EXPECT_TRUE(anyStep(g, "B(z | f(z))"));
  EXPECT_TRUE(anyStep(g, "Probieren ergibt die Lösung z = −1, denn "));
  EXPECT_TRUE(anyStep(g, "Polynomdivision durch (z + 1): "));
  EXPECT_TRUE(anyStep(g, "liegt nicht auf dem Graphen von f, denn f(−4) ="));
  EXPECT_FALSE(anyStep(g, " t = ")) << "t names the tangents";
  EXPECT_FALSE(anyStep(g, "t₁ =")) << "t names the tangents";
  EXPECT_FALSE(anyStep(g, " u ")) << "u is P's abscissa";
  // Three tangents: the cubic's work and three answers of 2 BE.
  EXPECT_EQ(marksOf(guessed), 9 + 3 * 2);

  // −2z³ + 26z² − 80z = 0 with z = 0 a root: factored out, nothing tried.
  const Task factored = throughTask(0, 0, -20, 1, 2, 0, {0, 5, 8});
  const std::vector<std::string> f = stepsOf(factored);
  EXPECT_TRUE(anyStep(f, "Ausklammern von z: "));
  EXPECT_FALSE(anyStep(f, "Probieren"));
  EXPECT_FALSE(anyStep(f, "Polynomdivision"));
  // Factoring out is less work than guessing and dividing: 1 BE less.
  EXPECT_EQ(marksOf(factored), marksOf(guessed) - 1);

  // −2z³ + 6z² = 0: z² factored out, the rest linear; two tangents, and
  // the step that says there are no more earns the third's BE.
  const Task squared = throughTask(9, -9, 0, 1, 2, -9, {0, 3});
  const std::vector<std::string> q = stepsOf(squared);
  EXPECT_TRUE(anyStep(q, "Ausklammern von z²: −2z³ + 6z² = z² · (−2z + 6)"));
  EXPECT_FALSE(anyStep(q, "p-q-Formel")) << "no formula on q = 0";
  EXPECT_EQ(marksOf(squared), marksOf(factored));

  // −2z³ + 6z − 4 = 0: 1 tried, and found again by the rest.
  const Task again = throughTask(-1, -7, -3, 1, -1, 10, {-2, 1});
  const std::vector<std::string> a = stepsOf(again);
  EXPECT_TRUE(anyStep(a, "Probieren ergibt die Lösung z = 1, denn "));
  EXPECT_TRUE(anyStep(a,
                      "z = 1 ist schon bekannt. Somit hat die Gleichung "
                      "nur die Lösungen z₁ = −2 und z₂ = 1."));
  EXPECT_EQ(marksOf(again), marksOf(guessed)) << "two tangents or three";
  // 2z³ + 3z² + 4 = 0: −2 guessed, the rest has no root; one tangent, of
  // the marks and the Anforderungsbereich of three.
  const Task single = throughTask(2, 1, -3, -1, 0, -2, {-2});
  EXPECT_TRUE(anyStep(stepsOf(single), "Somit ist z = −2 die einzige Lösung."));
  EXPECT_EQ(marksOf(single), marksOf(guessed));
  for (const Task* t : {&single, &again}) {
    EXPECT_EQ(afbOf(workingOf(*t, kText)), afbOf(workingOf(guessed, kText)))
        << stepsOf(*t).back();
  }
  // The condition set up and P put in make `through` applying work, II,
  // however its cubic is solved, although most of its BE are the answers'
  // arithmetic of I.
  for (const Task* t : {&guessed, &factored, &squared, &single}) {
    EXPECT_EQ(afbOf(workingOf(*t, kText)), Afb::II) << stepsOf(*t).back();
  }

  // A parabola's condition of leading coefficient 1 and −1: no division.
  const std::vector<std::string> one =
      stepsOf(throughTask(0, 0, -1, 0, 1, 3, {-1, 3}));
  EXPECT_TRUE(anyStep(one, "Die Gleichung hat die Normalform z² − 2z − 3 = 0"));
  const std::vector<std::string> minusOne =
      stepsOf(throughTask(0, 0, 1, 0, 1, -3, {-1, 3}));
  EXPECT_TRUE(anyStep(minusOne,
                      "Multiplikation mit −1 ergibt die Normalform z² − 2z "
                      "− 3 = 0"));
  for (const auto& steps : {g, f, q, a, one, minusOne}) {
    EXPECT_FALSE(anyStep(steps, "Division durch 1 ")) << steps[0];
    EXPECT_FALSE(anyStep(steps, "Division durch −1 ")) << steps[0];
  }

  // q = 0 of a tangent of a slope: x factored out, by either formula.
  for (const Formula formula : {Formula::PQ, Formula::ABC}) {
    const std::vector<std::string> s =
        workingSteps({2, -1, -3, 1, -1}, kText, formula);
    EXPECT_EQ(s[2],
              "Ausklammern von x: x · (3x − 6) = 0, also x = 0 oder 3x = 6, "
              "x = 2; die Lösungen sind x₁ = 0 und x₂ = 2.");
  }
}

// LaTeX math holds only ASCII: a Unicode minus or x² there stops pdflatex.
TEST(Working, LatexFormulasAreAscii) {
  for (const Case& c : kCases) {
    for (const std::string& s : workingSteps(c.e, kLatex)) {
      std::size_t open = 0;
      // The dollar signs come in pairs; text between two formulas may hold umlauts and is passed
      // over.
      while ((open = s.find('$', open)) != std::string::npos) {
        const std::size_t close = s.find('$', open + 1);
        ASSERT_NE(close, std::string::npos) << s;
        for (std::size_t i = open + 1; i < close; ++i) {
          // The cast matters where char is signed: a byte of a multi-byte UTF-8 character would be
          // negative there and count as less than 0x80.
          EXPECT_LT(static_cast<unsigned char>(s[i]), 0x80) << s;
        }
        open = close + 1;
      }
    }
  }
  EXPECT_EQ(workingSteps({-1, 5, 3, -2, -7}, kLatex)[3],
            "p-q-Formel: $x_{1,2} = -\\frac{p}{2} \\pm "
            "\\sqrt{\\left(\\frac{p}{2}\\right)^2 - q} = \\frac{1}{2} \\pm "
            "\\sqrt{\\left(-\\frac{1}{2}\\right)^2 - \\left(-2\\right)} = "
            "\\frac{1}{2} \\pm \\sqrt{\\frac{9}{4}} = \\frac{1}{2} \\pm "
            "\\frac{3}{2}$.");
}

TEST(Working, ALineIsNoExercise) {
  // With a2 = a3 = 0 the derivative is the constant 2, which has no x to solve for; solveForSlope
  // throws and workingSteps lets the exception through.
  EXPECT_THROW(workingSteps({1, 2, 0, 0, 3}, kText), std::invalid_argument);
}

}  // namespace
}  // namespace tangent::sheet
