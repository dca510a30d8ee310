// The writers of a sheet, one for each file format of sheet/file_formats.h:
// every format shows the same tasks in the same order; only the
// presentation differs.
#ifndef TANGENT_FORMATS_FORMATS_H_
#define TANGENT_FORMATS_FORMATS_H_

#include <string>

#include "sheet/file_formats.h"
#include "sheet/sheet.h"

namespace tangent::sheet {

// The sheet in this format.
std::string render(const FileFormat& format, const Sheet& sheet);

// The writer of each line of the table of formats, each in a file of its
// own: renderText, renderCsv, …
#define TANGENT_DECLARE_WRITER(id, ...) \
  std::string render##id(const Sheet& sheet);
TANGENT_FILE_FORMATS(TANGENT_DECLARE_WRITER)
#undef TANGENT_DECLARE_WRITER

// Escapes text a user gave (the title) so that none of its characters can
// change the document around it.
std::string escapeLatex(const std::string& text);
std::string escapeHtml(const std::string& text);

}  // namespace tangent::sheet

#endif  // TANGENT_FORMATS_FORMATS_H_
