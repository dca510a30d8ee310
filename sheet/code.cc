#include "sheet/code.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "io/utf8.h"

namespace tangent::sheet {
namespace {

// The command line's limits; a code outside them is no sheet it would make.
constexpr std::int64_t kMaxCount = 100000;
constexpr int kMaxVersions = 100;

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
constexpr int kFormatLow = 0;
constexpr int kWidthLow = 3;   // upper − lower − 4: 6 for −5..5
constexpr int kCentreLow = 0;  // usually 0: bounds symmetric about 0
constexpr int kCountLow = 4;   // count − 1
constexpr int kVersionsLow = 0;
constexpr int kSeedLow = 19;

// Whole numbers of either sign as whole numbers ≥ 0: 0, −1, 1, −2, … as
// 0, 1, 2, 3, …
std::uint64_t zigzag(std::int64_t v) {
  return v >= 0 ? std::uint64_t(v) * 2 : (std::uint64_t(-(v + 1)) * 2) + 1;
}

std::int64_t unzigzag(std::uint64_t z) {
  return (z & 1) ? -std::int64_t(z >> 1) - 1 : std::int64_t(z >> 1);
}

const char kMistyped[] =
    "der Code ist falsch abgeschrieben: die Prüfziffer stimmt nicht";
const char kShort[] = "der Code ist unvollständig: es fehlen Zeichen";
const char kLong[] = "der Code ist zu lang: er hat überzählige Zeichen";
const char kImpossible[] = "der Code beschreibt kein mögliches Blatt: ";

std::string otherFormat(const std::string& format) {
  return "der Code stammt aus einer anderen Version von tangent-sheet "
         "(Codeformat " +
         format + ", diese Version liest Codeformat " +
         std::to_string(kCodeFormat) + ") und lässt sich hier nicht lesen";
}

std::string badCharacter(char32_t c) {
  const std::string rule =
      "ein Code besteht aus Ziffern und den Buchstaben A bis Z ohne U";
  if (c < 0x20 || c == 0x7F || c == 0xFFFD || (c >= 0x80 && c < 0xA0)) {
    return "der Code enthält ein Zeichen, das in keinem Code vorkommt; " + rule;
  }
  return "der Code enthält \u201E" + io::utf8(c) +
         "\u201C, ein Zeichen, das in keinem Code vorkommt; " + rule;
}

// Reads the fields after the format mark into `s` and `seed`; on failure
// says why in `error`.
bool readFields(BitReader& in, SheetSettings* s, std::uint64_t* seed,
                std::string* error) {
  const auto fail = [&](Read r, const char* what) {
    *error = r == Read::Short ? std::string(kShort)
                              : std::string(kImpossible) + what;
    return false;
  };
  std::uint64_t all = 0, repeat = 0, inOrder = 0, points = 0, degree = 0;
  Read r;
  if ((r = in.bits(1, &all)) != Read::Ok ||
      (r = in.bits(1, &repeat)) != Read::Ok ||
      (r = in.bits(1, &inOrder)) != Read::Ok) {
    return fail(r, "");
  }
  if ((r = in.bits(2, &points)) != Read::Ok) return fail(r, "");
  if (points > 2) return fail(Read::Range, "Berührpunkte nicht 0, 1 oder 2");
  if ((r = in.bits(2, &degree)) != Read::Ok) return fail(r, "");
  if (degree > 2) return fail(Read::Range, "Grad nicht 2 oder 3");

  std::uint64_t width = 0, centre = 0, count = 0, versions = 0;
  const char* boundsText = "Grenzen außerhalb der 32-Bit-Zahlen";
  if ((r = in.whole(kWidthLow, &width)) != Read::Ok) return fail(r, boundsText);
  if ((r = in.whole(kCentreLow, &centre)) != Read::Ok) {
    return fail(r, boundsText);
  }
  // For 32-bit bounds both stay below 2^33; the limit keeps the arithmetic
  // below from overflowing on any other value.
  constexpr std::uint64_t k33 = std::uint64_t{1} << 33;
  if (width > k33 || centre > k33) return fail(Read::Range, boundsText);
  const std::int64_t d = std::int64_t(width) + 4;
  const std::int64_t sum = 2 * unzigzag(centre) + (d & 1);
  const std::int64_t lower = (sum - d) / 2, upper = (sum + d) / 2;
  if (lower < std::numeric_limits<std::int32_t>::min() ||
      upper > std::numeric_limits<std::int32_t>::max()) {
    return fail(Read::Range, boundsText);
  }

  const std::string countText =
      "Anzahl der Aufgaben nicht zwischen 1 und " + std::to_string(kMaxCount);
  if ((r = in.whole(kCountLow, &count)) != Read::Ok) {
    return fail(r, countText.c_str());
  }
  if (count >= std::uint64_t(kMaxCount)) {
    return fail(Read::Range, countText.c_str());
  }
  const std::string versionsText =
      "Anzahl der Gruppen nicht zwischen 1 und " + std::to_string(kMaxVersions);
  if ((r = in.whole(kVersionsLow, &versions)) != Read::Ok) {
    return fail(r, versionsText.c_str());
  }
  if (versions >= std::uint64_t(kMaxVersions)) {
    return fail(Read::Range, versionsText.c_str());
  }
  std::uint64_t seedValue = 0;
  if ((r = in.whole(kSeedLow, &seedValue)) != Read::Ok) {
    return fail(r, "Serie größer als 64 Bit");
  }
  if (!in.atFilledEnd()) {
    *error = kLong;
    return false;
  }

  SheetSettings out;
  out.bounds.lower = static_cast<std::int32_t>(lower);
  out.bounds.upper = static_cast<std::int32_t>(upper);
  out.all = all != 0;
  out.repeatShapes = repeat != 0;
  out.inOrder = inOrder != 0;
  out.points = static_cast<int>(points);
  out.degree = degree == 0 ? 0 : static_cast<int>(degree) + 1;
  out.count = static_cast<std::int64_t>(count) + 1;
  out.versions = static_cast<int>(versions) + 1;
  *s = out;
  *seed = seedValue;
  return true;
}

}  // namespace

bool codeCanHold(const SheetSettings& s) {
  return std::int64_t(s.bounds.upper) - s.bounds.lower >= 4 && s.count >= 1 &&
         s.count <= kMaxCount && s.versions >= 1 &&
         s.versions <= kMaxVersions && s.points >= 0 && s.points <= 2 &&
         (s.degree == 0 || s.degree == 2 || s.degree == 3);
}

std::string encodeCode(const SheetSettings& s, std::uint64_t seed) {
  assert(codeCanHold(s));
  BitWriter out;
  out.whole(kCodeFormat, kFormatLow);
  out.bits(s.all, 1);
  out.bits(s.repeatShapes, 1);
  out.bits(s.inOrder, 1);
  out.bits(static_cast<std::uint64_t>(s.points), 2);
  out.bits(s.degree == 0 ? 0 : static_cast<std::uint64_t>(s.degree) - 1, 2);
  // The bounds as their distance and their centre: the distance is at
  // least 4, and lower + upper has the parity of the distance, so
  // lower + upper = 2·c + (d mod 2) for a whole c, which is 0 for bounds
  // symmetric about 0 (or one further up).
  const std::int64_t d = std::int64_t(s.bounds.upper) - s.bounds.lower;
  const std::int64_t sum = std::int64_t(s.bounds.upper) + s.bounds.lower;
  out.whole(static_cast<std::uint64_t>(d - 4), kWidthLow);
  out.whole(zigzag((sum - (d & 1)) / 2), kCentreLow);
  out.whole(static_cast<std::uint64_t>(s.count - 1), kCountLow);
  out.whole(static_cast<std::uint64_t>(s.versions - 1), kVersionsLow);
  out.whole(seed, kSeedLow);

  std::vector<int> symbols = out.symbols();
  symbols.push_back(timesTwo(residue(symbols)));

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

bool decodeCode(std::string_view text, SheetSettings* settings,
                std::uint64_t* seed, std::string* error) {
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
    if (s < 0) {
      *error = badCharacter(c);
      return false;
    }
    symbols.push_back(s);
  }
  if (symbols.size() < 2) {
    *error = kShort;
    return false;
  }
  if (residue(symbols) != 0) {
    *error = kMistyped;
    return false;
  }
  symbols.pop_back();

  BitReader in(symbols);
  std::uint64_t format = 0;
  switch (in.whole(kFormatLow, &format)) {
    case Read::Ok:
      break;
    case Read::Short:
      *error = kShort;
      return false;
    case Read::Range:
      *error = otherFormat("über 2^64");
      return false;
  }
  if (format != kCodeFormat) {
    *error = otherFormat(std::to_string(format));
    return false;
  }
  return readFields(in, settings, seed, error);
}

}  // namespace tangent::sheet
