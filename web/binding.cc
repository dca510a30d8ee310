// The page's way into the worksheet library: a plain C interface that the
// page's worker calls. It holds the last sheet it made and renders it in
// any format on request, so that the worker hands out the very bytes the
// command writes, and the page can show one format before the others are
// ready; and the web page's view for the page's preview (web/view.h).
#include <emscripten/emscripten.h>

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "sheet/options.h"
#include "sheet/request.h"
#include "web/view.h"

namespace {

std::string message;
// Keeps the count of what matches while the teacher changes other settings.
tangent::sheet::SheetMaker maker;
tangent::sheet::Sheet sheet;
std::string settings;
bool made = false;
std::vector<std::string> rendered(tangent::sheet::fileFormats().size());
tangent::web::PageView view;
std::vector<int> viewCuts;
// The view of the last sheet's tasks alone, while its whole page is made,
// and how many parts of <main> the whole one has in common with it.
tangent::web::PageView tasksView;
int partsShown = 0;

// Reads the options from `text`: `count` strings one after the other, the
// i-th `lengths[i]` bytes long, names and values taking turns ("--degree",
// "3", "--all", ""), and makes the sheet. Lengths and not separators, so
// that any byte a link holds, a NUL too, stays inside its value. Returns 1
// when it succeeded, else 0 with the German message.
int make(const char* text, const int* lengths, int count) {
  tangent::sheet::OptionValues values;
  for (int i = 0; i + 1 < count; i += 2) {
    const std::string name(text, lengths[i]);
    text += lengths[i];
    values.emplace_back(name, std::string(text, lengths[i + 1]));
    text += lengths[i + 1];
  }
  const tangent::sheet::Result<tangent::sheet::SheetRequest> read =
      tangent::sheet::readRequest(values);
  if (!read.ok()) {
    message = read.error();
    return 0;
  }
  const tangent::sheet::SheetRequest& request = read.value();
  // The page makes every format of the sheet, so it holds to the limits of
  // all of them.
  for (const tangent::sheet::FileFormat& f : tangent::sheet::fileFormats()) {
    message = tangent::sheet::sizeRefusal(request, f);
    if (!message.empty()) return 0;
  }
  // The command draws a seed when none is given; the page draws its own
  // and always gives it, except for the search's order, which needs none.
  if (!request.seedGiven && !request.settings.inOrder) {
    message = "--seed: der Wert ist leer";
    return 0;
  }
  tangent::sheet::Result<tangent::sheet::Sheet> next =
      maker.make(request, request.seed);
  if (!next.ok()) {
    message = next.error();
    return 0;
  }
  sheet = std::move(next).value();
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

// What went wrong inside, for the page to show: a sheet too large for the
// browser's memory is the one failure a teacher can mend.
int failed(const std::exception* e) {
  made = false;
  if (dynamic_cast<const std::bad_alloc*>(e)) {
    message =
        "Zu wenig Speicher im Browser für dieses Blatt: bitte weniger "
        "Aufgaben oder Fassungen wählen.";
  } else {
    message = std::string("Interner Fehler: ") + (e ? e->what() : "unbekannt");
  }
  return 2;
}

}  // namespace

extern "C" {

// Makes the sheet from the options as make() above reads them. Returns 1
// when it succeeded; 0 with the German message for a setting's mistake; 2
// with a message when the library ran out of memory or failed inside,
// which may leave this module in no state to make the next sheet.
EMSCRIPTEN_KEEPALIVE int tangent_sheet_make(const char* text,
                                            const int* lengths, int count) {
  message.clear();
  made = false;
  for (std::string& r : rendered) r.clear();
  tasksView = {};
  try {
    return make(text, lengths, count);
  } catch (const std::exception& e) {
    return failed(&e);
  } catch (...) {
    return failed(nullptr);
  }
}

// Renders the last sheet in format `i` for tangent_sheet_output. Returns
// 1, or 2 with a message as tangent_sheet_make.
EMSCRIPTEN_KEEPALIVE int tangent_sheet_render(int i) {
  try {
    if (made) {
      rendered[i] =
          tangent::sheet::render(tangent::sheet::fileFormats()[i], sheet);
    }
    return 1;
  } catch (const std::exception& e) {
    return failed(&e);
  } catch (...) {
    return failed(nullptr);
  }
}

// The message and its length in bytes: it quotes what was given, which may
// hold a NUL.
EMSCRIPTEN_KEEPALIVE const char* tangent_sheet_message() {
  return message.data();
}

EMSCRIPTEN_KEEPALIVE int tangent_sheet_message_size() {
  return static_cast<int>(message.size());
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

// Makes the view of the web page rendered last as format `i`, for the
// functions below until tangent_sheet_view_clear. Returns 1, or 2 with a
// message as tangent_sheet_make.
EMSCRIPTEN_KEEPALIVE int tangent_sheet_view(int i) {
  try {
    view = tangent::web::viewOf(rendered[i]);
    viewCuts.assign(view.cuts.begin(), view.cuts.end());
    partsShown = static_cast<int>(tangent::web::partsInCommon(tasksView, view));
    tasksView = {};
    return 1;
  } catch (const std::exception& e) {
    return failed(&e);
  } catch (...) {
    return failed(nullptr);
  }
}

// Makes the view of the last sheet's tasks alone in format `i` (the web
// page), for the functions below as tangent_sheet_view does, where its key
// follows the tasks: the page shows them while the answers' graphs are
// drawn, which take most of the time. Returns 1; 0 where the key stands
// elsewhere, or not at all; 2 with a message as tangent_sheet_make.
EMSCRIPTEN_KEEPALIVE int tangent_sheet_view_tasks(int i) {
  using tangent::sheet::KeyMode;
  tasksView = {};
  if (!made || sheet.key != KeyMode::Separate) return 0;
  try {
    sheet.key = KeyMode::None;
    std::string html;
    try {
      html = tangent::sheet::render(tangent::sheet::fileFormats()[i], sheet);
    } catch (...) {
      sheet.key = KeyMode::Separate;
      throw;
    }
    sheet.key = KeyMode::Separate;
    view = tangent::web::viewOf(html);
    viewCuts.assign(view.cuts.begin(), view.cuts.end());
    tasksView = view;
    return 1;
  } catch (const std::exception& e) {
    return failed(&e);
  } catch (...) {
    return failed(nullptr);
  }
}

// After tangent_sheet_view: how many parts of <main>, from the first, are
// as in the view of the tasks made before (0 without one), so that the
// page goes on after those it has shown.
EMSCRIPTEN_KEEPALIVE int tangent_sheet_view_parts_shown() { return partsShown; }

EMSCRIPTEN_KEEPALIVE const char* tangent_sheet_view_css() {
  return view.css.data();
}

EMSCRIPTEN_KEEPALIVE int tangent_sheet_view_css_size() {
  return static_cast<int>(view.css.size());
}

EMSCRIPTEN_KEEPALIVE const char* tangent_sheet_view_text() {
  return view.text.data();
}

EMSCRIPTEN_KEEPALIVE int tangent_sheet_view_text_size() {
  return static_cast<int>(view.text.size());
}

// The cuts of the view's text (web/view.h), as many as the second says.
EMSCRIPTEN_KEEPALIVE const int* tangent_sheet_view_cuts() {
  return viewCuts.data();
}

EMSCRIPTEN_KEEPALIVE int tangent_sheet_view_cut_count() {
  return static_cast<int>(viewCuts.size());
}

// Gives back the view's memory once the worker has copied it out.
EMSCRIPTEN_KEEPALIVE void tangent_sheet_view_clear() {
  view = {};
  viewCuts = {};
}

}  // extern "C"
