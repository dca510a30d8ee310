#include "sheet/code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tangent::sheet {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::uint64_t kMaxSeed = std::numeric_limits<std::uint64_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

SheetSettings make(std::int32_t lower, std::int32_t upper, bool all, int points,
                   int degree, bool repeat, std::int64_t count, bool inOrder,
                   int versions) {
  SheetSettings s;
  s.bounds = {lower, upper};
  s.all = all;
  s.points = points;
  s.degree = degree;
  s.repeatShapes = repeat;
  s.count = count;
  s.inOrder = inOrder;
  s.versions = versions;
  return s;
}

SheetSettings defaults() { return SheetSettings{}; }

void expectSame(const SheetSettings& a, const SheetSettings& b) {
  EXPECT_EQ(a.bounds.lower, b.bounds.lower);
  EXPECT_EQ(a.bounds.upper, b.bounds.upper);
  EXPECT_EQ(a.all, b.all);
  EXPECT_EQ(a.points, b.points);
  EXPECT_EQ(a.degree, b.degree);
  EXPECT_EQ(a.repeatShapes, b.repeatShapes);
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.inOrder, b.inOrder);
  EXPECT_EQ(a.versions, b.versions);
}

// Decodes `text`; the error, or "" when it was read.
std::string errorOf(const std::string& text) {
  SheetSettings s;
  std::uint64_t seed = 0;
  std::string error;
  if (decodeCode(text, &s, &seed, &error)) return "";
  EXPECT_FALSE(error.empty()) << text;
  return error;
}

bool isMistyped(const std::string& error) {
  return error.find("Prüfziffer") != std::string::npos;
}

std::string withoutHyphens(const std::string& code) {
  std::string out;
  for (const char c : code) {
    if (c != '-') out += c;
  }
  return out;
}

TEST(SheetCode, RoundTripsEverySettingAndSeed) {
  const SheetSettings table[] = {
      defaults(),
      make(-20, 20, true, 0, 0, true, 100, false, 30),
      make(-5, 5, false, 2, 3, false, 8, false, 2),
      make(-5, 5, false, 1, 2, false, 1, true, 1),
      make(0, 4, false, 0, 0, false, 100000, false, 100),
      make(-6, 5, false, 0, 0, false, 10, false, 1),
      make(-5, 6, false, 0, 0, false, 10, false, 1),
      make(-1000, 1000, false, 2, 2, true, 99999, true, 99),
      make(kMin32, kMax32, true, 1, 3, true, 17, true, 5),
      make(kMin32, kMin32 + 4, false, 0, 0, false, 1, false, 1),
      make(kMax32 - 4, kMax32, false, 0, 0, false, 1, false, 1),
      make(kMin32, 0, false, 0, 0, false, 1, false, 1),
      make(-1, kMax32, false, 0, 0, false, 1, false, 1),
  };
  const std::uint64_t seeds[] = {0,      1,        418213,     999999,
                                 524288, 1u << 31, 1ull << 63, kMaxSeed};
  for (const SheetSettings& s : table) {
    for (const std::uint64_t seed : seeds) {
      const std::string code = encodeCode(s, seed);
      SCOPED_TRACE(code);
      SheetSettings back;
      back.count = -1;
      std::uint64_t backSeed = 12345;
      std::string error;
      ASSERT_TRUE(decodeCode(code, &back, &backSeed, &error)) << error;
      expectSame(s, back);
      EXPECT_EQ(seed, backSeed);
    }
  }
}

// Format 0, pinned: a change of what these codes mean must come with a new
// format number, not silently turn old sheets' codes into other sheets.
TEST(SheetCode, KeepsTheCodesOfFormatZero) {
  SheetSettings cubic = defaults();
  cubic.degree = 3;
  cubic.count = 8;
  cubic.versions = 2;
  const SheetSettings wide = make(-20, 20, true, 0, 0, true, 100, false, 30);
  const std::string a = encodeCode(defaults(), 418213);
  const std::string b = encodeCode(cubic, 688405);
  const std::string c = encodeCode(wide, kMaxSeed);
  std::printf("defaults, seed 418213: %s\n", a.c_str());
  std::printf("--degree 3 -n 8 --versions 2 --seed 688405: %s\n", b.c_str());
  std::printf(
      "--lower -20 --upper 20 --all --repeat-shapes -n 100 --versions 30 "
      "--seed 18446744073709551615: %s\n",
      c.c_str());
  EXPECT_EQ(a, "01H-4SG-TAN");
  EXPECT_EQ(b, "09GY-JG4-AGF");
  EXPECT_EQ(c, "C3H3-MFXQ-ZZZZ-ZZZZ-XZZZ-ZZZZ-ZZZZ-ZR0");
}

TEST(SheetCode, IsShortForTheUsualSettings) {
  std::size_t longest = 0;
  std::string longestCode;
  for (const std::int32_t bound : {5, 10, 20}) {
    for (const int points : {0, 1, 2}) {
      for (const int degree : {0, 2, 3}) {
        for (const bool flag : {false, true}) {
          for (const std::int64_t count : {1, 10, 100}) {
            for (const int versions : {1, 2, 6, 30}) {
              for (const std::uint64_t seed : {100000, 418213, 999999}) {
                const SheetSettings s =
                    make(-bound, bound, flag, points, degree, flag, count, flag,
                         versions);
                const std::string code = encodeCode(s, seed);
                EXPECT_LT(code.size(), 32u) << code;
                if (code.size() > longest) {
                  longest = code.size();
                  longestCode = code;
                }
              }
            }
          }
        }
      }
    }
  }
  std::printf("longest code of the usual settings: %s (%zu characters)\n",
              longestCode.c_str(), longest);
}

TEST(SheetCode, ReadsWhatATeacherMightType) {
  SheetSettings s = make(-20, 20, false, 2, 3, false, 12, false, 4);
  const std::string code = encodeCode(s, 123456);
  const std::string plain = withoutHyphens(code);
  std::string lower, spaced, aliased;
  for (const char c : plain) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    spaced += c;
    spaced += ' ';
    aliased += c == '0' ? 'o' : c == '1' ? (aliased.size() % 2 ? 'L' : 'i') : c;
  }
  const std::string variants[] = {
      code,
      plain,
      lower,
      spaced,
      "  " + code + "\n",
      "Code: " + code,
      "code:" + plain,
      "-" + code + "-",
      code.substr(0, 4) + "\u2013" + code.substr(5),  // en dash from a PDF
      code.substr(0, 4) + "\u00A0" + code.substr(5),  // no-break space
      aliased,
  };
  for (const std::string& text : variants) {
    SheetSettings back;
    std::uint64_t seed = 0;
    std::string error;
    ASSERT_TRUE(decodeCode(text, &back, &seed, &error))
        << text << ": " << error;
    expectSame(s, back);
    EXPECT_EQ(seed, 123456u);
  }
}

std::vector<std::string> sampleCodes() {
  SheetSettings cubic = defaults();
  cubic.degree = 3;
  cubic.count = 8;
  cubic.versions = 2;
  return {
      withoutHyphens(encodeCode(defaults(), 418213)),
      withoutHyphens(encodeCode(cubic, 688405)),
      withoutHyphens(encodeCode(make(-20, 20, true, 0, 0, true, 100, false, 30),
                                kMaxSeed)),
      withoutHyphens(encodeCode(
          make(kMin32, kMax32, true, 2, 2, true, 100000, true, 100), 0)),
  };
}

TEST(SheetCode, RefusesEveryChangedCharacterAndSwappedNeighbours) {
  for (const std::string& code : sampleCodes()) {
    SCOPED_TRACE(code);
    for (std::size_t i = 0; i < code.size(); ++i) {
      for (const char c : kDigits) {
        if (c == code[i]) continue;
        std::string changed = code;
        changed[i] = c;
        EXPECT_TRUE(isMistyped(errorOf(changed))) << changed;
      }
      if (i + 1 < code.size() && code[i] != code[i + 1]) {
        std::string swapped = code;
        std::swap(swapped[i], swapped[i + 1]);
        EXPECT_TRUE(isMistyped(errorOf(swapped))) << swapped;
      }
    }
  }
}

TEST(SheetCode, RefusesACodeCutShortOrWithACharacterAdded) {
  for (const std::string& code : sampleCodes()) {
    SCOPED_TRACE(code);
    for (std::size_t n = 0; n < code.size(); ++n) {
      EXPECT_NE(errorOf(code.substr(0, n)), "") << code.substr(0, n);
    }
    for (const char c : kDigits) {
      EXPECT_NE(errorOf(code + c), "") << code + c;
    }
  }
}

TEST(SheetCode, NamesACharacterThatNoCodeHas) {
  const std::string code = encodeCode(defaults(), 418213);
  for (const std::string bad : {"U", "u", "!", "ä", "_", "\x01", "\xFF"}) {
    const std::string error = errorOf(code.substr(0, 3) + bad + code.substr(3));
    EXPECT_NE(error.find("in keinem Code vor"), std::string::npos) << error;
    if (bad == "U" || bad == "ä") {
      EXPECT_NE(error.find("\u201E" + bad + "\u201C"), std::string::npos);
    }
  }
}

// Codes built bit by bit after the documented layout of format 0, to reach
// what encodeCode never writes. The check character is found by trying all
// 32: exactly one makes the residue vanish.
class HandMadeCode {
 public:
  HandMadeCode& bits(std::uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i)
      bits_ += ((value >> i) & 1) ? '1' : '0';
    return *this;
  }
  // m ones and a zero for the m significant bits of n >> k, the bits of
  // n >> k below its leading one, then the k low bits of n.
  HandMadeCode& whole(std::uint64_t n, int k) {
    const std::uint64_t h = n >> k;
    int m = 0;
    while (m < 64 && (h >> m) != 0) ++m;
    bits_ += std::string(m, '1') + '0';
    if (m > 1) bits(h, m - 1);
    return bits(n, k);
  }
  HandMadeCode& raw(const std::string& bits) {
    bits_ += bits;
    return *this;
  }
  // The usual fields after the format mark, each replaceable.
  static HandMadeCode usual(std::uint64_t format = 0) {
    HandMadeCode c;
    c.whole(format, 0).raw("000").raw("00").raw("00");
    return c;
  }
  std::string text() const {
    std::string data;
    for (std::size_t i = 0; i < bits_.size(); i += 5) {
      int v = 0;
      for (std::size_t j = i; j < i + 5; ++j) {
        v = v * 2 + (j < bits_.size() && bits_[j] == '1');
      }
      data += kDigits[v];
    }
    for (const char check : kDigits) {
      if (!isMistyped(errorOf(data + check))) return data + check;
    }
    ADD_FAILURE() << "no check character for " << data;
    return data;
  }

 private:
  std::string bits_;
};

TEST(SheetCode, ReadsTheDocumentedLayout) {
  // −3..7 (distance 10, sum 4 = 2·2), 12 tasks, 3 versions, seed 2^20 + 5,
  // all, in order, 2 points, degree 2.
  HandMadeCode c;
  c.whole(0, 0).raw("101").raw("10").raw("01");
  c.whole(10 - 4, 3).whole(4, 0).whole(12 - 1, 4).whole(3 - 1, 0);
  c.whole((1u << 20) + 5, 19);
  SheetSettings s;
  std::uint64_t seed = 0;
  std::string error;
  ASSERT_TRUE(decodeCode(c.text(), &s, &seed, &error)) << error;
  expectSame(make(-3, 7, true, 2, 2, false, 12, true, 3), s);
  EXPECT_EQ(seed, (1u << 20) + 5);
  EXPECT_EQ(
      encodeCode(s, seed),
      encodeCode(make(-3, 7, true, 2, 2, false, 12, true, 3), (1u << 20) + 5));
}

TEST(SheetCode, RefusesImpossibleValuesAndOtherFormats) {
  const auto tail = [](HandMadeCode c) -> HandMadeCode {
    return c.whole(6, 3).whole(0, 0).whole(9, 4).whole(0, 0).whole(418213, 19);
  };
  const auto fields = [](const std::string& flags, std::uint64_t width,
                         std::uint64_t centre, std::uint64_t count,
                         std::uint64_t versions) {
    HandMadeCode c;
    c.whole(0, 0).raw(flags);
    c.whole(width, 3).whole(centre, 0).whole(count, 4).whole(versions, 0);
    c.whole(418213, 19);
    return c.text();
  };
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {fields("0000000", 6, 0, 9, 0), ""},
      {fields("0001100", 6, 0, 9, 0), "Berührpunkte"},
      {fields("0000011", 6, 0, 9, 0), "Grad"},
      {fields("0000000", 6, 0, 100000, 0), "Anzahl der Aufgaben"},
      {fields("0000000", 6, 0, 99999, 99), ""},
      {fields("0000000", 6, 0, 9, 100), "Anzahl der Gruppen"},
      // The widest 32-bit bounds, then one further.
      {fields("0000000", 0xFFFFFFFFull - 4, 1, 0, 0), ""},
      {fields("0000000", 0xFFFFFFFFull - 3, 1, 0, 0), "Grenzen"},
      {fields("0000000", 0, 2 * 0x7FFFFFFDull, 0, 0), ""},  // 2^31−5..2^31−1
      {fields("0000000", 0, 2 * 0x7FFFFFFEull, 0, 0), "Grenzen"},
      {fields("0000000", 0, 2 * 0x7FFFFFFEull - 1, 0, 0),
       ""},  // −2^31..−2^31+4
      {fields("0000000", 0, 2 * 0x7FFFFFFFull - 1, 0, 0), "Grenzen"},
      {fields("0000000", 1ull << 40, 0, 0, 0), "Grenzen"},
      {tail(HandMadeCode::usual(1)).text(), "anderen Version"},
      {tail(HandMadeCode::usual(5)).text(), "anderen Version"},
      // A seed field that runs out, and one bit set in the filling.
      {HandMadeCode::usual()
           .whole(6, 3)
           .whole(0, 0)
           .whole(9, 4)
           .raw("01111")
           .text(),
       "unvollständig"},
      {tail(HandMadeCode::usual()).raw("1").text(), "zu lang"},
      {tail(HandMadeCode::usual()).raw("00000").text(), "zu lang"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(c.text, "");
    const std::string error = errorOf(c.text);
    if (*c.error == '\0') {
      EXPECT_EQ(error, "") << c.text;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos)
          << c.text << ": " << error;
    }
  }
}

// Any string of code characters with a fitting check character is either
// refused for what it holds or read as settings a sheet can have, whose
// code is that very string: no two codes make the same sheet.
TEST(SheetCode, ReadsOnlySettingsItWouldWrite) {
  std::mt19937_64 random(7);
  int read = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    std::string data;
    const int length = 1 + static_cast<int>(random() % 14);
    for (int i = 0; i < length; ++i) data += kDigits[random() % 32];
    for (const char check : kDigits) {
      SheetSettings s;
      std::uint64_t seed = 0;
      std::string error;
      if (decodeCode(data + check, &s, &seed, &error)) {
        ++read;
        ASSERT_TRUE(codeCanHold(s)) << data + check;
        EXPECT_EQ(withoutHyphens(encodeCode(s, seed)), data + check);
      } else {
        ASSERT_FALSE(error.empty());
      }
    }
  }
  std::printf("random codes read as a sheet: %d of %d\n", read, 20000 * 32);
  EXPECT_GT(read, 0);
}

TEST(SheetCode, LeavesTheOutputAloneWhenRefusing) {
  SheetSettings s = make(-7, 7, true, 1, 2, true, 3, true, 4);
  std::uint64_t seed = 99;
  std::string error;
  EXPECT_FALSE(decodeCode("7K2Q-M9XH-3D", &s, &seed, &error));
  expectSame(make(-7, 7, true, 1, 2, true, 3, true, 4), s);
  EXPECT_EQ(seed, 99u);
  EXPECT_FALSE(decodeCode("", &s, &seed, &error));
  EXPECT_NE(error.find("unvollständig"), std::string::npos);
}

}  // namespace
}  // namespace tangent::sheet
