// Compression for the PNG pictures of the office formats: a zlib stream
// (RFC 1950) of one DEFLATE block with the fixed Huffman codes (RFC 1951)
// and matches found through hash chains. A picture of lines on white is
// mostly repeats, which this finds; the web page has no zlib, and the
// command must give the page's bytes.
#ifndef TANGENT_IO_DEFLATE_H_
#define TANGENT_IO_DEFLATE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tangent::io {

// `bytes` as a zlib stream, the same on every machine.
std::string zlibCompress(std::string_view bytes);

// The Adler-32 checksum that ends a zlib stream.
std::uint32_t adler32(std::string_view bytes);

}  // namespace tangent::io

#endif  // TANGENT_IO_DEFLATE_H_
