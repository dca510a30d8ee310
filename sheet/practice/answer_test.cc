// The answer reader over tables: every form a student writes read as the
// value it means, exactly; and text that means nothing a field asks named
// with its place, never read as something else.
#include "sheet/practice/answer.h"

#include <gtest/gtest.h>

#include <string>

namespace tangent::sheet::practice {
namespace {

// Wraps ratio so that a table row can give a fraction exactly: q(-17, 7) is −17/7, which a
// floating-point literal could not hold. Whole numbers stand in the rows as plain integers and
// convert to Rational by themselves.
Rational q(std::int64_t n, std::int64_t d = 1) { return ratio(n, d); }

// Builds the text printed after a failed check. shownAnswer is empty for None and Empty, so for
// those two kinds nothing follows "read as ".
std::string describe(const Answer& a) {
  if (a.kind == Answer::Kind::Unreadable) return "unreadable: " + a.message;
  return "read as " + shownAnswer(a);
}

// Each row must come out as the same pair m, b however it is arranged. For y − 7 = 5(x + 2) the
// bracket gives 5x + 10, and moving the 7 across gives 5x + 17; 2y = 10x + 34 has to be divided by
// 2 to reach the same line.
TEST(ReadAnswer, ReadsEveryWayOfWritingALine) {
  const struct {
    const char* typed;
    // The expected slope and intercept also settle how terms bind: 1/7x is (1/7)·x and not 1/(7x),
    // and 2½x is the mixed number 5/2 and not 2 · ½ = 1.
    Rational m, b;
  } cases[] = {
      {"y = 5x + 17", 5, 17},
      {"y=5*x+17", 5, 17},
      {"t(x) = 5x + 17", 5, 17},
      {"t₁(x) = 5x + 17", 5, 17},
      {"t_2 (x)=5x+17", 5, 17},
      {"y = 17 + 5x", 5, 17},
      {"5x + 17", 5, 17},
      {"  5 x+17  ", 5, 17},
      {"t: y = 5x + 17", 5, 17},
      {"Tangente t₁: y = 5x + 17", 5, 17},
      {"17 + 5x = y", 5, 17},
      {"y \u2212 7 = 5(x + 2)", 5, 17},
      {"y - 7 = 5 * (x - (-2))", 5, 17},
      {"y − 7 = 5 · (x − (−2))", 5, 17},
      {"2y = 10x + 34", 5, 17},
      {"y = 5x + 17.", 5, 17},
      {"1/7 x − 17/7", q(1, 7), q(-17, 7)},
      {"1/7x − 17/7", q(1, 7), q(-17, 7)},
      {"x/7 - 17/7", q(1, 7), q(-17, 7)},
      {"(x − 17)/7", q(1, 7), q(-17, 7)},
      {"y = (x − 17) : 7", q(1, 7), q(-17, 7)},
      {"y = 1⁄7·x − 17÷7", q(1, 7), q(-17, 7)},
      {"0,5x + 1", q(1, 2), 1},
      {"y = 0.5x + 1", q(1, 2), 1},
      {"y = ½x + 1", q(1, 2), 1},
      {"y = .5x + 1", q(1, 2), 1},
      {"y = 0,25 x − 1,75", q(1, 4), q(-7, 4)},
      {"y = 2½x", q(5, 2), 0},
      {"y = -x", -1, 0},
      {"y = −x − 1/3", -1, q(-1, 3)},
      {"y = 4", 0, 4},
      {"y = 0x − 4", 0, -4},
      {"y = x^1 + 2^-1", 1, q(1, 2)},
      {"y = 2³x", 8, 0},
      {"y = --x", 1, 0},
      {"y = x - x + 3", 0, 3},
      // Minus signs and dashes of phone keyboards, spaces of any kind.
      {"y = \u20135x \u2013 17", -5, -17},
      {"y = \u20145x\u00A0\u2212\u202F17", -5, -17},
      {"y\u2009=\u200B\uFF0D5x\u2010 17", -5, -17},
      {"ｙ＝５ｘ＋１７", 5, 17},
  };
  for (const auto& c : cases) {
    const Answer a = readAnswer(c.typed, Asked::Line);
    EXPECT_EQ(a.kind, Answer::Kind::Line) << c.typed << ": " << describe(a);
    // Compared as exact fractions with no tolerance, so 0,25 x − 1,75 passes only as 1/4 and −7/4.
    EXPECT_TRUE(a.m == c.m && a.b == c.b) << c.typed << ": " << describe(a);
  }
}

// The comma is the hard case here. In (-1,-4) a minus follows it, so it separates the coordinates;
// in (1,5 | −2) the bar already separates them, so the comma is a decimal one and x is 3/2.
TEST(ReadAnswer, ReadsEveryWayOfWritingAPointAndANumber) {
  const struct {
    const char* typed;
    // The coordinates go by their letter and not by their order: y = −4; x = −1 must still give x
    // = −1 and y = −4.
    Rational x, y;
  } points[] = {
      {"(−1 | −4)", -1, -4},
      {"B(-1|-4)", -1, -4},
      {"B₁(-1|-4)", -1, -4},
      {"P (−1 ∣ −4)", -1, -4},
      {"(-1; -4)", -1, -4},
      {"(−1, −4)", -1, -4},
      {"(-1,-4)", -1, -4},
      {"x = −1, y = −4", -1, -4},
      {"y = −4; x = −1", -1, -4},
      {"x=-1,y=-4", -1, -4},
      {"-1 | -4", -1, -4},
      {"(1,5 | −2)", q(3, 2), -2},
      {"W(1/2 | −3,25)", q(1, 2), q(-13, 4)},
      {"x = −1 und y = −4", -1, -4},
      {"P = (−1 ¦ −4)", -1, -4},
      {"x₁ = −1; y₁ = −4", -1, -4},
  };
  for (const auto& c : points) {
    const Answer a = readAnswer(c.typed, Asked::Point);
    EXPECT_EQ(a.kind, Answer::Kind::Point) << c.typed << ": " << describe(a);
    EXPECT_TRUE(a.x == c.x && a.y == c.y) << c.typed << ": " << describe(a);
  }
  const struct {
    const char* typed;
    // Different spellings must meet in one value: -3/2, −1,5 and (−3)/2 are all q(-3, 2), and a
    // name in front such as m = changes nothing.
    Rational value;
  } numbers[] = {
      {"-3/2", q(-3, 2)},
      {"m = -3/2", q(-3, 2)},
      {"mₙ = −1/3", q(-1, 3)},
      {"m_n=−1/3", q(-1, 3)},
      {"−1,5", q(-3, 2)},
      {"(−3)/2", q(-3, 2)},
      {"0", 0},
      {"⅓", q(1, 3)},
  };
  for (const auto& c : numbers) {
    const Answer a = readAnswer(c.typed, Asked::Number);
    EXPECT_EQ(a.kind, Answer::Kind::Number) << c.typed << ": " << describe(a);
    EXPECT_TRUE(a.value == c.value) << c.typed << ": " << describe(a);
  }
  // The places of a decimal count, so that a checker can tell 0,33 from
  // 1/3; a fraction sign has none.
  EXPECT_EQ(readAnswer("y = 0,333x + 1,5", Asked::Line).decimals, 3);
  // The line above takes the larger count, 3 from 0,333 against 1 from 1,5. Here ½ has the value
  // of 0,5 but was typed without decimal places, so the count stays 0.
  EXPECT_EQ(readAnswer("y = ½x", Asked::Line).decimals, 0);
}

TEST(ReadAnswer, NoneAndEmptyAreTheirOwn) {
  for (const char* none :
       {"keine", "Keine weitere", "keiner", "kein Berührpunkt", "gibt es nicht",
        "Es gibt keine weitere.", "∅", "{ }"}) {
    EXPECT_EQ(readAnswer(none, Asked::Point).kind, Answer::Kind::None) << none;
  }
  // A no-break space takes two bytes in UTF-8, so a test for blanks byte by byte would miss the
  // last row.
  for (const char* empty : {"", "   ", "\u00A0\t"}) {
    EXPECT_EQ(readAnswer(empty, Asked::Line).kind, Answer::Kind::Empty);
  }
}

// Each message names the place (column from 1) and the piece; `at` and
// `length` point at that piece in characters, not bytes.
TEST(ReadAnswer, WhatCannotBeReadIsNamedWithItsPlace) {
  const struct {
    const char* typed;
    // The same text can be right for one field and refused for another: y = 2x + 1 is a readable
    // line but is unreadable where a point is asked.
    Asked asked;
    // Only a part of the expected message, looked up with find, so a row may stop before the end
    // of the sentence.
    const char* message;
    // Where the message names a place, `at` is one less than its number: x² in y = x² + 1 is at
    // Stelle 5, so `at` is 4. The length is 2, though ² alone takes two bytes.
    std::size_t at, length;
  } cases[] = {
      {"y = x² + 1", Asked::Line,
       "„x²“ an Stelle 5: Ein Term mit x² gehört zu keiner Geraden", 4, 2},
      {"y = 3x^2", Asked::Line, "„x^2“ an Stelle 6: Ein Term mit x²", 5, 3},
      {"y = x(x + 1)", Asked::Line, "„x(x + 1)“ an Stelle 5: Ein Term mit x²",
       4, 8},
      {"y = 5a + 1", Asked::Line, "„a“ an Stelle 6: Unbekannter Buchstabe", 5,
       1},
      {"y = mx + b", Asked::Line, "„m“ an Stelle 5: Unbekannter Buchstabe", 4,
       1},
      {"y = 2/(1 − 1) x", Asked::Line,
       "„(1 − 1)“ an Stelle 7: Division durch 0", 6, 7},
      {"y = 1/x", Asked::Line, "„x“ an Stelle 7: Durch einen Term mit x", 6, 1},
      {"y = 12345678901234567890x", Asked::Line,
       "„12345678901234567890“ an Stelle 5: Diese Zahl ist zu groß", 4, 20},
      {"y = 2^100 x", Asked::Line,
       "„2^100“ an Stelle 5: Die Rechnung ergibt "
       "eine zu große Zahl",
       4, 5},
      {"y = 5x +", Asked::Line,
       "„+“ an Stelle 8: Danach fehlt eine Zahl oder x", 7, 1},
      {"y = (5x + 1", Asked::Line, "„(“ an Stelle 5: Diese Klammer wird nicht",
       4, 1},
      {"y = 5x) + 1", Asked::Line, "„)“ an Stelle 7: Dazu fehlt die öffnende",
       6, 1},
      {"y = 12 500", Asked::Line,
       "„500“ an Stelle 8: Davor fehlt ein "
       "Rechenzeichen",
       7, 3},
      {"y = 5x + 1 = 2", Asked::Line,
       "„=“ an Stelle 12: Eine Gleichung hat nur "
       "ein Gleichheitszeichen",
       11, 1},
      {"x = 3", Asked::Line,
       "„x = 3“ an Stelle 1: Diese Gleichung enthält kein y", 0, 5},
      {"y = 0,33x ≈ 1", Asked::Line,
       "„≈“ an Stelle 11: Gefragt ist der genaue "
       "Wert",
       10, 1},
      {"y = 5x € 1", Asked::Line,
       "„€“ an Stelle 8: Dieses Zeichen gehört nicht", 7, 1},
      {"y = 5x\x07", Asked::Line, "„U+0007“ an Stelle 7", 6, 1},
      {"(1 | 2)", Asked::Line,
       "Das ist ein Punkt; gefragt ist eine "
       "Geradengleichung",
       0, 7},
      {"y = 2x, 3", Asked::Line,
       "„,“ an Stelle 7: Ein Trennzeichen gehört "
       "nicht in eine Geradengleichung",
       6, 1},
      {"(1,5)", Asked::Point,
       "„1,5“ an Stelle 2: Ist das die Zahl 1,5 oder der "
       "Punkt (1 | 5)?",
       1, 3},
      {"(2x | 3)", Asked::Point,
       "„2x“ an Stelle 2: Eine Koordinate ist eine "
       "Zahl",
       1, 2},
      {"(1 | 2 | 3)", Asked::Point, "„|“ an Stelle 8: Ein Punkt hat nur zwei",
       7, 1},
      {"( | 2)", Asked::Point, "„|“ an Stelle 3: Davor fehlt die x-Koordinate",
       2, 1},
      {"x = 1, x = 2", Asked::Point,
       "„x“ an Stelle 8: Die x-Koordinate steht zweimal", 7, 1},
      {"B(3)", Asked::Point, "„B“ an Stelle 1: Zu einem Punkt gehören zwei", 0,
       1},
      {"y = 2x + 1", Asked::Point, "gefragt ist ein Punkt", 0, 10},
      {"2x", Asked::Number, "„2x“ an Stelle 1: Gefragt ist eine Zahl", 0, 2},
      {"y = 3", Asked::Number, "Das ist eine Gleichung; gefragt ist eine Zahl",
       0, 5},
      {"m = 1, 5", Asked::Number, "„,“ an Stelle 6: Ein Trennzeichen", 5, 1},
      {"t:", Asked::Line,
       "„:“ an Stelle 2: Danach fehlt eine "
       "Geradengleichung",
       1, 1},
  };
  for (const auto& c : cases) {
    const Answer a = readAnswer(c.typed, c.asked);
    // Message and place mean something only for Unreadable, so a row of another kind ends the
    // whole test here and the rows after it are not checked.
    ASSERT_EQ(a.kind, Answer::Kind::Unreadable)
        << c.typed << ": " << describe(a);
    EXPECT_NE(a.message.find(c.message), std::string::npos)
        << c.typed << ": " << a.message;
    EXPECT_EQ(a.at, c.at) << c.typed;
    EXPECT_EQ(a.length, c.length) << c.typed;
  }
}

// Text of any length and depth is read in one pass or refused, without
// the deep recursion that a page's small WebAssembly stack would not
// survive.
TEST(ReadAnswer, LongAndDeepTextIsReadOrRefusedWithoutHarm) {
  // Far above the limit of 1000 characters; the place named, 1001, is the first character beyond
  // it.
  const Answer pasted = readAnswer(std::string(100000, '1'), Asked::Number);
  ASSERT_EQ(pasted.kind, Answer::Kind::Unreadable);
  EXPECT_NE(pasted.message.find("an Stelle 1001: Bis hierher ist die Antwort "
                                "schon 1000 Zeichen lang"),
            std::string::npos)
      << pasted.message;
  // 400 + 1 + 400 = 801 characters stay below the length limit, so the refusal has to come from
  // the nesting, at the 41st opening bracket.
  const std::string deep = std::string(400, '(') + "x" + std::string(400, ')');
  const Answer nested = readAnswer(deep, Asked::Line);
  ASSERT_EQ(nested.kind, Answer::Kind::Unreadable);
  EXPECT_NE(nested.message.find("an Stelle 41: Zu viele Klammern ineinander"),
            std::string::npos)
      << nested.message;
  // Only the kind is checked, so it stays open whether the size of the power or the depth of the
  // chain causes the refusal.
  EXPECT_EQ(readAnswer("y = 2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^"
                       "2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2^2",
                       Asked::Line)
                .kind,
            Answer::Kind::Unreadable);
  // 4 + 995 + 1 = 1000 characters, exactly the longest text still read. An odd number of minus
  // signs leaves one over, hence the slope −1.
  const Answer signs =
      readAnswer("y = " + std::string(995, '-') + "x", Asked::Line);
  EXPECT_TRUE(signs.kind == Answer::Kind::Line && signs.m == Rational(-1));
  // 40 brackets are the deepest nesting accepted, one fewer than the depth refused above. A change
  // of the limit must move both checks.
  const std::string inner = std::string(40, '(') + "x" + std::string(40, ')');
  EXPECT_EQ(readAnswer(inner, Asked::Line).kind, Answer::Kind::Line);
}

// What is read is shown back in the sheet's notation, and that text read
// again is the same value: the page may show it and a student may copy it.
TEST(ReadAnswer, WhatIsShownReadsBackAsItself) {
  // The rows include lines where a part vanishes or shortens: slope −1, slope 0, and y = 0 with
  // nothing left but the zero.
  for (const char* typed :
       {"y = 1/7x − 17/7", "y = −x", "y = 3", "y = 0", "y = -5/3x + 2"}) {
    const Answer a = readAnswer(typed, Asked::Line);
    const Answer again = readAnswer(shownAnswer(a), Asked::Line);
    // The values are compared and not the texts, since the shown form may differ from the typed
    // one, as in its minus sign.
    EXPECT_TRUE(again.m == a.m && again.b == a.b) << shownAnswer(a);
  }
  const Answer p = readAnswer("(-1/2; 3)", Asked::Point);
  // The exact text matters here: typed with a hyphen and a semicolon, shown with U+2212 and a
  // spaced bar, which the reader must then accept again.
  EXPECT_EQ(shownAnswer(p), "(\u22121/2 | 3)");
  const Answer back = readAnswer(shownAnswer(p), Asked::Point);
  EXPECT_TRUE(back.x == p.x && back.y == p.y);
}

}  // namespace
}  // namespace tangent::sheet::practice
