// The sheet as a table for a spreadsheet: one row per task, fields
// separated by `;`.
#include <string>

#include "formats/formats.h"
#include "sheet/notation.h"

namespace tangent::sheet {
namespace {

void appendField(std::string& out, std::int64_t v) {
  out += ';';
  out += std::to_string(v);
}

// A number that is not whole as p/q in lowest terms.
void appendField(std::string& out, const Rational& r) {
  out += ';';
  out += asciiNumber(r);
}

}  // namespace

std::string renderCsv(const Sheet& sheet) {
  // The columns of one version come first, as they always were; the
  // intercepts and the group follow.
  const bool groups = sheet.versions.size() > 1;
  std::string out = "nr;a0;a1;a2;a3;slope;points;x1;y1;x2;y2;b1;b2";
  out += groups ? ";version\n" : "\n";
  for (std::size_t v = 0; v < sheet.versions.size(); ++v) {
    std::size_t nr = 1;
    for (const Task& t : sheet.versions[v]) {
      out += std::to_string(nr++);
      for (std::int64_t x : {t.a0, t.a1, t.a2, t.a3, t.slope}) {
        appendField(out, x);
      }
      appendField(out, t.points());
      for (std::size_t i = 0; i < 2; ++i) {
        if (i < t.touches.size()) {
          appendField(out, t.touches[i].x);
          appendField(out, t.touches[i].y);
        } else {
          out += ";;";
        }
      }
      for (std::size_t i = 0; i < 2; ++i) {
        if (i < t.touches.size()) {
          appendField(out, t.touches[i].b);
        } else {
          out += ';';
        }
      }
      if (groups) (out += ';') += groupName(v);
      out += "\n";
    }
  }
  return out;
}

}  // namespace tangent::sheet
