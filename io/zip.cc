#include "io/zip.h"

#include <array>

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

void put64(std::string& out, std::uint64_t v) {
  put32(out, static_cast<std::uint32_t>(v));
  put32(out, static_cast<std::uint32_t>(v >> 32));
}

// 1980-01-01 00:00, the earliest time MS-DOS dates hold: no clock, no
// time zone, the same bytes everywhere.
constexpr std::uint32_t kDosTime = 0;
constexpr std::uint32_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr std::uint32_t kVersion = 10;    // 1.0: stored entries only
constexpr std::uint32_t kVersion64 = 45;  // 4.5: the 64-bit extension

// A size or an offset that does not fit the 32-bit field stands there as
// all ones, and in full in the ZIP64 extra field.
constexpr std::uint64_t kMax32 = 0xFFFFFFFF;
constexpr std::uint64_t kMaxEntries = 0xFFFF;

std::uint32_t field32(std::uint64_t v) {
  return v >= kMax32 ? static_cast<std::uint32_t>(kMax32)
                     : static_cast<std::uint32_t>(v);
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

void ZipWriter::add(std::string_view name,
                    std::initializer_list<std::string_view> pieces) {
  Written e{std::string(name), 0, 0, offset_};
  for (std::string_view piece : pieces) {
    e.crc = crc32(piece, e.crc);
    e.size += piece.size();
  }
  const bool big = e.size >= kMax32;
  std::string header;
  // The local header; the sizes stand in it, so no data descriptor.
  put32(header, 0x04034B50);
  put16(header, big ? kVersion64 : kVersion);
  put16(header, 0);  // flags
  put16(header, 0);  // stored
  put16(header, kDosTime);
  put16(header, kDosDate);
  put32(header, e.crc);
  put32(header, field32(e.size));
  put32(header, field32(e.size));
  put16(header, static_cast<std::uint32_t>(name.size()));
  put16(header, big ? 20 : 0);  // the extra field
  header += name;
  if (big) {
    put16(header, 0x0001);  // ZIP64: both sizes
    put16(header, 16);
    put64(header, e.size);
    put64(header, e.size);
  }
  out_.write(header);
  for (std::string_view piece : pieces) out_.write(piece);
  offset_ += header.size() + e.size;
  entries_.push_back(std::move(e));
}

void ZipWriter::finish() {
  std::string directory;
  for (const Written& e : entries_) {
    // The ZIP64 field holds, in this order, what the 32-bit fields cannot.
    std::string extra;
    if (e.size >= kMax32) {
      put64(extra, e.size);
      put64(extra, e.size);
    }
    if (e.offset >= kMax32) put64(extra, e.offset);
    std::string field;
    if (!extra.empty()) {
      put16(field, 0x0001);
      put16(field, static_cast<std::uint32_t>(extra.size()));
      field += extra;
    }
    const std::uint32_t version = extra.empty() ? kVersion : kVersion64;
    put32(directory, 0x02014B50);
    put16(directory, version);  // made by: MS-DOS
    put16(directory, version);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, kDosTime);
    put16(directory, kDosDate);
    put32(directory, e.crc);
    put32(directory, field32(e.size));
    put32(directory, field32(e.size));
    put16(directory, static_cast<std::uint32_t>(e.name.size()));
    put16(directory, static_cast<std::uint32_t>(field.size()));
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, field32(e.offset));
    directory += e.name;
    directory += field;
  }
  const std::uint64_t count = entries_.size();
  const std::uint64_t directoryOffset = offset_;
  const std::uint64_t directorySize = directory.size();
  const bool wide = count >= kMaxEntries || directoryOffset >= kMax32 ||
                    directorySize >= kMax32;
  if (wide) {
    // The ZIP64 end record and, after it, where it stands.
    const std::uint64_t recordOffset = directoryOffset + directorySize;
    put32(directory, 0x06064B50);
    put64(directory, 44);  // the record's size after this field
    put16(directory, kVersion64);
    put16(directory, kVersion64);
    put32(directory, 0);  // this disk
    put32(directory, 0);  // the directory's disk
    put64(directory, count);
    put64(directory, count);
    put64(directory, directorySize);
    put64(directory, directoryOffset);
    put32(directory, 0x07064B50);
    put32(directory, 0);  // the record's disk
    put64(directory, recordOffset);
    put32(directory, 1);  // disks in all
  }
  const std::uint32_t shownCount =
      static_cast<std::uint32_t>(wide ? kMaxEntries : count);
  put32(directory, 0x06054B50);
  put16(directory, 0);  // this disk
  put16(directory, 0);  // the directory's disk
  put16(directory, shownCount);
  put16(directory, shownCount);
  put32(directory, field32(directorySize));
  put32(directory, field32(directoryOffset));
  put16(directory, 0);  // no comment
  out_.write(directory);
  offset_ += directory.size();
  entries_.clear();
}

std::string zipArchive(const std::vector<ZipEntry>& entries) {
  std::string out;
  StringSink sink(out);
  ZipWriter zip(sink);
  for (const ZipEntry& e : entries) zip.add(e.name, e.bytes);
  zip.finish();
  return out;
}

}  // namespace tangent::io
