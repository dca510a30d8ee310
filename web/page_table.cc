/*
 * Turns the option table and the file format table into one line-broken JSON object for the page.
 * pageTable() walks both tables in their order and joins the entries into two arrays. Each entry
 * is built by an Object, which writes the braces, commas and colons, while quoted() escapes keys
 * and text values. Arrays are assembled as plain strings and put in through raw(), the one way
 * past the escaping.
 */
#include "web/page_table.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "sheet/file_formats.h"
#include "sheet/options.h"

namespace tangent::web {
namespace {

using sheet::Option;
using sheet::OptionType;

// A JSON string. "<", ">" and "&" are escaped as well, so that no "</script"
// or "<!--" can end the element that holds it; other UTF-8 stays as it is.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, the bytes of a UTF-8 character are negative and would pass for control
    // characters below 0x20. The cast keeps them above 0x7f, so they are copied as they are.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

const char* typeName(OptionType type) {
  switch (type) {
    case OptionType::Flag:
      return "flag";
    case OptionType::Whole:
      return "whole";
    case OptionType::Seed:
      return "seed";
    case OptionType::Choice:
      return "choice";
    case OptionType::List:
      return "list";
    case OptionType::Centimetres:
      return "centimetres";
    case OptionType::Text:
      return "text";
    case OptionType::File:
      return "file";
    case OptionType::Format:
      // Shares the return after the switch, so that every path gives a string.
      break;
  }
  return "format";
}

// Builds one JSON object, member by member.
class Object {
 public:
  Object& text(const char* key, std::string_view value) {
    return raw(key, quoted(value));
  }
  // A null pointer becomes the bare word null, which stays distinct from the empty string "".
  Object& textOrNull(const char* key, const char* value) {
    return raw(key, value ? quoted(value) : "null");
  }
  Object& number(const char* key, long long value) {
    return raw(key, std::to_string(value));
  }
  Object& boolean(const char* key, bool value) {
    return raw(key, value ? "true" : "false");
  }
  // The value goes in unchecked, so it must be complete JSON already. An empty out_ means that no
  // member has been written: text("a", "b") and then number("n", 3) give {"a":"b","n":3 until
  // done() adds the brace.
  Object& raw(const char* key, const std::string& json) {
    out_ += out_.empty() ? "{" : ",";
    out_ += quoted(key) + ":" + json;
    return *this;
  }
  std::string done() const { return out_.empty() ? "{}" : out_ + "}"; }

 private:
  std::string out_;
};

std::string optionJson(const Option& o) {
  std::string choices = "[";
  for (const sheet::OptionChoice& c : o.choices) {
    // More than the opening bracket means that an element stands before this one.
    if (choices.size() > 1) choices += ",";
    choices +=
        Object().text("value", c.value).text("label", c.description).done();
  }
  choices += "]";
  return Object()
      .text("name", o.name)
      .text("type", typeName(o.type))
      .text("group", o.group)
      .text("label", o.label)
      .text("hint", o.hint)
      .text("help", o.help)
      .text("fallback", o.fallback)
      .textOrNull("fallbackFrom", o.fallbackFrom)
      .text("unset", o.unset)
      .boolean("beside", o.beside)
      .number("min", o.min)
      .number("max", o.max)
      .raw("choices", choices)
      .boolean("decidesTasks", o.decidesTasks())
      .boolean("negated", o.negated())
      .done();
}

}  // namespace

std::string pageTable() {
  std::string options = "[";
  for (const Option& o : sheet::options()) {
    if (options.size() > 1) options += ",\n";
    options += optionJson(o);
  }
  std::string formats = "[";
  for (const sheet::FileFormat& f : sheet::fileFormats()) {
    if (formats.size() > 1) formats += ",\n";
    formats += Object()
                   .text("name", f.name)
                   .text("extension", f.extensions.front())
                   .text("label", f.label)
                   .text("mediaType", f.mediaType)
                   .boolean("binary", f.binary)
                   .done();
  }
  // The arrays are closed only here, so an empty table still gives a valid [].
  return Object()
             .raw("options", options + "]")
             .raw("formats", formats + "]")
             .done() +
         "\n";
}

}  // namespace tangent::web
