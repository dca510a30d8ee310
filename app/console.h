// The console: the one place where the program's input is read and its
// output is written and flushed, over byte sources and sinks that are
// standard input and output in the program and memory in tests.
#ifndef TANGENT_APP_CONSOLE_H_
#define TANGENT_APP_CONSOLE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tangent {

// Where input bytes come from.
class ByteSource {
 public:
  ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes; 0 means the input has ended.
  virtual std::size_t read(char* buffer, std::size_t capacity) = 0;
};

// Where output bytes go.
class ByteSink {
 public:
  ByteSink() = default;
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;
  virtual ~ByteSink() = default;
  // Writes all of `bytes`; on failure says what went wrong in `error`.
  virtual bool write(std::string_view bytes, std::string* error) = 0;
  // True when a person watches the output as it is written.
  virtual bool isTerminal() const { return false; }
};

// Reads a file descriptor. A read error counts as the end of input: for a
// console dialogue a closed or unreadable input means no more replies. A
// descriptor in non-blocking mode is waited for: no data yet is no end.
class FileDescriptorSource : public ByteSource {
 public:
  explicit FileDescriptorSource(int fd) : fd_(fd) {}
  std::size_t read(char* buffer, std::size_t capacity) override;

 private:
  int fd_;
};

// Writes a file descriptor, waiting for it when it is in non-blocking
// mode and full.
class FileDescriptorSink : public ByteSink {
 public:
  explicit FileDescriptorSink(int fd) : fd_(fd) {}
  bool write(std::string_view bytes, std::string* error) override;
  bool isTerminal() const override;

 private:
  int fd_;
};

// Output is collected and written in large blocks, unless it goes to a
// terminal: there each text is shown as soon as it is written, so that a
// person never looks at a screen that is behind. Before input is read,
// which may mean waiting for the user, everything written so far is
// flushed: whoever answers sees each question before it is awaited.
// After an output failure nothing more is written and the input counts as
// ended, since nobody can see the questions any more.
class Console {
 public:
  static constexpr int kEnd = -1;

  // `input` and `output` must outlive the console.
  Console(ByteSource& input, ByteSink& output);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void write(std::string_view text);
  // Sends everything written so far; false once the output has failed.
  bool flush();
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

  // The next input byte (0..255), or kEnd.
  int get();
  // The next input byte without taking it, or kEnd.
  int peek();
  // Takes input up to and including the next line end.
  void skipLine();

 private:
  bool fill();

  ByteSource& input_;
  ByteSink& output_;
  std::string out_;
  std::vector<char> in_;
  std::size_t inPos_ = 0;
  std::size_t inEnd_ = 0;
  const bool showAtOnce_;  // decided once, from the output
  bool inputEnded_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace tangent

#endif  // TANGENT_APP_CONSOLE_H_
