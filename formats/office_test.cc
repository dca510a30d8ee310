#include "formats/office.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "formats/office_picture.h"
#include "formats/stroke_font.h"
#include "io/utf8.h"
#include "sheet/graph.h"
#include "sheet/kind.h"
#include "sheet/request.h"

namespace tangent::sheet::office {
namespace {

Sheet sheetOf(OptionValues values, std::uint64_t seed) {
  const Result<SheetRequest> request = readRequest(values);
  EXPECT_TRUE(request.ok()) << request.error();
  Result<Sheet> made = makeSheet(request.value(), seed);
  EXPECT_TRUE(made.ok()) << made.error();
  return made.ok() ? std::move(made).value() : Sheet();
}

// The kinds' names, for --task.
std::vector<std::string> kindNames() {
  std::vector<std::string> names;
  for (const TaskKind* k : taskKinds()) names.push_back(k->name());
  return names;
}

// Every task of a sheet of each kind, with the options that kind allows.
std::vector<Task> tasksOfEveryKind(int count, std::uint64_t seed) {
  std::vector<Task> all;
  for (const std::string& kind : kindNames()) {
    const Sheet s = sheetOf({{"--task", kind},
                             {"--count", std::to_string(count)},
                             {"--degree", "3"},
                             {"--versions", "2"}},
                            seed);
    for (const auto& version : s.versions) {
      all.insert(all.end(), version.begin(), version.end());
    }
  }
  return all;
}

// A formula stays on one line: its spaces become no-break spaces, a word
// joiner stands wherever a word processor could break between two of its
// characters, and a chain of the working may break only after an equals
// sign.
TEST(Office, FormulasAreRunsOfTheirOwnThatNoLineBreaks) {
  const std::string j = "\u2060", s = "\u00A0";
  const struct {
    std::string formula, run;
  } formulas[] = {
      {"f‴(x) = 6", "f" + j + "‴" + j + "(x)" + s + "=" + s + "6"},
      {"B₁(−1 | −4)", "B₁(−1" + s + "|" + j + s + "−4)"},
      {"m = −1/(−2)", "m" + s + "=" + s + "−1/" + j + "(−2)"},
      {"9/4 ± √(13)", "9/" + j + "4" + s + "±" + s + "√" + j + "(13)"},
      {"(t + 1)(t − 2)",
       "(t" + s + "+" + s + "1)" + j + "(t" + s + "−" + s + "2)"},
      {"y = 3x − 1", "y" + s + "=" + s + "3x" + s + "−" + s + "1"},
      {"t₁,₂ = 1,5", "t₁,₂" + s + "=" + s + "1,5"},
  };
  for (const auto& f : formulas) {
    const std::vector<office::Run> runs =
        runsOf("a " + kStyle.math(f.formula) + ".");
    ASSERT_EQ(runs.size(), 3u) << f.formula;
    EXPECT_EQ(runs[1].text, f.run) << f.formula;
    EXPECT_TRUE(runs[1].formula);
  }
  const std::vector<office::Run> chain =
      runsOf("also " + kWorkingStyle.math("t: y = 3x − 1 = 2") + ".");
  const std::vector<std::pair<std::string, bool>> expected = {
      {"also ", false}, {"t:" + s + "y" + s + "=", true},
      {" ", false},     {"3x" + s + "−" + s + "1" + s + "=", true},
      {" ", false},     {"2", true},
      {".", false}};
  ASSERT_EQ(chain.size(), expected.size());
  for (std::size_t i = 0; i < chain.size(); ++i) {
    EXPECT_EQ(chain[i].text, expected[i].first) << i;
    EXPECT_EQ(chain[i].formula, expected[i].second) << i;
  }
}

// The entries of a zip archive whose entries are stored, by the central
// directory.
std::map<std::string, std::string> entriesOf(const std::string& zip) {
  auto little = [&](std::size_t at, int bytes) {
    std::size_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
      v = (v << 8) | static_cast<unsigned char>(zip.at(at + i));
    }
    return v;
  };
  std::map<std::string, std::string> entries;
  const std::size_t end = zip.size() - 22;
  std::size_t at = little(end + 16, 4);
  for (std::size_t n = little(end + 10, 2); n > 0; --n) {
    const std::size_t nameSize = little(at + 28, 2);
    const std::string name = zip.substr(at + 46, nameSize);
    const std::size_t local = little(at + 42, 4);
    const std::size_t data =
        local + 30 + little(local + 26, 2) + little(local + 28, 2);
    entries[name] = zip.substr(data, little(at + 24, 4));
    at += 46 + nameSize + little(at + 30, 2);
  }
  return entries;
}

// Each match's attributes of the elements named `tags`, as (tag, name,
// value).
struct Attribute {
  std::string tag, name, value;
};
std::vector<Attribute> attributes(const std::string& xml,
                                  const std::string& tags) {
  std::vector<Attribute> out;
  const std::regex element("<(" + tags + ")\\s([^>]*)>");
  const std::regex attribute("([\\w:-]+)=\"([^\"]*)\"");
  for (std::sregex_iterator e(xml.begin(), xml.end(), element), stop; e != stop;
       ++e) {
    const std::string tag = (*e)[1], inside = (*e)[2];
    for (std::sregex_iterator a(inside.begin(), inside.end(), attribute);
         a != stop; ++a) {
      out.push_back({tag, (*a)[1], (*a)[2]});
    }
  }
  return out;
}

std::string valueOf(const std::string& xml, std::size_t from,
                    const std::string& attribute) {
  const std::string key = attribute + "=\"";
  const std::size_t tagEnd = xml.find('>', from);
  const std::size_t at = xml.find(key, from);
  if (at == std::string::npos || at > tagEnd) return "";
  const std::size_t start = at + key.size();
  return xml.substr(start, xml.find('"', start) - start);
}

// The styles a document defines, by family and name, with the names a
// teacher sees; and those its parts refer to.
struct Styles {
  std::set<std::pair<std::string, std::string>> defined, used;
  std::set<std::string> shown;                 // the named styles' shown names
  std::map<std::string, std::string> shownOf;  // by family + name
};

Styles odtStyles(const std::map<std::string, std::string>& parts) {
  Styles s;
  for (const char* part : {"content.xml", "styles.xml"}) {
    const std::string& xml = parts.at(part);
    const bool named = std::string(part) == "styles.xml";
    // What each element defines.
    for (std::size_t at = 0;
         (at = xml.find("<style:style ", at)) != std::string::npos; ++at) {
      const std::string family = valueOf(xml, at, "style:family");
      const std::string name = valueOf(xml, at, "style:name");
      s.defined.insert({family, name});
      const std::string parent = valueOf(xml, at, "style:parent-style-name");
      if (!parent.empty()) s.used.insert({family, parent});
      const std::string master = valueOf(xml, at, "style:master-page-name");
      if (!master.empty()) s.used.insert({"master", master});
      // A named style of styles.xml is one the teacher sees; automatic
      // ones are hidden beneath the style they are based on.
      const std::size_t automatic = xml.rfind("<office:automatic-styles>", at);
      if (named && (automatic == std::string::npos ||
                    automatic < xml.rfind("<office:styles>", at))) {
        const std::string shown = valueOf(xml, at, "style:display-name");
        s.shown.insert(shown.empty() ? name : shown);
        s.shownOf[family + " " + name] = shown.empty() ? name : shown;
      }
    }
    for (const Attribute& a : attributes(
             xml, "text:list-style|style:master-page|style:page-layout")) {
      if (a.name != "style:name") continue;
      s.defined.insert({a.tag == "text:list-style"     ? "list"
                        : a.tag == "style:master-page" ? "master"
                                                       : "layout",
                        a.value});
    }
    for (const Attribute& a :
         attributes(xml,
                    "text:p|text:h|text:span|text:list|text:section|draw:frame|"
                    "style:master-page")) {
      if (a.name == "style:page-layout-name")
        s.used.insert({"layout", a.value});
      if (a.name != "text:style-name" && a.name != "draw:style-name") continue;
      const std::string family = a.tag == "text:span"      ? "text"
                                 : a.tag == "text:list"    ? "list"
                                 : a.tag == "text:section" ? "section"
                                 : a.tag == "draw:frame"   ? "graphic"
                                                           : "paragraph";
      s.used.insert({family, a.value});
    }
  }
  return s;
}

Styles docxStyles(const std::map<std::string, std::string>& parts) {
  Styles s;
  const std::string& styles = parts.at("word/styles.xml");
  for (std::size_t at = 0;
       (at = styles.find("<w:style ", at)) != std::string::npos; ++at) {
    const std::string type = valueOf(styles, at, "w:type");
    const std::string id = valueOf(styles, at, "w:styleId");
    s.defined.insert({type, id});
    const std::size_t end = styles.find("</w:style>", at);
    const std::string inside = styles.substr(at, end - at);
    const std::size_t name = inside.find("<w:name ");
    const std::string shown = valueOf(inside, name, "w:val");
    if (valueOf(styles, at, "w:customStyle") == "1") {
      s.shown.insert(shown);
      s.shownOf[type + " " + id] = shown;
    }
    const std::size_t based = inside.find("<w:basedOn ");
    if (based != std::string::npos) {
      s.used.insert({type, valueOf(inside, based, "w:val")});
    }
  }
  const std::string& numbering = parts.at("word/numbering.xml");
  for (const Attribute& a : attributes(numbering, "w:num|w:abstractNum")) {
    if (a.name == "w:numId") s.defined.insert({"num", a.value});
    if (a.name == "w:abstractNumId") s.defined.insert({"abstract", a.value});
  }
  for (const Attribute& a : attributes(numbering, "w:abstractNumId")) {
    s.used.insert({"abstract", a.value});
  }
  for (const auto& [name, xml] : parts) {
    if (!name.starts_with("word/") || name == "word/styles.xml" ||
        name == "word/numbering.xml" || !name.ends_with(".xml")) {
      continue;
    }
    for (const Attribute& a : attributes(xml, "w:pStyle|w:rStyle|w:numId")) {
      s.used.insert({a.tag == "w:pStyle"   ? "paragraph"
                     : a.tag == "w:rStyle" ? "character"
                                           : "num",
                     a.value});
    }
  }
  return s;
}

// Every style a document uses is defined in it, and the styles a teacher
// sees are those the README names: for every kind, both formats and the
// layouts of a sheet (key apart, under each task, alone; groups; room for
// working). Each formula is a run of the style shown as "Formel".
TEST(Office, EveryStyleADocumentUsesIsDefinedInIt) {
  const std::set<std::string> shown = {"Blatttitel",
                                       "Gruppe",
                                       "Code",
                                       "Namenszeile",
                                       "Punkte",
                                       "Anweisung",
                                       "Aufgabe",
                                       "Lösung",
                                       "Rechenweg",
                                       "Platz für die Rechnung",
                                       "Lösungen",
                                       "Schlüssel Nummer",
                                       "Schlüssel Text",
                                       "Grafik",
                                       "Fußzeile",
                                       "Formel",
                                       "Fett",
                                       "Standard",
                                       "Bearbeitungszeit und Hilfsmittel",
                                       "Notenschlüssel"};
  const std::vector<OptionValues> layouts = {
      {{"--versions", "2"}, {"--space", "3"}},
      {{"--key", "inline"}, {"--space", "2"}},
      {{"--key", "inline"}, {"--count", "1"}, {"--no-graphs", ""}},
      {{"--no-name-line", ""}, {"--no-marks", ""}},
  };
  for (const std::string& kind : kindNames()) {
    for (const OptionValues& layout : layouts) {
      OptionValues values = {{"--task", kind}, {"--count", "3"}};
      values.insert(values.end(), layout.begin(), layout.end());
      Sheet sheet = sheetOf(values, 11);
      for (const KeyMode key : {sheet.key, KeyMode::Only}) {
        sheet.key = key;
        for (const bool odt : {true, false}) {
          const std::string where = kind + (odt ? " odt " : " docx ") +
                                    values.back().first +
                                    (key == KeyMode::Only ? " key alone" : "");
          const auto parts =
              entriesOf(odt ? renderOdt(sheet) : renderDocx(sheet));
          const Styles s = odt ? odtStyles(parts) : docxStyles(parts);
          for (const auto& [family, name] : s.used) {
            EXPECT_TRUE(s.defined.count({family, name}))
                << where << ": " << family << " style " << name
                << " is used but not defined";
          }
          for (const std::string& name : s.shown) {
            EXPECT_TRUE(shown.count(name) || name == "Normal")
                << where << ": a style " << name << " the README does not name";
          }
          EXPECT_TRUE(s.shown.count("Formel")) << where;
          // Formulas are the runs with no-break spaces or word joiners.
          const std::string& text =
              parts.at(odt ? "content.xml" : "word/document.xml");
          const std::regex run(odt ? "<text:span text:style-name=\"([^\"]*)\">"
                                     "[^<]*(\u00A0|\u2060)"
                                   : "<w:r><w:rPr><w:rStyle w:val=\"([^\"]*)"
                                     "\"/></w:rPr><w:t[^>]*>[^<]*(\u00A0|"
                                     "\u2060)");
          int formulas = 0;
          for (std::sregex_iterator m(text.begin(), text.end(), run), stop;
               m != stop; ++m, ++formulas) {
            const std::string style = (*m)[1];
            const auto found =
                s.shownOf.find((odt ? "text " : "character ") + style);
            ASSERT_NE(found, s.shownOf.end()) << where << ": " << style;
            EXPECT_EQ(found->second, "Formel") << where;
          }
          EXPECT_GT(formulas, 0) << where;
        }
      }
    }
  }
}

// A PNG read back: its size and its palette indices.
struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint8_t> indices;
  std::uint8_t at(double x, double y) const {
    return indices[static_cast<std::size_t>(y) * width +
                   static_cast<std::size_t>(x)];
  }
};

// Reads PNG's big-endian numbers. The cast keeps bytes from 0x80 up from being sign-extended over
// the higher bits.
std::uint32_t big32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | (unsigned char)s[at + i];
  return v;
}

Decoded decoded(const std::string& png) {
  Decoded p;
  std::string idat;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = big32(png, at);
    const std::string type = png.substr(at + 4, 4);
    const std::string data = png.substr(at + 8, length);
    if (type == "IHDR") {
      p.width = static_cast<int>(big32(data, 0));
      p.height = static_cast<int>(big32(data, 4));
    }
    if (type == "IDAT") idat += data;
    at += 12 + length;
  }
  std::string raw(p.height * (p.width + 1), '\0');
  uLongf size = static_cast<uLongf>(raw.size());
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                       reinterpret_cast<const Bytef*>(idat.data()),
                       static_cast<uLong>(idat.size())),
            Z_OK);
  for (int y = 0; y < p.height; ++y) {
    EXPECT_EQ(raw[y * (p.width + 1)], 0);
    for (int x = 0; x < p.width; ++x) {
      p.indices.push_back(
          static_cast<std::uint8_t>(raw[y * (p.width + 1) + 1 + x]));
    }
  }
  return p;
}

// The ink a palette index paints, or none for white: the palette holds
// sixteen shades of each ink on white, the ink itself the last.
std::optional<Ink> inkOf(std::uint8_t index) {
  if (index == 0) return std::nullopt;
  return static_cast<Ink>((index - 1) / 16);
}

// The PNG shows what the SVG does, where it does: every touching point a
// dark dot on the blue curve, the labels' text in their boxes, white
// around.
TEST(OfficePicture, ThePngDrawsTheGraphWhereTheSvgDoes) {
  const Sheet s =
      sheetOf({{"--degree", "3"}, {"--count", "4"}, {"--points", "2"}}, 5);
  for (const Task& t : s.versions.at(0)) {
    const Picture picture = pictureOf(t);
    const Decoded p = decoded(pngOf(picture));
    const GraphLayout g = graphLayout(t);
    const GraphFrame frame = graphFrame(g.window);
    ASSERT_EQ(p.width, int(frame.width() * kPngScale));
    ASSERT_EQ(p.height, int(frame.height() * kPngScale));
    EXPECT_EQ(p.at(1, 1), 0) << "white";
    auto pixel = [&](PlotPoint q) {
      return p.at((frame.left + q.x) * kPngScale,
                  (frame.top + q.y) * kPngScale);
    };
    ASSERT_EQ(g.marks.size(), 2u);
    for (const PlotPoint& m : g.marks) {
      EXPECT_EQ(inkOf(pixel(m)), Ink::kMark) << "no mark";
    }
    // The curve's middle, away from marks and the frame: blue.
    const CurvePiece& c = g.curve[g.curve.size() / 2];
    if (c.from.y > 5 && c.from.y < kPlotHeight - 5) {
      EXPECT_EQ(inkOf(pixel(c.from)), Ink::kCurve) << "no curve";
    }
    for (const GraphLabel& l : g.labels) {
      int ink = 0;
      for (double y = l.box.top; y < l.box.bottom; y += 1.0 / kPngScale) {
        for (double x = l.box.left; x < l.box.right; x += 1.0 / kPngScale) {
          ink += inkOf(pixel({x, y})) == Ink::kText;
        }
      }
      EXPECT_GT(ink, 100) << "a label without text";
    }
  }
}

// Nothing of the plot leaves its frame, in the PNG nor in the SVG (LibreOffice
// and Word ignore an SVG's clipping), and no text is cut at the picture's
// edge: for the graphs of every kind.
TEST(OfficePicture, NothingLeavesThePlotAndNoTextIsCut) {
  for (const Task& t : tasksOfEveryKind(4, 3)) {
    const Picture picture = pictureOf(t);
    const std::string where = graphTitleOf(t);
    const PlotBox& plot = picture.plot;
    // A line's edge reaches half a pixel past its end, and the frame's
    // own width, a unit, lies over the edge.
    const double slack = 0.6;
    auto inside = [&](PlotPoint q) {
      return q.x >= plot.left - slack && q.x <= plot.right + slack &&
             q.y >= plot.top - slack && q.y <= plot.bottom + slack;
    };
    const Decoded p = decoded(pngOf(picture));
    int outside = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const auto ink = inkOf(p.at(x, y));
        if (!ink || *ink == Ink::kText || *ink == Ink::kFrame ||
            *ink == Ink::kGrid) {
          continue;
        }
        outside += !inside({(x + 0.5) / kPngScale, (y + 0.5) / kPngScale});
      }
    }
    EXPECT_EQ(outside, 0) << where << ": pixels of the plot outside it";
    // The SVG's lines, curves and points, by their coordinates.
    const std::string svg = svgOf(picture);
    const std::regex shape(
        "<(polyline|path) ([^>]*)stroke=\"#([0-9a-f]{6})\"|"
        "<(circle) cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\"");
    const std::regex number("-?[0-9]+\\.[0-9]+");
    for (std::sregex_iterator m(svg.begin(), svg.end(), shape), stop; m != stop;
         ++m) {
      if ((*m)[4].matched) {
        EXPECT_TRUE(inside({std::stod((*m)[5]), std::stod((*m)[6])}))
            << where << ": " << m->str();
        continue;
      }
      const std::string colour = (*m)[3];
      if (colour == "dddddd" || colour == "888888" || colour == "222222") {
        continue;  // grid, frame, leaders: outside the plot's shapes
      }
      const std::string attributes = (*m)[2];
      const std::string coordinates =
          attributes.substr(attributes.find('"') + 1,
                            attributes.find('"', attributes.find('"') + 1) -
                                attributes.find('"') - 1);
      std::vector<double> v;
      for (std::sregex_iterator n(coordinates.begin(), coordinates.end(),
                                  number);
           n != stop; ++n) {
        v.push_back(std::stod(n->str()));
      }
      for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        EXPECT_TRUE(inside({v[i], v[i + 1]}))
            << where << ": " << (*m)[1] << " at " << v[i] << ", " << v[i + 1];
      }
    }
    // Each text within the picture: DejaVu Sans rises 0.93 em above its
    // baseline and falls 0.24 em below; its width from the em widths the
    // layout counts with.
    for (const Shape& s : picture.shapes) {
      const Words* w = std::get_if<Words>(&s);
      if (w == nullptr) continue;
      const double width = textEm(w->text) * w->size;
      const double left = w->at.x - width * w->anchor / 2;
      EXPECT_GE(w->at.y - 0.93 * w->size, 0) << where << ": " << w->text;
      EXPECT_LE(w->at.y + 0.24 * w->size, picture.height)
          << where << ": " << w->text;
      EXPECT_GE(left, 0) << where << ": " << w->text;
      EXPECT_LE(left + width, picture.width) << where << ": " << w->text;
      // The PNG writes it in its own stroke font, which must have it.
      for (std::size_t i = 0; i < w->text.size();) {
        const char32_t c = io::nextCodePoint(w->text, i);
        EXPECT_TRUE(hasGlyph(c)) << where << ": no glyph for " << w->text;
      }
    }
  }
}

}  // namespace
}  // namespace tangent::sheet::office
