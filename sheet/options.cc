/*
 * Builds the one table that describes a sheet's options: their names, German labels and help,
 * their limits, and the functions that connect them to the settings. Data runs both ways through a
 * row: apply writes a parsed value into a SheetRequest, and value turns TaskSettings back into the
 * text that would set them. taskValues uses the second way to list the task options that differ
 * from their defaults. The table is built on first use and shared afterwards, so lookups can hand
 * out pointers into it. The bounds have to be applied before the ranges of the touching points,
 * which start as a copy of them.
 */
#include "sheet/options.h"

#include <string>
#include <type_traits>

#include "sheet/grades.h"
#include "sheet/kind.h"
#include "sheet/request.h"

namespace tangent::sheet {
namespace {

// The headings of the options, as a teacher looks for them.
constexpr const char* kTasks = "Aufgaben";
constexpr const char* kCode = "Code eines Blattes";
constexpr const char* kPresentation = "Darstellung";
constexpr const char* kFiles = "Dateien";

// The width of the bounds is what makes counting slow, not where they lie.
constexpr const char* kBoundsReason =
    "weiter hinaus dauert das Abzählen der passenden Aufgaben zu lange";

// What most task options set and read: one field of the settings. Written
// once here, so that an option's line names its field and nothing else
// (and its value cannot disagree with what it sets).
template <auto field>
void setWhole(const OptionValue& v, SheetRequest* r) {
  // The template argument is a pointer to member, so one function serves fields of different
  // integer types. The cast narrows without a check; the min and max of a row that uses this must
  // therefore lie within its field's type.
  auto& f = r->settings.*field;
  f = static_cast<std::remove_reference_t<decltype(f)>>(v.whole);
}

// The way back from setWhole. taskValues compares this text with the row's fallback character by
// character, so a fallback has to be spelled as std::to_string spells it: "10", not "010" or
// "+10".
template <auto field>
std::string wholeOf(const TaskSettings& s) {
  return std::to_string(s.*field);
}

// A whole number that is 0 where no choice was made (--degree, --points).
template <auto field>
std::string choiceOf(const TaskSettings& s) {
  // With degree 3 this gives "3"; with 0 it gives empty text rather than "0", which is not among
  // the choices of --degree or --points.
  return s.*field == 0 ? std::string() : std::to_string(s.*field);
}

// The value is ignored because naming the flag is the whole message. It can switch a field on but
// not off again, so the fields it sets must start out false.
template <auto field>
void setFlag(const OptionValue&, SheetRequest* r) {
  r->settings.*field = true;
}

// The "1" merely marks the flag as set, to tell it apart from the empty text of one that is not.
// taskValues drops it again, since a flag is written without a value.
template <auto field>
std::string flagOf(const TaskSettings& s) {
  return s.*field ? "1" : "";
}

// One end of the bounds of every given number.
template <auto end>
void setBound(const OptionValue& v, SheetRequest* r) {
  // Writes one end and leaves the other alone, so --lower and --upper can come in either order.
  // That the lower end does not exceed the upper is not checked at this point.
  r->settings.bounds.*end = static_cast<std::int32_t>(v.whole);
}

// The text of one end as it stands, given or not. It also serves as the default of the matching
// ends of the x and y ranges, through their fallbackFrom.
template <auto end>
std::string boundOf(const TaskSettings& s) {
  return std::to_string(s.bounds.*end);
}

// One end of the range of the touching points' abscissae or ordinates: a
// range given at one end keeps the bounds at the other.
template <auto range, auto end>
void setRange(const OptionValue& v, SheetRequest* r) {
  // With bounds -5 to 5, --x-lower -2 makes the range -2 to 5, and --x-upper 3 then narrows it to
  // -2 to 3, because the second call finds the range already set. The copy is taken now: an
  // --upper 9 applied after --x-lower would leave the range ending at 5.
  Bounds b = (r->settings.*range).value_or(r->settings.bounds);
  b.*end = static_cast<std::int32_t>(v.whole);
  r->settings.*range = b;
}

// Where no range is set this reads the bounds themselves, so its text equals that of --lower or
// --upper and the option counts as not given. The same holds for the open end of a range given at
// one end only.
template <auto range, auto end>
std::string rangeOf(const TaskSettings& s) {
  return std::to_string((s.*range).value_or(s.bounds).*end);
}

// The kinds of task, from the table of kinds, in its order, each with its
// fixed id for the code; the table's default is the fallback.
Option kindOption() {
  // The codeId numbers are independent of the order of the table: this row comes first and has 10.
  // They must be unique and keep their meaning, since a code printed on an old sheet is read back
  // by them. A new option takes a number not yet used.
  Option task{.name = "task",
              .type = OptionType::List,
              .codeId = 10,
              .group = kTasks,
              .label = "Art der Aufgaben",
              .valueName = "ART[,ART]",
              .help =
                  "Art der Aufgaben, mehrere mit Komma, in dieser "
                  "Reihenfolge: ",
              .fallback = defaultKind().name()};
  // Choices are added in the order of taskKinds(), one for each kind, so the index of a choice is
  // also the index of its kind. The apply function below relies on that; skipping or sorting kinds
  // here would make it pick the wrong ones.
  for (const TaskKind* kind : taskKinds()) {
    task.choices.push_back({kind->name(), kind->description(), kindId(kind)});
  }
  // Replaces the list instead of adding to it, so kinds already in the settings do not mix with
  // the chosen ones. The order of v.chosen is kept, as the help text promises, and so are repeated
  // entries.
  task.apply = [](const OptionValue& v, SheetRequest* r) {
    r->settings.kinds.clear();
    for (const int i : v.chosen) {
      r->settings.kinds.push_back(taskKinds()[static_cast<std::size_t>(i)]);
    }
  };
  task.value = [](const TaskSettings& s) {
    // No kinds at all means the default kind. Giving its name here makes the text equal to the
    // row's fallback, so empty settings and settings that hold just the default kind look the same
    // to taskValues.
    if (s.kinds.empty()) return std::string(defaultKind().name());
    std::string names;
    for (const TaskKind* kind : s.kinds) {
      // The comma goes before each name but the first, which gives the same form the option is
      // typed in: two kinds become "first,second" without spaces.
      if (!names.empty()) names += ",";
      names += kind->name();
    }
    return names;
  };
  return task;
}

// The numbers the tasks are made of: the bounds of every given number, and
// the ranges of the touching points within them.
void addNumbers(std::vector<Option>& t) {
  // The fallback is text and is compared with what boundOf returns: a lower bound of -5 gives "-5"
  // and counts as the default, while -7 gives "-7" and is listed. The help text repeats the
  // default and the limit in words, so a change to either has to be made there too.
  t.push_back({.name = "lower",
               .type = OptionType::Whole,
               .codeId = 1,
               .group = kTasks,
               .label = "Untere Grenze",
               .valueName = "N",
               .help = "Untere Grenze aller gegebenen Zahlen und, wenn nicht "
                       "anders angegeben, der Berührpunkte (Vorgabe -5, "
                       "höchstens ±100000)",
               .fallback = "-5",
               .min = -kSheetMagnitude,
               .max = kSheetMagnitude,
               .limitReason = kBoundsReason,
               .apply = setBound<&Bounds::lower>,
               .value = boundOf<&Bounds::lower>});
  t.push_back({.name = "upper",
               .type = OptionType::Whole,
               .codeId = 2,
               .group = kTasks,
               .label = "Obere Grenze",
               .valueName = "N",
               .help = "Obere Grenze (Vorgabe 5)",
               .fallback = "5",
               .beside = true,
               .min = -kSheetMagnitude,
               .max = kSheetMagnitude,
               .limitReason = kBoundsReason,
               .codeMirrors = "lower",
               .apply = setBound<&Bounds::upper>,
               .value = boundOf<&Bounds::upper>});
  // Each side of a range follows its bound unless given.
  constexpr const char* kLikeTheBound = "wie die Grenze";
  // This row has no fixed fallback. Its default is whatever --lower currently is, named by
  // fallbackFrom, and the text in unset is what a reader sees in place of a number. The other
  // three ends of the ranges work the same way.
  t.push_back({.name = "x-lower",
               .type = OptionType::Whole,
               .codeId = 11,
               .group = kTasks,
               .label = "Berührpunkte: kleinstes x",
               .valueName = "N",
               .help = "Kleinstes x eines Berührpunkts (Vorgabe: --lower)",
               .fallbackFrom = "lower",
               .unset = kLikeTheBound,
               .min = -kSheetMagnitude,
               .max = kSheetMagnitude,
               .apply = setRange<&TaskSettings::x, &Bounds::lower>,
               .value = rangeOf<&TaskSettings::x, &Bounds::lower>});
  t.push_back({.name = "x-upper",
               .type = OptionType::Whole,
               .codeId = 12,
               .group = kTasks,
               .label = "Berührpunkte: größtes x",
               .valueName = "N",
               .help = "Größtes x eines Berührpunkts (Vorgabe: --upper)",
               .fallbackFrom = "upper",
               .unset = kLikeTheBound,
               .beside = true,
               .min = -kSheetMagnitude,
               .max = kSheetMagnitude,
               .apply = setRange<&TaskSettings::x, &Bounds::upper>,
               .value = rangeOf<&TaskSettings::x, &Bounds::upper>});
  // The ordinates have a limit of their own, kOrdinateMagnitude, while the abscissae share
  // kSheetMagnitude with the bounds. Both ends of y must use the same one.
  t.push_back({.name = "y-lower",
               .type = OptionType::Whole,
               .codeId = 13,
               .group = kTasks,
               .label = "Berührpunkte: kleinstes y",
               .valueName = "N",
               .help = "Kleinstes y eines Berührpunkts (Vorgabe: --lower)",
               .fallbackFrom = "lower",
               .unset = kLikeTheBound,
               .min = -kOrdinateMagnitude,
               .max = kOrdinateMagnitude,
               .apply = setRange<&TaskSettings::y, &Bounds::lower>,
               .value = rangeOf<&TaskSettings::y, &Bounds::lower>});
  t.push_back({.name = "y-upper",
               .type = OptionType::Whole,
               .codeId = 14,
               .group = kTasks,
               .label = "Berührpunkte: größtes y",
               .valueName = "N",
               .help = "Größtes y eines Berührpunkts (Vorgabe: --upper)",
               .fallbackFrom = "upper",
               .unset = kLikeTheBound,
               .beside = true,
               .min = -kOrdinateMagnitude,
               .max = kOrdinateMagnitude,
               .apply = setRange<&TaskSettings::y, &Bounds::upper>,
               .value = rangeOf<&TaskSettings::y, &Bounds::upper>});
}

// Which of the tasks those numbers allow a sheet takes.
void addFilters(std::vector<Option>& t) {
  t.push_back(
      {.name = "degree",
       .type = OptionType::Choice,
       .codeId = 5,
       .group = kTasks,
       .label = "Grad",
       .valueName = "2|3",
       .help = "Nur Parabeln 2. Grades (a3 = 0) oder nur echte 3. Grades",
       .unset = "2. und 3. Grades",
       .choices = {{"2", "nur Parabeln 2. Grades", 0},
                   {"3", "nur echte 3. Grades", 1}},
       .apply =
           [](const OptionValue& v, SheetRequest* r) {
             // v.chosen holds indexes into the choices above, not the text typed: index 0 is "2"
             // and index 1 is "3". Reordering the choices without changing this line would swap
             // the degrees.
             r->settings.degree = v.chosen[0] == 0 ? 2 : 3;
           },
       .value = choiceOf<&TaskSettings::degree>});
  // Here the index of the choice is one less than the number it stands for, so apply adds 1: "2"
  // is index 1 and sets points to 2. A choice inserted before "1" would break that.
  t.push_back(
      {.name = "points",
       .type = OptionType::Choice,
       .codeId = 4,
       .group = kTasks,
       .label = "Berührpunkte",
       .valueName = "1|2",
       .help = "Nur Aufgaben mit genau 1 oder genau 2 Berührpunkten",
       .unset = "einer oder zwei",
       .choices = {{"1", "genau einer", 0}, {"2", "genau zwei", 1}},
       .apply = [](const OptionValue& v,
                   SheetRequest* r) { r->settings.points = v.chosen[0] + 1; },
       .value = choiceOf<&TaskSettings::points>});
  t.push_back({.name = "all",
               .type = OptionType::Flag,
               .codeId = 3,
               .group = kTasks,
               .label = "Auch Aufgaben ohne Berührpunkt",
               .help = "Auch Aufgaben ohne Berührpunkt (sonst nur solche mit "
                       "einem oder zwei)",
               .apply = setFlag<&TaskSettings::all>,
               .value = flagOf<&TaskSettings::all>});
  t.push_back({.name = "repeat-shapes",
               .type = OptionType::Flag,
               .codeId = 6,
               .group = kTasks,
               .label = "Aufgaben erlauben, die sich nur in a0 unterscheiden",
               .help = "Aufgaben erlauben, die sich nur in a0 unterscheiden",
               .apply = setFlag<&TaskSettings::repeatShapes>,
               .value = flagOf<&TaskSettings::repeatShapes>});
}

// How the key works the tasks out, and what it adds to each line.
void addWorking(std::vector<Option>& t) {
  t.push_back({.name = "formula",
               .type = OptionType::Choice,
               .codeId = 15,
               .group = kTasks,
               .label = "Lösungsformel",
               .valueName = "pq|abc",
               .help = "Quadratische Gleichungen in der Lösung mit der "
                       "p-q-Formel (Vorgabe) oder der abc-Formel "
                       "(Mitternachtsformel) lösen",
               .fallback = "pq",
               .choices = {{"pq", "p-q-Formel", 0},
                           {"abc", "abc-Formel (Mitternachtsformel)", 1}},
               .apply =
                   [](const OptionValue& v, SheetRequest* r) {
                     // Index 0 is "pq", the first choice. The lambda below must name the formulas
                     // by the same words as the choices, or the text it returns could not be read
                     // back.
                     r->settings.formula =
                         v.chosen[0] == 0 ? Formula::PQ : Formula::ABC;
                   },
               .value =
                   [](const TaskSettings& s) {
                     // Unlike --degree this has no unset state: the text is a formula's name in
                     // either case. For PQ it is "pq", equal to the fallback, so only the abc
                     // formula is listed by taskValues.
                     return std::string(s.formula == Formula::ABC ? "abc"
                                                                  : "pq");
                   }});
  t.push_back(
      {.name = "axes",
       .type = OptionType::Flag,
       .codeId = 16,
       .group = kTasks,
       .label = "Schnittpunkte mit den Achsen und Dreiecksfläche",
       .help = "Zu jeder Tangente (Normale) auch ihre Schnittpunkte mit den "
               "Koordinatenachsen und den Flächeninhalt des Dreiecks, das sie "
               "mit ihnen bildet",
       .apply = setFlag<&TaskSettings::axes>,
       .value = flagOf<&TaskSettings::axes>});
  t.push_back({.name = "angle",
               .type = OptionType::Flag,
               .codeId = 17,
               .group = kTasks,
               .label = "Steigungswinkel",
               .help = "Zu jeder Tangente (Normale) auch ihren "
                       "Steigungswinkel in Grad, auf eine Nachkommastelle",
               .apply = setFlag<&TaskSettings::angle>,
               .value = flagOf<&TaskSettings::angle>});
  t.push_back({.name = "student-graphs",
               .type = OptionType::Flag,
               .codeId = 18,
               .group = kTasks,
               .label = "Koordinatensystem zum Einzeichnen bei jeder Aufgabe",
               .help = "Zu jeder Aufgabe ein leeres Koordinatensystem, in das "
                       "die Schülerinnen und Schüler den Graphen von f und die "
                       "gesuchten Geraden zeichnen; die Lösung zeigt den "
                       "Graphen im selben Ausschnitt",
               .apply = setFlag<&TaskSettings::studentGraphs>,
               .value = flagOf<&TaskSettings::studentGraphs>});
}

// How many tasks, in how many versions, and which of them: the seed.
void addDraw(std::vector<Option>& t) {
  // The lower limit of 1 means a sheet cannot be asked for without tasks. The default stands both
  // in fallback, which is compared, and in the help, which is read.
  t.push_back({.name = "count",
               .shortName = 'n',
               .type = OptionType::Whole,
               .codeId = 7,
               .group = kTasks,
               .label = "Anzahl der Aufgaben",
               .valueName = "N",
               .help = "Anzahl der Aufgaben je Fassung (Vorgabe 10)",
               .fallback = "10",
               .min = 1,
               .max = kMaxTasks,
               .apply = setWhole<&TaskSettings::count>,
               .value = wholeOf<&TaskSettings::count>});
  // The help writes the limits out as "1 bis 100", while the row enforces kMaxVersions; the two
  // have to be changed together.
  t.push_back({.name = "versions",
               .type = OptionType::Whole,
               .codeId = 8,
               .group = kTasks,
               .label = "Fassungen (Gruppen)",
               .valueName = "N",
               .help = "Anzahl der Fassungen (Gruppe A, B, ...), 1 bis 100; "
                       "Aufgabe i ist in jeder Fassung von derselben Art "
                       "(Vorgabe 1)",
               .fallback = "1",
               .beside = true,
               .min = 1,
               .max = kMaxVersions,
               .apply = setWhole<&TaskSettings::versions>,
               .value = wholeOf<&TaskSettings::versions>});
  // This row has neither a codeId nor a value function, so taskValues passes it over although it
  // stands among the task options. The seed lives in the request, not in TaskSettings, which is
  // all a value function gets to see.
  t.push_back({.name = "seed",
               .type = OptionType::Seed,
               .group = kTasks,
               .label = "Nummer der Serie",
               .valueName = "S",
               .help = "Nummer der Serie, 0 bis 2^64-1; dieselbe Nummer ergibt "
                       "dieselben Aufgaben (Vorgabe: zufällig, sechsstellig)",
               .apply = [](const OptionValue& v, SheetRequest* r) {
                 // The seed has a field of its own in the value because its range, up to 2^64-1,
                 // is beyond a signed 64-bit number.
                 r->seed = v.seed;
                 // 0 is a valid seed, so the number alone cannot tell whether one was given. This
                 // flag does, and it has to be set together with the seed.
                 r->seedGiven = true;
               }});
  t.push_back({.name = "in-order",
               .type = OptionType::Flag,
               .codeId = 9,
               .group = kTasks,
               .label = "Die ersten Aufgaben in der Reihenfolge der Suche",
               .help = "Die ersten Aufgaben in der Reihenfolge der Suche "
                       "statt einer zufälligen Auswahl",
               .apply = setFlag<&TaskSettings::inOrder>,
               .value = flagOf<&TaskSettings::inOrder>});
}

// A code stands for every option above; it is read before the others
// (see readRequest), so it applies nothing itself.
Option codeOption() {
  // As this row has no apply function, code that walks the table and applies values must test for
  // one before calling it. The row of --format is the same in this respect.
  return {.name = "code",
          .type = OptionType::Text,
          .group = kCode,
          .label = "Code",
          .hint = "aus der Fußzeile eines Blattes; legt die Aufgaben fest",
          .valueName = "CODE",
          .help =
              "Die Aufgaben eines Blattes wieder erzeugen: der Code aus "
              "seiner Fußzeile. Nur mit Optionen der Darstellung"};
}

// How the sheet looks: the same tasks whatever these say.
void addPresentation(std::vector<Option>& t) {
  // For a text option max counts characters; for a whole number it limits the value. The 200
  // appears in the help as well.
  t.push_back({.name = "title",
               .type = OptionType::Text,
               .group = kPresentation,
               .label = "Überschrift",
               .valueName = "TEXT",
               .help = "Überschrift des Blattes (höchstens 200 Zeichen)",
               // Six lines of LaTeX's heading, and within the 255 of a
               // Moodle category's name; a longer title leaves no room for
               // the tasks on the first page.
               .max = 200,
               .limitReason = "mehr passen nicht in die Überschrift",
               .apply = [](const OptionValue& v, SheetRequest* r) {
                 r->sheet.title = v.text;
               }});
  t.push_back(
      {.name = "key",
       .type = OptionType::Choice,
       .group = kPresentation,
       .label = "Lösungen",
       .valueName = "K",
       .help = "Lösungen: separate (nach allen Aufgaben), inline (unter jeder "
               "Aufgabe) oder none",
       .fallback = "separate",
       .choices = {{"separate", "am Ende, auf neuer Seite"},
                   {"inline", "unter jeder Aufgabe"},
                   {"none", "keine"}},
       .apply = [](const OptionValue& v, SheetRequest* r) {
         // The array lists the modes in the order of the choices above, so "inline", index 1,
         // gives KeyMode::Inline. A new choice needs its mode at the same position, or the index
         // would run past the end.
         const KeyMode modes[] = {KeyMode::Separate, KeyMode::Inline,
                                  KeyMode::None};
         r->sheet.key = modes[v.chosen[0]];
       }});
  // The label names what is shown, the help what the flag does: giving it takes the graphs away.
  // It writes false into the sheet's part of the request, so setFlag, which writes true into the
  // task settings, cannot serve here.
  t.push_back({.name = "no-graphs",
               .type = OptionType::Flag,
               .group = kPresentation,
               .label = "Graphen in den Lösungen",
               .help = "Keine Graphen in den Lösungen",
               .apply = [](const OptionValue&, SheetRequest* r) {
                 r->sheet.graphs = false;
               }});
  t.push_back({.name = "no-name-line",
               .type = OptionType::Flag,
               .group = kPresentation,
               .label = "Zeile für Name, Klasse und Datum",
               .help = "Keine Zeile für Name, Klasse und Datum",
               .apply = [](const OptionValue&, SheetRequest* r) {
                 r->sheet.page.nameLine = false;
               }});
  // One field governs the marks for tasks, the total, the steps and the grading scale, so these
  // cannot be switched off one by one.
  t.push_back({.name = "no-marks",
               .type = OptionType::Flag,
               .group = kPresentation,
               .label = "Bewertungseinheiten (BE) und Notenschlüssel",
               .help = "Keine Bewertungseinheiten (BE): weder je Aufgabe und "
                       "gesamt noch je Schritt der Lösungen, und kein "
                       "Notenschlüssel",
               .apply = [](const OptionValue&, SheetRequest* r) {
                 r->sheet.page.marks = false;
               }});
  // There is no fallback number: without the option the sheet states no time, and 0 is refused by
  // the minimum of 1. The maximum of 600 minutes is ten hours.
  t.push_back({.name = "time",
               .type = OptionType::Whole,
               .group = kPresentation,
               .label = "Bearbeitungszeit (Minuten)",
               .valueName = "MINUTEN",
               .help = "Die Bearbeitungszeit in Minuten im Kopf des Blattes "
                       "(Vorgabe: keine Angabe)",
               .unset = "keine Angabe",
               .min = 1,
               .max = 600,
               .apply = [](const OptionValue& v, SheetRequest* r) {
                 r->sheet.page.minutes = static_cast<int>(v.whole);
               }});
  t.push_back({.name = "aids",
               .type = OptionType::Text,
               .group = kPresentation,
               .label = "Hilfsmittel",
               .valueName = "TEXT",
               .help = "Die erlaubten Hilfsmittel im Kopf des Blattes, etwa "
                       "\"Taschenrechner, Formelsammlung\" (höchstens 200 "
                       "Zeichen; Vorgabe: keine Angabe)",
               .unset = "keine Angabe",
               // One line of the header, as the title is.
               .max = 200,
               .limitReason = "mehr passen nicht in den Kopf des Blattes",
               .apply = [](const OptionValue& v, SheetRequest* r) {
                 r->sheet.page.aids = v.text;
               }});
  t.push_back(
      {.name = "grades",
       .type = OptionType::Text,
       .group = kPresentation,
       .label = "Notenschlüssel",
       .hint = "6: Noten 1 bis 6; 15: Punkte der Oberstufe; oder eigene "
               "Mindestanteile in Prozent, etwa 85,70,55,40,20",
       .valueName = "SCHLÜSSEL",
       .help = "Der Notenschlüssel unter den Lösungen jeder Gruppe: 6 (Noten 1 "
               "bis 6: 1 ab 87,5 %, 2 ab 75 %, 3 ab 62,5 %, 4 ab 50 %, 5 ab "
               "25 %), 15 (Punkte 15 bis 0 wie im Abitur) oder eigene "
               "Mindestanteile in Prozent, fallend, fünf für die Noten 1 bis 5 "
               "oder fünfzehn für 15 bis 1 Punkt (Vorgabe 6)",
       .fallback = "6",
       .check =
           [](const std::string& text) {
             // An empty string means the text is valid; anything else is the message to show.
             // Reading the scale here lets a mistake such as a malformed percentage be reported
             // before apply runs.
             const Result<GradeScale> g = readGrades(text);
             return g.ok() ? std::string() : g.error();
           },
       .apply =
           [](const OptionValue& v, SheetRequest* r) {
             // Reads the text a second time, since check returns only a message and not the scale.
             // value() is taken without testing ok(), so apply must run only on text that check
             // has accepted.
             r->sheet.page.grades = readGrades(v.text).value();
           }});
  t.push_back({.name = "space",
               .type = OptionType::Centimetres,
               .group = kPresentation,
               .label = "Platz zum Rechnen nach jeder Aufgabe (cm)",
               .valueName = "CM",
               .help = "So viele Zentimeter Platz zum Rechnen nach jeder "
                       "Aufgabe (Vorgabe 0)",
               .fallback = "0",
               .max = 200,
               .apply = [](const OptionValue& v, SheetRequest* r) {
                 // For this type the whole number is already in millimetres, although the option
                 // is given in centimetres: 2.5 cm arrives as 25. No factor of ten belongs here.
                 r->sheet.page.spaceMm = static_cast<int>(v.whole);
               }});
}

// Where the sheet goes, and in which format: the page downloads instead,
// and offers the formats beside the sheet.
void addFiles(std::vector<Option>& t) {
  t.push_back({.name = "format",
               .shortName = 'f',
               .type = OptionType::Format,
               .group = kFiles,
               .label = "Datei im Format",
               .valueName = "F"});  // else by --output's extension
  t.push_back({.name = "output",
               .shortName = 'o',
               .type = OptionType::File,
               .group = kFiles,
               .label = "Datei",
               .valueName = "DATEI",
               .help = "Das Blatt in diese Datei schreiben (- oder ohne: auf "
                       "die Standardausgabe)",
               .fallback = "-",
               .apply = [](const OptionValue& v, SheetRequest* r) {
                 // Standard output is stored as an empty path, so "-" and leaving the option out
                 // come to the same, provided the request starts with an empty output.
                 r->output = v.text == "-" ? std::string() : v.text;
               }});
  t.push_back({.name = "key-file",
               .type = OptionType::File,
               .group = kFiles,
               .label = "Datei der Lösungen",
               .valueName = "DATEI",
               .help = "Die Lösungen in diese Datei schreiben, im selben "
                       "Format; das Blatt hat dann keine",
               .apply = [](const OptionValue& v, SheetRequest* r) {
                 // Only the path is recorded; the key mode in the sheet's settings stays as it is.
                 // Whoever writes the files has to look at keyFile to take the solutions out of
                 // the sheet itself.
                 r->keyFile = v.text;
               }});
}

// The order of these calls is the order in which taskValues lists its results. It also puts
// --lower and --upper ahead of the x and y ranges, so applying options in table order meets what
// setRange needs.
std::vector<Option> makeTable() {
  std::vector<Option> t;
  t.push_back(kindOption());
  addNumbers(t);
  addFilters(t);
  addWorking(t);
  addDraw(t);
  t.push_back(codeOption());
  addPresentation(t);
  addFiles(t);
  return t;
}

}  // namespace

const std::vector<Option>& options() {
  // A local static is initialised once, on the first call, even if several threads arrive
  // together. Nothing changes the vector afterwards, so pointers and references to its rows stay
  // valid while the program runs.
  static const std::vector<Option> table = makeTable();
  return table;
}

// The name is compared whole and without its dashes: "lower" is found, "--lower" is not. An
// unknown name gives null, which the caller has to test for when the name comes from outside the
// table.
const Option* optionNamed(std::string_view name) {
  for (const Option& o : options()) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

std::string dashed(const Option& option) {
  return std::string("--") + option.name;
}

// With bounds -7 to 5 and no ranges, --lower gives "-7" against "-5" and is listed. --upper gives
// "5" against "5" and is dropped, and --x-lower gives "-7" against the "-7" of --lower and is
// dropped too.
OptionValues taskValues(const TaskSettings& settings) {
  OptionValues out;
  for (const Option& o : options()) {
    // Leaves out the options of presentation and files as well as --seed and --code. An option
    // that determines the tasks needs both a codeId and a value function, or it vanishes from the
    // result without a message.
    if (o.codeId == 0 || !o.value) continue;
    const std::string value = o.value(settings);
    // fallbackFrom must name a row of this table that has a value function, as the result of the
    // lookup is used directly. Here that is "lower" or "upper", whose own defaults are fixed text.
    const std::string fallback =
        o.fallbackFrom ? optionNamed(o.fallbackFrom)->value(settings)
                       : std::string(o.fallback);
    // The comparison is by value, not by what was typed: --count 10 given explicitly is the
    // default and is left out, so equal settings yield equal lists.
    if (value == fallback) continue;
    out.emplace_back(dashed(o), o.type == OptionType::Flag ? "" : value);
  }
  return out;
}

}  // namespace tangent::sheet
