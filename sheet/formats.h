// A worksheet written out in one of its formats. Every format shows the
// same exercises in the same order; only the presentation differs.
#ifndef TANGENT_SHEET_FORMATS_H_
#define TANGENT_SHEET_FORMATS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/choice.h"

namespace tangent::sheet {

enum class Format { Text, Csv };
enum class KeyMode { Separate, Inline, None };

struct Sheet {
  std::string title;
  std::uint64_t seed = 0;
  KeyMode key = KeyMode::Separate;
  std::vector<SheetExercise> exercises;
};

// The heading of a sheet whose user gave none.
extern const char* const kDefaultTitle;

std::string render(const Sheet& sheet, Format format);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_FORMATS_H_
