#include <iterator>
#include <stdexcept>

#include "formats/formats.h"

namespace tangent::sheet {
namespace {

using Writer = std::string (*)(const Sheet& sheet);

// The writers in the order of the table's lines: a line whose writer is
// missing leaves render<id> undefined, and the program does not link.
#define TANGENT_WRITER_ENTRY(id, ...) render##id,
constexpr Writer kWriters[] = {TANGENT_FILE_FORMATS(TANGENT_WRITER_ENTRY)};
#undef TANGENT_WRITER_ENTRY

}  // namespace

std::string render(const FileFormat& format, const Sheet& sheet) {
  const std::size_t i = formatIndex(&format);
  // Every caller passes a line of the table itself.
  if (i >= std::size(kWriters))
    throw std::logic_error("kein Format der Tabelle");
  return kWriters[i](sheet);
}

}  // namespace tangent::sheet
