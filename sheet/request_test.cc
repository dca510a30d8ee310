/*
 * Feeds option lists to the reading of a request and to the making of its sheet, and compares what
 * comes out with fixed values. The lists pass through read, which expects a request, or refusal,
 * which expects an error line, so that the tests handle plain requests and strings. Settings are
 * also turned into codes and back, to show that a code is held to the same limits as typed
 * options. German messages are compared word for word, wholly or in part, so a changed wording,
 * limit or format list must be changed here too. The last two tests go on to draw tasks.
 */
#include "sheet/request.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sheet/code.h"

namespace tangent::sheet {
namespace {

// Every number of every task of the sheet, to compare two sheets by.
std::string numbers(const Sheet& sheet) {
  // Title, page and key stay out of the string, so sheets that differ only in presentation compare
  // equal; the code at its head brings in the settings and the seed.
  std::ostringstream out;
  out << sheet.code << ":";
  for (const auto& version : sheet.versions) {
    for (const Task& t : version) {
      // The given slope can be asked of each task because no step compared below sets --task, and
      // without it a sheet holds tangents of a given slope alone.
      out << " " << t.a0 << " " << t.a1 << " " << t.a2 << " " << t.a3 << " "
          << t.gives<GivenSlope>().m;
      for (const Touch& a : t.touches) out << " (" << a.x << "|" << a.y << ")";
      out << ";";
    }
  }
  return out.str();
}

SheetRequest read(const OptionValues& values) {
  // The check does not end the test, so a refused request is replaced by a default one instead of
  // calling value() on a failure, where std::get would throw. The error after << is evaluated only
  // if the check fails, since a good result has none.
  const Result<SheetRequest> request = readRequest(values);
  EXPECT_TRUE(request.ok()) << request.error();
  return request.ok() ? request.value() : SheetRequest();
}

// Options that are wrongly accepted give an empty string, which then also fails the caller's
// comparison with its message.
std::string refusal(const OptionValues& values) {
  const Result<SheetRequest> request = readRequest(values);
  EXPECT_FALSE(request.ok());
  return request.ok() ? std::string() : request.error();
}

TEST(Request, NoOptionsGiveTheCommandsDefaults) {
  const SheetRequest r = read({});
  EXPECT_EQ(r.settings.bounds.lower, -5);
  EXPECT_EQ(r.settings.bounds.upper, 5);
  EXPECT_EQ(r.settings.count, 10);
  EXPECT_EQ(r.settings.versions, 1);
  // The flag tells a typed seed of 0 from the field's default of 0.
  EXPECT_FALSE(r.seedGiven);
  // The name is a C string: EXPECT_EQ would compare addresses, not characters.
  EXPECT_STREQ(r.format->name, "text");
  EXPECT_EQ(r.sheet.key, KeyMode::Separate);
  EXPECT_EQ(r.sheet.title,
            "Tangenten mit vorgegebener Steigung an Graphen ganzrationaler "
            "Funktionen");
  EXPECT_TRUE(r.output.empty());
}

TEST(Request, ValuesAndFlagsAreRead) {
  // Flags come with an empty value, and the two --count entries stand apart, so the later one must
  // win wherever it stands.
  const SheetRequest r = read({{"--degree", "3"},
                               {"--count", "8"},
                               {"--versions", "2"},
                               {"--seed", "418213"},
                               {"--all", ""},
                               {"--no-marks", ""},
                               {"--space", "2,5"},
                               {"--key", "inline"},
                               {"--format", "html"},
                               {"--count", "9"},
                               {"--title", "Blatt 3"}});
  EXPECT_EQ(r.settings.degree, 3);
  EXPECT_EQ(r.settings.count, 9);  // the last value of a name counts
  EXPECT_EQ(r.settings.versions, 2);
  EXPECT_TRUE(r.seedGiven);
  EXPECT_EQ(r.seed, 418213u);
  EXPECT_TRUE(r.settings.all);
  EXPECT_FALSE(r.sheet.page.marks);
  EXPECT_TRUE(r.sheet.page.nameLine);
  // The option is given in centimetres, here with a decimal comma, and held in millimetres: 2,5
  // becomes 25.
  EXPECT_EQ(r.sheet.page.spaceMm, 25);
  EXPECT_EQ(r.sheet.key, KeyMode::Inline);
  EXPECT_STREQ(r.format->name, "html");
  EXPECT_EQ(r.sheet.title, "Blatt 3");
}

// What a code and a link hold: the task options whose value differs from
// their fallback, where a range's fallback is its bound's value, given or
// not.
TEST(Request, TaskValuesAreWhatDiffersFromTheFallbacks) {
  const struct {
    OptionValues given, held;
  } cases[] = {
      {{{"--count", "10"}, {"--formula", "pq"}, {"--task", "slope"}}, {}},
      {{{"--formula", "abc"}, {"--task", "slope,normal"}, {"--angle", ""}},
       {{"--task", "slope,normal"}, {"--formula", "abc"}, {"--angle", ""}}},
      {{{"--degree", "3"}, {"--points", "1"}},
       {{"--degree", "3"}, {"--points", "1"}}},
      // A range at its bound is no range of its own ...
      {{{"--x-lower", "-5"}, {"--y-upper", "5"}}, {}},
      {{{"--lower", "-10"}, {"--x-lower", "-10"}}, {{"--lower", "-10"}}},
      // ... but one at the bound's fallback, where the bound is another, is.
      {{{"--lower", "-10"}, {"--x-lower", "-5"}},
       {{"--lower", "-10"}, {"--x-lower", "-5"}}},
      {{{"--upper", "8"}, {"--y-lower", "2"}},
       {{"--upper", "8"}, {"--y-lower", "2"}}},
      // The presentation and the seed are none of them.
      {{{"--seed", "3"}, {"--title", "T"}, {"--no-graphs", ""}}, {}},
  };
  for (const auto& c : cases) {
    // The order counts too: the second case types --formula before --task, but --task is expected
    // first, so the list does not follow the order of typing.
    EXPECT_EQ(taskValues(read(c.given).settings), c.held)
        << ::testing::PrintToString(c.given);
  }
}

TEST(Request, ACodeGivesItsSettingsAndSeed) {
  TaskSettings s;
  s.degree = 3;
  s.count = 8;
  s.versions = 2;
  // A presentation option may stand beside --code, since the code holds only task settings and
  // seed; --seed beside it is refused, as the next test shows.
  const SheetRequest r =
      read({{"--code", encodeCode(s, 418213)}, {"--no-graphs", ""}});
  EXPECT_EQ(r.settings.degree, 3);
  EXPECT_EQ(r.settings.versions, 2);
  EXPECT_EQ(r.seed, 418213u);
  EXPECT_TRUE(r.seedGiven);
  EXPECT_FALSE(r.sheet.graphs);
}

// Each message begins with the option it names, so that a form can show
// it beside that setting.
TEST(Request, MistakesNameTheirOption) {
  const struct {
    OptionValues values;
    std::string message;
  } cases[] = {
      {{{"--lower", "abc"}}, "--lower: „abc“ ist keine ganze Zahl"},
      {{{"--upper", "200000"}},
       "--upper: 200000 liegt nicht zwischen -100000 und 100000 (weiter "
       "hinaus dauert das Abzählen der passenden Aufgaben zu lange)"},
      {{{"--space", "-0.5"}}, "--space: -0.5 liegt nicht zwischen 0 und 20"},
      {{{"--x-lower", "3"}, {"--x-upper", "1"}},
       "--x-upper muss mindestens so groß sein wie --x-lower (3 und 1)"},
      {{{"--formula", "pqr"}},
       "--formula: „pqr“ ist nicht erlaubt (pq oder abc)"},
      {{{"--count", "0"}}, "--count: 0 liegt nicht zwischen 1 und 50000"},
      {{{"--degree", "4"}}, "--degree: „4“ ist nicht erlaubt (2 oder 3)"},
      {{{"--seed", ""}}, "--seed: der Wert ist leer"},
      {{{"--all", "1"}}, "--all: diese Option nimmt keinen Wert"},
      {{{"--frob", "1"}}, "unbekannte Option: --frob"},
      {{{"--code", "ABC"}, {"--seed", "1"}},
       "--seed geht nicht zusammen mit --code: der Code legt die Aufgaben "
       "schon fest"},
      {{{"--format", "pdf"}},
       "--format: „pdf“ ist nicht erlaubt (text, csv, latex, html, moodle, "
       "odt oder docx)"},
      {{{"--versions", "2"}, {"--in-order", ""}},
       "--in-order geht nicht zusammen mit --versions: Fassungen werden "
       "zufällig gezogen"},
      {{{"--space", "30"}}, "--space: 30 liegt nicht zwischen 0 und 20"},
  };
  for (const auto& c : cases) {
    // The whole line must match. With --code and --seed together, the clash is the mistake
    // reported, whatever ABC would be as a code.
    EXPECT_EQ(refusal(c.values), c.message) << c.values[0].first;
  }
}

// What a format writes is bounded before any work, typed as in a code: a
// sheet past a format's limit is refused with it, one at the limit read.
TEST(Request, WhatAFormatCannotWriteInAMinuteIsRefusedTypedAndByCode) {
  // Task and page options are kept apart because only the former fit into a code. The products
  // decide: 1000 times 33 is 33000, above 15000 for docx, and 1000 times 51 is 51000, above
  // kMaxTasks.
  const struct {
    OptionValues task;  // what a code holds
    OptionValues page;  // what goes beside it
    std::string message;
  } refused[] = {
      {{{"--count", "1000"},
        {"--versions", "33"},
        {"--lower", "-1000"},
        {"--upper", "1000"}},
       {{"--format", "docx"}},
       "--count mal --versions: 33000 Aufgaben mit Graphen sind für das "
       "Format docx zu viele; es schreibt höchstens 15000"},
      {{{"--count", "35001"}},
       {{"--format", "html"}, {"--key", "inline"}},
       "35001 Aufgaben mit Graphen sind für das Format html zu viele"},
      {{{"--count", "1000"}, {"--versions", "51"}},
       {{"--format", "csv"}},
       "--count mal --versions ergibt mehr als 50000 Aufgaben"},
  };
  for (const auto& c : refused) {
    OptionValues typed = c.task;
    typed.insert(typed.end(), c.page.begin(), c.page.end());
    const std::string error = refusal(typed);
    // A part of the line is enough, so the text around it may differ between typed options and a
    // code.
    EXPECT_NE(error.find(c.message), std::string::npos)
        << c.message << "\ngot: " << error;
    OptionValues coded = {{"--code", encodeValues(c.task, 7)}};
    coded.insert(coded.end(), c.page.begin(), c.page.end());
    const std::string byCode = refusal(coded);
    EXPECT_NE(byCode.find(c.message), std::string::npos)
        << c.message << "\nby code: " << byCode;
  }
  // The html case of 1000 times 35 is 35000, one task below the refused 35001. Without graphs in
  // docx, or without a key in html, the full 50000 are accepted.
  const OptionValues atTheLimit[] = {
      {{"--count", "15000"}, {"--format", "docx"}},
      {{"--count", "1000"},
       {"--versions", "50"},
       {"--format", "docx"},
       {"--no-graphs", ""}},
      {{"--count", "1000"}, {"--versions", "35"}, {"--format", "html"}},
      {{"--count", "1000"},
       {"--versions", "50"},
       {"--format", "html"},
       {"--key", "none"}},
      {{"--count", "1000"}, {"--versions", "50"}, {"--format", "odt"}},
      {{"--count", "1000"}, {"--versions", "50"}, {"--format", "latex"}},
  };
  // The check inside read is the whole test; no sheet is drawn, so 50000 tasks cost little here.
  for (const OptionValues& values : atTheLimit) read(values);
}

TEST(Request, TooFewMatchingIsSaidWhenTheSheetIsMade) {
  // 1000 tasks are within every size limit, so reading succeeds; only the draw finds that the
  // default bounds hold 538 shapes.
  const SheetRequest r = read({{"--count", "1000"}});
  const Result<Sheet> few = makeSheet(r, 1);
  // This must end the test, as error() on a good result would throw.
  ASSERT_FALSE(few.ok());
  EXPECT_NE(few.error().find("nur 538 Aufgaben verschiedener Form"),
            std::string::npos)
      << few.error();
  const SheetRequest ok = read({{"--count", "3"}, {"--versions", "2"}});
  const Result<Sheet> made = makeSheet(ok, 1);
  ASSERT_TRUE(made.ok()) << made.error();
  const Sheet& sheet = made.value();
  EXPECT_EQ(sheet.versions.size(), 2u);
  EXPECT_EQ(sheet.versions[1].size(), 3u);
  // The code carries the seed handed to makeSheet, as the request was given none.
  EXPECT_EQ(sheet.code, encodeCode(ok.settings, 1));
}

// The web page changes one setting at a time; each sheet from the one
// maker, which keeps its count, is the sheet made afresh, also after a
// refusal and after a count of another search.
TEST(Request, AMakerThatKeepsItsCountMakesTheSheetsOfAFreshOne) {
  // The order matters, since each step meets what the earlier ones left in the maker: the refused
  // 200 is followed by the same count with --repeat-shapes, and the last step returns to the first
  // one's options.
  const OptionValues steps[] = {
      {{"--seed", "7"}},
      {{"--seed", "8"}, {"--count", "12"}},
      {{"--seed", "8"}, {"--count", "12"}, {"--title", "Neu"}},
      {{"--seed", "8"}, {"--count", "200"}},  // too many for this search
      {{"--seed", "8"}, {"--count", "200"}, {"--repeat-shapes", ""}},
      {{"--seed", "8"}, {"--degree", "3"}},
      {{"--seed", "8"}, {"--degree", "3"}, {"--points", "2"}},
      {{"--seed", "8"}, {"--degree", "3"}, {"--all", ""}},
      {{"--seed", "8"}, {"--lower", "-6"}, {"--versions", "3"}},
      {{"--seed", "8"}, {"--lower", "-6"}, {"--upper", "4"}},
      {{"--count", "4"}, {"--in-order", ""}},
      {{"--seed", "7"}},
  };
  // Declared outside the loop, so that its spaces last from step to step.
  SheetMaker maker;
  for (const OptionValues& step : steps) {
    const SheetRequest r = read(step);
    const Result<Sheet> kept = maker.make(r, r.seed);
    const Result<Sheet> fresh = makeSheet(r, r.seed);
    // Both must agree before either branch reads value() or error() from the two.
    ASSERT_EQ(kept.ok(), fresh.ok());
    if (kept.ok()) {
      EXPECT_EQ(numbers(kept.value()), numbers(fresh.value()))
          << step.back().first;
    } else {
      EXPECT_EQ(kept.error(), fresh.error());
    }
  }
}

}  // namespace
}  // namespace tangent::sheet
