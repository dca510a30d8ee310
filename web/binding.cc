// The page's way into the worksheet library: a plain C interface that the
// page's worker calls. It holds the last sheet it made and renders it in
// any format on request, so that the worker hands out the very bytes the
// command writes, and the page can show one format before the others are
// ready.
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "formats/formats.h"
#include "sheet/options.h"
#include "sheet/request.h"

namespace {

std::string message;
// Keeps the count of what matches while the teacher changes other settings.
tangent::sheet::SheetMaker maker;
tangent::sheet::Sheet sheet;
std::string settings;
bool made = false;
std::vector<std::string> rendered(tangent::sheet::fileFormats().size());

}  // namespace

extern "C" {

// Reads the options from `fields`: long names and values, each ended by a
// NUL byte ("--degree\0003\0--all\0\0"), and makes the sheet. Returns 1
// when it succeeded, else 0 with the German message.
EMSCRIPTEN_KEEPALIVE int tangent_sheet_make(const char* fields, int length) {
  tangent::sheet::OptionValues values;
  std::vector<std::string> parts;
  std::string part;
  for (int i = 0; i < length; ++i) {
    if (fields[i] == '\0') {
      parts.push_back(part);
      part.clear();
    } else {
      part += fields[i];
    }
  }
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    values.emplace_back(parts[i], parts[i + 1]);
  }
  message.clear();
  made = false;
  for (std::string& r : rendered) r.clear();
  tangent::sheet::SheetRequest request;
  if (!tangent::sheet::readRequest(values, &request, &message)) return 0;
  // The command draws a seed when none is given; the page draws its own
  // and always gives it, except for the search's order, which needs none.
  if (!request.seedGiven && !request.settings.inOrder) {
    message = "--seed: der Wert ist leer";
    return 0;
  }
  if (!maker.make(request, request.seed, &sheet, &message)) {
    return 0;
  }
  made = true;
  // What the tasks were made from, as the page's link writes it, so that
  // the page can show what a code stands for.
  settings.clear();
  for (const auto& [name, value] :
       tangent::sheet::taskValues(request.settings)) {
    if (!settings.empty()) settings += "&";
    settings += name.substr(2);
    if (!value.empty()) settings += "=" + value;
  }
  if (!request.settings.inOrder) {
    if (!settings.empty()) settings += "&";
    settings += "seed=" + std::to_string(request.seed);
  }
  return 1;
}

// Renders the last sheet in format `i` for tangent_sheet_output.
EMSCRIPTEN_KEEPALIVE void tangent_sheet_render(int i) {
  if (made) {
    rendered[i] =
        tangent::sheet::render(tangent::sheet::fileFormats()[i], sheet);
  }
}

EMSCRIPTEN_KEEPALIVE const char* tangent_sheet_message() {
  return message.c_str();
}

// The settings of the last sheet's tasks, as "lower=-5&upper=5&count=10…".
EMSCRIPTEN_KEEPALIVE const char* tangent_sheet_settings() {
  return made ? settings.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE const char* tangent_sheet_code() {
  return made ? sheet.code.c_str() : "";
}

EMSCRIPTEN_KEEPALIVE int tangent_sheet_format_count() {
  return static_cast<int>(tangent::sheet::fileFormats().size());
}

// The format's name for -f, and the first extension that chooses it.
EMSCRIPTEN_KEEPALIVE const char* tangent_sheet_format_name(int i) {
  return tangent::sheet::fileFormats()[i].name;
}

EMSCRIPTEN_KEEPALIVE const char* tangent_sheet_format_extension(int i) {
  return tangent::sheet::fileFormats()[i].extensions.front().data();
}

// The last sheet as rendered in format `i`: its bytes and, through the
// second function, their number (a rendering may hold no NUL, but need not
// end in one).
EMSCRIPTEN_KEEPALIVE const char* tangent_sheet_output(int i) {
  return rendered[i].data();
}

EMSCRIPTEN_KEEPALIVE int tangent_sheet_output_size(int i) {
  return static_cast<int>(rendered[i].size());
}

}  // extern "C"
