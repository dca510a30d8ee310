// Makes a worksheet of tangent exercises with its answer key: a varied
// choice that its code makes again, in versions for groups, as text, CSV,
// LaTeX, a web page or Moodle XML.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "io/output_file.h"
#include "io/write_all.h"
#include "sheet/choice.h"
#include "sheet/code.h"
#include "sheet/formats.h"

namespace {

using tangent::sheet::KeyMode;
using tangent::sheet::kSheetMagnitude;
using tangent::sheet::SheetSettings;

constexpr int kUsageError = 2;
constexpr int kOutputError = 1;
constexpr std::int64_t kMaxCount = 100000;
constexpr std::int64_t kMaxVersions = 100;
constexpr int kMaxSpaceMm = 200;

// A mistake in the command line: said in one line, with a pointer to the
// help, and nothing written anywhere else.
struct UsageError {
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
    throw UsageError{option + ": " + text + " liegt nicht zwischen " + range};
  }
  if (ec != std::errc() || ptr != end) {
    throw UsageError{option + ": " + quoted(text) + " ist keine ganze Zahl"};
  }
  return value;
}

int parseChoice(const std::string& option, const std::string& text,
                std::initializer_list<std::pair<const char*, int>> choices,
                const std::string& allowed) {
  for (const auto& [name, value] : choices) {
    if (text == name) return value;
  }
  throw UsageError{option + ": " + quoted(text) + " ist nicht erlaubt (" +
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
    throw UsageError{"--space: " + text + " liegt nicht zwischen 0 und " +
                     std::to_string(kMaxSpaceMm / 10)};
  }
  return mm;
}

// The German for what CLI11 found wrong, with the option it names.
std::string describe(const CLI::ParseError& e) {
  const std::string detail = e.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    const std::size_t colon = detail.rfind(": ");
    return "unbekannte Option oder überzähliges Argument: " +
           (colon == std::string::npos ? detail : detail.substr(colon + 2));
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    // CLI11 names the option before the first colon.
    return detail.substr(0, detail.find(':')) +
           ": es fehlt ein Wert, oder es sind zu viele";
  }
  return "ungültige Befehlszeile: " + detail;
}

struct Options {
  std::string lower = "-5", upper = "5";
  bool all = false;
  std::string points, degree;
  bool repeatShapes = false;
  std::string count = "10", versions = "1";
  std::string seed, code;
  bool inOrder = false;
  std::string format, output, keyFile, key = "separate";
  bool noGraphs = false, noNameLine = false, noMarks = false;
  std::string space = "0";
  std::string title = tangent::sheet::kDefaultTitle;
  bool version = false;
};

// The options that decide which tasks are set: a code holds them all, so
// none may stand beside --code.
const char* const kTaskOptions[] = {
    "--lower",         "--upper", "--all",      "--points", "--degree",
    "--repeat-shapes", "--count", "--versions", "--seed",   "--in-order"};

std::string formatList() {
  std::string names;
  const auto& table = tangent::sheet::formats();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) names += i + 1 == table.size() ? " oder " : ", ";
    names += table[i].name;
  }
  return names;
}

std::string formatHelp() {
  std::string help = "Format: ";
  bool first = true;
  for (const auto& f : tangent::sheet::formats()) {
    help += std::string(first ? "" : "; ") + f.name + " (";
    for (std::size_t i = 0; i < f.extensions.size(); ++i) {
      help += std::string(i ? ", " : "") + std::string(f.extensions[i]);
    }
    help += std::string("): ") + f.help;
    first = false;
  }
  return help + ". Vorgabe: nach der Endung von --output, sonst text";
}

void addOptions(CLI::App& app, Options& o) {
  app.option_defaults()->group("Optionen");
  app.set_help_flag("-h,--help", "Diese Hilfe zeigen und beenden");
  app.add_flag("--version", o.version, "Die Version zeigen und beenden");
  app.add_option("--lower", o.lower,
                 "Untere Grenze aller gegebenen und gesuchten Werte "
                 "(Vorgabe -5, höchstens ±" +
                     std::to_string(kSheetMagnitude) +
                     "; dort braucht das Abzählen der passenden Aufgaben "
                     "einige Sekunden, bei ±3000 Minuten)")
      ->type_name("N");
  app.add_option("--upper", o.upper, "Obere Grenze (Vorgabe 5)")
      ->type_name("N");
  app.add_flag("--all", o.all,
               "Auch Aufgaben ohne Berührpunkt (sonst nur solche mit einem "
               "oder zwei)");
  app.add_option("--points", o.points,
                 "Nur Aufgaben mit genau 1 oder genau 2 Berührpunkten")
      ->type_name("1|2");
  app.add_option("--degree", o.degree,
                 "Nur Parabeln 2. Grades (a3 = 0) oder nur echte 3. Grades")
      ->type_name("2|3");
  app.add_flag("--repeat-shapes", o.repeatShapes,
               "Aufgaben erlauben, die sich nur in a0 unterscheiden");
  app.add_option("-n,--count", o.count,
                 "Anzahl der Aufgaben je Fassung (Vorgabe 10)")
      ->type_name("N");
  app.add_option("--versions", o.versions,
                 "Anzahl der Fassungen (Gruppe A, B, ...), 1 bis 100; "
                 "Aufgabe i ist in jeder Fassung von derselben Art "
                 "(Vorgabe 1)")
      ->type_name("N");
  app.add_option("--seed", o.seed,
                 "Nummer der Serie, 0 bis 2^64-1; dieselbe Nummer ergibt "
                 "dieselben Aufgaben (Vorgabe: zufällig, sechsstellig)")
      ->type_name("S");
  app.add_option("--code", o.code,
                 "Die Aufgaben eines Blattes wieder erzeugen: der Code aus "
                 "seiner Fußzeile. Nur mit Optionen der Darstellung "
                 "(-f, -o, --key, --key-file, --title, --no-graphs, "
                 "--no-name-line, --no-marks, --space)")
      ->type_name("CODE");
  app.add_flag("--in-order", o.inOrder,
               "Die ersten Aufgaben in der Reihenfolge der Suche statt einer "
               "zufälligen Auswahl");
  app.add_option("-f,--format", o.format, formatHelp())->type_name("F");
  app.add_option("-o,--output", o.output,
                 "Das Blatt in diese Datei schreiben (- oder ohne: auf die "
                 "Standardausgabe)")
      ->type_name("DATEI");
  app.add_option("--key", o.key,
                 "Lösungen: separate (nach allen Aufgaben), inline (unter "
                 "jeder Aufgabe) oder none")
      ->type_name("K");
  app.add_option("--key-file", o.keyFile,
                 "Die Lösungen in diese Datei schreiben, im selben Format; "
                 "das Blatt hat dann keine (text, latex, html)")
      ->type_name("DATEI");
  app.add_flag("--no-graphs", o.noGraphs,
               "Keine Graphen in den Lösungen von latex und html");
  app.add_flag("--no-name-line", o.noNameLine,
               "Keine Zeile für Name, Klasse und Datum");
  app.add_flag("--no-marks", o.noMarks, "Keine Punkte je Aufgabe und gesamt");
  app.add_option("--space", o.space,
                 "So viele Zentimeter Platz zum Rechnen nach jeder Aufgabe "
                 "(latex, html; Vorgabe 0)")
      ->type_name("CM");
  app.add_option("--title", o.title, "Überschrift des Blattes")
      ->type_name("TEXT");
}

struct Job {
  SheetSettings settings;
  std::uint64_t seed = 0;
  bool seedGiven = false;
  const tangent::sheet::Format* format = nullptr;
  tangent::sheet::Sheet sheet;  // all but the code and the tasks
  std::string output, keyFile;
};

// The format: -f, else the extension of -o; an extension that names no
// format is a mistake, since a teacher would get a file that will not open.
const tangent::sheet::Format* chooseFormat(const Options& o) {
  if (!o.format.empty()) {
    const auto* f = tangent::sheet::formatNamed(o.format);
    if (!f) {
      throw UsageError{"--format: " + quoted(o.format) +
                       " ist nicht erlaubt (" + formatList() + ")"};
    }
    return f;
  }
  const std::string& path = o.output;
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const bool extension = path != "-" && dot != std::string::npos &&
                         dot + 1 < path.size() &&
                         (slash == std::string::npos || dot > slash + 1);
  if (!extension) return tangent::sheet::formats().data();
  const auto* f = tangent::sheet::formatOfPath(path);
  if (!f) {
    throw UsageError{
        "--output: die Endung " + quoted(path.substr(dot)) +
        " passt zu keinem Format (" + formatList() +
        "; oder -f angeben). Ein PDF entsteht aus der LaTeX-Datei mit "
        "pdflatex oder aus der Webseite über „Drucken“ im Browser"};
  }
  return f;
}

Job validate(CLI::App& app, const Options& o) {
  // An option given with an empty value is a mistake, not its default:
  // a script's --seed "$UNSET" must not pass unnoticed.
  for (const CLI::Option* option : app.get_options()) {
    if (option->count() == 0 || option->get_type_size() == 0) continue;
    for (const std::string& value : option->results()) {
      if (value.empty()) {
        throw UsageError{option->get_name() + ": der Wert ist leer"};
      }
    }
  }
  Job job;
  SheetSettings& s = job.settings;
  if (!o.code.empty()) {
    for (const char* name : kTaskOptions) {
      if (app.count(name) > 0) {
        throw UsageError{std::string(name) +
                         " geht nicht zusammen mit --code: der Code legt die "
                         "Aufgaben schon fest"};
      }
    }
    std::string error;
    if (!tangent::sheet::decodeCode(o.code, &s, &job.seed, &error)) {
      throw UsageError{"--code: " + error};
    }
    for (std::int32_t bound : {s.bounds.lower, s.bounds.upper}) {
      if (bound < -kSheetMagnitude || bound > kSheetMagnitude) {
        throw UsageError{"--code: die Grenzen dieses Codes gehen über ±" +
                         std::to_string(kSheetMagnitude) + " hinaus"};
      }
    }
    job.seedGiven = true;
  } else {
    // Past the limit, counting the matching exercises for a fair choice
    // takes minutes.
    const std::string range = "-" + std::to_string(kSheetMagnitude) + " und " +
                              std::to_string(kSheetMagnitude) +
                              " (weiter hinaus dauert das Abzählen der "
                              "passenden Aufgaben Minuten)";
    s.bounds.lower = parseWhole<std::int32_t>(
        "--lower", o.lower, -kSheetMagnitude, kSheetMagnitude, range);
    s.bounds.upper = parseWhole<std::int32_t>(
        "--upper", o.upper, -kSheetMagnitude, kSheetMagnitude, range);
    if (static_cast<std::int64_t>(s.bounds.upper) - s.bounds.lower < 4) {
      throw UsageError{
          "die Grenzen " + o.lower + " und " + o.upper +
          " umfassen keine fünf verschiedenen Zahlen; --upper muss "
          "mindestens um 4 größer sein als --lower"};
    }
    s.all = o.all;
    if (app.count("--points") > 0) {
      s.points =
          parseChoice("--points", o.points, {{"1", 1}, {"2", 2}}, "1 oder 2");
    }
    if (app.count("--degree") > 0) {
      s.degree =
          parseChoice("--degree", o.degree, {{"2", 2}, {"3", 3}}, "2 oder 3");
    }
    s.repeatShapes = o.repeatShapes;
    s.count = parseWhole<std::int64_t>("--count", o.count, 1, kMaxCount,
                                       "1 und " + std::to_string(kMaxCount));
    s.versions = static_cast<int>(
        parseWhole<std::int64_t>("--versions", o.versions, 1, kMaxVersions,
                                 "1 und " + std::to_string(kMaxVersions)));
    if (s.count * s.versions > kMaxCount) {
      throw UsageError{"--count mal --versions ergibt mehr als " +
                       std::to_string(kMaxCount) + " Aufgaben"};
    }
    s.inOrder = o.inOrder;
    if (s.inOrder && s.versions > 1) {
      throw UsageError{
          "--in-order geht nicht zusammen mit --versions: Fassungen werden "
          "zufällig gezogen"};
    }
    if (app.count("--seed") > 0) {
      job.seed = parseWhole<std::uint64_t>(
          "--seed", o.seed, 0, std::numeric_limits<std::uint64_t>::max(),
          "0 und 18446744073709551615");
      job.seedGiven = true;
    }
  }
  job.format = chooseFormat(o);
  tangent::sheet::Sheet& sheet = job.sheet;
  sheet.graphs = !o.noGraphs;
  sheet.key =
      static_cast<KeyMode>(parseChoice("--key", o.key,
                                       {{"separate", int(KeyMode::Separate)},
                                        {"inline", int(KeyMode::Inline)},
                                        {"none", int(KeyMode::None)}},
                                       "separate, inline oder none"));
  sheet.page.nameLine = !o.noNameLine;
  sheet.page.marks = !o.noMarks;
  sheet.page.spaceMm = parseSpace(o.space);
  sheet.title = o.title;
  job.output = o.output == "-" ? "" : o.output;
  job.keyFile = o.keyFile;
  if (!job.keyFile.empty()) {
    const std::string name = job.format->name;
    if (name != "text" && name != "latex" && name != "html") {
      throw UsageError{"--key-file gibt es nur für text, latex und html"};
    }
    if (app.count("--key") > 0 && sheet.key != KeyMode::Separate) {
      throw UsageError{"--key-file geht nur mit --key separate zusammen"};
    }
    if (job.keyFile == "-" || job.keyFile == job.output) {
      throw UsageError{"--key-file braucht eine eigene Datei"};
    }
  }
  return job;
}

// The sheet's number when none is given: six digits, easy to note.
std::uint64_t drawSeed() {
  std::random_device device;
  return 100000 + device() % 900000;
}

int fail(const std::string& message, int status) {
  std::fprintf(stderr, "tangent-sheet: %s\n", message.c_str());
  if (status == kUsageError) {
    std::fprintf(stderr, "Hilfe: tangent-sheet --help\n");
  }
  return status;
}

// Writes to standard output; a failure, such as a full disk, is exit 1.
int printOut(const std::string& text) {
  std::string error;
  if (tangent::io::writeAll(1, text, &error)) return 0;
  return fail("Fehler beim Schreiben der Ausgabe: " + error, kOutputError);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Erstellt ein Arbeitsblatt mit Aufgaben zu Tangenten vorgegebener "
      "Steigung an Graphen ganzrationaler Funktionen 2. und 3. Grades, mit "
      "Lösungen, auf Wunsch in mehreren Fassungen für Gruppen. Jedes Blatt "
      "trägt einen Code; --code mit diesem Code ergibt dieselben Aufgaben.",
      "tangent-sheet"};
  app.get_formatter()->label("Usage", "Aufruf");
  app.get_formatter()->label("OPTIONS", "OPTIONEN");
  app.get_formatter()->column_width(24);
  Options options;
  addOptions(app, options);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return printOut(app.help());
  } catch (const CLI::ParseError& e) {
    return fail(describe(e), kUsageError);
  }
  if (options.version) {
    return printOut(std::string("tangent-sheet ") + TANGENT_VERSION + "\n");
  }

  Job job;
  try {
    job = validate(app, options);
  } catch (const UsageError& e) {
    return fail(e.message, kUsageError);
  }
  const SheetSettings& s = job.settings;
  // One count serves the check and the choice.
  const tangent::sheet::MatchCount matches = tangent::sheet::countMatching(s);
  const std::int64_t available =
      s.repeatShapes ? matches.exercises : matches.shapes;
  const std::int64_t wanted = s.count * s.versions;
  if (wanted > available) {
    std::string message =
        "zu diesen Einstellungen passen nur " + std::to_string(available) +
        (s.repeatShapes ? " Aufgaben"
                        : " Aufgaben verschiedener Form (mit "
                          "--repeat-shapes: " +
                              std::to_string(matches.exercises) + ")") +
        ", verlangt sind " + std::to_string(wanted) +
        "; weitere Grenzen, weniger Aufgaben oder weniger Fassungen ergeben "
        "genug";
    return fail(message, kUsageError);
  }

  // The search's order needs no seed: 0 keeps its code the same.
  if (!job.seedGiven) job.seed = s.inOrder ? 0 : drawSeed();
  tangent::sheet::Sheet& sheet = job.sheet;
  sheet.settings = s;
  sheet.code = tangent::sheet::encodeCode(s, job.seed);
  std::string error;
  if (!tangent::sheet::chooseSheet(s, matches, job.seed, &sheet.versions,
                                   &error)) {
    return fail(error, kUsageError);
  }

  std::vector<tangent::io::OutputFile> files;
  if (!job.keyFile.empty()) {
    tangent::sheet::Sheet key = sheet;
    key.key = KeyMode::Only;
    sheet.key = KeyMode::None;
    files.push_back({job.keyFile, job.format->render(key)});
  }
  const std::string text = job.format->render(sheet);
  if (!job.output.empty()) files.push_back({job.output, text});
  if (!tangent::io::writeOutputFiles(files, &error)) {
    return fail("Fehler beim Schreiben von " + error, kOutputError);
  }
  if (job.output.empty()) {
    const int status = printOut(text);
    if (status != 0) return status;
  }
  if (std::string(job.format->name) == "csv") {
    std::fprintf(stderr, "tangent-sheet: Code %s\n", sheet.code.c_str());
  }
  return 0;
}
