// A piece of output assembled in place, numbers formatted straight into it,
// so that a whole exercise reaches the console in one write.
#ifndef TANGENT_APP_TEXT_BLOCK_H_
#define TANGENT_APP_TEXT_BLOCK_H_

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tangent {

// The longest text "%.0f" makes of a binary64 value: a sign and 309 digits.
constexpr std::size_t kWholeNumberMaxChars = 311;

// Formats `value` as printf's "%.0f" would; returns the end of the text.
// `buffer` must have room for kWholeNumberMaxChars.
inline char* formatWhole(char* buffer, double value) {
  // Whole values, the only ones shown, go the fast way through an integer;
  // printf writes the sign of a negative zero, so that is kept too.
  if (value == std::trunc(value) && std::fabs(value) < 0x1p63) {
    if (value == 0 && std::signbit(value)) *buffer++ = '-';
    return std::to_chars(buffer, buffer + 20, static_cast<std::int64_t>(value))
        .ptr;
  }
  return std::to_chars(buffer, buffer + kWholeNumberMaxChars, value,
                       std::chars_format::fixed, 0)
      .ptr;
}

// Room for the texts of one exercise and its nine numbers at their longest.
class TextBlock {
 public:
  static constexpr std::size_t kCapacity = 512 + 9 * kWholeNumberMaxChars;

  TextBlock() = default;
  // A copy's end would point into the original's buffer.
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;

  TextBlock& text(std::string_view s) {
    assert(s.size() <= room());
    std::memcpy(end_, s.data(), s.size());
    end_ += s.size();
    return *this;
  }
  // As "%.0f" writes it.
  TextBlock& whole(double value) {
    assert(kWholeNumberMaxChars <= room());
    end_ = formatWhole(end_, value);
    return *this;
  }
  // As "%d" writes it; wide enough for any count.
  TextBlock& integer(std::int64_t value) {
    assert(20 <= room());
    end_ = std::to_chars(end_, end_ + 20, value).ptr;
    return *this;
  }
  std::string_view view() const {
    return std::string_view(data_, static_cast<std::size_t>(end_ - data_));
  }

 private:
  std::size_t room() const {
    return static_cast<std::size_t>(data_ + kCapacity - end_);
  }

  char data_[kCapacity];
  char* end_ = data_;
};

}  // namespace tangent

#endif  // TANGENT_APP_TEXT_BLOCK_H_
