// Byte sources and sinks held in memory, so that the console and the
// dialogue can be tested and fuzzed without descriptors. Test support only:
// the programs never link it.
#ifndef TANGENT_TESTING_MEMORY_CONSOLE_H_
#define TANGENT_TESTING_MEMORY_CONSOLE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "app/console.h"

namespace tangent {

// Input held in memory, handed out in pieces of at most `piece` bytes so
// tests can see how reading behaves across refills.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string data, std::size_t piece = 4096)
      : data_(std::move(data)), piece_(piece) {}
  std::size_t read(char* buffer, std::size_t capacity) override;

 private:
  std::string data_;
  std::size_t offset_ = 0;
  std::size_t piece_;
};

// Output kept in memory. With a `room`, it takes that many bytes and then
// fails like a full disk. Every call is counted, failed ones too. With
// `terminal` set it passes for a terminal.
class StringSink : public ByteSink {
 public:
  explicit StringSink(std::size_t room = std::string::npos) : room_(room) {}
  bool write(std::string_view bytes, std::string* error) override;
  bool isTerminal() const override { return terminal; }
  std::string text;
  std::size_t writes = 0;
  bool terminal = false;

 private:
  std::size_t room_;
};

}  // namespace tangent

#endif  // TANGENT_TESTING_MEMORY_CONSOLE_H_
