// The built program against input and output that a careless or hostile
// user may give it: it ends by itself, exits 0 at the end of input and 1
// on an output failure, and keeps intact what it wrote before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/run_program.h"

namespace tangent::testing {
namespace {

const std::string kProgram = TANGENT_PROGRAM;
const std::string kGolden = TANGENT_GOLDEN_DIR;

// Without any reply the default bounds hold and nothing is filtered.
const std::string& noReplyTranscript() {
  static const std::string text = runProgram(kProgram, "").out;
  return text;
}

void expectCleanEnd(const RunResult& r) {
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.err, "");  // no sanitizer report either
}

TEST(HostileInput, OddRepliesGiveTheGoldenTranscripts) {
  struct Case {
    const char* what;
    std::string input;
    const char* golden;
  };
  const Case cases[] = {
      {"NUL as first reply", std::string("\0\nj\n", 4), "default_touching.txt"},
      {"bytes 0x80-0xFF as replies", "\xFC\xFF\nj\x80\n",
       "default_touching.txt"},
      {"NUL and high bytes as bounds", std::string("j\n\0\xFF\nj\n", 7),
       "asked_default_touching.txt"},
      {"sign then another sign", "j\n+-5\nj\n", "empty_range.txt"},
      {"two minus signs", "j\n--5\nj\n", "empty_range.txt"},
      {"sign, blank, digits", "j\n- 5\nj\n", "asked_default_touching.txt"},
      {"largest above smallest", "j\n2147483647\n-2147483648\nj\n",
       "empty_range.txt"},
  };
  for (const Case& c : cases) {
    const RunResult r = runProgram(kProgram, c.input);
    expectCleanEnd(r);
    EXPECT_TRUE(r.out == readFile(kGolden + "/" + c.golden)) << c.what;
  }
}

TEST(HostileInput, UnreadableInputCountsAsEnded) {
  ASSERT_NE(noReplyTranscript().find("Es gibt 21014 Aufgaben"),
            std::string::npos);
  for (Input input : {Input::Closed, Input::Directory}) {
    RunOptions options;
    options.input = input;
    const RunResult r = runProgram(kProgram, "", options);
    expectCleanEnd(r);
    EXPECT_TRUE(r.out == noReplyTranscript());
  }
}

// Writes `head`, `size` copies of `fill` and `tail` to a file, without
// ever holding it all, so the memory measured is the program's alone.
class BigFile {
 public:
  BigFile(const std::string& head, std::size_t size, char fill,
          const std::string& tail) {
    std::FILE* f = std::tmpfile();
    std::fputs(head.c_str(), f);
    const std::string chunk(1 << 20, fill);
    for (std::size_t done = 0; done < size; done += chunk.size()) {
      std::fwrite(chunk.data(), 1, std::min(chunk.size(), size - done), f);
    }
    std::fputs(tail.c_str(), f);
    std::fflush(f);
    file_ = f;
    path_ = "/proc/self/fd/" + std::to_string(fileno(f));
  }
  BigFile(const BigFile&) = delete;
  BigFile& operator=(const BigFile&) = delete;
  ~BigFile() { std::fclose(file_); }
  // Opened by the child before exec, so /proc/self is the child itself,
  // which inherits the descriptor.
  const std::string& path() const { return path_; }

 private:
  std::FILE* file_;
  std::string path_;
};

TEST(HostileInput, HugeRepliesAreStreamed) {
  const std::string boundQuestions =
      "untere Grenze eingeben\nobere Grenze eingeben\n";
  std::string withBoundQuestions = noReplyTranscript();
  withBoundQuestions.insert(withBoundQuestions.find("Wollen Sie nur Aufgaben"),
                            boundQuestions);
  const struct {
    const char* what;
    BigFile input;
    const std::string& expected;
  } cases[] = {
      // The rest of the first line is dropped; the input then ends.
      {"100 MB line without end",
       {"n", 100 << 20, 'x', ""},
       noReplyTranscript()},
      // Too large a bound keeps -5; the upper bound is 5 again.
      {"bound of 100 MB of digits",
       {"j\n", 100 << 20, '7', "\n5\nn\n"},
       withBoundQuestions},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.inputPath = c.input.path();
    options.measureMemory = true;
    const RunResult r = runProgram(kProgram, "", options);
    expectCleanEnd(r);
    EXPECT_TRUE(r.out == c.expected) << c.what;
    EXPECT_GT(r.peakResidentKb, 0) << c.what;
    EXPECT_LT(r.peakResidentKb, 50 * 1024) << c.what << " was held in memory";
  }
}

TEST(HostileInput, PipeClosedAfterTheFirstExercise) {
  // Without replies the output runs to megabytes, more than a pipe holds,
  // so the program is still writing when the reader goes away.
  const std::string& golden = noReplyTranscript();
  ASSERT_GT(golden.size(), 4u << 20);
  for (bool ignoreSigpipe : {false, true}) {
    RunOptions options;
    options.output = Output::PipeClosedEarly;
    options.closeOutputAfter = "Bitte Taste druecken\n";
    options.ignoreSigpipe = ignoreSigpipe;
    const RunResult r = runProgram(kProgram, "", options);
    if (ignoreSigpipe) {
      EXPECT_EQ(r.exitStatus, 1);
      EXPECT_EQ(r.err,
                "tangent-exercises: Fehler beim Schreiben der Ausgabe: "
                "der Empfänger hat die Pipe geschlossen\n");
    } else {
      EXPECT_EQ(r.signal, SIGPIPE);
      EXPECT_EQ(r.err, "");
    }
    ASSERT_FALSE(r.out.empty());
    EXPECT_TRUE(golden.compare(0, r.out.size(), r.out) == 0)
        << "what came before the failure was changed";
  }
}

// At wide bounds with touching points required the search goes its slow
// way, with long stretches between two writes: it too ends as soon as the
// reader has gone, not after the whole run (minutes at ±1000).
TEST(HostileInput, PipeClosedAtWideBoundsEndsTheSearch) {
  RunOptions options;
  options.output = Output::PipeClosedEarly;
  options.closeOutputAfter = "Bitte Taste druecken\n";
  options.ignoreSigpipe = true;
  options.timeoutSeconds = 20;
  const RunResult r = runProgram(
      kProgram, std::string("j\n-1000\n1000\nj\n") + std::string(2000, '\n'),
      options);
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  EXPECT_EQ(r.err,
            "tangent-exercises: Fehler beim Schreiben der Ausgabe: "
            "der Empfänger hat die Pipe geschlossen\n");
}

TEST(HostileInput, FailingOutputIsReportedOnce) {
  const struct {
    Output output;
    const char* reason;
  } cases[] = {{Output::DevFull, "kein Platz mehr auf dem Datenträger"},
               {Output::Closed, "nicht zum Schreiben geöffnet"}};
  for (const auto& c : cases) {
    RunOptions options;
    options.output = c.output;
    // Replies that would run the unfiltered search: it must stop early.
    const RunResult r = runProgram(kProgram, "", options);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, std::string("tangent-exercises: Fehler beim Schreiben "
                                 "der Ausgabe: ") +
                         c.reason + "\n");
  }
}

}  // namespace
}  // namespace tangent::testing
