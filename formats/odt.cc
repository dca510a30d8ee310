// The sheet as an OpenDocument text (.odt) for LibreOffice and Word: the
// layout of the printed page in named styles that a teacher changes in one
// place (headings, tasks, their list, the key), every group and every
// group's key from a new page whose numbers start at 1, and the key's
// graphs as SVG pictures with a PNG beside them for readers without SVG.
#include <cstdio>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "formats/office.h"
#include "formats/page.h"
#include "io/utf8.h"
#include "io/zip.h"
#include "sheet/extras.h"
#include "sheet/kind.h"
#include "sheet/wording.h"

namespace tangent::sheet {
namespace {

using office::escapeXml;

constexpr const char* kNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:"
    "xsl-fo-compatible:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:"
    "svg-compatible:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " office:version=\"1.2\"";

constexpr const char* kXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string mm(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2fmm", v);
  return buffer;
}

// The text width of a page of tasks and of the key's.
constexpr double kTextWidthMm = office::kPageWidthMm - 2 * office::kMarginMm;
constexpr double kKeyTextWidthMm =
    office::kPageWidthMm - 2 * office::kKeyMarginMm;
// The indent of the task list, from the number to its text.
constexpr double kListIndentMm = 8;

// A paragraph style of office:styles: its name, the name the teacher sees,
// what it is based on and its properties.
std::string paragraphStyle(const std::string& name, const std::string& shown,
                           const std::string& parent,
                           const std::string& paragraph,
                           const std::string& text,
                           const std::string& extra = "") {
  return "<style:style style:name=\"" + name + "\" style:display-name=\"" +
         shown + "\" style:family=\"paragraph\"" +
         (parent.empty() ? "" : " style:parent-style-name=\"" + parent + "\"") +
         extra + ">" +
         (paragraph.empty()
              ? ""
              : "<style:paragraph-properties " + paragraph + "/>") +
         (text.empty() ? "" : "<style:text-properties " + text + "/>") +
         "</style:style>\n";
}

std::string rightTab(double positionMm) {
  return "<style:tab-stops><style:tab-stop style:position=\"" + mm(positionMm) +
         "\" style:type=\"right\"/></style:tab-stops>";
}

// One part of the sheet as it is printed: a group's tasks or its key.
struct PartPage {
  std::string name;    // the master page's: "Aufgaben_A"
  std::string shown;   // "Aufgaben A"
  std::string footer;  // "Gruppe A", "Lösungen – Gruppe A"
  bool key = false;
};

class OdtWriter : public PageWriter {
 public:
  const MathStyle& style() const override { return office::kStyle; }
  const MathStyle& workingStyle() const override {
    return office::kWorkingStyle;
  }

  void beginDocument(const Sheet& sheet) override {
    title_ = escapeXml(io::printableText(sheet.title));
    code_ = sheet.code;
    key_ = sheet.key;
    spaceMm_ = sheet.page.spaceMm;
  }

  void endDocument() override {}

  void beginTasks(const Part& part) override {
    beginPart(part, "Aufgaben", part.group);
    heading("Blatttitel", 1, title_);
    if (!part.group.empty()) paragraph("Gruppe", part.group);
    paragraph("Code", "Code: " + code_);
  }

  void nameLine() override {
    body_ += "<text:p text:style-name=\"Namenszeile\">" +
             std::string(kNameLabel) + ": <text:tab/> " + kClassLabel +
             ": <text:tab/> " + kDateLabel + ": <text:tab/></text:p>\n";
  }

  void totalMarks(int marks) override {
    paragraph("Punkte", "Punkte: ____ von " + std::to_string(marks));
  }

  void beginList(const std::string& instruction) override {
    if (!instruction.empty()) {
      body_ += "<text:p text:style-name=\"Anweisung\">" + runs(instruction) +
               "</text:p>\n";
    }
    firstItem_ = true;
  }

  void task(const TaskEntry& e) override {
    // With its answer under it, a task keeps with it on one page.
    std::string item =
        "<text:p text:style-name=\"" +
        std::string(e.withAnswer ? "Aufgabe_Loesung" : "Aufgabe") + "\">" +
        runs(e.text);
    if (e.marks > 0) item += "<text:tab/>(" + marksText(e.marks) + ")";
    item += "</text:p>\n";
    if (e.withAnswer) {
      item +=
          "<text:p text:style-name=\"Loesung\"><text:span "
          "text:style-name=\"Fett\">Lösung:</text:span> " +
          runs(e.answer) + "</text:p>\n";
      item += "<text:p text:style-name=\"Rechenweg\">" + steps(e.working) +
              "</text:p>\n";
      if (e.graph) item += graph(*e.task, office::kInlineGraphWidthMm);
    }
    if (e.spaceMm > 0) item += "<text:p text:style-name=\"Platz\"/>\n";
    if (e.number == 0) {
      body_ += item;
      return;
    }
    // A list of its own for each kind, numbered on from the one before.
    if (firstItem_) {
      body_ +=
          "<text:list text:style-name=\"Aufgabenliste\">\n"
          "<text:list-item text:start-value=\"" +
          std::to_string(e.number) + "\">";
      inList_ = true;
    } else {
      body_ += "<text:list-item>";
    }
    firstItem_ = false;
    body_ += item + "</text:list-item>\n";
  }

  void endList() override {
    if (inList_) body_ += "</text:list>\n";
    inList_ = false;
  }

  void endTasks(const Part&) override {}

  void beginKey(const Part& part) override {
    beginPart(part, "Loesungen",
              "Lösungen" + (part.group.empty() ? "" : " – " + part.group));
    // The key alone opens with the sheet's heading.
    if (key_ == KeyMode::Only && part.firstKey) {
      heading("Blatttitel", 1, title_);
      paragraph("Code", "Code: " + code_);
    }
    heading("Loesungen", 2,
            "Lösungen" + (part.group.empty() ? "" : " – " + part.group));
    // Two columns, filled in task order, as in the printed key.
    body_ += "<text:section text:style-name=\"Spalten\" text:name=\"" +
             pages_.back().name + "\">\n";
  }

  void keyEntry(const KeyEntry& e) override {
    paragraph("Schluessel_20_Nummer", "Aufgabe " + std::to_string(e.number));
    // Without a graph, the working ends the entry and lets the next one go
    // to another column.
    body_ += "<text:p text:style-name=\"" +
             std::string(e.graph ? "Schluessel_20_Text" : "Schluessel_Ende") +
             "\">" + steps(e.working) + "</text:p>\n";
    if (e.graph) body_ += graph(*e.task, office::kKeyGraphWidthMm);
  }

  void endKey(const Part&) override { body_ += "</text:section>\n"; }

  std::string file() const {
    std::vector<io::ZipEntry> entries = {
        // First and stored, so that a reader knows the file by its bytes.
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"META-INF/manifest.xml", manifest()},
        {"content.xml", content()},
        {"styles.xml", styles()},
        {"meta.xml", meta()},
    };
    for (const Picture& p : pictures_) {
      entries.push_back({p.name + ".svg", p.svg});
      entries.push_back({p.name + ".png", p.png});
    }
    return io::zipArchive(entries);
  }

 private:
  struct Picture {
    std::string name;  // "Pictures/graph1"
    std::string svg, png;
  };

  // A new part starts a page of its own master page, numbered from 1.
  void beginPart(const Part& part, const std::string& kind,
                 const std::string& footer) {
    const std::string suffix =
        part.group.empty() ? std::string()
                           : "_" + part.group.substr(part.group.rfind(' ') + 1);
    PartPage page{kind + suffix,
                  kind + (suffix.empty() ? "" : " " + suffix.substr(1)), footer,
                  part.key};
    if (kind == "Loesungen") page.shown = "Lösungen" + page.shown.substr(9);
    pages_.push_back(page);
    startStyle_ = "Start_" + std::to_string(pages_.size());
  }

  // The part's first paragraph takes its master page.
  std::string styleOfNext(const std::string& style) {
    if (startStyle_.empty()) return style;
    starts_.push_back({startStyle_, style, pages_.back().name});
    std::string name = startStyle_;
    startStyle_.clear();
    return name;
  }

  void heading(const std::string& style, int level, const std::string& text) {
    body_ += "<text:h text:style-name=\"" + styleOfNext(style) +
             "\" text:outline-level=\"" + std::to_string(level) + "\">" + text +
             "</text:h>\n";
  }

  void paragraph(const std::string& style, const std::string& text) {
    body_ += "<text:p text:style-name=\"" + styleOfNext(style) + "\">" +
             escapeXml(text) + "</text:p>\n";
  }

  // A sentence with its formulas in runs of the character style Formel.
  static std::string runs(const std::string& sentence) {
    std::string out;
    for (const office::Run& r : office::runsOf(sentence)) {
      out += r.formula ? "<text:span text:style-name=\"Formel\">" +
                             escapeXml(r.text) + "</text:span>"
                       : escapeXml(r.text);
    }
    return out;
  }

  // The steps of the working, a line each, in one paragraph that is not
  // split: LibreOffice lets a long chain of paragraphs kept together
  // break after all.
  static std::string steps(const std::vector<Step>& working) {
    std::string out;
    for (const Step& step : working) {
      if (!out.empty()) out += "<text:line-break/>";
      out += runs(step.text);
    }
    return out;
  }

  std::string graph(const Task& t, double widthMm) {
    const std::string name =
        "Pictures/graph" + std::to_string(pictures_.size() + 1);
    pictures_.push_back({name, office::svgFile(t), office::pngFile(t)});
    const std::string n = std::to_string(pictures_.size());
    return "<text:p text:style-name=\"Grafik\"><draw:frame "
           "draw:style-name=\"Bild\" draw:name=\"Graph " +
           n + "\" text:anchor-type=\"as-char\" svg:width=\"" + mm(widthMm) +
           "\" svg:height=\"" + mm(office::graphHeightMm(t, widthMm)) +
           "\" draw:z-index=\"0\"><draw:image xlink:href=\"" + name +
           ".svg\" xlink:type=\"simple\" xlink:show=\"embed\" "
           "xlink:actuate=\"onLoad\"/><draw:image xlink:href=\"" +
           name +
           ".png\" xlink:type=\"simple\" xlink:show=\"embed\" "
           "xlink:actuate=\"onLoad\"/><svg:title>" +
           escapeXml(graphTitleOf(t)) + "</svg:title></draw:frame></text:p>\n";
  }

  std::string content() const {
    std::string automatic;
    for (const Start& s : starts_) {
      automatic += "<style:style style:name=\"" + s.name +
                   "\" style:family=\"paragraph\" style:parent-style-name=\"" +
                   s.parent + "\" style:master-page-name=\"" + s.masterPage +
                   "\"><style:paragraph-properties style:page-number=\"1\"/>"
                   "</style:style>\n";
    }
    automatic +=
        "<style:style style:name=\"Spalten\" style:family=\"section\">"
        "<style:section-properties text:dont-balance-text-columns=\"false\">"
        "<style:columns fo:column-count=\"2\" fo:column-gap=\"8mm\"/>"
        "</style:section-properties></style:style>\n"
        "<style:style style:name=\"Schluessel_Ende\" style:family=\"paragraph\""
        " style:parent-style-name=\"Schluessel_20_Text\">"
        "<style:paragraph-properties fo:keep-with-next=\"auto\" "
        "fo:margin-bottom=\"3mm\"/></style:style>\n"
        "<style:style style:name=\"Aufgabe_Loesung\" style:family=\"paragraph\""
        " style:parent-style-name=\"Aufgabe\"><style:paragraph-properties "
        "fo:keep-with-next=\"always\" "
        "fo:margin-bottom=\"0mm\"/></style:style>\n"
        "<style:style style:name=\"Bild\" style:family=\"graphic\">"
        "<style:graphic-properties style:vertical-pos=\"top\" "
        "style:vertical-rel=\"baseline\" fo:border=\"none\" "
        "fo:padding=\"0mm\"/></style:style>\n";
    return std::string(kXml) + "<office:document-content" + kNamespaces +
           ">\n<office:automatic-styles>\n" + automatic +
           "</office:automatic-styles>\n<office:body>\n<office:text>\n" +
           body_ +
           "</office:text>\n</office:body>\n</office:document-content>\n";
  }

  std::string styles() const {
    const std::string font =
        "style:font-name=\"Liberation Serif\" fo:language=\"de\" "
        "fo:country=\"DE\"";
    std::string s =
        std::string(kXml) + "<office:document-styles" + kNamespaces +
        ">\n<office:font-face-decls>"
        "<style:font-face style:name=\"Liberation Serif\" "
        "svg:font-family=\"'Liberation Serif'\" "
        "style:font-family-generic=\"roman\" style:font-pitch=\"variable\"/>"
        "</office:font-face-decls>\n<office:styles>\n"
        "<style:default-style style:family=\"paragraph\">"
        "<style:paragraph-properties fo:hyphenation-ladder-count=\"no-limit\"/>"
        "<style:text-properties " +
        font +
        " fo:font-size=\"11pt\" fo:hyphenate=\"true\" "
        "fo:hyphenation-remain-char-count=\"3\" "
        "fo:hyphenation-push-char-count=\"3\"/></style:default-style>\n"
        "<style:default-style style:family=\"graphic\">"
        "<style:graphic-properties "
        "fo:border=\"none\"/></style:default-style>\n";
    s += paragraphStyle("Standard", "Standard", "",
                        "fo:margin-top=\"0mm\" fo:margin-bottom=\"0mm\" "
                        "fo:line-height=\"115%\"",
                        "");
    s += paragraphStyle(
        "Blatttitel", "Blatttitel", "Standard",
        "fo:margin-bottom=\"2mm\" fo:keep-with-next=\"always\"",
        "fo:font-size=\"16pt\" fo:font-weight=\"bold\"",
        " style:default-outline-level=\"1\" style:class=\"chapter\"");
    s += paragraphStyle("Gruppe", "Gruppe", "Standard",
                        "fo:margin-bottom=\"1mm\"",
                        "fo:font-size=\"12pt\" fo:font-weight=\"bold\"");
    s += paragraphStyle("Code", "Code", "Standard", "fo:margin-bottom=\"2mm\"",
                        "fo:font-size=\"10pt\" fo:color=\"#333333\"");
    // The name line: each label's line runs to a tab stop filled with a
    // rule, so that it keeps to the width of the page.
    s += "<style:style style:name=\"Namenszeile\" style:family=\"paragraph\" "
         "style:parent-style-name=\"Standard\"><style:paragraph-properties "
         "fo:margin-top=\"5mm\" fo:margin-bottom=\"3mm\" "
         "fo:line-height=\"150%\"><style:tab-stops>"
         "<style:tab-stop style:position=\"" +
         mm(kTextWidthMm * 0.52) +
         "\" style:leader-style=\"solid\" style:leader-text=\"_\"/>"
         "<style:tab-stop style:position=\"" +
         mm(kTextWidthMm * 0.74) +
         "\" style:leader-style=\"solid\" style:leader-text=\"_\"/>"
         "<style:tab-stop style:position=\"" +
         mm(kTextWidthMm) +
         "\" style:type=\"right\" style:leader-style=\"solid\" "
         "style:leader-text=\"_\"/></style:tab-stops>"
         "</style:paragraph-properties></style:style>\n";
    s += paragraphStyle("Punkte", "Punkte", "Standard",
                        "fo:text-align=\"end\" fo:margin-bottom=\"4mm\"", "");
    s += paragraphStyle("Anweisung", "Anweisung", "Standard",
                        "fo:margin-bottom=\"2mm\"", "");
    // A task with its marks at the right end of its last line.
    s += "<style:style style:name=\"Aufgabe\" style:family=\"paragraph\" "
         "style:parent-style-name=\"Standard\"><style:paragraph-properties "
         "fo:margin-bottom=\"2.5mm\" fo:keep-together=\"always\">" +
         rightTab(kTextWidthMm - kListIndentMm) +
         "</style:paragraph-properties></style:style>\n";
    s += paragraphStyle("Loesung", "Lösung", "Standard",
                        "fo:margin-top=\"1mm\" fo:keep-with-next=\"always\"",
                        "");
    s +=
        paragraphStyle("Rechenweg", "Rechenweg", "Standard",
                       "fo:keep-with-next=\"always\"", "fo:font-size=\"10pt\"");
    const std::string space = std::to_string(spaceMm_ > 0 ? spaceMm_ : 20);
    s += paragraphStyle("Platz", "Platz für die Rechnung", "Standard",
                        "fo:margin-top=\"" + space +
                            "mm\" fo:margin-bottom=\"0mm\" "
                            "fo:line-height=\"100%\"",
                        "fo:font-size=\"2pt\"");
    s += paragraphStyle(
        "Loesungen", "Lösungen", "Standard",
        "fo:margin-bottom=\"3mm\" fo:keep-with-next=\"always\"",
        "fo:font-size=\"14pt\" fo:font-weight=\"bold\"",
        " style:default-outline-level=\"2\" style:class=\"chapter\"");
    s += paragraphStyle("Schluessel_20_Nummer", "Schlüssel Nummer", "Standard",
                        "fo:margin-top=\"1mm\" fo:keep-with-next=\"always\"",
                        "fo:font-size=\"10pt\" fo:font-weight=\"bold\"");
    s += paragraphStyle("Schluessel_20_Text", "Schlüssel Text", "Standard",
                        "fo:keep-with-next=\"always\" "
                        "fo:keep-together=\"always\" fo:line-height=\"110%\"",
                        "fo:font-size=\"8pt\"");
    s += paragraphStyle("Grafik", "Grafik", "Standard",
                        "fo:margin-top=\"1mm\" fo:margin-bottom=\"3mm\"", "");
    s +=
        "<style:style style:name=\"Fusszeile\" style:display-name=\"Fußzeile\" "
        "style:family=\"paragraph\" style:parent-style-name=\"Standard\" "
        "style:class=\"extra\"><style:paragraph-properties><style:tab-stops>"
        "<style:tab-stop style:position=\"" +
        mm(kTextWidthMm / 2) +
        "\" style:type=\"center\"/><style:tab-stop style:position=\"" +
        mm(kTextWidthMm) +
        "\" style:type=\"right\"/></style:tab-stops>"
        "</style:paragraph-properties><style:text-properties "
        "fo:font-size=\"9pt\"/></style:style>\n";
    // The key's footer lies within its narrower margins.
    s += "<style:style style:name=\"Fusszeile_20_Loesungen\" "
         "style:display-name=\"Fußzeile Lösungen\" style:family=\"paragraph\" "
         "style:parent-style-name=\"Fusszeile\" style:class=\"extra\">"
         "<style:paragraph-properties><style:tab-stops>"
         "<style:tab-stop style:position=\"" +
         mm(kKeyTextWidthMm / 2) +
         "\" style:type=\"center\"/><style:tab-stop style:position=\"" +
         mm(kKeyTextWidthMm) +
         "\" style:type=\"right\"/></style:tab-stops>"
         "</style:paragraph-properties></style:style>\n";
    s += "<style:style style:name=\"Formel\" style:family=\"text\">"
         "<style:text-properties fo:hyphenate=\"false\"/></style:style>\n"
         "<style:style style:name=\"Fett\" style:family=\"text\">"
         "<style:text-properties fo:font-weight=\"bold\"/></style:style>\n";
    // The tasks' numbers: "1." hanging left of the text.
    s += "<text:list-style style:name=\"Aufgabenliste\">"
         "<text:list-level-style-number text:level=\"1\" "
         "style:num-suffix=\".\" style:num-format=\"1\">"
         "<style:list-level-properties "
         "text:list-level-position-and-space-mode=\"label-alignment\">"
         "<style:list-level-label-alignment text:label-followed-by=\"listtab\""
         " text:list-tab-stop-position=\"" +
         mm(kListIndentMm) + "\" fo:text-indent=\"-" + mm(kListIndentMm) +
         "\" fo:margin-left=\"" + mm(kListIndentMm) +
         "\"/></style:list-level-properties>"
         "</text:list-level-style-number></text:list-style>\n";
    s += "</office:styles>\n<office:automatic-styles>\n";
    s += pageLayout("Blatt", office::kMarginMm);
    s += pageLayout("Schluessel", office::kKeyMarginMm);
    s += "</office:automatic-styles>\n<office:master-styles>\n";
    for (const PartPage& p : pages_) {
      s += "<style:master-page style:name=\"" + p.name +
           "\" style:display-name=\"" + p.shown +
           "\" style:page-layout-name=\"" + (p.key ? "Schluessel" : "Blatt") +
           "\"><style:footer><text:p text:style-name=\"" +
           (p.key ? "Fusszeile_20_Loesungen" : "Fusszeile") +
           "\">Code: " + code_ + "<text:tab/>" + escapeXml(p.footer) +
           "<text:tab/>Seite <text:page-number text:select-page=\"current\">"
           "1</text:page-number></text:p></style:footer>"
           "</style:master-page>\n";
    }
    if (pages_.empty()) {
      s += "<style:master-page style:name=\"Standard\" "
           "style:page-layout-name=\"Blatt\"/>\n";
    }
    s += "</office:master-styles>\n</office:document-styles>\n";
    return s;
  }

  static std::string pageLayout(const std::string& name, double marginMm) {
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
    return std::string(kXml) + "<office:document-meta" + kNamespaces +
           "><office:meta><meta:generator>tangent-sheet</meta:generator>"
           "<dc:title>" +
           title_ +
           "</dc:title><dc:language>de-DE</dc:language>"
           "</office:meta></office:document-meta>\n";
  }

  std::string manifest() const {
    std::string m =
        std::string(kXml) +
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:"
        "opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" "
        "manifest:version=\"1.2\""
        " manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>\n";
    for (const char* part : {"content.xml", "styles.xml", "meta.xml"}) {
      m += " <manifest:file-entry manifest:full-path=\"" + std::string(part) +
           "\" manifest:media-type=\"text/xml\"/>\n";
    }
    for (const Picture& p : pictures_) {
      m += " <manifest:file-entry manifest:full-path=\"" + p.name +
           ".svg\" manifest:media-type=\"image/svg+xml\"/>\n"
           " <manifest:file-entry manifest:full-path=\"" +
           p.name + ".png\" manifest:media-type=\"image/png\"/>\n";
    }
    return m + "</manifest:manifest>\n";
  }

  struct Start {
    std::string name, parent, masterPage;
  };

  std::string title_, code_;
  KeyMode key_ = KeyMode::Separate;
  int spaceMm_ = 0;
  std::string body_;
  bool firstItem_ = false, inList_ = false;
  std::vector<PartPage> pages_;
  std::string startStyle_;
  std::vector<Start> starts_;
  std::vector<Picture> pictures_;
};

}  // namespace

std::string renderOdt(const Sheet& sheet) {
  OdtWriter writer;
  writePages(sheet, writer);
  return writer.file();
}

}  // namespace tangent::sheet
