// The file formats a sheet can be written in, by name and extension, with
// what each can do: the one table that names them, with each format's
// writer. The command line's -f, the extension of -o, --help and the page
// walk it; formats/ gives each line its writer by the line's id, so that
// a format without a writer is found when the program is built, not when
// the format is asked for.
#ifndef TANGENT_SHEET_FILE_FORMATS_H_
#define TANGENT_SHEET_FILE_FORMATS_H_

#include <string>
#include <string_view>
#include <vector>

// One line per format, in the order --help lists them, the first the
// default: X(id, name for -f, the lower-case extensions of -o that choose
// it separated by spaces, what it is for --help, its label on the page,
// its media type, whether it is a document of pages whose answers can go
// into a file of their own (--key-file), whether it is bytes for a program
// to open rather than text to read, kept off a terminal). The writer of
// line `id` is render<id>(const Sheet&) in formats/: renderText for Text;
// bytes for a program are also written as they are made, by
// write<id>(const Sheet&, io::ByteSink&).
#define TANGENT_FILE_FORMATS(X)                                                \
  X(Text, "text", ".txt", "Text (UTF-8), zum Lesen und Drucken", "Text",       \
    "text/plain", true, false)                                                 \
  X(Csv, "csv", ".csv", "Tabelle für eine Tabellenkalkulation", "CSV",         \
    "text/csv", false, false)                                                  \
  X(Latex, "latex", ".tex", "LaTeX-Dokument für pdflatex", "LaTeX",            \
    "application/x-tex", true, false)                                          \
  X(Html, "html", ".html .htm", "Webseite, im Browser druckbar", "Webseite",   \
    "text/html", true, false)                                                  \
  X(Moodle, "moodle", ".xml", "Moodle-XML für eine Fragensammlung",            \
    "Moodle-XML", "application/xml", false, false)                             \
  X(Odt, "odt", ".odt",                                                        \
    "OpenDocument-Text für LibreOffice und Word, bearbeitbar", "OpenDocument", \
    "application/vnd.oasis.opendocument.text", true, true)                     \
  X(Docx, "docx", ".docx", "Word-Dokument, bearbeitbar", "Word",               \
    "application/"                                                             \
    "vnd.openxmlformats-officedocument.wordprocessingml.document",             \
    true, true)

namespace tangent::sheet {

struct FileFormat {
  const char* name;  // for -f
  // Lower-case extensions of -o that choose it, with the dot.
  std::vector<std::string> extensions;
  const char* help;   // what it is, for --help
  const char* label;  // for the page's choice: "Webseite"
  const char* mediaType;
  // The answers can go into a file of their own (--key-file): the format
  // is a document of pages, not a table or a question bank.
  bool pages;
  // Bytes for a program to open, not text to read: kept off a terminal.
  bool binary = false;
};

// Every format, in the order --help lists them; the first is the default.
const std::vector<FileFormat>& fileFormats();

// The format of this name, or null.
const FileFormat* fileFormatNamed(std::string_view name);

// The extension of the file name in `path`, with its dot ("blatt.tex" gives
// ".tex"), or empty where it has none: "blatt", "-", ".profil", "blatt.".
std::string_view extensionOf(std::string_view path);

// The format that the extension of `path` names, compared without regard
// to case, or null.
const FileFormat* fileFormatOfPath(std::string_view path);

// Its place in fileFormats().
std::size_t formatIndex(const FileFormat* format);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_FILE_FORMATS_H_
