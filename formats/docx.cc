// The sheet as a Word document (.docx) for Word and LibreOffice: the
// office writer's document (formats/office.h) in WordprocessingML. Each
// part is a section of its own, from a new page and numbered from 1, whose
// properties stand in its last paragraph; a list's numbering is a
// numbering of its own, from its first number; a graph is its PNG, which
// LibreOffice reads, with the SVG that Word draws beside it. The footer
// says "Seite 2" without "von 3": Word counts a section's pages
// (SECTIONPAGES), but LibreOffice shows the number stored with the field
// instead, which we cannot know.
#include <cmath>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "formats/office.h"
#include "formats/xml.h"

namespace tangent::sheet {
namespace {

using office::Inline;
using office::Look;
using office::PartPage;
using office::TabStop;

// The XML declaration is only allowed at the very start of a file, so each part made below writes
// this before anything else.
constexpr const char* kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kW =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Serves twice: as the namespace of the `r:` prefix, and as the stem of relationship types, which
// add "/officeDocument", "/footer" and so on. It therefore has to stay without a slash at its end.
constexpr const char* kR =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// The stem of the content types of Word's own parts. It ends in a dot, and contentTypes() adds the
// rest, such as "styles+xml".
constexpr const char* kWord =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// Word measures in twentieths of a point, type in half points, pictures
// in EMU.
std::string twips(double mm) {
  // An inch is 25.4 mm or 1440 twips, and the attributes take whole numbers: 20 mm is 1133.86 and
  // is written as 1134.
  return std::to_string(std::lround(mm / 25.4 * 1440));
}
// An inch is 914400 EMU, which makes exactly 36000 to the millimetre: 80 mm is 2880000.
std::string emu(double mm) { return std::to_string(std::lround(mm * 36000)); }
std::string n(long v) { return std::to_string(v); }

// A look's paragraph properties, in the order of the schema, which Word
// insists on: keeps, numbering, tabs, spacing, indent, alignment,
// outline. `indentMm` indents a paragraph under a list item's text.
std::string paragraphProperties(const Look& l, const std::string& numbering,
                                double indentMm) {
  // Properties that are not set write nothing, so a paragraph inherits them from its style. The
  // same text serves a paragraph's own look and, with no numbering and no indent, the definition
  // of a style in styles().
  std::string p;
  auto keep = [&](const char* tag, const std::optional<bool>& v) {
    // Three cases: unset writes nothing, true writes `<w:keepNext/>`, and false writes the tag
    // with the value 0, which switches off what the paragraph's style switches on.
    if (v) p += std::string("<w:") + tag + (*v ? "/>" : " w:val=\"0\"/>");
  };
  keep("keepNext", l.keepWithNext);
  keep("keepLines", l.keepTogether);
  p += numbering;
  if (!l.tabs.empty()) {
    p += "<w:tabs>";
    for (const TabStop& t : l.tabs) {
      const char* align = t.align == TabStop::Align::kLeft     ? "left"
                          : t.align == TabStop::Align::kCenter ? "center"
                                                               : "right";
      // The underscore leader fills the gap up to the tab stop with a ruled line.
      p += std::string("<w:tab w:val=\"") + align + "\"" +
           (t.rule ? " w:leader=\"underscore\"" : "") + " w:pos=\"" +
           twips(t.mm) + "\"/>";
    }
    p += "</w:tabs>";
  }
  // Spacing is one element with up to three attributes, so it is opened once if at least one of
  // them is set.
  if (l.beforeMm || l.afterMm || l.lineHeightPercent) {
    p += "<w:spacing";
    if (l.beforeMm) p += " w:before=\"" + twips(*l.beforeMm) + "\"";
    if (l.afterMm) p += " w:after=\"" + twips(*l.afterMm) + "\"";
    if (l.lineHeightPercent) {
      // With the rule "auto" the line height counts in 240ths of a single line: 115 percent gives
      // 115 * 240 / 100 = 276.
      p += " w:line=\"" + n(*l.lineHeightPercent * 240 / 100) +
           "\" w:lineRule=\"auto\"";
    }
    p += "/>";
  }
  // A paragraph has one `w:ind`, so a hanging indent of the look's own takes precedence over the
  // list's. Left and hanging are equal, which puts the first line at the margin and the following
  // lines at the indent.
  if (l.hangingMm > 0) {
    p += "<w:ind w:left=\"" + twips(l.hangingMm) + "\" w:hanging=\"" +
         twips(l.hangingMm) + "\"/>";
  } else if (indentMm > 0) {
    p += "<w:ind w:left=\"" + twips(indentMm) + "\"/>";
  }
  if (l.alignEnd) p += "<w:jc w:val=\"right\"/>";
  // A look counts outline levels from 1, with 0 for none, while the format counts from 0: level 1
  // is written as 0.
  if (l.outline > 0) p += "<w:outlineLvl w:val=\"" + n(l.outline - 1) + "\"/>";
  return p;
}

std::string runProperties(const Look& l) {
  std::string r;
  if (l.bold) r += "<w:b/><w:bCs/>";
  if (l.colour) r += std::string("<w:color w:val=\"") + l.colour + "\"/>";
  if (l.fontPt) {
    // Half points allow sizes such as 10.5 pt, written as 21. The size stands twice because
    // complex scripts have a property of their own, as bold does above.
    const std::string half = n(std::lround(*l.fontPt * 2));
    r += "<w:sz w:val=\"" + half + "\"/><w:szCs w:val=\"" + half + "\"/>";
  }
  return r;
}

// A run of text; spaces at either end are kept.
void run(XmlWriter& x, const std::string& text, const char* style = nullptr) {
  x.open("w:r");
  // Run properties have to come before the run's text. The style is the id of a character style
  // that styles() defines; without one the run looks as its paragraph does.
  if (style != nullptr) {
    x.open("w:rPr").empty("w:rStyle", {{"w:val", style}}).close();
  }
  x.element("w:t", text, {{"xml:space", "preserve"}});
  x.close();
}

// Collects the document while office::writeOffice calls it and writes the XML parts in finish().
// Each paragraph is held back in `pending_` until the next call shows whether it ends a section,
// and then moves to `body_`. Parts and lists are merely recorded as they begin, since footers,
// relationships and numbering are made from these records at the end.
class DocxDialect : public office::Dialect {
 public:
  // picture() refers to a PNG and an SVG for each graph, so the package needs both files.
  bool pngBeside() const override { return true; }
  // The path without its extension. It has to agree with the targets in documentRelationships(),
  // which leave out "word/" because they are relative to that folder. The parameter hides the
  // helper n() here, hence std::to_string.
  std::string pictureName(int n) const override {
    return "word/media/graph" + std::to_string(n);
  }

  void begin(const office::DocumentInfo& info, io::ZipWriter&) override {
    // Kept for finish(), which needs the title and the code; the styles depend on the spacing
    // given here.
    info_ = info;
    styles_ = office::paragraphStyles(info.spaceMm);
  }

  void beginPart(const PartPage& part) override {
    // The section's properties go into its last paragraph, except for the
    // document's last section, whose properties close the body.
    if (ended_ > 0) flush(sectionProperties(ended_ - 1));
    ended_ = 0;
    parts_.push_back(part);
  }
  // Whether this was the last part is not known yet, so the section is closed by the next
  // beginPart() or, for the last one, by addDocument().
  void endPart() override { ended_ = parts_.size(); }

  // The list's place in `lists_`, counted from 1, becomes its `w:numId`. Counting from 1 matters,
  // since the id 0 means no numbering in WordprocessingML.
  void beginList(int start) override { lists_.push_back(start); }
  void beginItem() override {
    // The item's first paragraph takes the number and clears `itemFirst_`; the paragraphs after it
    // are just indented.
    inItem_ = true;
    itemFirst_ = true;
  }
  void endItem() override { inItem_ = false; }
  // Nothing to close: the paragraphs name their numbering themselves, and the next beginList()
  // starts a new one.
  void endList() override {}

  // The key's section has two columns.
  void beginColumns() override {}
  void endColumns() override {}

  void paragraph(const office::Paragraph& p) override {
    // Another paragraph follows the one held back, so that one does not end its section and goes
    // out without section properties.
    flush("");
    std::string numbering;
    double indent = 0;
    if (inItem_ && itemFirst_) {
      // The size of `lists_` is the id of the list begun last, so lists may follow one another but
      // not nest.
      numbering = "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"" +
                  n(long(lists_.size())) + "\"/></w:numPr>";
      itemFirst_ = false;
    } else if (inItem_) {
      // Lines the item's further paragraphs up with the text beside the number, which numbering()
      // indents by the same amount.
      indent = office::kListIndentMm;
    }
    // The schema wants the style first. The paragraph's own properties follow and override what
    // the style sets.
    pending_.properties = "<w:pStyle w:val=\"" + std::string(p.style->id) +
                          "\"/>" +
                          paragraphProperties(p.own, numbering, indent);
    XmlWriter x;
    for (const Inline& i : p.content) inlineContent(x, i);
    pending_.content = x.take();
    pending_.waiting = true;
  }

  void finish(io::ZipWriter& zip, int pictures) override {
    // The document's last paragraph goes out without section properties, because addDocument()
    // writes those of the last section at the end of the body. This has to come before
    // addDocument(), which reads `body_`.
    flush("");
    zip.add("[Content_Types].xml", contentTypes());
    zip.add("_rels/.rels", packageRelationships());
    zip.add("docProps/core.xml", coreProperties());
    addDocument(zip);
    zip.add("word/_rels/document.xml.rels", documentRelationships(pictures));
    zip.add("word/styles.xml", styles());
    zip.add("word/numbering.xml", numbering());
    zip.add("word/settings.xml", settings());
    // One footer for each part, named from 1. The content types, the relationships and the section
    // properties count over the same `parts_`, so the names and ids agree.
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      zip.add("word/footer" + n(long(i) + 1) + ".xml", footer(parts_[i]));
    }
  }

 private:
  // Relationship ids: footers, and two for each picture.
  static std::string footerId(std::size_t i) { return "rIdF" + n(long(i) + 1); }
  // The letter keeps the ids of footers and pictures apart: picture 3 has rIdP3 and rIdS3, the
  // third footer rIdF3.
  static std::string pngId(int i) { return "rIdP" + n(i); }
  static std::string svgId(int i) { return "rIdS" + n(i); }

  // Writes the paragraph held back, with the section's properties where
  // it ends a section.
  void flush(const std::string& section) {
    if (!pending_.waiting) return;
    // Section properties come after the other paragraph properties in the schema, so they are
    // added last inside `w:pPr`.
    body_ += "<w:p><w:pPr>" + pending_.properties + section + "</w:pPr>" +
             pending_.content + "</w:p>\n";
    // Also clears `waiting`, so that a second flush cannot write the paragraph again.
    pending_ = {};
  }

  void inlineContent(XmlWriter& x, const Inline& i) {
    switch (i.kind) {
      case Inline::Kind::kText:
        run(x, i.text);
        break;
      case Inline::Kind::kFormula:
        run(x, i.text, office::kFormula.id);
        break;
      case Inline::Kind::kBold:
        run(x, i.text, office::kBold.id);
        break;
      case Inline::Kind::kTab:
        // Tabs and line breaks are elements inside a run; as plain characters in the text they
        // would not be kept as such.
        x.markup("<w:r><w:tab/></w:r>");
        break;
      case Inline::Kind::kBreak:
        x.markup("<w:r><w:br/></w:r>");
        break;
      case Inline::Kind::kPicture:
        picture(x, i);
        break;
    }
  }

  void picture(XmlWriter& x, const Inline& i) const {
    // The picture's number gives the ids of its properties and, through pngId() and svgId(), the
    // relationships to its files.
    const std::string id = n(i.picture);
    // The size is written twice, as the space in the line and as the extent of the shape. Both use
    // these strings so that they cannot differ.
    const std::string cx = emu(i.widthMm), cy = emu(i.heightMm);
    x.markup("<w:r><w:drawing>");
    x.open("wp:inline",
           {{"distT", "0"}, {"distB", "0"}, {"distL", "0"}, {"distR", "0"}});
    x.empty("wp:extent", {{"cx", cx}, {"cy", cy}});
    x.empty("wp:docPr",
            {{"id", id}, {"name", "Graph " + id}, {"descr", i.text}});
    x.markup(
        "<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/>"
        "</wp:cNvGraphicFramePr><a:graphic><a:graphicData uri=\"http://"
        "schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
        "<pic:nvPicPr>");
    x.empty("pic:cNvPr",
            {{"id", id}, {"name", "graph" + id + ".svg"}, {"descr", i.text}});
    x.markup("<pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>");
    // The PNG is the picture proper and the SVG an extension to it. A reader that does not know
    // the extension passes over it and shows the PNG.
    x.open("a:blip", {{"r:embed", pngId(i.picture)}});
    x.markup(
        "<a:extLst><a:ext uri=\"{96DAC541-7B7A-43D3-8B79-37D633B846F1}\">"
        "<asvg:svgBlip xmlns:asvg=\"http://schemas.microsoft.com/office/"
        "drawing/2016/SVG/main\" r:embed=\"" +
        svgId(i.picture) + "\"/></a:ext></a:extLst>");
    // Closes `a:blip`. Elements written through markup() are closed by hand in later pieces, so
    // the order of the pieces has to stay as it is.
    x.close();
    x.markup(
        "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>"
        "<a:xfrm><a:off x=\"0\" y=\"0\"/>");
    x.empty("a:ext", {{"cx", cx}, {"cy", cy}});
    x.markup(
        "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
        "</pic:spPr></pic:pic></a:graphicData></a:graphic>");
    x.close().markup("</w:drawing></w:r>");
  }

  std::string sectionProperties(std::size_t i) const {
    const PartPage& p = parts_[i];
    // The key has margins of its own. The bottom margin is a fifth larger and the footer stands
    // half a margin from the edge: a margin of 20 mm gives 24 mm below and the footer at 10 mm.
    const double margin = p.key ? office::kKeyMarginMm : office::kMarginMm;
    return "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"" +
           footerId(i) + "\"/><w:type w:val=\"nextPage\"/><w:pgSz w:w=\"" +
           twips(office::kPageWidthMm) + "\" w:h=\"" +
           twips(office::kPageHeightMm) + "\"/><w:pgMar w:top=\"" +
           twips(margin) + "\" w:right=\"" + twips(margin) + "\" w:bottom=\"" +
           twips(margin * 1.2) + "\" w:left=\"" + twips(margin) +
           "\" w:header=\"" + twips(margin / 2) + "\" w:footer=\"" +
           twips(margin / 2) +
           "\" w:gutter=\"0\"/><w:pgNumType w:start=\"1\"/>" +
           (p.key ? "<w:cols w:num=\"2\" w:space=\"" +
                        twips(office::kColumnGapMm) + "\"/>"
                  : "<w:cols w:space=\"720\"/>") +
           "</w:sectPr>";
  }

  // The document around its body, which is large: it goes into the
  // package as it stands.
  void addDocument(io::ZipWriter& zip) const {
    // Declares the prefixes that the fragments in `body_` use without declaring them, such as
    // `wp`, `a` and `pic` in picture(). A new prefix there needs its namespace here.
    const std::string head =
        std::string(kXml) + "<w:document xmlns:w=\"" + kW + "\" xmlns:r=\"" +
        kR +
        "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
        "wordprocessingDrawing\" xmlns:a=\"http://schemas.openxmlformats."
        "org/drawingml/2006/main\" xmlns:pic=\"http://schemas."
        "openxmlformats.org/drawingml/2006/picture\"><w:body>\n";
    // The last section's properties are a child of the body and stand after its last paragraph. A
    // document without parts has none.
    const std::string tail =
        (parts_.empty() ? std::string()
                        : sectionProperties(parts_.size() - 1)) +
        "</w:body></w:document>\n";
    zip.add("word/document.xml", {head, body_, tail});
  }

  std::string footer(const PartPage& p) const {
    // The tabs put the middle text at half the text width and the page number flush right at its
    // full width, 85 and 170 mm for a width of 170 mm. The width has to follow the same choice as
    // the margins in sectionProperties().
    const double width = p.key ? office::kKeyTextWidthMm : office::kTextWidthMm;
    const Look tabs = Look()
                          .tab(width / 2, TabStop::Align::kCenter)
                          .tab(width, TabStop::Align::kRight);
    XmlWriter x;
    x.markup(kXml).markup(std::string("<w:ftr xmlns:w=\"") + kW +
                          "\" xmlns:r=\"" + kR + "\"><w:p><w:pPr>");
    x.empty("w:pStyle", {{"w:val", paragraphStyle(office::Style::kFooter).id}});
    x.markup(paragraphProperties(tabs, "", 0)).markup("</w:pPr>");
    run(x, "Code: " + info_.code);
    x.markup("<w:r><w:tab/></w:r>");
    run(x, p.footer);
    x.markup("<w:r><w:tab/></w:r>");
    run(x, "Seite ");
    x.open("w:fldSimple", {{"w:instr", " PAGE "}});
    // The stored result of the field, which stands there until a program works out the page
    // number.
    run(x, "1");
    x.close().markup("</w:p></w:ftr>\n");
    return x.take();
  }

  std::string contentTypes() const {
    XmlWriter x;
    x.markup(kXml);
    x.open("Types", {{"xmlns",
                      "http://schemas.openxmlformats.org/package/"
                      "2006/content-types"}});
    const auto byExtension = [&](const char* e, const std::string& type) {
      x.empty("Default", {{"Extension", e}, {"ContentType", type}});
    };
    // A default holds for every file with the extension. Word's parts end in .xml too, so each of
    // them needs an override below to be more than plain XML.
    byExtension("rels",
                "application/vnd.openxmlformats-package.relationships+xml");
    byExtension("xml", "application/xml");
    byExtension("png", "image/png");
    byExtension("svg", "image/svg+xml");
    const auto part = [&](const std::string& name, const std::string& type) {
      x.empty("Override", {{"PartName", name}, {"ContentType", type}});
    };
    part("/word/document.xml", std::string(kWord) + "document.main+xml");
    part("/word/styles.xml", std::string(kWord) + "styles+xml");
    part("/word/numbering.xml", std::string(kWord) + "numbering+xml");
    part("/word/settings.xml", std::string(kWord) + "settings+xml");
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      part("/word/footer" + n(long(i) + 1) + ".xml",
           std::string(kWord) + "footer+xml");
    }
    part("/docProps/core.xml",
         "application/vnd.openxmlformats-package.core-properties+xml");
    x.close().newline();
    return x.take();
  }

  static void relationship(XmlWriter& x, const std::string& id,
                           const std::string& type, const std::string& target) {
    x.empty("Relationship", {{"Id", id}, {"Type", type}, {"Target", target}});
  }

  static std::string packageRelationships() {
    XmlWriter x;
    x.markup(kXml);
    x.open("Relationships", {{"xmlns",
                              "http://schemas.openxmlformats.org/"
                              "package/2006/relationships"}});
    // Targets here are relative to the root of the package, so they name the folder; those in
    // documentRelationships() are relative to "word/".
    relationship(x, "rId1", std::string(kR) + "/officeDocument",
                 "word/document.xml");
    relationship(x, "rId2",
                 "http://schemas.openxmlformats.org/package/2006/"
                 "relationships/metadata/core-properties",
                 "docProps/core.xml");
    x.close().newline();
    return x.take();
  }

  std::string documentRelationships(int pictures) const {
    const std::string base = std::string(kR) + "/";
    XmlWriter x;
    x.markup(kXml);
    x.open("Relationships", {{"xmlns",
                              "http://schemas.openxmlformats.org/"
                              "package/2006/relationships"}});
    relationship(x, "rIdStyles", base + "styles", "styles.xml");
    relationship(x, "rIdNumbering", base + "numbering", "numbering.xml");
    relationship(x, "rIdSettings", base + "settings", "settings.xml");
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      relationship(x, footerId(i), base + "footer",
                   "footer" + n(long(i) + 1) + ".xml");
    }
    // Pictures are numbered from 1 up to and including the count, as in the names that
    // pictureName() gives.
    for (int i = 1; i <= pictures; ++i) {
      const std::string name = "media/graph" + n(i);
      relationship(x, pngId(i), base + "image", name + ".png");
      relationship(x, svgId(i), base + "image", name + ".svg");
    }
    x.close().newline();
    return x.take();
  }

  std::string coreProperties() const {
    XmlWriter x;
    x.markup(kXml);
    x.open("cp:coreProperties",
           {{"xmlns:cp",
             "http://schemas.openxmlformats.org/package/2006/"
             "metadata/core-properties"},
            {"xmlns:dc", "http://purl.org/dc/elements/1.1/"}});
    x.element("dc:title", info_.title);
    x.element("dc:creator", "tangent-sheet");
    x.element("dc:language", "de-DE");
    x.close().newline();
    return x.take();
  }

  std::string styles() const {
    XmlWriter x;
    x.markup(kXml).markup(std::string("<w:styles xmlns:w=\"") + kW + "\">");
    // Holds for all text that no style changes: 22 half points are 11 pt, and paragraphs have no
    // space after them unless a look sets it.
    x.markup(
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New "
        "Roman\" w:hAnsi=\"Times New Roman\" w:eastAsia=\"Times New Roman\" "
        "w:cs=\"Times New Roman\"/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/>"
        "<w:lang w:val=\"de-DE\" w:eastAsia=\"de-DE\" w:bidi=\"ar-SA\"/>"
        "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing "
        "w:after=\"0\"/></w:pPr></w:pPrDefault></w:docDefaults>");
    for (const office::ParagraphStyle& s : styles_) {
      // The first style is recognised by its address, so the loop has to go over references; a
      // copy would never compare equal.
      const bool standard = &s == &styles_.front();
      if (standard) {
        // Word's own style of every paragraph, which it shows in its
        // language's name.
        x.open(
            "w:style",
            {{"w:type", "paragraph"}, {"w:default", "1"}, {"w:styleId", s.id}});
        x.empty("w:name", {{"w:val", "Normal"}});
      } else {
        x.open("w:style", {{"w:type", "paragraph"},
                           {"w:customStyle", "1"},
                           {"w:styleId", s.id}});
        x.empty("w:name", {{"w:val", s.shown}});
        // The other styles build on the first one and inherit what their own look leaves unset.
        x.empty("w:basedOn", {{"w:val", styles_.front().id}});
      }
      x.empty("w:qFormat");
      x.markup("<w:pPr>" + paragraphProperties(s.look, "", 0) + "</w:pPr>");
      x.markup("<w:rPr>" + runProperties(s.look) + "</w:rPr>");
      x.close();
    }
    x.markup(
        "<w:style w:type=\"character\" w:default=\"1\" "
        "w:styleId=\"Absatzstandardschriftart\"><w:name w:val=\"Default "
        "Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/>"
        "</w:style>");
    // The two styles that inlineContent() names in its runs. Their ids come from the same
    // constants, so a run cannot name a style that is not defined here.
    for (const office::CharacterStyle* c :
         {&office::kFormula, &office::kBold}) {
      x.open("w:style", {{"w:type", "character"},
                         {"w:customStyle", "1"},
                         {"w:styleId", c->id}});
      x.empty("w:name", {{"w:val", c->shown}});
      x.empty("w:qFormat");
      // `w:noProof` keeps the spelling checker from marking formulas.
      x.markup(std::string("<w:rPr>") + (c->bold ? "<w:b/><w:bCs/>" : "") +
               (c->formula ? "<w:noProof/>" : "") + "</w:rPr>");
      x.close();
    }
    x.markup("</w:styles>\n");
    return x.take();
  }

  std::string numbering() const {
    // The tasks' numbers: "1." hanging left of the text.
    const std::string indent = twips(office::kListIndentMm);
    // One abstract definition holds the look of the numbers for all lists. The schema wants it
    // before the `w:num` elements that refer to it.
    std::string s =
        std::string(kXml) + "<w:numbering xmlns:w=\"" + kW +
        "\"><w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType "
        "w:val=\"singleLevel\"/><w:name w:val=\"Aufgabenliste\"/><w:lvl "
        "w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
        "<w:lvlText w:val=\"%1.\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:tabs>"
        "<w:tab w:val=\"num\" w:pos=\"" +
        indent + "\"/></w:tabs><w:ind w:left=\"" + indent + "\" w:hanging=\"" +
        indent + "\"/></w:pPr></w:lvl></w:abstractNum>";
    // Each list has its own `w:num` with its own start, or Word would count on from the list
    // before. Lists starting at 1 and 5 become id 1 with start 1 and id 2 with start 5.
    for (std::size_t i = 0; i < lists_.size(); ++i) {
      s += "<w:num w:numId=\"" + n(long(i) + 1) +
           "\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\">"
           "<w:startOverride w:val=\"" +
           n(lists_[i]) + "\"/></w:lvlOverride></w:num>";
    }
    return s + "</w:numbering>\n";
  }

  static std::string settings() {
    // Compatibility mode 15 is the current layout of Word; without the setting Word opens the
    // document in a compatibility mode for older versions.
    return std::string(kXml) + "<w:settings xmlns:w=\"" + kW +
           "\"><w:defaultTabStop w:val=\"709\"/><w:autoHyphenation/>"
           "<w:characterSpacingControl w:val=\"doNotCompress\"/><w:compat>"
           "<w:compatSetting w:name=\"compatibilityMode\" "
           "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/>"
           "</w:compat><w:themeFontLang w:val=\"de-DE\"/></w:settings>\n";
  }

  const office::ParagraphStyle& paragraphStyle(office::Style s) const {
    return office::paragraphStyle(styles_, s);
  }

  // The paragraph held back: its properties without the enclosing `w:pPr`, so that a section can
  // still be added, and its finished runs.
  struct Pending {
    std::string properties, content;
    bool waiting = false;
  };

  office::DocumentInfo info_;
  std::vector<office::ParagraphStyle> styles_;
  // In document order and never shortened; a part's index gives its footer's name and relationship
  // id.
  std::vector<PartPage> parts_;
  std::size_t ended_ = 0;   // the part just ended, from 1, until the next
  std::vector<int> lists_;  // the first number of each list
  bool inItem_ = false, itemFirst_ = false;
  Pending pending_;
  // The paragraphs already written out, as XML. Pictures appear here as references, not as data.
  std::string body_;
};

}  // namespace

void writeDocx(const Sheet& sheet, io::ByteSink& out) {
  // A new dialect for each document: its parts, lists and body grow with every call, and finish()
  // does not empty them.
  DocxDialect dialect;
  office::writeOffice(sheet, dialect, out);
}

std::string renderDocx(const Sheet& sheet) {
  std::string out;
  // The sink appends to `out`, which is complete once writeDocx() has returned.
  io::StringSink sink(out);
  writeDocx(sheet, sink);
  return out;
}

}  // namespace tangent::sheet
