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
  var paperStyle = document.getElementById('paper-style');
  var codeOutput = document.getElementById('code');
  var downloadButton = document.getElementById('download');

  // Options with a value: the field's name is the option's, and a field
  // that holds its default is left out of the link. The page's format is
  // the one it shows, the web page.
  var valued = {lower: '-5', upper: '5', degree: '', points: '', count: '10',
    versions: '1', seed: '', code: '', title: '', key: 'separate', space: '0',
    format: 'html'};
  // Flags: set when the box is ticked; the "no-" ones when it is not.
  var flags = ['all', 'repeat-shapes', 'in-order'];
  var negated = {'no-graphs': 'graphs', 'no-name-line': 'name-line',
    'no-marks': 'marks'};
  var taskOptions = ['lower', 'upper', 'all', 'points', 'degree',
    'repeat-shapes', 'count', 'versions', 'seed', 'in-order'];

  function field(name) { return form.elements.namedItem(name); }

  // The settings as [name, value] pairs, in the order of the form.
  function fromForm() {
    var pairs = [];
    var coded = field('code').value.trim() !== '';
    Object.keys(valued).forEach(function (name) {
      if (coded && taskOptions.indexOf(name) >= 0) return;
      var value = field(name).value;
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
        ? p[0] : p[0] + '=' + encodeURIComponent(p[1]);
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
      if (name in valued) field(name).value = valued[name];
      else if (flags.indexOf(name) >= 0) field(name).checked = false;
      else field(negated[name]).checked = true;
    });
    pairs.forEach(function (p) {
      if (names.indexOf(p[0]) < 0) return;
      if (p[0] in valued) field(p[0]).value = p[1];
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
    document.querySelectorAll('.error').forEach(function (p) {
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

  function showMessage(message) {
    var place = placeOf(message);
    var p = document.getElementById(place === 'general' ? 'general-error' : 'e-' + place);
    p.textContent = message;
    p.hidden = false;
    var control = field(negated[place] || place);
    if (control) control.setAttribute('aria-invalid', 'true');
  }

  // --- the worker ----------------------------------------------------

  var workerUrl = URL.createObjectURL(new Blob(
    [document.getElementById('worker-source').textContent],
    {type: 'text/javascript'}));
  var worker = null;
  var busy = false;
  var latest = 0;
  // The last good sheet in every format the worker has sent so far, the
  // number of its request, and that request, asked again for the other
  // formats if its worker is ended before they come.
  var formats = [];
  var shownId = 0;
  var shownRequest = null;
  var requests = {};  // the fields of each request since the last good sheet

  function restMissing() {
    return shownRequest !== null && downloadButton.disabled;
  }

  function startWorker() {
    worker = new Worker(workerUrl);
    worker.onmessage = function (event) { finished(event.data); };
    worker.onerror = function () {
      finished({id: latest, ok: false, message: 'Interner Fehler im Hintergrund'});
    };
  }

  function setState(state, text) {
    document.body.dataset.state = state;
    statusLine.textContent = text;
    cancelButton.hidden = state !== 'working';
  }

  // A worker is ended, since a count at wide bounds cannot be interrupted
  // from outside; the sheet on screen still gets its other formats.
  function endWorker() {
    worker.terminate();
    worker = null;
    if (restMissing()) {
      startWorker();
      worker.postMessage({id: shownId, fields: shownRequest, restOnly: true});
    }
  }

  // A new request cancels one still at work.
  function make(pairs) {
    if (busy) endWorker();
    if (!worker) startWorker();
    busy = true;
    latest += 1;
    setState('working', 'arbeitet …');
    var request = {id: latest, fields: pairs.map(function (p) {
      return ['--' + p[0], p[1]];
    })};
    requests[latest] = request.fields;
    worker.postMessage(request);
  }

  function cancel() {
    if (!busy) return;
    endWorker();
    busy = false;
    latest += 1;
    setState('cancelled', 'Abgebrochen; das letzte Blatt bleibt stehen.');
  }

  function finished(result) {
    // The other formats belong to the sheet on screen even when a newer
    // request is at work, which may yet fail.
    if (result.rest) {
      if (result.id === shownId) {
        formats = formats.concat(result.formats);
        downloadButton.disabled = false;
      }
      return;
    }
    if (result.id !== latest && result.id !== -1) return;
    busy = false;
    document.body.dataset.done = latest;
    clearMessages();
    if (!result.ok) {
      showMessage(result.message);
      setState('error', formats.length
        ? 'Fehler in den Einstellungen; das letzte Blatt bleibt stehen.'
        : 'Fehler in den Einstellungen.');
      return;
    }
    formats = result.formats;
    shownId = result.id;
    shownRequest = requests[result.id];
    requests = {};
    downloadButton.disabled = true;
    codeOutput.textContent = result.code;
    // The task fields, given over to the code, show what it stands for.
    if (field('code').value.trim() !== '') setFields(taskOptions, fromFragment(result.settings));
    show(new TextDecoder().decode(formatNamed('html').bytes), result.id);
    document.getElementById('print').disabled = false;
    document.getElementById('copy-code').disabled = false;
  }

  function formatNamed(name) {
    return formats.filter(function (f) { return f.name === name; })[0];
  }

  // The web page format as it is, in the frame; and, for print, a copy of
  // its body and style that only print shows, so that the browser's print
  // of this page gives the sheet's paper and not the form. The copy waits
  // until the browser is idle or a print begins: the sheet on screen comes
  // first.
  var sheetHtml = '';
  var paperDone = true;

  // The frame's document is written in place rather than loaded: no
  // navigation, so the sheet is there as soon as it is laid out. Reading
  // and laying out twenty answers with their graphs takes longer than
  // making them, so the tasks come first, and the answers, further down,
  // join them once the tasks are on screen. Then a graph, and a list of
  // answers as a whole, is laid out only once it comes near the view (the
  // frame is as tall as the sheet, so the page's own scrolling decides);
  // the frame follows the sheet's height as they are. Once laid out they
  // look as without: a graph clips what it draws anyway; a list of
  // answers is a grid already, which keeps its items' margins, and holds
  // its numbers in its own padding and its counter. Until then they hold
  // a guessed height. Print has its own copy.
  var previewStyle =
    'svg.graph { content-visibility: auto; contain-intrinsic-size: auto 360px auto 218px; }\n' +
    'ol.key-list { content-visibility: auto; contain-intrinsic-height: auto 2000px; }\n';
  var resizeWatch = null;

  // Work that can wait for a moment with nothing else to do, though
  // not for long.
  function idle(work) {
    if (window.requestIdleCallback) requestIdleCallback(work, {timeout: 200});
    else setTimeout(work, 1);
  }

  function show(html, id) {
    sheetHtml = html;
    paperDone = false;
    // The answers of all groups follow their tasks, to the end of <main>.
    var keyAt = html.indexOf('<section class="key">');
    var endAt = html.lastIndexOf('</main>');
    var later = keyAt > 0 && endAt > keyAt;
    var doc = preview.contentDocument;
    doc.open();
    doc.write(later ? html.slice(0, keyAt) + html.slice(endAt) : html);
    doc.close();
    var style = doc.createElement('style');
    style.textContent = previewStyle;
    doc.head.appendChild(style);
    // The frame keeps its window, and so its observer, across sheets.
    if (!resizeWatch) resizeWatch = new preview.contentWindow.ResizeObserver(fitPreview);
    resizeWatch.disconnect();
    resizeWatch.observe(doc.documentElement);
    fitPreview();
    document.body.dataset.shown = id;
    // Nothing left to cancel; "ready" once the answers are in too, unless
    // a newer request has taken over the state since.
    setState('showing', 'Fertig.');
    var done = function () {
      if (latest === id && document.body.dataset.state === 'showing') setState('ready', 'Fertig.');
      idle(fillPaper);
    };
    if (!later) {
      done();
      return;
    }
    var added = false;
    var addAnswers = function () {
      if (added || shownId !== id) return;
      added = true;
      doc.querySelector('main').insertAdjacentHTML('beforeend', html.slice(keyAt, endAt));
      // Until laid out, each list of answers holds a guess: rows of two
      // answers, or of one where the sheet's style gives one column.
      var columns = preview.contentWindow.matchMedia('(max-width: 40em)').matches ? 1 : 2;
      doc.querySelectorAll('ol.key-list').forEach(function (list) {
        list.style.containIntrinsicHeight = 'auto ' + Math.ceil(list.childElementCount / columns) * 300 + 'px';
      });
      done();
    };
    // After the frame with the tasks, when the browser is idle; a hidden
    // tab draws no frames, so a timer makes sure.
    requestAnimationFrame(function () { idle(addAnswers); });
    setTimeout(addAnswers, 500);
  }

  function fillPaper() {
    if (paperDone) return;
    paperDone = true;
    var sheet = new DOMParser().parseFromString(sheetHtml, 'text/html');
    var css = '';
    sheet.querySelectorAll('style').forEach(function (s) { css += s.textContent + '\n'; });
    paperStyle.textContent = '@media print {\n' + css + '}\n';
    // Moved, not copied: parsed once, its nodes change documents.
    paper.replaceChildren.apply(paper, Array.from(sheet.body.childNodes));
  }

  // The sheet's own height: a scroll height is never less than the
  // frame's, so the frame would never shrink again.
  function fitPreview() {
    var doc = preview.contentDocument;
    if (doc && doc.documentElement) {
      preview.style.height = Math.ceil(doc.documentElement.getBoundingClientRect().height) + 'px';
    }
  }

  var types = {text: 'text/plain', csv: 'text/csv', latex: 'application/x-tex',
    html: 'text/html', moodle: 'application/xml',
    odt: 'application/vnd.oasis.opendocument.text',
    docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document'};

  function download() {
    var name = field('format').value;
    var f = formatNamed(name);
    if (!f) return;
    var url = URL.createObjectURL(new Blob([f.bytes], {type: (types[name] || 'text/plain') + ';charset=utf-8'}));
    var a = document.createElement('a');
    a.href = url;
    // Named by its code, so that the files of several sheets stay apart.
    a.download = 'blatt-' + codeOutput.textContent + f.extension;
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

  // The address shows these settings, without a new entry in the history.
  function setLink(pairs) {
    shownFragment = '#' + toFragment(pairs);
    history.replaceState(null, '', shownFragment);
  }

  function update() {
    tasks.disabled = field('code').value.trim() !== '';
    var pairs = fromForm();
    setLink(pairs);
    make(pairs);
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
    make(pairs);
  }

  var typing = null;
  form.addEventListener('input', function (event) {
    if (event.target.type !== 'text') return;
    clearTimeout(typing);
    typing = setTimeout(update, 350);
  });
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
  // The format changes only what is downloaded, and the link.
  field('format').addEventListener('change', function () {
    // After a mistake, perhaps in the format itself, everything is
    // checked again.
    if (document.body.dataset.state === 'error') {
      update();
      return;
    }
    setLink(fromForm());
  });
  downloadButton.addEventListener('click', download);
  cancelButton.addEventListener('click', cancel);
  document.getElementById('print').addEventListener('click', function () { window.print(); });
  document.getElementById('copy-code').addEventListener('click', copyCode);
  window.addEventListener('beforeprint', fillPaper);
  window.addEventListener('resize', fitPreview);
  load();
})();
