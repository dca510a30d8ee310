#include "io/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tangent::io {
namespace {

// Every ill-formed sequence reads as U+FFFD and moves on by one byte, so
// that what follows it is read as it stands.
TEST(Utf8, IllFormedSequencesReadAsReplacementOneByteAtATime) {
  const struct {
    const char* what;
    std::string bytes;
    std::u32string read;
  } cases[] = {
      {"well-formed", "a\u00FC\u20AC\U0001F600", U"a\u00FC\u20AC\U0001F600"},
      {"cut sequence", "\xE2\x82", U"\uFFFD\uFFFD"},
      {"cut at the end of a longer text", "ab\xF0\x9F\x98",
       U"ab\uFFFD\uFFFD\uFFFD"},
      {"overlong NUL", "\xC0\x80x", U"\uFFFD\uFFFDx"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lone continuation", "\x80z", U"\uFFFDz"},
      {"invalid lead byte", "\xFF\xFE", U"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    std::u32string read;
    std::size_t illFormed = 0;
    for (std::size_t i = 0; i < c.bytes.size();) {
      bool wellFormed;
      read += nextCodePoint(c.bytes, i, &wellFormed);
      illFormed += !wellFormed;
    }
    EXPECT_EQ(read, c.read) << c.what;
    // Every U+FFFD here stands for a bad byte.
    EXPECT_EQ(illFormed, std::count(read.begin(), read.end(), U'\uFFFD'))
        << c.what;
  }
  // A U+FFFD that stands in the text is well-formed.
  std::size_t i = 0;
  bool wellFormed = false;
  EXPECT_EQ(nextCodePoint("\uFFFD", i, &wellFormed), U'\uFFFD');
  EXPECT_TRUE(wellFormed);
}

TEST(Utf8, PrintableTextDropsControlsAndIllFormedBytes) {
  const struct {
    std::string raw, printable;
  } cases[] = {
      {"Blatt 1", "Blatt 1"},
      {"  zwei\n\tZeilen \r\n", "zwei Zeilen"},
      {"rot\x1B[31m!", "rot[31m!"},
      {"\xC2\x9B"
       "31m",
       "31m"},  // C1 CSI
      {"kaputt\xC0\x80\xED\xA0\x80\xF4\x90\x80\x80.", "kaputt."},
      {"echt \xEF\xBF\xBD bleibt", "echt \xEF\xBF\xBD bleibt"},
      {"\u202Eumgedreht", "umgedreht"},
      {"links\u200E rechts\u200F arabisch\u061C \u2067isoliert\u2069",
       "links rechts arabisch isoliert"},
      // Noncharacters, which XML forbids.
      {"nicht\uFFFE\uFFFF\uFDD0\U0001FFFF da", "nicht da"},
      {"Größe \u00DC \u2212 \U0001F600", "Größe \u00DC \u2212 \U0001F600"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printableText(c.raw), c.printable) << c.raw;
  }
}

// A name shows on one line, steers no terminal, and is told apart from
// every other name, the escapes' own spelling included.
TEST(Utf8, PrintableNameEscapesWhatCouldSteerATerminal) {
  const struct {
    std::string raw, shown;
  } cases[] = {
      {"Blatt 1 (neu).txt", "Blatt 1 (neu).txt"},
      {"Größe \u00DC \U0001F600.txt", "Größe \u00DC \U0001F600.txt"},
      {"zwei\nZeilen\t\r.txt", "zwei\\nZeilen\\t\\r.txt"},
      {"rot\x1B[31m\x7F\x01", "rot\\x1b[31m\\x7f\\x01"},
      {"\xC2\x9B"
       "31m",
       "\\u009b31m"},  // C1 CSI
      {"\u202Eumgedreht\u2028", "\\u202eumgedreht\\u2028"},
      {"a\u200Eb\u200Fc\u061Cd", "a\\u200eb\\u200fc\\u061cd"},
      {"kaputt\xFF\xC3.txt", "kaputt\\xff\\xc3.txt"},
      {"C:\\n.txt", "C:\\\\n.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printableName(c.raw), c.shown) << c.raw;
  }
}

}  // namespace
}  // namespace tangent::io
