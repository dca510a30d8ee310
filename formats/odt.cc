// The sheet as an OpenDocument text (.odt) for LibreOffice and Word: the
// office writer's document (formats/office.h) in ODF's words. A part
// starts with a paragraph whose automatic style names the part's master
// page, which holds its footer and restarts the page numbers; a list is a
// text:list; the key's columns are a section; a graph is its SVG alone,
// which LibreOffice draws.
#include <map>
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

// Attribute pairs that openRoot() puts on the root of content.xml, styles.xml and meta.xml. The
// last pair is no namespace but the ODF version, which each of these roots carries too. The
// manifest writes a root of its own.
constexpr const char* kNamespaces[][2] = {
    {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"xmlns:draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"xmlns:xlink", "http://www.w3.org/1999/xlink"},
    {"xmlns:dc", "http://purl.org/dc/elements/1.1/"},
    {"xmlns:meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
    {"office:version", "1.2"},
};

constexpr const char* kXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr const char* kMediaType = "application/vnd.oasis.opendocument.text";

// A length with two decimals: 2.5 becomes "2.50mm". A value that rounds to zero from below loses
// its minus sign in office::fixed().
std::string mm(double v) { return office::fixed(v, 2) + "mm"; }

// The root element of a part, with every namespace.
void openRoot(XmlWriter& x, const char* tag) {
  // The root goes out as raw markup and not through open(), so the writer does not count it as an
  // open element: each caller writes the end tag itself.
  x.markup(kXml).markup("<").markup(tag);
  for (const auto& [name, value] : kNamespaces) {
    x.markup(" ").markup(name).markup("=\"").markup(value).markup("\"");
  }
  x.markup(">\n");
}

// A look's properties as ODF writes them. Tab stops stand from the
// paragraph's indent, which for a list item is the list's.
void properties(XmlWriter& x, const Look& l) {
  // The attributes are gathered first, so that the element can be left out when there is nothing
  // to say. An unset value writes no attribute and is inherited from the parent style.
  XmlWriter p;
  if (l.beforeMm) p.markup(" fo:margin-top=\"" + mm(*l.beforeMm) + "\"");
  if (l.afterMm) p.markup(" fo:margin-bottom=\"" + mm(*l.afterMm) + "\"");
  if (l.lineHeightPercent) {
    p.markup(" fo:line-height=\"" + std::to_string(*l.lineHeightPercent) +
             "%\"");
  }
  if (l.alignEnd) p.markup(" fo:text-align=\"end\"");
  // This has three states: unset inherits, true writes "always" and false writes "auto". The last
  // is needed to undo a parent's "always", as for a key entry without a graph.
  if (l.keepWithNext) {
    p.markup(std::string(" fo:keep-with-next=\"") +
             (*l.keepWithNext ? "always" : "auto") + "\"");
  }
  if (l.keepTogether) {
    p.markup(std::string(" fo:keep-together=\"") +
             (*l.keepTogether ? "always" : "auto") + "\"");
  }
  // Tab stops are children of this element, so it is also needed when a look has tabs but no
  // attribute.
  if (!p.str().empty() || !l.tabs.empty()) {
    x.markup("<style:paragraph-properties" + p.str());
    if (l.tabs.empty()) {
      x.markup("/>");
    } else {
      x.markup("><style:tab-stops>");
      for (const TabStop& t : l.tabs) {
        // Only the indent held by this same look is taken off. The task style has both its tab and
        // its indent in one look; the grades' tab at 55 has no indent and stays "55.00mm".
        x.markup("<style:tab-stop style:position=\"" + mm(t.mm - l.hangingMm) +
                 "\"");
        // A left tab gets no type, since left is ODF's default.
        if (t.align == TabStop::Align::kCenter) {
          x.markup(" style:type=\"center\"");
        } else if (t.align == TabStop::Align::kRight) {
          x.markup(" style:type=\"right\"");
        }
        if (t.rule) {
          x.markup(" style:leader-style=\"solid\" style:leader-text=\"_\"");
        }
        x.markup("/>");
      }
      x.markup("</style:tab-stops></style:paragraph-properties>");
    }
  }
  // The text properties come after the paragraph properties, as ODF orders them.
  // AutomaticStyles::of() also relies on this when it looks for the paragraph properties at the
  // very start.
  std::string t;
  // The size is rounded to whole points, so a fractional size would not survive.
  if (l.fontPt) t += " fo:font-size=\"" + office::fixed(*l.fontPt, 0) + "pt\"";
  if (l.bold) t += " fo:font-weight=\"bold\"";
  if (l.colour) t += std::string(" fo:color=\"#") + l.colour + "\"";
  if (!t.empty()) x.markup("<style:text-properties" + t + "/>");
}

// The automatic styles of one part of the package, made where a paragraph
// needs more than its style: each look once, named in the order of first
// use.
class AutomaticStyles {
 public:
  // The prefix begins each generated name: "P" gives P1, P2 and so on for the content, "F" gives
  // F1 for the footers.
  explicit AutomaticStyles(std::string prefix) : prefix_(std::move(prefix)) {}

  // The name of the style based on `parent` with `own` and, where given,
  // the master page whose first page it opens, numbered 1.
  std::string of(const std::string& parent, const Look& own,
                 const std::string& masterPage) {
    // The look is compared by the XML it gives, not field by field. Fields that properties() does
    // not write, such as the outline level, therefore do not make a new style.
    XmlWriter body;
    properties(body, own);
    // The newlines keep parent, master page and properties apart in the key, so that different
    // triples do not run together into the same string.
    std::string key = parent + "\n" + masterPage + "\n" + body.str();
    const auto found = names_.find(key);
    if (found != names_.end()) return found->second;
    // The number is taken before the new entry goes in: with two styles known, the next one is
    // "P3".
    const std::string name = prefix_ + std::to_string(names_.size() + 1);
    names_.emplace(std::move(key), name);
    XmlWriter x;
    x.markup("<style:style style:name=\"" + name +
             "\" style:family=\"paragraph\" style:parent-style-name=\"");
    x.text(parent);
    x.markup("\"");
    if (!masterPage.empty()) {
      x.markup(" style:master-page-name=\"");
      x.text(masterPage);
      x.markup("\"");
    }
    x.markup(">");
    std::string props = body.str();
    if (!masterPage.empty()) {
      // The part's pages count from 1.
      const std::string open = "<style:paragraph-properties";
      // Tests whether the properties start with the paragraph element. If so, the page number goes
      // in right behind the tag's name, before its other attributes; if not, a paragraph element
      // holding only the page number is put in front of any text properties.
      if (props.rfind(open, 0) == 0) {
        props.insert(open.size(), " style:page-number=\"1\"");
      } else {
        props = open + " style:page-number=\"1\"/>" + props;
      }
    }
    x.markup(props).markup("</style:style>\n");
    xml_ += x.take();
    return name;
  }

  // Complete only once the last paragraph that needs a style has been passed to of().
  const std::string& xml() const { return xml_; }

 private:
  std::string prefix_;
  std::map<std::string, std::string> names_;
  std::string xml_;
};

// Turns the office writer's calls into the parts of an ODF package. The paragraphs collect in
// body_ and their styles in content_, and nothing but the mimetype is written before finish():
// content.xml opens with the automatic styles, which are known only after the last paragraph. The
// pictures are put into the package by the office writer in the meantime. One object serves one
// document, since its state is not reset.
class OdtDialect : public office::Dialect {
 public:
  // With false, the office writer adds only the SVG of each picture and draws no PNG.
  bool pngBeside() const override { return false; }
  // The path without its extension. The office writer stores the file under this name, and the
  // link in the text and the manifest entry are built from it, so all three stay in step.
  std::string pictureName(int n) const override {
    return "Pictures/graph" + std::to_string(n);
  }

  void begin(const office::DocumentInfo& info, io::ZipWriter& zip) override {
    // Kept until finish(), where the footers need the code and meta.xml the title.
    info_ = info;
    styles_ = office::paragraphStyles(info.spaceMm);
    // First and stored, so that a reader knows the file by its bytes.
    zip.add("mimetype", kMediaType);
  }

  void beginPart(const PartPage& part) override {
    // Kept for the whole document, because styles() writes a master page for each part at the end.
    parts_.push_back(part);
    // Nothing is written here: the next paragraph takes up the flag and opens the part's page
    // through its style.
    startsPart_ = true;
  }
  // Nothing to close, as the page change hangs on the first paragraph of the part that follows.
  void endPart() override {}

  void beginList(int start) override {
    body_.markup("<text:list text:style-name=\"Aufgabenliste\">\n");
    // Held back for the first item, since the number is written on the item and not on the list.
    start_ = start;
  }
  void beginItem() override {
    // Only the first item states its number; the others count on. After beginList(5) the first
    // item carries the start value 5, start_ drops to 0, and the next two items are numbered 6 and
    // 7 by the reader.
    if (start_ > 0) {
      body_.open("text:list-item",
                 {{"text:start-value", std::to_string(start_)}});
      start_ = 0;
    } else {
      body_.open("text:list-item");
    }
  }
  void endItem() override { body_.close().newline(); }
  void endList() override { body_.markup("</text:list>\n"); }

  void beginColumns() override {
    // The part's name serves as the section's name, for instance "Loesungen_B" for the key of
    // "Gruppe B". beginPart() must have run before, or parts_ has no last element.
    body_.open("text:section", {{"text:style-name", "Spalten"},
                                {"text:name", parts_.back().name}});
    body_.newline();
  }
  void endColumns() override { body_.close().newline(); }

  void paragraph(const office::Paragraph& p) override {
    // The style table's id is used as it is unless the paragraph opens a part or has a look of its
    // own; then a style derived from it takes its place.
    std::string style = p.style->id;
    if (startsPart_ || !p.own.empty()) {
      // The master page's name goes only to the first paragraph of a part. Passing it for a later
      // one would start a new page there and count from 1 again.
      style = content_.of(style, p.own,
                          startsPart_ ? parts_.back().name : std::string());
      startsPart_ = false;
    }
    // The level comes from the named style, not from the paragraph's own look. A level above 0
    // makes a real heading: the sheet's title has 1, the key's heading 2.
    const int level = p.style->look.outline;
    if (level > 0) {
      body_.open("text:h", {{"text:style-name", style},
                            {"text:outline-level", std::to_string(level)}});
    } else {
      body_.open("text:p", {{"text:style-name", style}});
    }
    for (const Inline& i : p.content) inlineContent(i);
    body_.close().newline();
  }

  // Runs after the last part, when the styles, the list of parts and the number of pictures are
  // final.
  void finish(io::ZipWriter& zip, int pictures) override {
    addContent(zip);
    zip.add("styles.xml", styles());
    zip.add("meta.xml", meta());
    zip.add("META-INF/manifest.xml", manifest(pictures));
  }

 private:
  void inlineContent(const Inline& i) {
    switch (i.kind) {
      case Inline::Kind::kText:
        body_.text(i.text);
        break;
      case Inline::Kind::kFormula:
        // The character style turns hyphenation off for the formula.
        body_.element("text:span", i.text,
                      {{"text:style-name", office::kFormula.id}});
        break;
      case Inline::Kind::kBold:
        body_.element("text:span", i.text,
                      {{"text:style-name", office::kBold.id}});
        break;
      case Inline::Kind::kTab:
        body_.empty("text:tab");
        break;
      case Inline::Kind::kBreak:
        body_.empty("text:line-break");
        break;
      case Inline::Kind::kPicture:
        // Anchored as a character, the frame stands in its paragraph's line, so the paragraph's
        // spacing and its keeping with the next apply to the picture.
        body_.open("draw:frame",
                   {{"draw:style-name", "Bild"},
                    {"draw:name", "Graph " + std::to_string(i.picture)},
                    {"text:anchor-type", "as-char"},
                    {"svg:width", mm(i.widthMm)},
                    {"svg:height", mm(i.heightMm)},
                    {"draw:z-index", "0"}});
        body_.empty("draw:image",
                    {{"xlink:href", pictureName(i.picture) + ".svg"},
                     {"xlink:type", "simple"},
                     {"xlink:show", "embed"},
                     {"xlink:actuate", "onLoad"}});
        // For a picture, the inline's text is the graph's title.
        body_.element("svg:title", i.text);
        body_.close();
        break;
    }
  }

  // The content around its body, which is large: it goes into the
  // package as it stands.
  void addContent(io::ZipWriter& zip) {
    XmlWriter head;
    openRoot(head, "office:document-content");
    head.markup("<office:automatic-styles>\n").markup(content_.xml());
    // The names "Spalten" and "Bild" are the ones beginColumns() and inlineContent() refer to.
    // Both styles are fixed, so they are written here and not through AutomaticStyles.
    head.markup(
        "<style:style style:name=\"Spalten\" style:family=\"section\">"
        "<style:section-properties text:dont-balance-text-columns=\"false\">"
        "<style:columns fo:column-count=\"2\" fo:column-gap=\"" +
        office::fixed(office::kColumnGapMm, 0) +
        "mm\"/>"
        "</style:section-properties></style:style>\n"
        "<style:style style:name=\"Bild\" style:family=\"graphic\">"
        "<style:graphic-properties style:vertical-pos=\"top\" "
        "style:vertical-rel=\"baseline\" fo:border=\"none\" "
        "fo:padding=\"0mm\"/></style:style>\n");
    head.markup("</office:automatic-styles>\n<office:body>\n<office:text>\n");
    // Handed over in three pieces, so that the body need not be joined with the rest into another
    // large string. The last piece closes what the head opened as raw markup.
    zip.add("content.xml",
            {head.str(), body_.str(),
             "</office:text>\n</office:body>\n</office:document-content>\n"});
  }

  std::string styles() {
    XmlWriter x;
    openRoot(x, "office:document-styles");
    // The defaults on which the styles below build: German text in 11 pt with hyphenation, leaving
    // at least three characters on either side of a break.
    x.markup(
        "<office:font-face-decls><style:font-face style:name=\"Liberation "
        "Serif\" svg:font-family=\"'Liberation Serif'\" "
        "style:font-family-generic=\"roman\" style:font-pitch=\"variable\"/>"
        "</office:font-face-decls>\n<office:styles>\n"
        "<style:default-style style:family=\"paragraph\">"
        "<style:paragraph-properties fo:hyphenation-ladder-count=\"no-limit\"/>"
        "<style:text-properties style:font-name=\"Liberation Serif\" "
        "fo:language=\"de\" fo:country=\"DE\" fo:font-size=\"11pt\" "
        "fo:hyphenate=\"true\" fo:hyphenation-remain-char-count=\"3\" "
        "fo:hyphenation-push-char-count=\"3\"/></style:default-style>\n"
        "<style:default-style style:family=\"graphic\">"
        "<style:graphic-properties fo:border=\"none\"/>"
        "</style:default-style>\n");
    for (const office::ParagraphStyle& s : styles_) {
      x.markup("<style:style");
      x.markup(" style:name=\"").text(s.id).markup("\"");
      x.markup(" style:display-name=\"").text(s.shown).markup("\"");
      x.markup(" style:family=\"paragraph\"");
      // The first entry of the style table is the root of the others and gets no parent. The table
      // must therefore begin with the style whose id is "Standard".
      const bool standard = &s == &styles_.front();
      if (!standard) x.markup(" style:parent-style-name=\"Standard\"");
      if (s.look.outline > 0) {
        x.markup(" style:default-outline-level=\"" +
                 std::to_string(s.look.outline) + "\" style:class=\"chapter\"");
      }
      // Converted to a string so that the characters of the ids are compared.
      if (std::string(s.id) == paragraphStyle(office::Style::kFooter).id) {
        x.markup(" style:class=\"extra\"");
      }
      x.markup(">");
      properties(x, s.look);
      x.markup("</style:style>\n");
    }
    for (const office::CharacterStyle* c :
         {&office::kFormula, &office::kBold}) {
      x.markup("<style:style style:name=\"").text(c->id);
      x.markup("\" style:display-name=\"").text(c->shown);
      x.markup("\" style:family=\"text\"><style:text-properties");
      if (c->bold) x.markup(" fo:font-weight=\"bold\"");
      if (c->formula) x.markup(" fo:hyphenate=\"false\"");
      x.markup("/></style:style>\n");
    }
    // The tasks' numbers: "1." hanging left of the text.
    const std::string indent = mm(office::kListIndentMm);
    // The margin is the same kListIndentMm that the task style holds as its hanging indent.
    // properties() subtracts it from the task's tab stop, so both must change together for the
    // marks to stay at the right edge.
    x.markup(
        "<text:list-style style:name=\"Aufgabenliste\">"
        "<text:list-level-style-number text:level=\"1\" "
        "style:num-suffix=\".\" style:num-format=\"1\">"
        "<style:list-level-properties "
        "text:list-level-position-and-space-mode=\"label-alignment\">"
        "<style:list-level-label-alignment text:label-followed-by=\"listtab\""
        " text:list-tab-stop-position=\"" +
        indent + "\" fo:text-indent=\"-" + indent + "\" fo:margin-left=\"" +
        indent +
        "\"/></style:list-level-properties>"
        "</text:list-level-style-number></text:list-style>\n");
    x.markup("</office:styles>\n<office:automatic-styles>\n");
    // The two layouts that the master pages below choose between by PartPage::key.
    x.markup(pageLayout("Blatt", office::kMarginMm));
    x.markup(pageLayout("Schluessel", office::kKeyMarginMm));
    // The footers: the code, the part and the page number, each at a tab
    // stop across the text's width.
    AutomaticStyles footers("F");
    // Runs parallel to parts_: entry i is the footer style of part i.
    std::vector<std::string> footerStyles;
    for (const PartPage& p : parts_) {
      const double width =
          p.key ? office::kKeyTextWidthMm : office::kTextWidthMm;
      // For a text 170 mm wide, the stops would lie at 85 mm, centred, and 170 mm, right-aligned.
      const Look tabs = Look()
                            .tab(width / 2, TabStop::Align::kCenter)
                            .tab(width, TabStop::Align::kRight);
      // Parts of the same width get the same style back, so a sheet with several groups does not
      // repeat it. The empty master page keeps the footer from asking for a page change.
      footerStyles.push_back(
          footers.of(paragraphStyle(office::Style::kFooter).id, tabs, ""));
    }
    // Taken after the loop, when all footer styles exist, and before the automatic styles are
    // closed.
    x.markup(footers.xml());
    x.markup("</office:automatic-styles>\n<office:master-styles>\n");
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      const PartPage& p = parts_[i];
      // The name must equal the one paragraph() gives to the part's first style, as this is how
      // that paragraph finds its page and footer.
      x.open("style:master-page",
             {{"style:name", p.name},
              {"style:display-name", p.shown},
              {"style:page-layout-name", p.key ? "Schluessel" : "Blatt"}});
      x.open("style:footer")
          .open("text:p", {{"text:style-name", footerStyles[i]}});
      x.text("Code: " + info_.code).empty("text:tab").text(p.footer);
      x.empty("text:tab").text("Seite ");
      // The "1" is only the field's stored text; the reader puts the current page's number in its
      // place.
      x.element("text:page-number", "1", {{"text:select-page", "current"}});
      // Closes the paragraph, the footer and the master page, in that order.
      x.close().close().close().newline();
    }
    // Without a part there would be no master page at all, so a plain one with the sheet's layout
    // stands in.
    if (parts_.empty()) {
      x.markup(
          "<style:master-page style:name=\"Standard\" "
          "style:page-layout-name=\"Blatt\"/>\n");
    }
    x.markup("</office:master-styles>\n</office:document-styles>\n");
    return x.take();
  }

  // Looks in the table that begin() filled, and throws when the style is not in it.
  const office::ParagraphStyle& paragraphStyle(office::Style s) const {
    return office::paragraphStyle(styles_, s);
  }

  static std::string pageLayout(const std::string& name, double marginMm) {
    // The lower margin is shared out around the footer: 0.6 of it lies below and 0.4 between text
    // and footer. A margin of 20 mm gives 12.00mm and 8.00mm; the footer's own height comes on
    // top.
    return "<style:page-layout style:name=\"" + name +
           "\"><style:page-layout-properties fo:page-width=\"" +
           mm(office::kPageWidthMm) + "\" fo:page-height=\"" +
           mm(office::kPageHeightMm) +
           "\" style:print-orientation=\"portrait\" fo:margin-top=\"" +
           mm(marginMm) + "\" fo:margin-bottom=\"" + mm(marginMm * 0.6) +
           "\" fo:margin-left=\"" + mm(marginMm) + "\" fo:margin-right=\"" +
           mm(marginMm) +
           "\"/><style:footer-style><style:header-footer-properties "
           "fo:min-height=\"0mm\" fo:margin-top=\"" +
           mm(marginMm * 0.4) +
           "\"/></style:footer-style></style:page-layout>\n";
  }

  std::string meta() const {
    XmlWriter x;
    openRoot(x, "office:document-meta");
    x.open("office:meta");
    x.element("meta:generator", "tangent-sheet");
    x.element("dc:title", info_.title);
    x.element("dc:language", "de-DE");
    // close() ends office:meta; the root, written raw, is ended by hand.
    x.close().markup("</office:document-meta>\n");
    return x.take();
  }

  std::string manifest(int pictures) const {
    XmlWriter x;
    x.markup(kXml);
    x.open("manifest:manifest",
           {{"xmlns:manifest",
             "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"},
            {"manifest:version", "1.2"}});
    x.newline();
    auto file = [&](const std::string& path, const char* type) {
      x.markup(" ").empty(
          "manifest:file-entry",
          {{"manifest:full-path", path}, {"manifest:media-type", type}});
      x.newline();
    };
    // The entry "/" stands for the whole package, and its type must match the mimetype file, hence
    // the shared constant.
    x.markup(" ").empty("manifest:file-entry",
                        {{"manifest:full-path", "/"},
                         {"manifest:version", "1.2"},
                         {"manifest:media-type", kMediaType}});
    x.newline();
    for (const char* part : {"content.xml", "styles.xml", "meta.xml"}) {
      file(part, "text/xml");
    }
    // Counts from 1 because the office writer raises its counter before naming a picture: 3
    // pictures give graph1 to graph3, and 0 gives no entry.
    for (int n = 1; n <= pictures; ++n) {
      file(pictureName(n) + ".svg", "image/svg+xml");
    }
    x.close().newline();
    return x.take();
  }

  office::DocumentInfo info_;
  std::vector<office::ParagraphStyle> styles_;
  std::vector<PartPage> parts_;
  // Set by beginPart() and cleared by the first paragraph after it.
  bool startsPart_ = false;
  int start_ = 0;  // the number of the list's first item, until it opens
  // The paragraphs, lists and sections of all parts, written out by addContent().
  XmlWriter body_;
  AutomaticStyles content_{"P"};
};

}  // namespace

void writeOdt(const Sheet& sheet, io::ByteSink& out) {
  // A new dialect for each call, so nothing carries over from one sheet to the next.
  OdtDialect dialect;
  office::writeOffice(sheet, dialect, out);
}

// Builds the whole package in memory and returns its bytes, which are binary data and not text.
std::string renderOdt(const Sheet& sheet) {
  std::string out;
  io::StringSink sink(out);
  writeOdt(sheet, sink);
  return out;
}

}  // namespace tangent::sheet
