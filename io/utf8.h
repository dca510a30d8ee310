// Walking UTF-8 text one character at a time, for text that a user gives:
// its escaping, and its cleaning before it is printed anywhere.
#ifndef TANGENT_IO_UTF8_H_
#define TANGENT_IO_UTF8_H_

#include <cstddef>
#include <string>

namespace tangent::io {

// The code point that starts at `text[i]`, advancing `i` past it; an
// ill-formed sequence gives U+FFFD and advances by one byte.
char32_t nextCodePoint(const std::string& text, std::size_t& i);

// The UTF-8 bytes of `c`.
std::string utf8(char32_t c);

// `text` as it may be printed: white space of any kind becomes one blank,
// other control characters and ill-formed bytes are dropped, and blanks at
// either end are trimmed. What remains is well-formed UTF-8 that cannot
// move a cursor, colour a terminal or break a line.
std::string printableText(const std::string& text);

}  // namespace tangent::io

#endif  // TANGENT_IO_UTF8_H_
