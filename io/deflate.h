// Compression for the PNG pictures of the office formats: a zlib stream
// (RFC 1950) of one DEFLATE block with the fixed Huffman codes (RFC 1951).
// A picture of lines on white is mostly runs of one colour and rows like
// the row above, so besides a short hash chain the matcher looks first at
// the byte before and at the byte one row up: that finds nearly every
// repeat at once and keeps a picture's compression to a few hundred
// microseconds. The web page has no zlib, and the command must give the
// page's bytes.
#ifndef TANGENT_IO_DEFLATE_H_
#define TANGENT_IO_DEFLATE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tangent::io {

// `bytes` as a zlib stream, the same on every machine. For a picture,
// `rowLength` is the bytes of one row, so that a row is matched against
// the one above it; 0 for other data.
std::string zlibCompress(std::string_view bytes, std::size_t rowLength = 0);

// The Adler-32 checksum that ends a zlib stream.
std::uint32_t adler32(std::string_view bytes);

}  // namespace tangent::io

#endif  // TANGENT_IO_DEFLATE_H_
