// Makes a worksheet of tangent exercises with its answer key: a varied
// choice that its code makes again, in versions for groups, as text, CSV,
// LaTeX, a web page or Moodle XML.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "io/output_file.h"
#include "io/write_all.h"
#include "sheet/choice.h"
#include "sheet/formats.h"
#include "sheet/request.h"

namespace {

using tangent::sheet::KeyMode;
using tangent::sheet::kSheetMagnitude;

constexpr int kUsageError = 2;
constexpr int kOutputError = 1;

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

// What CLI11 fills in; the values are checked by readRequest, which
// knows their defaults.
struct Options {
  std::string lower, upper;
  bool all = false;
  std::string points, degree;
  bool repeatShapes = false;
  std::string count, versions, seed, code;
  bool inOrder = false;
  std::string format, output, keyFile, key;
  bool noGraphs = false, noNameLine = false, noMarks = false;
  std::string space, title;
  bool version = false;
};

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

// The options as the user gave them, by their long names, for
// readRequest: the values as typed, each flag once when it is set.
tangent::sheet::OptionValues givenValues(const CLI::App& app,
                                         const Options& o) {
  const std::pair<const char*, bool> flags[] = {
      {"--all", o.all},
      {"--repeat-shapes", o.repeatShapes},
      {"--in-order", o.inOrder},
      {"--no-graphs", o.noGraphs},
      {"--no-name-line", o.noNameLine},
      {"--no-marks", o.noMarks}};
  tangent::sheet::OptionValues values;
  for (const CLI::Option* option : app.get_options()) {
    // A flag counts when set, whatever CLI11 keeps as its result.
    if (option->count() == 0 || option->get_expected_min() == 0) continue;
    for (const std::string& value : option->results()) {
      values.emplace_back(option->get_name(), value);
    }
  }
  for (const auto& [name, set] : flags) {
    if (set) values.emplace_back(name, "");
  }
  return values;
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

  tangent::sheet::SheetRequest job;
  std::string error;
  if (!tangent::sheet::readRequest(givenValues(app, options), &job, &error)) {
    return fail(error, kUsageError);
  }
  // The search's order needs no seed: 0 keeps its code the same.
  const std::uint64_t seed = job.seedGiven          ? job.seed
                             : job.settings.inOrder ? 0
                                                    : drawSeed();
  tangent::sheet::Sheet sheet;
  if (!tangent::sheet::makeSheet(job, seed, &sheet, &error)) {
    return fail(error, kUsageError);
  }

  std::vector<tangent::io::OutputFile> files;
  if (!job.keyFile.empty()) {
    tangent::sheet::Sheet key = sheet;
    key.key = KeyMode::Only;
    sheet.key = KeyMode::None;
    files.push_back({job.keyFile, job.format->render(key)});
  }
  // Standard output is one of the files, so that a failure to write it
  // leaves the key file as it was, and a key file that is standard output
  // under another name is refused.
  files.push_back(
      {job.output.empty() ? "-" : job.output, job.format->render(sheet)});
  switch (tangent::io::writeOutputFiles(files, &error)) {
    case tangent::io::WriteStatus::Written:
      break;
    case tangent::io::WriteStatus::Refused:
      return fail(error, kUsageError);
    case tangent::io::WriteStatus::Failed:
      return fail(error, kOutputError);
  }
  if (std::string(job.format->name) == "csv") {
    std::fprintf(stderr, "tangent-sheet: Code %s\n", sheet.code.c_str());
  }
  return 0;
}
