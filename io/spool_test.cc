#include "io/spool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace tangent::io {
namespace {

std::string readAll(int fd) {
  std::string out;
  char buffer[65536];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// What went in in pieces large and small comes out whole and in order,
// and no file is left behind with a name.
TEST(Spool, GivesBackEveryByteInOrder) {
  std::string expected;
  Spool spool;
  const std::string big((std::size_t{1} << 20) + 17, 'b');
  for (int i = 0; i < 5000; ++i) {
    const std::string piece = std::to_string(i) + (i % 1000 == 0 ? big : ";");
    spool.write(piece);
    expected += piece;
  }
  spool.write("");
  std::string error;
  ASSERT_TRUE(spool.finish(&error)) << error;
  EXPECT_EQ(spool.size(), expected.size());
  char name[] = "/tmp/spool-test-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  unlink(name);
  ASSERT_TRUE(spool.copyTo(fd, &error)) << error;
  EXPECT_TRUE(readAll(fd) == expected);
  close(fd);
}

// A folder for temporaries that cannot take the bytes makes the spool say
// so, in German and naming the folder, rather than lose them.
TEST(Spool, SaysWhereItCouldNotKeepTheBytes) {
  const char* before = getenv("TMPDIR");
  const std::string saved = before ? before : "";
  setenv("TMPDIR", "/nonexistent/\x1b[31m", 1);
  Spool spool;
  spool.write("bytes");
  std::string error;
  EXPECT_FALSE(spool.finish(&error));
  EXPECT_EQ(error,
            "Fehler beim Zwischenspeichern in /nonexistent/\\x1b[31m: Datei "
            "oder Ordner nicht gefunden");
  if (before) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace tangent::io
