// XML as every format writes it (the office documents, the web page, its
// SVG graphs, Moodle's question bank): the one place that knows what XML
// text may hold. Text and attribute values are escaped here and nowhere
// else, so nothing is escaped twice or not at all; an element is opened and
// closed by name, so that the tags balance.
#ifndef TANGENT_FORMATS_XML_H_
#define TANGENT_FORMATS_XML_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tangent::sheet {

// `text` for XML character data or an attribute value in either quotes:
// &, <, >, " and ' escaped, and every character that XML 1.0 does not
// allow (controls, U+FFFE, U+FFFF, ill-formed bytes) left out.
std::string escapeXml(std::string_view text);

// `text` as CDATA sections, which Moodle keeps as they are: a "]]>" in it
// is split across two sections, and what XML does not allow is left out.
std::string cdata(std::string_view text);

// One attribute: its name and its value as it is, unescaped.
using XmlAttribute = std::pair<std::string_view, std::string_view>;

// Writes an XML document or fragment into a string.
class XmlWriter {
 public:
  // <tag a="v" …>, closed by close().
  XmlWriter& open(std::string_view tag,
                  std::initializer_list<XmlAttribute> attributes = {});
  // <tag a="v" …/>
  XmlWriter& empty(std::string_view tag,
                   std::initializer_list<XmlAttribute> attributes = {});
  // <tag a="v" …>text</tag>
  XmlWriter& element(std::string_view tag, std::string_view text,
                     std::initializer_list<XmlAttribute> attributes = {});
  // Closes the element opened last.
  XmlWriter& close();
  XmlWriter& text(std::string_view text);
  // What another XmlWriter made, or markup that holds no text of a user.
  XmlWriter& markup(std::string_view xml);
  XmlWriter& newline() { return markup("\n"); }

  std::size_t size() const { return out_.size(); }
  const std::string& str() const { return out_; }
  // The XML; every element must be closed.
  std::string take();

 private:
  void start(std::string_view tag,
             std::initializer_list<XmlAttribute> attributes);

  std::string out_;
  std::vector<std::string> open_;
};

}  // namespace tangent::sheet

#endif  // TANGENT_FORMATS_XML_H_
