// The page's worker: runs the worksheet library, compiled to WebAssembly,
// away from the page's main thread, so that counting at wide bounds never
// freezes the page. It takes {id, fields: [[name, value], …]} with the
// command's long option names and answers {id, ok: false, message}, or
// twice: first {id, ok: true, code, settings, formats: [the web page
// format]}, which the page shows at once, then {id, ok: true, rest: true,
// formats: [the others]}, each format as {name, extension, bytes}; the
// settings are the tasks', as the page's link writes them. With restOnly
// it sends only the second: the page asks so when a worker was ended
// before it.
'use strict';
var pending = [];
var ready = false;
var Module = {
  onRuntimeInitialized: function () {
    ready = true;
    pending.forEach(make);
    pending = [];
  },
  onAbort: function (what) {
    postMessage({id: -1, ok: false, message: 'Interner Fehler: ' + what});
  },
};

// The sheet in format `i`, copied out of the module's memory, which may
// move when it grows.
function rendered(i) {
  Module._tangent_sheet_render(i);
  var start = Module._tangent_sheet_output(i);
  return {
    name: Module.UTF8ToString(Module._tangent_sheet_format_name(i)),
    extension: Module.UTF8ToString(Module._tangent_sheet_format_extension(i)),
    bytes: Module.HEAPU8.slice(start, start + Module._tangent_sheet_output_size(i)),
  };
}

function post(message) {
  postMessage(message, message.formats.map(function (f) { return f.bytes.buffer; }));
}

function make(request) {
  var encoder = new TextEncoder();
  var parts = [];
  var length = 0;
  request.fields.forEach(function (field) {
    field.forEach(function (text) {
      var bytes = encoder.encode(text);
      parts.push(bytes);
      length += bytes.length + 1;
    });
  });
  var address = Module._malloc(length || 1);
  var at = address;
  parts.forEach(function (bytes) {
    Module.HEAPU8.set(bytes, at);
    at += bytes.length;
    Module.HEAPU8[at++] = 0;
  });
  var ok = Module._tangent_sheet_make(address, length);
  Module._free(address);
  if (!ok) {
    postMessage({
      id: request.id,
      ok: false,
      message: Module.UTF8ToString(Module._tangent_sheet_message()),
    });
    return;
  }
  var count = Module._tangent_sheet_format_count();
  var shown = 0;
  for (var i = 0; i < count; ++i) {
    if (Module.UTF8ToString(Module._tangent_sheet_format_name(i)) === 'html') shown = i;
  }
  if (!request.restOnly) {
    post({
      id: request.id,
      ok: true,
      code: Module.UTF8ToString(Module._tangent_sheet_code()),
      settings: Module.UTF8ToString(Module._tangent_sheet_settings()),
      formats: [rendered(shown)],
    });
  }
  var rest = [];
  for (var j = 0; j < count; ++j) {
    if (j !== shown) rest.push(rendered(j));
  }
  post({id: request.id, ok: true, rest: true, formats: rest});
}

onmessage = function (event) {
  if (ready) make(event.data); else pending.push(event.data);
};
