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

// The renderers, each in a file of its own.
std::string renderText(const Sheet& sheet);
std::string renderCsv(const Sheet& sheet);
std::string renderLatex(const Sheet& sheet);
std::string renderHtml(const Sheet& sheet);
std::string renderMoodle(const Sheet& sheet);
std::string renderOdt(const Sheet& sheet);
std::string renderDocx(const Sheet& sheet);
void writeOdt(const Sheet& sheet, io::ByteSink& out);
void writeDocx(const Sheet& sheet, io::ByteSink& out);

// Escapes text a user gave (the title) so that none of its characters can
// change the document around it.
std::string escapeLatex(const std::string& text);
std::string escapeHtml(const std::string& text);

}  // namespace tangent::sheet

#endif  // TANGENT_FORMATS_FORMATS_H_
