// The sheet as a Word document (.docx) for Word and LibreOffice: the
// layout of the printed page in named styles that a teacher changes in one
// place (headings, tasks, their numbering, the key), a section for every
// group's tasks and every group's key, from a new page and numbered from
// 1, and the key's graphs as SVG pictures, with the PNG that Word asks for
// beside each. The footer says "Seite 2" without "von 3": Word counts a
// section's pages (SECTIONPAGES), but LibreOffice shows the number stored
// with the field instead, which we cannot know.
#include <cmath>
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

constexpr const char* kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kW =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
    "main\"";
constexpr const char* kR =
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships\"";

// Word measures in twentieths of a point, pictures in EMU.
long twips(double mm) { return std::lround(mm / 25.4 * 1440); }
long emu(double mm) { return std::lround(mm * 36000); }
std::string n(long v) { return std::to_string(v); }

constexpr double kTextWidthMm = office::kPageWidthMm - 2 * office::kMarginMm;
constexpr double kKeyTextWidthMm =
    office::kPageWidthMm - 2 * office::kKeyMarginMm;
constexpr double kListIndentMm = 8;

// A run of text; spaces at either end are kept.
std::string run(const std::string& escaped, const std::string& style = "") {
  return "<w:r>" +
         (style.empty()
              ? ""
              : "<w:rPr><w:rStyle w:val=\"" + style + "\"/></w:rPr>") +
         "<w:t xml:space=\"preserve\">" + escaped + "</w:t></w:r>";
}

// A sentence with its formulas in runs of the character style Formel.
std::string runs(const std::string& sentence) {
  std::string out;
  for (const office::Run& r : office::runsOf(sentence)) {
    out += run(escapeXml(r.text), r.formula ? "Formel" : "");
  }
  return out;
}

constexpr const char* kTab = "<w:r><w:tab/></w:r>";

// The steps of the working, a line each, in one paragraph that is not
// split: LibreOffice lets a long chain of paragraphs kept together break
// after all.
std::string steps(const std::vector<Step>& working) {
  std::string out;
  for (const Step& step : working) {
    if (!out.empty()) out += "<w:r><w:br/></w:r>";
    out += runs(step.text);
  }
  return out;
}

// One part of the sheet as printed: a group's tasks or its key, a section
// of its own.
struct Section {
  std::string footer;  // "Gruppe A", "Lösungen – Gruppe A"
  bool key = false;
};

class DocxWriter : public PageWriter {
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
    beginSection(part.group, false);
    paragraph("Blatttitel", run(title_));
    if (!part.group.empty()) paragraph("Gruppe", run(part.group));
    paragraph("Code", run("Code: " + code_));
  }

  void nameLine() override {
    paragraph("Namenszeile",
              run(std::string(kNameLabel) + ": ") + kTab +
                  run(std::string(" ") + kClassLabel + ": ") + kTab +
                  run(std::string(" ") + kDateLabel + ": ") + kTab);
  }

  void totalMarks(int marks) override {
    paragraph("Punkte", run("Punkte: ____ von " + std::to_string(marks)));
  }

  void beginList(const std::string& instruction) override {
    if (!instruction.empty()) paragraph("Anweisung", runs(instruction));
    list_ = 0;
  }

  void task(const TaskEntry& e) override {
    std::string numbering;
    if (e.number > 0) {
      // A numbering of its own for each kind's list, from its first number.
      if (list_ == 0) {
        lists_.push_back(e.number);
        list_ = static_cast<int>(lists_.size());
      }
      numbering = "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"" + n(list_) +
                  "\"/></w:numPr>";
    }
    std::string text = runs(e.text);
    if (e.marks > 0) text += kTab + run("(" + marksText(e.marks) + ")");
    // With its answer under it, a task keeps with it on one page. (Word
    // reads a paragraph's properties in the schema's order only.)
    paragraph("Aufgabe", text,
              (e.withAnswer ? "<w:keepNext/>" : "") + numbering);
    const std::string indent =
        e.number > 0 ? "<w:ind w:left=\"" + n(twips(kListIndentMm)) + "\"/>"
                     : std::string();
    if (e.withAnswer) {
      paragraph("Loesung", run("Lösung:", "Fett") + run(" ") + runs(e.answer),
                indent);
      paragraph("Rechenweg", steps(e.working), indent);
      if (e.graph) {
        paragraph("Grafik", picture(*e.task, office::kInlineGraphWidthMm),
                  indent);
      }
    }
    if (e.spaceMm > 0) paragraph("Platz", "");
  }

  void endList() override {}
  void endTasks(const Part&) override { endSection(); }

  void beginKey(const Part& part) override {
    beginSection("Lösungen" + (part.group.empty() ? "" : " – " + part.group),
                 true);
    if (key_ == KeyMode::Only && part.firstKey) {
      paragraph("Blatttitel", run(title_));
      paragraph("Code", run("Code: " + code_));
    }
    paragraph("Loesungen",
              run(escapeXml("Lösungen" +
                            (part.group.empty() ? "" : " – " + part.group))));
  }

  void keyEntry(const KeyEntry& e) override {
    paragraph("SchluesselNummer", run("Aufgabe " + std::to_string(e.number)));
    // Without a graph, the working ends the entry and lets the next one go
    // to another column.
    paragraph("SchluesselText", steps(e.working),
              e.graph ? ""
                      : "<w:keepNext w:val=\"0\"/><w:spacing w:after=\"" +
                            n(twips(3)) + "\"/>");
    if (e.graph) {
      paragraph("Grafik", picture(*e.task, office::kKeyGraphWidthMm));
    }
  }

  void endKey(const Part&) override { endSection(); }

  std::string file() const {
    std::vector<io::ZipEntry> entries = {
        {"[Content_Types].xml", contentTypes()},
        {"_rels/.rels", packageRelationships()},
        {"docProps/core.xml", coreProperties()},
        {"word/document.xml", document()},
        {"word/_rels/document.xml.rels", documentRelationships()},
        {"word/styles.xml", styles()},
        {"word/numbering.xml", numbering()},
        {"word/settings.xml", settings()},
    };
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      entries.push_back(
          {"word/footer" + n(long(i) + 1) + ".xml", footer(sections_[i])});
    }
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
      const std::string name = "word/media/graph" + n(long(i) + 1);
      entries.push_back({name + ".png", pictures_[i].png});
      entries.push_back({name + ".svg", pictures_[i].svg});
    }
    return io::zipArchive(entries);
  }

 private:
  struct Picture {
    std::string svg, png;
  };

  // Relationship ids: footers first, then two for each picture.
  static std::string footerId(std::size_t i) { return "rIdF" + n(long(i) + 1); }
  static std::string pngId(std::size_t i) { return "rIdP" + n(long(i) + 1); }
  static std::string svgId(std::size_t i) { return "rIdS" + n(long(i) + 1); }

  void paragraph(const std::string& style, const std::string& content,
                 const std::string& properties = "") {
    body_ += "<w:p><w:pPr><w:pStyle w:val=\"" + style + "\"/>" + properties;
    lastProperties_ = body_.size();
    body_ += "</w:pPr>" + content + "</w:p>\n";
  }

  void beginSection(const std::string& footer, bool key) {
    sections_.push_back({footer, key});
  }

  // The section's properties go into its last paragraph, except for the
  // document's last section, whose properties close the body.
  void endSection() { sectionEnds_.push_back(lastProperties_); }

  std::string sectionProperties(std::size_t i) const {
    const Section& s = sections_[i];
    const double margin = s.key ? office::kKeyMarginMm : office::kMarginMm;
    return "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"" +
           footerId(i) + "\"/><w:type w:val=\"nextPage\"/><w:pgSz w:w=\"" +
           n(twips(office::kPageWidthMm)) + "\" w:h=\"" +
           n(twips(office::kPageHeightMm)) + "\"/><w:pgMar w:top=\"" +
           n(twips(margin)) + "\" w:right=\"" + n(twips(margin)) +
           "\" w:bottom=\"" + n(twips(margin * 1.2)) + "\" w:left=\"" +
           n(twips(margin)) + "\" w:header=\"" + n(twips(margin / 2)) +
           "\" w:footer=\"" + n(twips(margin / 2)) +
           "\" w:gutter=\"0\"/><w:pgNumType w:start=\"1\"/>" +
           (s.key ? "<w:cols w:num=\"2\" w:space=\"" + n(twips(8)) + "\"/>"
                  : "<w:cols w:space=\"720\"/>") +
           "</w:sectPr>";
  }

  std::string picture(const Task& t, double widthMm) {
    pictures_.push_back({office::svgFile(t), office::pngFile(t)});
    const std::size_t i = pictures_.size() - 1;
    const std::string id = n(long(i) + 1);
    const std::string size = "cx=\"" + n(emu(widthMm)) + "\" cy=\"" +
                             n(emu(office::graphHeightMm(t, widthMm))) + "\"";
    const std::string title = escapeXml(graphTitleOf(t));
    return "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" "
           "distR=\"0\"><wp:extent " +
           size + "/><wp:docPr id=\"" + id + "\" name=\"Graph " + id +
           "\" descr=\"" + title +
           "\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks "
           "noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic><a:"
           "graphicData uri=\"http://schemas.openxmlformats.org/drawingml/"
           "2006/picture\"><pic:pic><pic:nvPicPr><pic:cNvPr id=\"" +
           id + "\" name=\"graph" + id + ".svg\" descr=\"" + title +
           "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" +
           pngId(i) +
           "\"><a:extLst><a:ext uri=\"{96DAC541-7B7A-43D3-8B79-37D633B846F1}\">"
           "<asvg:svgBlip xmlns:asvg=\"http://schemas.microsoft.com/office/"
           "drawing/2016/SVG/main\" r:embed=\"" +
           svgId(i) +
           "\"/></a:ext></a:extLst></a:blip><a:stretch><a:fillRect/>"
           "</a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" "
           "y=\"0\"/><a:ext " +
           size +
           "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
           "</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline>"
           "</w:drawing></w:r>";
  }

  std::string document() const {
    std::string body = body_;
    // From the back, so that the places noted before stay where they are.
    for (std::size_t i = sectionEnds_.size(); i-- > 0;) {
      if (i + 1 < sectionEnds_.size()) {
        body.insert(sectionEnds_[i], sectionProperties(i));
      }
    }
    return std::string(kXml) + "<w:document " + kW + " " + kR +
           " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
           "wordprocessingDrawing\" xmlns:a=\"http://schemas.openxmlformats."
           "org/drawingml/2006/main\" xmlns:pic=\"http://schemas."
           "openxmlformats.org/drawingml/2006/picture\"><w:body>\n" +
           body +
           (sections_.empty() ? std::string()
                              : sectionProperties(sections_.size() - 1)) +
           "</w:body></w:document>\n";
  }

  std::string footer(const Section& s) const {
    const double width = s.key ? kKeyTextWidthMm : kTextWidthMm;
    return std::string(kXml) + "<w:ftr " + kW + " " + kR +
           "><w:p><w:pPr><w:pStyle w:val=\"Fusszeile\"/><w:tabs><w:tab "
           "w:val=\"center\" w:pos=\"" +
           n(twips(width / 2)) + "\"/><w:tab w:val=\"right\" w:pos=\"" +
           n(twips(width)) + "\"/></w:tabs></w:pPr>" + run("Code: " + code_) +
           kTab + run(escapeXml(s.footer)) + kTab + run("Seite ") +
           "<w:fldSimple w:instr=\" PAGE \">" + run("1") +
           "</w:fldSimple></w:p></w:ftr>\n";
  }

  std::string contentTypes() const {
    std::string t =
        std::string(kXml) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
        "vnd.openxmlformats-package.relationships+xml\"/><Default "
        "Extension=\"xml\" ContentType=\"application/xml\"/><Default "
        "Extension=\"png\" ContentType=\"image/png\"/><Default "
        "Extension=\"svg\" ContentType=\"image/svg+xml\"/>";
    const std::string word =
        "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    auto part = [&](const std::string& name, const std::string& type) {
      t += "<Override PartName=\"" + name + "\" ContentType=\"" + type + "\"/>";
    };
    part("/word/document.xml", word + "document.main+xml");
    part("/word/styles.xml", word + "styles+xml");
    part("/word/numbering.xml", word + "numbering+xml");
    part("/word/settings.xml", word + "settings+xml");
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      part("/word/footer" + n(long(i) + 1) + ".xml", word + "footer+xml");
    }
    part("/docProps/core.xml",
         "application/vnd.openxmlformats-package.core-properties+xml");
    return t + "</Types>\n";
  }

  static std::string relationship(const std::string& id,
                                  const std::string& type,
                                  const std::string& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" +
           target + "\"/>";
  }

  static std::string packageRelationships() {
    return std::string(kXml) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
           "2006/relationships\">" +
           relationship("rId1",
                        "http://schemas.openxmlformats.org/officeDocument/"
                        "2006/relationships/officeDocument",
                        "word/document.xml") +
           relationship("rId2",
                        "http://schemas.openxmlformats.org/package/2006/"
                        "relationships/metadata/core-properties",
                        "docProps/core.xml") +
           "</Relationships>\n";
  }

  std::string documentRelationships() const {
    const std::string base =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string r =
        std::string(kXml) +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/"
        "package/2006/relationships\">" +
        relationship("rIdStyles", base + "styles", "styles.xml") +
        relationship("rIdNumbering", base + "numbering", "numbering.xml") +
        relationship("rIdSettings", base + "settings", "settings.xml");
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      r += relationship(footerId(i), base + "footer",
                        "footer" + n(long(i) + 1) + ".xml");
    }
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
      const std::string name = "media/graph" + n(long(i) + 1);
      r += relationship(pngId(i), base + "image", name + ".png");
      r += relationship(svgId(i), base + "image", name + ".svg");
    }
    return r + "</Relationships>\n";
  }

  std::string coreProperties() const {
    return std::string(kXml) +
           "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/"
           "package/2006/metadata/core-properties\" xmlns:dc=\"http://purl."
           "org/dc/elements/1.1/\"><dc:title>" +
           title_ +
           "</dc:title><dc:creator>tangent-sheet</dc:creator>"
           "<dc:language>de-DE</dc:language></cp:coreProperties>\n";
  }

  // A paragraph style of the sheet: its id, the name the teacher sees,
  // what follows it and its properties.
  static std::string paragraphStyle(const std::string& id,
                                    const std::string& name,
                                    const std::string& paragraph,
                                    const std::string& text,
                                    const std::string& extra = "") {
    return "<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"" +
           id + "\"><w:name w:val=\"" + name +
           "\"/><w:basedOn w:val=\"Standard\"/>" + extra +
           "<w:qFormat/><w:pPr>" + paragraph + "</w:pPr><w:rPr>" + text +
           "</w:rPr></w:style>";
  }

  static std::string spacing(double beforeMm, double afterMm) {
    return "<w:spacing w:before=\"" + n(twips(beforeMm)) + "\" w:after=\"" +
           n(twips(afterMm)) + "\"/>";
  }

  std::string styles() const {
    const std::string bold = "<w:b/><w:bCs/>";
    auto size = [](int halfPoints) {
      return "<w:sz w:val=\"" + n(halfPoints) + "\"/><w:szCs w:val=\"" +
             n(halfPoints) + "\"/>";
    };
    const std::string keep = "<w:keepNext/>";
    const long width = twips(kTextWidthMm);
    std::string s =
        std::string(kXml) + "<w:styles " + kW +
        "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New "
        "Roman\" w:hAnsi=\"Times New Roman\" w:eastAsia=\"Times New Roman\" "
        "w:cs=\"Times New Roman\"/>" +
        size(22) +
        "<w:lang w:val=\"de-DE\" w:eastAsia=\"de-DE\" w:bidi=\"ar-SA\"/>"
        "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing "
        "w:after=\"0\" w:line=\"276\" w:lineRule=\"auto\"/></w:pPr>"
        "</w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Standard\">"
        "<w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
        "<w:style w:type=\"character\" w:default=\"1\" "
        "w:styleId=\"Absatzstandardschriftart\"><w:name w:val=\"Default "
        "Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/>"
        "</w:style>";
    s += paragraphStyle("Blatttitel", "Blatttitel",
                        keep + spacing(0, 2) + "<w:outlineLvl w:val=\"0\"/>",
                        bold + size(32));
    s += paragraphStyle("Gruppe", "Gruppe", spacing(0, 1), bold + size(24));
    s += paragraphStyle("Code", "Code", spacing(0, 2),
                        "<w:color w:val=\"333333\"/>" + size(20));
    s +=
        paragraphStyle("Namenszeile", "Namenszeile",
                       "<w:tabs><w:tab w:val=\"left\" w:leader=\"underscore\" "
                       "w:pos=\"" +
                           n(long(width * 0.52)) +
                           "\"/><w:tab w:val=\"left\" w:leader=\"underscore\" "
                           "w:pos=\"" +
                           n(long(width * 0.74)) +
                           "\"/><w:tab w:val=\"right\" w:leader=\"underscore\" "
                           "w:pos=\"" +
                           n(width) + "\"/></w:tabs>" + spacing(5, 3),
                       "");
    s += paragraphStyle("Punkte", "Punkte",
                        spacing(0, 4) + "<w:jc w:val=\"right\"/>", "");
    s += paragraphStyle("Anweisung", "Anweisung", spacing(0, 2), "");
    s +=
        paragraphStyle("Aufgabe", "Aufgabe",
                       "<w:keepLines/><w:tabs><w:tab w:val=\"right\" w:pos=\"" +
                           n(width) + "\"/></w:tabs>" + spacing(0, 2.5) +
                           "<w:ind w:left=\"" + n(twips(kListIndentMm)) +
                           "\" w:hanging=\"" + n(twips(kListIndentMm)) + "\"/>",
                       "");
    s += paragraphStyle("Loesung", "Lösung", keep + spacing(1, 0), "");
    s += paragraphStyle("Rechenweg", "Rechenweg", keep + "<w:keepLines/>",
                        size(20));
    const std::string space = n(twips(spaceMm_ > 0 ? spaceMm_ : 20));
    s += paragraphStyle(
        "Platz", "Platz für die Rechnung",
        "<w:spacing w:before=\"" + space +
            "\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>",
        size(4));
    s += paragraphStyle("Loesungen", "Lösungen",
                        keep + spacing(0, 3) + "<w:outlineLvl w:val=\"1\"/>",
                        bold + size(28));
    s += paragraphStyle("SchluesselNummer", "Schlüssel Nummer",
                        keep + spacing(1, 0), bold + size(20));
    s += paragraphStyle("SchluesselText", "Schlüssel Text",
                        keep +
                            "<w:keepLines/><w:spacing w:after=\"0\" "
                            "w:line=\"252\" w:lineRule=\"auto\"/>",
                        size(16));
    s += paragraphStyle("Grafik", "Grafik", spacing(1, 3), "");
    s += paragraphStyle("Fusszeile", "Fußzeile", "", size(18));
    s += "<w:style w:type=\"character\" w:customStyle=\"1\" "
         "w:styleId=\"Formel\"><w:name w:val=\"Formel\"/><w:qFormat/>"
         "<w:rPr><w:noProof/></w:rPr></w:style>"
         "<w:style w:type=\"character\" w:customStyle=\"1\" "
         "w:styleId=\"Fett\"><w:name w:val=\"Fett\"/><w:rPr>" +
         bold + "</w:rPr></w:style>";
    return s + "</w:styles>\n";
  }

  std::string numbering() const {
    // The tasks' numbers: "1." hanging left of the text.
    std::string s =
        std::string(kXml) + "<w:numbering " + kW +
        "><w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType "
        "w:val=\"singleLevel\"/><w:name w:val=\"Aufgabenliste\"/><w:lvl "
        "w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
        "<w:lvlText w:val=\"%1.\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:tabs>"
        "<w:tab w:val=\"num\" w:pos=\"" +
        n(twips(kListIndentMm)) + "\"/></w:tabs><w:ind w:left=\"" +
        n(twips(kListIndentMm)) + "\" w:hanging=\"" + n(twips(kListIndentMm)) +
        "\"/></w:pPr></w:lvl></w:abstractNum>";
    for (std::size_t i = 0; i < lists_.size(); ++i) {
      s += "<w:num w:numId=\"" + n(long(i) + 1) +
           "\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\">"
           "<w:startOverride w:val=\"" +
           n(lists_[i]) + "\"/></w:lvlOverride></w:num>";
    }
    return s + "</w:numbering>\n";
  }

  static std::string settings() {
    return std::string(kXml) + "<w:settings " + kW +
           "><w:defaultTabStop w:val=\"709\"/><w:autoHyphenation/>"
           "<w:characterSpacingControl w:val=\"doNotCompress\"/><w:compat>"
           "<w:compatSetting w:name=\"compatibilityMode\" "
           "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/>"
           "</w:compat><w:themeFontLang w:val=\"de-DE\"/></w:settings>\n";
  }

  std::string title_, code_;
  KeyMode key_ = KeyMode::Separate;
  int spaceMm_ = 0;
  std::string body_;
  std::size_t lastProperties_ = 0;
  std::vector<Section> sections_;
  std::vector<std::size_t> sectionEnds_;
  std::vector<int> lists_;  // the first number of each list
  int list_ = 0;            // the current list's numbering, from 1
  std::vector<Picture> pictures_;
};

}  // namespace

std::string renderDocx(const Sheet& sheet) {
  DocxWriter writer;
  writePages(sheet, writer);
  return writer.file();
}

}  // namespace tangent::sheet
