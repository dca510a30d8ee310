#include <stdexcept>
#include <string_view>

#include "formats/formats.h"

namespace tangent::sheet {
namespace {

// The writer of each format of the table, by name; the office documents
// also write as they go.
struct Writer {
  std::string_view name;
  std::string (*render)(const Sheet& sheet);
  void (*write)(const Sheet& sheet, io::ByteSink& out) = nullptr;
};

constexpr Writer kWriters[] = {
    {"text", renderText},
    {"csv", renderCsv},
    {"latex", renderLatex},
    {"html", renderHtml},
    {"moodle", renderMoodle},
    {"odt", renderOdt, writeOdt},
    {"docx", renderDocx, writeDocx},
};

const Writer& writerOf(const FileFormat& format) {
  for (const Writer& w : kWriters) {
    if (w.name == format.name) return w;
  }
  throw std::logic_error("kein Schreiber für das Format " +
                         std::string(format.name));
}

}  // namespace

std::string render(const FileFormat& format, const Sheet& sheet) {
  return writerOf(format).render(sheet);
}

void render(const FileFormat& format, const Sheet& sheet, io::ByteSink& out) {
  const Writer& w = writerOf(format);
  if (w.write != nullptr) {
    w.write(sheet, out);
  } else {
    out.write(w.render(sheet));
  }
}

}  // namespace tangent::sheet
