// A worksheet written out in one of its formats. Every format shows the
// same exercises in the same order; only the presentation differs.
#ifndef TANGENT_SHEET_FORMATS_H_
#define TANGENT_SHEET_FORMATS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/choice.h"

namespace tangent::sheet {

enum class Format { Text, Csv, Latex, Html, Moodle };
enum class KeyMode { Separate, Inline, None };

struct Sheet {
  std::string title;
  std::uint64_t seed = 0;
  KeyMode key = KeyMode::Separate;
  bool graphs = true;  // in the key of the formats that can draw
  SheetSettings settings;
  std::vector<SheetExercise> exercises;
};

// The heading of a sheet whose user gave none.
extern const char* const kDefaultTitle;

std::string render(const Sheet& sheet, Format format);

// The formats that draw and print, each in a file of its own.
std::string renderLatex(const Sheet& sheet);
std::string renderHtml(const Sheet& sheet);
std::string renderMoodle(const Sheet& sheet);

// Escapes text a user gave (the title) so that none of its characters can
// change the document around it.
std::string escapeLatex(const std::string& text);
std::string escapeHtml(const std::string& text);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_FORMATS_H_
