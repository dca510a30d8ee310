// The page: the form's settings become the command's long options, kept in
// the address's fragment so that a link remakes the sheet; a worker makes
// the sheet, and the page shows its web page format, prints it and hands
// out the bytes of the chosen format for download.
'use strict';
(function () {
  var form = document.getElementById('settings');
  var tasks = document.getElementById('tasks');
  var statusLine = document.getElementById('status');
  var cancelButton = document.getElementById('cancel');
  var preview = document.getElementById('preview');
  var paper = document.getElementById('paper');
  var codeOutput = document.getElementById('code');
  var downloadButton = document.getElementById('download');

  // Options with a value: the field's name is the option's, and a field
  // that holds its default is left out of the link. The page's format is
  // the one it shows, the web page.
  var valued = {task: 'slope', lower: '-5', upper: '5', 'x-lower': '',
    'x-upper': '', 'y-lower': '', 'y-upper': '', degree: '', points: '',
    formula: 'pq', count: '10',
    versions: '1', seed: '', code: '', title: '', key: 'separate', space: '0',
    format: 'html'};
  // Flags: set when the box is ticked; the "no-" ones when it is not.
  var flags = ['all', 'repeat-shapes', 'axes', 'angle', 'in-order'];
  var negated = {'no-graphs': 'graphs', 'no-name-line': 'name-line',
    'no-marks': 'marks'};
  var taskOptions = ['task', 'lower', 'upper', 'x-lower', 'x-upper',
    'y-lower', 'y-upper', 'all', 'points', 'degree', 'repeat-shapes',
    'formula', 'axes', 'angle', 'count', 'versions', 'seed', 'in-order'];

  function field(name) { return form.elements.namedItem(name); }

  // The kinds of task are boxes, one per kind; their value is the ticked
  // kinds in the form's order, as --task takes them.
  var kindBoxes = Array.prototype.slice.call(form.querySelectorAll('input[name="task"]'));
  function valueOf(name) {
    if (name !== 'task') return field(name).value;
    return kindBoxes.filter(function (b) { return b.checked; })
      .map(function (b) { return b.value; }).join(',');
  }
  function setValue(name, value) {
    if (name !== 'task') {
      field(name).value = value;
      return;
    }
    var chosen = value.split(',');
    kindBoxes.forEach(function (b) { b.checked = chosen.indexOf(b.value) >= 0; });
  }

  // The settings as [name, value] pairs, in the order of the form.
  function fromForm() {
    var pairs = [];
    var coded = field('code').value.trim() !== '';
    Object.keys(valued).forEach(function (name) {
      if (coded && taskOptions.indexOf(name) >= 0) return;
      var value = valueOf(name);
      if (name === 'title' && value === '') return;
      if (value !== valued[name]) pairs.push([name, value]);
    });
    if (!coded) {
      flags.forEach(function (name) {
        if (field(name).checked) pairs.push([name, '']);
      });
    }
    Object.keys(negated).forEach(function (name) {
      if (!field(negated[name]).checked) pairs.push([name, '']);
    });
    return pairs;
  }

  function toFragment(pairs) {
    return pairs.map(function (p) {
      return p[1] === '' && (flags.indexOf(p[0]) >= 0 || p[0] in negated)
        // The commas between kinds stay readable in the link.
        ? p[0] : p[0] + '=' + encodeURIComponent(p[1]).replace(/%2C/g, ',');
    }).join('&');
  }

  function fromFragment(text) {
    var pairs = [];
    text.replace(/^#/, '').split('&').forEach(function (part) {
      if (part === '') return;
      var at = part.indexOf('=');
      var name = at < 0 ? part : part.slice(0, at);
      var value = at < 0 ? '' : part.slice(at + 1);
      try {
        value = decodeURIComponent(value);
      } catch (e) {
        // A broken escape stays as typed; the check then names the option.
      }
      pairs.push([name, value]);
    });
    return pairs;
  }

  // Sets the fields of these options from the pairs, and those of them
  // that the pairs leave out to their defaults.
  function setFields(names, pairs) {
    names.forEach(function (name) {
      if (name in valued) setValue(name, valued[name]);
      else if (flags.indexOf(name) >= 0) field(name).checked = false;
      else field(negated[name]).checked = true;
    });
    pairs.forEach(function (p) {
      if (names.indexOf(p[0]) < 0) return;
      if (p[0] in valued) setValue(p[0], p[1]);
      else if (flags.indexOf(p[0]) >= 0) field(p[0]).checked = true;
      else field(negated[p[0]]).checked = false;
    });
  }

  var allOptions = Object.keys(valued).concat(flags, Object.keys(negated));

  function fillForm(pairs) {
    setFields(allOptions, pairs);
    // A format the page does not offer: the link's value still goes to the
    // check, which names the mistake; the field offers the default.
    if (field('format').value === '') field('format').value = valued.format;
    tasks.disabled = field('code').value.trim() !== '';
  }

  function drawSeed() {
    var n = new Uint32Array(1);
    crypto.getRandomValues(n);
    return String(100000 + n[0] % 900000);
  }

  // --- messages beside their setting ---------------------------------

  // Page-wide: the format's field sits beside the sheet.
  function clearMessages() {
    document.querySelectorAll('.error:not([hidden])').forEach(function (p) {
      p.hidden = true;
      p.textContent = '';
    });
    document.querySelectorAll('[aria-invalid]').forEach(function (e) {
      e.removeAttribute('aria-invalid');
    });
  }

  // The setting a message is about: the option it begins with, else what
  // its words name.
  function placeOf(message) {
    var m = /^--([a-z-]+)/.exec(message);
    if (m && document.getElementById('e-' + m[1])) return m[1];
    if (/^die Grenzen/.test(message)) return 'upper';
    if (/^zu diesen Einstellungen/.test(message)) return 'count';
    return 'general';
  }

  // The words of an option's field as its label says them: the field of
  // --NAME is f-NAME, and that of --no-NAME the box f-NAME.
  function labelOf(name) {
    var control = document.getElementById('f-' + name) ||
      (/^no-/.test(name) && document.getElementById('f-' + name.slice(3)));
    // A group of boxes is named by its legend.
    var label = control && (control.tagName === 'FIELDSET'
      ? control.querySelector('legend') : control.labels && control.labels[0]);
    return label ? label.textContent.replace(/\s+/g, ' ').trim() : null;
  }

  // The command's message with each option it names given by its field's
  // label. A value it quotes („…“) stays as it is, though it look like an
  // option.
  function inFieldWords(message) {
    return message.split(/(\u201E[^\u201C]*\u201C)/).map(function (part, i) {
      if (i % 2 === 1) return part;
      return part.replace(/--([a-z][a-z-]*)/g, function (option, name) {
        var label = labelOf(name);
        return label ? '\u201E' + label + '\u201C' : option;
      });
    }).join('');
  }

  function showMessage(message) {
    var place = placeOf(message);
    var p = document.getElementById(place === 'general' ? 'general-error' : 'e-' + place);
    p.textContent = inFieldWords(message);
    p.hidden = false;
    var control = document.getElementById('f-' + (negated[place] || place));
    if (control && control.tagName !== 'FIELDSET') control.setAttribute('aria-invalid', 'true');
  }

  // --- requests and the worker ----------------------------------------

  // The settings as the library reads them: each name once with its last
  // value, in no particular order; a format the page offers decides only
  // which file is downloaded, never the sheet.
  function keyOf(pairs) {
    var offered = Array.prototype.map.call(field('format').options, function (o) { return o.value; });
    var last = {};
    pairs.forEach(function (p) { last[p[0]] = p[1]; });
    if ('format' in last && offered.indexOf(last.format) >= 0) delete last.format;
    return JSON.stringify(Object.keys(last).sort().map(function (name) { return [name, last[name]]; }));
  }

  var workerUrl = URL.createObjectURL(new Blob(
    [document.getElementById('worker-source').textContent],
    {type: 'text/javascript'}));
  var worker = null;
  var latest = 0;       // the number of the last request or answer
  // The request the worker is making: {id, key, fields}.
  var atWork = null;
  // The sheet on screen: {id, key, fields, code, formats, view}; its
  // formats are the web page at first and all five once the rest come.
  var shown = null;
  // The settings whose answer, a sheet or a message, is on screen; those
  // the address holds.
  var answered = null;
  var addressKey = null;

  // A web page of this many bytes has its other formats after seconds:
  // some 200 graphs, whose pictures the office formats draw.
  var kLargeSheet = 1 << 20;

  function restMissing() {
    return shown !== null && shown.formats.length === 1 && !shown.restFailed;
  }

  function startWorker() {
    var w = new Worker(workerUrl);
    // A worker ended since may still have answered: only this one counts.
    w.onmessage = function (event) { if (w === worker) finished(event.data); };
    w.onerror = function (event) {
      event.preventDefault();
      if (w === worker) broke('Interner Fehler: ' + (event.message || 'der Hintergrund ist ausgefallen'), null);
    };
    w.onmessageerror = function () {
      if (w === worker) broke('Interner Fehler: eine Antwort des Hintergrunds war nicht zu lesen', null);
    };
    worker = w;
  }

  function setState(state, text) {
    document.body.dataset.state = state;
    statusLine.textContent = text;
    cancelButton.hidden = state !== 'working';
  }

  // Print and download act on the sheet on screen only while the address
  // holds its settings; download once its format is there.
  function updateActions() {
    var current = shown !== null && shown.key === addressKey;
    document.getElementById('print').disabled = !current;
    downloadButton.disabled = !(current && formatNamed(field('format').value));
    document.getElementById('copy-code').disabled = shown === null;
  }

  // A worker is ended, since a count at wide bounds cannot be interrupted
  // from outside; the sheet on screen still gets its other formats.
  function endWorker() {
    if (worker) worker.terminate();
    worker = null;
    atWork = null;
    if (restMissing()) {
      startWorker();
      worker.postMessage({id: shown.id, fields: shown.fields, restOnly: true});
    }
  }

  // Asks for the sheet of these settings, unless it is being made or its
  // answer is on screen; the sheet on screen comes back without a worker.
  function request(pairs) {
    var key = keyOf(pairs);
    addressKey = key;
    if (atWork && atWork.key === key) return;
    if (!atWork && answered === key) {
      updateActions();
      return;
    }
    if (shown && shown.key === key) {
      if (atWork) endWorker();
      answer(key);
      clearMessages();
      if (showing) setState('showing', 'zeigt das Blatt …');
      else setState('ready', 'Fertig.');
      updateActions();
      return;
    }
    // A new request cancels one still at work, and the other formats of
    // a large sheet on screen, which it is about to replace: for thousands
    // of graphs they take minutes, and the new sheet would wait for them
    // (they are made again if the new settings fail). A small sheet's are
    // done sooner than a new worker starts.
    var largeRest = restMissing() && shown.formats[0].bytes.length > kLargeSheet;
    if (worker && (atWork || largeRest)) {
      worker.terminate();
      worker = null;
      atWork = null;
    }
    if (!worker) startWorker();
    latest += 1;
    atWork = {id: latest, key: key, fields: pairs.map(function (p) {
      return ['--' + p[0], p[1]];
    })};
    answered = null;
    setState('working', 'arbeitet …');
    updateActions();
    worker.postMessage({id: atWork.id, fields: atWork.fields});
  }

  // The settings of `key` have their answer on screen; the tests wait for
  // the number.
  function answer(key) {
    answered = key;
    latest += 1;
    document.body.dataset.done = latest;
  }

  function cancel() {
    if (!atWork) return;
    endWorker();
    answered = null;
    setState('cancelled', 'Abgebrochen; das letzte Blatt bleibt stehen.');
    updateActions();
  }

  // The worker failed inside and is of no further use: what it was making
  // gets the message, and the next request a new worker. `id` names the
  // request it was at, if known: the one at work, or the sheet on screen
  // whose other formats it was making while that request waited.
  function broke(message, id) {
    worker.terminate();
    worker = null;
    var restFailed = restMissing() && (!atWork || id === shown.id);
    if (restFailed) {
      // The sheet on screen stays, to be seen and printed.
      shown.restFailed = true;
      showMessage(message);
      if (atWork) {
        startWorker();
        worker.postMessage({id: atWork.id, fields: atWork.fields});
      }
    } else if (atWork) {
      var key = atWork.key;
      atWork = null;
      // The sheet on screen, made before, still gets its other formats.
      if (restMissing()) endWorker();
      answer(key);
      clearMessages();
      showMessage(message);
      setState('error', shown ? 'Fehler; das letzte Blatt bleibt stehen.' : 'Fehler.');
    }
    updateActions();
  }

  function finished(result) {
    if (result.broken) {
      broke(result.message, result.id);
      return;
    }
    // The other formats belong to the sheet on screen even when a newer
    // request is at work, which may yet fail.
    if (result.rest) {
      if (shown && result.id === shown.id) {
        shown.formats = shown.formats.concat(result.formats);
        updateActions();
      }
      return;
    }
    if (!atWork || result.id !== atWork.id) return;
    var request = atWork;
    atWork = null;
    answer(request.key);
    clearMessages();
    if (!result.ok) {
      // The sheet on screen stays: its other formats, if they were cut
      // short for this request, come now.
      if (restMissing()) worker.postMessage({id: shown.id, fields: shown.fields, restOnly: true});
      showMessage(result.message);
      setState('error', shown
        ? 'Fehler in den Einstellungen; das letzte Blatt bleibt stehen.'
        : 'Fehler in den Einstellungen.');
      updateActions();
      return;
    }
    shown = {id: result.id, key: request.key, fields: request.fields, code: result.code,
      formats: result.formats, view: result.view};
    codeOutput.textContent = result.code;
    // The task fields, given over to the code, show what it stands for.
    if (field('code').value.trim() !== '') setFields(taskOptions, fromFragment(result.settings));
    show(shown);
    updateActions();
  }

  function formatNamed(name) {
    return shown && shown.formats.filter(function (f) { return f.name === name; })[0];
  }

  // --- the sheet on screen and on paper ------------------------------

  // The preview's document is written by this page, under this page's
  // policy, which lets in no style by markup: the sheet's style comes as a
  // style sheet object, its style attributes as rules (the worker's view).
  // The frame runs no script of its own.
  //
  // The frame is as tall as the sheet, so the page's own scrolling decides
  // what is in view; each part of the sheet (a version's tasks, its
  // answers), each graph and each list of answers is laid out only once it
  // comes near the view, and until then holds a guessed height; the frame
  // follows the sheet's height as they are laid out. Laid out, they look as
  // without, but for a part's margins, which no longer join those of the
  // next: a little more room between the versions on screen; paper has a
  // page break there. Print has its own copy.
  var previewStyle =
    'main > section { content-visibility: auto; contain-intrinsic-height: auto 1000px; }\n' +
    'svg.graph { content-visibility: auto; contain-intrinsic-size: auto 360px auto 218px; }\n' +
    'ol.key-list { content-visibility: auto; contain-intrinsic-height: auto 2000px; }\n';
  // The sheet being written into the frame: a large one takes many pieces.
  var showing = null;
  var resizeWatch = new ResizeObserver(function (entries) {
    var box = entries[entries.length - 1].borderBoxSize;
    var height = box && box[0] ? box[0].blockSize : entries[entries.length - 1].contentRect.height;
    preview.style.height = Math.ceil(height) + 'px';
  });

  // Runs `work` in a task of its own, soon: the browser may draw and take
  // a click between two. A timer would wait at least 4 ms each time.
  var soonChannel = new MessageChannel();
  var soonWork = [];
  soonChannel.port1.onmessage = function () { soonWork.shift()(); };
  function soon(work) {
    soonWork.push(work);
    soonChannel.port2.postMessage(0);
  }

  // Writing and reading what was written takes the main thread about this
  // long at a time; the bytes written at once.
  var kSlice = 8;
  var kChunk = 16384;

  function show(sheet) {
    paperOf = null;
    showing = {sheet: sheet, doc: preview.contentDocument, opened: false, piece: 0, at: 0,
      decoder: new TextDecoder()};
    // Nothing left to cancel.
    setState('showing', 'zeigt das Blatt …');
    writeSome(showing);
  }

  // Writes the next pieces of the sheet into the frame for a moment, and
  // the rest later: the browser's parser takes them as one stream. First
  // the sheet before, and its copy for print, are taken down from their
  // end, a part at a time: all at once, a large one held the main thread
  // for a second.
  function writeSome(s) {
    if (showing !== s) return;
    var start = performance.now();
    if (!s.opened) {
      var olds = [s.doc.querySelector('main'), paperOf === s.sheet ? null : paper.querySelector('main')];
      for (var i = 0; i < olds.length; ++i) {
        while (olds[i] && olds[i].lastChild && performance.now() - start < kSlice) olds[i].lastChild.remove();
        if (olds[i] && olds[i].lastChild) {
          soon(function () { writeSome(s); });
          return;
        }
      }
      s.doc.open();
      s.doc.write(s.sheet.view.head);
      var style = new preview.contentWindow.CSSStyleSheet();
      style.replaceSync(s.sheet.view.css + previewStyle);
      s.doc.adoptedStyleSheets = [style];
      resizeWatch.disconnect();
      resizeWatch.observe(s.doc.documentElement);
      s.opened = true;
    }
    var pieces = s.sheet.view.pieces;
    do {
      if (s.piece === pieces.length) {
        s.doc.write(s.decoder.decode() + s.sheet.view.tail);
        s.doc.close();
        shownAll(s);
        return;
      }
      var piece = pieces[s.piece];
      var end = Math.min(piece.length, s.at + kChunk);
      // Cut after a tag, so that a text comes whole: the browser would lay
      // out a long one again at each part written (a title of 600 KB took
      // seconds so). Text holds no ">": the sheet writes it "&gt;".
      if (end < piece.length) {
        var tagEnd = piece.lastIndexOf(0x3E, end - 1);
        if (tagEnd >= s.at) end = tagEnd + 1;
        else end = (piece.indexOf(0x3E, end) + 1) || piece.length;
      }
      s.doc.write(s.decoder.decode(piece.subarray(s.at, end), {stream: true}));
      s.at = end;
      if (s.at === piece.length) {
        guessHeights(s.doc);
        s.piece += 1;
        s.at = 0;
      }
    } while (performance.now() - start < kSlice);
    if (document.body.dataset.shown !== String(s.sheet.id)) document.body.dataset.shown = s.sheet.id;
    soon(function () { writeSome(s); });
  }

  function shownAll(s) {
    showing = null;
    document.body.dataset.shown = s.sheet.id;
    if (document.body.dataset.state === 'showing' && atWork === null) setState('ready', 'Fertig.');
  }

  // Until laid out, the last part written holds a guess of its height, and
  // so does each of its lists of answers: rows of two answers, or of one
  // where the sheet's style gives one column.
  function guessHeights(doc) {
    var main = doc.querySelector('main');
    var part = main && main.lastElementChild;
    if (!part || part.tagName !== 'SECTION') return;
    var columns = preview.contentWindow.matchMedia('(max-width: 40em)').matches ? 1 : 2;
    var height = 200;
    part.querySelectorAll('ol').forEach(function (list) {
      var items = list.childElementCount;
      var guess = list.classList.contains('key-list')
        ? Math.ceil(items / columns) * 300 : items * (list.querySelector('svg') ? 420 : 60);
      if (list.classList.contains('key-list')) list.style.containIntrinsicHeight = 'auto ' + guess + 'px';
      height += guess;
    });
    part.style.containIntrinsicHeight = 'auto ' + height + 'px';
  }

  // For print, a copy of the sheet's body and style that only print shows,
  // so that the browser's print of this page gives the sheet's paper and
  // not the form. Made when a print begins: a large sheet's copy would take
  // the main thread for seconds.
  var paperOf = null;
  var paperStyle = new CSSStyleSheet();
  document.adoptedStyleSheets = [paperStyle];

  function fillPaper() {
    if (!shown || paperOf === shown) return;
    paperOf = shown;
    paperStyle.replaceSync('@media print {\n' + shown.view.css + '}\n');
    var main = document.createElement('main');
    var decoder = new TextDecoder();
    shown.view.pieces.forEach(function (piece) {
      main.insertAdjacentHTML('beforeend', decoder.decode(piece));
    });
    paper.replaceChildren(main);
  }

  var types = {text: 'text/plain', csv: 'text/csv', latex: 'application/x-tex',
    html: 'text/html', moodle: 'application/xml',
    odt: 'application/vnd.oasis.opendocument.text',
    docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document'};

  function download() {
    var name = field('format').value;
    var f = formatNamed(name);
    if (!f || downloadButton.disabled) return;
    var url = URL.createObjectURL(new Blob([f.bytes], {type: (types[name] || 'text/plain') + ';charset=utf-8'}));
    var a = document.createElement('a');
    a.href = url;
    // Named by its code, so that the files of several sheets stay apart.
    a.download = 'blatt-' + shown.code + f.extension;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
  }

  function copyCode() {
    var code = codeOutput.textContent;
    var done = function () { statusLine.textContent = 'Code ' + code + ' kopiert.'; };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(code).then(done, function () { copyBySelection(code, done); });
    } else {
      copyBySelection(code, done);
    }
  }

  function copyBySelection(code, done) {
    var range = document.createRange();
    range.selectNodeContents(codeOutput);
    var selection = getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    if (document.execCommand('copy')) done();
    else statusLine.textContent = 'Bitte den markierten Code mit Strg+C kopieren.';
  }

  // --- wiring --------------------------------------------------------

  var shownFragment = null;

  // The address shows these settings, without a new entry in the history;
  // a long title makes the address long, and the browser slow to take it,
  // so an unchanged one is left alone.
  function setLink(pairs) {
    var fragment = '#' + toFragment(pairs);
    if (fragment === shownFragment && location.hash === fragment) return;
    shownFragment = fragment;
    history.replaceState(null, '', shownFragment);
  }

  function update() {
    tasks.disabled = field('code').value.trim() !== '';
    var pairs = fromForm();
    setLink(pairs);
    request(pairs);
  }

  function load() {
    var pairs = fromFragment(location.hash);
    var names = pairs.map(function (p) { return p[0]; });
    // A link without a number gets one, so that it stays the same sheet.
    if (names.indexOf('code') < 0 && names.indexOf('seed') < 0 &&
        names.indexOf('in-order') < 0) {
      pairs.push(['seed', drawSeed()]);
    }
    fillForm(pairs);
    setLink(pairs);
    request(pairs);
  }

  var typing = null;
  form.addEventListener('input', function (event) {
    if (event.target.type !== 'text') return;
    clearTimeout(typing);
    typing = setTimeout(update, 350);
  });
  // Leaving a field whose text was already sent changes nothing: the same
  // settings are not asked for again.
  form.addEventListener('change', function () {
    clearTimeout(typing);
    update();
  });
  // Enter in a field makes the sheet at once; a form of many fields and
  // no submit button would not send it by itself.
  form.addEventListener('keydown', function (event) {
    if (event.key !== 'Enter' || event.target.type !== 'text') return;
    event.preventDefault();
    clearTimeout(typing);
    update();
  });
  form.addEventListener('submit', function (event) { event.preventDefault(); });
  window.addEventListener('hashchange', function () {
    if (location.hash !== shownFragment) load();
  });
  document.getElementById('new-seed').addEventListener('click', function () {
    field('seed').value = drawSeed();
    update();
  });
  // The format changes only what is downloaded, and the link; after a
  // mistake, perhaps in the format itself, the settings are asked for
  // again.
  field('format').addEventListener('change', update);
  downloadButton.addEventListener('click', download);
  cancelButton.addEventListener('click', cancel);
  document.getElementById('print').addEventListener('click', function () { window.print(); });
  document.getElementById('copy-code').addEventListener('click', copyCode);
  window.addEventListener('beforeprint', fillPaper);
  load();
})();
