// Where a writer puts bytes as it makes them: a string in memory (the web
// page, the tests), or a file (the command's large office documents, so
// that a sheet of thousands of graphs never stands in memory whole).
#ifndef TANGENT_IO_BYTE_SINK_H_
#define TANGENT_IO_BYTE_SINK_H_

#include <string>
#include <string_view>

namespace tangent::io {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes the bytes in order. A sink that cannot keep them (a full disk)
  // notes that and says so where it is finished; the writer goes on.
  virtual void write(std::string_view bytes) = 0;
};

// A sink into a string of the caller's. The string must outlive it.
class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void write(std::string_view bytes) override { out_.append(bytes); }

 private:
  std::string& out_;
};

}  // namespace tangent::io

#endif  // TANGENT_IO_BYTE_SINK_H_
