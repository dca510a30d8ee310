// Where a finished sheet goes: a file that appears whole or not at all, or
// standard output.
#ifndef TANGENT_SHEET_OUTPUT_H_
#define TANGENT_SHEET_OUTPUT_H_

#include <string>
#include <string_view>

namespace tangent::sheet {

// Writes `text` to a temporary file beside `path` and renames it into
// place, so that a failure leaves no partial file and an earlier file as it
// was. On failure returns false and says why in `error`.
bool writeFileWhole(const std::string& path, std::string_view text,
                    std::string* error);

// Writes all of `text` to descriptor `fd`, waiting when it is full.
bool writeDescriptor(int fd, std::string_view text, std::string* error);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_OUTPUT_H_
