// The page's way into practice mode: a plain C interface over
// sheet/practice/practice.h for the page's worker. It holds the settings
// read last, the task drawn last and the verdict on its answers, and hands
// out the task and the verdict as JSON, whose texts are the library's.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "io/utf8.h"
#include "sheet/practice/practice.h"

namespace {

namespace practice = tangent::sheet::practice;

std::string message;
practice::Practice session;
bool opened = false;
practice::PracticeTask task;
bool drawn = false;
std::string taskText, verdictText;

// `count` strings one after the other, the i-th `lengths[i]` bytes long:
// lengths, not separators, so that any byte typed stays inside its field.
std::vector<std::string> strings(const char* text, const int* lengths,
                                 int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    out.emplace_back(text, static_cast<std::size_t>(lengths[i]));
    text += lengths[i];
  }
  return out;
}

int failed(const std::exception* e) {
  if (dynamic_cast<const std::bad_alloc*>(e)) {
    message = "Zu wenig Speicher im Browser für diese Übung.";
  } else {
    message = std::string("Interner Fehler: ") + (e ? e->what() : "unbekannt");
  }
  return 2;
}

// A browser compiles a WebAssembly function when it is first called: a
// check of typical answers, right, wrong and unreadable, right after the
// draw keeps that time (some 30 ms) from the student's first "Prüfen".
void warmUp() {
  std::vector<practice::TypedRow> rows;
  for (const auto& fields : task.form.rows) {
    practice::TypedRow row;
    for (const practice::AnswerField& f : fields) {
      row.fields.push_back(f.kind == practice::FieldKind::Point ? "B(1 | −2)"
                           : f.kind == practice::FieldKind::Slope
                               ? "m = 3/2"
                               : "y − (−2) = 3/2 · (x − 1)");
    }
    rows.push_back(std::move(row));
  }
  if (!rows.empty()) rows.back().fields.back() = "y = x²";
  practice::checkAnswers(task.task, task.form, rows);
}

template <typename F>
int guarded(F f) {
  message.clear();
  try {
    return f();
  } catch (const std::exception& e) {
    return failed(&e);
  } catch (...) {
    return failed(nullptr);
  }
}

}  // namespace

extern "C" {

// Reads the settings of practice: names and values taking turns, as
// tangent_sheet_make takes them ("--task", "point,normal", "--code", …).
// Returns 1, or 0 with the German message of a refused setting, or 2 when
// the library failed inside.
EMSCRIPTEN_KEEPALIVE int tangent_practice_open(const char* text,
                                               const int* lengths, int count) {
  return guarded([&] {
    opened = false;
    drawn = false;
    const std::vector<std::string> s = strings(text, lengths, count);
    tangent::sheet::OptionValues values;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
      values.emplace_back(s[i], s[i + 1]);
    }
    if (const tangent::sheet::Status s = session.open(values); !s.ok()) {
      message = s.error();
      return 0;
    }
    opened = true;
    return 1;
  });
}

// The seed the settings hold (a code's, or --seed) in decimal, or "".
EMSCRIPTEN_KEEPALIVE const char* tangent_practice_given_seed() {
  static std::string seed;
  seed =
      opened && session.seedGiven() ? std::to_string(session.givenSeed()) : "";
  return seed.c_str();
}

// Draws task `number` (from 0) of the student's seed, given in decimal.
// Returns 1, or 0 with a German message, or 2 as above.
EMSCRIPTEN_KEEPALIVE int tangent_practice_draw(const char* seed, int number) {
  return guarded([&] {
    drawn = false;
    if (!opened) {
      message = "Keine Einstellungen für die Übung gelesen.";
      return 0;
    }
    const std::string digits(seed);
    std::uint64_t value = 0;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) {
      message = "Der Startwert „" + tangent::io::printableName(digits) +
                "“ ist keine ganze Zahl.";
      return 0;
    }
    tangent::sheet::Result<practice::PracticeTask> next =
        session.draw(value, number);
    if (!next.ok()) {
      message = next.error();
      return 0;
    }
    task = std::move(next).value();
    taskText = practice::taskJson(task);
    warmUp();
    drawn = true;
    return 1;
  });
}

// The task drawn last, as JSON (sheet/practice/practice.h).
EMSCRIPTEN_KEEPALIVE const char* tangent_practice_task() {
  return drawn ? taskText.c_str() : "";
}

// Checks the answers to the task drawn last: for each row of its form, a
// flag ("1" where "keine (weitere)" is ticked, else "") and then the text
// of each of the row's fields, as strings with their lengths. Returns 1,
// or 2 as above.
EMSCRIPTEN_KEEPALIVE int tangent_practice_check(const char* text,
                                                const int* lengths, int count) {
  return guarded([&] {
    if (!drawn) {
      message = "Keine Aufgabe gezogen.";
      return 0;
    }
    const std::vector<std::string> s = strings(text, lengths, count);
    std::vector<practice::TypedRow> rows;
    std::size_t at = 0;
    for (const auto& fields : task.form.rows) {
      practice::TypedRow row;
      if (at < s.size()) row.none = s[at++] == "1";
      for (std::size_t f = 0; f < fields.size() && at < s.size(); ++f) {
        row.fields.push_back(s[at++]);
      }
      rows.push_back(std::move(row));
    }
    verdictText = practice::verdictJson(
        practice::checkAnswers(task.task, task.form, rows));
    return 1;
  });
}

// The verdict on the last answers checked, as JSON.
EMSCRIPTEN_KEEPALIVE const char* tangent_practice_verdict() {
  return verdictText.c_str();
}

// The message and its length in bytes: a refused setting is quoted as
// given, which may hold a NUL.
EMSCRIPTEN_KEEPALIVE const char* tangent_practice_message() {
  return message.data();
}

EMSCRIPTEN_KEEPALIVE int tangent_practice_message_size() {
  return static_cast<int>(message.size());
}

}  // extern "C"
