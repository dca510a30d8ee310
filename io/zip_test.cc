#include "io/zip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace tangent::io {
namespace {

std::uint32_t read32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) {
    v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  }
  return v;
}

std::uint32_t read16(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1]))
          << 8);
}

// zlib's CRC-32 is the one zip and PNG mean.
TEST(Zip, Crc32IsZlibs) {
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32(""), 0u);
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);
  EXPECT_EQ(crc32(bytes),
            ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                    static_cast<uInt>(bytes.size())));
  // Continued over two pieces, as PNG's chunks use it.
  EXPECT_EQ(crc32(bytes.substr(400), crc32(bytes.substr(0, 400))),
            crc32(bytes));
}

// The central directory names each entry where its local header and its
// stored bytes are, in the order given; the time is fixed.
TEST(Zip, TheDirectoryFindsEveryEntryAsStored) {
  const std::vector<ZipEntry> entries = {
      {"mimetype", "application/vnd.oasis.opendocument.text"},
      {"empty", ""},
      {"Pictures/graph1.png", std::string("\x89PNG\0\xFF", 6)},
  };
  const std::string zip = zipArchive(entries);
  const std::size_t end = zip.size() - 22;
  ASSERT_EQ(read32(zip, end), 0x06054B50u);
  EXPECT_EQ(read16(zip, end + 10), entries.size());
  std::size_t at = read32(zip, end + 16);
  EXPECT_EQ(read32(zip, end + 12), end - at);  // the directory's size
  for (const ZipEntry& e : entries) {
    ASSERT_EQ(read32(zip, at), 0x02014B50u) << e.name;
    const std::size_t nameSize = read16(zip, at + 28);
    EXPECT_EQ(zip.substr(at + 46, nameSize), e.name);
    const std::size_t local = read32(zip, at + 42);
    ASSERT_EQ(read32(zip, local), 0x04034B50u) << e.name;
    EXPECT_EQ(read16(zip, local + 8), 0u) << "stored";
    EXPECT_EQ(read32(zip, local + 10), 0x00210000u) << "1980-01-01 00:00";
    EXPECT_EQ(read32(zip, local + 14), crc32(e.bytes));
    EXPECT_EQ(read32(zip, local + 18), e.bytes.size());
    const std::size_t data = local + 30 + read16(zip, local + 26);
    EXPECT_EQ(zip.substr(local + 30, nameSize), e.name);
    EXPECT_EQ(zip.substr(data, e.bytes.size()), e.bytes);
    at += 46 + nameSize;
  }
  EXPECT_EQ(at, end);
  // The first entry's bytes stand at offset 38, where a reader of ODF
  // looks for "mimetype" and its value.
  EXPECT_EQ(zip.substr(30, 8), "mimetype");
}

}  // namespace
}  // namespace tangent::io
