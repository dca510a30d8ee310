#include "formats/office.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "sheet/graph.h"
#include "sheet/kind.h"
#include "sheet/request.h"

namespace tangent::sheet::office {
namespace {

std::vector<Task> chosen(OptionValues values, std::uint64_t seed) {
  const Result<SheetRequest> request = readRequest(values);
  EXPECT_TRUE(request.ok()) << request.error();
  const Result<Sheet> made = makeSheet(request.value(), seed);
  EXPECT_TRUE(made.ok()) << made.error();
  return made.value().versions.at(0);
}

// A formula stays on one line: its spaces become no-break spaces, and a
// chain of the working may break only after an equals sign.
TEST(Office, FormulasAreRunsOfTheirOwnThatBreakOnlyAfterEquals) {
  const std::string sentence = "Tangente in B: " + kStyle.math("b = 2 − 1") +
                               ", also " +
                               kWorkingStyle.math("t: y = 3x − 1 = 2") + ".";
  const std::vector<office::Run> runs = runsOf(sentence);
  const std::vector<std::pair<std::string, bool>> expected = {
      {"Tangente in B: ", false},
      {"b\u00A0=\u00A02\u00A0−\u00A01", true},
      {", also ", false},
      {"t:\u00A0y\u00A0=", true},
      {" ", false},
      {"3x\u00A0−\u00A01\u00A0=", true},
      {" ", false},
      {"2", true},
      {".", false}};
  ASSERT_EQ(runs.size(), expected.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, expected[i].first) << i;
    EXPECT_EQ(runs[i].formula, expected[i].second) << i;
  }
}

// What a title holds reaches the XML as text only, and nothing that XML
// 1.0 forbids gets through.
TEST(Office, XmlTextEscapesMarkupAndDropsWhatXmlForbids) {
  const struct {
    std::string raw, xml;
  } cases[] = {
      {"<w:p>&amp;\"x\"'", "&lt;w:p&gt;&amp;amp;&quot;x&quot;'"},
      {"a\x01\x1B[0m\x7F b", "a[0m\x7F b"},
      {"non\uFFFE-\uFFFFchars", "non-chars"},
      {"cut \xE2\x82 and \xC0\x80", "cut  and "},
      {"kept: \uFFFD \U0001F600 ü −", "kept: \uFFFD \U0001F600 ü −"},
      {"]]>", "]]&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeXml(c.raw), c.xml) << c.raw;
}

// A PNG read back: its size and its RGB pixels, each row unfiltered.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(double x, double y) const {
    return &rgb[(static_cast<std::size_t>(y) * width +
                 static_cast<std::size_t>(x)) *
                3];
  }
};

std::uint32_t big32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | (unsigned char)s[at + i];
  return v;
}

Picture decoded(const std::string& png) {
  Picture p;
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
  std::string idat;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = big32(png, at);
    const std::string type = png.substr(at + 4, 4);
    const std::string data = png.substr(at + 8, length);
    // zlib's CRC over type and data.
    const std::string both = type + data;
    EXPECT_EQ(big32(png, at + 8 + length),
              crc32(0, reinterpret_cast<const Bytef*>(both.data()),
                    static_cast<uInt>(both.size())))
        << type;
    if (type == "IHDR") {
      p.width = static_cast<int>(big32(data, 0));
      p.height = static_cast<int>(big32(data, 4));
      EXPECT_EQ(data.substr(8, 2), std::string("\x08\x02", 2)) << "8-bit RGB";
    }
    if (type == "IDAT") idat += data;
    at += 12 + length;
  }
  const std::size_t stride = static_cast<std::size_t>(p.width) * 3;
  std::string raw(p.height * (stride + 1), '\0');
  uLongf size = static_cast<uLongf>(raw.size());
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                       reinterpret_cast<const Bytef*>(idat.data()),
                       static_cast<uLong>(idat.size())),
            Z_OK);
  EXPECT_EQ(size, raw.size());
  p.rgb.assign(static_cast<std::size_t>(p.height) * stride, 0);
  for (int y = 0; y < p.height; ++y) {
    const char filter = raw[y * (stride + 1)];
    EXPECT_TRUE(filter >= 0 && filter <= 2) << "row " << y;
    for (std::size_t i = 0; i < stride; ++i) {
      const unsigned char v = raw[y * (stride + 1) + 1 + i];
      const unsigned char left = i >= 3 ? p.rgb[y * stride + i - 3] : 0;
      const unsigned char up = y > 0 ? p.rgb[(y - 1) * stride + i] : 0;
      p.rgb[y * stride + i] =
          static_cast<unsigned char>(v + (filter == 1   ? left
                                          : filter == 2 ? up
                                                        : 0));
    }
  }
  return p;
}

// The PNG shows what the SVG does, where it does: every touching point a
// dark dot on the blue curve, the labels' text in their boxes, white
// around.
TEST(Office, ThePngDrawsTheGraphWhereTheSvgDoes) {
  for (const Task& t :
       chosen({{"--degree", "3"}, {"--count", "4"}, {"--points", "2"}}, 5)) {
    const Picture p = decoded(pngFile(t));
    const GraphLayout g = graphLayout(t);
    // The SVG's frame, two and a half pixels a unit.
    const GraphFrame frame = graphFrame(g.window);
    constexpr double kScale = 2.5;
    const double kLeft = frame.left, kTop = frame.top;
    ASSERT_EQ(p.width, int(frame.width() * kScale));
    ASSERT_EQ(p.height, int(frame.height() * kScale));
    EXPECT_EQ(p.at(1, 1)[0], 255);
    ASSERT_EQ(g.marks.size(), 2u);
    for (const PlotPoint& m : g.marks) {
      const unsigned char* dot =
          p.at((kLeft + m.x) * kScale, (kTop + m.y) * kScale);
      EXPECT_LT(dot[0] + dot[1] + dot[2], 3 * 60) << "no mark";
    }
    // The curve's middle, away from marks: blue.
    const CurvePiece& c = g.curve[g.curve.size() / 2];
    if (c.from.y > 5 && c.from.y < kPlotHeight - 5) {
      const unsigned char* blue =
          p.at((kLeft + c.from.x) * kScale, (kTop + c.from.y) * kScale);
      EXPECT_GT(blue[2], blue[0] + 60) << "no curve";
    }
    for (const GraphLabel& l : g.labels) {
      int ink = 0;
      for (double y = l.box.top; y < l.box.bottom; y += 1.0 / kScale) {
        for (double x = l.box.left; x < l.box.right; x += 1.0 / kScale) {
          const unsigned char* px =
              p.at((kLeft + x) * kScale, (kTop + y) * kScale);
          ink += px[0] < 100 && px[1] < 100 && px[2] < 100;
        }
      }
      EXPECT_GT(ink, 100) << "a label without text";
    }
  }
}

}  // namespace
}  // namespace tangent::sheet::office
