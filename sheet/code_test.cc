#include "sheet/code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "sheet/request.h"

namespace tangent::sheet {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::uint64_t kMaxSeed = std::numeric_limits<std::uint64_t>::max();

// Reads a code as the command does: the task settings it makes, or the
// command's message.
struct Read {
  bool ok = false;
  TaskSettings settings;
  std::uint64_t seed = 0;
  std::string error;
};

Read readCode(const std::string& text) {
  const Result<SheetRequest> r = readRequest({{"--code", text}});
  Read out;
  out.ok = r.ok();
  if (r.ok()) {
    out.settings = r.value().settings;
    out.seed = r.value().seed;
  } else {
    out.error = r.error();
    EXPECT_FALSE(out.error.empty()) << text;
  }
  return out;
}

// The settings of typed options, which must be valid.
TaskSettings typed(const OptionValues& values) {
  const Result<SheetRequest> r = readRequest(values);
  EXPECT_TRUE(r.ok()) << r.error();
  return r.ok() ? r.value().settings : TaskSettings();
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

void expectSame(const TaskSettings& a, const TaskSettings& b) {
  EXPECT_EQ(taskValues(a), taskValues(b));
}

const OptionValues kSettings[] = {
    {},
    {{"--lower", "-20"},
     {"--upper", "20"},
     {"--all", ""},
     {"--repeat-shapes", ""},
     {"--count", "100"},
     {"--versions", "30"}},
    {{"--points", "2"},
     {"--degree", "3"},
     {"--count", "8"},
     {"--versions", "2"}},
    {{"--points", "1"},
     {"--degree", "2"},
     {"--count", "1"},
     {"--in-order", ""}},
    {{"--lower", "0"},
     {"--upper", "4"},
     {"--count", "1000"},
     {"--versions", "50"}},
    {{"--lower", "-1000"}, {"--upper", "1000"}, {"--count", "50000"}},
    {{"--lower", "996"}, {"--upper", "1000"}},
};

TEST(SheetCode, RoundTripsEverySettingAndSeed) {
  const std::uint64_t seeds[] = {0,      1,        418213,     999999,
                                 524288, 1u << 31, 1ull << 63, kMaxSeed};
  for (const OptionValues& values : kSettings) {
    const TaskSettings s = typed(values);
    for (const std::uint64_t seed : seeds) {
      const std::string code = encodeCode(s, seed);
      SCOPED_TRACE(code);
      const Read back = readCode(code);
      ASSERT_TRUE(back.ok) << back.error;
      expectSame(s, back.settings);
      EXPECT_EQ(seed, back.seed);
    }
  }
}

// Pinned: a change of what these codes mean must come with a new format
// number, not silently turn old sheets' codes into other sheets.
TEST(SheetCode, KeepsTheCodesOfItsFormat) {
  const struct {
    OptionValues values;
    std::uint64_t seed;
    const char* code;
  } pinned[] = {
      {{}, 418213, "R30S-GTA6"},
      {{{"--degree", "3"}, {"--count", "8"}, {"--versions", "2"}},
       688405,
       "X3B7-E10-JG4-AGG"},
      {{{"--lower", "-10"}, {"--upper", "10"}, {"--all", ""}},
       7,
       "W33H-41G0-0074"},
  };
  for (const auto& p : pinned) {
    EXPECT_EQ(encodeCode(typed(p.values), p.seed), p.code);
    const Read back = readCode(p.code);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(taskValues(back.settings), p.values);
    EXPECT_EQ(back.seed, p.seed);
  }
}

std::string plain(const std::string& formula) { return formula; }

// Pinned: every kind by its id, whatever the order of the table in
// sheet/kinds/kinds.h. A code names each kind, and seeds its draw, by the
// id alone, so a table with its lines reordered keeps these codes and
// makes these tasks; one that stored or seeded by a kind's place would
// make other tasks from the same code.
TEST(SheetCode, NamesEachKindByItsIdWhateverTheTablesOrder) {
  const struct {
    OptionValues values;
    std::uint64_t seed;
    const char* code;
    std::vector<std::string> items;  // each kind's first task
  } pinned[] = {
      {{{"--task", "horizontal,through,slope,perpendicular"}, {"--count", "4"}},
       11,
       "Z3FK-JVVT-WG00-0B2",
       {"f(x) = −x³ + 3x", "f(x) = −x² + 5x − 2, P(4 | 3)",
        // Not −x² + 5x + 1, m = −3: its f is `through`'s but for a0.
        "f(x) = x² + 5x − 1, m = −3", "f(x) = 2x³ − x, g: y = −1/5 · x − 2"}},
      {{{"--task", "normal,parallel,inflection,point"},
        {"--degree", "3"},
        {"--count", "4"}},
       12,
       "H3B7-SSDS-RX8-000-30Z",
       {"f(x) = 2x³ − 2x² − 1, x₀ = 1",
        "f(x) = −x³ + 3x² − 2x − 1, g: y = −2x + 4", "f(x) = x³ + 3x² + 4x + 4",
        "f(x) = −x³ + 3x² + 2x − 3, x₀ = 2"}},
  };
  const MathStyle text{Notation::Text, plain};
  for (const auto& p : pinned) {
    const Result<SheetRequest> r = readRequest(p.values);
    ASSERT_TRUE(r.ok()) << r.error();
    const Result<Sheet> made = makeSheet(r.value(), p.seed);
    ASSERT_TRUE(made.ok()) << made.error();
    const Sheet& sheet = made.value();
    EXPECT_EQ(sheet.code, p.code);
    ASSERT_EQ(sheet.versions.at(0).size(), p.items.size());
    for (std::size_t i = 0; i < p.items.size(); ++i) {
      EXPECT_EQ(itemOf(sheet.versions[0][i], text), p.items[i]) << i;
    }
    // The code read back names the same kinds in the same order.
    const Result<SheetRequest> back = readRequest({{"--code", p.code}});
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().settings.kinds, r.value().settings.kinds);
  }
}

// A choice without an id could not be written; two of one id could not be
// told apart when read.
TEST(SheetCode, EveryChoiceItStoresHasAnIdOfItsOwn) {
  for (const Option& o : options()) {
    if (o.codeId == 0) continue;
    std::vector<int> ids;
    for (const OptionChoice& c : o.choices) {
      EXPECT_GE(c.codeId, 0) << o.name << " " << c.value;
      ids.push_back(c.codeId);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << o.name;
  }
}

TEST(SheetCode, IsShortForTheUsualSettings) {
  std::size_t longest = 0;
  std::string longestCode;
  for (const char* bound : {"5", "10", "20", "100", "1000"}) {
    for (const char* count : {"1", "10", "20", "100"}) {
      for (const char* versions : {"1", "2", "4", "30"}) {
        for (std::uint64_t seed : {100000u, 999999u}) {
          const std::string code =
              encodeCode(typed({{"--lower", std::string("-") + bound},
                                {"--upper", bound},
                                {"--degree", "3"},
                                {"--count", count},
                                {"--versions", versions}}),
                         seed);
          EXPECT_LT(code.size(), 30u) << code;
          if (code.size() > longest) {
            longest = code.size();
            longestCode = code;
          }
        }
      }
    }
  }
  std::printf("longest code of the usual settings: %s (%zu characters)\n",
              longestCode.c_str(), longest);
  EXPECT_LE(encodeCode(typed({}), 418213).size(), 11u);
}

TEST(SheetCode, ReadsWhatATeacherMightType) {
  const TaskSettings s = typed({{"--lower", "-20"},
                                {"--upper", "20"},
                                {"--points", "2"},
                                {"--degree", "3"},
                                {"--count", "12"},
                                {"--versions", "4"}});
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
    const Read back = readCode(text);
    ASSERT_TRUE(back.ok) << text << ": " << back.error;
    expectSame(s, back.settings);
    EXPECT_EQ(back.seed, 123456u);
  }
}

std::vector<std::string> sampleCodes() {
  std::vector<std::string> out;
  for (const OptionValues& values : kSettings) {
    out.push_back(withoutHyphens(encodeCode(typed(values), 418213)));
  }
  out.push_back(withoutHyphens(encodeCode(typed(kSettings[1]), kMaxSeed)));
  return out;
}

// Every one of these is a slip of the pen: the code must be refused as
// mistyped, whichever character and wherever.
TEST(SheetCode, RefusesEveryChangedCharacterAndSwappedNeighbours) {
  for (const std::string& code : sampleCodes()) {
    SCOPED_TRACE(code);
    for (std::size_t i = 0; i < code.size(); ++i) {
      for (const char c : kDigits) {
        if (c == code[i]) continue;
        std::string changed = code;
        changed[i] = c;
        EXPECT_TRUE(isMistyped(readCode(changed).error)) << changed;
      }
      if (i + 1 < code.size() && code[i] != code[i + 1]) {
        std::string swapped = code;
        std::swap(swapped[i], swapped[i + 1]);
        EXPECT_TRUE(isMistyped(readCode(swapped).error)) << swapped;
      }
    }
  }
}

// Two slips get past the check one time in 32; a code refused then is
// never said to come from another version without the slip it most likely
// is.
TEST(SheetCode, ACodeWithTwoSlipsIsNeverBlamedOnAVersionAlone) {
  std::mt19937_64 random(11);
  const std::vector<std::string> codes = sampleCodes();
  int blamed = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    std::string code = codes[random() % codes.size()];
    const std::size_t i = random() % code.size();
    std::size_t j = random() % (code.size() - 1);
    if (j >= i) ++j;
    code[i] = kDigits[random() % 32];
    code[j] = kDigits[random() % 32];
    const Read back = readCode(code);
    if (back.ok || back.error.find("Version") == std::string::npos) continue;
    ++blamed;
    EXPECT_NE(back.error.find("falsch abgeschrieben"), std::string::npos)
        << code << ": " << back.error;
  }
  EXPECT_GT(blamed, 0);
}

TEST(SheetCode, RefusesEveryCharacterPutInOrLeftOut) {
  int tried = 0;
  for (const std::string& code : sampleCodes()) {
    SCOPED_TRACE(code);
    for (std::size_t i = 0; i <= code.size(); ++i) {
      for (const char c : kDigits) {
        const std::string longer = code.substr(0, i) + c + code.substr(i);
        EXPECT_FALSE(readCode(longer).ok) << longer;
        ++tried;
      }
      if (i < code.size()) {
        const std::string shorter = code.substr(0, i) + code.substr(i + 1);
        EXPECT_FALSE(readCode(shorter).ok) << shorter;
        ++tried;
      }
    }
    for (std::size_t n = 0; n < code.size(); ++n) {
      EXPECT_FALSE(readCode(code.substr(0, n)).ok) << code.substr(0, n);
    }
  }
  std::printf("codes with a character put in or left out: %d, none read\n",
              tried);
}

TEST(SheetCode, NamesACharacterThatNoCodeHasWithoutEchoingControls) {
  const std::string code = encodeCode(typed({}), 418213);
  for (const std::string bad :
       {"U", "u", "!", "ä", "_", "\x01", "\xFF", "\x1B[2J", "\u202E"}) {
    const std::string error =
        readCode(code.substr(0, 3) + bad + code.substr(3)).error;
    EXPECT_NE(error.find("in keinem Code vor"), std::string::npos) << error;
    if (bad == "U" || bad == "ä") {
      EXPECT_NE(error.find("\u201E" + bad + "\u201C"), std::string::npos);
    }
    for (const char c : error) {
      EXPECT_FALSE(c == '\x1B' || c == '\x01') << error;
    }
    EXPECT_EQ(error.find("\u202E"), std::string::npos) << error;
  }
}

// Codes built bit by bit after the layout, to reach what encodeCode never
// writes: the length mark, the format, then (number, value) for each
// option, 0, and the seed. The check character is found by trying all 32:
// exactly one makes the residue vanish.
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
  // The code with this format symbol and the length mark that fits, or
  // `mark` in its place.
  std::string text(int format = static_cast<int>(kCodeFormat),
                   int mark = -1) const {
    std::string data;
    for (std::size_t i = 0; i < bits_.size(); i += 5) {
      int v = 0;
      for (std::size_t j = i; j < i + 5; ++j) {
        v = v * 2 + (j < bits_.size() && bits_[j] == '1');
      }
      data += kDigits[v];
    }
    const std::size_t n = data.size() + 3;
    data = std::string(1, kDigits[mark >= 0 ? mark : 16 + int(n % 16)]) +
           kDigits[format] + data;
    for (const char check : kDigits) {
      if (!isMistyped(readCode(data + check).error)) return data + check;
    }
    ADD_FAILURE() << "no check character for " << data;
    return data;
  }

 private:
  std::string bits_;
};

// Each rule that the options enforce, broken once in a code that a
// program could have written but this one never would: the same refusal
// as for the typed options, and never a sheet.
TEST(SheetCode, IsHeldToTheRulesOfTheTypedOptions) {
  const struct {
    OptionValues values;
    const char* error;
  } cases[] = {
      {{{"--versions", "2"}, {"--in-order", ""}}, "--in-order geht nicht"},
      {{{"--count", "50001"}}, "--count: 50001 liegt nicht zwischen"},
      {{{"--count", "0"}}, "--count: 0 liegt nicht zwischen"},
      {{{"--versions", "101"}}, "--versions: 101 liegt nicht"},
      {{{"--count", "1000"}, {"--versions", "101"}}, "--versions: 101"},
      {{{"--count", "1001"}, {"--versions", "50"}}, "mehr als 50000"},
      {{{"--lower", "-100001"}}, "--lower: -100001 liegt nicht"},
      {{{"--upper", "2000000"}}, "--upper: 2000000 liegt nicht"},
      {{{"--lower", "2"}}, "keine fünf verschiedenen Zahlen"},
      {{{"--lower", "9"}, {"--upper", "3"}}, "keine fünf verschiedenen"},
      // What a kind of task cannot have.
      {{{"--task", "point"}, {"--points", "1"}}, "--points geht nicht mit"},
      {{{"--task", "inflection"}, {"--degree", "2"}}, "keinen Wendepunkt"},
      {{{"--task", "through"}, {"--all", ""}}, "--all geht nicht mit"},
  };
  for (const auto& c : cases) {
    const std::string code = encodeValues(c.values, 5);
    const Read back = readCode(code);
    EXPECT_FALSE(back.ok) << code;
    EXPECT_NE(back.error.find("kein mögliches Blatt"), std::string::npos)
        << back.error;
    EXPECT_NE(back.error.find(c.error), std::string::npos) << back.error;
  }
}

TEST(SheetCode, RefusesWhatItNeverWritesAndOtherVersions) {
  HandMadeCode seedOnly;
  seedOnly.whole(0, 3).whole(418213, 19);
  HandMadeCode degreeFour;  // degree is option 5, a choice of ids 0 and 1
  degreeFour.whole(5, 3).whole(2, 0).whole(0, 3).whole(7, 19);
  HandMadeCode ninthKind;  // task is option 10, a list; no kind has id 40
  ninthKind.whole(10, 3).whole(0, 0).whole(40, 0).whole(0, 3).whole(7, 19);
  HandMadeCode outOfOrder;  // count (7) before lower (1)
  outOfOrder.whole(7, 3).whole(1, 2).whole(1, 3).whole(1, 2).whole(0, 3);
  outOfOrder.whole(7, 19);
  HandMadeCode atFallback;  // count written with its fallback 10
  atFallback.whole(7, 3).whole(0, 2).whole(0, 3).whole(7, 19);
  HandMadeCode unknown;  // an option number no option has
  unknown.whole(1000, 3).whole(0, 3).whole(7, 19);
  HandMadeCode cut;
  cut.whole(0, 3).raw("0111");
  HandMadeCode filled = seedOnly;
  filled.raw("00001");
  HandMadeCode longer = seedOnly;
  longer.raw("00000");

  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {seedOnly.text(), ""},
      // A choice or option this program does not know: a later one's.
      {degreeFour.text(), "neueren Version"},
      {ninthKind.text(), "neueren Version"},
      {outOfOrder.text(), "kein mögliches Blatt"},
      {atFallback.text(), "kein mögliches Blatt"},
      {unknown.text(), "neueren Version"},
      {cut.text(), "unvollständig"},
      {filled.text(), "zu lang"},
      {longer.text(), "zu lang"},
      {seedOnly.text(static_cast<int>(kCodeFormat) + 1), "neueren Version"},
      {seedOnly.text(0), "älteren Version"},
      {seedOnly.text(1), "älteren Version"},
      {seedOnly.text(kCodeFormat, 3), "älteren Version"},
      {seedOnly.text(kCodeFormat, 20), "ein Zeichen fehlt oder ist zu viel"},
      // Codes of the formats before this one, from earlier READMEs: the
      // layout before options had numbers, format 1, which stored a kind
      // by its place in the table and drew `through` otherwise, and format
      // 2, whose groups were not yet worked alike.
      {"09GY-JG4-AGF", "älteren Version"},
      {"R10S-GTAJ", "älteren Version"},
      {"X1B7-E10-JG4-AGY", "älteren Version"},
      {"X2B7-E10-JG4-AGQ", "älteren Version"},
      {"W2FR-CJ00-0QJB", "älteren Version"},
  };
  for (const auto& c : cases) {
    const Read back = readCode(c.text);
    if (*c.error == '\0') {
      EXPECT_TRUE(back.ok) << c.text << ": " << back.error;
    } else {
      EXPECT_NE(back.error.find(c.error), std::string::npos)
          << c.text << ": " << back.error;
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
    const int length = 3 + static_cast<int>(random() % 14);
    data += kDigits[16 + (length + 1) % 16];
    data += kDigits[kCodeFormat];
    for (int i = 2; i < length; ++i) data += kDigits[random() % 32];
    for (const char check : kDigits) {
      const Read back = readCode(data + check);
      if (back.ok) {
        ++read;
        EXPECT_EQ(withoutHyphens(encodeCode(back.settings, back.seed)),
                  data + check);
      }
    }
  }
  std::printf("random codes read as a sheet: %d of %d\n", read, 20000 * 32);
  EXPECT_GT(read, 0);
}

TEST(SheetCode, ARefusedCodeSaysWhy) {
  EXPECT_NE(decodeCode("7K2Q-M9XH-3D").error().find("Prüfziffer"),
            std::string::npos);
  EXPECT_NE(decodeCode("").error().find("unvollständig"), std::string::npos);
}

}  // namespace
}  // namespace tangent::sheet
