/*
 * Reads a grade scale from the command line's text, turns it into ranges of whole BE for a given
 * total, and words the rows for display. A scale holds falling minimum shares in percent, one
 * fewer than it has grades, because the lowest grade takes whatever is left. Shares stay exact
 * fractions throughout, so no rounding error can shift a boundary.
 */
#include "sheet/grades.h"

#include <cstdint>

namespace tangent::sheet {
namespace {

GradeScale scaleOf(bool points, std::initializer_list<Rational> from) {
  return {points, std::vector<Rational>(from)};
}

// The Abitur's table (KMK): 15 points from 95 %, down in steps of five
// to 5 points at 45 %, then 4 at 40 %, 3 at 33 %, 2 at 27 %, 1 at 20 %.
GradeScale oberstufe() {
  return scaleOf(true,
                 {95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 40, 33, 27, 20});
}

// A share as typed: digits with at most two decimals after a point.
bool readShare(const std::string& text, Rational* out) {
  // `tenths` collects all decimals and `scale` grows with them: "87.25" becomes (87 · 100 +
  // 25)/100.
  std::int64_t whole = 0, tenths = 0, scale = 1;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + (text[i] - '0');
    // Stopping above 100 keeps a long run of digits from overflowing. "100.5" still gets through
    // here and is refused by readGrades.
    if (whole > 100) return false;
  }
  if (i == 0) return false;
  if (i < text.size()) {
    if (text[i] != '.' || i + 1 == text.size() || text.size() - i - 1 > 2) {
      return false;
    }
    for (++i; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      tenths = tenths * 10 + (text[i] - '0');
      scale *= 10;
    }
  }
  *out = ratio(Wide{whole} * scale + tenths, scale);
  return true;
}

}  // namespace

GradeScale defaultGrades() {
  return scaleOf(false, {ratio(175, 2), 75, ratio(125, 2), 50, 25});
}

Result<GradeScale> readGrades(const std::string& text) {
  if (text == "6") return defaultGrades();
  if (text == "15") return oberstufe();
  const Failure wrong{
      "--grades: " + text +
      " ist kein Notenschlüssel (6 für die Noten 1 bis 6, 15 für die Punkte "
      "der Oberstufe, oder die Mindestanteile in Prozent, fallend: fünf für "
      "die Noten 1 bis 5 oder fünfzehn für 15 bis 1 Punkt, etwa "
      "85,70,55,40,20)"};
  std::vector<Rational> from;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    Rational share;
    // Without a further comma the count is still larger than the rest, so substr takes all of it.
    // An empty piece, as in "85,,70", fails in readShare.
    if (!readShare(text.substr(start, comma - start), &share)) return wrong;
    // Zero is refused because gradeWords knows the last row by its zero share.
    if (share.isZero() || Rational(100) < share) return wrong;
    if (!from.empty() && !(share < from.back())) {
      return Failure{"--grades: die Anteile müssen von Note zu Note fallen (" +
                     text + ")"};
    }
    from.push_back(share);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (from.size() != 5 && from.size() != 15) return wrong;
  return GradeScale{from.size() == 15, from};
}

// Goes from the best grade down, with `upper` the highest BE not yet given away. By the default
// scale a total of 20 gives 18–20, 15–17, 13–14, 10–12, 5–9 and 0–4.
std::vector<GradeRow> gradeTable(const GradeScale& scale, int total) {
  std::vector<GradeRow> rows;
  int upper = total;
  const int grades = static_cast<int>(scale.from.size()) + 1;
  for (int g = 0; g < grades; ++g) {
    GradeRow row;
    row.grade = std::to_string(scale.points ? 15 - g : g + 1);
    row.to = upper;
    if (g + 1 < grades) {
      row.share = scale.from[static_cast<std::size_t>(g)];
      // The least whole BE of at least share · total / 100.
      const Rational need = row.share * Rational(total) / Rational(100);
      // Division drops the remainder, so one is added where there was any: 17.5 is 35/2, gives 17,
      // and becomes 18.
      Wide least = need.num / need.den;
      if (least * need.den < need.num) ++least;
      row.from = static_cast<int>(least);
    } else {
      row.from = 0;
    }
    // With few BE a grade can come out empty, from > to; `upper` then stays for the next one. Of 3
    // BE, 95 % and 90 % both need 3, so the second gets none.
    if (row.from <= upper) upper = row.from - 1;
    rows.push_back(row);
  }
  return rows;
}

std::string percentText(const Rational& share) {
  const Wide whole = share.num / share.den;
  std::string out = std::to_string(static_cast<std::int64_t>(whole));
  Rational rest = share - Rational::whole(whole);
  if (!rest.isZero()) {
    out += ",";
    // Further digits are cut off, not rounded, and the loop ends early once nothing remains: 175/2
    // gives "87,5 %".
    for (int digit = 0; digit < 2 && !rest.isZero(); ++digit) {
      rest = rest * Rational(10);
      const Wide d = rest.num / rest.den;
      out += static_cast<char>('0' + static_cast<int>(d));
      rest = rest - Rational::whole(d);
    }
  }
  return out + " %";
}

GradeWords gradeWords(const std::vector<GradeRow>& rows, std::size_t i,
                      const std::string& space, const std::string& none,
                      std::string (*percent)(const Rational&)) {
  const GradeRow& row = rows[i];
  // The rows carry no flag for the scale, so their number decides: five shares make 6 rows,
  // fifteen make 16.
  const bool points = rows.size() > 6;
  GradeWords w;
  w.grade = points ? row.grade + (row.grade == "1" ? " Punkt" : " Punkte")
                   : "Note " + row.grade;
  w.be = row.from > row.to    ? none
         : row.from == row.to ? std::to_string(row.to) + space + "BE"
                              : std::to_string(row.from) + " bis " +
                                    std::to_string(row.to) + space + "BE";
  // The last grade is the one below the share of the one before.
  w.share = row.share.isZero() ? "unter " + percent(rows[rows.size() - 2].share)
                               : "ab " + percent(row.share);
  return w;
}

}  // namespace tangent::sheet
