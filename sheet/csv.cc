// The sheet as a table for a spreadsheet: one row per exercise, fields
// separated by `;`, whole numbers only.
#include <string>

#include "sheet/formats.h"
#include "sheet/wording.h"

namespace tangent::sheet {
namespace {

void appendField(std::string& out, std::int64_t v) {
  out += ';';
  out += std::to_string(v);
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
    for (const SheetExercise& e : sheet.versions[v]) {
      out += std::to_string(nr++);
      for (std::int64_t x : {e.a0, e.a1, e.a2, e.a3, e.slope}) {
        appendField(out, x);
      }
      appendField(out, e.points);
      for (int i = 0; i < 2; ++i) {
        if (i < e.points) {
          appendField(out, e.x[i]);
          appendField(out, e.y[i]);
        } else {
          out += ";;";
        }
      }
      for (int i = 0; i < 2; ++i) {
        out += ';';
        if (i < e.points) out += std::to_string(tangentIntercept(e, i));
      }
      if (groups) (out += ';') += groupName(v);
      out += "\n";
    }
  }
  return out;
}

}  // namespace tangent::sheet
