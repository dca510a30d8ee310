#include "app/console.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

#include "io/write_all.h"

namespace tangent {
namespace {

// Large, so that the program and whoever reads the pipe do not take turns
// at every few pages (16 KiB blocks cost some 50,000 switches at -50..50),
// and small enough that the pipe (1 MiB where main can enlarge it) holds
// several, so the reader works on one while the next is being made.
constexpr std::size_t kOutputBlock = 1 << 17;
constexpr std::size_t kInputBlock = 1 << 16;

}  // namespace

std::size_t FileDescriptorSource::read(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, capacity);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    const bool wouldBlock = errno == EAGAIN || errno == EWOULDBLOCK;
    if (!wouldBlock || !io::waitUntilReady(fd_, POLLIN)) return 0;
  }
}

bool FileDescriptorSink::write(std::string_view bytes, std::string* error) {
  return io::writeAll(fd_, bytes, error);
}

bool FileDescriptorSink::isTerminal() const { return isatty(fd_) == 1; }

Console::Console(ByteSource& input, ByteSink& output)
    : input_(input),
      output_(output),
      in_(kInputBlock),
      showAtOnce_(output.isTerminal()) {
  out_.reserve(2 * kOutputBlock);
}

void Console::write(std::string_view text) {
  out_.append(text);
  if (showAtOnce_ || out_.size() >= kOutputBlock) flush();
}

bool Console::flush() {
  if (!failed_ && !out_.empty() && !output_.write(out_, &error_)) {
    failed_ = true;
  }
  // Cleared after a failure too, so texts written from then on do not pile up in memory.
  out_.clear();
  return !failed_;
}

bool Console::fill() {
  // The ended input is tested first, so a get after the end forces no flush and output keeps going
  // out in blocks.
  if (inputEnded_ || !flush()) return false;
  const std::size_t n = input_.read(in_.data(), in_.size());
  if (n == 0) {
    // Like a closed pipe, an ended input stays ended.
    inputEnded_ = true;
    return false;
  }
  inPos_ = 0;
  inEnd_ = n;
  return true;
}

int Console::get() {
  if (inPos_ == inEnd_ && !fill()) return kEnd;
  // Without the cast a byte 0xFF would, where char is signed, come out as -1 and pass for kEnd.
  return static_cast<unsigned char>(in_[inPos_++]);
}

int Console::peek() {
  if (inPos_ == inEnd_ && !fill()) return kEnd;
  return static_cast<unsigned char>(in_[inPos_]);
}

void Console::skipLine() {
  for (;;) {
    if (inPos_ == inEnd_ && !fill()) return;
    const char* begin = in_.data() + inPos_;
    const void* eol = std::memchr(begin, '\n', inEnd_ - inPos_);
    if (eol) {
      inPos_ += static_cast<const char*>(eol) - begin + 1;
      return;
    }
    inPos_ = inEnd_;
  }
}

}  // namespace tangent
