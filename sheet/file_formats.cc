/*
 * Holds the table of file formats, expanded once from TANGENT_FILE_FORMATS, and looks formats up
 * in it by name or by a path's extension. The lookups return pointers into that static table,
 * which stay valid, and formatIndex turns such a pointer back into a position.
 */
#include "sheet/file_formats.h"

#include <algorithm>
#include <string>

namespace tangent::sheet {

namespace {

// ".html .htm" as {".html", ".htm"}.
std::vector<std::string> extensionsOf(std::string_view listed) {
  std::vector<std::string> out;
  for (std::size_t from = 0; from < listed.size();) {
    // Clamping npos to the size lets the last extension end like the others: ".html .htm" is cut
    // at 5 and then at 10, and from = 11 ends the loop.
    const std::size_t space = std::min(listed.find(' ', from), listed.size());
    out.emplace_back(listed.substr(from, space - from));
    from = space + 1;
  }
  return out;
}

}  // namespace

const std::vector<FileFormat>& fileFormats() {
#define TANGENT_FORMAT_ENTRY(id, name, extensions, help, label, mediaType, \
                             pages, binary)                                \
  {name, extensionsOf(extensions), help, label, mediaType, pages, binary},
  static const std::vector<FileFormat> table = {
      TANGENT_FILE_FORMATS(TANGENT_FORMAT_ENTRY)};
#undef TANGENT_FORMAT_ENTRY
  return table;
}

const FileFormat* fileFormatNamed(std::string_view name) {
  for (const FileFormat& f : fileFormats()) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

std::string_view extensionOf(std::string_view path) {
  const std::size_t start = path.rfind('/') + 1;  // 0 without a slash
  const std::size_t dot = path.rfind('.');
  // Refuses a dot in a directory name ("a.b/blatt"), one that starts the file name, and one that
  // ends it.
  if (dot == std::string_view::npos || dot <= start || dot + 1 == path.size()) {
    return {};
  }
  return path.substr(dot);
}

const FileFormat* fileFormatOfPath(std::string_view path) {
  std::string extension(extensionOf(path));
  if (extension.empty()) return nullptr;
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const FileFormat& f : fileFormats()) {
    for (std::string_view e : f.extensions) {
      if (extension == e) return &f;
    }
  }
  return nullptr;
}

std::size_t formatIndex(const FileFormat* format) {
  // Pointer subtraction, so `format` must point into fileFormats() and not be null.
  return static_cast<std::size_t>(format - fileFormats().data());
}

}  // namespace tangent::sheet
