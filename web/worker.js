// The page's worker: runs the worksheet library, compiled to WebAssembly,
// away from the page's main thread, so that counting at wide bounds never
// freezes the page. It takes {id, fields: [[name, value], …]} with the
// command's long option names and answers {id, ok, message} or
// {id, ok, code, formats: [{name, extension, bytes}]}.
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
  var formats = [];
  var buffers = [];
  for (var i = 0; i < Module._tangent_sheet_format_count(); ++i) {
    var start = Module._tangent_sheet_output(i);
    // A copy: the module's memory may move when it grows.
    var bytes = Module.HEAPU8.slice(start, start + Module._tangent_sheet_output_size(i));
    buffers.push(bytes.buffer);
    formats.push({
      name: Module.UTF8ToString(Module._tangent_sheet_format_name(i)),
      extension: Module.UTF8ToString(Module._tangent_sheet_format_extension(i)),
      bytes: bytes,
    });
  }
  postMessage({
    id: request.id,
    ok: true,
    code: Module.UTF8ToString(Module._tangent_sheet_code()),
    formats: formats,
  }, buffers);
}

onmessage = function (event) {
  if (ready) make(event.data); else pending.push(event.data);
};
