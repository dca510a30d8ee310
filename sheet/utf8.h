// Walking UTF-8 text one character at a time, for the escaping of text
// that a user gives.
#ifndef TANGENT_SHEET_UTF8_H_
#define TANGENT_SHEET_UTF8_H_

#include <cstddef>
#include <string>

namespace tangent::sheet {

// The code point that starts at `text[i]`, advancing `i` past it; an
// ill-formed sequence gives U+FFFD and advances by one byte.
char32_t nextCodePoint(const std::string& text, std::size_t& i);

// The UTF-8 bytes of `c`.
std::string utf8(char32_t c);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_UTF8_H_
