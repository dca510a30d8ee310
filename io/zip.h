// A zip archive made in memory, as the office formats package their parts:
// every entry stored as it is (no compression), in the order given, with
// one fixed time, so that the same entries give the same bytes on every
// machine and in the web page, which has no zlib.
#ifndef TANGENT_IO_ZIP_H_
#define TANGENT_IO_ZIP_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tangent::io {

struct ZipEntry {
  std::string name;  // "word/document.xml": ASCII, with forward slashes
  std::string bytes;
};

// The archive of `entries`. Throws std::length_error where the archive
// would need the 64-bit extension (an entry or the whole of 4 GiB, more
// than 65,535 entries), which no sheet comes near.
std::string zipArchive(const std::vector<ZipEntry>& entries);

// The CRC-32 of zip and PNG (polynomial 0xEDB88320, reflected), continued
// from `crc` over `bytes`; start with 0.
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace tangent::io

#endif  // TANGENT_IO_ZIP_H_
