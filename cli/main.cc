// Makes a worksheet of tangent exercises with its answer key: a varied
// choice that its code makes again, in versions for groups, as text, CSV,
// LaTeX, a web page, Moodle XML or an office document (ODT, DOCX).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/formats.h"
#include "io/output_file.h"
#include "io/spool.h"
#include "io/utf8.h"
#include "io/write_all.h"
#include "sheet/choice.h"
#include "sheet/file_formats.h"
#include "sheet/request.h"

namespace {

namespace io = tangent::io;
using tangent::sheet::KeyMode;

constexpr int kUsageError = 2;
constexpr int kOutputError = 1;

// The names a command line can give: every option's long and short name,
// with --help and --version.
std::vector<std::string> optionNames() {
  std::vector<std::string> names = {"--help", "-h", "--version"};
  for (const tangent::sheet::Option& o : tangent::sheet::options()) {
    names.push_back(tangent::sheet::dashed(o));
    if (o.shortName) names.push_back(std::string("-") + o.shortName);
  }
  return names;
}

// The option that CLI11's English message is about: the first of our names
// that it holds as a word of its own, or empty.
std::string optionIn(const std::string& detail) {
  std::string found;
  std::size_t at = std::string::npos;
  for (const std::string& name : optionNames()) {
    const std::string bare = name.substr(name.find_first_not_of('-'));
    for (const std::string& word : {name, bare}) {
      for (std::size_t i = detail.find(word); i != std::string::npos;
           i = detail.find(word, i + 1)) {
        const auto edge = [&](std::size_t j) {
          return j >= detail.size() || detail[j] == ' ' || detail[j] == ':' ||
                 detail[j] == ',';
        };
        const bool whole =
            (i == 0 || detail[i - 1] == ' ' || detail[i - 1] == '-') &&
            edge(i + word.size());
        if (whole && i < at) {
          at = i;
          found = name;
        }
      }
    }
  }
  return found;
}

// The German for what CLI11 found wrong, with the option it names.
std::string describe(const CLI::ParseError& e) {
  const std::string detail = e.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    const std::size_t colon = detail.rfind(": ");
    return "unbekannte Option oder überzähliges Argument: " +
           (colon == std::string::npos ? detail : detail.substr(colon + 2));
  }
  const std::string option = optionIn(detail);
  // A flag given a value ("--all=foo", "--version=x"): CLI11 could not
  // read it as true or false, or refuses to let it say false.
  if (dynamic_cast<const CLI::ConversionError*>(&e) ||
      detail.find("flag override") != std::string::npos) {
    return (option.empty() ? std::string("eine Option ohne Wert") : option) +
           ": diese Option nimmt keinen Wert";
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    const bool none = detail.find("got 0") != std::string::npos ||
                      detail.find("received 0") != std::string::npos ||
                      detail.find("missing") != std::string::npos;
    return (option.empty() ? std::string("eine Option") : option) +
           (none ? ": es fehlt ein Wert"
                 : ": diese Option nimmt genau einen Wert");
  }
  return "ungültige Befehlszeile: " + io::printableName(detail);
}

// CLI11 takes the word after an option as its value even where that word is
// another option ("--count -o x.txt"): then the value is missing, and the
// words after it are no extra arguments. Names the first such option, or
// is empty. A value that is meant to begin so is given with "=".
std::string valueThatIsAnOption(int argc, char** argv) {
  using tangent::sheet::OptionType;
  const std::vector<std::string> names = optionNames();
  // The long name of the option `word` names when it takes a value.
  const auto takesValue = [](const std::string& word) {
    for (const tangent::sheet::Option& o : tangent::sheet::options()) {
      if (o.type == OptionType::Flag) continue;
      if (word == tangent::sheet::dashed(o) ||
          (o.shortName && word == std::string("-") + o.shortName)) {
        return tangent::sheet::dashed(o);
      }
    }
    return std::string();
  };
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string word = argv[i], next = argv[i + 1];
    if (word == "--") break;
    const std::string option = takesValue(word);
    if (option.empty()) continue;
    const std::string name = next.substr(0, next.find('='));
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      return option + ": es fehlt ein Wert; \u201E" + io::printableName(next) +
             "\u201C ist selbst eine Option (ein Wert, der so beginnt, "
             "steht mit = an der Option: " +
             option + "=" + io::printableName(next) + ")";
    }
    ++i;  // the value
  }
  return "";
}

std::string formatHelp() {
  std::string help = "Format: ";
  bool first = true;
  for (const auto& f : tangent::sheet::fileFormats()) {
    help += std::string(first ? "" : "; ") + f.name + " (";
    for (std::size_t i = 0; i < f.extensions.size(); ++i) {
      help += std::string(i ? ", " : "") + std::string(f.extensions[i]);
    }
    help += std::string("): ") + f.help;
    first = false;
  }
  return help + ". Vorgabe: nach der Endung von --output, sonst text";
}

// What --help says of an option: the table's sentence, and for a code the
// options that may stand beside it.
std::string helpOf(const tangent::sheet::Option& o) {
  using tangent::sheet::OptionType;
  if (o.type == OptionType::Format) return formatHelp();
  std::string help = o.help;
  if (o.type == OptionType::List) {
    for (std::size_t i = 0; i < o.choices.size(); ++i) {
      help += std::string(i ? "; " : "") + o.choices[i].value + " (" +
              o.choices[i].description + ")";
    }
    if (*o.fallback) help += std::string(". Vorgabe: ") + o.fallback;
  }
  if (std::string(o.name) == "code") {
    std::string shown;
    for (const auto& other : tangent::sheet::options()) {
      if (other.decidesTasks() || &other == &o) continue;
      if (!shown.empty()) shown += ", ";
      shown += other.shortName ? std::string("-") + other.shortName
                               : tangent::sheet::dashed(other);
    }
    help += " (" + shown + ")";
  }
  return help;
}

// Every option of the table, to CLI11; the values are kept as typed, for
// readRequest, which checks them.
void addOptions(CLI::App& app, std::vector<std::string>& values,
                std::vector<bool>& flags) {
  using tangent::sheet::OptionType;
  const auto& table = tangent::sheet::options();
  values.assign(table.size(), std::string());
  flags.assign(table.size(), false);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const tangent::sheet::Option& o = table[i];
    std::string names = tangent::sheet::dashed(o);
    if (o.shortName) names = std::string("-") + o.shortName + "," + names;
    CLI::Option* added = nullptr;
    if (o.type == OptionType::Flag) {
      // A vector<bool> element is no bool&: CLI11 sets a flag of its own.
      added = app.add_flag_callback(
          names, [&flags, i] { flags[i] = true; }, helpOf(o));
    } else {
      added =
          app.add_option(names, values[i], helpOf(o))->type_name(o.valueName);
    }
    added->group(o.group);
  }
}

// The options as the user gave them, by their long names, for
// readRequest: the values as typed, each flag once when it is set.
tangent::sheet::OptionValues givenValues(const CLI::App& app,
                                         const std::vector<bool>& flags) {
  const auto& table = tangent::sheet::options();
  tangent::sheet::OptionValues values;
  for (const CLI::Option* option : app.get_options()) {
    // A flag counts when set, whatever CLI11 keeps as its result.
    if (option->count() == 0 || option->get_expected_min() == 0) continue;
    for (const std::string& value : option->results()) {
      values.emplace_back(option->get_name(), value);
    }
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (flags[i]) values.emplace_back(tangent::sheet::dashed(table[i]), "");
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

// The exit status of writing the outputs, with the message where it fails.
int written(tangent::io::WriteStatus status, const std::string& error) {
  switch (status) {
    case tangent::io::WriteStatus::Written:
      return 0;
    case tangent::io::WriteStatus::Refused:
      return fail(error, kUsageError);
    case tangent::io::WriteStatus::Failed:
      break;
  }
  return fail(error, kOutputError);
}

// The files that the sheet, and its key where it has a file of its own,
// go to, their bytes still to come. An office document is bytes for a
// program, which a terminal would show as noise and might even take for
// its own commands: it is refused there however the terminal is named.
std::vector<tangent::io::OutputFile> outputsOf(
    const tangent::sheet::SheetRequest& job) {
  const std::string notForTerminal =
      job.format->binary
          ? std::string("das Format ") + job.format->name +
                " ist eine Datei für ein Programm, nicht für das Terminal; "
                "bitte in eine Datei schreiben, z. B. mit -o blatt" +
                std::string(job.format->extensions.front())
          : std::string();
  std::vector<tangent::io::OutputFile> files;
  if (!job.keyFile.empty()) {
    files.push_back({job.keyFile, "", nullptr, notForTerminal});
  }
  // Standard output is one of the files, so that a failure to write it
  // leaves the key file as it was, and a key file that is standard output
  // under another name is refused.
  files.push_back(
      {job.output.empty() ? "-" : job.output, "", nullptr, notForTerminal});
  return files;
}

// Writes the sheet, and its key where it has a file of its own, into
// `files`, all or nothing; the exit status says how it went.
int write(const tangent::sheet::SheetRequest& job, tangent::sheet::Sheet sheet,
          std::vector<tangent::io::OutputFile> files) {
  // The code of a table goes to standard error too, before the table, so
  // that on a terminal it stands above it; the table holds it as well.
  if (std::string(job.format->name) == "csv") {
    std::fprintf(stderr, "tangent-sheet: Code %s\n", sheet.code.c_str());
  }
  // An office document goes into a spool as it is made, so that a sheet
  // of thousands of graphs never stands in memory whole; every other
  // format is text made in one piece.
  std::vector<std::unique_ptr<tangent::io::Spool>> spools;
  auto fill = [&](tangent::io::OutputFile& file,
                  const tangent::sheet::Sheet& part) {
    if (!job.format->binary) {
      file.bytes = tangent::sheet::render(*job.format, part);
      return;
    }
    spools.push_back(std::make_unique<tangent::io::Spool>());
    tangent::sheet::render(*job.format, part, *spools.back());
    file.spool = spools.back().get();
  };
  if (!job.keyFile.empty()) {
    tangent::sheet::Sheet key = sheet;
    key.key = KeyMode::Only;
    sheet.key = KeyMode::None;
    fill(files.front(), key);
  }
  fill(files.back(), sheet);
  std::string error;
  for (const auto& spool : spools) {
    if (!spool->finish(&error)) return fail(error, kOutputError);
  }
  return written(tangent::io::writeOutputFiles(files, &error), error);
}

}  // namespace

int run(int argc, char** argv) {
  CLI::App app{
      "Erstellt ein Arbeitsblatt mit Aufgaben zu Tangenten und Normalen an "
      "Graphen ganzrationaler Funktionen 2. und 3. Grades, mit Lösungen, auf "
      "Wunsch in mehreren Fassungen für Gruppen. Jedes Blatt trägt einen "
      "Code; --code mit diesem Code ergibt dieselben Aufgaben.",
      "tangent-sheet"};
  app.get_formatter()->label("Usage", "Aufruf");
  app.get_formatter()->label("OPTIONS", "OPTIONEN");
  app.get_formatter()->column_width(24);
  // A flag given a value is refused, never read as "false".
  app.option_defaults()->disable_flag_override();
  app.set_help_flag("-h,--help", "Diese Hilfe zeigen und beenden")
      ->group("Allgemein");
  std::vector<std::string> values;
  std::vector<bool> flags;
  addOptions(app, values, flags);
  bool version = false;
  app.add_flag("--version", version, "Die Version zeigen und beenden")
      ->group("Allgemein");
  if (const std::string missing = valueThatIsAnOption(argc, argv);
      !missing.empty()) {
    return fail(missing, kUsageError);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return printOut(app.help());
  } catch (const CLI::ParseError& e) {
    return fail(describe(e), kUsageError);
  }
  if (version) {
    return printOut(std::string("tangent-sheet ") + TANGENT_VERSION + "\n");
  }

  const tangent::sheet::Result<tangent::sheet::SheetRequest> read =
      tangent::sheet::readRequest(givenValues(app, flags));
  if (!read.ok()) return fail(read.error(), kUsageError);
  const tangent::sheet::SheetRequest& job = read.value();
  // What the files would refuse is said before the sheet is made.
  const std::vector<tangent::io::OutputFile> files = outputsOf(job);
  std::string error;
  if (const int status =
          written(tangent::io::checkOutputFiles(files, &error), error);
      status != 0) {
    return status;
  }

  // The search's order needs no seed: 0 keeps its code the same.
  const std::uint64_t seed = job.seedGiven          ? job.seed
                             : job.settings.inOrder ? 0
                                                    : drawSeed();
  tangent::sheet::Result<tangent::sheet::Sheet> made =
      tangent::sheet::makeSheet(job, seed);
  if (!made.ok()) return fail(made.error(), kUsageError);
  return write(job, std::move(made).value(), files);
}

// A sheet beyond what a format can hold or beyond the memory left is said
// in German, as every other refusal; the size limits of the request keep
// every sheet within both, and this is where a limit set too high would
// show.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::length_error& e) {
    return fail(std::string("das Blatt ist zu groß für sein Format (") +
                    e.what() + "); bitte weniger Aufgaben oder Fassungen",
                kUsageError);
  } catch (const std::bad_alloc&) {
    return fail(
        "zu wenig Speicher für dieses Blatt; bitte weniger Aufgaben oder "
        "Fassungen",
        kOutputError);
  }
}
