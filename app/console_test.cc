/*
 * Drives Console over sources and sinks in memory to pin down when output leaves its buffer and
 * how ended input and failed output persist. The tests set the sink's text and number of writes
 * against the order of get, write and flush calls. RecordingSource copies the sink's text at each
 * read, so a question flushed too late would be absent from the copy.
 */
#include "app/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_console.h"

namespace tangent {
namespace {

// A source that remembers what had been written when each read came.
class RecordingSource : public ByteSource {
 public:
  RecordingSource(std::vector<std::string> replies, const StringSink& sink)
      : replies_(std::move(replies)), sink_(sink) {}
  std::size_t read(char* buffer, std::size_t capacity) override {
    seenAtRead.push_back(sink_.text);
    // The copy above is taken even for the read that reports the end, so that read counts in
    // seenAtRead.
    if (next_ == replies_.size()) return 0;
    const std::string& r = replies_[next_++];
    const std::size_t n = std::min(capacity, r.size());
    std::copy(r.begin(), r.begin() + n, buffer);
    return n;
  }
  std::vector<std::string> seenAtRead;

 private:
  std::vector<std::string> replies_;
  std::size_t next_ = 0;
  const StringSink& sink_;
};

TEST(Console, FlushesBeforeEveryRead) {
  StringSink sink;
  RecordingSource source({"a\n", "b\n"}, sink);
  Console console(source, sink);
  console.write("first?\n");
  EXPECT_EQ(console.get(), 'a');
  EXPECT_EQ(console.get(), '\n');
  console.write("second?\n");
  EXPECT_EQ(console.get(), 'b');
  // Takes the second reply's line end, so the next get finds the buffer empty and makes the third
  // read.
  console.get();
  EXPECT_EQ(console.get(), Console::kEnd);
  ASSERT_EQ(source.seenAtRead.size(), 3u);
  EXPECT_EQ(source.seenAtRead[0], "first?\n");
  EXPECT_EQ(source.seenAtRead[1], "first?\nsecond?\n");
}

TEST(Console, EndedInputStaysEndedAndOutputGoesInLargeBlocks) {
  StringSink sink;
  StringSource source("x");
  Console console(source, sink);
  EXPECT_EQ(console.get(), 'x');
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    EXPECT_EQ(console.get(), Console::kEnd);
    console.write("Weitere Aufgabe mit Loesung: Bitte Taste druecken\n\n");
    expected += "Weitere Aufgabe mit Loesung: Bitte Taste druecken\n\n";
  }
  // A text has 51 bytes, so 322 of them fill a block of 16384; 100000 texts make 310 block writes
  // and this last one, 311 against a limit of 622.
  ASSERT_TRUE(console.flush());
  EXPECT_EQ(sink.text, expected);
  // Thousands of bytes per write, not one write per line.
  EXPECT_LT(sink.writes, expected.size() / 8192);
}

TEST(Console, OnATerminalEachTextShowsAtOnce) {
  StringSink sink;
  sink.terminal = true;
  StringSource source("");
  Console console(source, sink);
  console.write("Bitte warten ........\n\n");
  EXPECT_EQ(sink.text, "Bitte warten ........\n\n");
  console.write("B(-1 | -4)\n");
  EXPECT_EQ(sink.text, "Bitte warten ........\n\nB(-1 | -4)\n");
  EXPECT_EQ(sink.writes, 2u);
}

TEST(Console, SkipLineCrossesRefills) {
  StringSink sink;
  StringSource source(std::string(100000, 'a') + "\nz", 1000);
  Console console(source, sink);
  console.skipLine();
  EXPECT_EQ(console.get(), 'z');
  console.skipLine();
  EXPECT_EQ(console.get(), Console::kEnd);
}

TEST(Console, AfterAnOutputFailureNothingMoreIsWrittenOrRead) {
  StringSink sink(5);
  StringSource source("abc");
  Console console(source, sink);
  // These 13 bytes stay below a block, so the sink first meets them, and its limit of five, in the
  // flush that follows.
  console.write("hello, world\n");
  EXPECT_FALSE(console.flush());
  EXPECT_TRUE(console.failed());
  EXPECT_EQ(console.error(), "No space left on device");
  EXPECT_EQ(sink.text, "hello");
  const std::size_t writesAtFailure = sink.writes;
  EXPECT_EQ(console.get(), Console::kEnd);
  console.write("more");
  // Here write itself calls flush, which must drop the text without calling the sink.
  console.write(std::string(100000, 'x'));  // past a whole block
  EXPECT_FALSE(console.flush());
  EXPECT_EQ(sink.writes, writesAtFailure);
  EXPECT_EQ(sink.text, "hello");
}

}  // namespace
}  // namespace tangent
