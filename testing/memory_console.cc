/*
 * Feeds out a string in pieces and gathers output until its room is spent; offset_ and room_ carry
 * over between calls.
 */
#include "testing/memory_console.h"

#include <algorithm>
#include <cstring>

namespace tangent {

std::size_t StringSource::read(char* buffer, std::size_t capacity) {
  const std::size_t n = std::min({capacity, piece_, data_.size() - offset_});
  std::memcpy(buffer, data_.data() + offset_, n);
  offset_ += n;
  return n;
}

bool StringSink::write(std::string_view bytes, std::string* error) {
  ++writes;
  const std::size_t taken = std::min(room_, bytes.size());
  // A partial write: with room 3, "hello" leaves "hel" here and the call fails.
  text.append(bytes.substr(0, taken));
  room_ -= taken;
  if (taken == bytes.size()) return true;
  *error = "No space left on device";
  return false;
}

}  // namespace tangent
