// The file formats a sheet can be written in, by name and extension, with
// what each can do: the one place that names them. The command line's -f,
// the extension of -o, --help and the page all walk this table; the
// writers (formats/) add one renderer for each.
#ifndef TANGENT_SHEET_FILE_FORMATS_H_
#define TANGENT_SHEET_FILE_FORMATS_H_

#include <string_view>
#include <vector>

namespace tangent::sheet {

struct FileFormat {
  const char* name;  // for -f
  // Lower-case extensions of -o that choose it, with the dot.
  std::vector<std::string_view> extensions;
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
