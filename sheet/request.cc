#include "sheet/request.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <system_error>

#include "sheet/code.h"

namespace tangent::sheet {
namespace {

constexpr std::int64_t kMaxCount = 100000;
constexpr std::int64_t kMaxVersions = 100;
constexpr int kMaxSpaceMm = 200;

// Every option a sheet takes, and whether it is a flag (takes no value).
struct OptionName {
  const char* name;
  bool flag;
};
constexpr OptionName kOptions[] = {
    {"--lower", false},    {"--upper", false},       {"--all", true},
    {"--points", false},   {"--degree", false},      {"--repeat-shapes", true},
    {"--count", false},    {"--versions", false},    {"--seed", false},
    {"--code", false},     {"--in-order", true},     {"--format", false},
    {"--output", false},   {"--key", false},         {"--key-file", false},
    {"--no-graphs", true}, {"--no-name-line", true}, {"--no-marks", true},
    {"--space", false},    {"--title", false},
};

// The options that decide which tasks are set: a code holds them all, so
// none may stand beside --code.
const char* const kTaskOptions[] = {
    "--lower",         "--upper", "--all",      "--points", "--degree",
    "--repeat-shapes", "--count", "--versions", "--seed",   "--in-order"};

// A mistake in the options, said in one line; thrown only inside this file.
struct Mistake {
  std::string message;
};

std::string quoted(const std::string& s) { return "\u201E" + s + "\u201C"; }

template <typename T>
T parseWhole(const std::string& option, const std::string& text, T low, T high,
             const std::string& range) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec == std::errc::result_out_of_range ||
      (ec == std::errc() && ptr == end && (value < low || value > high))) {
    throw Mistake{option + ": " + text + " liegt nicht zwischen " + range};
  }
  if (ec != std::errc() || ptr != end) {
    throw Mistake{option + ": " + quoted(text) + " ist keine ganze Zahl"};
  }
  return value;
}

int parseChoice(const std::string& option, const std::string& text,
                std::initializer_list<std::pair<const char*, int>> choices,
                const std::string& allowed) {
  for (const auto& [name, value] : choices) {
    if (text == name) return value;
  }
  throw Mistake{option + ": " + quoted(text) + " ist nicht erlaubt (" +
                allowed + ")"};
}

// Centimetres with at most one decimal ("3", "2.5", "2,5") as millimetres.
int parseSpace(const std::string& text) {
  std::string digits = text;
  int tenths = 0;
  const std::size_t comma = digits.find_first_of(".,");
  if (comma != std::string::npos && comma + 2 == digits.size() &&
      digits[comma + 1] >= '0' && digits[comma + 1] <= '9') {
    tenths = digits[comma + 1] - '0';
    digits.resize(comma);
  }
  const int cm = parseWhole<int>("--space", digits.empty() ? text : digits, 0,
                                 kMaxSpaceMm / 10,
                                 "0 und " + std::to_string(kMaxSpaceMm / 10));
  const int mm = cm * 10 + tenths;
  if (mm > kMaxSpaceMm) {
    throw Mistake{"--space: " + text + " liegt nicht zwischen 0 und " +
                  std::to_string(kMaxSpaceMm / 10)};
  }
  return mm;
}

std::string formatList() {
  std::string names;
  const auto& table = fileFormats();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) names += i + 1 == table.size() ? " oder " : ", ";
    names += table[i].name;
  }
  return names;
}

// The options as given, each name once with its last value.
class Given {
 public:
  explicit Given(const OptionValues& values) {
    for (const auto& [name, value] : values) {
      const OptionName* known = nullptr;
      for (const OptionName& o : kOptions) {
        if (name == o.name) known = &o;
      }
      if (!known) throw Mistake{"unbekannte Option: " + name};
      // An option given with an empty value is a mistake, not its
      // default: a script's --seed "$UNSET" must not pass unnoticed.
      if (!known->flag && value.empty()) {
        throw Mistake{name + ": der Wert ist leer"};
      }
      if (known->flag && !value.empty()) {
        throw Mistake{name + ": diese Option nimmt keinen Wert"};
      }
      values_[name] = value;
    }
  }

  bool has(const std::string& name) const { return values_.count(name) > 0; }

  std::string get(const std::string& name, const std::string& fallback) const {
    const auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
  }

 private:
  std::map<std::string, std::string> values_;
};

// The format: --format, else the extension of --output; an extension that
// names no format is a mistake, since a teacher would get a file that will
// not open.
const FileFormat* chooseFormat(const Given& given) {
  if (given.has("--format")) {
    const std::string name = given.get("--format", "");
    const FileFormat* f = fileFormatNamed(name);
    if (!f) {
      throw Mistake{"--format: " + quoted(name) + " ist nicht erlaubt (" +
                    formatList() + ")"};
    }
    return f;
  }
  const std::string path = given.get("--output", "-");
  const std::string_view extension = extensionOf(path);
  if (extension.empty()) return fileFormats().data();
  const FileFormat* f = fileFormatOfPath(path);
  if (!f) {
    throw Mistake{
        "--output: die Endung " + quoted(std::string(extension)) +
        " passt zu keinem Format (" + formatList() +
        "; oder -f angeben). Ein PDF entsteht aus der LaTeX-Datei mit "
        "pdflatex oder aus der Webseite über „Drucken“ im Browser"};
  }
  return f;
}

void readTasks(const Given& given, SheetRequest& request) {
  SheetSettings& s = request.settings;
  if (given.has("--code")) {
    for (const char* name : kTaskOptions) {
      if (given.has(name)) {
        throw Mistake{std::string(name) +
                      " geht nicht zusammen mit --code: der Code legt die "
                      "Aufgaben schon fest"};
      }
    }
    std::string error;
    if (!decodeCode(given.get("--code", ""), &s, &request.seed, &error)) {
      throw Mistake{"--code: " + error};
    }
    for (std::int32_t bound : {s.bounds.lower, s.bounds.upper}) {
      if (bound < -kSheetMagnitude || bound > kSheetMagnitude) {
        throw Mistake{"--code: die Grenzen dieses Codes gehen über ±" +
                      std::to_string(kSheetMagnitude) + " hinaus"};
      }
    }
    request.seedGiven = true;
    return;
  }
  // Past the limit, counting the matching exercises for a fair choice
  // takes minutes.
  const std::string range = std::to_string(-kSheetMagnitude) + " und " +
                            std::to_string(kSheetMagnitude) +
                            " (weiter hinaus dauert das Abzählen der "
                            "passenden Aufgaben Minuten)";
  const std::string lower = given.get("--lower", "-5");
  const std::string upper = given.get("--upper", "5");
  s.bounds.lower = parseWhole<std::int32_t>("--lower", lower, -kSheetMagnitude,
                                            kSheetMagnitude, range);
  s.bounds.upper = parseWhole<std::int32_t>("--upper", upper, -kSheetMagnitude,
                                            kSheetMagnitude, range);
  if (static_cast<std::int64_t>(s.bounds.upper) - s.bounds.lower < 4) {
    throw Mistake{"die Grenzen " + lower + " und " + upper +
                  " umfassen keine fünf verschiedenen Zahlen; --upper muss "
                  "mindestens um 4 größer sein als --lower"};
  }
  s.all = given.has("--all");
  if (given.has("--points")) {
    s.points = parseChoice("--points", given.get("--points", ""),
                           {{"1", 1}, {"2", 2}}, "1 oder 2");
  }
  if (given.has("--degree")) {
    s.degree = parseChoice("--degree", given.get("--degree", ""),
                           {{"2", 2}, {"3", 3}}, "2 oder 3");
  }
  s.repeatShapes = given.has("--repeat-shapes");
  s.count =
      parseWhole<std::int64_t>("--count", given.get("--count", "10"), 1,
                               kMaxCount, "1 und " + std::to_string(kMaxCount));
  s.versions = static_cast<int>(parseWhole<std::int64_t>(
      "--versions", given.get("--versions", "1"), 1, kMaxVersions,
      "1 und " + std::to_string(kMaxVersions)));
  if (s.count * s.versions > kMaxCount) {
    throw Mistake{"--count mal --versions ergibt mehr als " +
                  std::to_string(kMaxCount) + " Aufgaben"};
  }
  s.inOrder = given.has("--in-order");
  if (s.inOrder && s.versions > 1) {
    throw Mistake{
        "--in-order geht nicht zusammen mit --versions: Fassungen werden "
        "zufällig gezogen"};
  }
  if (given.has("--seed")) {
    request.seed =
        parseWhole<std::uint64_t>("--seed", given.get("--seed", ""), 0,
                                  std::numeric_limits<std::uint64_t>::max(),
                                  "0 und 18446744073709551615");
    request.seedGiven = true;
  }
}

}  // namespace

bool readRequest(const OptionValues& values, SheetRequest* request,
                 std::string* error) {
  try {
    const Given given(values);
    SheetRequest r;
    readTasks(given, r);
    r.format = chooseFormat(given);
    Sheet& sheet = r.sheet;
    sheet.graphs = !given.has("--no-graphs");
    sheet.key = static_cast<KeyMode>(
        parseChoice("--key", given.get("--key", "separate"),
                    {{"separate", int(KeyMode::Separate)},
                     {"inline", int(KeyMode::Inline)},
                     {"none", int(KeyMode::None)}},
                    "separate, inline oder none"));
    sheet.page.nameLine = !given.has("--no-name-line");
    sheet.page.marks = !given.has("--no-marks");
    sheet.page.spaceMm = parseSpace(given.get("--space", "0"));
    sheet.title = given.get("--title", kDefaultTitle);
    const std::string output = given.get("--output", "-");
    r.output = output == "-" ? "" : output;
    r.keyFile = given.get("--key-file", "");
    if (!r.keyFile.empty()) {
      if (!r.format->pages) {
        std::vector<std::string> names;
        for (const FileFormat& f : fileFormats()) {
          if (f.pages) names.push_back(f.name);
        }
        std::string listed;
        for (std::size_t i = 0; i < names.size(); ++i) {
          if (i > 0) listed += i + 1 == names.size() ? " und " : ", ";
          listed += names[i];
        }
        throw Mistake{"--key-file gibt es nur für " + listed};
      }
      if (given.has("--key") && sheet.key != KeyMode::Separate) {
        throw Mistake{"--key-file geht nur mit --key separate zusammen"};
      }
      if (r.keyFile == "-" || r.keyFile == r.output) {
        throw Mistake{"--key-file braucht eine eigene Datei"};
      }
    }
    *request = std::move(r);
    return true;
  } catch (const Mistake& m) {
    *error = m.message;
    return false;
  }
}

bool makeSheet(const SheetRequest& request, std::uint64_t seed, Sheet* sheet,
               std::string* error) {
  return SheetMaker().make(request, seed, sheet, error);
}

bool SheetMaker::make(const SheetRequest& request, std::uint64_t seed,
                      Sheet* sheet, std::string* error) {
  const SheetSettings& s = request.settings;
  // One count serves the check and the choice, and the next sheet of the
  // same search.
  if (!counted_ || !sameSearch(s, countedFor_)) {
    matches_ = countMatching(s);
    countedFor_ = s;
    counted_ = true;
  }
  const MatchCount& matches = matches_;
  const std::int64_t available =
      s.repeatShapes ? matches.exercises : matches.shapes;
  const std::int64_t wanted = s.count * s.versions;
  if (wanted > available) {
    *error = "zu diesen Einstellungen passen nur " + std::to_string(available) +
             (s.repeatShapes ? " Aufgaben"
                             : " Aufgaben verschiedener Form (mit "
                               "--repeat-shapes: " +
                                   std::to_string(matches.exercises) + ")") +
             ", verlangt sind " + std::to_string(wanted) +
             "; weitere Grenzen, weniger Aufgaben oder weniger Fassungen "
             "ergeben genug";
    return false;
  }
  Sheet made = request.sheet;
  made.settings = s;
  made.code = encodeCode(s, seed);
  std::vector<std::vector<SheetExercise>> versions;
  if (!chooseSheet(s, matches, seed, &versions, error)) return false;
  for (const auto& version : versions) {
    made.versions.emplace_back();
    for (const SheetExercise& e : version) {
      made.versions.back().push_back(taskOf(e));
    }
  }
  *sheet = std::move(made);
  return true;
}

}  // namespace tangent::sheet
