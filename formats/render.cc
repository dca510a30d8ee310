/*
 * Finds a format's renderer by comparing its name with a fixed table, then returns that function's
 * whole output as one string.
 */
#include <stdexcept>
#include <string_view>

#include "formats/formats.h"

namespace tangent::sheet {
namespace {

// The writer of each format of the table, by name.
struct Writer {
  std::string_view name;
  std::string (*render)(const Sheet& sheet);
};

constexpr Writer kWriters[] = {
    {"text", renderText}, {"csv", renderCsv},       {"latex", renderLatex},
    {"html", renderHtml}, {"moodle", renderMoodle}, {"odt", renderOdt},
    {"docx", renderDocx},
};

}  // namespace

std::string render(const FileFormat& format, const Sheet& sheet) {
  for (const Writer& w : kWriters) {
    if (w.name == format.name) return w.render(sheet);
  }
  // A format whose name has no row in kWriters still compiles; the gap shows only as this
  // exception at run time.
  throw std::logic_error("kein Schreiber für das Format " +
                         std::string(format.name));
}

}  // namespace tangent::sheet
