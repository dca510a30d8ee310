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

// The renderers, each in a file of its own.
std::string renderText(const Sheet& sheet);
std::string renderCsv(const Sheet& sheet);
std::string renderLatex(const Sheet& sheet);
std::string renderHtml(const Sheet& sheet);
std::string renderMoodle(const Sheet& sheet);
std::string renderOdt(const Sheet& sheet);
std::string renderDocx(const Sheet& sheet);

// Escapes text a user gave (the title) so that none of its characters can
// change the document around it.
std::string escapeLatex(const std::string& text);
std::string escapeHtml(const std::string& text);

}  // namespace tangent::sheet

#endif  // TANGENT_FORMATS_FORMATS_H_
