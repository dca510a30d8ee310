/*
 * Draws practice tasks one at a time and writes tasks and verdicts as JSON. open() reads the
 * settings, narrows them to a sheet of one task and sets up a sheet maker for each kind. draw()
 * needs a successful open() first: it picks the kind by the task number, has that kind's maker
 * build the sheet, and derives wording, fields, hints and solution from the one task on it. The
 * JSON functions append to a single string, where member() places the commas inside objects and
 * the loops those between array elements.
 */
#include "sheet/practice/practice.h"

#include <cstdio>

#include "sheet/choice.h"
#include "sheet/extras.h"
#include "sheet/kind.h"

namespace tangent::sheet::practice {
namespace {

void quote(std::string& out, const std::string& text) {
  out += '"';
  for (const char ch : text) {
    // Where char is signed, the UTF-8 bytes of "ü" (0xC3 0xBC) are negative and would pass the
    // test for control characters; as unsigned values they are copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  out += '"';
}

// "name":"value", between the members of an object.
void member(std::string& out, const char* name) {
  // The object's opening brace must already be in `out`: straight after it no comma goes, after a
  // value or a closed array one does.
  if (out.back() != '{') out += ',';
  quote(out, name);
  out += ':';
}

void text(std::string& out, const char* name, const std::string& value) {
  member(out, name);
  quote(out, value);
}

void flag(std::string& out, const char* name, bool value) {
  member(out, name);
  out += value ? "true" : "false";
}

void count(std::string& out, const char* name, std::size_t value) {
  member(out, name);
  out += std::to_string(value);
}

const char* markName(Mark m) {
  switch (m) {
    case Mark::Right:
      return "right";
    case Mark::Wrong:
      return "wrong";
    case Mark::Unreadable:
      return "unreadable";
    case Mark::Empty:
      break;
  }
  return "empty";
}

const char* fieldName(FieldKind k) {
  switch (k) {
    case FieldKind::Point:
      return "point";
    case FieldKind::Slope:
      return "slope";
    case FieldKind::Line:
      break;
  }
  return "line";
}

}  // namespace

// The one place that turns the key's working into hints.
std::vector<std::string> hintSteps(const Task& t) {
  std::vector<std::string> hints;
  for (const Step& step : workingOf(t, kPlainText)) hints.push_back(step.text);
  return hints;
}

Status Practice::open(const OptionValues& values) {
  const Result<SheetRequest> read = readRequest(values);
  // Returning before any member changes keeps the settings and makers of an earlier open() in
  // force when a later one is refused.
  if (!read.ok()) return read.failure();
  const SheetRequest& request = read.value();
  settings_ = request.settings;
  // A practice task is a sheet of one task of one kind.
  settings_.count = 1;
  settings_.versions = 1;
  // make() counts the available tasks only when inOrder is off; that count is what gives draw()
  // its message when no task fits.
  settings_.inOrder = false;
  settings_.axes = false;
  settings_.angle = false;
  seedGiven_ = request.seedGiven;
  givenSeed_ = request.seed;
  makers_.clear();
  // makers_[k] belongs to the k-th kind of kindsOf(settings_), the same order in which draw()
  // looks it up.
  for (std::size_t k = 0; k < kindsOf(settings_).size(); ++k) {
    makers_.push_back(std::make_unique<SheetMaker>());
  }
  opened_ = true;
  return done();
}

Result<PracticeTask> Practice::draw(std::uint64_t seed, std::int64_t number) {
  // A negative number would become a huge unsigned one below and pick a kind out of turn.
  if (!opened_ || number < 0) {
    return Failure{"Keine Einstellungen für die Übung gelesen"};
  }
  const std::vector<const TaskKind*> kinds = kindsOf(settings_);
  // With three kinds, number 4 gives index 1, the second kind.
  const std::size_t k = static_cast<std::size_t>(number) % kinds.size();
  SheetRequest request;
  request.settings = settings_;
  request.settings.kinds = {kinds[k]};
  // Task n is the sheet of seed + n: each seed draws from a stream of its
  // own, and a small seed keeps the code short enough to read out.
  const std::uint64_t drawn = seed + static_cast<std::uint64_t>(number);
  // The unsigned sum wraps from 2^64 - 1 to 0, which is a seed like the others.
  const Result<Sheet> sheetMade = makers_[k]->make(request, drawn);
  if (!sheetMade.ok()) {
    // When too few tasks fit, make() names the kind only if its request holds several. This
    // request holds one, so the name is added here when the settings have more.
    if (kinds.size() == 1) return sheetMade.failure();
    return Failure{std::string(kinds[k]->name()) + ": " + sheetMade.error()};
  }
  const Sheet& sheet = sheetMade.value();
  PracticeTask made;
  made.task = sheet.versions.at(0).at(0);
  made.kind = made.task.kind->name();
  made.code = sheet.code;
  made.statement = statementOf(made.task, kPlainText);
  // request.settings holds just the drawn kind, so the rows and countVaries are those of that kind
  // alone, not of the whole mix.
  made.form = answerForm(made.task, request.settings);
  made.steps = hintSteps(made.task);
  made.solution = answerOf(made.task, kPlainText);
  return made;
}

std::string taskJson(const PracticeTask& task) {
  std::string out = "{";
  text(out, "kind", task.kind);
  text(out, "code", task.code);
  text(out, "statement", task.statement);
  flag(out, "countVaries", task.form.countVaries);
  member(out, "rows");
  out += '[';
  // Rows are arrays inside an array, so that the fields of one answer stay together: two rows of
  // one field each give [[{…}],[{…}]].
  for (std::size_t r = 0; r < task.form.rows.size(); ++r) {
    if (r > 0) out += ',';
    out += '[';
    for (std::size_t f = 0; f < task.form.rows[r].size(); ++f) {
      const AnswerField& field = task.form.rows[r][f];
      if (f > 0) out += ',';
      out += '{';
      text(out, "kind", fieldName(field.kind));
      text(out, "label", field.label);
      flag(out, "required", field.required);
      out += '}';
    }
    out += ']';
  }
  out += ']';
  member(out, "steps");
  out += '[';
  for (std::size_t i = 0; i < task.steps.size(); ++i) {
    if (i > 0) out += ',';
    quote(out, task.steps[i]);
  }
  out += ']';
  text(out, "solution", task.solution);
  out += '}';
  return out;
}

std::string verdictJson(const Verdict& verdict) {
  std::string out = "{";
  flag(out, "solved", verdict.solved);
  flag(out, "unreadable", verdict.unreadable);
  text(out, "summary", verdict.summary);
  member(out, "rows");
  out += '[';
  for (std::size_t r = 0; r < verdict.rows.size(); ++r) {
    const RowResult& row = verdict.rows[r];
    if (r > 0) out += ',';
    out += '{';
    text(out, "mark", markName(row.mark));
    flag(out, "none", row.none);
    text(out, "message", row.message);
    // A row without fields still gets "fields":[], so the page finds the same members in each row.
    member(out, "fields");
    out += '[';
    for (std::size_t f = 0; f < row.fields.size(); ++f) {
      const FieldResult& field = row.fields[f];
      if (f > 0) out += ',';
      out += '{';
      text(out, "mark", markName(field.mark));
      text(out, "shown", field.shown);
      text(out, "message", field.message);
      count(out, "at", field.at);
      count(out, "length", field.length);
      out += '}';
    }
    out += ']';
    out += '}';
  }
  out += ']';
  out += '}';
  return out;
}

}  // namespace tangent::sheet::practice
