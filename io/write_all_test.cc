#include "io/write_all.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>

#include <string>

namespace tangent::io {
namespace {

// The messages are German sentences: no errno value may bring English
// into them, as strerror() does where no locale is set, and the ones a
// file or a pipe commonly meets have words of their own, not a number.
TEST(ErrorText, NoErrorIsShownInEnglish) {
  for (int e = 1; e < 134; ++e) {
    EXPECT_NE(errorText(e), strerror(e)) << e;
  }
  for (int e : {ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EISDIR,
                ENAMETOOLONG, ELOOP, EIO, EPIPE, EBADF, EFBIG, ENXIO,
                EOPNOTSUPP, ENOLCK}) {
    EXPECT_EQ(errorText(e).find("Systemfehler"), std::string::npos) << e;
  }
  EXPECT_EQ(errorText(4095), "Systemfehler Nr. 4095");
}

}  // namespace
}  // namespace tangent::io
