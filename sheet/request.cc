#include "sheet/request.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <type_traits>

#include "io/utf8.h"
#include "sheet/code.h"
#include "sheet/kind.h"
#include "sheet/kinds/kinds.h"

namespace tangent::sheet {
namespace {

std::string quoted(const std::string& s) {
  return "\u201E" + io::printableName(s) + "\u201C";
}

// "a, b oder c".
std::string listed(const std::vector<std::string>& names,
                   const char* last = " oder ") {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last joiner stands before the final name alone; a single name gets none, and an empty
    // list gives an empty string.
    if (i > 0) out += i + 1 == names.size() ? last : ", ";
    out += names[i];
  }
  return out;
}

template <typename T>
Result<T> parseWhole(const std::string& option, const std::string& text, T low,
                     T high, const std::string& range) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A negative number for one that has no sign is a number out of range.
  const bool negative =
      std::is_unsigned_v<T> && text.size() > 1 && text[0] == '-' &&
      text.find_first_not_of("0123456789", 1) == std::string::npos;
  if (ec == std::errc::result_out_of_range || negative ||
      (ec == std::errc() && ptr == end && (value < low || value > high))) {
    return Failure{option + ": " + io::printableName(text) +
                   " liegt nicht zwischen " + range};
  }
  if (ec != std::errc() || ptr != end) {
    return Failure{option + ": " + quoted(text) + " ist keine ganze Zahl"};
  }
  return value;
}

// Limits of 1 and 60 give "1 und 60", followed by the reason in brackets where the option has one.
std::string rangeText(const Option& o) {
  std::string range = std::to_string(o.min) + " und " + std::to_string(o.max);
  if (o.limitReason) range += std::string(" (") + o.limitReason + ")";
  return range;
}

std::vector<std::string> choiceNames(const Option& o) {
  std::vector<std::string> names;
  for (const OptionChoice& c : o.choices) names.push_back(c.value);
  return names;
}

Result<int> parseChoice(const Option& o, const std::string& text) {
  for (std::size_t i = 0; i < o.choices.size(); ++i) {
    if (text == o.choices[i].value) return static_cast<int>(i);
  }
  return Failure{dashed(o) + ": " + quoted(text) + " ist nicht erlaubt (" +
                 listed(choiceNames(o)) + ")"};
}

// Centimetres with at most one decimal ("3", "2.5", "2,5") as millimetres;
// no sign, so that "-0.5" is not read as half a centimetre.
Result<std::int64_t> parseCentimetres(const Option& o,
                                      const std::string& text) {
  const std::string range =
      std::to_string(o.min / 10) + " und " + std::to_string(o.max / 10);
  const Failure outside{dashed(o) + ": " + io::printableName(text) +
                        " liegt nicht zwischen " + range};
  std::string digits = text;
  std::int64_t tenths = 0;
  const std::size_t comma = digits.find_first_of(".,");
  if (comma != std::string::npos && comma > 0 && comma + 2 == digits.size() &&
      digits[comma + 1] >= '0' && digits[comma + 1] <= '9') {
    tenths = digits[comma + 1] - '0';
    digits.resize(comma);
  }
  if (digits.empty() ||
      digits.find_first_not_of("0123456789") != std::string::npos) {
    if (!digits.empty() && digits[0] == '-') return outside;
    return Failure{dashed(o) + ": " + quoted(text) +
                   " ist keine Länge in Zentimetern (etwa 3 oder 2,5)"};
  }
  const Result<std::int64_t> cm =
      parseWhole<std::int64_t>(dashed(o), digits, 0, o.max / 10, range);
  if (!cm.ok()) return cm;
  const std::int64_t mm = cm.value() * 10 + tenths;
  if (mm > o.max) return outside;
  return mm;
}

std::string formatList() {
  std::vector<std::string> names;
  for (const FileFormat& f : fileFormats()) names.push_back(f.name);
  return listed(names);
}

// The value of option `o` as typed, checked by its type and limits.
Result<OptionValue> parse(const Option& o, const std::string& text) {
  OptionValue v;
  v.text = text;
  switch (o.type) {
    case OptionType::Text: {
      // Counted as it is printed: the characters left once it is cleaned.
      const std::string printed = io::printableText(text);
      std::int64_t characters = 0;
      for (std::size_t i = 0; i < printed.size(); ++characters) {
        io::nextCodePoint(printed, i);
      }
      if (o.max > 0 && characters > o.max) {
        return Failure{dashed(o) + ": " + std::to_string(characters) +
                       " Zeichen, höchstens " + std::to_string(o.max) +
                       (o.limitReason ? std::string(" (") + o.limitReason + ")"
                                      : std::string())};
      }
      if (o.check) {
        const std::string why = o.check(text);
        if (!why.empty()) return Failure{why};
      }
      break;
    }
    case OptionType::Flag:
    case OptionType::File:
    case OptionType::Format:
      break;
    case OptionType::Whole: {
      const Result<std::int64_t> whole =
          parseWhole<std::int64_t>(dashed(o), text, o.min, o.max, rangeText(o));
      if (!whole.ok()) return whole.failure();
      v.whole = whole.value();
      break;
    }
    case OptionType::Seed: {
      const Result<std::uint64_t> seed = parseWhole<std::uint64_t>(
          dashed(o), text, 0, std::numeric_limits<std::uint64_t>::max(),
          "0 und 18446744073709551615");
      if (!seed.ok()) return seed.failure();
      v.seed = seed.value();
      break;
    }
    case OptionType::Choice: {
      const Result<int> i = parseChoice(o, text);
      if (!i.ok()) return i.failure();
      v.chosen.push_back(i.value());
      break;
    }
    case OptionType::List:
      for (std::size_t from = 0;;) {
        const std::size_t comma = text.find(',', from);
        const Result<int> i = parseChoice(o, text.substr(from, comma - from));
        if (!i.ok()) return i.failure();
        for (int seen : v.chosen) {
          if (seen == i.value()) {
            return Failure{dashed(o) + ": " +
                           quoted(o.choices[i.value()].value) +
                           " steht zweimal in der Liste"};
          }
        }
        v.chosen.push_back(i.value());
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      break;
    case OptionType::Centimetres: {
      const Result<std::int64_t> mm = parseCentimetres(o, text);
      if (!mm.ok()) return mm.failure();
      v.whole = mm.value();
      break;
    }
  }
  return v;
}

// Sets what option `o`, typed as `text`, decides.
Status apply(const Option& o, const std::string& text, SheetRequest* r) {
  const Result<OptionValue> v = parse(o, text);
  if (!v.ok()) return v.failure();
  o.apply(v.value(), r);
  return done();
}

// The options as given, each name once with its last value.
class Typed {
 public:
  static Result<Typed> of(const OptionValues& values) {
    Typed typed;
    for (const auto& [name, value] : values) {
      const Option* known = name.rfind("--", 0) == 0
                                ? optionNamed(std::string_view(name).substr(2))
                                : nullptr;
      if (!known) {
        return Failure{"unbekannte Option: " + io::printableName(name)};
      }
      const bool flag = known->type == OptionType::Flag;
      // An option given with an empty value is a mistake, not its
      // default: a script's --seed "$UNSET" must not pass unnoticed.
      if (!flag && value.empty()) {
        return Failure{name + ": der Wert ist leer"};
      }
      if (flag && !value.empty()) {
        return Failure{name + ": diese Option nimmt keinen Wert"};
      }
      typed.values_[known->name] = value;
    }
    return typed;
  }

  bool has(const Option& o) const { return values_.count(o.name) > 0; }
  bool has(const char* name) const { return values_.count(name) > 0; }

  // Empty for an option that is absent, but also for a flag that was given; has tells the two
  // apart.
  std::string get(const char* name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
  }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// The format: --format, else the extension of --output; an extension that
// names no format is a mistake, since a teacher would get a file that will
// not open.
Result<const FileFormat*> chooseFormat(const Typed& given) {
  if (given.has("format")) {
    const std::string name = given.get("format");
    const FileFormat* f = fileFormatNamed(name);
    if (!f) {
      return Failure{"--format: " + quoted(name) + " ist nicht erlaubt (" +
                     formatList() + ")"};
    }
    return f;
  }
  const std::string path = given.has("output") ? given.get("output") : "-";
  const std::string_view extension = extensionOf(path);
  if (extension.empty()) return fileFormats().data();
  const FileFormat* f = fileFormatOfPath(path);
  if (!f) {
    return Failure{
        "--output: die Endung " + quoted(std::string(extension)) +
        " passt zu keinem Format (" + formatList() +
        "; oder -f angeben). Ein PDF entsteht aus der LaTeX-Datei mit "
        "pdflatex oder aus der Webseite über „Drucken“ im Browser"};
  }
  return f;
}

// What no single option's limits can say: how the task options go
// together. Typed options and a code's are held to the same rules.
Status checkTasks(const TaskSettings& s) {
  if (std::int64_t{s.bounds.upper} - s.bounds.lower < 4) {
    return Failure{"die Grenzen " + std::to_string(s.bounds.lower) + " und " +
                   std::to_string(s.bounds.upper) +
                   " umfassen keine fünf verschiedenen Zahlen; --upper muss "
                   "mindestens um 4 größer sein als --lower"};
  }
  for (const auto& [axis, b] :
       {std::pair{"x", s.xRange()}, std::pair{"y", s.yRange()}}) {
    if (b.lower > b.upper) {
      return Failure{std::string("--") + axis +
                     "-upper muss mindestens so "
                     "groß sein wie --" +
                     axis + "-lower (" + std::to_string(b.lower) + " und " +
                     std::to_string(b.upper) + ")"};
    }
  }
  if (s.count * s.versions > kMaxTasks) {
    return Failure{"--count mal --versions ergibt mehr als " +
                   std::to_string(kMaxTasks) + " Aufgaben"};
  }
  for (const TaskKind* kind : kindsOf(s)) {
    const std::string why = kind->refuse(s);
    if (!why.empty()) return Failure{why};
  }
  if (s.inOrder && kindsOf(s) != std::vector<const TaskKind*>{&slopeKind()}) {
    return Failure{
        "--in-order geht nur mit --task slope: die Reihenfolge der Suche "
        "gibt es nur für Tangenten vorgegebener Steigung"};
  }
  if (s.inOrder && s.versions > 1) {
    return Failure{
        "--in-order geht nicht zusammen mit --versions: Fassungen werden "
        "zufällig gezogen"};
  }
  return done();
}

// How many tasks a format writes within about a minute and well under
// 1 GB, over all versions, and how many of them with a graph in the key,
// where that is fewer than the most tasks a run makes (kMaxTasks), as
// measured on this machine (the README has the figures): DOCX draws its
// graphs as PNGs, 3.1 ms and 16 KB a task, so that 50,000 took 157 s and
// 790 MB; the web page holds 12.7 KB a task, 50,000 took 640 MB. Before
// these limits, 33,000 office tasks with graphs drew for 758 s and took
// 4.4 GB, and 100,000 as a web page 1.24 GB. Retuned when a writer's cost
// changes.
struct SizeLimit {
  const char* format;
  std::int64_t tasks, graphs;
};
constexpr SizeLimit kSizeLimits[] = {
    {"html", kMaxTasks, 35'000},
    {"docx", kMaxTasks, 15'000},
};

// Reads the task options of a code: the same parse and checks as typed.
Status readCode(const Typed& given, SheetRequest& r) {
  for (const Option& o : options()) {
    if (o.decidesTasks() && given.has(o)) {
      return Failure{dashed(o) +
                     " geht nicht zusammen mit --code: der Code legt die "
                     "Aufgaben schon fest"};
    }
  }
  const Result<DecodedCode> code = decodeCode(given.get("code"));
  if (!code.ok()) return Failure{"--code: " + code.error()};
  const auto impossible = [](const std::string& why) {
    return Failure{"--code: der Code beschreibt kein mögliches Blatt (" + why +
                   ")"};
  };
  for (const auto& [name, text] : code.value().values) {
    const Status set =
        apply(*optionNamed(std::string_view(name).substr(2)), text, &r);
    if (!set.ok()) return impossible(set.error());
  }
  if (const Status checked = checkTasks(r.settings); !checked.ok()) {
    return impossible(checked.error());
  }
  // Only the one code that these settings give is theirs: a value written
  // at its fallback is no code this program writes.
  OptionValues values = code.value().values;
  OptionValues canonical = taskValues(r.settings);
  std::sort(values.begin(), values.end());
  std::sort(canonical.begin(), canonical.end());
  if (values != canonical) {
    return Failure{"--code: der Code beschreibt kein mögliches Blatt"};
  }
  r.seed = code.value().seed;
  r.seedGiven = true;
  return done();
}

// Where the answers go: a key file only of a format of pages, beside a
// sheet without answers, in a file of its own.
Status checkKeyFile(const Typed& given, const SheetRequest& r) {
  if (r.keyFile.empty()) return done();
  if (!r.format->pages) {
    std::vector<std::string> names;
    for (const FileFormat& f : fileFormats()) {
      if (f.pages) names.push_back(f.name);
    }
    return Failure{"--key-file gibt es nur für " + listed(names, " und ")};
  }
  if (given.has("key") && r.sheet.key != KeyMode::Separate) {
    return Failure{"--key-file geht nur mit --key separate zusammen"};
  }
  if (r.keyFile == "-" || r.keyFile == r.output) {
    return Failure{"--key-file braucht eine eigene Datei"};
  }
  // The key is written in the sheet's format: a name that says another one
  // would give a file that does not open, as -o would.
  const std::string_view extension = extensionOf(r.keyFile);
  if (!given.has("format") && !extension.empty() &&
      fileFormatOfPath(r.keyFile) != r.format) {
    const FileFormat* named = fileFormatOfPath(r.keyFile);
    return Failure{
        "--key-file: die Endung " + quoted(std::string(extension)) +
        (named ? std::string(" gehört zum Format ") + named->name
               : std::string(" passt zu keinem Format")) +
        ", die Lösungen werden aber im Format des Blattes geschrieben (" +
        r.format->name + ", " + std::string(r.format->extensions.front()) +
        "); eine Endung wie die des Blattes oder -f für beide angeben"};
  }
  return done();
}

}  // namespace

Result<SheetRequest> readRequest(const OptionValues& values) {
  const Result<Typed> typed = Typed::of(values);
  if (!typed.ok()) return typed.failure();
  const Typed& given = typed.value();
  SheetRequest r;
  const bool coded = given.has("code");
  if (coded) {
    if (const Status read = readCode(given, r); !read.ok())
      return read.failure();
  }
  for (const Option& o : options()) {
    if (!o.apply || !given.has(o)) continue;
    if (const Status set = apply(o, given.get(o.name), &r); !set.ok()) {
      return set.failure();
    }
  }
  if (!coded) {
    if (const Status checked = checkTasks(r.settings); !checked.ok()) {
      return checked.failure();
    }
  }
  // A title of blanks alone would print an empty heading.
  if (!given.has("title") || io::printableText(r.sheet.title).empty()) {
    r.sheet.title = defaultTitle(r.settings);
  }
  const Result<const FileFormat*> format = chooseFormat(given);
  if (!format.ok()) return format.failure();
  r.format = format.value();
  if (const Status key = checkKeyFile(given, r); !key.ok()) {
    return key.failure();
  }
  if (const std::string why = sizeRefusal(r, *r.format); !why.empty()) {
    return Failure{why};
  }
  return r;
}

std::string sizeRefusal(const SheetRequest& r, const FileFormat& format) {
  const std::int64_t tasks = r.settings.count * r.settings.versions;
  const bool graphs = r.sheet.graphs && format.pages &&
                      (r.sheet.key != KeyMode::None || !r.keyFile.empty());
  for (const SizeLimit& limit : kSizeLimits) {
    if (std::string_view(limit.format) != format.name) continue;
    const std::int64_t most = graphs ? limit.graphs : limit.tasks;
    if (tasks <= most) return "";
    return "--count mal --versions: " + std::to_string(tasks) + " Aufgaben" +
           (graphs ? " mit Graphen" : "") + " sind für das Format " +
           format.name + " zu viele; es schreibt höchstens " +
           std::to_string(most) +
           " in etwa einer Minute und unter 1 GB Speicher. Weniger Aufgaben "
           "oder Fassungen" +
           (graphs ? ", --no-graphs, --key none" : "") +
           " oder ein anderes Format ergeben ein Blatt";
  }
  return "";
}

Result<Sheet> makeSheet(const SheetRequest& request, std::uint64_t seed) {
  return SheetMaker().make(request, seed);
}

Result<Sheet> SheetMaker::make(const SheetRequest& request,
                               std::uint64_t seed) {
  const TaskSettings& s = request.settings;
  Sheet made = request.sheet;
  made.settings = s;
  made.code = encodeCode(s, seed);
  if (!s.inOrder) {
    // Enough of each kind for every version, said at once with the count.
    const std::vector<const TaskKind*> kinds = kindsOf(s);
    const std::vector<std::int64_t> shares = sharesOf(s);
    std::vector<std::unique_ptr<TaskSpace>>& spaces = spaces_.of(s);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      const std::int64_t wanted = shares[k] * s.versions;
      std::int64_t available = 0;
      for (int c = 0; c < spaces[k]->classCount(); ++c) {
        available += spaces[k]->unitCountUpTo(c, wanted - available);
        if (available >= wanted) break;
      }
      if (available < wanted) {
        return Failure{
            (kinds.size() > 1 ? std::string(kinds[k]->name()) + ": "
                              : std::string()) +
            "zu diesen Einstellungen passen nur " + std::to_string(available) +
            (s.repeatShapes ? " Aufgaben"
                            : " Aufgaben verschiedener Form (mehr mit "
                              "--repeat-shapes)") +
            ", verlangt sind " + std::to_string(wanted) +
            "; weitere Grenzen, weniger Aufgaben oder weniger Fassungen "
            "ergeben genug"};
      }
    }
  }
  Result<std::vector<std::vector<Task>>> versions =
      chooseTasks(s, seed, spaces_);
  if (!versions.ok()) return versions.failure();
  made.versions = std::move(versions).value();
  return made;
}

}  // namespace tangent::sheet
