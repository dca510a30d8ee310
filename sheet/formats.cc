/*
 * Looks up output formats in one fixed table, by exact name or by a path's extension. Both lookups
 * hand back a pointer to the table entry, whose function pointer renders the sheet, or null. The
 * remaining helpers letter the versions and add up marks.
 */
#include "sheet/formats.h"

#include <algorithm>

namespace tangent::sheet {

const char* const kDefaultTitle =
    "Tangenten mit vorgegebener Steigung an Graphen ganzrationaler Funktionen";

const std::vector<Format>& formats() {
  // Built on the first call and kept until the program ends, so pointers from the lookups stay
  // valid.
  static const std::vector<Format> table = {
      {"text", {".txt"}, renderText, "Text (UTF-8), zum Lesen und Drucken"},
      {"csv", {".csv"}, renderCsv, "Tabelle für eine Tabellenkalkulation"},
      {"latex", {".tex"}, renderLatex, "LaTeX-Dokument für pdflatex"},
      {"html", {".html", ".htm"}, renderHtml, "Webseite, im Browser druckbar"},
      {"moodle", {".xml"}, renderMoodle, "Moodle-XML für eine Fragensammlung"},
  };
  return table;
}

const Format* formatNamed(std::string_view name) {
  for (const Format& f : formats()) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

std::string_view extensionOf(std::string_view path) {
  const std::size_t start = path.rfind('/') + 1;  // 0 without a slash
  const std::size_t dot = path.rfind('.');
  // Comparing with start rejects a dot in a directory ("a.b/blatt": dot 1, start 4) and a leading
  // one (".profil": both 0).
  if (dot == std::string_view::npos || dot <= start || dot + 1 == path.size()) {
    return {};
  }
  return path.substr(dot);
}

const Format* formatOfPath(std::string_view path) {
  std::string extension(extensionOf(path));
  if (extension.empty()) return nullptr;
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const Format& f : formats()) {
    for (std::string_view e : f.extensions) {
      if (extension == e) return &f;
    }
  }
  return nullptr;
}

std::string groupName(std::size_t v) {
  // Bijective base 26: A..Z, then AA, AB, ...
  std::string name;
  // For v = 27, n = 28 gives 'B', then n = 27 / 26 = 1 puts 'A' in front: "AB".
  for (std::size_t n = v + 1; n > 0; n = (n - 1) / 26) {
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return name;
}

std::string groupTitle(const Sheet& sheet, std::size_t v) {
  return sheet.versions.size() > 1 ? "Gruppe " + groupName(v) : "";
}

int marksOf(const SheetExercise& e) { return std::max(1, 2 * e.points); }

int totalMarks(const std::vector<SheetExercise>& tasks) {
  int total = 0;
  for (const SheetExercise& e : tasks) total += marksOf(e);
  return total;
}

}  // namespace tangent::sheet
