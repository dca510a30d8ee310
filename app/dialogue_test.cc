#include "app/dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/memory_console.h"
#include "testing/transcript_check.h"

namespace tangent {
namespace {

// A console over `input`, handed out in small pieces so that reads cross
// refills, with the output kept in memory.
struct Fixture {
  explicit Fixture(std::string input) : source(std::move(input), 3) {}
  std::string rest() {
    std::string r;
    for (int c; (c = console.get()) != Console::kEnd;)
      r += static_cast<char>(c);
    return r;
  }
  StringSource source;
  StringSink sink;
  Console console{source, sink};
};

TEST(ReadBound, Table) {
  struct Case {
    const char* input;
    std::int32_t expected;
    const char* pending;  // what is left for the next read
  };
  const Case cases[] = {
      {"-3\n", -3, "\n"},
      {"  \t\n\r\v\f 7x", 7, "x"},
      {"+12 5", 12, " 5"},
      {"0042", 42, ""},
      {"2147483647\n", 2147483647, "\n"},
      {"-2147483648\n", -2147483648, "\n"},
      {"2147483648\n", 99, "\n"},  // too large: keeps the bound
      {"-2147483649\n", 99, "\n"},
      {"99999999999999999999999999", 99, ""},
      {"abc\n", 99, "abc\n"},  // not a number: nothing taken
      {"a", 99, "a"},
      {"-\n", 99, "\n"},  // a sign alone is taken
      {"- 5", 99, " 5"},
      {"+-5", 99, "-5"},
      {"--5", 99, "-5"},
      {"   ", 99, ""},
      {"", 99, ""},
      {"12\xFC", 12, "\xFC"},
  };
  for (const Case& c : cases) {
    Fixture f(c.input);
    EXPECT_EQ(readBound(f.console, 99), c.expected) << c.input;
    EXPECT_EQ(f.rest(), c.pending) << c.input;
  }
}

TEST(ReadBound, NulIsNoDigit) {
  Fixture f(
      std::string("\0"
                  "5",
                  2));
  EXPECT_EQ(readBound(f.console, 99), 99);
  EXPECT_EQ(f.rest(), std::string("\0"
                                  "5",
                                  2));
}

TEST(ReadBound, AThousandDigitsAreTakenWhole) {
  Fixture f(std::string(1000, '7') + "\n5\n");
  EXPECT_EQ(readBound(f.console, -5), -5);
  EXPECT_EQ(readBound(f.console, 5), 5);
  EXPECT_EQ(f.rest(), "\n");
}

TEST(ReadAnswers, Table) {
  struct Case {
    const char* input;
    char first;  // after readFirstAnswer from 'n'
    char fresh;  // after readFreshAnswer from `first`
    const char* pending;
  };
  const Case cases[] = {
      {"n\nj\n\n", 'n', 'j', "\n"},          // the n's line end is no reply
      {"nein\nja bitte\nK", 'n', 'j', "K"},  // rest of both lines dropped
      {"\nj\nK", '\n', 'j', "K"},            // empty first reply: no drop
      {"\n\nK", '\n', '\n', "K"},            // empty second reply means no
      {"J\nj\n", 'J', 'j', ""},
      {"j\r\nj\r\nK", 'j', 'j', "K"},
      {"", 'n', 'n', ""},   // ended: answers stay
      {"j", 'j', 'j', ""},  // ended: the first stays in force
      {"j\n", 'j', 'j', ""},
      {"n\n\xFC\nK", 'n', '\xFC', "K"},
  };
  for (const Case& c : cases) {
    Fixture f(c.input);
    const char first = readFirstAnswer(f.console, 'n');
    EXPECT_EQ(first, c.first) << c.input;
    EXPECT_EQ(readFreshAnswer(f.console, first), c.fresh) << c.input;
    EXPECT_EQ(f.rest(), c.pending) << c.input;
  }
}

TEST(WaitForKey, TakesExactlyOneByte) {
  Fixture f("\n\nx");
  waitForKey(f.console);
  EXPECT_EQ(f.rest(), "\nx");
  waitForKey(f.console);  // ended input does not wait
}

TEST(ShowExercise, WritesEachKind) {
  struct Case {
    Exercise e;
    TangentSolution s;
    const char* lastLines;
  };
  const Case cases[] = {
      {{-5, -4, -3, 0, 2}, {TouchCount::One, -1, -4}, "B(-1 | -4)\n"},
      {{-7, -5, 3, 2, 7},
       {TouchCount::Two, 1, -7, -2, -1},
       "B1(1 | -7) und B2(-2 | -1)\n\n"},
      {{-5, -4, -3, -2, -1},
       {TouchCount::None},
       "Es gibt keine Tangente der Steigung -1 an die Parabel\n"},
  };
  for (const Case& c : cases) {
    Fixture f("");
    showExercise(f.console, c.e, c.s);
    f.console.flush();
    char line2[200];
    std::snprintf(line2, sizeof line2,
                  "f(x) = %.0f + %.0f*x + %.0f*x*x + %.0f*x*x*x\n"
                  "wird durch Parallelen zur Geraden mit Steigung %.0f\n",
                  c.e.a0, c.e.a1, c.e.a2, c.e.a3, c.e.slope);
    EXPECT_EQ(
        f.sink.text,
        std::string("Die Parabel 3. Grades mit der Funktionsgleichung:\n") +
            line2 + "in den folgenden Punkten beruehrt:\n" + c.lastLines +
            "Weitere Aufgabe mit Loesung: Bitte Taste druecken\n\n");
  }
}

// A search that offers the same exercise three times and counts how many
// times it got to offer one.
SearchFunction searchThreeTimes(std::int64_t& calls) {
  return [&calls](const SearchSettings&, const ExerciseSink& sink) {
    const Exercise e{-5, -4, -3, 0, 2};
    const TangentSolution s{TouchCount::One, -1, -4};
    for (calls = 0; calls < 3;) {
      ++calls;
      if (!sink(e, s)) break;
    }
    return calls;
  };
}

TEST(RunDialogue, OutputFailureStopsTheSearchAndKeepsWhatWasWritten) {
  // The replies come in a read of their own, so the questions are flushed
  // first and the failure comes while the exercises are shown.
  std::int64_t calls = 0;
  StringSink reference;
  {
    StringSource source("n\nj\n", 2);
    Console console(source, reference);
    ASSERT_TRUE(runDialogue(console, searchThreeTimes(calls)));
  }
  const std::size_t room = reference.text.find("Weitere") + 10;
  StringSink sink(room);
  StringSource source("n\nj\n", 2);
  Console console(source, sink);
  EXPECT_FALSE(runDialogue(console, searchThreeTimes(calls)));
  EXPECT_EQ(console.error(), "No space left on device");
  EXPECT_EQ(sink.text, reference.text.substr(0, room));
  EXPECT_EQ(calls, 1);
}

TEST(RunDialogue, InputEndingAtAnyByteEndsTheRunCleanly) {
  const std::string session = "j\n-3\n3\nj\n\n\n\n";
  for (std::size_t end = 0; end <= session.size(); ++end) {
    StringSource source(session.substr(0, end), 1);
    StringSink sink;
    Console console(source, sink);
    EXPECT_TRUE(runDialogue(console)) << end;
    EXPECT_EQ(checkTranscript(sink.text), "") << "input of " << end << " bytes";
  }
}

// A search that finds nothing and keeps the settings it was given.
SearchFunction remember(SearchSettings& seen) {
  return [&seen](const SearchSettings& s, const ExerciseSink&) {
    seen = s;
    return std::int64_t{0};
  };
}

TEST(RunDialogue, AnyByteIsAReply) {
  struct Case {
    std::string input;
    std::int32_t lower, upper;
    bool require;
  };
  const Case cases[] = {
      {std::string("\0\nj\n", 4), -5, 5, true},  // NUL is no j
      {std::string("j\n\0\n", 4), -5, 5, true},  // NUL is no bound
      {"\xFF\n\xFCj\n", -5, 5, false},
      {"j\n\x80-1\n3\nj\n", -5, 5, false},  // both bounds meet 0x80
      {"j\r\n-1\r\n3\r\nj\r\n", -1, 3, true},
      {"j\n+-5\n", -5, -5, true},
      {"j\n--5\nn\n", -5, -5, false},
      {"j\n- 5\n\n", -5, 5, false},
      {"j\n2147483647 -2147483648\nj", 2147483647, -2147483648, true},
  };
  for (const Case& c : cases) {
    StringSource source(c.input);
    StringSink sink;
    Console console(source, sink);
    SearchSettings seenSettings;
    ASSERT_TRUE(runDialogue(console, remember(seenSettings)));
    EXPECT_EQ(seenSettings.bounds.lower, c.lower) << c.input;
    EXPECT_EQ(seenSettings.bounds.upper, c.upper) << c.input;
    EXPECT_EQ(seenSettings.requireTouchPoint, c.require) << c.input;
    EXPECT_EQ(checkTranscript(sink.text), "") << c.input;
  }
}

TEST(RunDialogue, AskedBoundsReachTheSearch) {
  SearchSettings seen;
  StringSource source("j\n 3\n-4 \nj\n");
  StringSink sink;
  Console console(source, sink);
  EXPECT_TRUE(runDialogue(
      console,
      [&seen](const SearchSettings& s, const ExerciseSink&) -> std::int64_t {
        seen = s;
        return 2147483648;
      }));
  EXPECT_EQ(seen.bounds.lower, 3);
  EXPECT_EQ(seen.bounds.upper, -4);
  EXPECT_TRUE(seen.requireTouchPoint);
  // The banner shows the bounds as they were at the start.
  EXPECT_NE(sink.text.find("zwischen den Grenzen -5 und 5\n"),
            std::string::npos);
  EXPECT_NE(sink.text.find("Es gibt 2147483648 Aufgaben"), std::string::npos);
}

}  // namespace
}  // namespace tangent
