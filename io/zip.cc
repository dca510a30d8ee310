#include "io/zip.h"

#include <array>
#include <limits>
#include <stdexcept>

namespace tangent::io {
namespace {

// The table of the byte-wise CRC, made once.
const std::array<std::uint32_t, 256>& crcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// Zip's numbers are little-endian.
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// 1980-01-01 00:00, the earliest time MS-DOS dates hold: no clock, no
// time zone, the same bytes everywhere.
constexpr std::uint32_t kDosTime = 0;
constexpr std::uint32_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr std::uint32_t kVersion = 10;  // 1.0: stored entries only

std::uint32_t narrow(std::size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("zip: zu groß ohne die 64-Bit-Erweiterung");
  }
  return static_cast<std::uint32_t>(n);
}

}  // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
  const auto& table = crcTable();
  crc = ~crc;
  for (char b : bytes) {
    crc = table[(crc ^ static_cast<unsigned char>(b)) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}

std::string zipArchive(const std::vector<ZipEntry>& entries) {
  if (entries.size() > 0xFFFF) {
    throw std::length_error("zip: zu viele Einträge");
  }
  std::string out, directory;
  for (const ZipEntry& e : entries) {
    const std::uint32_t offset = narrow(out.size());
    const std::uint32_t crc = crc32(e.bytes);
    const std::uint32_t size = narrow(e.bytes.size());
    const std::uint32_t nameSize = narrow(e.name.size());
    // The local header; the sizes stand in it, so no data descriptor.
    put32(out, 0x04034B50);
    put16(out, kVersion);
    put16(out, 0);  // flags
    put16(out, 0);  // stored
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, nameSize);
    put16(out, 0);  // no extra field
    out += e.name;
    out += e.bytes;
    // Its entry in the central directory.
    put32(directory, 0x02014B50);
    put16(directory, kVersion);  // made by: MS-DOS, 1.0
    put16(directory, kVersion);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, kDosTime);
    put16(directory, kDosDate);
    put32(directory, crc);
    put32(directory, size);
    put32(directory, size);
    put16(directory, nameSize);
    put16(directory, 0);  // extra field
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += e.name;
  }
  const std::uint32_t directoryOffset = narrow(out.size());
  out += directory;
  narrow(out.size());
  put32(out, 0x06054B50);
  put16(out, 0);  // this disk
  put16(out, 0);  // the directory's disk
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, narrow(directory.size()));
  put32(out, directoryOffset);
  put16(out, 0);  // no comment
  return out;
}

}  // namespace tangent::io
