// Makes a worksheet of tangent exercises with its answer key: a varied
// choice that the same seed makes again, as text or CSV.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "sheet/choice.h"
#include "sheet/formats.h"
#include "sheet/output.h"

namespace {

using tangent::sheet::Format;
using tangent::sheet::KeyMode;
using tangent::sheet::kSheetMagnitude;
using tangent::sheet::SheetSettings;

constexpr int kUsageError = 2;
constexpr int kOutputError = 1;
constexpr std::int64_t kMaxCount = 100000;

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

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() &&
         s.compare(s.size() - end.size(), end.size(), end) == 0;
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
  std::string count = "10";
  std::string seed;
  bool inOrder = false;
  std::string format, output, key = "separate";
  bool noGraphs = false;
  std::string title = tangent::sheet::kDefaultTitle;
  bool version = false;
};

void addOptions(CLI::App& app, Options& o) {
  app.option_defaults()->group("Optionen");
  app.set_help_flag("-h,--help", "Diese Hilfe zeigen und beenden");
  app.add_flag("--version", o.version, "Die Version zeigen und beenden");
  app.add_option("--lower", o.lower,
                 "Untere Grenze aller gegebenen und gesuchten Werte "
                 "(Vorgabe -5, höchstens ±1000)")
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
  app.add_option("-n,--count", o.count, "Anzahl der Aufgaben (Vorgabe 10)")
      ->type_name("N");
  app.add_option("--seed", o.seed,
                 "Nummer der Serie, 0 bis 2^64-1; dieselbe Nummer ergibt "
                 "dasselbe Blatt (Vorgabe: zufällig, sechsstellig)")
      ->type_name("S");
  app.add_flag("--in-order", o.inOrder,
               "Die ersten Aufgaben in der Reihenfolge der Suche statt einer "
               "zufälligen Auswahl");
  app.add_option("-f,--format", o.format,
                 "text, csv, latex, html oder moodle (Vorgabe: nach der "
                 "Endung von --output: .txt, .csv, .tex, .html/.htm, .xml; "
                 "sonst text)")
      ->type_name("F");
  app.add_option("-o,--output", o.output,
                 "Das Blatt in diese Datei schreiben (sonst auf die "
                 "Standardausgabe)")
      ->type_name("DATEI");
  app.add_option("--key", o.key,
                 "Lösungen: separate (nach allen Aufgaben), inline (unter "
                 "jeder Aufgabe) oder none")
      ->type_name("K");
  app.add_flag("--no-graphs", o.noGraphs,
               "Keine Graphen in den Lösungen von latex und html");
  app.add_option("--title", o.title, "Überschrift des Blattes")
      ->type_name("TEXT");
}

struct Job {
  SheetSettings settings;
  std::uint64_t seed = 0;
  bool seedGiven = false;
  bool graphs = true;
  Format format = Format::Text;
  KeyMode key = KeyMode::Separate;
  std::string output, title;
};

Job validate(const Options& o) {
  Job job;
  const std::string range = "-1000 und 1000";
  SheetSettings& s = job.settings;
  s.bounds.lower = parseWhole<std::int32_t>(
      "--lower", o.lower, -kSheetMagnitude, kSheetMagnitude, range);
  s.bounds.upper = parseWhole<std::int32_t>(
      "--upper", o.upper, -kSheetMagnitude, kSheetMagnitude, range);
  if (static_cast<std::int64_t>(s.bounds.upper) - s.bounds.lower < 4) {
    throw UsageError{
        "die Grenzen " + o.lower + " und " + o.upper +
        " umfassen keine fünf verschiedenen Zahlen; --upper muss mindestens "
        "um 4 größer sein als --lower"};
  }
  s.all = o.all;
  if (!o.points.empty()) {
    s.points =
        parseChoice("--points", o.points, {{"1", 1}, {"2", 2}}, "1 oder 2");
  }
  if (!o.degree.empty()) {
    s.degree =
        parseChoice("--degree", o.degree, {{"2", 2}, {"3", 3}}, "2 oder 3");
  }
  s.repeatShapes = o.repeatShapes;
  s.count = parseWhole<std::int64_t>("--count", o.count, 1, kMaxCount,
                                     "1 und " + std::to_string(kMaxCount));
  s.inOrder = o.inOrder;
  if (!o.seed.empty()) {
    job.seed = parseWhole<std::uint64_t>(
        "--seed", o.seed, 0, std::numeric_limits<std::uint64_t>::max(),
        "0 und 18446744073709551615");
    job.seedGiven = true;
  }
  std::string format = o.format;
  if (format.empty()) {
    format = "text";
    const std::pair<const char*, const char*> byExtension[] = {
        {".csv", "csv"},
        {".tex", "latex"},
        {".html", "html"},
        {".htm", "html"},
        {".xml", "moodle"}};
    for (const auto& [extension, name] : byExtension) {
      if (endsWith(o.output, extension)) format = name;
    }
  }
  job.format =
      static_cast<Format>(parseChoice("--format", format,
                                      {{"text", int(Format::Text)},
                                       {"csv", int(Format::Csv)},
                                       {"latex", int(Format::Latex)},
                                       {"html", int(Format::Html)},
                                       {"moodle", int(Format::Moodle)}},
                                      "text, csv, latex, html oder moodle"));
  job.graphs = !o.noGraphs;
  job.key =
      static_cast<KeyMode>(parseChoice("--key", o.key,
                                       {{"separate", int(KeyMode::Separate)},
                                        {"inline", int(KeyMode::Inline)},
                                        {"none", int(KeyMode::None)}},
                                       "separate, inline oder none"));
  job.output = o.output;
  job.title = o.title;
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

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Erstellt ein Arbeitsblatt mit Aufgaben zu Tangenten vorgegebener "
      "Steigung an Graphen ganzrationaler Funktionen 2. und 3. Grades, mit "
      "Lösungen. Dieselben Optionen und dieselbe Serie (--seed) ergeben "
      "dasselbe Blatt.",
      "tangent-sheet"};
  app.get_formatter()->label("Usage", "Aufruf");
  app.get_formatter()->label("OPTIONS", "OPTIONEN");
  app.get_formatter()->column_width(24);
  Options options;
  addOptions(app, options);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s", app.help().c_str());
    return 0;
  } catch (const CLI::ParseError& e) {
    return fail(describe(e), kUsageError);
  }
  if (options.version) {
    std::printf("tangent-sheet %s\n", TANGENT_VERSION);
    return 0;
  }

  Job job;
  try {
    job = validate(options);
  } catch (const UsageError& e) {
    return fail(e.message, kUsageError);
  }
  const SheetSettings& s = job.settings;
  const tangent::sheet::MatchCount matches = tangent::sheet::countMatching(s);
  const std::int64_t available =
      s.repeatShapes ? matches.exercises : matches.shapes;
  if (s.count > available) {
    std::string message =
        "zu diesen Einstellungen passen nur " + std::to_string(available) +
        (s.repeatShapes ? " Aufgaben"
                        : " Aufgaben verschiedener Form (mit "
                          "--repeat-shapes: " +
                              std::to_string(matches.exercises) + ")") +
        ", verlangt sind " + std::to_string(s.count);
    return fail(message, kUsageError);
  }

  if (!job.seedGiven) job.seed = drawSeed();
  tangent::sheet::Sheet sheet;
  sheet.title = job.title;
  sheet.seed = job.seed;
  sheet.key = job.key;
  sheet.graphs = job.graphs;
  sheet.settings = s;
  sheet.exercises = tangent::sheet::chooseExercises(s, job.seed);
  const std::string text = tangent::sheet::render(sheet, job.format);

  std::string error;
  if (job.output.empty()) {
    if (!tangent::sheet::writeDescriptor(1, text, &error)) {
      return fail("Fehler beim Schreiben der Ausgabe: " + error, kOutputError);
    }
  } else if (!tangent::sheet::writeFileWhole(job.output, text, &error)) {
    return fail("Fehler beim Schreiben von " + job.output + ": " + error,
                kOutputError);
  }
  if (job.format == Format::Csv) {
    std::fprintf(stderr, "tangent-sheet: Serie %llu\n",
                 static_cast<unsigned long long>(job.seed));
  }
  return 0;
}
