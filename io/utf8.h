// Walking UTF-8 text one character at a time, for text that a user gives:
// its escaping, and its cleaning before it is printed anywhere.
#ifndef TANGENT_IO_UTF8_H_
#define TANGENT_IO_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tangent::io {

// The code point that starts at `text[i]`, advancing `i` past it: the one
// decoder of the code base. An ill-formed sequence gives U+FFFD and
// advances by one byte, and sets `*wellFormed` false where it is given, to
// tell it from a U+FFFD that stands in the text.
char32_t nextCodePoint(std::string_view text, std::size_t& i,
                       bool* wellFormed = nullptr);

// The characters of well-formed UTF-8 text, as a terminal's columns count
// them for the scripts the sheets use.
std::size_t codePointCount(std::string_view text);

// The UTF-8 bytes of `c`.
std::string utf8(char32_t c);

// Whether `c` is one of the marks that turn text around or set its
// direction: U+061C, U+200E and U+200F, the embeddings and overrides
// U+202A to U+202E and the isolates U+2066 to U+2069. Shown, they can make
// a name or a heading read otherwise than it is.
bool turnsText(char32_t c);

// `text` as it may be printed: white space of any kind becomes one blank,
// other control characters and ill-formed bytes are dropped, and blanks at
// either end are trimmed. What remains is well-formed UTF-8 that cannot
// move a cursor, colour a terminal or break a line.
std::string printableText(const std::string& text);

// A file name as a message may show it: control characters, the marks that
// turn text around and ill-formed bytes become backslash escapes (\n,
// \x1b, \u202e) and a backslash becomes two, so that the name cannot break
// the message's line or steer a terminal, and every name still shows as
// itself and no other.
std::string printableName(const std::string& name);

}  // namespace tangent::io

#endif  // TANGENT_IO_UTF8_H_
