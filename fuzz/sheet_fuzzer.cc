// Gives arbitrary titles, codes, command lines and page options to every
// format of the worksheet, and checks that what a user typed cannot change the
// document around it: LaTeX stays compilable in form, the XML well-formed, the
// web page free of markup from the input, every byte of the text formats
// well-formed UTF-8, and the office documents' text free of markup.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/formats.h"
#include "formats/xml.h"
#include "io/utf8.h"
#include "sheet/code.h"
#include "sheet/request.h"
#include "sheet/sheet.h"

namespace {

using namespace tangent::sheet;

[[noreturn]] void fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s\n--- output ---\n%.2000s\n", what, text.c_str());
  std::abort();
}

void expectUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    bool wellFormed;
    tangent::io::nextCodePoint(text, i, &wellFormed);
    if (!wellFormed) fail("ill-formed UTF-8", text);
  }
}

// Braces balance, outside of an escaped brace; no line is longer than
// pdflatex reads; the escaped title forms no ligature.
void expectLatexForm(const std::string& doc, const std::string& title) {
  long depth = 0;
  std::size_t line = 0;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const char c = doc[i];
    if (c == '\n') line = 0;
    if (++line > 4000) fail("LaTeX line too long", doc);
    if (c == '\\') {
      ++i;  // an escaped character or the first letter of a command
      continue;
    }
    if (c == '%') {  // a comment runs to the line end
      while (i < doc.size() && doc[i] != '\n') ++i;
      line = 0;
      continue;
    }
    depth += c == '{' ? 1 : c == '}' ? -1 : 0;
    if (depth < 0) fail("LaTeX brace closed too often", doc);
  }
  if (depth != 0) fail("LaTeX braces unbalanced", doc);
  for (const char* ligature : {",,", "--", "<<", ">>", "!`", "?`"}) {
    if (title.find(ligature) != std::string::npos) {
      fail("ligature in the escaped title", title);
    }
  }
  // Every special character is escaped or stands inside a command.
  for (std::size_t i = 0; i < title.size(); ++i) {
    const char c = title[i];
    if ((c == '$' || c == '&' || c == '#' || c == '_' || c == '~' ||
         c == '^') &&
        (i == 0 || title[i - 1] != '\\')) {
      fail("unescaped LaTeX special in the title", title);
    }
  }
}

// No markup in the escaped text: it cannot open a tag or an attribute.
void expectHtmlText(const std::string& escaped) {
  for (char c : escaped) {
    if (c == '<' || c == '>' || c == '"' || c == '\'') {
      fail("markup in escaped HTML text", escaped);
    }
  }
}

// Text for XML: well-formed UTF-8 without markup and without the
// characters XML 1.0 forbids.
void expectXmlText(const std::string& escaped) {
  expectUtf8(escaped);
  for (std::size_t i = 0; i < escaped.size();) {
    const char32_t c = tangent::io::nextCodePoint(escaped, i);
    if (c == '<' || c == '>' || c == '"' ||
        (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE ||
        c == 0xFFFF) {
      fail("markup or a forbidden character in XML text", escaped);
    }
  }
}

// CDATA sections open and close in turn and nothing else holds "]]>".
void expectXmlSections(const std::string& xml) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = xml.find("<![CDATA[", at);
    const std::size_t stray = xml.find("]]>", at);
    if (open == std::string::npos) {
      if (stray != std::string::npos) fail("stray ]]> in the XML", xml);
      return;
    }
    if (stray < open) fail("]]> outside a CDATA section", xml);
    const std::size_t close = xml.find("]]>", open + 9);
    if (close == std::string::npos) fail("CDATA section not closed", xml);
    at = close + 3;
  }
}

// The options of a command line, one to a line: "--axes", "--task=point".
OptionValues optionLines(const std::string& text) {
  OptionValues out;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    const std::size_t equals = line.find('=');
    out.emplace_back(line.substr(0, equals), equals == std::string::npos
                                                 ? ""
                                                 : line.substr(equals + 1));
    from = end + 1;
  }
  return out;
}

// Whether a request is read back from its own code as itself.
void expectCodeReadsBack(const SheetRequest& request, const std::string& what) {
  const std::string code = encodeCode(request.settings, request.seed);
  const Result<SheetRequest> again = readRequest({{"--code", code}});
  if (!again.ok() ||
      encodeCode(again.value().settings, again.value().seed) != code) {
    fail("a code does not read back as itself", what + "\n" + code);
  }
}

}  // namespace

// The input: a byte of flags and one of more page options, two bytes of
// seed, then a title, and after a NUL either a code or the options of a
// command line, one to a line ("--task=normal\n--axes"), which set the
// page themselves.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 4) return 0;
  const std::uint8_t flags = data[0], more = data[1];
  const std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::size_t cut = rest.find('\0');
  const std::string title = rest.substr(0, cut);
  const std::string tail =
      cut == std::string::npos ? std::string() : rest.substr(cut + 1);
  const bool typedLines = tail.rfind("--", 0) == 0;

  // A code or a command line is read as the command reads it: refused with
  // a reason, or read into settings that the same checks pass and whose
  // code reads back as itself.
  SheetRequest request;
  std::uint64_t seed = static_cast<std::uint64_t>(data[2]) * 256 + data[3];
  OptionValues given =
      typedLines ? optionLines(tail) : OptionValues{{"--code", tail}};
  if (typedLines && !title.empty()) {
    given.insert(given.begin(), {"--title", title});
  }
  const Result<SheetRequest> read = readRequest(given);
  if (read.ok()) {
    request = read.value();
    if (request.seedGiven) seed = request.seed;
    request.seed = seed;
    expectCodeReadsBack(request, tail);
    // Only small sheets are made, so that each run stays quick.
    const TaskSettings& s = request.settings;
    if (s.bounds.upper - std::int64_t(s.bounds.lower) > 12 ||
        s.count * s.versions > 12) {
      return 0;
    }
  } else {
    if (read.error().empty()) fail("a refused request without a reason", tail);
    if (typedLines) return 0;
    OptionValues typed = {{"--count", std::to_string(1 + more % 4)},
                          {"--versions", std::to_string(1 + (more >> 2) % 3)}};
    if (flags & 1) typed.push_back({"--all", ""});
    if (flags & 8) typed.push_back({"--repeat-shapes", ""});
    if ((flags >> 1) % 3 != 0) {
      typed.push_back({"--degree", std::to_string(1 + (flags >> 1) % 3)});
    }
    const Result<SheetRequest> read = readRequest(typed);
    if (!read.ok()) fail("typed refused", read.error());
    request = read.value();
  }
  Result<Sheet> made = makeSheet(request, seed);
  if (!made.ok()) return 0;
  Sheet sheet = std::move(made).value();
  if (!typedLines) {
    sheet.title = title;
    sheet.key = static_cast<KeyMode>((flags >> 4) % 4);
    sheet.graphs = flags & 64;
    sheet.page.nameLine = more & 16;
    sheet.page.marks = more & 32;
    sheet.page.spaceMm = (more >> 6) * 10;
  }

  for (const FileFormat& format : fileFormats()) {
    // An office document is a zip package; its XML is checked by what
    // goes into it. Its graphs are pictures that no input reaches, and
    // drawing them would slow each run tenfold.
    Sheet plain = sheet;
    plain.graphs = plain.graphs && !format.binary;
    const std::string out = render(format, plain);
    if (format.binary) {
      expectXmlText(tangent::sheet::escapeXml(sheet.title));
      if (out.rfind("PK\x03\x04", 0) != 0) fail("not a zip package", out);
      continue;
    }
    expectUtf8(out);
    const std::string name = format.name;
    if (name == "latex") expectLatexForm(out, escapeLatex(sheet.title));
    if (name == "html") expectHtmlText(escapeHtml(sheet.title));
    if (name == "moodle") expectXmlSections(out);
    if (name == "text" &&
        out.find_first_of(std::string("\x1B\r\t\0", 4)) != std::string::npos) {
      fail("a control character in the text", out);
    }
  }
  return 0;
}
