// PNG files of pictures of at most 256 colours, as the office documents'
// graphs are: one byte a pixel, an index into the picture's palette, which
// is a third of the bytes of RGB to filter and compress and draws the same
// on paper. Rows go unfiltered, as PNG advises for palettes: the
// compressor finds a row like the row above by itself (io/deflate.h).
#ifndef TANGENT_IO_PNG_H_
#define TANGENT_IO_PNG_H_

#include <cstdint>
#include <string>
#include <vector>

namespace tangent::io {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The PNG of a picture `width` pixels wide whose rows of indices into
// `palette` (at most 256 colours) follow one another in `pixels`; its
// density, which readers take for its size on paper, in pixels a metre.
std::string indexedPng(int width, int height,
                       const std::vector<std::uint8_t>& pixels,
                       const std::vector<Rgb>& palette, int pixelsPerMetre);

}  // namespace tangent::io

#endif  // TANGENT_IO_PNG_H_
