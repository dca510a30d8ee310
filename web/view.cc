/*
 * Splits a rendered web page into its CSS and its remaining text, and marks where the parts of
 * <main> begin. viewOf() first takes out the style elements, then renames the style attributes and
 * adds a CSS rule for each distinct value, and last records the cuts as byte offsets into the
 * finished text. partsInCommon() uses those cuts to compare two views part by part. All of it is
 * plain string search, so it depends on the exact spellings sought.
 */
#include "web/view.h"

#include <unordered_set>

namespace tangent::web {
namespace {

constexpr std::string_view kStyleOpen = "<style>", kStyleClose = "</style>";
// The leading space keeps the search from matching inside data-style=", where a hyphen precedes
// the word.
constexpr std::string_view kAttribute = " style=\"",
                           kRenamed = " data-style=\"";

// Moves the text of every <style> element (and the line break after it)
// from `html` to `css`.
std::string withoutStyles(std::string_view html, std::string& css) {
  std::string out;
  out.reserve(html.size());
  std::size_t from = 0;
  for (std::size_t open = html.find(kStyleOpen); open != std::string_view::npos;
       open = html.find(kStyleOpen, from)) {
    const std::size_t body = open + kStyleOpen.size();
    const std::size_t close = html.find(kStyleClose, body);
    // Without a closing tag, from still points before the opening one, so the rest is copied
    // whole.
    if (close == std::string_view::npos) break;
    out.append(html, from, open - from);
    css.append(html, body, close - body);
    from = close + kStyleClose.size();
    if (from < html.size() && html[from] == '\n') ++from;
  }
  out.append(html, from);
  return out;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' ||
         c == '\v';
}

// The rule that gives an element with data-style="value" what the style
// attribute gave it, as strong: each of its declarations !important, which
// wins over every rule of the sheet.
void appendRule(std::string_view value, std::string& css) {
  css += "[data-style=\"";
  for (char c : value) {
    if (c == '"' || c == '\\') css += '\\';
    css += c;
  }
  css += "\"] { ";
  bool first = true;
  // The value "color:red;" gives "color:red" and then an empty piece, which is skipped as blank;
  // from then passes the size and ends the loop. The rule's body is { color:red !important }.
  for (std::size_t from = 0; from <= value.size();) {
    std::size_t end = value.find(';', from);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view declaration = value.substr(from, end - from);
    bool blank = true;
    for (char c : declaration) blank = blank && isSpace(c);
    if (!blank) {
      if (!first) css += "; ";
      css.append(declaration).append(" !important");
      first = false;
    }
    from = end + 1;
  }
  css += " }\n";
}

}  // namespace

PageView viewOf(std::string_view html) {
  PageView view;
  const std::string styled = withoutStyles(html, view.css);
  std::string& text = view.text;
  // Each renaming adds five bytes, "data-"; the extra 64th is room for them, and the string still
  // grows if that is too little.
  text.reserve(styled.size() + styled.size() / 64);
  // Views into `styled`, which outlives them.
  std::unordered_set<std::string_view> seen;
  std::size_t from = 0;
  for (std::size_t at = styled.find(kAttribute); at != std::string::npos;
       at = styled.find(kAttribute, from)) {
    const std::size_t start = at + kAttribute.size();
    const std::size_t end = styled.find('"', start);
    if (end == std::string::npos) break;
    const std::string_view value(styled.data() + start, end - start);
    text.append(styled, from, at - from).append(kRenamed).append(value);
    text += '"';
    // insert() reports true only for a value not met before, so repeated attributes share one
    // rule.
    if (seen.insert(value).second) appendRule(value, view.css);
    from = end + 1;
  }
  text.append(styled, from);

  // Searched only now, since the renaming above has shifted the offsets. Without a <main> the view
  // keeps its text and CSS but has no cuts.
  const std::size_t open = text.find("<main>");
  const std::size_t close = text.rfind("</main>");
  if (open == std::string::npos || close == std::string::npos || close < open) {
    return view;
  }
  const std::size_t body = open + std::string_view("<main>").size();
  view.cuts.push_back(body);
  // Starting at body + 1 gives a section directly after <main> no second cut at the same place.
  // When none is left, find() returns npos, which is not below close, and the loop ends.
  for (std::size_t at = text.find("<section", body + 1); at < close;
       at = text.find("<section", at + 1)) {
    // Rules out longer tag names that merely begin with "section".
    const char next = text[at + std::string_view("<section").size()];
    if (next == ' ' || next == '>') view.cuts.push_back(at);
  }
  view.cuts.push_back(close);
  return view;
}

std::size_t partsInCommon(const PageView& first, const PageView& later) {
  if (first.cuts.empty() || later.cuts.empty()) return 0;
  // Part 0 is everything up to and including <main>; part k runs from cut k - 1 to cut k. What
  // follows the last cut is never compared.
  const auto part = [](const PageView& v, std::size_t k) {
    const std::size_t from = k == 0 ? 0 : v.cuts[k - 1];
    return std::string_view(v.text).substr(from, v.cuts[k] - from);
  };
  if (part(first, 0) != part(later, 0)) return 0;
  std::size_t same = 0;
  // Part 0 is not counted: with three cuts in one view and five in the other, the result is at
  // most 2.
  while (same + 1 < first.cuts.size() && same + 1 < later.cuts.size() &&
         part(first, same + 1) == part(later, same + 1)) {
    ++same;
  }
  return same;
}

}  // namespace tangent::web
