#include "sheet/options.h"

#include <string>

#include "sheet/kind.h"
#include "sheet/request.h"

namespace tangent::sheet {
namespace {

std::string whole(std::int64_t v) { return std::to_string(v); }

// The width of the bounds is what makes counting slow, not where they lie.
constexpr const char* kBoundsReason =
    "weiter hinaus dauert das Abzählen der passenden Aufgaben zu lange";

std::vector<Option> makeTable() {
  std::vector<Option> t;
  // The tasks.
  {
    // The kinds of task, from the table of kinds, in its order.
    Option task{.name = "task",
                .type = OptionType::List,
                .codeId = 10,
                .label = "Art der Aufgaben",
                .valueName = "ART[,ART]",
                .help =
                    "Art der Aufgaben, mehrere mit Komma, in dieser "
                    "Reihenfolge: ",
                .fallback = "slope"};
    for (const TaskKind* kind : taskKinds()) {
      task.choices.push_back({kind->name(), kind->description()});
    }
    task.apply = [](const OptionValue& v, SheetRequest* r) {
      r->settings.kinds.clear();
      for (const int i : v.chosen) {
        r->settings.kinds.push_back(taskKinds()[static_cast<std::size_t>(i)]);
      }
    };
    task.current = [](const TaskSettings& s) {
      if (s.kinds.empty() ||
          (s.kinds.size() == 1 && s.kinds[0] == taskKinds()[0])) {
        return std::string();
      }
      std::string names;
      for (const TaskKind* kind : s.kinds) {
        if (!names.empty()) names += ",";
        names += kind->name();
      }
      return names;
    };
    t.push_back(std::move(task));
  }
  t.push_back(
      {.name = "lower",
       .type = OptionType::Whole,
       .codeId = 1,
       .label = "Untere Grenze",
       .valueName = "N",
       .help = "Untere Grenze aller gegebenen Zahlen und, wenn nicht "
               "anders angegeben, der Berührpunkte (Vorgabe -5, höchstens "
               "±100000)",
       .fallback = "-5",
       .min = -kSheetMagnitude,
       .max = kSheetMagnitude,
       .limitReason = kBoundsReason,
       .apply =
           [](const OptionValue& v, SheetRequest* r) {
             r->settings.bounds.lower = static_cast<std::int32_t>(v.whole);
           },
       .current =
           [](const TaskSettings& s) {
             return s.bounds.lower == -5 ? std::string()
                                         : whole(s.bounds.lower);
           }});
  t.push_back(
      {.name = "upper",
       .type = OptionType::Whole,
       .codeId = 2,
       .label = "Obere Grenze",
       .valueName = "N",
       .help = "Obere Grenze (Vorgabe 5)",
       .fallback = "5",
       .min = -kSheetMagnitude,
       .max = kSheetMagnitude,
       .limitReason = kBoundsReason,
       .codeMirrors = "lower",
       .apply =
           [](const OptionValue& v, SheetRequest* r) {
             r->settings.bounds.upper = static_cast<std::int32_t>(v.whole);
           },
       .current =
           [](const TaskSettings& s) {
             return s.bounds.upper == 5 ? std::string() : whole(s.bounds.upper);
           }});
  // The ranges of the touching points, each side following the bounds
  // unless given.
  struct Side {
    const char* name;
    const char* label;
    const char* help;
    int codeId;
    std::int64_t limit;
    void (*apply)(const OptionValue&, SheetRequest*);
    std::string (*current)(const TaskSettings&);
  };
  const Side sides[] = {
      {"x-lower", "Berührpunkte: kleinstes x",
       "Kleinstes x eines Berührpunkts (Vorgabe: --lower)", 11, kSheetMagnitude,
       [](const OptionValue& v, SheetRequest* r) {
         Bounds b = r->settings.x.value_or(r->settings.bounds);
         b.lower = static_cast<std::int32_t>(v.whole);
         r->settings.x = b;
       },
       [](const TaskSettings& s) {
         return s.x && s.x->lower != s.bounds.lower ? whole(s.x->lower)
                                                    : std::string();
       }},
      {"x-upper", "Berührpunkte: größtes x",
       "Größtes x eines Berührpunkts (Vorgabe: --upper)", 12, kSheetMagnitude,
       [](const OptionValue& v, SheetRequest* r) {
         Bounds b = r->settings.x.value_or(r->settings.bounds);
         b.upper = static_cast<std::int32_t>(v.whole);
         r->settings.x = b;
       },
       [](const TaskSettings& s) {
         return s.x && s.x->upper != s.bounds.upper ? whole(s.x->upper)
                                                    : std::string();
       }},
      {"y-lower", "Berührpunkte: kleinstes y",
       "Kleinstes y eines Berührpunkts (Vorgabe: --lower)", 13,
       kOrdinateMagnitude,
       [](const OptionValue& v, SheetRequest* r) {
         Bounds b = r->settings.y.value_or(r->settings.bounds);
         b.lower = static_cast<std::int32_t>(v.whole);
         r->settings.y = b;
       },
       [](const TaskSettings& s) {
         return s.y && s.y->lower != s.bounds.lower ? whole(s.y->lower)
                                                    : std::string();
       }},
      {"y-upper", "Berührpunkte: größtes y",
       "Größtes y eines Berührpunkts (Vorgabe: --upper)", 14,
       kOrdinateMagnitude,
       [](const OptionValue& v, SheetRequest* r) {
         Bounds b = r->settings.y.value_or(r->settings.bounds);
         b.upper = static_cast<std::int32_t>(v.whole);
         r->settings.y = b;
       },
       [](const TaskSettings& s) {
         return s.y && s.y->upper != s.bounds.upper ? whole(s.y->upper)
                                                    : std::string();
       }},
  };
  for (const Side& side : sides) {
    t.push_back({.name = side.name,
                 .type = OptionType::Whole,
                 .codeId = side.codeId,
                 .label = side.label,
                 .valueName = "N",
                 .help = side.help,
                 .min = -side.limit,
                 .max = side.limit,
                 .apply = side.apply,
                 .current = side.current});
  }
  t.push_back(
      {.name = "degree",
       .type = OptionType::Choice,
       .codeId = 5,
       .label = "Grad",
       .valueName = "2|3",
       .help = "Nur Parabeln 2. Grades (a3 = 0) oder nur echte 3. Grades",
       .choices = {{"2", "nur Parabeln 2. Grades"},
                   {"3", "nur echte 3. Grades"}},
       .apply =
           [](const OptionValue& v, SheetRequest* r) {
             r->settings.degree = v.chosen[0] == 0 ? 2 : 3;
           },
       .current =
           [](const TaskSettings& s) {
             return s.degree == 0 ? std::string() : whole(s.degree);
           }});
  t.push_back(
      {.name = "points",
       .type = OptionType::Choice,
       .codeId = 4,
       .label = "Berührpunkte",
       .valueName = "1|2",
       .help = "Nur Aufgaben mit genau 1 oder genau 2 Berührpunkten",
       .choices = {{"1", "genau einer"}, {"2", "genau zwei"}},
       .apply = [](const OptionValue& v,
                   SheetRequest* r) { r->settings.points = v.chosen[0] + 1; },
       .current =
           [](const TaskSettings& s) {
             return s.points == 0 ? std::string() : whole(s.points);
           }});
  t.push_back({.name = "all",
               .type = OptionType::Flag,
               .codeId = 3,
               .label = "Auch Aufgaben ohne Berührpunkt",
               .help =
                   "Auch Aufgaben ohne Berührpunkt (sonst nur solche mit einem "
                   "oder zwei)",
               .apply = [](const OptionValue&,
                           SheetRequest* r) { r->settings.all = true; },
               .current =
                   [](const TaskSettings& s) {
                     return s.all ? std::string("1") : std::string();
                   }});
  t.push_back(
      {.name = "repeat-shapes",
       .type = OptionType::Flag,
       .codeId = 6,
       .label = "Aufgaben erlauben, die sich nur in a0 unterscheiden",
       .help = "Aufgaben erlauben, die sich nur in a0 unterscheiden",
       .apply = [](const OptionValue&,
                   SheetRequest* r) { r->settings.repeatShapes = true; },
       .current =
           [](const TaskSettings& s) {
             return s.repeatShapes ? std::string("1") : std::string();
           }});
  t.push_back({.name = "count",
               .shortName = 'n',
               .type = OptionType::Whole,
               .codeId = 7,
               .label = "Anzahl der Aufgaben",
               .valueName = "N",
               .help = "Anzahl der Aufgaben je Fassung (Vorgabe 10)",
               .fallback = "10",
               .min = 1,
               .max = kMaxTasks,
               .apply = [](const OptionValue& v,
                           SheetRequest* r) { r->settings.count = v.whole; },
               .current =
                   [](const TaskSettings& s) {
                     return s.count == 10 ? std::string() : whole(s.count);
                   }});
  t.push_back(
      {.name = "versions",
       .type = OptionType::Whole,
       .codeId = 8,
       .label = "Fassungen (Gruppen)",
       .valueName = "N",
       .help = "Anzahl der Fassungen (Gruppe A, B, ...), 1 bis 100; Aufgabe i "
               "ist in jeder Fassung von derselben Art (Vorgabe 1)",
       .fallback = "1",
       .min = 1,
       .max = kMaxVersions,
       .apply =
           [](const OptionValue& v, SheetRequest* r) {
             r->settings.versions = static_cast<int>(v.whole);
           },
       .current =
           [](const TaskSettings& s) {
             return s.versions == 1 ? std::string() : whole(s.versions);
           }});
  t.push_back({.name = "formula",
               .type = OptionType::Choice,
               .codeId = 15,
               .label = "Lösungsformel",
               .valueName = "pq|abc",
               .help =
                   "Quadratische Gleichungen in der Lösung mit der p-q-Formel "
                   "(Vorgabe) oder der abc-Formel (Mitternachtsformel) lösen",
               .fallback = "pq",
               .choices = {{"pq", "p-q-Formel"}, {"abc", "abc-Formel"}},
               .apply =
                   [](const OptionValue& v, SheetRequest* r) {
                     r->settings.formula =
                         v.chosen[0] == 0 ? Formula::PQ : Formula::ABC;
                   },
               .current =
                   [](const TaskSettings& s) {
                     return s.formula == Formula::ABC ? std::string("abc")
                                                      : std::string();
                   }});
  t.push_back(
      {.name = "axes",
       .type = OptionType::Flag,
       .codeId = 16,
       .label = "Schnittpunkte mit den Achsen und Dreiecksfläche",
       .help = "Zu jeder Tangente (Normale) auch ihre Schnittpunkte mit den "
               "Koordinatenachsen und den Flächeninhalt des Dreiecks, das sie "
               "mit ihnen bildet",
       .apply = [](const OptionValue&,
                   SheetRequest* r) { r->settings.axes = true; },
       .current =
           [](const TaskSettings& s) {
             return s.axes ? std::string("1") : std::string();
           }});
  t.push_back({.name = "angle",
               .type = OptionType::Flag,
               .codeId = 17,
               .label = "Steigungswinkel",
               .help =
                   "Zu jeder Tangente (Normale) auch ihren Steigungswinkel in "
                   "Grad, auf eine Nachkommastelle",
               .apply = [](const OptionValue&,
                           SheetRequest* r) { r->settings.angle = true; },
               .current =
                   [](const TaskSettings& s) {
                     return s.angle ? std::string("1") : std::string();
                   }});
  t.push_back({.name = "seed",
               .type = OptionType::Seed,
               .label = "Nummer der Serie",
               .valueName = "S",
               .help = "Nummer der Serie, 0 bis 2^64-1; dieselbe Nummer ergibt "
                       "dieselben Aufgaben (Vorgabe: zufällig, sechsstellig)",
               .apply = [](const OptionValue& v, SheetRequest* r) {
                 r->seed = v.seed;
                 r->seedGiven = true;
               }});
  t.push_back(
      {.name = "in-order",
       .type = OptionType::Flag,
       .codeId = 9,
       .label = "Die ersten Aufgaben in der Reihenfolge der Suche",
       .help = "Die ersten Aufgaben in der Reihenfolge der Suche statt einer "
               "zufälligen Auswahl",
       .apply = [](const OptionValue&,
                   SheetRequest* r) { r->settings.inOrder = true; },
       .current =
           [](const TaskSettings& s) {
             return s.inOrder ? std::string("1") : std::string();
           }});
  t.push_back({.name = "code",
               .type = OptionType::Text,
               .label = "Code (aus der Fußzeile; legt die Aufgaben fest)",
               .valueName = "CODE",
               .help =
                   "Die Aufgaben eines Blattes wieder erzeugen: der Code aus "
                   "seiner Fußzeile. Nur mit Optionen der Darstellung",
               .current =  // read before the others: see readRequest
               nullptr});

  // The presentation.
  t.push_back({.name = "format",
               .shortName = 'f',
               .type = OptionType::Format,
               .label = "Format",
               .valueName = "F",
               .current =  // chosen with --output's extension: readRequest
               nullptr});
  t.push_back({.name = "output",
               .shortName = 'o',
               .type = OptionType::File,
               .label = "Datei",
               .valueName = "DATEI",
               .help =
                   "Das Blatt in diese Datei schreiben (- oder ohne: auf die "
                   "Standardausgabe)",
               .fallback = "-",
               .apply = [](const OptionValue& v, SheetRequest* r) {
                 r->output = v.text == "-" ? std::string() : v.text;
               }});
  t.push_back(
      {.name = "key",
       .type = OptionType::Choice,
       .label = "Lösungen",
       .valueName = "K",
       .help = "Lösungen: separate (nach allen Aufgaben), inline (unter jeder "
               "Aufgabe) oder none",
       .fallback = "separate",
       .choices = {{"separate", "am Ende, auf neuer Seite"},
                   {"inline", "unter jeder Aufgabe"},
                   {"none", "keine"}},
       .apply = [](const OptionValue& v, SheetRequest* r) {
         const KeyMode modes[] = {KeyMode::Separate, KeyMode::Inline,
                                  KeyMode::None};
         r->sheet.key = modes[v.chosen[0]];
       }});
  t.push_back(
      {.name = "key-file",
       .type = OptionType::File,
       .label = "Datei der Lösungen",
       .valueName = "DATEI",
       .help = "Die Lösungen in diese Datei schreiben, im selben Format; das "
               "Blatt hat dann keine",
       .apply = [](const OptionValue& v, SheetRequest* r) {
         r->keyFile = v.text;
       }});
  t.push_back({.name = "title",
               .type = OptionType::Text,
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
  t.push_back({.name = "no-graphs",
               .type = OptionType::Flag,
               .label = "Graphen in den Lösungen",
               .help = "Keine Graphen in den Lösungen",
               .apply = [](const OptionValue&, SheetRequest* r) {
                 r->sheet.graphs = false;
               }});
  t.push_back({.name = "no-name-line",
               .type = OptionType::Flag,
               .label = "Zeile für Name, Klasse und Datum",
               .help = "Keine Zeile für Name, Klasse und Datum",
               .apply = [](const OptionValue&, SheetRequest* r) {
                 r->sheet.page.nameLine = false;
               }});
  t.push_back({.name = "no-marks",
               .type = OptionType::Flag,
               .label = "Punkte je Aufgabe und gesamt",
               .help = "Keine Punkte je Aufgabe und gesamt",
               .apply = [](const OptionValue&, SheetRequest* r) {
                 r->sheet.page.marks = false;
               }});
  t.push_back({.name = "space",
               .type = OptionType::Centimetres,
               .label = "Platz zum Rechnen nach jeder Aufgabe (cm)",
               .valueName = "CM",
               .help =
                   "So viele Zentimeter Platz zum Rechnen nach jeder Aufgabe "
                   "(Vorgabe 0)",
               .fallback = "0",
               .max = 200,
               .apply = [](const OptionValue& v, SheetRequest* r) {
                 r->sheet.page.spaceMm = static_cast<int>(v.whole);
               }});
  return t;
}

}  // namespace

const std::vector<Option>& options() {
  static const std::vector<Option> table = makeTable();
  return table;
}

const Option* optionNamed(std::string_view name) {
  for (const Option& o : options()) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

std::string dashed(const Option& option) {
  return std::string("--") + option.name;
}

OptionValues taskValues(const TaskSettings& settings) {
  OptionValues out;
  for (const Option& o : options()) {
    if (o.codeId == 0 || !o.current) continue;
    std::string value = o.current(settings);
    if (value.empty()) continue;
    out.emplace_back(dashed(o), o.type == OptionType::Flag ? "" : value);
  }
  return out;
}

}  // namespace tangent::sheet
