#include <iterator>
#include <stdexcept>

#include "formats/formats.h"

namespace tangent::sheet {
namespace {

// The writers of each format in the order of the table's lines: a line
// whose writer is missing leaves render<id> (and for bytes for a program
// write<id>) undefined, and the program does not link. An office
// document also writes as it goes.
struct Writer {
  std::string (*render)(const Sheet& sheet);
  void (*write)(const Sheet& sheet, io::ByteSink& out);
};

#define TANGENT_WRITER_false(id) {render##id, nullptr},
#define TANGENT_WRITER_true(id) {render##id, write##id},
#define TANGENT_WRITER_ENTRY(id, name, extensions, help, label, mediaType, \
                             pages, binary)                                \
  TANGENT_WRITER_##binary(id)
constexpr Writer kWriters[] = {TANGENT_FILE_FORMATS(TANGENT_WRITER_ENTRY)};
#undef TANGENT_WRITER_ENTRY
#undef TANGENT_WRITER_true
#undef TANGENT_WRITER_false

const Writer& writerOf(const FileFormat& format) {
  const std::size_t i = formatIndex(&format);
  // Every caller passes a line of the table itself.
  if (i >= std::size(kWriters)) {
    throw std::logic_error("kein Format der Tabelle");
  }
  return kWriters[i];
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
