// The page's worker: runs the worksheet library, compiled to WebAssembly,
// away from the page's main thread, so that counting at wide bounds never
// freezes the page. It takes {id, fields: [[name, value], …]} with the
// command's long option names and answers {id, ok: false, message}, or
// in turn: where the key follows the tasks, {id, ok: true, tasks: true,
// code, view} of the tasks alone, which the page shows while the rest is
// made; then {id, ok: true, code, settings, formats: [the web page
// format], view, partsShown}, the whole page, which begins with partsShown
// parts of the tasks' view as they were; then {id, ok: true, rest: true,
// formats: [the others]}, each format as {name, extension, bytes}. The
// settings are the tasks', as the page's link writes them, and a view is a
// web page made ready for the page's preview (see viewMade). With restOnly
// it sends only the last: the page asks so when a worker was ended before
// it. When the library runs out of memory or anything fails inside, it
// answers {id, ok: false, broken: true, message} and is of no further use:
// the page ends it.
//
// Practice mode asks with {id, practice: …} instead (see practise): the
// settings, a task, the check of typed answers.
'use strict';
var pending = [];
var ready = false;
var current = -1;  // the request at work, named in a failure's answer
var Module = {
  onRuntimeInitialized: function () {
    ready = true;
    pending.forEach(answer);
    pending = [];
  },
  onAbort: function (what) {
    broken('Interner Fehler: ' + what);
  },
};

function broken(message) {
  postMessage({id: current, ok: false, broken: true, message: message});
}

// The text of `size` bytes at `start` of the module's memory; unlike
// UTF8ToString it keeps a NUL and what follows it.
function textAt(start, size) {
  return new TextDecoder().decode(Module.HEAPU8.subarray(start, start + size));
}

// A failure inside the library's own code (out of memory, say) comes as
// status 2 with its message.
function checked(status) {
  if (status === 2) {
    throw new Failure(textAt(Module._tangent_sheet_message(), Module._tangent_sheet_message_size()));
  }
  return status;
}

function Failure(message) { this.message = message; }

// The sheet in format `i`, copied out of the module's memory, which may
// move when it grows.
function rendered(i) {
  checked(Module._tangent_sheet_render(i));
  var start = Module._tangent_sheet_output(i);
  return {
    name: Module.UTF8ToString(Module._tangent_sheet_format_name(i)),
    extension: Module.UTF8ToString(Module._tangent_sheet_format_extension(i)),
    bytes: Module.HEAPU8.slice(start, start + Module._tangent_sheet_output_size(i)),
  };
}

// The view the library made last (web/view.h), as the page's preview and
// print copy take it: {css, head, pieces, tail}, head and tail texts, the
// pieces (each part of <main>) UTF-8 bytes, handed over without a copy:
// the page's main thread would take most of a second to copy 30 MB of text
// out of the message, and decodes a piece as it writes it.
function viewMade() {
  var css = textAt(Module._tangent_sheet_view_css(), Module._tangent_sheet_view_css_size());
  var text = Module._tangent_sheet_view_text();
  var size = Module._tangent_sheet_view_text_size();
  var cuts = [];
  var at = Module._tangent_sheet_view_cuts() >> 2;
  for (var k = 0; k < Module._tangent_sheet_view_cut_count(); ++k) cuts.push(Module.HEAP32[at + k]);
  var view = {css: css, head: '', pieces: [], tail: ''};
  if (cuts.length === 0) {
    view.pieces.push(Module.HEAPU8.slice(text, text + size));
  } else {
    view.head = textAt(text, cuts[0]);
    for (var j = 0; j + 1 < cuts.length; ++j) {
      view.pieces.push(Module.HEAPU8.slice(text + cuts[j], text + cuts[j + 1]));
    }
    view.tail = textAt(text + cuts[cuts.length - 1], size - cuts[cuts.length - 1]);
  }
  Module._tangent_sheet_view_clear();
  return view;
}

function post(message) {
  var buffers = message.formats.map(function (f) { return f.bytes.buffer; });
  if (message.view) {
    message.view.pieces.forEach(function (piece) { buffers.push(piece.buffer); });
  }
  postMessage(message, buffers);
}

// Calls `call` with texts as the library takes them: one block of bytes
// and the length of each text, so that whatever a text holds stays in it.
function withTexts(list, call) {
  var encoder = new TextEncoder();
  var texts = list.map(function (text) { return encoder.encode(text); });
  var length = texts.reduce(function (n, bytes) { return n + bytes.length; }, 0);
  var address = Module._malloc(length || 1);
  var lengths = Module._malloc(4 * texts.length || 4);
  var at = address;
  texts.forEach(function (bytes, i) {
    Module.HEAPU8.set(bytes, at);
    at += bytes.length;
    Module.HEAP32[(lengths >> 2) + i] = bytes.length;
  });
  try {
    return call(address, lengths, texts.length);
  } finally {
    Module._free(address);
    Module._free(lengths);
  }
}

// The fields are names and values taking turns.
function make(request) {
  var ok = checked(withTexts([].concat.apply([], request.fields), function (address, lengths, count) {
    return Module._tangent_sheet_make(address, lengths, count);
  }));
  if (!ok) {
    postMessage({
      id: request.id,
      ok: false,
      message: textAt(Module._tangent_sheet_message(), Module._tangent_sheet_message_size()),
    });
    return;
  }
  var count = Module._tangent_sheet_format_count();
  var shown = 0;
  for (var i = 0; i < count; ++i) {
    if (Module.UTF8ToString(Module._tangent_sheet_format_name(i)) === 'html') shown = i;
  }
  if (!request.restOnly) {
    if (checked(Module._tangent_sheet_view_tasks(shown)) === 1) {
      post({id: request.id, ok: true, tasks: true, code: Module.UTF8ToString(Module._tangent_sheet_code()),
        formats: [], view: viewMade()});
    }
    var page = rendered(shown);
    checked(Module._tangent_sheet_view(shown));
    post({
      id: request.id,
      ok: true,
      code: Module.UTF8ToString(Module._tangent_sheet_code()),
      settings: Module.UTF8ToString(Module._tangent_sheet_settings()),
      formats: [page],
      view: viewMade(),
      partsShown: Module._tangent_sheet_view_parts_shown(),
    });
  }
  var rest = [];
  for (var j = 0; j < count; ++j) {
    if (j !== shown) rest.push(rendered(j));
  }
  post({id: request.id, ok: true, rest: true, formats: rest});
}

// Practice mode, a task at a time:
//   {id, practice: 'open', fields: [[name, value], …]}, the settings as
//     for a sheet, answers {id, ok: true, givenSeed} (the seed the settings
//     hold, in decimal, or '') or {id, ok: false, message};
//   {id, practice: 'draw', seed, number}, task `number` (from 0) of the
//     student's seed (decimal), answers {id, ok: true, task} or {id, ok:
//     false, message};
//   {id, practice: 'check', texts}, for each row of the task's form "1"
//     where it says "keine (weitere)", else "", then its fields' texts as
//     typed, answers {id, ok: true, verdict}.
// Task and verdict are the library's JSON (sheet/practice/practice.h).
function practiceMessage() {
  return textAt(Module._tangent_practice_message(), Module._tangent_practice_message_size());
}

function practiceChecked(status) {
  if (status === 2) throw new Failure(practiceMessage());
  return status;
}

function practise(request) {
  var answer = {id: request.id, ok: true};
  if (request.practice === 'open') {
    answer.ok = practiceChecked(withTexts([].concat.apply([], request.fields), function (address, lengths, count) {
      return Module._tangent_practice_open(address, lengths, count);
    })) === 1;
    if (answer.ok) answer.givenSeed = Module.UTF8ToString(Module._tangent_practice_given_seed());
  } else if (request.practice === 'draw') {
    answer.ok = practiceChecked(withTexts([request.seed + '\0'], function (address) {
      return Module._tangent_practice_draw(address, request.number);
    })) === 1;
    if (answer.ok) answer.task = JSON.parse(Module.UTF8ToString(Module._tangent_practice_task()));
  } else {
    answer.ok = practiceChecked(withTexts(request.texts, function (address, lengths, count) {
      return Module._tangent_practice_check(address, lengths, count);
    })) === 1;
    if (answer.ok) answer.verdict = JSON.parse(Module.UTF8ToString(Module._tangent_practice_verdict()));
  }
  if (!answer.ok) answer.message = practiceMessage();
  postMessage(answer);
}

// What failed, in a line for the page: a buffer or string too large for
// this browser says so as the library does.
function describe(e) {
  if (e instanceof Failure) return e.message;
  if (e instanceof RangeError && /alloc|length/i.test(e.message)) {
    return 'Zu wenig Speicher im Browser für dieses Blatt: bitte weniger Aufgaben oder Fassungen wählen.';
  }
  return 'Interner Fehler: ' + (e && e.message ? e.message : String(e));
}

// Whatever fails is answered: a page left waiting would say "arbeitet …"
// for ever.
function answer(request) {
  current = request.id;
  try {
    if (request.practice) practise(request); else make(request);
  } catch (e) {
    broken(describe(e));
  }
}

onmessage = function (event) {
  if (ready) answer(event.data); else pending.push(event.data);
};
