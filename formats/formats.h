// The writers of a sheet, one for each file format of sheet/file_formats.h:
// every format shows the same tasks in the same order; only the
// presentation differs.
#ifndef TANGENT_FORMATS_FORMATS_H_
#define TANGENT_FORMATS_FORMATS_H_

#include <string>

#include "io/byte_sink.h"
#include "sheet/file_formats.h"
#include "sheet/sheet.h"

namespace tangent::sheet {

// The sheet in this format.
std::string render(const FileFormat& format, const Sheet& sheet);
// The same, into `out` as it is made: an office document's pictures go
// out one by one, so that a sheet of thousands of graphs never stands in
// memory whole.
void render(const FileFormat& format, const Sheet& sheet, io::ByteSink& out);

// The writers of each line of the table of formats, each in a file of its
// own: renderText, renderCsv, …; a format of bytes for a program (an
// office document) also writes as it goes, writeOdt, writeDocx.
#define TANGENT_DECLARE_WRITERS_false(id) \
  std::string render##id(const Sheet& sheet);
#define TANGENT_DECLARE_WRITERS_true(id)      \
  std::string render##id(const Sheet& sheet); \
  void write##id(const Sheet& sheet, io::ByteSink& out);
#define TANGENT_DECLARE_WRITERS(id, name, extensions, help, label, mediaType, \
                                pages, binary)                                \
  TANGENT_DECLARE_WRITERS_##binary(id)
TANGENT_FILE_FORMATS(TANGENT_DECLARE_WRITERS)
#undef TANGENT_DECLARE_WRITERS
#undef TANGENT_DECLARE_WRITERS_true
#undef TANGENT_DECLARE_WRITERS_false

// Escapes text a user gave (the title) so that none of its characters can
// change the document around it.
std::string escapeLatex(const std::string& text);
std::string escapeHtml(const std::string& text);

}  // namespace tangent::sheet

#endif  // TANGENT_FORMATS_FORMATS_H_
