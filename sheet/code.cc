#include "sheet/code.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "io/utf8.h"
#include "sheet/options.h"

namespace tangent::sheet {
namespace {

// Crockford's base-32 digits: no I, L, O (read as 1, 1, 0) and no U.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kSymbolBits = 5;

// The value of a code character, or -1 for one that no code has.
int symbolOf(char32_t c) {
  if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  if (c == 'O') return 0;
  if (c == 'I' || c == 'L') return 1;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    if (char32_t(kAlphabet[i]) == c) return static_cast<int>(i);
  }
  return -1;
}

// What a teacher may put between the characters, including what a PDF
// viewer or a browser hands out when the printed hyphen or space is copied.
bool isSeparator(char32_t c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '-':
    case 0x00A0:  // no-break space
    case 0x202F:  // narrow no-break space
    case 0x2010:  // hyphen
    case 0x2011:  // non-breaking hyphen
    case 0x2012:  // figure dash
    case 0x2013:  // en dash
    case 0x2212:  // minus sign
      return true;
    default:
      return false;
  }
}

// The check character: Damm's scheme over the field GF(32), with the
// quasigroup x∘y = 2·x + y. Reading symbols s_1 … s_n (the check
// character last) from r = 0 by r ← 2·r + s_i leaves
//
//   r = Σ 2^(n−i) · s_i,
//
// and a code is accepted when r = 0. Every weight 2^(n−i) is a power of a
// nonzero field element, so nonzero itself.
//
// - One character changed, s_i → s_i + e with e ≠ 0: r changes by
//   2^(n−i)·e, a product of nonzero elements of a field, so r ≠ 0.
// - Neighbours swapped, s_i ≠ s_(i+1): r changes by
//   2^(n−i)·(s_(i+1) − s_i) + 2^(n−i−1)·(s_i − s_(i+1))
//   = 2^(n−i−1) · (2 − 1) · (s_(i+1) − s_i),
//   and 2 − 1 = 3 (the polynomial x + 1) is nonzero, so again r ≠ 0.
//
// Both hold at every place, the check character's included, since it is
// one of the s_i. (Swapping s_i and s_(i+2) is caught too: the factor is
// 2² − 1 = 5, the nonzero x² + 1.) The check character of data symbols
// with residue r is 2·r, which makes 2·r + c = 0.
//
// The field is GF(2)[x] modulo the irreducible x⁵ + x² + 1: addition is
// exclusive or, and 2 (the element x) multiplies by a shift that folds x⁵
// back to x² + 1.
int timesTwo(int r) {
  const int shifted = r << 1;
  return (shifted & 0x20) ? (shifted ^ 0x25) : shifted;
}

int residue(const std::vector<int>& symbols) {
  int r = 0;
  for (const int s : symbols) r = timesTwo(r) ^ s;
  return r;
}

// The fields go into a string of bits, most significant first, each in a
// self-delimiting code, so that a code's length follows from its content.
// For a whole number n and a count k of low bits that are always written:
// h = n >> k has m significant bits; m is written in unary (m ones and a
// zero), then the m − 1 bits of h below its leading one, then the k low
// bits of n. Every n ≥ 0 has exactly one such form, of m + max(m − 1, 0)
// + 1 + k bits, so small values (those a teacher usually sets) are short:
// a six-digit seed with k = 19 takes 20 or 21 bits.
class BitWriter {
 public:
  void bits(std::uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) bits_.push_back((value >> i) & 1);
  }

  void whole(std::uint64_t n, int k) {
    const std::uint64_t h = n >> k;
    const int m = std::bit_width(h);
    for (int i = 0; i < m; ++i) bits_.push_back(1);
    bits_.push_back(0);
    if (m > 1) bits(h, m - 1);
    bits(n, k);
  }

  // The symbols, the last one filled up with zero bits.
  std::vector<int> symbols() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < bits_.size(); i += kSymbolBits) {
      int s = 0;
      for (std::size_t j = i; j < i + kSymbolBits; ++j) {
        s = (s << 1) | (j < bits_.size() ? bits_[j] : 0);
      }
      out.push_back(s);
    }
    return out;
  }

 private:
  std::vector<std::uint8_t> bits_;
};

enum class Read { Ok, Short, Range };

class BitReader {
 public:
  explicit BitReader(const std::vector<int>& symbols) {
    for (const int s : symbols) {
      for (int i = kSymbolBits - 1; i >= 0; --i) bits_.push_back((s >> i) & 1);
    }
  }

  Read bits(int width, std::uint64_t* value) {
    if (bits_.size() - next_ < static_cast<std::size_t>(width)) {
      return Read::Short;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 1) | bits_[next_++];
    *value = v;
    return Read::Ok;
  }

  // The inverse of BitWriter::whole; a value of more than 64 bits is out of
  // range.
  Read whole(int k, std::uint64_t* n) {
    int m = 0;
    for (;;) {
      std::uint64_t bit = 0;
      if (bits(1, &bit) != Read::Ok) return Read::Short;
      if (bit == 0) break;
      if (++m > 64 - k) return Read::Range;
    }
    std::uint64_t h = 0;
    if (m > 0) {
      std::uint64_t below = 0;
      if (bits(m - 1, &below) != Read::Ok) return Read::Short;
      h = (std::uint64_t{1} << (m - 1)) | below;
    }
    std::uint64_t low = 0;
    if (bits(k, &low) != Read::Ok) return Read::Short;
    *n = (h << k) | low;
    return Read::Ok;
  }

  // Whether only the zero bits that fill up the last symbol are left: any
  // more, or any one bit among them, is no code encodeCode writes.
  //
  // With this, a code that lost characters at its end, or gained some
  // there, is refused whatever its check character. Every field says
  // where it ends, so the reading of a prefix of the bits is the reading
  // of the whole as far as it goes. A code of B bits has ⌈B/5⌉ data
  // symbols; with one or more of them gone (the last one left standing in
  // for the check character) fewer than B bits remain and the reading runs
  // out; with one or more added after them, the reading ends after B bits
  // and at least 5 are left over.
  bool atFilledEnd() const {
    if (bits_.size() - next_ >= kSymbolBits) return false;
    for (std::size_t i = next_; i < bits_.size(); ++i) {
      if (bits_[i] != 0) return false;
    }
    return true;
  }

 private:
  std::vector<std::uint8_t> bits_;
  std::size_t next_ = 0;
};

// The number of low bits always written for each field, chosen so that the
// usual values fit in the fewest bits.
constexpr int kIdLow = 3;     // an option's number: 1 to 7 in four bits
constexpr int kWholeLow = 2;  // a whole number's distance from its fallback
constexpr int kSeedLow = 19;  // a six-digit seed in 20 or 21 bits

// The first symbol marks the layout and the code's length: it is at least
// 16 (every older code began with a 0 bit, so with a symbol below 16) and
// holds the number of symbols modulo 16. With the format symbol after it,
// below 16, no single character put in or left out reads as a code:
//
// - one more or one less anywhere after the first symbol leaves the first
//   symbol standing while the length changes by one, which modulo 16 it
//   cannot hide;
// - a character put in front makes the old first symbol, at least 16, the
//   format symbol, which is below 16;
// - the first symbol left out makes the format symbol the first, below 16.
constexpr int kLengthMark = 16;

// Whole numbers of either sign as whole numbers >= 0: 0, −1, 1, −2, … as
// 0, 1, 2, 3, …
std::uint64_t zigzag(std::int64_t v) {
  return v >= 0 ? std::uint64_t(v) * 2 : (std::uint64_t(-(v + 1)) * 2) + 1;
}

std::int64_t unzigzag(std::uint64_t z) {
  return (z & 1) ? -std::int64_t(z >> 1) - 1 : std::int64_t(z >> 1);
}

const char kMistyped[] =
    "der Code ist falsch abgeschrieben: die Prüfziffer stimmt nicht";
const char kLength[] =
    "der Code ist falsch abgeschrieben: ein Zeichen fehlt oder ist zu viel";
const char kShort[] = "der Code ist unvollständig: es fehlen Zeichen";
const char kLong[] = "der Code ist zu lang: er hat überzählige Zeichen";
const char kImpossible[] = "der Code beschreibt kein mögliches Blatt";
const char kOlder[] =
    "der Code stammt aus einer älteren Version von tangent-sheet, deren "
    "Aufgaben diese Version anders zieht, oder er ist falsch abgeschrieben; "
    "mit den Einstellungen des Blattes (Grenzen, Anzahl, Serie) entsteht "
    "ein neues Blatt mit neuem Code";
// A code with two characters mistyped passes the check one time in 32 and
// may then hold a format or an option number this version does not know,
// just as a newer version's code would: both are named, the slip first.
const char kNewer[] =
    "der Code ist falsch abgeschrieben, oder er stammt aus einer neueren "
    "Version von tangent-sheet, die diese Version nicht lesen kann";

std::string badCharacter(char32_t c) {
  const std::string rule =
      "ein Code besteht aus Ziffern und den Buchstaben A bis Z ohne U";
  if (c < 0x20 || c == 0x7F || c == 0xFFFD || (c >= 0x80 && c < 0xA0) ||
      c == 0x2028 || c == 0x2029 || io::turnsText(c)) {
    return "der Code enthält ein Zeichen, das in keinem Code vorkommt; " + rule;
  }
  return "der Code enthält \u201E" + io::utf8(c) +
         "\u201C, ein Zeichen, das in keinem Code vorkommt; " + rule;
}

const Option* optionOfId(std::uint64_t id) {
  for (const Option& o : options()) {
    if (o.codeId > 0 && std::uint64_t(o.codeId) == id) return &o;
  }
  return nullptr;
}

const OptionChoice* choiceOfId(const Option& o, std::uint64_t id) {
  for (const OptionChoice& c : o.choices) {
    if (c.codeId >= 0 && std::uint64_t(c.codeId) == id) return &c;
  }
  return nullptr;
}

std::int64_t fallbackOf(const Option& o) {
  return o.fallback[0] == '\0' ? 0 : std::stoll(o.fallback);
}

// What a whole number is written relative to: its fallback, or the value
// of the option it mirrors, negated.
std::int64_t baseOf(const Option& o, const OptionValues& earlier) {
  if (!o.codeMirrors) return fallbackOf(o);
  const Option& mirrored = *optionNamed(o.codeMirrors);
  for (const auto& [name, text] : earlier) {
    if (name == dashed(mirrored)) return -std::stoll(text);
  }
  return -fallbackOf(mirrored);
}

// The data bits of the values (task options as typed, valid) and seed.
void writeFields(const OptionValues& values, std::uint64_t seed,
                 BitWriter* out) {
  std::vector<std::pair<const Option*, std::string>> byId;
  for (const auto& [name, text] : values) {
    byId.push_back({optionNamed(std::string_view(name).substr(2)), text});
  }
  std::sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) {
    return a.first->codeId < b.first->codeId;
  });
  OptionValues written;
  for (const auto& [o, text] : byId) {
    out->whole(static_cast<std::uint64_t>(o->codeId), kIdLow);
    switch (o->type) {
      case OptionType::Whole:
        out->whole(zigzag(std::stoll(text) - baseOf(*o, written)), kWholeLow);
        break;
      case OptionType::Choice:
      case OptionType::List: {
        // Each choice by its id, not by its place among the choices.
        std::vector<std::uint64_t> chosen;
        std::size_t from = 0;
        for (;;) {
          const std::size_t comma = text.find(',', from);
          const std::string part = text.substr(from, comma - from);
          for (const OptionChoice& c : o->choices) {
            if (part == c.value) chosen.push_back(std::uint64_t(c.codeId));
          }
          if (comma == std::string::npos) break;
          from = comma + 1;
        }
        if (o->type == OptionType::List) out->whole(chosen.size() - 1, 0);
        for (std::uint64_t i : chosen) out->whole(i, 0);
        break;
      }
      default:  // a flag: its number says it is set
        break;
    }
    written.emplace_back(dashed(*o), text);
  }
  out->whole(0, kIdLow);
  out->whole(seed, kSeedLow);
}

// Reads the data bits into typed values and the seed.
Result<DecodedCode> readFields(BitReader& in) {
  const auto fail = [](Read r) {
    return Failure{r == Read::Short ? kShort : kImpossible};
  };
  DecodedCode code;
  OptionValues* values = &code.values;
  Read r;
  for (std::uint64_t last = 0;;) {
    std::uint64_t id = 0;
    if ((r = in.whole(kIdLow, &id)) != Read::Ok) return fail(r);
    if (id == 0) break;
    if (id <= last) return fail(Read::Range);
    last = id;
    const Option* o = optionOfId(id);
    if (!o) return Failure{kNewer};
    std::string text;
    switch (o->type) {
      case OptionType::Whole: {
        std::uint64_t z = 0;
        if ((r = in.whole(kWholeLow, &z)) != Read::Ok) return fail(r);
        // Beyond any limit of the table; the checks of the request say
        // which.
        if (z > (std::uint64_t{1} << 40)) return fail(Read::Range);
        text = std::to_string(baseOf(*o, *values) + unzigzag(z));
        break;
      }
      case OptionType::Choice:
      case OptionType::List: {
        std::uint64_t n = 0;
        if (o->type == OptionType::List && (r = in.whole(0, &n)) != Read::Ok) {
          return fail(r);
        }
        if (n >= o->choices.size()) return fail(Read::Range);
        for (std::uint64_t k = 0; k <= n; ++k) {
          std::uint64_t id = 0;
          if ((r = in.whole(0, &id)) != Read::Ok) return fail(r);
          const OptionChoice* c = choiceOfId(*o, id);
          // A choice this program does not have, such as a kind of task
          // added later.
          if (!c) return Failure{kNewer};
          if (k > 0) text += ",";
          text += c->value;
        }
        break;
      }
      default:
        break;
    }
    values->emplace_back(dashed(*o), text);
  }
  if ((r = in.whole(kSeedLow, &code.seed)) != Read::Ok) return fail(r);
  if (!in.atFilledEnd()) return Failure{kLong};
  return code;
}

std::vector<int> symbolsOf(const OptionValues& values, std::uint64_t seed) {
  BitWriter out;
  writeFields(values, seed, &out);
  std::vector<int> data = out.symbols();
  std::vector<int> symbols;
  const std::size_t n = data.size() + 3;
  symbols.push_back(kLengthMark + static_cast<int>(n % 16));
  symbols.push_back(static_cast<int>(kCodeFormat));
  symbols.insert(symbols.end(), data.begin(), data.end());
  symbols.push_back(timesTwo(residue(symbols)));
  return symbols;
}

}  // namespace

std::string encodeCode(const TaskSettings& settings, std::uint64_t seed) {
  return encodeValues(taskValues(settings), seed);
}

std::string encodeValues(const OptionValues& values, std::uint64_t seed) {
  const std::vector<int> symbols = symbolsOf(values, seed);
  // Groups of three or four, as even as they come, the longer ones first:
  // no lone character at the end to be overlooked.
  const std::size_t n = symbols.size();
  const std::size_t groups = (n + 3) / 4;
  std::string text;
  std::size_t next = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    const std::size_t size = n / groups + (g < n % groups ? 1 : 0);
    if (g > 0) text += '-';
    for (std::size_t i = 0; i < size; ++i) text += kAlphabet[symbols[next++]];
  }
  return text;
}

Result<DecodedCode> decodeCode(std::string_view text) {
  const std::string whole(text);
  std::size_t i = 0;
  // A code copied with its label from the page ("Code: 7K2Q-…").
  while (i < whole.size() && (whole[i] == ' ' || whole[i] == '\t')) ++i;
  if (whole.size() - i >= 5) {
    std::string label = whole.substr(i, 5);
    for (char& c : label) c = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    if (label == "code:") i += 5;
  }

  std::vector<int> symbols;
  while (i < whole.size()) {
    const char32_t c = io::nextCodePoint(whole, i);
    if (isSeparator(c)) continue;
    const int s = symbolOf(c);
    if (s < 0) return Failure{badCharacter(c)};
    symbols.push_back(s);
  }
  if (symbols.size() < 4) return Failure{kShort};
  if (residue(symbols) != 0) return Failure{kMistyped};
  if (symbols[0] < kLengthMark) return Failure{kOlder};
  if (symbols[0] != kLengthMark + static_cast<int>(symbols.size() % 16))
    return Failure{kLength};
  const int format = symbols[1];
  if (format != static_cast<int>(kCodeFormat))
    return Failure{format > static_cast<int>(kCodeFormat) ? kNewer : kOlder};
  const std::vector<int> data(symbols.begin() + 2, symbols.end() - 1);
  BitReader in(data);
  Result<DecodedCode> read = readFields(in);
  if (!read.ok()) return read;
  // Only the one way encodeCode writes these values is a code: a value at
  // its fallback, or a number written longer than it needs, is not.
  if (symbolsOf(read.value().values, read.value().seed) != symbols) {
    return Failure{kImpossible};
  }
  return read;
}

}  // namespace tangent::sheet
