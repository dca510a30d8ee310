// Bytes kept in a temporary file of their own until they go where they
// belong: an office document of thousands of graphs is written as it is
// made and never stands in memory whole. The file has no name, so nothing
// is left of it when the program ends, however it ends; it lies in
// $TMPDIR, else /tmp.
#ifndef TANGENT_IO_SPOOL_H_
#define TANGENT_IO_SPOOL_H_

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "io/byte_sink.h"

namespace tangent::io {

class Spool : public ByteSink {
 public:
  Spool();
  ~Spool() override;
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  void write(std::string_view bytes) override;
  // Whether every byte is in, once the writer is done; if not, `error`
  // says why in German.
  bool finish(std::string* error);
  std::uint64_t size() const { return size_; }
  // Writes the bytes to `fd`, as writeAll() does, each write made by
  // `write` (a test's, through the file system seam) where it is given.
  bool copyTo(int fd, std::string* error,
              const std::function<ssize_t(int, const char*, std::size_t)>&
                  write = nullptr) const;

 private:
  void flush();

  int fd_ = -1;
  std::string failure_;  // why the first write failed
  std::string buffer_;
  std::uint64_t size_ = 0;
};

}  // namespace tangent::io

#endif  // TANGENT_IO_SPOOL_H_
