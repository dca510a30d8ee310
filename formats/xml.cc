/*
 * Cleans text for XML and builds elements by appending to one string. Text and attribute values
 * pass through the same filter, which decodes a code point at a time, while tag names, attribute
 * names and ready markup are appended unchanged. The writer keeps a stack of open tag names, so
 * each close() must follow an open(), and take() comes once the stack is empty.
 */
#include "formats/xml.h"

#include <cassert>

#include "io/utf8.h"

namespace tangent::sheet {
namespace {

// The characters of XML 1.0.
bool allowedInXml(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Appends `text` without what XML does not allow, escaping the characters
// for which `escape` gives a replacement.
template <typename Escape>
void appendClean(std::string& out, std::string_view text, Escape escape) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    bool wellFormed;
    const char32_t c = io::nextCodePoint(text, i, &wellFormed);
    // The decoder has already moved i on, so skipping here drops the input without looping
    // forever. The flag tells ill-formed bytes from a genuine U+FFFD, which is kept.
    if (!wellFormed || !allowedInXml(c)) continue;
    if (const char* replacement = escape(c)) {
      out += replacement;
    } else {
      out.append(text, start, i - start);
    }
  }
}

const char* markupEscape(char32_t c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return nullptr;
  }
}

}  // namespace

std::string escapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendClean(out, text, markupEscape);
  return out;
}

std::string cdata(std::string_view text) {
  std::string clean;
  // Cleaning comes before the search for "]]>", because dropping a character can create one:
  // "]]\x01>" becomes "]]>".
  appendClean(clean, text, [](char32_t) -> const char* { return nullptr; });
  std::string out = "<![CDATA[";
  for (std::size_t i = 0; i < clean.size(); ++i) {
    if (clean.compare(i, 3, "]]>") == 0) {
      // The "]]" ends one section and the ">" starts the next, so "a]]>b" gives
      // "<![CDATA[a]]]]><![CDATA[>b]]>".
      out += "]]]]><![CDATA[>";
      i += 2;
    } else {
      out += clean[i];
    }
  }
  return out + "]]>";
}

void XmlWriter::start(std::string_view tag,
                      std::initializer_list<XmlAttribute> attributes) {
  // Leaves the tag unfinished; the caller adds ">" or "/>".
  out_ += '<';
  out_ += tag;
  for (const auto& [name, value] : attributes) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    appendClean(out_, value, markupEscape);
    out_ += '"';
  }
}

XmlWriter& XmlWriter::open(std::string_view tag,
                           std::initializer_list<XmlAttribute> attributes) {
  start(tag, attributes);
  out_ += '>';
  // Stores its own copy of the name, so the caller's view need not last until close().
  open_.emplace_back(tag);
  return *this;
}

XmlWriter& XmlWriter::empty(std::string_view tag,
                            std::initializer_list<XmlAttribute> attributes) {
  start(tag, attributes);
  out_ += "/>";
  return *this;
}

XmlWriter& XmlWriter::element(std::string_view tag, std::string_view text,
                              std::initializer_list<XmlAttribute> attributes) {
  return open(tag, attributes).text(text).close();
}

XmlWriter& XmlWriter::close() {
  assert(!open_.empty());
  out_ += "</";
  out_ += open_.back();
  out_ += '>';
  open_.pop_back();
  return *this;
}

XmlWriter& XmlWriter::text(std::string_view text) {
  appendClean(out_, text, markupEscape);
  return *this;
}

XmlWriter& XmlWriter::markup(std::string_view xml) {
  out_ += xml;
  return *this;
}

std::string XmlWriter::take() {
  assert(open_.empty());
  // Moves the buffer out, so read size() or str() before this.
  return std::move(out_);
}

}  // namespace tangent::sheet
