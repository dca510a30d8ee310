#include "sheet/practice/answer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "io/utf8.h"
#include "sheet/notation.h"

namespace tangent::sheet::practice {
namespace {

// Every number read and every result formed stays within 10^18 < 2^60 in
// numerator and denominator: the products that + and * form before they
// reduce stay below 2^121, far inside the 128 bits of a Rational. The
// largest number a task needs is below 10^15 (an intercept at ±100,000).
constexpr Wide kLargest = 1'000'000'000'000'000'000;

// The most parentheses and powers within each other.
constexpr int kDeepest = 40;

// The longest answer read, in characters: ten times the longest a task
// needs, and short enough that reading and checking stays quick on any
// phone whatever is pasted.
constexpr std::size_t kLongest = 1000;

// What cannot be read; thrown only inside this file.
struct Unreadable {
  std::string message;
  std::size_t at = 0, length = 0;
};

// The text as code points, each with what it is taken for.
enum class Sort : std::uint8_t {
  Blank,   // white space of any kind, and invisible format characters
  Digit,   // its value in `digit`
  Vulgar,  // ½, ⅓, …: `digit` over `over`
  Letter,  // a to z, A to Z, and other letters
  Sub,     // ₀ … ₉, ₐ … ₜ: part of a name such as t₁
  Super,   // ⁰ … ⁹: a power, `digit`
  Plus,
  Minus,   // every minus and dash a keyboard gives
  Times,   // * · ⋅ × ∙
  Divide,  // / ∕ ⁄ ÷
  Colon,   // a label's end, or a division as in 6 : 3
  Power,   // ^
  Equals,
  Open,
  Close,
  Bar,        // | ∣ ¦ and ;
  Comma,      // a decimal comma before a digit, else a separator
  Point,      // a decimal point before a digit
  Underline,  // t_1
  Approx,     // ≈ ~
  Other,
};

struct Char {
  char32_t c = 0;
  Sort sort = Sort::Other;
  int digit = 0, over = 1;
};

// The signs beside letters and digits, each with what it is taken for:
// every minus and dash, product dot, slash and bar a keyboard gives.
struct Sign {
  char32_t c;
  Sort sort;
  int digit = 0, over = 1;
};
constexpr Sign kSigns[] = {
    {'+', Sort::Plus},          {0x2795, Sort::Plus},
    {0xFE62, Sort::Plus},       {'-', Sort::Minus},
    {0x2212, Sort::Minus},      {0x2010, Sort::Minus},
    {0x2011, Sort::Minus},      {0x2012, Sort::Minus},
    {0x2013, Sort::Minus},      {0x2014, Sort::Minus},
    {0x2015, Sort::Minus},      {0xFE58, Sort::Minus},
    {0xFE63, Sort::Minus},      {0x2796, Sort::Minus},
    {0x02D7, Sort::Minus},      {'*', Sort::Times},
    {0xB7, Sort::Times},        {0x22C5, Sort::Times},
    {0xD7, Sort::Times},        {0x2219, Sort::Times},
    {0x2022, Sort::Times},      {0x2217, Sort::Times},
    {0x2715, Sort::Times},      {0x2716, Sort::Times},
    {'/', Sort::Divide},        {0x2215, Sort::Divide},
    {0x2044, Sort::Divide},     {0xF7, Sort::Divide},
    {0x2797, Sort::Divide},     {':', Sort::Colon},
    {0x2236, Sort::Colon},      {'^', Sort::Power},
    {0x2038, Sort::Power},      {'=', Sort::Equals},
    {0xFE66, Sort::Equals},     {'(', Sort::Open},
    {'[', Sort::Open},          {')', Sort::Close},
    {']', Sort::Close},         {'|', Sort::Bar},
    {0x2223, Sort::Bar},        {0x01C0, Sort::Bar},
    {0xA6, Sort::Bar},          {';', Sort::Bar},
    {',', Sort::Comma},         {'.', Sort::Point},
    {'_', Sort::Underline},     {0x2248, Sort::Approx},
    {'~', Sort::Approx},        {0x223C, Sort::Approx},
    {0xB2, Sort::Super, 2},     {0xB3, Sort::Super, 3},
    {0xB9, Sort::Super, 1},     {0x2070, Sort::Super, 0},
    {0xBD, Sort::Vulgar, 1, 2}, {0xBC, Sort::Vulgar, 1, 4},
    {0xBE, Sort::Vulgar, 3, 4}, {0x85, Sort::Blank},
    {0xA0, Sort::Blank},        {0xAD, Sort::Blank},
    {0x1680, Sort::Blank},      {0x2028, Sort::Blank},
    {0x2029, Sort::Blank},      {0x202F, Sort::Blank},
    {0x205F, Sort::Blank},      {0x2060, Sort::Blank},
    {0x3000, Sort::Blank},      {0xFEFF, Sort::Blank},
};

// ⅐ … ⅞, U+2150 to U+215E.
constexpr int kVulgar[][2] = {{1, 7}, {1, 9}, {1, 10}, {1, 3}, {2, 3},
                              {1, 5}, {2, 5}, {3, 5},  {4, 5}, {1, 6},
                              {5, 6}, {1, 8}, {3, 8},  {5, 8}, {7, 8}};

Char classify(char32_t c) {
  // The full-width forms of an East Asian keyboard are ASCII.
  if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
  Char k;
  k.c = c;
  const auto is = [&](Sort s, int digit = 0, int over = 1) {
    k.sort = s;
    k.digit = digit;
    k.over = over;
    return k;
  };
  if (c >= '0' && c <= '9') return is(Sort::Digit, int(c - '0'));
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return is(Sort::Letter);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return is(Sort::Blank);
  for (const Sign& s : kSigns) {
    if (s.c == c) return is(s.sort, s.digit, s.over);
  }
  // Spaces of every width, the zero-width space and joiners, and the marks
  // that turn text around: nothing a student means to type.
  if ((c >= 0x2000 && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
      (c >= 0x2066 && c <= 0x2069)) {
    return is(Sort::Blank);
  }
  if (c >= 0x2074 && c <= 0x2079) return is(Sort::Super, int(c - 0x2070));
  if (c >= 0x2080 && c <= 0x2089) return is(Sort::Sub, int(c - 0x2080));
  if (c >= 0x2090 && c <= 0x209C) return is(Sort::Sub);
  if (c >= 0x2150 && c <= 0x215E) {
    const int* v = kVulgar[c - 0x2150];
    return is(Sort::Vulgar, v[0], v[1]);
  }
  // Letters of German and Greek: read as letters, so that they are named
  // as an unknown letter rather than an unknown sign.
  if ((c >= 0xC0 && c <= 0x24F) || (c >= 0x370 && c <= 0x3FF)) {
    return is(Sort::Letter);
  }
  return k;
}

enum class Tok : std::uint8_t {
  Number,
  X,
  Y,     // y, or a line's value such as t(x) or t₁(x)
  Name,  // any other letter, with its subscript: a label or a mistake
  Open,
  Close,
  Plus,
  Minus,
  Times,
  Divide,
  Power,
  Super,  // a power written raised: value is the exponent
  Equals,
  Separator,  // | ; or a comma that is no decimal comma
  Colon,
  End,
};

struct Token {
  Tok type = Tok::End;
  std::size_t at = 0, length = 0;  // in code points
  Rational value;                  // Number, Super
  bool decimalComma = false;       // a Number such as 1,5
  bool xOrY = false;               // a Name whose letter is x or y: x₀
};

// The value of a side of an equation: x·x + y·y + c, and where it stands.
struct Term {
  Rational x, y, c;
  std::size_t from = 0, to = 0;  // code points [from, to)

  bool constant() const { return x.isZero() && y.isZero(); }
};

Wide magnitude(Wide v) { return v < 0 ? -v : v; }

// a ± b and a·b, without the reduction where a term is 0 or both are
// whole: most coefficients of a typed line are, and reducing 128-bit
// fractions is what costs.
Rational add(const Rational& a, const Rational& b, int sign) {
  if (b.isZero()) return a;
  if (a.isZero()) return sign > 0 ? b : -b;
  if (a.den == 1 && b.den == 1) return Rational::whole(a.num + sign * b.num);
  return sign > 0 ? a + b : a - b;
}

Rational times(const Rational& a, const Rational& b) {
  if (a.isZero() || b.isZero()) return Rational();
  if (a.den == 1 && b.den == 1) return Rational::whole(a.num * b.num);
  return a * b;
}

bool fits(const Rational& r) {
  return magnitude(r.num) <= kLargest && r.den <= kLargest;
}

std::string column(std::size_t at) {
  return "an Stelle " + std::to_string(at + 1);
}

// What a field asks, for a message: "eine Zahl wie −3/2".
std::string example(Asked asked) {
  switch (asked) {
    case Asked::Line:
      return "eine Geradengleichung wie y = 2x \u2212 3";
    case Asked::Point:
      return "ein Punkt wie (2 | \u22123)";
    case Asked::Number:
      break;
  }
  return "eine Zahl wie \u22123/2";
}

class Reader {
 public:
  Reader(std::string_view text, Asked asked) : asked_(asked) {
    const std::string bytes(text);
    chars_.reserve(std::min(bytes.size(), kLongest + 1));
    for (std::size_t i = 0; i < bytes.size() && chars_.size() <= kLongest;) {
      chars_.push_back(classify(io::nextCodePoint(bytes, i)));
    }
  }

  Answer read() {
    Answer a;
    try {
      if (chars_.size() > kLongest) {
        fail(kLongest, 1,
             "bis hierher ist die Antwort schon " + std::to_string(kLongest) +
                 " Zeichen lang; so lang ist keine Antwort");
      }
      if (blank()) return a;
      if (saysNone()) {
        a.kind = Answer::Kind::None;
        return a;
      }
      lex();
      readTokens(&a);
      a.decimals = decimals_;
    } catch (const Unreadable& u) {
      a = Answer();
      a.kind = Answer::Kind::Unreadable;
      a.message = u.message;
      a.at = u.at;
      a.length = u.length;
    }
    return a;
  }

 private:
  // --- The characters ---

  bool blank() const {
    return std::all_of(chars_.begin(), chars_.end(),
                       [](const Char& c) { return c.sort == Sort::Blank; });
  }

  // "keine", "keine weitere", "kein Berührpunkt", "gibt es nicht", ∅: the
  // student says that there is no (further) answer.
  bool saysNone() const {
    std::string letters;
    for (const Char& c : chars_) {
      if (c.c == 0x2205 || c.c == 0x2300) letters += "kein";
      if (c.sort == Sort::Digit) return false;
      if (c.sort == Sort::Letter) {
        letters += io::utf8(c.c >= 'A' && c.c <= 'Z' ? c.c + 32 : c.c);
      }
    }
    if (letters.empty()) {
      // {} alone, the empty set.
      std::string rest;
      for (const Char& c : chars_) {
        if (c.sort != Sort::Blank) rest += io::utf8(c.c);
      }
      return rest == "{}";
    }
    return letters.rfind("kein", 0) == 0 || letters == "gibtesnicht" ||
           letters.rfind("esgibtkein", 0) == 0 || letters == "nichtvorhanden";
  }

  // The characters [at, at + length) as a message shows them: blanks as
  // one space, control and format characters (which could turn the
  // message around) and broken bytes as U+XXXX, and a long piece cut
  // short.
  std::string piece(std::size_t at, std::size_t length) const {
    std::string out;
    std::size_t shown = 0;
    for (std::size_t i = at; i < at + length && i < chars_.size(); ++i) {
      if (++shown > 24) {
        out += "\u2026";
        break;
      }
      out += shownChar(chars_[i]);
    }
    return out;
  }

  static std::string shownChar(const Char& c) {
    if (c.sort == Sort::Blank) return " ";
    const char32_t v = c.c;
    if (v < 0x20 || (v >= 0x7F && v < 0xA0) || v == 0x61C || v == 0x180E ||
        (v >= 0x2061 && v <= 0x206F) || (v >= 0xFFF9 && v <= 0xFFFD) ||
        v >= 0xE0000) {
      static const char kHex[] = "0123456789ABCDEF";
      std::string hex = "U+";
      for (int shift = v > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4) {
        hex += kHex[(v >> shift) & 15];
      }
      return hex;
    }
    return io::utf8(c.c);
  }

  // „piece“ an Stelle N
  std::string quoted(std::size_t at, std::size_t length) const {
    return "\u201E" + piece(at, length) + "\u201C " + column(at);
  }

  // „piece“ an Stelle N: Why.
  [[noreturn]] void fail(std::size_t at, std::size_t length,
                         std::string why) const {
    if (!why.empty() && why[0] >= 'a' && why[0] <= 'z') why[0] -= 32;
    throw Unreadable{quoted(at, length) + ": " + why + ".", at, length};
  }

  [[noreturn]] void fail(const Token& t, const std::string& why) const {
    fail(t.at, t.length, why);
  }

  [[noreturn]] void failTerm(const Term& t, const std::string& why) const {
    fail(t.from, t.to - t.from, why);
  }

  // --- Tokens ---

  void lex() {
    std::size_t i = 0;
    const std::size_t n = chars_.size();
    tokens_.reserve(n + 1);
    while (i < n) {
      const Char& c = chars_[i];
      Token t;
      t.at = i;
      switch (c.sort) {
        case Sort::Blank:
          ++i;
          continue;
        case Sort::Digit:
        case Sort::Vulgar:
        case Sort::Point:
          if (c.sort == Sort::Point &&
              (i + 1 >= n || chars_[i + 1].sort != Sort::Digit)) {
            if (onlyBlanksAfter(i + 1)) {
              i = n;  // the full stop of a sentence
              continue;
            }
            fail(i, 1, "ein Punkt gehört nur zwischen die Ziffern einer Zahl");
          }
          t.type = Tok::Number;
          i = number(i, &t);
          break;
        case Sort::Letter:
          if (word(i, "und")) {
            // x = −1 und y = −4
            t.type = Tok::Separator;
            i += 3;
            break;
          }
          i = letter(i, &t);
          break;
        case Sort::Sub:
          fail(i, 1,
               "ein tiefgestelltes Zeichen gehört hinter einen Namen wie t");
        case Sort::Super: {
          t.type = Tok::Super;
          Wide e = 0;
          while (i < n && chars_[i].sort == Sort::Super) {
            e = e * 10 + chars_[i].digit;
            if (e > 1000)
              fail(t.at, i + 1 - t.at, "diese Hochzahl ist zu groß");
            ++i;
          }
          t.value = Rational::whole(e);
          break;
        }
        case Sort::Plus:
          t.type = Tok::Plus;
          ++i;
          break;
        case Sort::Minus:
          t.type = Tok::Minus;
          ++i;
          break;
        case Sort::Times:
          t.type = Tok::Times;
          ++i;
          break;
        case Sort::Divide:
          t.type = Tok::Divide;
          ++i;
          break;
        case Sort::Colon:
          t.type = Tok::Colon;
          ++i;
          break;
        case Sort::Power:
          t.type = Tok::Power;
          ++i;
          break;
        case Sort::Equals:
          t.type = Tok::Equals;
          ++i;
          break;
        case Sort::Open:
          t.type = Tok::Open;
          ++i;
          break;
        case Sort::Close:
          t.type = Tok::Close;
          ++i;
          break;
        case Sort::Bar:
        case Sort::Comma:
          t.type = Tok::Separator;
          ++i;
          break;
        case Sort::Approx:
          fail(i, 1,
               "gefragt ist der genaue Wert; schreiben Sie ihn als Bruch, "
               "etwa 1/3");
        case Sort::Underline:
          fail(i, 1, "„_“ gehört hinter einen Namen wie t_1");
        case Sort::Other:
          fail(i, 1,
               "dieses Zeichen gehört nicht in die Antwort; gefragt ist " +
                   example(asked_));
      }
      t.length = i - t.at;
      tokens_.push_back(t);
    }
    Token end;
    end.type = Tok::End;
    end.at = n;
    tokens_.push_back(end);
    // Each open's close, found once: text of any length is read in a time
    // that grows with its length alone.
    partner_.assign(tokens_.size(), tokens_.size());
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (tokens_[i].type == Tok::Open) open.push_back(i);
      if (tokens_[i].type == Tok::Close && !open.empty()) {
        partner_[open.back()] = i;
        open.pop_back();
      }
    }
  }

  // Whether the letters from chars_[i] are `w`, a word of its own.
  bool word(std::size_t i, std::string_view w) const {
    const auto letter = [&](std::size_t k) {
      return k < chars_.size() && chars_[k].sort == Sort::Letter;
    };
    if (i > 0 && letter(i - 1)) return false;
    for (std::size_t k = 0; k < w.size(); ++k) {
      if (!letter(i + k) || (chars_[i + k].c | 32) != char32_t(w[k])) {
        return false;
      }
    }
    return !letter(i + w.size());
  }

  bool onlyBlanksAfter(std::size_t i) const {
    for (; i < chars_.size(); ++i) {
      if (chars_[i].sort != Sort::Blank) return false;
    }
    return true;
  }

  // A number from chars_[i]: digits with perhaps a decimal comma or point
  // and more digits, or a fraction sign such as ½, or both (2½).
  std::size_t number(std::size_t i, Token* t) {
    const std::size_t n = chars_.size();
    const std::size_t from = i;
    Wide num = 0, den = 1;
    bool digits = false;
    // The whole number is shown, however far it goes.
    const auto tooLarge = [&](std::size_t to) {
      while (to < n && (chars_[to].sort == Sort::Digit ||
                        ((chars_[to].sort == Sort::Comma ||
                          chars_[to].sort == Sort::Point) &&
                         to + 1 < n && chars_[to + 1].sort == Sort::Digit))) {
        ++to;
      }
      fail(from, to - from, "diese Zahl ist zu groß");
    };
    while (i < n && chars_[i].sort == Sort::Digit) {
      num = num * 10 + chars_[i].digit;
      digits = true;
      if (num > kLargest) tooLarge(i + 1);
      ++i;
    }
    if (i + 1 < n &&
        (chars_[i].sort == Sort::Comma || chars_[i].sort == Sort::Point) &&
        chars_[i + 1].sort == Sort::Digit) {
      t->decimalComma = chars_[i].sort == Sort::Comma;
      ++i;
      int places = 0;
      while (i < n && chars_[i].sort == Sort::Digit) {
        num = num * 10 + chars_[i].digit;
        den *= 10;
        ++places;
        if (num > kLargest || den > kLargest) tooLarge(i + 1);
        ++i;
      }
      decimals_ = std::max(decimals_, places);
      digits = true;
    }
    Rational value = ratio(num, den);
    if (i < n && chars_[i].sort == Sort::Vulgar) {
      const Rational part = ratio(chars_[i].digit, chars_[i].over);
      if (digits && !value.isWhole()) {
        fail(from, i + 1 - from,
             "vor einem Bruchzeichen steht nur eine ganze Zahl");
      }
      value = value + part;
      ++i;
      if (!fits(value)) tooLarge(i);
    }
    t->value = value;
    return i;
  }

  // A letter with its subscript (t₁, t_1, mₙ); x and y alone are the
  // variables, and a name before (x) is the value of a line, as y.
  std::size_t letter(std::size_t i, Token* t) {
    const std::size_t n = chars_.size();
    const char32_t c = chars_[i].c;
    ++i;
    bool subscript = false;
    while (i < n && chars_[i].sort == Sort::Sub) {
      subscript = true;
      ++i;
    }
    if (!subscript && i + 1 < n && chars_[i].sort == Sort::Underline) {
      std::size_t k = i + 1;
      while (k < n && (chars_[k].sort == Sort::Digit ||
                       chars_[k].sort == Sort::Letter)) {
        ++k;
      }
      if (k > i + 1) {
        subscript = true;
        i = k;
      }
    }
    const bool x = c == 'x' || c == 'X', y = c == 'y' || c == 'Y';
    if (!subscript && x) {
      t->type = Tok::X;
      return i;
    }
    if (!subscript && y) {
      t->type = Tok::Y;
      return i;
    }
    t->type = Tok::Name;
    t->xOrY = x || y;
    // "t(x)", "t₁ (x)": the value of the line named t.
    std::size_t k = skipBlanks(i);
    if (k < n && chars_[k].sort == Sort::Open) {
      k = skipBlanks(k + 1);
      if (k < n && (chars_[k].c == 'x' || chars_[k].c == 'X')) {
        k = skipBlanks(k + 1);
        if (k < n && chars_[k].sort == Sort::Close && !x && !y) {
          t->type = Tok::Y;
          return k + 1;
        }
      }
    }
    return i;
  }

  std::size_t skipBlanks(std::size_t i) const {
    while (i < chars_.size() && chars_[i].sort == Sort::Blank) ++i;
    return i;
  }

  // --- The answer ---

  void readTokens(Answer* a) {
    std::size_t begin = 0;
    const std::size_t end = tokens_.size() - 1;  // the End token
    // A label such as "t:", "t₁:" or "Tangente t:" in front.
    for (std::size_t k = 0; k < end; ++k) {
      if (tokens_[k].type == Tok::Colon) {
        if (k > 0) begin = k + 1;
        break;
      }
      if (tokens_[k].type != Tok::Name && tokens_[k].type != Tok::Y) break;
    }
    if (begin == end) {
      if (begin == 0) fail(0, chars_.size(), "gefragt ist " + example(asked_));
      fail(tokens_[begin - 1], "danach fehlt " + example(asked_));
    }
    // "P = (1 | 2)": the point's name in front.
    if (asked_ == Asked::Point && end - begin > 2 &&
        tokens_[begin].type == Tok::Name &&
        tokens_[begin + 1].type == Tok::Equals &&
        tokens_[begin + 2].type == Tok::Open) {
      begin += 2;
    }
    std::size_t inner = begin, innerEnd = end;
    const bool point = pointShape(begin, end, &inner, &innerEnd);
    if (point) {
      readPoint(begin, end, inner, innerEnd, a);
      return;
    }
    readEquation(begin, end, a);
  }

  // The matching close of the open at `k`, or `end` where it is not
  // closed before.
  std::size_t closing(std::size_t k, std::size_t end) const {
    return partner_[k] < end ? partner_[k] : end;
  }

  // The separators at the outermost level of [begin, end).
  std::vector<std::size_t> separators(std::size_t begin,
                                      std::size_t end) const {
    std::vector<std::size_t> found;
    int depth = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const Tok type = tokens_[i].type;
      if (type == Tok::Open) ++depth;
      if (type == Tok::Close) --depth;
      if (type == Tok::Separator && depth <= 0) found.push_back(i);
    }
    return found;
  }

  // Whether [begin, end) is written as a point: "B(…)" with its name,
  // "(… | …)", or coordinates with a separator between them; sets the
  // range of the coordinates.
  bool pointShape(std::size_t begin, std::size_t end, std::size_t* inner,
                  std::size_t* innerEnd) const {
    std::size_t open = begin;
    const bool named = tokens_[begin].type == Tok::Name &&
                       tokens_[begin + 1].type == Tok::Open;
    if (named) ++open;
    const bool separated = !separators(open + 1, end - 1).empty();
    if (tokens_[open].type == Tok::Open && closing(open, end) == end - 1 &&
        (separated || asked_ == Asked::Point)) {
      *inner = open + 1;
      *innerEnd = end - 1;
      return true;
    }
    return !separators(begin, end).empty();
  }

  void readPoint(std::size_t begin, std::size_t end, std::size_t inner,
                 std::size_t innerEnd, Answer* a) {
    const std::vector<std::size_t> seps = separators(inner, innerEnd);
    if (asked_ != Asked::Point) {
      // A point where a line or a number is asked: say so, unless its
      // separator is the mistake.
      bool isPoint = seps.size() == 1;
      if (isPoint) {
        try {
          Answer probe;
          readPointParts(inner, innerEnd, seps, &probe);
        } catch (const Unreadable&) {
          isPoint = false;
        }
      }
      if (isPoint) {
        fail(tokens_[begin].at,
             tokens_[end - 1].at + tokens_[end - 1].length - tokens_[begin].at,
             "das ist ein Punkt; gefragt ist " + example(asked_));
      }
      fail(tokens_[seps[0]],
           "ein Trennzeichen gehört nicht in " + example(asked_));
    }
    if (seps.empty()) {
      for (std::size_t k = inner; k < innerEnd; ++k) {
        if (tokens_[k].decimalComma) {
          const std::string typed = piece(tokens_[k].at, tokens_[k].length);
          std::string asPoint = typed;
          asPoint.replace(asPoint.find(','), 1, " | ");
          fail(tokens_[k], "ist das die Zahl " + typed + " oder der Punkt (" +
                               asPoint +
                               ")? Schreiben Sie „|“ oder „;“ zwischen die "
                               "Koordinaten");
        }
      }
      fail(tokens_[begin], "zu einem Punkt gehören zwei Koordinaten, etwa " +
                               std::string("B(2 | \u22123)"));
    }
    readPointParts(inner, innerEnd, seps, a);
  }

  void readPointParts(std::size_t inner, std::size_t innerEnd,
                      const std::vector<std::size_t>& seps, Answer* a) {
    if (seps.size() > 1) {
      fail(tokens_[seps[1]], "ein Punkt hat nur zwei Koordinaten");
    }
    const std::size_t sep = seps[0];
    const std::size_t from[2] = {inner, sep + 1}, to[2] = {sep, innerEnd};
    int names[2] = {-1, -1};  // 0 for x, 1 for y, -1 unnamed
    Rational values[2];
    for (int p = 0; p < 2; ++p) {
      std::size_t b = from[p];
      if (b == to[p]) {
        fail(tokens_[sep], p == 0 ? "davor fehlt die x-Koordinate"
                                  : "danach fehlt die y-Koordinate");
      }
      if (b + 1 < to[p] && tokens_[b + 1].type == Tok::Equals) {
        const Token& name = tokens_[b];
        if (name.type == Tok::X || (name.type == Tok::Name && name.xOrY &&
                                    (chars_[name.at].c | 32) == 'x')) {
          names[p] = 0;
        } else if (name.type == Tok::Y ||
                   (name.type == Tok::Name && name.xOrY)) {
          names[p] = 1;
        } else {
          fail(name, "eine Koordinate heißt x oder y");
        }
        b += 2;
        if (b == to[p]) fail(tokens_[b - 1], "danach fehlt eine Zahl");
      }
      const Term term = expression(b, to[p]);
      if (!term.constant()) {
        failTerm(term, "eine Koordinate ist eine Zahl, kein Term mit x oder y");
      }
      values[p] = term.c;
    }
    if (names[0] >= 0 && names[0] == names[1]) {
      fail(tokens_[sep + 1], names[0] == 0
                                 ? "die x-Koordinate steht zweimal da"
                                 : "die y-Koordinate steht zweimal da");
    }
    // An unnamed coordinate takes the place the other leaves: x first.
    if (names[0] < 0) names[0] = names[1] == 0 ? 1 : 0;
    if (names[1] < 0) names[1] = 1 - names[0];
    a->kind = Answer::Kind::Point;
    a->x = values[names[0] == 0 ? 0 : 1];
    a->y = values[names[0] == 0 ? 1 : 0];
  }

  void readEquation(std::size_t begin, std::size_t end, Answer* a) {
    std::vector<std::size_t> equals;
    int depth = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const Tok type = tokens_[i].type;
      if (type == Tok::Open) ++depth;
      if (type == Tok::Close) --depth;
      if (type == Tok::Equals && depth <= 0) equals.push_back(i);
    }
    if (equals.size() > 1) {
      fail(tokens_[equals[1]], "eine Gleichung hat nur ein Gleichheitszeichen");
    }
    if (equals.empty()) {
      const Term side = expression(begin, end);
      if (!side.y.isZero()) {
        failTerm(side, asked_ == Asked::Line
                           ? "es fehlt das Gleichheitszeichen, etwa y = 2x − 3"
                           : "gefragt ist " + example(asked_));
      }
      if (asked_ == Asked::Line) {
        setLine(side.x, side.c, a);
        return;
      }
      if (!side.constant()) {
        failTerm(side, "gefragt ist " + example(asked_) + ", kein Term mit x");
      }
      if (asked_ == Asked::Point) {
        failTerm(side, "gefragt ist " + example(asked_) +
                           "; ein Punkt hat zwei Koordinaten");
      }
      a->kind = Answer::Kind::Number;
      a->value = side.c;
      return;
    }
    const std::size_t eq = equals[0];
    if (eq == begin) fail(tokens_[eq], "davor fehlt etwas");
    if (eq + 1 == end) fail(tokens_[eq], "danach fehlt etwas");
    // "m = −3/2", "mₙ = …": a number under its name.
    if (asked_ == Asked::Number && eq == begin + 1 &&
        tokens_[begin].type == Tok::Name) {
      const Term right = expression(eq + 1, end);
      if (!right.constant()) {
        failTerm(right, "gefragt ist " + example(asked_) + ", kein Term mit x");
      }
      a->kind = Answer::Kind::Number;
      a->value = right.c;
      return;
    }
    const Term left = expression(begin, eq);
    const Term right = expression(eq + 1, end);
    if (asked_ != Asked::Line) {
      fail(tokens_[begin].at,
           tokens_[end - 1].at + tokens_[end - 1].length - tokens_[begin].at,
           "das ist eine Gleichung; gefragt ist " + example(asked_));
    }
    // L = R is (L − R) = 0, that is cx·x + cy·y + c = 0: a line y = m·x + b
    // exactly where cy is not 0, with m = −cx/cy and b = −c/cy.
    Term d = combine(left, right, -1);
    d.from = left.from;
    d.to = right.to;
    if (d.y.isZero()) {
      failTerm(d,
               "diese Gleichung enthält kein y; gesucht ist eine Gerade "
               "y = m·x + b");
    }
    setLine(-d.x / d.y, -d.c / d.y, a, &d);
  }

  void setLine(const Rational& m, const Rational& b, Answer* a,
               const Term* where = nullptr) {
    if (!fits(m) || !fits(b)) {
      const std::size_t to = tokens_.back().at;
      if (where) failTerm(*where, "die Rechnung ergibt eine zu große Zahl");
      fail(0, to, "die Rechnung ergibt eine zu große Zahl");
    }
    a->kind = Answer::Kind::Line;
    a->m = m;
    a->b = b;
  }

  // --- Expressions: sums of products of numbers, x and y ---

  Term expression(std::size_t begin, std::size_t end) {
    pos_ = begin;
    end_ = end;
    Term t = sum();
    if (pos_ < end_) unexpected(tokens_[pos_]);
    return t;
  }

  Term sum() {
    Term t = product();
    while (pos_ < end_ && (tokens_[pos_].type == Tok::Plus ||
                           tokens_[pos_].type == Tok::Minus)) {
      const int sign = tokens_[pos_].type == Tok::Plus ? 1 : -1;
      ++pos_;
      const Term right = product();
      t = checked(combine(t, right, sign));
    }
    return t;
  }

  // Juxtaposed factors multiply, as in 5x, 5(x + 2) and 1/7 x, at the
  // same rank as · and / and from left to right: 1/7x is x/7.
  Term product() {
    Term t = unary();
    for (;;) {
      if (pos_ >= end_) return t;
      const Token& op = tokens_[pos_];
      if (op.type == Tok::Times || op.type == Tok::Divide ||
          op.type == Tok::Colon) {
        ++pos_;
        const Term right = unary();
        t = op.type == Tok::Times ? multiply(t, right) : divide(t, right);
      } else if (op.type == Tok::X || op.type == Tok::Y ||
                 op.type == Tok::Open || op.type == Tok::Name) {
        t = multiply(t, power());
      } else if (op.type == Tok::Number) {
        fail(op, "davor fehlt ein Rechenzeichen wie + oder ·");
      } else {
        return t;
      }
    }
  }

  // Signs in front, as many as typed: --x is x.
  Term unary() {
    const std::size_t from = pos_;
    bool negative = false;
    while (pos_ < end_ && (tokens_[pos_].type == Tok::Plus ||
                           tokens_[pos_].type == Tok::Minus)) {
      negative ^= tokens_[pos_++].type == Tok::Minus;
    }
    Term t = power();
    if (negative) {
      t.x = -t.x;
      t.y = -t.y;
      t.c = -t.c;
    }
    if (pos_ > from) t.from = std::min(t.from, tokens_[from].at);
    return t;
  }

  // Parentheses and powers nest by recursion; a bound on it keeps the
  // stack small, which a page's WebAssembly needs, whatever is pasted.
  void deeper(const Token& t) {
    if (++depth_ > kDeepest) {
      fail(t, t.type == Tok::Open ? "zu viele Klammern ineinander"
                                  : "zu viele Hochzahlen übereinander");
    }
  }

  Term power() {
    Term base = primary();
    for (;;) {
      if (pos_ >= end_) return base;
      const Token& op = tokens_[pos_];
      Rational exponent;
      std::size_t to = op.at + op.length;
      if (op.type == Tok::Super) {
        exponent = op.value;
        ++pos_;
      } else if (op.type == Tok::Power) {
        ++pos_;
        deeper(op);
        const Term e = unary();
        --depth_;
        if (!e.constant() || !e.c.isWhole()) {
          failTerm(e, "eine Hochzahl ist hier eine ganze Zahl");
        }
        exponent = e.c;
        to = e.to;
      } else {
        return base;
      }
      base = raise(base, exponent, to);
    }
  }

  Term raise(const Term& base, const Rational& exponent, std::size_t to) {
    Term t;
    t.from = base.from;
    t.to = to;
    const Wide e = exponent.num;
    if (!base.constant()) {
      if (e == 1) {
        t.x = base.x;
        t.y = base.y;
        t.c = base.c;
        return t;
      }
      if (e == 0) {
        t.c = 1;
        return t;
      }
      const std::string v = base.x.isZero() ? "y" : "x";
      const std::string raised = e == 2   ? v + "²"
                                 : e == 3 ? v + "³"
                                          : v + "^" + std::to_string(int(e));
      failTerm(t, e < 0 ? "durch " + v + " geteilt ergibt keine Gerade"
                        : "ein Term mit " + raised +
                              " gehört zu keiner Geraden y = m·x + b");
    }
    const Rational c = base.c;
    if (c.isZero() && e < 0) failTerm(t, "Division durch 0");
    const Wide size = magnitude(e);
    if (c.isZero() || c == Rational(1) || size == 0) {
      t.c = size == 0 ? Rational(1) : c;
      return t;
    }
    if (c == Rational(-1)) {
      t.c = size % 2 == 0 ? Rational(1) : c;
      return t;
    }
    // |c| ≠ 0, 1: 2^60 > 10^18 bounds every power that still fits.
    if (size > 60) failTerm(t, "die Rechnung ergibt eine zu große Zahl");
    Rational r = 1;
    for (Wide k = 0; k < size; ++k) {
      r = r * c;
      if (!fits(r)) failTerm(t, "die Rechnung ergibt eine zu große Zahl");
    }
    t.c = e < 0 ? Rational(1) / r : r;
    return t;
  }

  Term primary() {
    if (pos_ >= end_) {
      const Token& last = tokens_[pos_ - 1];
      fail(last, "danach fehlt eine Zahl oder x");
    }
    const Token& t = tokens_[pos_];
    Term term;
    term.from = t.at;
    term.to = t.at + t.length;
    switch (t.type) {
      case Tok::Number:
        ++pos_;
        term.c = t.value;
        return term;
      case Tok::X:
        ++pos_;
        term.x = 1;
        return term;
      case Tok::Y:
        ++pos_;
        term.y = 1;
        return term;
      case Tok::Open: {
        deeper(t);
        const std::size_t close = closing(pos_, end_);
        if (close == end_) fail(t, "diese Klammer wird nicht geschlossen");
        const std::size_t outer = end_;
        ++pos_;
        end_ = close;
        if (pos_ == close) {
          fail(t.at, tokens_[close].at + 1 - t.at,
               "in der Klammer fehlt etwas");
        }
        term = sum();
        if (pos_ < end_) unexpected(tokens_[pos_]);
        end_ = outer;
        pos_ = close + 1;
        term.from = t.at;
        term.to = tokens_[close].at + 1;
        --depth_;
        return term;
      }
      case Tok::Name:
        fail(t, std::string("unbekannter Buchstabe; ") +
                    (asked_ == Asked::Line
                         ? "eine Geradengleichung enthält nur x und y"
                         : "gefragt ist " + example(asked_)));
      default:
        unexpected(t);
    }
  }

  [[noreturn]] void unexpected(const Token& t) const {
    switch (t.type) {
      case Tok::Close:
        fail(t, "dazu fehlt die öffnende Klammer");
      case Tok::Number:
        fail(t, "davor fehlt ein Rechenzeichen wie + oder ·");
      case Tok::End:
        fail(tokens_[pos_ - 1], "danach fehlt eine Zahl oder x");
      case Tok::Super:
        fail(t, "eine Hochzahl gehört hinter eine Zahl oder x");
      case Tok::Separator:
        fail(t, asked_ == Asked::Point
                    ? "ein Trennzeichen steht nur zwischen den beiden "
                      "Koordinaten eines Punktes"
                    : "ein Trennzeichen gehört nicht in " + example(asked_));
      case Tok::Equals:
        fail(t, "ein Gleichheitszeichen gehört nicht hierher");
      default:
        fail(t, "davor fehlt eine Zahl oder x");
    }
  }

  Term combine(const Term& a, const Term& b, int sign) const {
    Term t;
    t.from = a.from;
    t.to = b.to;
    t.x = add(a.x, b.x, sign);
    t.y = add(a.y, b.y, sign);
    t.c = add(a.c, b.c, sign);
    return t;
  }

  Term checked(const Term& t) const {
    if (!fits(t.x) || !fits(t.y) || !fits(t.c)) {
      failTerm(t, "die Rechnung ergibt eine zu große Zahl");
    }
    return t;
  }

  // A product is linear only where one factor is a number.
  Term multiply(const Term& a, const Term& b) const {
    Term t;
    t.from = a.from;
    t.to = b.to;
    if (!a.constant() && !b.constant()) {
      const bool xx = !a.x.isZero() && !b.x.isZero();
      const bool yy = !a.y.isZero() && !b.y.isZero();
      failTerm(t, std::string("ein Term mit ") +
                      (xx   ? "x²"
                       : yy ? "y²"
                            : "x·y") +
                      " gehört zu keiner Geraden y = m·x + b");
    }
    const Term& number = a.constant() ? a : b;
    const Term& other = a.constant() ? b : a;
    t.x = times(other.x, number.c);
    t.y = times(other.y, number.c);
    t.c = times(other.c, number.c);
    return checked(t);
  }

  Term divide(const Term& a, const Term& b) const {
    Term t;
    t.from = a.from;
    t.to = b.to;
    if (!b.constant()) {
      failTerm(b, std::string("durch einen Term mit ") +
                      (b.x.isZero() ? "y" : "x") +
                      " geteilt ergibt keine Gerade");
    }
    if (b.c.isZero()) failTerm(b, "Division durch 0");
    const Rational inverse = Rational(1) / b.c;
    t.x = times(a.x, inverse);
    t.y = times(a.y, inverse);
    t.c = times(a.c, inverse);
    return checked(t);
  }

  Asked asked_;
  std::vector<Char> chars_;
  std::vector<Token> tokens_;
  std::vector<std::size_t> partner_;  // of each open, its close
  int depth_ = 0;
  int decimals_ = 0;
  std::size_t pos_ = 0, end_ = 0;
};

}  // namespace

Answer readAnswer(std::string_view text, Asked asked) {
  return Reader(text, asked).read();
}

std::string shownAnswer(const Answer& a) {
  switch (a.kind) {
    case Answer::Kind::Line:
      return "y = " + line(a.m, a.b);
    case Answer::Kind::Point:
      return "(" + fraction(a.x) + " | " + fraction(a.y) + ")";
    case Answer::Kind::Number:
      return fraction(a.value);
    default:
      return "";
  }
}

}  // namespace tangent::sheet::practice
