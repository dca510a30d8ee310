// The code of a sheet: a short text that holds everything that decides the
// sheet's tasks (the settings and the seed), printed on the sheet so that a
// teacher can type it in again and get the same tasks. It is made for
// copying by hand: Crockford's base-32 digits (no U; O reads as 0, I and L
// as 1), any letter case, spaces and hyphens ignored, and a check character
// that refuses every code with one character changed or two neighbours
// swapped.
#ifndef TANGENT_SHEET_CODE_H_
#define TANGENT_SHEET_CODE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/choice.h"

namespace tangent::sheet {

// The format of the codes this program writes. The first field of every
// code is its format, and every format keeps the alphabet and the check
// character, so that any later program can tell a code whose meaning
// changed and refuse it instead of reading another sheet.
constexpr std::uint64_t kCodeFormat = 0;

// Whether the settings are ones a code may hold: a whole count of 1 to
// 100,000 tasks, 1 to 100 versions, points 0, 1 or 2, degree 0, 2 or 3 and
// at least five whole numbers between the bounds. The bounds may be any
// 32-bit values; how wide a sheet may be is the command's to say.
bool codeCanHold(const SheetSettings& settings);

// The code of these settings and seed, in upper case, in groups of three or
// four characters joined by hyphens ("7K2Q-M9X-H3D"). The settings satisfy
// codeCanHold.
std::string encodeCode(const SheetSettings& settings, std::uint64_t seed);

// Reads a code as encodeCode writes it, in any letter case, with or without
// spaces, hyphens and a leading "Code:". On success sets `*settings` and
// `*seed` and returns true. Otherwise returns false, leaves both as they
// were and sets `*error` to one German line that says what is wrong (the
// code mistyped, a character that no code has, a code cut short or too long
// or with impossible values, or a code of another format).
bool decodeCode(std::string_view text, SheetSettings* settings,
                std::uint64_t* seed, std::string* error);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_CODE_H_
