// The one table of a sheet's options: their names, what they take, their
// limits, their German labels and help, and what each sets. The command
// line (cli/), the reading of a request and its checks (request.h), the
// code (code.h) and the web page's form and messages (web/) all walk it,
// so that an option, and each of its limits, is written once.
#ifndef TANGENT_SHEET_OPTIONS_H_
#define TANGENT_SHEET_OPTIONS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheet/settings.h"

namespace tangent::sheet {

struct SheetRequest;

enum class OptionType {
  Flag,         // given or not, no value
  Whole,        // a whole number within [min, max]
  Seed,         // a whole number from 0 to 2^64 − 1
  Choice,       // one of `choices`
  List,         // one or more of `choices`, separated by commas
  Centimetres,  // a length in cm with at most one decimal, kept in mm
  Text,         // any text
  File,         // a file name; "-" is standard output
  Format,       // a name of sheet/file_formats.h
};

struct OptionChoice {
  const char* value;        // as typed: "2", "inline"
  const char* description;  // for help and the page: "nur Parabeln"
  // For a choice of an option that decides the tasks: what a code stores
  // for it, so that the choices' order is for display alone. An id is
  // never given to another choice of the option.
  int codeId = -1;
};

// A value as read: the whole number, the text, or the chosen indices.
struct OptionValue {
  std::int64_t whole = 0;
  std::uint64_t seed = 0;
  std::string text;
  std::vector<int> chosen;  // Choice: one; List: in the order given
};

struct Option {
  const char* name = "";  // the long name without its dashes: "lower"
  char shortName = 0;     // 'n' for -n, or 0
  OptionType type = OptionType::Flag;
  // Greater than 0 for an option that decides the tasks: its number in a
  // code. A number is never given to another option, so that a code keeps
  // its meaning when options are added.
  int codeId = 0;
  // The heading it stands under in --help and on the page: "Aufgaben".
  const char* group = "";
  const char* label = "";      // the page's label for it: "Untere Grenze"
  const char* hint = "";       // on the page under the label, if any
  const char* valueName = "";  // in --help: "N"
  const char* help = "";       // the sentence --help shows
  const char* fallback = "";   // the value when it is not given, as typed
  // Where the fallback follows another option ("lower" for --x-lower):
  // that option's value is this one's when it is not given.
  const char* fallbackFrom = nullptr;
  // What an empty field means, in the page's words ("wie die Grenze",
  // "2. und 3. Grades"), where the fallback is no value to show.
  const char* unset = "";
  // On the page it stands beside the option before it, as two ends of a
  // range do.
  bool beside = false;
  // Whole, and Centimetres in mm; for Text, max is the most characters.
  std::int64_t min = 0, max = 0;
  // Said after a refused value beyond min and max: why the limit is there.
  const char* limitReason = nullptr;
  std::vector<OptionChoice> choices = {};
  // A code writes a whole number as its distance from its fallback, or,
  // where this names an earlier option, from that option's value negated:
  // bounds symmetric about 0 then cost almost nothing.
  const char* codeMirrors = nullptr;
  // For a text: why it is refused ("--grades: …"), or empty where it is
  // taken.
  std::string (*check)(const std::string& text) = nullptr;
  // Sets what the option decides.
  void (*apply)(const OptionValue& value, SheetRequest* request) = nullptr;
  // For an option that decides the tasks: its value in these settings as
  // typed, or empty for a flag that is not set and a choice not made.
  // Where that is its fallback, a code and a link leave it out.
  std::string (*value)(const TaskSettings& s) = nullptr;
  // The page shows a flag named "no-…" as a box that is ticked when the
  // option is not given.
  bool negated() const { return std::string_view(name).rfind("no-", 0) == 0; }
  // The seed and the options a code holds: a code given, none of them may
  // be.
  bool decidesTasks() const { return codeId > 0 || type == OptionType::Seed; }
};

// Every option, in the order --help and the page list them; an option
// whose fallback follows another (fallbackFrom) comes after it, since
// the request applies them in this order.
const std::vector<Option>& options();

// The option of this long name (without dashes), or null.
const Option* optionNamed(std::string_view name);

// "--lower".
std::string dashed(const Option& option);

// ("--degree", "3"), ("--all", ""): long names with their leading dashes, in
// the order given; a flag's value is empty. A name given twice takes its
// last value.
using OptionValues = std::vector<std::pair<std::string, std::string>>;

// The task options of these settings that differ from their fallbacks, as
// typed values in the table's order: what a code and a link hold.
OptionValues taskValues(const TaskSettings& settings);

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_OPTIONS_H_
