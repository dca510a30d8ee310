#include "sheet/file_formats.h"

#include <string>

namespace tangent::sheet {

const std::vector<FileFormat>& fileFormats() {
  static const std::vector<FileFormat> table = {
      {"text",
       {".txt"},
       "Text (UTF-8), zum Lesen und Drucken",
       "Text",
       "text/plain",
       true},
      {"csv",
       {".csv"},
       "Tabelle für eine Tabellenkalkulation",
       "CSV",
       "text/csv",
       false},
      {"latex",
       {".tex"},
       "LaTeX-Dokument für pdflatex",
       "LaTeX",
       "application/x-tex",
       true},
      {"html",
       {".html", ".htm"},
       "Webseite, im Browser druckbar",
       "Webseite",
       "text/html",
       true},
      {"moodle",
       {".xml"},
       "Moodle-XML für eine Fragensammlung",
       "Moodle-XML",
       "application/xml",
       false},
      {"odt",
       {".odt"},
       "OpenDocument-Text für LibreOffice und Word, bearbeitbar",
       "OpenDocument",
       "application/vnd.oasis.opendocument.text",
       true,
       true},
      {"docx",
       {".docx"},
       "Word-Dokument, bearbeitbar",
       "Word",
       "application/"
       "vnd.openxmlformats-officedocument.wordprocessingml.document",
       true,
       true},
  };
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
  return static_cast<std::size_t>(format - fileFormats().data());
}

}  // namespace tangent::sheet
