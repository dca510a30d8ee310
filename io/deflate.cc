#include "io/deflate.h"

#include <algorithm>
#include <vector>

namespace tangent::io {
namespace {

// Writes bits from the least significant end of each byte, as DEFLATE
// packs them.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}

  // `count` (at most 16) bits of `value`, lowest first: extra bits and
  // the header.
  void bits(std::uint32_t value, int count) {
    buffer_ |= std::uint64_t{value} << used_;
    used_ += count;
    while (used_ >= 8) {
      out_ += static_cast<char>(buffer_ & 0xFF);
      buffer_ >>= 8;
      used_ -= 8;
    }
  }
  // A Huffman code of `length` bits, which goes highest bit first.
  void code(std::uint32_t value, int length) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) {
      reversed = (reversed << 1) | ((value >> i) & 1);
    }
    bits(reversed, length);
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

// The fixed literal/length code of RFC 1951, 3.2.6.
void literalCode(BitWriter& w, int symbol) {
  if (symbol < 144) {
    w.code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    w.code(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    w.code(symbol - 256, 7);
  } else {
    w.code(0xC0 + symbol - 280, 8);
  }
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

void match(BitWriter& w, int length, int distance) {
  int l = 28;
  while (kLengthBase[l] > length) --l;
  literalCode(w, 257 + l);
  w.bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  w.code(static_cast<std::uint32_t>(d), 5);
  w.bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]),
         kDistanceExtra[d]);
}

constexpr int kWindow = 32768;
constexpr int kMinMatch = 3, kMaxMatch = 258;
constexpr int kHashBits = 15;
// How many earlier places with the same three bytes are tried: enough
// for the rows of a picture, few enough to stay fast on text.
constexpr int kChain = 16;

std::uint32_t hash3(const unsigned char* p) {
  const std::uint32_t v = (std::uint32_t{p[0]} << 16) |
                          (std::uint32_t{p[1]} << 8) | std::uint32_t{p[2]};
  return (v * 2654435761u) >> (32 - kHashBits);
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

std::string zlibCompress(std::string_view bytes) {
  // CMF 0x78: DEFLATE with a 32 KiB window; FLG 0x01 makes the pair a
  // multiple of 31, as RFC 1950 asks.
  std::string out = "\x78\x01";
  BitWriter w(out);
  w.bits(1, 1);  // the final block
  w.bits(1, 2);  // fixed codes
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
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
    if (at + kMinMatch <= size) {
      const int limit = std::min(kMaxMatch, size - at);
      int candidate = head[hash3(data + at)];
      for (int tries = 0;
           candidate >= 0 && at - candidate <= kWindow && tries < kChain;
           ++tries) {
        int length = 0;
        while (length < limit &&
               data[candidate + length] == data[at + length]) {
          ++length;
        }
        if (length > bestLength) {
          bestLength = length;
          bestDistance = at - candidate;
          if (length == limit) break;
        }
        const int next = previous[candidate % kWindow];
        // An entry of the ring overwritten by a later place ends the chain.
        if (next >= candidate) break;
        candidate = next;
      }
    }
    if (bestLength >= kMinMatch) {
      match(w, bestLength, bestDistance);
      for (int i = 0; i < bestLength; ++i) insert(at + i);
      at += bestLength;
    } else {
      literalCode(w, data[at]);
      insert(at);
      ++at;
    }
  }
  literalCode(w, 256);
  w.flush();
  const std::uint32_t check = adler32(bytes);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<char>((check >> shift) & 0xFF);
  }
  return out;
}

}  // namespace tangent::io
