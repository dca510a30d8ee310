/*
 * Checks indexedPng() against zlib: the test draws a small picture, walks the chunks of the PNG
 * made from it, and compares the header, palette, density and inflated pixels with what went in.
 * The walk gathers the chunks' data by type first, and the checks after it index into those
 * strings.
 */
#include "io/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace tangent::io {
namespace {

std::uint32_t big32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  // The cast keeps a byte of 0x80 or more from being sign-extended over the bytes already read.
  for (int i = 0; i < 4; ++i) v = (v << 8) | (unsigned char)s[at + i];
  return v;
}

// zlib reads the file back, chunk by chunk, to the palette and the
// indices it was given; each chunk's CRC is zlib's.
TEST(Png, ZlibReadsBackThePaletteAndEveryPixel) {
  const int width = 300, height = 70;
  std::vector<std::uint8_t> pixels(width * height, 0);
  // A fixed seed, so that each run draws the same picture.
  std::mt19937 random(7);
  // White with lines and a noisy patch, as a graph with text has.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x % 40 == 0 || y == 35) pixels[y * width + x] = 5;
      if (x > 200 && x < 230 && y > 10 && y < 30) {
        // Below 200, so that each index has a colour in the palette made below.
        pixels[y * width + x] = static_cast<std::uint8_t>(random() % 200);
      }
    }
  }
  std::vector<Rgb> palette(200);
  for (int i = 0; i < 200; ++i) {
    palette[i] = {static_cast<std::uint8_t>(i), 10,
                  static_cast<std::uint8_t>(255 - i)};
  }
  const std::string png = indexedPng(width, height, pixels, palette, 11811);
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
  std::vector<std::string> types;
  std::string idat, plte, ihdr, phys;
  // A chunk takes 12 bytes besides its data: length, type and CRC of 4 each. IHDR starts at 8 and
  // has 13 bytes of data, so the next chunk starts at 33.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = big32(png, at);
    const std::string both = png.substr(at + 4, 4 + length);
    EXPECT_EQ(big32(png, at + 8 + length),
              ::crc32(0, reinterpret_cast<const Bytef*>(both.data()),
                      static_cast<uInt>(both.size())));
    const std::string type = both.substr(0, 4), data = both.substr(4);
    types.push_back(type);
    if (type == "IHDR") ihdr = data;
    if (type == "PLTE") plte = data;
    if (type == "pHYs") phys = data;
    if (type == "IDAT") idat += data;
    at += 12 + length;
  }
  EXPECT_EQ(types,
            (std::vector<std::string>{"IHDR", "PLTE", "pHYs", "IDAT", "IEND"}));
  EXPECT_EQ(big32(ihdr, 0), std::uint32_t(width));
  EXPECT_EQ(big32(ihdr, 4), std::uint32_t(height));
  EXPECT_EQ(ihdr.substr(8), std::string("\x08\x03\x00\x00\x00", 5))
      << "8-bit indices, no interlace";
  // Three bytes for each of 200 colours; a shorter palette must stop the test here, before the
  // loop reads past its end.
  ASSERT_EQ(plte.size(), 600u);
  for (int i = 0; i < 200; ++i) {
    const Rgb read{static_cast<std::uint8_t>(plte[3 * i]),
                   static_cast<std::uint8_t>(plte[3 * i + 1]),
                   static_cast<std::uint8_t>(plte[3 * i + 2])};
    EXPECT_TRUE(read == palette[i]) << i;
  }
  EXPECT_EQ(big32(phys, 0), 11811u);
  EXPECT_EQ(phys[8], 1) << "per metre";
  // Room for exactly 70 rows of 301 bytes, 21070 in all. uncompress() fails if the data needs more
  // and sets `size` to what it wrote, so the check after it catches too little.
  std::string raw(height * (width + 1), '\0');
  uLongf size = static_cast<uLongf>(raw.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                       reinterpret_cast<const Bytef*>(idat.data()),
                       static_cast<uLong>(idat.size())),
            Z_OK);
  ASSERT_EQ(size, raw.size());
  for (int y = 0; y < height; ++y) {
    ASSERT_EQ(raw[y * (width + 1)], 0) << "row " << y << " unfiltered";
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(static_cast<std::uint8_t>(raw[y * (width + 1) + 1 + x]),
                pixels[y * width + x])
          << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace tangent::io
