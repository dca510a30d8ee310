#include "io/deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace tangent::io {
namespace {

// What zlib itself reads back from our stream, checksum included.
std::string inflated(const std::string& stream, std::size_t size) {
  std::string out(size + 1, '\0');  // room for one byte too many
  uLongf length = static_cast<uLongf>(out.size());
  const int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                                reinterpret_cast<const Bytef*>(stream.data()),
                                static_cast<uLong>(stream.size()));
  EXPECT_EQ(status, Z_OK) << zError(status);
  out.resize(length);
  return out;
}

std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xFF);
  return s;
}

// zlib reads every stream back to the bytes it came from: the literals of
// both code lengths, the longest match, overlapping matches and distances
// at the edge of the window.
TEST(Deflate, ZlibReadsBackWhatWasCompressed) {
  const std::string row = randomBytes(1000, 1);
  std::string far = randomBytes(300, 2) + randomBytes(32768 - 300, 3);
  far += far.substr(0, 300) + far.substr(1, 400);  // at distance 32768
  std::string rows;
  for (int i = 0; i < 200; ++i) rows += row;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"every byte value", randomBytes(5000, 4)},
      {"a long run of one byte", std::string(100000, '\xFF')},
      {"text", "<w:p><w:r><w:t>f(x) = 2x³ − 2x − 5</w:t></w:r></w:p>\n"},
      {"rows repeated", rows},
      {"a match exactly a window back", far},
  };
  // Read as rows of a picture too, of a row shorter than the data, as
  // long as the data, and longer than the window.
  for (const std::size_t row : {0, 1, 7, 1000, 40000}) {
    for (const auto& c : cases) {
      const std::string stream = zlibCompress(c.bytes, row);
      EXPECT_EQ(inflated(stream, c.bytes.size()), c.bytes)
          << c.what << ", rows of " << row;
    }
  }
  // And repeats pay: the long run and the rows shrink to almost nothing.
  EXPECT_LT(zlibCompress(std::string(100000, '\xFF')).size(), 1000u);
  EXPECT_LT(zlibCompress(rows).size(), rows.size() / 50);
  EXPECT_LT(zlibCompress(rows, row.size()).size(), rows.size() / 50);
}

TEST(Deflate, Adler32OfKnownTexts) {
  EXPECT_EQ(adler32(""), 1u);
  EXPECT_EQ(adler32("Wikipedia"), 0x11E60398u);
  const std::string big(70000, '\xFF');  // sums wrap the modulus
  EXPECT_EQ(adler32(big),
            ::adler32(1, reinterpret_cast<const Bytef*>(big.data()),
                      static_cast<uInt>(big.size())));
}

}  // namespace
}  // namespace tangent::io
