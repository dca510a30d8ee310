#include "formats/xml.h"

#include <gtest/gtest.h>

#include <string>

namespace tangent::sheet {
namespace {

// What a title holds reaches the XML as text only, and nothing that XML
// 1.0 forbids gets through.
TEST(Xml, TextEscapesMarkupAndDropsWhatXmlForbids) {
  const struct {
    std::string raw, xml;
  } cases[] = {
      {"<w:p>&amp;\"x\"'", "&lt;w:p&gt;&amp;amp;&quot;x&quot;&#39;"},
      {"a\x01\x1B[0m\x7F b\t\n", "a[0m\x7F b\t\n"},
      {"non\uFFFE-\uFFFFchars", "non-chars"},
      {"cut \xE2\x82 and \xC0\x80", "cut  and "},
      {"kept: \uFFFD \U0001F600 ü −", "kept: \uFFFD \U0001F600 ü −"},
      {"]]>", "]]&gt;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapeXml(c.raw), c.xml) << c.raw;
    // Attribute values go through the same escaper.
    XmlWriter x;
    x.empty("a", {{"v", c.raw}});
    EXPECT_EQ(x.take(), "<a v=\"" + c.xml + "\"/>") << c.raw;
  }
}

// A CDATA section ends only where it should, and holds nothing XML
// forbids.
TEST(Xml, CdataSplitsItsEndAndDropsWhatXmlForbids) {
  EXPECT_EQ(cdata("a]]>b\x01<c>"), "<![CDATA[a]]]]><![CDATA[>b<c>]]>");
  EXPECT_EQ(cdata("]]>]]>"), "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>");
  EXPECT_EQ(cdata(""), "<![CDATA[]]>");
}

TEST(Xml, ElementsCloseInTheOrderTheyOpened) {
  XmlWriter x;
  x.open("w:p").open("w:r", {{"a", "1"}, {"b", "x<y"}});
  x.element("w:t", "f(x) < 0", {{"xml:space", "preserve"}});
  x.close().empty("w:br").close();
  EXPECT_EQ(x.take(),
            "<w:p><w:r a=\"1\" b=\"x&lt;y\"><w:t xml:space=\"preserve\">"
            "f(x) &lt; 0</w:t></w:r><w:br/></w:p>");
}

}  // namespace
}  // namespace tangent::sheet
