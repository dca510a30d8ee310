// The code of a sheet: a short text that holds everything that decides the
// sheet's tasks (the settings and the seed), printed on the sheet so that a
// teacher can type it in again and get the same tasks. It is made for
// copying by hand: Crockford's base-32 digits (no U; O reads as 0, I and L
// as 1), any letter case, spaces and hyphens ignored, a check character
// that refuses every code with one character changed or two neighbours
// swapped, and a mark of its length that refuses every code with one
// character put in or left out.
#ifndef TANGENT_SHEET_CODE_H_
#define TANGENT_SHEET_CODE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/options.h"
#include "sheet/result.h"
#include "sheet/settings.h"

namespace tangent::sheet {

// The format of the codes this program writes: it changes whenever the
// same settings and seed would draw other tasks, so that a code of an
// earlier program is refused with a line that says so, never read as
// another sheet. Format 0 was the one layout before options had numbers;
// format 1 stored a kind, and seeded its draw, by its place in the table
// of kinds; format 2 by the kind's fixed id, and every choice by its own;
// format 3 draws the groups of a place worked alike and no f twice in a
// group, which moved the sheets of groups and of several kinds.
constexpr std::uint64_t kCodeFormat = 3;

// The code of these settings and seed, in upper case, in groups of three or
// four characters joined by hyphens ("7K2Q-M9X-H3D"): the task options that
// differ from their fallbacks (sheet/options.h), each under its number.
std::string encodeCode(const TaskSettings& settings, std::uint64_t seed);

// The code of task options as typed, each valid, and a seed.
std::string encodeValues(const OptionValues& values, std::uint64_t seed);

// What a code holds: the task options as typed ("--lower", "-10"), which
// the caller checks as it checks typed ones, and the seed.
struct DecodedCode {
  OptionValues values;
  std::uint64_t seed = 0;
};

// Reads a code as encodeCode writes it, in any letter case, with or without
// spaces, hyphens and a leading "Code:": what it holds, or one German line
// that says what is wrong (the code mistyped, a character that no code
// has, a code cut short or too long, or a code of another version).
Result<DecodedCode> decodeCode(std::string_view text);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_CODE_H_
