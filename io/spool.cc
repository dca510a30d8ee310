/*
 * Gathers written bytes in a buffer of up to 1 MiB and spills them to an unnamed file, from which
 * copyTo() reads them back. The first failure stays in failure_: from then on write() only counts,
 * and finish() reports it. finish() must come before copyTo(), since size_ also counts bytes still
 * in the buffer.
 */
#include "io/spool.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "io/utf8.h"
#include "io/write_all.h"

namespace tangent::io {
namespace {

// Written in blocks this large, and read back so.
constexpr std::size_t kBlock = std::size_t{1} << 20;

std::string folder() {
  const char* dir = getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// A file without a name in the folder, or -1 with errno set.
int anonymousFile() {
  const std::string dir = folder();
#ifdef O_TMPFILE
  const int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  // Where the file system cannot make one, a named file is removed at once.
  std::string name = dir + "/.tangent-spool-XXXXXX";
  // mkostemp() fills in the X's in place, so `name` then holds the name to unlink.
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) unlink(name.c_str());
  return named;
}

}  // namespace

Spool::Spool() {
  fd_ = anonymousFile();
  if (fd_ < 0) failure_ = errorText(errno);
  buffer_.reserve(kBlock);
}

Spool::~Spool() {
  if (fd_ >= 0) close(fd_);
}

void Spool::write(std::string_view bytes) {
  size_ += bytes.size();
  if (!failure_.empty()) return;
  // Flushed first, so that a large piece written straight to the file lands behind the bytes
  // before it.
  if (buffer_.size() + bytes.size() > kBlock) flush();
  if (bytes.size() >= kBlock) {
    writeAll(fd_, bytes, &failure_);
    return;
  }
  buffer_.append(bytes);
}

void Spool::flush() {
  if (failure_.empty() && !buffer_.empty()) writeAll(fd_, buffer_, &failure_);
  buffer_.clear();
}

bool Spool::finish(std::string* error) {
  flush();
  if (failure_.empty()) return true;
  *error = "Fehler beim Zwischenspeichern in " + printableName(folder()) +
           ": " + failure_;
  return false;
}

bool Spool::copyTo(
    int fd, std::string* error,
    const std::function<ssize_t(int, const char*, std::size_t)>& write) const {
  std::string block(kBlock, '\0');
  for (std::uint64_t at = 0; at < size_;) {
    // pread() leaves the file offset alone, so the spool can be copied more than once.
    const ssize_t n = pread(fd_, block.data(), block.size(), off_t(at));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before size_ bytes; errno says nothing then, so EIO stands in.
    if (n <= 0) {
      *error = errorText(n < 0 ? errno : EIO);
      return false;
    }
    const std::string_view piece =
        std::string_view(block).substr(0, std::size_t(n));
    if (!(write ? writeAll(fd, piece, error, write)
                : writeAll(fd, piece, error))) {
      return false;
    }
    at += std::uint64_t(n);
  }
  return true;
}

}  // namespace tangent::io
