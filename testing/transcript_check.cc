/*
 * Consumes the transcript from the front: each step strips the text it expects from one shared
 * view, so the steps must run in the order of the output, and the first mismatch ends the check
 * with its message. Exercise blocks are counted on the way for comparison with the summary.
 */
#include "testing/transcript_check.h"

#include <charconv>
#include <cstdint>

namespace tangent {
namespace {

// Written out here on purpose, not shared with the dialogue: the check
// states on its own what the user must see.
constexpr std::string_view kBanner =
    "Dies ist ein A U F G A B E N - G E N E R A T O R "
    "(Aufgaben-Erstellungsprogramm)\n"
    "fuer Aufgaben der folgenden Form:\n\n"
    "Die Parabel 3. Grades mit der Funktionsgleichung:\n"
    "f(x) = ? + ?*x + ?*x*x + ?*x+x*x\n"
    "wird durch Parallelen zur Geraden mit Steigung ? beruehrt\n"
    "Wie lauten die Beruehrpunkt(e)?\n"
    "Alle gegebenen und gesuchten Werte sind \"schoene\", ganze Zahlen\n"
    "d.h. liegen zwischen den Grenzen -5 und 5\n"
    "Wollen Sie die Grenzen aendern (j/n)?\n";
constexpr std::string_view kBoundQuestions =
    "untere Grenze eingeben\nobere Grenze eingeben\n";
// The umlaut is the single Latin-1 byte FC, so a transcript in UTF-8 does not match.
constexpr std::string_view kFilterQuestion =
    "Wollen Sie nur Aufgaben, bei denen es mindestens einen Ber\xFC"
    "hrpunkt gibt (j/n)\n"
    "Geben Sie j oder n ein\n"
    "Bitte warten ........\n\n";
constexpr std::string_view kBlockStart =
    "Die Parabel 3. Grades mit der Funktionsgleichung:\nf(x) = ";
constexpr std::string_view kBlockMiddle =
    "in den folgenden Punkten beruehrt:\n";
constexpr std::string_view kBlockEnd =
    "Weitere Aufgabe mit Loesung: Bitte Taste druecken\n\n";
constexpr std::string_view kSummaryStart = "Es gibt ";
constexpr std::string_view kSummaryEnd =
    " Aufgaben zum Ueben\n\n\nBitte Programm beenden mit ENTER\n";

bool take(std::string_view& text, std::string_view prefix) {
  // substr stops at the end of the text, so a text shorter than the prefix compares unequal. On
  // failure the text stays untouched.
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace

std::string checkTranscript(std::string_view text) {
  if (!take(text, kBanner)) return "no banner";
  // Optional, so the result is ignored: without these questions nothing is consumed.
  take(text, kBoundQuestions);
  if (!take(text, kFilterQuestion)) return "no question on touching points";

  std::int64_t blocks = 0;
  while (take(text, kBlockStart)) {
    const std::size_t end = text.find(kBlockEnd);
    if (end == std::string_view::npos) return "unfinished exercise";
    const std::string_view block = text.substr(0, end);
    // A second start before the end mark means that this exercise lost its own end and the search
    // ran on into a later one.
    if (block.find(kBlockMiddle) == std::string_view::npos ||
        block.find(kBlockStart) != std::string_view::npos) {
      return "malformed exercise " + std::to_string(blocks + 1);
    }
    text.remove_prefix(end + kBlockEnd.size());
    ++blocks;
  }

  if (!take(text, kSummaryStart)) return "no summary";
  std::int64_t count = -1;
  const auto [rest, error] =
      std::from_chars(text.data(), text.data() + text.size(), count);
  // A leading blank or a number beyond 64 bits fails here too.
  if (error != std::errc()) return "no count in the summary";
  text.remove_prefix(rest - text.data());
  // Compares all that is left, so even one extra byte after the summary is rejected.
  if (text != kSummaryEnd) return "summary not at the end";
  if (count != blocks) {
    return "count " + std::to_string(count) + " but " + std::to_string(blocks) +
           " exercises";
  }
  return "";
}

}  // namespace tangent
