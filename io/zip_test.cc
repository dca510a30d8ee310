#include "io/zip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace tangent::io {
namespace {

std::uint64_t readLittle(const std::string& s, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    v = (v << 8) | static_cast<unsigned char>(s.at(at + i));
  }
  return v;
}
std::uint32_t read32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(readLittle(s, at, 4));
}
std::uint32_t read16(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(readLittle(s, at, 2));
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
// stored bytes are, in the order given; the time is fixed. An entry given
// in pieces is the same as the pieces joined.
TEST(Zip, TheDirectoryFindsEveryEntryAsStored) {
  const std::vector<ZipEntry> entries = {
      {"mimetype", "application/vnd.oasis.opendocument.text"},
      {"empty", ""},
      {"Pictures/graph1.png", std::string("\x89PNG\0\xFF", 6)},
      {"content.xml", "<a>head</a><b>body</b>tail"},
  };
  const std::string zip = zipArchive(entries);
  std::string pieced;
  StringSink sink(pieced);
  ZipWriter writer(sink);
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    writer.add(entries[i].name, entries[i].bytes);
  }
  writer.add("content.xml", {"<a>head</a>", "", "<b>body</b>", "tail"});
  writer.finish();
  EXPECT_EQ(pieced, zip);

  const std::size_t end = zip.size() - 22;
  ASSERT_EQ(read32(zip, end), 0x06054B50u);
  EXPECT_EQ(read16(zip, end + 10), entries.size());
  std::size_t at = read32(zip, end + 16);
  EXPECT_EQ(read32(zip, end + 12), end - at);  // the directory's size
  for (const ZipEntry& e : entries) {
    ASSERT_EQ(read32(zip, at), 0x02014B50u) << e.name;
    EXPECT_EQ(read16(zip, at + 6), 10u) << "version 1.0, no ZIP64";
    const std::size_t nameSize = read16(zip, at + 28);
    EXPECT_EQ(read16(zip, at + 30), 0u) << "no extra field";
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

// More entries than the 16-bit count holds take the 64-bit end records,
// and only then: a reader finds the true count and directory through
// them, and every entry where the directory says.
TEST(Zip, ManyEntriesTakeTheSixtyFourBitEndAndOnlyThen) {
  for (const std::size_t count :
       {std::size_t{65534}, std::size_t{65535}, std::size_t{70000}}) {
    std::string zip;
    StringSink sink(zip);
    ZipWriter writer(sink);
    for (std::size_t i = 0; i < count; ++i) {
      writer.add("e" + std::to_string(i), std::to_string(i * 7));
    }
    writer.finish();
    const std::size_t end = zip.size() - 22;
    ASSERT_EQ(read32(zip, end), 0x06054B50u) << count;
    const bool wide = count >= 0xFFFF;
    std::uint64_t entries = read16(zip, end + 10);
    std::uint64_t directory = read32(zip, end + 16);
    std::uint64_t directorySize = read32(zip, end + 12);
    if (wide) {
      EXPECT_EQ(entries, 0xFFFFu) << count;
      // The locator just before the end record points at the record.
      const std::size_t locator = end - 20;
      ASSERT_EQ(read32(zip, locator), 0x07064B50u) << count;
      EXPECT_EQ(read32(zip, locator + 16), 1u) << "one disk";
      const std::size_t record = readLittle(zip, locator + 8, 8);
      ASSERT_EQ(read32(zip, record), 0x06064B50u) << count;
      EXPECT_EQ(readLittle(zip, record + 4, 8), 44u);
      EXPECT_EQ(read16(zip, record + 14), 45u) << "needs 4.5";
      entries = readLittle(zip, record + 32, 8);
      EXPECT_EQ(readLittle(zip, record + 24, 8), entries);
      directorySize = readLittle(zip, record + 40, 8);
      directory = readLittle(zip, record + 48, 8);
      EXPECT_EQ(directory + directorySize, record) << count;
    } else {
      EXPECT_EQ(directory + directorySize, end) << count;
    }
    ASSERT_EQ(entries, count);
    std::size_t at = directory;
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(read32(zip, at), 0x02014B50u) << count << " " << i;
      const std::size_t nameSize = read16(zip, at + 28);
      const std::string name = zip.substr(at + 46, nameSize);
      ASSERT_EQ(name, "e" + std::to_string(i));
      const std::size_t local = read32(zip, at + 42);
      ASSERT_EQ(read32(zip, local), 0x04034B50u) << name;
      ASSERT_EQ(zip.substr(local + 30, nameSize), name);
      at += 46 + nameSize + read16(zip, at + 30);
    }
    EXPECT_EQ(at, directory + directorySize) << count;
  }
}

}  // namespace
}  // namespace tangent::io
