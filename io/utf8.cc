/*
 * Decodes and encodes UTF-8 and, on top of that, cleans user text in two ways. nextCodePoint()
 * does the decoding for the loops here: each passes its index by reference and relies on at least
 * one byte being consumed per call to reach the end. printableText() drops what must not be shown,
 * whereas printableName() spells it out; both ask turnsText() about direction marks and re-encode
 * what they keep with utf8(). No state is held between calls.
 */
#include "io/utf8.h"

namespace tangent::io {

// Needs `i < text.size()`, as the first byte is read unchecked. The lead byte gives the length and
// the top bits, and each continuation byte adds six more: E2 82 AC goes 0x02, 0x82, 0x20AC.
char32_t nextCodePoint(std::string_view text, std::size_t& i,
                       bool* wellFormed) {
  const auto byte = [&](std::size_t k) {
    return static_cast<unsigned char>(text[k]);
  };
  // `i` still stands on the lead byte at every call of this, so only that byte is skipped and the
  // ones after it are tried afresh.
  const auto illFormed = [&] {
    ++i;
    if (wellFormed != nullptr) *wellFormed = false;
    return char32_t{0xFFFD};
  };
  if (wellFormed != nullptr) *wellFormed = true;
  const unsigned char b0 = byte(i);
  int length = 0;
  char32_t c = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    c = b0 & 0x07;
  } else {
    return illFormed();
  }
  // Must come before the loop, since operator[] of a string_view checks no bounds.
  if (i + length > text.size()) return illFormed();
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return illFormed();
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are ill-formed.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  // `least` is indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
  if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    return illFormed();
  }
  i += length;
  return c;
}

std::size_t codePointCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) nextCodePoint(text, i);
  return n;
}

// Does not check `c`: a surrogate or a value past U+10FFFF would be encoded too. U+00FC gives C3
// BC.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

bool turnsText(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string printableText(const std::string& text) {
  std::string out;
  bool blank = false;
  for (std::size_t i = 0; i < text.size();) {
    bool wellFormed;
    const char32_t c = nextCodePoint(text, i, &wellFormed);
    // U+FFFD from a well-formed sequence is kept; from a bad byte it is not.
    if (!wellFormed) continue;
    const bool space = c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 ||
                       c == 0xA0 || c == 0x2028 || c == 0x2029;
    if (space) {
      // The blank is only noted here and written before the next kept character, so a run gives
      // one and a trailing run none.
      blank = !out.empty();
      continue;
    }
    // C0, DEL and C1 controls, the marks that turn text around, and the
    // noncharacters (U+FDD0 to U+FDEF, and the last two of every plane),
    // which XML forbids and no reader shows.
    const bool nonCharacter =
        (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
    // Tab, line breaks and U+0085 lie in these ranges too, but were already taken as white space
    // above.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || turnsText(c) || nonCharacter) {
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += utf8(c);
  }
  return out;
}

std::string printableName(const std::string& name) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t start = i;
    bool wellFormed;
    const char32_t c = nextCodePoint(name, i, &wellFormed);
    if (!wellFormed) {
      // `i` has moved on by now, so the bad byte is read at `start`.
      const auto byte = static_cast<unsigned char>(name[start]);
      out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n' || c == '\t' || c == '\r') {
      out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    } else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
               turnsText(c)) {
      // C1 controls take this form because \x9b already stands for a bare byte 9B. Four digits are
      // enough, as the highest character to get here is U+2069.
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(c >> shift) & 15];
    } else {
      out += utf8(c);
    }
  }
  return out;
}

}  // namespace tangent::io
