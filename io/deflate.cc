#include "io/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace tangent::io {
namespace {

// Writes bits from the least significant end of each byte, as DEFLATE
// packs them.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}

  // `count` (at most 32) bits of `value`, lowest first.
  void bits(std::uint32_t value, int count) {
    buffer_ |= std::uint64_t{value} << used_;
    used_ += count;
    while (used_ >= 8) {
      out_ += static_cast<char>(buffer_ & 0xFF);
      buffer_ >>= 8;
      used_ -= 8;
    }
  }
  void flush() {
    if (used_ > 0) out_ += static_cast<char>(buffer_ & 0xFF);
    buffer_ = 0;
    used_ = 0;
  }

 private:
  std::string& out_;
  std::uint64_t buffer_ = 0;
  int used_ = 0;
};

// A Huffman code goes highest bit first; BitWriter writes lowest first.
std::uint32_t reversed(std::uint32_t value, int length) {
  std::uint32_t r = 0;
  for (int i = 0; i < length; ++i) r = (r << 1) | ((value >> i) & 1);
  return r;
}

struct Code {
  std::uint32_t bits;  // already reversed
  int length;
};

// The fixed literal/length code of RFC 1951, 3.2.6.
const std::array<Code, 288>& literalCodes() {
  static const std::array<Code, 288> table = [] {
    std::array<Code, 288> t{};
    for (int s = 0; s < 288; ++s) {
      const Code c = s < 144   ? Code{0x30u + s, 8}
                     : s < 256 ? Code{0x190u + s - 144, 9}
                     : s < 280 ? Code{static_cast<std::uint32_t>(s - 256), 7}
                               : Code{0xC0u + s - 280, 8};
      t[s] = {reversed(c.bits, c.length), c.length};
    }
    return t;
  }();
  return table;
}

constexpr int kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                 15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistanceBase[30] = {
    1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtra[30] = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                    4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                    9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr int kWindow = 32768;
constexpr int kMinMatch = 3, kMaxMatch = 258;

// The length symbol of each match length, and the distance symbol of
// each distance, looked up rather than searched.
struct Symbols {
  std::array<std::uint8_t, kMaxMatch + 1> length{};
  std::array<std::uint8_t, kWindow + 1> distance{};
};

const Symbols& symbols() {
  static const Symbols table = [] {
    Symbols t;
    for (int l = 0, s = 0; l <= kMaxMatch; ++l) {
      while (s < 28 && kLengthBase[s + 1] <= l) ++s;
      t.length[l] = static_cast<std::uint8_t>(s);
    }
    for (int d = 1, s = 0; d <= kWindow; ++d) {
      while (s < 29 && kDistanceBase[s + 1] <= d) ++s;
      t.distance[d] = static_cast<std::uint8_t>(s);
    }
    return t;
  }();
  return table;
}

void literal(BitWriter& w, int symbol) {
  const Code& c = literalCodes()[symbol];
  w.bits(c.bits, c.length);
}

void match(BitWriter& w, int length, int distance) {
  const Symbols& s = symbols();
  const int l = s.length[length];
  literal(w, 257 + l);
  w.bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  const int d = s.distance[distance];
  w.bits(reversed(static_cast<std::uint32_t>(d), 5), 5);
  w.bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]),
         kDistanceExtra[d]);
}

constexpr int kHashBits = 15;
// How many earlier places with the same three bytes are tried where
// neither the byte before nor the row above gives a long match: enough for
// the glyphs of the tick numbers, few enough to stay fast.
constexpr int kChain = 4;
// A match this long is taken without looking further.
constexpr int kGoodEnough = 64;
// Of a long match only the first places go into the hash chains: the
// rest are runs and copies of the row above, which the two fixed
// candidates find again.
constexpr int kInsertLimit = 8;

std::uint32_t hash3(const unsigned char* p) {
  const std::uint32_t v = (std::uint32_t{p[0]} << 16) |
                          (std::uint32_t{p[1]} << 8) | std::uint32_t{p[2]};
  return (v * 2654435761u) >> (32 - kHashBits);
}

// The machines the command and the page run on; on others the word
// compare below would find the wrong byte.
static_assert(std::endian::native == std::endian::little);

// How many bytes from `a` and `b` agree, up to `limit`; `a` lies before
// `b`, and the two may overlap.
int agreeing(const unsigned char* a, const unsigned char* b, int limit) {
  int n = 0;
  while (n + 8 <= limit) {
    std::uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) {
      // The first differing byte holds the lowest set bit.
      return n + std::countr_zero(x ^ y) / 8;
    }
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

std::uint32_t adler32(std::string_view bytes) {
  constexpr std::uint32_t kMod = 65521;
  // 5552 bytes is the most after which b cannot pass 2^32 from below
  // kMod: the remainder is taken once a block, not once a byte.
  constexpr std::size_t kBlock = 5552;
  std::uint32_t a = 1, b = 0;
  for (std::size_t start = 0; start < bytes.size(); start += kBlock) {
    const std::size_t end = std::min(bytes.size(), start + kBlock);
    for (std::size_t i = start; i < end; ++i) {
      a += static_cast<unsigned char>(bytes[i]);
      b += a;
    }
    a %= kMod;
    b %= kMod;
  }
  return (b << 16) | a;
}

std::string zlibCompress(std::string_view bytes, std::size_t rowLength) {
  // CMF 0x78: DEFLATE with a 32 KiB window; FLG 0x01 makes the pair a
  // multiple of 31, as RFC 1950 asks.
  std::string out = "\x78\x01";
  out.reserve(bytes.size() / 16 + 64);
  BitWriter w(out);
  w.bits(1, 1);  // the final block
  w.bits(1, 2);  // fixed codes
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  const int row =
      rowLength > 0 && rowLength < std::size_t{kWindow} ? int(rowLength) : 0;
  std::vector<int> head(std::size_t{1} << kHashBits, -1);
  std::vector<int> previous(kWindow, -1);
  auto insert = [&](int at) {
    if (at + kMinMatch > size) return;
    const std::uint32_t h = hash3(data + at);
    previous[at % kWindow] = head[h];
    head[h] = at;
  };
  for (int at = 0; at < size;) {
    int bestLength = 0, bestDistance = 0;
    const int limit = std::min(kMaxMatch, size - at);
    auto consider = [&](int distance) {
      const int length = agreeing(data + at - distance, data + at, limit);
      if (length > bestLength) {
        bestLength = length;
        bestDistance = distance;
      }
    };
    if (limit >= kMinMatch) {
      if (at >= 1) consider(1);
      if (row > 1 && at >= row && bestLength < limit) consider(row);
      if (bestLength < kGoodEnough && bestLength < limit) {
        int candidate = head[hash3(data + at)];
        for (int tries = 0;
             candidate >= 0 && at - candidate <= kWindow && tries < kChain;
             ++tries) {
          consider(at - candidate);
          if (bestLength >= kGoodEnough || bestLength == limit) break;
          const int next = previous[candidate % kWindow];
          // An entry of the ring overwritten by a later place ends the
          // chain.
          if (next >= candidate) break;
          candidate = next;
        }
      }
    }
    if (bestLength >= kMinMatch) {
      match(w, bestLength, bestDistance);
      for (int i = 0; i < std::min(bestLength, kInsertLimit); ++i) {
        insert(at + i);
      }
      at += bestLength;
    } else {
      literal(w, data[at]);
      insert(at);
      ++at;
    }
  }
  literal(w, 256);
  w.flush();
  const std::uint32_t check = adler32(bytes);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<char>((check >> shift) & 0xFF);
  }
  return out;
}

}  // namespace tangent::io
