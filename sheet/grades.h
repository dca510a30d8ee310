// The grade table (Notenschlüssel) under each group's key: which grade
// a share of the BE earns. By default the grades 1 to 6 of the linear
// scale most German schools use for a class test (ausreichend from half
// the BE, each grade above 12.5 % more, mangelhaft from a quarter); with
// --grades 15 the points 15 to 0 of the Oberstufe as the Abitur counts
// them (KMK: 5 points from 45 %, 1 point from 20 %); or a school's own
// thresholds.
#ifndef TANGENT_SHEET_GRADES_H_
#define TANGENT_SHEET_GRADES_H_

#include <string>
#include <vector>

#include "sheet/rational.h"
#include "sheet/result.h"

namespace tangent::sheet {

struct GradeScale {
  // Grades 1–6, or the points 15–0.
  bool points = false;
  // The least share, in per cent, of each grade but the last: five for
  // the grades 1 to 5, fifteen for the points 15 to 1; falling.
  std::vector<Rational> from;
};

// The scale of grades 1–6 that --grades leaves as it is.
GradeScale defaultGrades();

// Reads --grades: "6" (the default), "15" (the Oberstufe's points), or
// the thresholds in per cent, falling, five for the grades 1–5 or
// fifteen for the points 15–1 ("85,70,55,40,20" or with decimals
// "87.5,75,62.5,50,25"); or a German line that says what is wrong.
Result<GradeScale> readGrades(const std::string& text);

// One line of the table: the grade, the BE from and to (`from` > `to`
// where no whole number of BE earns it), and its least share.
struct GradeRow {
  std::string grade;  // "1", "15"
  int from = 0, to = 0;
  Rational share;  // in per cent; 0 for the last grade
};

// The table of a test of `total` BE: each grade from the least whole BE
// that reach its share.
std::vector<GradeRow> gradeTable(const GradeScale& scale, int total);

// "87,5 %", "50 %".
std::string percentText(const Rational& share);

// Row i of a table in words, as every format writes it: "Note 2" or
// "5 Punkte"; "14 bis 16 BE", "14 BE" or `none` where no whole BE earn
// it, `space` before "BE"; "ab 62,5 %" or "unter 25 %", the share
// written by `percent`.
struct GradeWords {
  std::string grade, be, share;
};
GradeWords gradeWords(const std::vector<GradeRow>& rows, std::size_t i,
                      const std::string& space, const std::string& none,
                      std::string (*percent)(const Rational&));

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_GRADES_H_
