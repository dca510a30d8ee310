// The mathematics of a sheet written as a school book writes it: the
// polynomial in descending powers without zero terms and without a
// coefficient 1, the minus sign U+2212, superscript powers, points
// B(−1 | −4) and tangents t: y = 4x − 9.
#ifndef TANGENT_SHEET_NOTATION_H_
#define TANGENT_SHEET_NOTATION_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/rational.h"

namespace tangent::sheet {

// How the pieces are spelled: plain UTF-8 text, or LaTeX math mode.
enum class Notation { Text, Latex };

// "−5", "12": whole numbers with the minus sign of the notation.
std::string number(std::int64_t v, Notation n = Notation::Text);

// "2x³ − 2x − 5" for the coefficients of 1, x, x², x³.
std::string polynomial(std::int64_t a0, std::int64_t a1, std::int64_t a2,
                       std::int64_t a3, Notation n = Notation::Text);

// "4x − 9", "2x", "−x + 1", "3": the line y = m*x + b.
std::string line(std::int64_t m, std::int64_t b, Notation n = Notation::Text);

// "₁", "_1": the subscript of a name such as B₁ or t₂; empty for 0.
std::string subscript(int index, Notation n = Notation::Text);

// "t₁: ", "t_1\colon ": the name of an equation, as in t₁: y = 4x − 9.
std::string equationName(const std::string& name, int index,
                         Notation n = Notation::Text);

// "B(−1 | −4)", or "B₁(…)" with `index` 1 or 2; another `name` for a
// point that is no touching point, such as P.
std::string point(std::int64_t x, std::int64_t y, int index = 0,
                  Notation n = Notation::Text, const std::string& name = "B");

// "−1/3x + 2", "x − 7/2": the line y = m·x + b with exact fractions; a
// fraction before x takes the product dot in text ("1/3 · x").
std::string line(const Rational& m, const Rational& b,
                 Notation n = Notation::Text);

// "3/2", "−3/2", "4" in text; "\frac{3}{2}", "-\frac{3}{2}", "4" in LaTeX:
// num/den reduced, the sign in front. `den` is not 0.
std::string fraction(Wide num, Wide den, Notation n = Notation::Text);
std::string fraction(const Rational& r, Notation n = Notation::Text);

// "-1/3", "4": a number in ASCII, as a spreadsheet or a quiz reads it.
std::string asciiNumber(const Rational& r);

// "√4", "√(1/16)", "√(−2)" in text, "\sqrt{…}" in LaTeX, around a radicand
// already written in the notation.
std::string squareRoot(const std::string& radicand,
                       Notation n = Notation::Text);

// "₁,₂" or "_{1,2}": digits and commas set as a subscript.
std::string subscript(std::string_view digits, Notation n = Notation::Text);

// "²", "³" or "^2", "^3": the powers a sheet needs.
std::string superscript(int power, Notation n = Notation::Text);

// The product dot with its spaces: " · " or " \cdot ".
std::string_view times(Notation n = Notation::Text);

// "±" or "\pm".
std::string_view plusMinus(Notation n = Notation::Text);

// The prime of a derivative, f′: U+2032 in text, ' in LaTeX.
std::string_view prime(Notation n = Notation::Text);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_NOTATION_H_
