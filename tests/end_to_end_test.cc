// The built program with piped input, its whole output compared byte for
// byte with the golden transcripts.
#include <gtest/gtest.h>

#include <string>

#include "tests/run_program.h"

namespace tangent::testing {
namespace {

const std::string kProgram = TANGENT_PROGRAM;
const std::string kGolden = TANGENT_GOLDEN_DIR;

struct Session {
  const char* what;
  std::string input;
  const char* golden;
};

void PrintTo(const Session& s, std::ostream* os) { *os << s.what; }

class GoldenSession : public ::testing::TestWithParam<Session> {};

TEST_P(GoldenSession, WritesTheGoldenTranscript) {
  const Session& s = GetParam();
  const RunResult r = runProgram(kProgram, s.input);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  // Not EXPECT_EQ: a failure would print both transcripts whole.
  const std::string golden = readFile(kGolden + "/" + s.golden);
  ASSERT_FALSE(golden.empty()) << s.golden;
  EXPECT_TRUE(r.out == golden)
      << "differs from " << s.golden << " at byte "
      << std::mismatch(r.out.begin(), r.out.end(), golden.begin(), golden.end())
                 .first -
             r.out.begin();
}

std::string name(const ::testing::TestParamInfo<Session>& info) {
  return info.param.what;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, GoldenSession,
    ::testing::Values(
        Session{"DefaultWithTouchingPoints", "n\nj\n", "default_touching.txt"},
        Session{"FirstReplyNein", "nein\nj\n", "default_touching.txt"},
        Session{"CapitalJSkipsTheBounds", "J\nj\n", "default_touching.txt"},
        Session{"EmptyFirstReply", "\nj\n", "default_touching.txt"},
        Session{"KeysAfterTheReplies", "n\nj\n\n\n\nx\n",
                "default_touching.txt"},
        Session{"FirstReplyJaKeepsTheBounds", "ja\nj\n",
                "asked_default_touching.txt"},
        Session{"BoundNotANumber", "j\nabc\nj\n", "asked_default_touching.txt"},
        Session{"BoundTooLarge", "j\n2147483648\n5\nj\n",
                "asked_default_touching.txt"},
        Session{"BoundTooSmall", "j\n-2147483649\n5\nj\n",
                "asked_default_touching.txt"},
        Session{"BoundOfManyDigits",
                "j\n" + std::string(1000, '9') + "\n5\nj\n",
                "asked_default_touching.txt"},
        Session{"Range3WithoutFilter", "j\n-3\n3\nn\n", "range_m3_3_all.txt"},
        Session{"EmptySecondReplyMeansNo", "j\n-3\n3\n\n",
                "range_m3_3_all.txt"},
        Session{"SecondReplyNein", "j\n-3\n3\nnein\n", "range_m3_3_all.txt"},
        Session{"Range3WithTouchingPoints", "j\n-3\n3\nj\n",
                "range_m3_3_touching.txt"},
        Session{"CrLfLineEnds", "j\r\n-3\r\n3\r\nj\r\n",
                "range_m3_3_touching.txt"},
        Session{"BoundsOnOneLine", "j\n  -3 +3\nj\n",
                "range_m3_3_touching.txt"},
        Session{"BoundsInWrongOrder", "j\n5\n-5\nj\n", "empty_range.txt"},
        // Input that ends at each point of a full session.
        Session{"EndsAfterFirstReply", "j", "asked_default_touching.txt"},
        Session{"EndsAfterFirstLine", "j\n", "asked_default_touching.txt"},
        Session{"EndsAfterSign", "j\n-", "asked_default_touching.txt"},
        Session{"EndsInLowerBound", "j\n-3", "range_m3_5_touching.txt"},
        Session{"EndsBeforeUpperBound", "j\n-3\n", "range_m3_5_touching.txt"},
        Session{"EndsInUpperBound", "j\n-3\n3", "range_m3_3_touching.txt"},
        Session{"EndsBeforeSecondReply", "j\n-3\n3\n",
                "range_m3_3_touching.txt"},
        Session{"EndsAfterSecondReply", "j\n-3\n3\nj",
                "range_m3_3_touching.txt"}),
    name);

TEST(EndToEnd, EmptyInputShowsEveryExerciseOfTheDefaultBounds) {
  // No reply at all: the bounds stay, and the first reply (not j) stays in
  // force for the second question, so nothing is filtered.
  const RunResult empty = runProgram(kProgram, "");
  const RunResult asked = runProgram(kProgram, "n\nn\n");
  EXPECT_EQ(empty.exitStatus, 0);
  EXPECT_TRUE(empty.out == asked.out);
  const std::string summary =
      "Es gibt 21014 Aufgaben zum Ueben\n\n\nBitte Programm beenden mit "
      "ENTER\n";
  ASSERT_GT(empty.out.size(), summary.size());
  EXPECT_EQ(empty.out.substr(empty.out.size() - summary.size()), summary);
}

}  // namespace
}  // namespace tangent::testing

namespace tangent::testing {
namespace {

// Non-blocking descriptors, as another program sharing them may leave
// them: no data yet is no end of input, and a full pipe is waited for.
TEST(EndToEnd, NonBlockingInputIsWaitedFor) {
  RunOptions options;
  options.input = Input::NonBlockingPipe;
  options.inputDelayMs = 1000;
  const RunResult r = runProgram(kProgram, "n\nj\n", options);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out == readFile(kGolden + "/default_touching.txt"));
}

TEST(EndToEnd, NonBlockingOutputReadSlowlyArrivesWhole) {
  RunOptions options;
  options.output = Output::NonBlockingPipe;
  options.slowReadMicros = 100;
  // Several megabytes, more than the program's enlarged pipe holds.
  const RunResult r = runProgram(kProgram, "n\nn\n", options);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  const std::string whole = runProgram(kProgram, "n\nn\n").out;
  ASSERT_GT(whole.size(), 2u << 20);
  EXPECT_EQ(r.out.size(), whole.size());
  EXPECT_TRUE(r.out == whole);
}

}  // namespace
}  // namespace tangent::testing
