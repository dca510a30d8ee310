// A zip archive written as it is made, as the office formats package their
// parts: each entry goes out whole when it is added, stored as it is (no
// compression), in the order given, with one fixed time, so that the same
// entries give the same bytes on every machine and in the web page, which
// has no zlib. Only the central directory, a few dozen bytes an entry,
// waits in memory for the end. An archive of more than 65,535 entries or
// past 4 GiB takes the 64-bit extension (ZIP64) where it needs it, and
// only there, so that a small archive keeps the plain form.
#ifndef TANGENT_IO_ZIP_H_
#define TANGENT_IO_ZIP_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "io/byte_sink.h"

namespace tangent::io {

class ZipWriter {
 public:
  // `out` must outlive the writer.
  explicit ZipWriter(ByteSink& out) : out_(out) {}
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Writes an entry: `name` is ASCII with forward slashes
  // ("word/document.xml").
  void add(std::string_view name, std::string_view bytes) {
    add(name, {bytes});
  }
  // Writes an entry of these pieces, one after another, as if they were
  // one string: a large part need not be copied into one.
  void add(std::string_view name,
           std::initializer_list<std::string_view> pieces);
  // Writes the central directory; nothing may be added after it.
  void finish();

 private:
  struct Written {
    std::string name;
    std::uint32_t crc;
    std::uint64_t size, offset;
  };

  ByteSink& out_;
  std::uint64_t offset_ = 0;
  std::vector<Written> entries_;
};

struct ZipEntry {
  std::string name;
  std::string bytes;
};

// The archive of `entries`, in memory.
std::string zipArchive(const std::vector<ZipEntry>& entries);

// The CRC-32 of zip and PNG (polynomial 0xEDB88320, reflected), continued
// from `crc` over `bytes`; start with 0.
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace tangent::io

#endif  // TANGENT_IO_ZIP_H_
