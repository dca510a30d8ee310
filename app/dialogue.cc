/*
 * Holds a German question-and-answer session and prints the exercises a search hands back.
 * runDialogue gathers the replies into one SearchSettings, then gives the search a callback that
 * shows an exercise, takes a byte and says whether to go on. The reading functions share one input
 * stream, so what one leaves unread decides what the next one sees. Ended input keeps the current
 * answers and makes the pauses return at once.
 */
#include "app/dialogue.h"

#include <limits>

#include "app/text_block.h"

namespace tangent {
namespace {

constexpr std::string_view kFunctionHeading =
    "Die Parabel 3. Grades mit der Funktionsgleichung:\n";

// kEnd is in neither this set nor the digits, so the loops over peek stop at the end of input.
bool isSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

char readFirstAnswer(Console& console, char answer) {
  const int c = console.get();
  return c == Console::kEnd ? answer : static_cast<char>(c);
}

std::int32_t readBound(Console& console, std::int32_t bound) {
  while (isSpace(console.peek())) console.get();
  bool negative = false;
  if (console.peek() == '+' || console.peek() == '-') {
    negative = console.get() == '-';
  }
  if (!isDigit(console.peek())) return bound;

  // The magnitude is capped just past the range, so even a thousand digits
  // are read in full without overflowing anything.
  const std::int64_t limit =
      negative
          ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
          : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  while (isDigit(console.peek())) {
    magnitude = magnitude * 10 + (console.get() - '0');
    // Once capped, the value stays out of range: with the limit 2147483647 it becomes 2147483648,
    // and a further 0 makes 21474836480, which is capped again.
    if (magnitude > limit) magnitude = limit + 1;
  }
  if (magnitude > limit) return bound;
  // Negated in 64 bits, because 2147483648 has no 32-bit form while -2147483648 does.
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

char readFreshAnswer(Console& console, char answer) {
  // A line end as the answer has already used up its line, and skipping then would swallow the new
  // reply. After a plain n its own line end is still pending and must go first.
  if (answer != '\n') console.skipLine();
  answer = readFirstAnswer(console, answer);
  if (answer != '\n') console.skipLine();
  return answer;
}

void waitForKey(Console& console) { console.get(); }

void showExercise(Console& console, const Exercise& e,
                  const TangentSolution& s) {
  TextBlock block;
  // Signs are not merged with the fixed plus signs: -5 and -4 give "f(x) = -5 + -4*x".
  block.text(kFunctionHeading)
      .text("f(x) = ")
      .whole(e.a0)
      .text(" + ")
      .whole(e.a1)
      .text("*x + ")
      .whole(e.a2)
      .text("*x*x + ")
      .whole(e.a3)
      .text("*x*x*x\nwird durch Parallelen zur Geraden mit Steigung ")
      .whole(e.slope)
      .text("\nin den folgenden Punkten beruehrt:\n");
  switch (s.kind) {
    case TouchCount::One:
      block.text("B(").whole(s.x1).text(" | ").whole(s.y1).text(")\n");
      break;
    case TouchCount::Two:
      block.text("B1(")
          .whole(s.x1)
          .text(" | ")
          .whole(s.y1)
          .text(") und B2(")
          .whole(s.x2)
          .text(" | ")
          .whole(s.y2)
          .text(")\n\n");
      break;
    case TouchCount::None:
    case TouchCount::Infinite:
      block.text("Es gibt keine Tangente der Steigung ")
          .whole(e.slope)
          .text(" an die Parabel\n");
      break;
  }
  block.text("Weitere Aufgabe mit Loesung: Bitte Taste druecken\n\n");
  console.write(block.view());
}

bool runDialogue(Console& console, const SearchFunction& search) {
  SearchSettings settings;
  Bounds& bounds = settings.bounds;

  console.write(
      "Dies ist ein A U F G A B E N - G E N E R A T O R "
      "(Aufgaben-Erstellungsprogramm)\n"
      "fuer Aufgaben der folgenden Form:\n\n");
  console.write(kFunctionHeading);
  console.write(
      "f(x) = ? + ?*x + ?*x*x + ?*x+x*x\n"
      "wird durch Parallelen zur Geraden mit Steigung ? beruehrt\n"
      "Wie lauten die Beruehrpunkt(e)?\n"
      "Alle gegebenen und gesuchten Werte sind \"schoene\", ganze Zahlen\n"
      "d.h. liegen zwischen den Grenzen ");
  // The view points into the temporary TextBlock, which lives until the end of this statement and
  // so outlasts the write.
  console.write(TextBlock()
                    .integer(bounds.lower)
                    .text(" und ")
                    .integer(bounds.upper)
                    .text("\nWollen Sie die Grenzen aendern (j/n)?\n")
                    .view());

  char answer = readFirstAnswer(console, 'n');
  if (answer == 'j') {
    console.write("untere Grenze eingeben\n");
    // The bounds are not compared with each other: 3 and then -4 reach the search as typed.
    bounds.lower = readBound(console, bounds.lower);
    console.write("obere Grenze eingeben\n");
    bounds.upper = readBound(console, bounds.upper);
  }
  console.write(
      "Wollen Sie nur Aufgaben, bei denen es mindestens einen "
      "Ber\xFC"
      "hrpunkt gibt (j/n)\n"
      "Geben Sie j oder n ein\n");
  // After the bounds were asked for, the answer is still j, so the rest of the line where number
  // reading stopped is dropped before the reply is taken.
  answer = readFreshAnswer(console, answer);
  settings.requireTouchPoint = answer == 'j';
  console.write("Bitte warten ........\n\n");
  if (console.failed()) return false;

  const std::int64_t count =
      search(settings, [&](const Exercise& e, const TangentSolution& s) {
        showExercise(console, e, s);
        // Comes before the failure check because a read that needs new input flushes the exercise
        // first, so a failure to write it stops the search at this exercise.
        waitForKey(console);
        return !console.failed();
      });
  if (console.failed()) return false;

  console.write(
      TextBlock()
          .text("Es gibt ")
          .integer(count)
          .text(" Aufgaben zum Ueben\n\n\nBitte Programm beenden mit ENTER\n")
          .view());
  waitForKey(console);
  // Once the input has ended the pause flushes nothing, so the summary may still be in the buffer;
  // this sends it and settles the result.
  return console.flush();
}

}  // namespace tangent
