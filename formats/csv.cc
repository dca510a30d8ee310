// The sheet as a table for a spreadsheet: one row per task, fields
// separated by `;`. The first columns are those of a sheet of tangents of
// a given slope, with their meaning; the kind of task, what it gives and
// the further answers follow, and last the code that makes the sheet
// again. A number that is not whole is written p/q in lowest terms.
#include <algorithm>
#include <string>

#include "formats/formats.h"
#include "sheet/kind.h"
#include "sheet/notation.h"

namespace tangent::sheet {
namespace {

void field(std::string& out, const Rational& r) {
  out += ';';
  out += asciiNumber(r);
}

void empty(std::string& out, int n = 1) { out.append(n, ';'); }

bool gives(const Task& t, Given g) {
  const std::vector<Given> givens = t.kind->givens();
  return std::find(givens.begin(), givens.end(), g) != givens.end();
}

}  // namespace

std::string renderCsv(const Sheet& sheet) {
  const bool groups = sheet.versions.size() > 1;
  std::string out = "nr;a0;a1;a2;a3;slope;points;x1;y1;x2;y2;b1;b2";
  if (groups) out += ";version";
  out += ";task;x0;k;c;u;v;m1;m2;x3;y3;m3;b3;code\n";
  for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
    std::size_t nr = 1;
    for (const Task& t : sheet.versions[v]) {
      const auto answer = [&](std::size_t i) -> const Touch* {
        return i < t.touches.size() ? &t.touches[i] : nullptr;
      };
      out += std::to_string(nr++);
      for (std::int64_t x : {t.a0, t.a1, t.a2, t.a3}) field(out, Rational(x));
      // The slope that every tangent has, where the task decides one.
      if (gives(t, Given::Slope)) {
        field(out, Rational(t.slope));
      } else {
        empty(out);
      }
      field(out, Rational(t.points()));
      for (std::size_t i = 0; i < 2; ++i) {
        if (const Touch* a = answer(i)) {
          field(out, Rational(a->x));
          field(out, Rational(a->y));
        } else {
          empty(out, 2);
        }
      }
      for (std::size_t i = 0; i < 2; ++i) {
        if (const Touch* a = answer(i)) {
          field(out, a->b);
        } else {
          empty(out);
        }
      }
      if (groups) (out += ';') += groupName(v);
      (out += ';') += t.kind->name();
      if (gives(t, Given::X0)) {
        field(out, Rational(t.x0));
      } else {
        empty(out);
      }
      if (gives(t, Given::Line)) {
        field(out, t.k);
        field(out, t.c);
      } else {
        empty(out, 2);
      }
      if (gives(t, Given::Point)) {
        field(out, Rational(t.u));
        field(out, Rational(t.v));
      } else {
        empty(out, 2);
      }
      for (std::size_t i = 0; i < 2; ++i) {
        if (const Touch* a = answer(i)) {
          field(out, a->m);
        } else {
          empty(out);
        }
      }
      if (const Touch* a = answer(2)) {
        field(out, Rational(a->x));
        field(out, Rational(a->y));
        field(out, a->m);
        field(out, a->b);
      } else {
        empty(out, 4);
      }
      (out += ';') += sheet.code;
      out += "\n";
    }
  }
  return out;
}

}  // namespace tangent::sheet
