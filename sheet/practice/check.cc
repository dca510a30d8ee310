#include "sheet/practice/check.h"

#include <algorithm>
#include <tuple>

#include "sheet/kind.h"
#include "sheet/notation.h"
#include "sheet/practice/answer.h"
#include "sheet/wording.h"

namespace tangent::sheet::practice {
namespace {

Asked askedOf(FieldKind k) {
  switch (k) {
    case FieldKind::Point:
      return Asked::Point;
    case FieldKind::Slope:
      return Asked::Number;
    case FieldKind::Line:
      break;
  }
  return Asked::Line;
}

Wide magnitude(Wide v) { return v < 0 ? -v : v; }

// A row as read: each field's answer, and what the row as a whole says.
struct ReadRow {
  enum class State : std::uint8_t { Empty, None, Answered };
  State state = State::Empty;
  std::vector<Answer> fields;
  bool unreadable = false;
  int repeats = -1;  // the earlier row it repeats, field by field
};

// What the task's kind asks and gives, for the hints.
struct Context {
  const Task& task;
  bool normal;        // its lines are normals
  bool slopeGiven;    // the tangents' slope is given, or a line parallel
                      // or perpendicular to them
  bool pointGiven;    // a point P off the graph that the tangents pass
  bool xGiven;        // the answer's x is given as x₀
  std::string noun;   // "Berührpunkt"
  std::string named;  // "Berührpunkt", "Punkt P": the point of a row
};

Context contextOf(const Task& t) {
  const std::string noun = pointNoun(t);
  const std::string name = t.kind->pointName();
  return {t,
          t.kind->answerLine() == AnswerLine::Normal,
          std::holds_alternative<GivenSlope>(t.given) ||
              std::holds_alternative<GivenLine>(t.given),
          std::holds_alternative<GivenPoint>(t.given),
          std::holds_alternative<GivenX0>(t.given),
          noun,
          noun + (name == "P" ? " P" : "")};
}

// f(x) and f′(x) at a rational x = n/d: (a0·d³ + a1·n·d² + a2·n²·d +
// a3·n³)/d³ and (a1·d² + 2·a2·n·d + 3·a3·n²)/d². With |n|, d <= 10^6 and
// coefficients within ±10^5 every term stays below 10^24, far inside 128
// bits; beyond, no hint needs them.
bool valueAt(const Task& t, const Rational& x, Rational* value,
             Rational* slope) {
  constexpr Wide kReach = 1'000'000;
  if (magnitude(x.num) > kReach || x.den > kReach) return false;
  const Wide n = x.num, d = x.den;
  *value = ratio(
      t.a0 * d * d * d + t.a1 * n * d * d + t.a2 * n * n * d + t.a3 * n * n * n,
      d * d * d);
  *slope = ratio(t.a1 * d * d + 2 * t.a2 * n * d + 3 * t.a3 * n * n, d * d);
  return true;
}

// Whether `typed`, written with `decimals` places, is `right` rounded: it
// differs, but by at most half a unit of its last place. Only for the
// small fractions a student would round (|num| <= 10^12, den <= 10^6,
// at most 6 places), where 2·10^6·|typed − right| stays within 128 bits.
bool rounded(const Rational& typed, const Rational& right, int decimals) {
  if (decimals <= 0 || decimals > 6 || typed == right ||
      right.den > 1'000'000 || magnitude(right.num) > 1'000'000'000'000 ||
      typed.den > 1'000'000 || magnitude(typed.num) > 1'000'000'000'000) {
    return false;
  }
  Wide unit = 2;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  const Rational gap = typed - right;
  return magnitude(gap.num) * unit <= gap.den;
}

std::string num(const Rational& r) { return fraction(r); }

// A reason as a sentence of its own.
std::string sentence(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] -= 32;
  return s + ".";
}

// The tangent and the normal at a point: the line through it with slope
// m, and with slope −1/m.
struct Line {
  Rational m, b;
};
Line through(const Touch& p, const Rational& m) {
  return {m, Rational(p.y) - m * Rational(p.x)};
}

std::string pointHint(const Context& c, const Touch& want, const Answer& a) {
  const Rational x = want.x, y = want.y;
  if (a.x == x && a.y == y) return "";
  if (a.x == y && a.y == x) {
    return "x und y sind vertauscht: zuerst steht die x-Koordinate.";
  }
  if (a.x == x) {
    if (a.y == -y) {
      return "Die x-Koordinate stimmt, die y-Koordinate hat das falsche "
             "Vorzeichen.";
    }
    return "Die x-Koordinate stimmt, die y-Koordinate nicht: setzen Sie x = " +
           num(x) + " in f ein.";
  }
  if (a.y == y && a.x == -x) {
    return "Die y-Koordinate stimmt, die x-Koordinate hat das falsche "
           "Vorzeichen.";
  }
  if (a.x == -x && a.y == -y) return "Beide Vorzeichen sind falsch.";
  for (const Touch& other : c.task.touches) {
    if (a.x == Rational(other.x) && a.y == Rational(other.y)) {
      return "Dieser " + c.noun + " gehört zu einer anderen " +
             lineNoun(c.task) + " als der in dieser Zeile.";
    }
  }
  if (c.xGiven) {
    return "Die x-Koordinate von P ist gegeben: x\u2080 = " + num(x) + ".";
  }
  // A point of the graph is the better lead than a y that happens to be
  // right.
  Rational value, slope;
  const bool known = valueAt(c.task, a.x, &value, &slope);
  if (known && value == a.y) {
    if (c.slopeGiven) {
      return "Der Punkt liegt auf dem Graphen von f, aber die Tangente hat "
             "dort die Steigung " +
             num(slope) + ".";
    }
    if (c.pointGiven) {
      return "Der Punkt liegt auf dem Graphen von f, aber seine Tangente geht "
             "nicht durch P.";
    }
    return "Der Punkt liegt auf dem Graphen von f, ist aber nicht der " +
           c.noun + ".";
  }
  if (a.y == y) return "Die y-Koordinate stimmt, die x-Koordinate nicht.";
  if (!known) return "Der Punkt liegt nicht auf dem Graphen von f.";
  return "Der Punkt liegt nicht auf dem Graphen von f: f(" + num(a.x) +
         ") = " + num(value) + ".";
}

// Why slope `v` is not `want.m`, or empty where nothing in particular
// explains it.
std::string slopeReason(const Context& c, const Touch& want,
                        const Rational& v) {
  const Rational m = want.m;
  if (c.normal) {
    // m = −1/mₜ, so mₜ = −1/m.
    const Rational tangent = Rational(-1) / m;
    if (v == tangent) {
      return "das ist die Steigung der Tangente; die Normale hat die Steigung "
             "m\u2099 = \u22121/m\u209C";
    }
    if (v == -tangent) {
      return "die Normale hat die Steigung \u22121/m\u209C, nicht "
             "\u2212m\u209C";
    }
  } else if (!m.isZero() && v == Rational(-1) / m) {
    return "das ist die Steigung der Normalen, gefragt ist die der Tangente";
  }
  if (v == -m) return "sie hat das falsche Vorzeichen";
  return "";
}

std::string slopeHint(const Context& c, const Touch& want, const Answer& a) {
  if (a.value == want.m) return "";
  if (rounded(a.value, want.m, a.decimals)) {
    return "Die Steigung ist gerundet; gefragt ist der genaue Wert, etwa als "
           "Bruch.";
  }
  const std::string why = slopeReason(c, want, a.value);
  if (!why.empty()) return sentence(why);
  if (c.normal) {
    return "Die Steigung stimmt nicht: die Normale hat die Steigung "
           "m\u2099 = \u22121/f\u2032(x\u2080).";
  }
  return "Die Steigung stimmt nicht: sie ist f\u2032(x) im " + c.named + ".";
}

std::string lineHint(const Context& c, const Touch& want, const Answer& a) {
  const Rational m = want.m, b = want.b;
  if (a.m == m && a.b == b) return "";
  if (c.normal) {
    const Line tangent = through(want, Rational(-1) / m);
    if (a.m == tangent.m && a.b == tangent.b) {
      return "Das ist die Tangente, gefragt ist die Normale.";
    }
  } else if (!m.isZero()) {
    const Line normal = through(want, Rational(-1) / m);
    if (a.m == normal.m && a.b == normal.b) {
      return "Das ist die Normale, gefragt ist die Tangente.";
    }
  }
  for (const Touch& other : c.task.touches) {
    if (a.m == other.m && a.b == other.b) {
      return "Diese " + lineNoun(c.task) + " gehört zu einem anderen " +
             c.noun + ".";
    }
  }
  if (a.m == b && a.b == m) {
    return "Steigung und y-Achsenabschnitt sind vertauscht: in y = m·x + b "
           "steht die Steigung vor x.";
  }
  if (a.m == m) {
    if (a.b == b + 1) {
      return "Die Steigung stimmt, der y-Achsenabschnitt ist um 1 zu groß.";
    }
    if (a.b == b - 1) {
      return "Die Steigung stimmt, der y-Achsenabschnitt ist um 1 zu klein.";
    }
    if (a.b == -b) {
      return "Die Steigung stimmt, der y-Achsenabschnitt hat das falsche "
             "Vorzeichen.";
    }
    if (rounded(a.b, b, a.decimals)) {
      return "Die Steigung stimmt, der y-Achsenabschnitt ist gerundet; "
             "gefragt ist der genaue Wert, etwa als Bruch.";
    }
    return "Die Steigung stimmt, der y-Achsenabschnitt nicht: rechnen Sie "
           "b = y − m · x mit dem " +
           c.named + " nach.";
  }
  const std::string why = slopeReason(c, want, a.m);
  if (a.b == b && a.m == -m) {
    return "Der y-Achsenabschnitt stimmt, die Steigung hat das falsche "
           "Vorzeichen.";
  }
  if (a.b == b) {
    return "Der y-Achsenabschnitt stimmt, die Steigung nicht" +
           (why.empty() ? std::string() : ": " + why) + ".";
  }
  if (rounded(a.m, m, a.decimals) &&
      (a.b == b || rounded(a.b, b, a.decimals))) {
    return "Die Werte sind gerundet; gefragt sind die genauen Werte, etwa als "
           "Brüche.";
  }
  if (a.m * Rational(want.x) + a.b == Rational(want.y)) {
    return "Die Gerade geht durch den " + c.named +
           ", aber ihre Steigung stimmt nicht" +
           (why.empty() ? std::string() : ": " + why) + ".";
  }
  if (!why.empty()) {
    return "Die Steigung stimmt nicht (" + why +
           "), und der y-Achsenabschnitt auch nicht.";
  }
  return "Weder die Steigung noch der y-Achsenabschnitt stimmen.";
}

ReadRow readRow(const std::vector<AnswerField>& form, const TypedRow* typed) {
  ReadRow row;
  row.fields.resize(form.size());
  if (!typed) return row;
  bool none = typed->none, answered = false;
  for (std::size_t f = 0; f < form.size(); ++f) {
    if (f >= typed->fields.size()) continue;
    row.fields[f] = readAnswer(typed->fields[f], askedOf(form[f].kind));
    const Answer::Kind k = row.fields[f].kind;
    if (k == Answer::Kind::None) none = true;
    if (k != Answer::Kind::None && k != Answer::Kind::Empty) answered = true;
  }
  if (none && (typed->none || !answered)) {
    // A ticked "keine (weitere)" stands for the whole row.
    row.state = ReadRow::State::None;
    return row;
  }
  if (answered) row.state = ReadRow::State::Answered;
  for (Answer& a : row.fields) {
    if (a.kind == Answer::Kind::None) {
      // "keine" beside an answer in the same row.
      a.kind = Answer::Kind::Unreadable;
      a.message =
          "„keine“ steht neben einer Antwort; lassen Sie eines von beiden "
          "weg.";
      a.at = 0;
      a.length = 0;
    }
    if (a.kind == Answer::Kind::Unreadable) row.unreadable = true;
  }
  return row;
}

bool fieldRight(const AnswerField& f, const Answer& a, const Touch& t) {
  switch (f.kind) {
    case FieldKind::Point:
      return a.kind == Answer::Kind::Point && a.x == Rational(t.x) &&
             a.y == Rational(t.y);
    case FieldKind::Slope:
      return a.kind == Answer::Kind::Number && a.value == t.m;
    case FieldKind::Line:
      break;
  }
  return a.kind == Answer::Kind::Line && a.m == t.m && a.b == t.b;
}

// How close a row comes to an answer: a point each for x and y, slope and
// intercept; and whether it is right, every field that is typed right
// and every one that is required typed.
struct Fit {
  int score = 0;
  bool right = false;
};

Fit fit(const std::vector<AnswerField>& form, const ReadRow& row,
        const Touch& t) {
  Fit r;
  r.right = !row.unreadable;
  for (std::size_t f = 0; f < form.size(); ++f) {
    const Answer& a = row.fields[f];
    if (a.kind == Answer::Kind::Empty) {
      if (form[f].required) r.right = false;
      continue;
    }
    if (!fieldRight(form[f], a, t)) r.right = false;
    switch (form[f].kind) {
      case FieldKind::Point:
        if (a.kind == Answer::Kind::Point) {
          r.score += (a.x == Rational(t.x)) + (a.y == Rational(t.y));
        }
        break;
      case FieldKind::Slope:
        if (a.kind == Answer::Kind::Number) r.score += a.value == t.m;
        break;
      case FieldKind::Line:
        if (a.kind == Answer::Kind::Line) {
          r.score += (a.m == t.m) + (a.b == t.b);
        }
        break;
    }
  }
  return r;
}

// The answered rows matched to the task's answers, each to one or to
// none (-1): the most rows right, then the closest, then the most rows
// matched, then the order as typed. There are at most three of each, so
// every matching is tried.
std::vector<int> match(const std::vector<std::vector<AnswerField>>& form,
                       const std::vector<ReadRow>& rows, const Task& t) {
  std::vector<int> best(rows.size(), -1), current(rows.size(), -1);
  std::tuple<int, int, int, int> bestKey{-1, -1, -1, 0};
  std::vector<bool> used(t.touches.size(), false);
  const auto walk = [&](const auto& self, std::size_t r) -> void {
    if (r == rows.size()) {
      std::tuple<int, int, int, int> key{0, 0, 0, 0};
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (current[i] < 0) continue;
        const Fit f = fit(form[i], rows[i], t.touches[std::size_t(current[i])]);
        std::get<0>(key) += f.right;
        std::get<1>(key) += f.score;
        std::get<2>(key) += 1;
        std::get<3>(key) -= std::abs(current[i] - int(i));
      }
      if (key > bestKey) {
        bestKey = key;
        best = current;
      }
      return;
    }
    current[r] = -1;
    self(self, r + 1);
    if (rows[r].state != ReadRow::State::Answered || rows[r].repeats >= 0) {
      return;
    }
    for (std::size_t k = 0; k < t.touches.size(); ++k) {
      if (used[k]) continue;
      used[k] = true;
      current[r] = static_cast<int>(k);
      self(self, r + 1);
      used[k] = false;
    }
    current[r] = -1;
  };
  walk(walk, 0);
  return best;
}

const char* const kCounts[] = {"keinen", "einen", "zwei", "drei"};
const char* const kOrdinals[] = {"", "ersten", "zweiten", "dritten"};

// What is missing after `attempted` of the task's answers.
std::string missing(const Context& c, int attempted) {
  const int n = c.task.points();
  if (attempted == 0) {
    return n == 1 ? "Es gibt einen " + c.noun + "."
                  : std::string("Es gibt ") + kCounts[n] + " " + c.noun + "e.";
  }
  if (n - attempted == 1) {
    return std::string("Es gibt noch einen ") + kOrdinals[attempted + 1] + " " +
           c.noun + ".";
  }
  return std::string("Es gibt noch ") + kCounts[n - attempted] + " weitere " +
         c.noun + "e.";
}

std::string tooMany(const Context& c) {
  const int n = c.task.points();
  if (n == 0) return "Es gibt hier keinen " + c.noun + ".";
  if (n == 1) return "Es gibt nur einen " + c.noun + ".";
  return std::string("Es gibt nur ") + kCounts[n] + " " + c.noun + "e.";
}

std::string fieldNoun(const Context& c, FieldKind k) {
  switch (k) {
    case FieldKind::Point:
      return std::string("der ") + c.noun;
    case FieldKind::Slope:
      return "die Steigung";
    case FieldKind::Line:
      break;
  }
  return "die " + lineNoun(c.task);
}

// Whether two rows hold the same answers, field by field.
bool sameRow(const ReadRow& a, const ReadRow& b) {
  if (a.fields.size() != b.fields.size()) return false;
  for (std::size_t f = 0; f < a.fields.size(); ++f) {
    const Answer &p = a.fields[f], &q = b.fields[f];
    if (p.kind != q.kind) return false;
    const bool same = p.kind == Answer::Kind::Point  ? p.x == q.x && p.y == q.y
                      : p.kind == Answer::Kind::Line ? p.m == q.m && p.b == q.b
                      : p.kind == Answer::Kind::Number
                          ? p.value == q.value
                          : p.kind == Answer::Kind::Empty;
    if (!same) return false;
  }
  return true;
}

// "Tangente t₁" of "Tangente t₁: y =", "Berührpunkt B" of "Berührpunkt
// B(… | …)".
std::string shortLabel(const std::string& label) {
  std::size_t end = label.find_first_of("(:=");
  if (end == std::string::npos) end = label.size();
  while (end > 0 && label[end - 1] == ' ') --end;
  return label.substr(0, end);
}

void join(std::string& out, const std::string& more) {
  if (more.empty()) return;
  if (!out.empty()) out += " ";
  out += more;
}

}  // namespace

Verdict checkAnswers(const Task& t, const AnswerForm& form,
                     const std::vector<TypedRow>& typed) {
  const Context c = contextOf(t);
  std::vector<ReadRow> rows;
  for (std::size_t r = 0; r < form.rows.size(); ++r) {
    rows.push_back(
        readRow(form.rows[r], r < typed.size() ? &typed[r] : nullptr));
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t k = 0; k < r && rows[r].repeats < 0; ++k) {
      if (rows[r].state == ReadRow::State::Answered && !rows[r].unreadable &&
          rows[k].state == ReadRow::State::Answered &&
          sameRow(rows[r], rows[k])) {
        rows[r].repeats = static_cast<int>(k);
      }
    }
  }
  const std::vector<int> matched = match(form.rows, rows, t);

  Verdict v;
  v.rows.resize(rows.size());
  std::vector<bool> found(t.touches.size(), false),
      tried(t.touches.size(), false);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    RowResult& out = v.rows[r];
    const ReadRow& row = rows[r];
    const std::vector<AnswerField>& fields = form.rows[r];
    out.fields.resize(fields.size());
    out.none = row.state == ReadRow::State::None;
    if (row.state != ReadRow::State::Answered) continue;
    for (std::size_t f = 0; f < fields.size(); ++f) {
      const Answer& a = row.fields[f];
      FieldResult& field = out.fields[f];
      field.shown = shownAnswer(a);
      if (a.kind == Answer::Kind::Unreadable) {
        field.mark = Mark::Unreadable;
        field.message = a.message;
        field.at = a.at;
        field.length = a.length;
      }
    }
    if (matched[r] < 0) {
      // More answers than the task has: a repeated one, or one too many.
      out.mark = row.unreadable ? Mark::Unreadable : Mark::Wrong;
      const std::string why = row.repeats >= 0
                                  ? "Diese Antwort steht schon in Zeile " +
                                        std::to_string(row.repeats + 1) + "."
                                  : tooMany(c);
      for (std::size_t f = 0; f < fields.size(); ++f) {
        if (out.fields[f].mark == Mark::Empty &&
            row.fields[f].kind != Answer::Kind::Empty) {
          out.fields[f].mark = Mark::Wrong;
        }
      }
      out.message = why;
      continue;
    }
    const Touch& want = t.touches[std::size_t(matched[r])];
    tried[std::size_t(matched[r])] = true;
    std::string message, unreadable;
    for (std::size_t f = 0; f < fields.size(); ++f) {
      const Answer& a = row.fields[f];
      FieldResult& field = out.fields[f];
      if (a.kind == Answer::Kind::Unreadable) {
        join(unreadable, a.message);
        continue;
      }
      if (a.kind == Answer::Kind::Empty) {
        if (fields[f].required) {
          join(message, "Es fehlt noch " + fieldNoun(c, fields[f].kind) + ".");
        }
        continue;
      }
      if (fieldRight(fields[f], a, want)) {
        field.mark = Mark::Right;
        continue;
      }
      field.mark = Mark::Wrong;
      switch (fields[f].kind) {
        case FieldKind::Point:
          field.message = pointHint(c, want, a);
          break;
        case FieldKind::Slope:
          field.message = slopeHint(c, want, a);
          break;
        case FieldKind::Line:
          field.message = lineHint(c, want, a);
          break;
      }
      join(message, field.message);
    }
    if (row.unreadable) {
      out.mark = Mark::Unreadable;
      out.message = unreadable;
    } else if (message.empty()) {
      out.mark = Mark::Right;
      found[std::size_t(matched[r])] = true;
    } else {
      out.mark = Mark::Wrong;
      out.message = message;
    }
  }

  const int attempted =
      static_cast<int>(std::count(tried.begin(), tried.end(), true));
  const bool complete = attempted == t.points();
  const std::string more = complete ? "" : missing(c, attempted);
  bool anything = false, told = false;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].state == ReadRow::State::Empty) continue;
    anything = true;
    if (rows[r].state != ReadRow::State::None) continue;
    v.rows[r].mark = complete ? Mark::Right : Mark::Wrong;
    // What is missing is said once, at the first row that denies it.
    v.rows[r].message = told ? "" : more;
    told = true;
  }

  v.solved = anything &&
             std::all_of(found.begin(), found.end(), [](bool b) { return b; });
  // The summary names what to mend first: text that could not be read,
  // then a wrong row, then what is missing.
  std::string first;
  const bool several = form.rows.size() > 1;
  for (const Mark wanted : {Mark::Unreadable, Mark::Wrong}) {
    for (std::size_t r = 0; r < v.rows.size(); ++r) {
      const RowResult& row = v.rows[r];
      if (row.mark != wanted) continue;
      v.solved = false;
      if (row.mark == Mark::Unreadable) v.unreadable = true;
      if (!first.empty()) continue;
      std::string place = several ? "Zeile " + std::to_string(r + 1) : "";
      std::string message = row.message;
      // Text that cannot be read is named with its field.
      for (std::size_t f = 0; f < row.fields.size(); ++f) {
        if (row.mark != Mark::Unreadable ||
            row.fields[f].mark != Mark::Unreadable) {
          continue;
        }
        if (form.rows[r].size() > 1) {
          if (!place.empty()) place += ", ";
          place += shortLabel(form.rows[r][f].label);
        }
        message = row.fields[f].message;
        break;
      }
      first = (place.empty() ? "" : place + ": ") + message;
    }
  }
  if (first.find(more) == std::string::npos) join(first, more);
  if (v.solved) {
    v.summary = "Richtig! " + t.kind->wording().answer(t, kPlainText);
  } else if (!anything) {
    v.summary = "Noch nicht richtig: Es ist noch keine Antwort eingetragen.";
  } else {
    v.summary = "Noch nicht richtig: " + first;
  }
  return v;
}

}  // namespace tangent::sheet::practice
