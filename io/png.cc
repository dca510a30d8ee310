/*
 * Builds a palette PNG as one string in memory: indexedPng() gathers each chunk's data in a string
 * of its own, and chunk() appends it with its length and checksum. The palette has to come before
 * the pixel data, so the order of the chunk() calls matters. Sizes are not checked: `pixels` must
 * hold width * height bytes.
 */
#include "io/png.h"

#include <string_view>

#include "io/deflate.h"
#include "io/zip.h"

namespace tangent::io {
namespace {

// PNG's numbers are big-endian.
void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<char>((v >> shift) & 0xFF);
  }
}

void chunk(std::string& out, std::string_view type, std::string_view data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, since the CRC covers the type and the data but not the
  // length.
  const std::size_t start = out.size();
  out += type;
  out += data;
  put32(out, crc32(std::string_view(out).substr(start)));
}

}  // namespace

std::string indexedPng(int width, int height,
                       const std::vector<std::uint8_t>& pixels,
                       const std::vector<Rgb>& palette, int pixelsPerMetre) {
  const std::size_t stride = static_cast<std::size_t>(width);
  // Each row behind its filter byte, 0: none.
  std::string raw;
  raw.reserve(static_cast<std::size_t>(height) * (stride + 1));
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(pixels.data()) + y * stride,
               stride);
  }
  std::string header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8-bit palette indices
  std::string colours;
  for (const Rgb& c : palette) {
    colours += static_cast<char>(c.r);
    colours += static_cast<char>(c.g);
    colours += static_cast<char>(c.b);
  }
  std::string density;
  put32(density, static_cast<std::uint32_t>(pixelsPerMetre));
  put32(density, static_cast<std::uint32_t>(pixelsPerMetre));
  density += '\x01';  // a metre
  std::string out("\x89PNG\r\n\x1A\n", 8);
  chunk(out, "IHDR", header);
  chunk(out, "PLTE", colours);
  chunk(out, "pHYs", density);
  // `stride + 1` is the distance in `raw` from a byte to the one above it: 301 for a picture 300
  // wide.
  chunk(out, "IDAT", zlibCompress(raw, stride + 1));
  chunk(out, "IEND", "");
  return out;
}

}  // namespace tangent::io
