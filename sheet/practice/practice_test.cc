// Practice tasks drawn from a teacher's settings: of those settings and
// no others, each the one task of its code, made again from the seed, with
// hints that end in the whole solution; and the JSON the page reads.
#include "sheet/practice/practice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "sheet/kind.h"
#include "sheet/request.h"

namespace tangent::sheet::practice {
namespace {

using Shape =
    std::tuple<std::string, std::int64_t, std::int64_t, std::int64_t,
               std::int64_t, std::int64_t, std::int64_t, std::int64_t>;

Shape shape(const Task& t) {
  const auto* slope = std::get_if<GivenSlope>(&t.given);
  const auto* x0 = std::get_if<GivenX0>(&t.given);
  const auto* p = std::get_if<GivenPoint>(&t.given);
  return {t.kind->name(),  t.a0,        t.a1, t.a2, t.a3, slope ? slope->m : 0,
          x0 ? x0->x0 : 0, p ? p->u : 0};
}

TEST(Practice, TasksFollowTheSettingsAndTheirCodesMakeThemAgain) {
  Practice practice;
  const Status opened = practice.open({{"--task", "point,normal,through"},
                                       {"--degree", "3"},
                                       {"--lower", "-8"},
                                       {"--upper", "8"},
                                       {"--count", "20"},
                                       {"--axes", ""}});
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_FALSE(practice.seedGiven());
  const char* kinds[] = {"point", "normal", "through"};
  std::set<Shape> seen;
  for (std::int64_t n = 0; n < 9; ++n) {
    const Result<PracticeTask> drawn = practice.draw(4711, n);
    ASSERT_TRUE(drawn.ok()) << drawn.error();
    const PracticeTask& p = drawn.value();
    // The kinds in turn, each task of the settings.
    EXPECT_EQ(p.kind, kinds[n % 3]);
    EXPECT_NE(p.task.a3, 0);
    for (std::int64_t v : {p.task.a0, p.task.a1, p.task.a2, p.task.a3}) {
      EXPECT_TRUE(-8 <= v && v <= 8) << v;
    }
    // No field asks for the axes, so the task does not either.
    EXPECT_FALSE(p.task.axes);
    EXPECT_EQ(p.statement.find("Achsen"), std::string::npos) << p.statement;
    seen.insert(shape(p.task));

    // The code is a sheet of this one task.
    const Result<SheetRequest> request = readRequest({{"--code", p.code}});
    ASSERT_TRUE(request.ok()) << request.error();
    EXPECT_EQ(request.value().settings.count, 1);
    const Result<Sheet> made = makeSheet(request.value(), request.value().seed);
    ASSERT_TRUE(made.ok()) << made.error();
    const Sheet& sheet = made.value();
    ASSERT_EQ(sheet.versions.size(), 1u);
    ASSERT_EQ(sheet.versions[0].size(), 1u);
    EXPECT_EQ(shape(sheet.versions[0][0]), shape(p.task)) << p.code;

    // The same seed and number, the same task.
    const Result<PracticeTask> again = practice.draw(4711, n);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value().code, p.code);
  }
  EXPECT_GE(seen.size(), 8u) << "the student's tasks repeat";

  // Another student's seed, other tasks.
  const Result<PracticeTask> mine = practice.draw(4711, 0);
  const Result<PracticeTask> theirs = practice.draw(4712, 0);
  ASSERT_TRUE(mine.ok() && theirs.ok());
  EXPECT_NE(mine.value().code, theirs.value().code);
}

TEST(Practice, ACodeOfOneTaskOpensThatTask) {
  Practice first;
  ASSERT_TRUE(first.open({{"--task", "normal"}}).ok());
  const Result<PracticeTask> shown = first.draw(99, 3);
  ASSERT_TRUE(shown.ok()) << shown.error();
  // The teacher opens the code a student shows: its own seed, task 0.
  Practice opened;
  const Status read = opened.open({{"--code", shown.value().code}});
  ASSERT_TRUE(read.ok()) << read.error();
  ASSERT_TRUE(opened.seedGiven());
  const Result<PracticeTask> same = opened.draw(opened.givenSeed(), 0);
  ASSERT_TRUE(same.ok()) << same.error();
  EXPECT_EQ(same.value().code, shown.value().code);
  EXPECT_EQ(shape(same.value().task), shape(shown.value().task));
}

TEST(Practice, SettingsTheSheetRefusesAreRefusedWithItsLine) {
  const struct {
    OptionValues values;
    const char* message;
  } cases[] = {
      {{{"--task", "point"}, {"--points", "2"}}, "in einem Punkt"},
      {{{"--lower", "5"}, {"--upper", "6"}}, "fünf verschiedenen Zahlen"},
      {{{"--code", "ABC"}}, "--code"},
      {{{"--task", "tangent"}}, "nicht erlaubt"},
  };
  for (const auto& c : cases) {
    Practice p;
    const Status opened = p.open(c.values);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().find(c.message), std::string::npos)
        << opened.error();
    EXPECT_FALSE(p.draw(1, 0).ok());
  }
}

// The hints are the key's working, a step each, and the solution names
// every answer.
TEST(Practice, HintsGoStepByStepToTheSolution) {
  for (const TaskKind* kind : taskKinds()) {
    Practice practice;
    ASSERT_TRUE(practice.open({{"--task", kind->name()}}).ok());
    const Result<PracticeTask> drawn = practice.draw(5, 1);
    ASSERT_TRUE(drawn.ok()) << drawn.error();
    const PracticeTask& p = drawn.value();
    EXPECT_GE(p.steps.size(), 2u) << kind->name();
    for (const std::string& step : p.steps) {
      EXPECT_FALSE(step.empty());
      EXPECT_EQ(step.find('\\'), std::string::npos) << "not plain: " << step;
    }
    for (const Touch& a : p.task.touches) {
      EXPECT_NE(p.solution.find("(" + std::string(a.x < 0 ? "\u2212" : "") +
                                std::to_string(a.x < 0 ? -a.x : a.x) + " | "),
                std::string::npos)
          << p.solution;
    }
  }
}

// A small reader of JSON, enough to say that the page can parse it: values
// of every kind, strings with their escapes, nothing after the end.
class Json {
 public:
  explicit Json(const std::string& s) : s_(s) {}
  bool valid() {
    skip();
    if (!value()) return false;
    skip();
    return i_ == s_.size();
  }

 private:
  void skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n')) ++i_;
  }
  bool literal(const char* word) {
    const std::string w(word);
    if (s_.compare(i_, w.size(), w) != 0) return false;
    i_ += w.size();
    return true;
  }
  bool string() {
    if (s_[i_] != '"') return false;
    for (++i_; i_ < s_.size(); ++i_) {
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        ++i_;
        if (i_ >= s_.size()) return false;
        if (s_[i_] == 'u') {
          if (i_ + 4 >= s_.size()) return false;
          i_ += 4;
        } else if (std::string("\"\\/bfnrt").find(s_[i_]) ==
                   std::string::npos) {
          return false;
        }
      }
    }
    return false;
  }
  bool value() {
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '"') return string();
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++i_;
      skip();
      if (i_ < s_.size() && s_[i_] == close) return ++i_, true;
      for (;;) {
        skip();
        if (c == '{') {
          if (!string()) return false;
          skip();
          if (i_ >= s_.size() || s_[i_++] != ':') return false;
          skip();
        }
        if (!value()) return false;
        skip();
        if (i_ >= s_.size()) return false;
        if (s_[i_] == close) return ++i_, true;
        if (s_[i_++] != ',') return false;
      }
    }
    if (literal("true") || literal("false") || literal("null")) return true;
    const std::size_t from = i_;
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
      ++i_;
    }
    return i_ > from;
  }
  const std::string& s_;
  std::size_t i_ = 0;
};

TEST(Practice, TheTaskAndTheVerdictAreJsonForThePage) {
  Practice practice;
  ASSERT_TRUE(practice.open({{"--task", "through"}}).ok());
  const Result<PracticeTask> drawn = practice.draw(8, 0);
  ASSERT_TRUE(drawn.ok()) << drawn.error();
  const PracticeTask& p = drawn.value();
  const std::string task = taskJson(p);
  EXPECT_TRUE(Json(task).valid()) << task;
  EXPECT_NE(task.find("\"code\":\"" + p.code + "\""), std::string::npos);
  // What a student typed comes back inside messages: quotes, backslashes
  // and control characters must stay inside their strings.
  std::vector<TypedRow> rows(p.form.rows.size());
  rows[0].fields = {"(\"1\\2\" | 3)", "\n\x01", "y = \"x\""};
  const Verdict v = checkAnswers(p.task, p.form, rows);
  EXPECT_TRUE(v.unreadable);
  const std::string verdict = verdictJson(v);
  EXPECT_TRUE(Json(verdict).valid()) << verdict;
}

}  // namespace
}  // namespace tangent::sheet::practice
