// The checker: right answers in every form and order read as right, near
// misses as wrong with the hint that says why, text that cannot be read
// as unreadable, and what is missing named; over small tasks worked here
// by hand and over drawn tasks of every kind.
#include "sheet/practice/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"
#include "sheet/practice/practice.h"

namespace tangent::sheet::practice {
namespace {

// Leaves TypedRow::none at its default of false, so a row built here says "keine" only if one of
// its texts does.
TypedRow row(std::vector<std::string> fields) { return {std::move(fields)}; }
// The ticked box with no texts. readRow skips the form's fields that have no text and still sets
// the row's state to None.
TypedRow none() { return {{}, true}; }

// The summary quotes only the first row to mend, so the message of each row is appended. A hint is
// then found whichever row carries it.
std::string all(const Verdict& v) {
  std::string out = v.summary;
  for (const RowResult& r : v.rows) out += " | " + r.message;
  return out;
}

// f(x) = x³ − 3x + 1, slope 9: f′(x) = 3x² − 3 = 9 at x = ±2, where f is −1
// and 3, so t₁: y = 9x + 17 at B₁(−2 | −1) and t₂: y = 9x − 15 at B₂(2 | 3).
Task slopeTask() {
  Task t;
  t.kind = &slopeKind();
  t.a0 = 1;
  t.a1 = -3;
  t.a3 = 1;
  t.given = GivenSlope{9};
  t.method = Method::Square;
  // Each touch is x, y, slope, intercept, and the line must pass through its point: 9·(−2) + 17 =
  // −1 and 9·2 − 15 = 3. The order is that of B₁ and B₂ in the model answer, not one the student
  // has to keep.
  t.touches = {{-2, -1, 9, 17}, {2, 3, 9, -15}};
  return t;
}

// f(x) = x² + x at x₀ = 1: P(1 | 2), f′(1) = 3, so the normal has the
// slope −1/3 and n: y = −1/3·x + 7/3; the tangent is y = 3x − 1.
Task normalTask() {
  Task t;
  t.kind = &normalKind();
  t.a1 = 1;
  t.a2 = 1;
  t.given = GivenX0{1};
  t.method = Method::Insert;
  t.touches = {{1, 2, ratio(-1, 3), ratio(7, 3)}};
  return t;
}

// f(x) = x³ + x has f′(x) = 3x² + 1 >= 1: no tangent of slope 0.
Task noTouchTask() {
  // The touches stay empty. The check that all answers were found then holds by itself, and it is
  // the row saying "keine" that makes the verdict solved.
  Task t;
  t.kind = &slopeKind();
  t.a1 = 1;
  t.a3 = 1;
  t.given = GivenSlope{0};
  t.method = Method::NoSolution;
  return t;
}

// The form has to offer two rows for the slope task, because checkAnswers reads no typed row
// beyond the form's and solves only when both touches are found.
TaskSettings twoPoints() {
  TaskSettings s;
  s.degree = 3;
  return s;
}

struct Case {
  const char* what;
  // May hold fewer rows than the form, and the rest are read as empty.
  std::vector<TypedRow> rows;
  bool solved;
  const char* hint;  // in the summary or a row's message
};

void expectCases(const Task& t, const TaskSettings& s,
                 const std::vector<Case>& cases) {
  const AnswerForm form = answerForm(t, s);
  for (const Case& c : cases) {
    const Verdict v = checkAnswers(t, form, c.rows);
    EXPECT_EQ(v.solved, c.solved) << c.what << ": " << all(v);
    EXPECT_NE(all(v).find(c.hint), std::string::npos)
        << c.what << ": " << all(v);
    // rfind with position 0 matches only at the very start, so this tests a prefix and not a
    // mention further on.
    EXPECT_EQ(v.summary.rfind(c.solved ? "Richtig" : "Noch nicht richtig", 0),
              0u)
        << c.what << ": " << v.summary;
  }
}

// Several cases depend on which touch a row is matched to. (−2 | −1) with y = 9x − 15 scores 3
// against the first touch (x, y, slope) and 2 against the second (slope, intercept), so the point
// counts as right and the line as the other point's. (1 | −1) shares only its y with the first
// touch, and still the hint about the graph must win over "Die y-Koordinate stimmt", as f(1) = −1
// and f′(1) = 0.
TEST(CheckAnswers, TangentsOfASlope) {
  // The normal at (−2 | −1) has the intercept −1 − (−1/9)·(−2) = −11/9. Places in messages count
  // from 1: in "y = 9x² + 17" the x is the sixth character.
  const std::vector<Case> cases = {
      {"both, in order",
       {row({"(−2 | −1)", "y = 9x + 17"}), row({"(2|3)", "y = 9x − 15"})},
       true,
       "Richtig! B₁(−2 | −1), t₁: y = 9x + 17; B₂(2 | 3)"},
      {"both, the other way round, in other forms",
       {row({"x = 2, y = 3", "y − 3 = 9(x − 2)"}),
        row({"B(-2;-1)", "t(x) = 17 + 9x"})},
       true,
       "Richtig"},
      {"one, and no further one said",
       {row({"(2 | 3)", "y = 9x - 15"}), none()},
       false,
       "Es gibt noch einen zweiten Berührpunkt."},
      {"one, and the second row left empty",
       {row({"(2 | 3)", "y = 9x - 15"}), row({"", ""})},
       false,
       "Es gibt noch einen zweiten Berührpunkt."},
      {"none at all said", {none()}, false, "Es gibt zwei Berührpunkte."},
      {"x and y swapped",
       {row({"(−1 | −2)", "y = 9x + 17"})},
       false,
       "x und y sind vertauscht"},
      {"the sign of y",
       {row({"(2 | −3)", "y = 9x − 15"})},
       false,
       "die y-Koordinate hat das falsche Vorzeichen"},
      {"the intercept off by one",
       {row({"(−2 | −1)", "y = 9x + 18"})},
       false,
       "der y-Achsenabschnitt ist um 1 zu groß"},
      {"the intercept's sign",
       {row({"(−2 | −1)", "y = 9x − 17"})},
       false,
       "der y-Achsenabschnitt hat das falsche Vorzeichen"},
      {"the intercept wrong",
       {row({"(−2 | −1)", "y = 9x + 3"})},
       false,
       "Die Steigung stimmt, der y-Achsenabschnitt nicht"},
      {"the slope's sign",
       {row({"(−2 | −1)", "y = −9x + 17"})},
       false,
       "die Steigung hat das falsche Vorzeichen"},
      {"slope and intercept swapped",
       {row({"(−2 | −1)", "y = 17x + 9"})},
       false,
       "Steigung und y-Achsenabschnitt sind vertauscht"},
      {"the normal given",
       {row({"(−2 | −1)", "y = −1/9 x − 11/9"})},
       false,
       "Das ist die Normale, gefragt ist die Tangente."},
      {"a point of the graph with another slope",
       {row({"(1 | −1)", "y = −1"})},
       false,
       "liegt auf dem Graphen von f, aber die Tangente hat dort die "
       "Steigung 0"},
      {"a point off the graph",
       {row({"(1 | 5)", "y = 9x + 17"})},
       false,
       "liegt nicht auf dem Graphen von f: f(1) = −1"},
      {"a point with the other point's tangent",
       {row({"(−2 | −1)", "y = 9x − 15"})},
       false,
       "gehört zu einem anderen Berührpunkt"},
      {"the same answer twice",
       {row({"(−2 | −1)", "y = 9x + 17"}), row({"(−2 | −1)", "y = 9x + 17"})},
       false,
       "steht schon in Zeile 1"},
      {"the tangent left out",
       {row({"(−2 | −1)", ""}), row({"(2 | 3)", "y = 9x − 15"})},
       false,
       "Es fehlt noch die Tangente."},
      {"a term in x²",
       {row({"(−2 | −1)", "y = 9x² + 17"})},
       false,
       "„x²“ an Stelle 6"},
  };
  expectCases(slopeTask(), twoPoints(), cases);
}

// The rounded case passes through rounded(): −0,33 differs from −1/3 by 1/300, and with two places
// the unit is 200, so 200 <= 300 holds; 2,33 against 7/3 gives the same gap. (2 | 6) does lie on
// the graph, but a given x₀ is answered before the graph is looked at. The unreadable case expects
// the field's label without "Zeile 1", which is put in front only when the form has several rows.
TEST(CheckAnswers, TheNormalAtAPoint) {
  // Fields: P (optional), its slope (optional), the normal.
  const std::vector<Case> cases = {
      {"the normal alone", {row({"", "", "y = -1/3x + 7/3"})}, true, "Richtig"},
      {"all three, in other forms",
       {row({"P(1|2)", "mₙ = −1/3", "n(x) = −(x − 1)/3 + 2"})},
       true,
       "Richtig"},
      {"point-slope form",
       {row({"", "", "y − 2 = −1/3 · (x − 1)"})},
       true,
       "Richtig"},
      {"the tangent given",
       {row({"", "", "y = 3x − 1"})},
       false,
       "Das ist die Tangente, gefragt ist die Normale."},
      {"the tangent's slope",
       {row({"", "3", "y = -1/3x + 7/3"})},
       false,
       "Das ist die Steigung der Tangente"},
      {"−mₜ for −1/mₜ",
       {row({"", "-3", ""})},
       false,
       "Normale hat die Steigung −1/mₜ, nicht −mₜ"},
      {"the slope's sign",
       {row({"", "1/3", "y = 1/3x + 7/3"})},
       false,
       "hat das falsche Vorzeichen"},
      {"rounded",
       {row({"", "", "y = −0,33x + 2,33"})},
       false,
       "gerundet; gefragt sind die genauen Werte"},
      {"P at another x",
       {row({"(2 | 6)", "", "y = -1/3x + 7/3"})},
       false,
       "x₀ = 1"},
      {"unreadable",
       {row({"", "", "y = -1/3a + 7/3"})},
       false,
       "Noch nicht richtig: Normale n: „a“ an Stelle 9: Unbekannter Buchstabe"},
      {"nothing",
       {row({"", "", ""})},
       false,
       "Es ist noch keine Antwort eingetragen."},
  };
  expectCases(normalTask(), {}, cases);
  // Unreadable is not wrong: the verdict says which it is.
  const Task t = normalTask();
  const Verdict v =
      checkAnswers(t, answerForm(t, {}), {row({"", "", "y = 1/0"})});
  EXPECT_TRUE(v.unreadable);
  EXPECT_EQ(v.rows[0].mark, Mark::Unreadable);
  EXPECT_EQ(v.rows[0].fields[2].mark, Mark::Unreadable);
  // FieldResult::at counts from 0, unlike the place in the message: in "y = 1/0" index 6 is the
  // zero of the denominator.
  EXPECT_EQ(v.rows[0].fields[2].at, 6u);
}

TEST(CheckAnswers, ATaskWithoutAnAnswer) {
  TaskSettings s;
  s.all = true;
  // The form must offer a row although there is no touch, or nothing typed could be judged.
  // "keine" as text beside an empty field reads as the ticked box does. The typed point can be
  // matched to nothing, which leads to the "keinen" wording of tooMany.
  const std::vector<Case> cases = {
      {"none said", {none()}, true, "Richtig! Es gibt keinen Punkt"},
      {"keine typed", {row({"keine", ""})}, true, "Richtig"},
      {"a point typed",
       {row({"(0 | 0)", "y = 0"})},
       false,
       "Es gibt hier keinen Berührpunkt."},
  };
  expectCases(noTouchTask(), s, cases);
}

// The test's own writing of an exact number, as a student types it.
std::string typed(const Rational& r) {
  std::string s = r.num < 0 ? "-" : "";
  const Wide n = r.num < 0 ? -r.num : r.num;
  // std::to_string has no overload for a 128-bit integer, hence the cast; numerator and
  // denominator must fit into 64 bits. −1/3 becomes "-1/3".
  s += std::to_string(static_cast<std::int64_t>(n));
  if (r.den != 1) s += "/" + std::to_string(static_cast<std::int64_t>(r.den));
  return s;
}

// The rows of a right answer in the form's fields: the slope-intercept
// form, or the point-slope form y − y₀ = m·(x − x₀); the point with or
// without its name.
std::vector<TypedRow> rightRows(const Task& t, const AnswerForm& form,
                                bool pointSlope) {
  std::vector<TypedRow> rows;
  for (std::size_t i = 0; i < t.touches.size(); ++i) {
    const Touch& a = t.touches[i];
    TypedRow r;
    // Texts are matched to fields by index, so one is pushed for each field, even if empty. The
    // form needs at least as many rows as the task has touches.
    for (const AnswerField& f : form.rows[i]) {
      switch (f.kind) {
        case FieldKind::Point:
          r.fields.push_back(pointSlope ? "x = " + std::to_string(a.x) +
                                              "; y = " + std::to_string(a.y)
                                        : "B(" + std::to_string(a.x) + "|" +
                                              std::to_string(a.y) + ")");
          break;
        case FieldKind::Slope:
          // The empty text in the point-slope pass relies on the slope field being optional, since
          // an empty required field makes a row wrong.
          r.fields.push_back(pointSlope ? "" : "m = " + typed(a.m));
          break;
        case FieldKind::Line:
          // The brackets keep a negative value apart from the operator before it, as in "y = 9x +
          // (-15)".
          r.fields.push_back(
              pointSlope
                  ? "y - (" + std::to_string(a.y) + ") = (" + typed(a.m) +
                        ") * (x - (" + std::to_string(a.x) + "))"
                  : "y = " + typed(a.m) + "x + (" + typed(a.b) + ")");
          break;
      }
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

TEST(CheckAnswers, EveryKindsDrawnTasksInEveryFormAndOrder) {
  for (const TaskKind* kind : taskKinds()) {
    Practice practice;
    const Status opened = practice.open(
        {{"--task", kind->name()}, {"--lower", "-12"}, {"--upper", "12"}});
    ASSERT_TRUE(opened.ok()) << opened.error();
    for (std::int64_t n = 0; n < 6; ++n) {
      const Result<PracticeTask> drawn = practice.draw(77, n);
      ASSERT_TRUE(drawn.ok()) << drawn.error();
      const PracticeTask& p = drawn.value();
      const Task& t = p.task;
      SCOPED_TRACE(p.statement);
      for (const bool pointSlope : {false, true}) {
        std::vector<TypedRow> rows = rightRows(t, p.form, pointSlope);
        // With two touches, the first row now holds the second answer, and match() has to pair
        // them again. Each row is read with the fields of its new position, so the form's rows
        // must list the same kinds in the same order.
        std::reverse(rows.begin(), rows.end());
        const Verdict v = checkAnswers(t, p.form, rows);
        EXPECT_TRUE(v.solved) << all(v);
      }
      // Each line's intercept one too large: wrong, with its hint.
      std::vector<TypedRow> rows = rightRows(t, p.form, false);
      for (std::size_t i = 0; i < t.touches.size(); ++i) {
        // Relies on the line being the last field of a row. Without brackets, an intercept of −15
        // gives "y = 9x + -14", so a sign after the plus must be readable too.
        rows[i].fields.back() = "y = " + typed(t.touches[i].m) + "x + " +
                                typed(t.touches[i].b + Rational(1));
      }
      const Verdict v = checkAnswers(t, p.form, rows);
      EXPECT_FALSE(v.solved);
      // One row with the hint is enough here. It also means that each drawn task needs at least
      // one touch, as there would be no intercept to change otherwise.
      EXPECT_NE(all(v).find("um 1 zu groß"), std::string::npos) << all(v);
    }
  }
}

}  // namespace
}  // namespace tangent::sheet::practice
