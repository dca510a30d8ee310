// What a user asks of a worksheet, given as the long options of the table
// in sheet/options.h with their values as typed, checked once for every
// front end: the command line, a code and the web page read the same
// options by the same rules, with the same German messages.
#ifndef TANGENT_SHEET_REQUEST_H_
#define TANGENT_SHEET_REQUEST_H_

#include <cstdint>
#include <string>

#include "sheet/choice.h"
#include "sheet/file_formats.h"
#include "sheet/options.h"
#include "sheet/result.h"
#include "sheet/settings.h"
#include "sheet/sheet.h"

namespace tangent::sheet {

struct SheetRequest {
  TaskSettings settings;
  std::uint64_t seed = 0;
  bool seedGiven = false;  // by --seed or --code
  const FileFormat* format = nullptr;
  Sheet sheet;         // the presentation; no code and no tasks yet
  std::string output;  // empty: standard output
  std::string keyFile;
};

// Reads the options: the request, or one German line that begins with the
// option it names.
Result<SheetRequest> readRequest(const OptionValues& values);

// Why a sheet of this request is more than `format` writes within about a
// minute and well under 1 GB, or empty: readRequest asks it for the request's
// own format, the web page for every format it makes.
std::string sizeRefusal(const SheetRequest& request, const FileFormat& format);

// Draws the tasks of `seed`: the sheet with its code and versions, or a
// German line where too few match.
Result<Sheet> makeSheet(const SheetRequest& request, std::uint64_t seed);

// Makes sheet after sheet, as the web page does while a teacher changes one
// setting at a time: the spaces of the tasks, with what they have counted,
// are kept for the next sheet of the same spaces, so that a new title,
// seed or number of tasks takes only the choice.
class SheetMaker {
 public:
  // As makeSheet.
  Result<Sheet> make(const SheetRequest& request, std::uint64_t seed);

 private:
  SheetSpaces spaces_;
};

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_REQUEST_H_
