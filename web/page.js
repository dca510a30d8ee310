// The page: a form built from the command's option table, whose settings
// become the command's long options, kept in the address's fragment so
// that a link remakes the sheet; a worker makes the sheet, and the page
// shows its web page format, prints it and hands out the bytes of the
// chosen format for download.
'use strict';
(function () {
  var form = document.getElementById('settings');
  var statusLine = document.getElementById('status');
  var cancelButton = document.getElementById('cancel');
  var preview = document.getElementById('preview');
  var paper = document.getElementById('paper');
  var codeOutput = document.getElementById('code');
  var downloadButton = document.getElementById('download');

  // The options and formats as the command has them (web/page_table.h),
  // put into the page when it was built.
  var table = JSON.parse(document.getElementById('page-table').textContent);
  // The format the page shows and, unless another is chosen, downloads.
  var kShownFormat = 'html';

  // --- the form, built from the table ---------------------------------

  function element(tag, attributes, text) {
    var e = document.createElement(tag);
    Object.keys(attributes || {}).forEach(function (name) { e.setAttribute(name, attributes[name]); });
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function errorPlace(option) {
    return element('p', {id: 'e-' + option.name, class: 'error', hidden: ''});
  }

  // Every option on the page, by name: {option, box (what stands in the
  // form), control (what a message marks), controls, get, set}. get()
  // gives the value for the link, null where the option is not given; a
  // flag's value is ''. set(null) puts the field back to its fallback.
  // Without a prototype: a link's or a message's word such as
  // "constructor" names no field.
  var fields = Object.create(null);

  // The value a field shows when the option is not given.
  function shownFallback(option) {
    return option.type === 'format' ? kShownFormat : option.fallback;
  }

  // A flag is a box; one named "no-…" is ticked when it is not given.
  function flagField(option) {
    var id = 'f-' + (option.negated ? option.name.slice(3) : option.name);
    var box = element('div', {class: 'check'});
    var input = element('input', {id: id, type: 'checkbox', 'aria-describedby': 'e-' + option.name});
    box.append(input, element('label', {for: id}, option.label), errorPlace(option));
    return {box: box, control: input, controls: [input],
      get: function () { return input.checked !== option.negated ? '' : null; },
      set: function (value) { input.checked = (value !== null) !== option.negated; }};
  }

  // A list (the kinds of task) is a box for each choice; its value is the
  // ticked ones in the form's order.
  function listField(option) {
    var box = element('fieldset', {id: 'f-' + option.name, class: 'choices', 'aria-describedby': 'e-' + option.name});
    box.append(element('legend', {}, option.label));
    var inputs = option.choices.map(function (choice) {
      var id = 'f-' + option.name + '-' + choice.value;
      var input = element('input', {id: id, name: option.name, type: 'checkbox', value: choice.value});
      var row = element('div', {class: 'check'});
      row.append(input, element('label', {for: id}, choice.label));
      box.append(row);
      return input;
    });
    box.append(errorPlace(option));
    var ticked = function () {
      return inputs.filter(function (b) { return b.checked; }).map(function (b) { return b.value; }).join(',');
    };
    return {box: box, control: null, controls: inputs,
      get: function () { return ticked() === option.fallback ? null : ticked(); },
      set: function (value) {
        var chosen = (value === null ? option.fallback : value).split(',');
        inputs.forEach(function (b) { b.checked = chosen.indexOf(b.value) >= 0; });
      }};
  }

  // A choice, and the format, is a list to choose from; where the option
  // has no fallback, its first entry says what none means.
  function choiceField(option, choices) {
    var id = 'f-' + option.name;
    var box = element('div', {class: 'field'});
    var select = element('select', {id: id, 'aria-describedby': 'e-' + option.name});
    if (shownFallback(option) === '') select.append(element('option', {value: ''}, option.unset));
    choices.forEach(function (c) { select.append(element('option', {value: c.value}, c.label)); });
    box.append(element('label', {for: id}, option.label), select, errorPlace(option));
    return {box: box, control: select, controls: [select],
      get: function () { return select.value === shownFallback(option) ? null : select.value; },
      // A value it does not offer shows the fallback; the link's value
      // still goes to the check, which names the mistake.
      set: function (value) {
        select.value = value === null ? shownFallback(option) : value;
        if (select.selectedIndex < 0) select.value = shownFallback(option);
      }};
  }

  // Numbers and texts are typed. A number without a sign gets the phone's
  // digits; a bound may be negative, and some phones' digits have no minus.
  function textField(option) {
    var id = 'f-' + option.name;
    var box = element('div', {class: 'field'});
    var input = element('input', {id: id, type: 'text'});
    var described = 'e-' + option.name;
    var mode = {seed: 'numeric', centimetres: 'decimal', whole: option.min >= 0 ? 'numeric' : null}[option.type];
    if (mode) input.inputMode = mode;
    if (option.unset) input.placeholder = option.unset;
    if (option.name === 'code') {
      input.autocomplete = 'off';
      input.spellcheck = false;
    }
    box.append(element('label', {for: id}, option.label));
    if (option.hint) {
      box.append(element('p', {id: 'h-' + option.name, class: 'hint'}, option.hint));
      described = 'h-' + option.name + ' ' + described;
    }
    input.setAttribute('aria-describedby', described);
    var controls = [input];
    if (option.type === 'seed') {
      // A new number, drawn as the page draws one for a link without.
      var button = element('button', {type: 'button', id: 'new-seed'}, 'Neue Nummer');
      button.addEventListener('click', function () {
        input.value = drawSeed();
        lastEdited = option.name;
        update();
      });
      var both = element('div', {class: 'with-button'});
      both.append(input, button);
      box.append(both);
      controls.push(button);
    } else {
      box.append(input);
    }
    box.append(errorPlace(option));
    return {box: box, control: input, controls: controls,
      get: function () { return input.value === option.fallback ? null : input.value; },
      set: function (value) { input.value = value === null ? option.fallback : value; }};
  }

  function fieldOf(option) {
    switch (option.type) {
      case 'flag': return flagField(option);
      case 'list': return listField(option);
      case 'choice': return choiceField(option, option.choices);
      case 'format':
        return choiceField(option, table.formats.map(function (f) {
          return {value: f.name, label: f.label + ' (' + f.extension + ')'};
        }));
      default: return textField(option);
    }
  }

  // Each option under its group's legend, in the table's order, and one
  // that stands beside the one before in a row with it; the format beside
  // the download. Files have no field: the page downloads.
  function buildForm() {
    var group = null;
    var last = null;
    table.options.forEach(function (option) {
      if (option.type === 'file') return;
      var f = fieldOf(option);
      f.option = option;
      fields[option.name] = f;
      f.controls.forEach(function (c) { c.dataset.option = option.name; });
      if (option.type === 'format') {
        var parts = Array.prototype.slice.call(f.box.children);
        downloadButton.before(parts[0], parts[1]);
        downloadButton.after(parts[2]);
        f.box = downloadButton.parentNode;
        f.set(null);
        return;
      }
      if (!group || group.dataset.group !== option.group) {
        group = element('fieldset', {'data-group': option.group});
        group.append(element('legend', {}, option.group));
        form.append(group);
        last = null;
      }
      if (option.beside && last) {
        var row = last.parentNode.classList.contains('row') ? last.parentNode : element('div', {class: 'row'});
        if (row !== last.parentNode) {
          last.before(row);
          row.append(last);
        }
        row.append(f.box);
      } else {
        group.append(f.box);
      }
      last = f.box;
      f.set(null);
    });
  }

  // --- the settings, the form and the link ------------------------------

  function codeGiven() { return fields.code.get() !== null && fields.code.get().trim() !== ''; }

  // A code decides the tasks: their fields are greyed out and show what it
  // stands for.
  function setCoded() {
    var coded = codeGiven();
    Object.keys(fields).forEach(function (name) {
      var f = fields[name];
      if (!f.option.decidesTasks) return;
      f.controls.forEach(function (c) { c.disabled = coded; });
      f.box.classList.toggle('off', coded);
    });
  }

  // The settings as [name, value] pairs, in the order of the form.
  function fromForm() {
    var coded = codeGiven();
    var pairs = [];
    Object.keys(fields).forEach(function (name) {
      if (coded && fields[name].option.decidesTasks) return;
      var value = fields[name].get();
      if (value !== null) pairs.push([name, value]);
    });
    return pairs;
  }

  function isFlag(name) { return fields[name] !== undefined && fields[name].option.type === 'flag'; }

  // A link is "#", the page's mode where it has another than the sheet
  // (practice), then the settings: name=value, a flag by its name alone,
  // joined by "&".
  var modes = Object.create(null);
  modes.practice = true;

  function toFragment(mode, pairs) {
    return (mode in modes ? [mode] : []).concat(pairs.map(function (p) {
      return p[1] === '' && isFlag(p[0])
        // The commas between kinds stay readable in the link.
        ? p[0] : p[0] + '=' + encodeURIComponent(p[1]).replace(/%2C/g, ',');
    })).join('&');
  }

  function fromFragment(text) {
    var link = {mode: 'sheet', pairs: []};
    text.replace(/^#/, '').split('&').forEach(function (part, i) {
      if (part === '') return;
      if (i === 0 && part in modes) {
        link.mode = part;
        return;
      }
      var at = part.indexOf('=');
      var name = at < 0 ? part : part.slice(0, at);
      var value = at < 0 ? '' : part.slice(at + 1);
      try {
        value = decodeURIComponent(value);
      } catch (e) {
        // A broken escape stays as typed; the check then names the option.
      }
      link.pairs.push([name, value]);
    });
    return link;
  }

  // Sets the fields of these options from the pairs, and those of them
  // that the pairs leave out to their fallbacks.
  function setFields(names, pairs) {
    names.forEach(function (name) { fields[name].set(null); });
    pairs.forEach(function (p) {
      if (names.indexOf(p[0]) >= 0) fields[p[0]].set(p[1]);
    });
  }

  function fillForm(pairs) {
    setFields(Object.keys(fields), pairs);
    setCoded();
  }

  function taskOptions() {
    return Object.keys(fields).filter(function (name) { return fields[name].option.decidesTasks; });
  }

  function drawSeed() {
    var n = new Uint32Array(1);
    crypto.getRandomValues(n);
    return String(100000 + n[0] % 900000);
  }

  // --- messages beside their setting ---------------------------------

  // The option whose field the teacher changed last: a message that names
  // it stands there.
  var lastEdited = null;

  function clearMessages() {
    document.querySelectorAll('.error:not([hidden])').forEach(function (p) {
      p.hidden = true;
      p.textContent = '';
    });
    document.querySelectorAll('[aria-invalid]').forEach(function (e) {
      e.removeAttribute('aria-invalid');
    });
  }

  // The command's message split at what it quotes („…“): the odd parts are
  // values as given, though they look like options.
  function unquoted(message) {
    return message.split(/(\u201E[^\u201C]*\u201C)/);
  }

  // The options with a field that the message names, in its order.
  function namedIn(message) {
    var names = [];
    unquoted(message).forEach(function (part, i) {
      if (i % 2 === 1) return;
      part.replace(/--([a-z][a-z-]*)/g, function (option, name) {
        if (fields[name] && names.indexOf(name) < 0) names.push(name);
      });
    });
    return names;
  }

  // The setting a message is about, for settings `sent`: the field the
  // teacher just changed, if the message names it; the count, where too
  // few tasks match; else the first option it names that the settings
  // give, else the first it names: "die Grenzen 20 und 5 …; --upper muss
  // … als --lower" stands at the bound that was given or changed. Null:
  // the message stands above the form.
  function placeOf(message, sent) {
    var named = namedIn(message);
    if (named.indexOf(lastEdited) >= 0) return lastEdited;
    if (/zu diesen Einstellungen passen nur/.test(message)) return 'count';
    var given = named.filter(function (name) {
      return sent.some(function (p) { return p[0] === name; });
    });
    return given[0] || named[0] || null;
  }

  // The command's message with each option of the form named by its
  // field's label.
  function inFieldWords(message) {
    return unquoted(message).map(function (part, i) {
      if (i % 2 === 1) return part;
      return part.replace(/--([a-z][a-z-]*)/g, function (option, name) {
        return fields[name] ? '\u201E' + fields[name].option.label + '\u201C' : option;
      });
    }).join('');
  }

  function showMessage(message, sent) {
    var place = placeOf(message, sent || []);
    var p = document.getElementById(place === null ? 'general-error' : 'e-' + place);
    p.textContent = inFieldWords(message);
    p.hidden = false;
    if (place !== null && fields[place].control) fields[place].control.setAttribute('aria-invalid', 'true');
  }

  // --- requests and the worker ----------------------------------------

  // The settings as the library reads them: each name once with its last
  // value, in no particular order; a format the page offers decides only
  // which file is downloaded, never the sheet.
  function keyOf(pairs) {
    var offered = table.formats.map(function (f) { return f.name; });
    var last = Object.create(null);
    pairs.forEach(function (p) { last[p[0]] = p[1]; });
    if ('format' in last && offered.indexOf(last.format) >= 0) delete last.format;
    return JSON.stringify(Object.keys(last).sort().map(function (name) { return [name, last[name]]; }));
  }

  var workerUrl = URL.createObjectURL(new Blob(
    [document.getElementById('worker-source').textContent],
    {type: 'text/javascript'}));
  var worker = null;
  var latest = 0;       // the number of the last request or answer
  // The request the worker is making: {id, key, pairs, fields}, the pairs
  // as the page has them and the fields with the command's dashes.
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
    downloadButton.disabled = !(current && formatNamed(fields.format.control.value));
    document.getElementById('copy-code').disabled = shown === null;
    document.getElementById('to-practice').disabled = !current;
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
      restoreFrame();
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
    // The tasks of a sheet no longer at work stay, dimmed, until the next
    // sheet's come; no more of them is written.
    if (framed && framed.tasks) {
      if (showing && showing.sheet === framed) showing = null;
      delete preview.dataset.part;
    }
    if (!worker) startWorker();
    latest += 1;
    atWork = {id: latest, key: key, pairs: pairs, fields: pairs.map(function (p) {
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
    restoreFrame();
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
      showMessage(message, []);
      if (atWork) {
        startWorker();
        worker.postMessage({id: atWork.id, fields: atWork.fields});
      }
    } else if (atWork) {
      var key = atWork.key;
      atWork = null;
      // The sheet on screen, made before, still gets its other formats.
      if (restMissing()) endWorker();
      restoreFrame();
      answer(key);
      clearMessages();
      showMessage(message, []);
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
    // The tasks of the sheet at work, shown while the rest is made.
    if (result.tasks) {
      codeOutput.textContent = result.code;
      show({id: result.id, tasks: true, view: result.view});
      return;
    }
    var request = atWork;
    atWork = null;
    answer(request.key);
    clearMessages();
    if (!result.ok) {
      // The sheet on screen stays: its other formats, if they were cut
      // short for this request, come now.
      if (restMissing()) worker.postMessage({id: shown.id, fields: shown.fields, restOnly: true});
      restoreFrame();
      showMessage(result.message, request.pairs);
      setState('error', shown
        ? 'Fehler in den Einstellungen; das letzte Blatt bleibt stehen.'
        : 'Fehler in den Einstellungen.');
      updateActions();
      return;
    }
    shown = {id: result.id, key: request.key, fields: request.fields, code: result.code,
      settings: result.settings, formats: result.formats, view: result.view};
    codeOutput.textContent = result.code;
    // The task fields, given over to the code, show what it stands for.
    if (codeGiven()) setFields(taskOptions(), fromFragment(result.settings).pairs);
    show(shown, result.partsShown);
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
  // The sheet the frame holds: the one on screen, or the tasks of the one
  // at work ({id, tasks: true, view}), which the whole sheet continues;
  // the code beside the frame is theirs.
  var framed = null;
  var resizeWatch = new ResizeObserver(function (entries) {
    var box = entries[entries.length - 1].borderBoxSize;
    var height = box && box[0] ? box[0].blockSize : entries[entries.length - 1].contentRect.height;
    preview.style.height = Math.ceil(height) + 'px';
  });
  // The key's answers in rows of two, or of one where the sheet's style
  // gives one column at the frame's width: asked as the frame's size
  // changes, when the browser knows it, since asking while a sheet is
  // being written lays it out there and then.
  var keyColumns = 2;
  new ResizeObserver(function () {
    keyColumns = preview.contentWindow.matchMedia('(max-width: 40em)').matches ? 1 : 2;
  }).observe(preview);
  // The sheet's style in the frame, kept while its text stays the same.
  var frameStyle = null;
  var frameStyleText = '';

  function styleFrame(doc, sheet) {
    var text = sheet.view.css + previewStyle;
    if (!frameStyle) frameStyle = new preview.contentWindow.CSSStyleSheet();
    if (text !== frameStyleText) {
      frameStyle.replaceSync(text);
      frameStyleText = text;
    }
    doc.adoptedStyleSheets = [frameStyle];
  }

  // Runs `work` in a task of its own, soon: the browser may draw and take
  // a click between two. A timer would wait at least 4 ms each time.
  var soonChannel = new MessageChannel();
  var soonWork = [];
  soonChannel.port1.onmessage = function () { soonWork.shift()(); };
  function soon(work) {
    soonWork.push(work);
    soonChannel.port2.postMessage(0);
  }

  // Runs `work` once the next frame is painted, at a lower priority than
  // what the browser has to do then, where the browser can say so; and
  // in a tab that draws no frames a moment later.
  function afterFrame(work) {
    var done = false;
    var once = function () {
      if (done) return;
      done = true;
      work();
    };
    requestAnimationFrame(function () {
      if (window.scheduler && scheduler.postTask) scheduler.postTask(once, {priority: 'background'});
      else soon(once);
    });
    setTimeout(once, 100);
  }

  // Writing and reading what was written takes the main thread about this
  // long at a time; the bytes written at once.
  var kSlice = 8;
  var kChunk = 16384;

  // Writes `sheet` into the frame; a whole sheet that begins with
  // `partsShown` parts as the tasks in the frame have them goes on after
  // them. `atOnce`: all of it now, the frame's old sheet taken down at
  // once.
  function show(sheet, partsShown, atOnce) {
    var s = showing;
    paperOf = null;
    if (!sheet.tasks) {
      // Nothing left to cancel.
      setState('showing', 'zeigt das Blatt …');
      delete preview.dataset.part;
    } else {
      // Not dimmed as the sheet before it is while the rest is made.
      preview.dataset.part = 'tasks';
    }
    framed = sheet;
    if (s && s.sheet.tasks && !sheet.tasks && s.sheet.id === sheet.id &&
        partsShown === s.sheet.view.pieces.length) {
      s.sheet = sheet;
      if (s.opened) styleFrame(s.doc, sheet);
      if (s.waiting) {
        s.waiting = false;
        // Else the first frame's own turn goes on.
        if (s.painted) soon(function () { writeSome(s); });
      }
      return;
    }
    showing = {sheet: sheet, doc: preview.contentDocument, opened: false, piece: 0, at: 0,
      decoder: new TextDecoder(), onScreen: false, painted: false, waiting: false,
      atOnce: Boolean(atOnce)};
    writeSome(showing);
  }

  // The frame shows the sheet on screen again where it holds the tasks of
  // one no longer at work: at once, unless it is large, as it stood
  // before.
  function restoreFrame() {
    if (!framed || !framed.tasks) return;
    codeOutput.textContent = shown ? shown.code : '';
    if (shown) {
      show(shown, 0, shown.formats[0].bytes.length <= kLargeSheet);
      return;
    }
    showing = null;
    framed = null;
    delete preview.dataset.part;
    preview.contentDocument.open();
    preview.contentDocument.close();
  }

  // Writes the next pieces of the sheet into the frame for a moment, and
  // the rest later: the browser's parser takes them as one stream. The
  // first part (a version's tasks, what the frame shows first) goes on
  // screen before the rest is written, which waits for that frame. First
  // the sheet before, and its copy for print, are taken down from their
  // end, a part at a time: all at once, a large one held the main thread
  // for a second.
  function writeSome(s) {
    if (showing !== s) return;
    var start = performance.now();
    if (!s.opened) {
      var olds = s.atOnce ? []
        : [s.doc.querySelector('main'), paperOf === s.sheet ? null : paper.querySelector('main')];
      for (var i = 0; i < olds.length; ++i) {
        while (olds[i] && olds[i].lastChild && performance.now() - start < kSlice) olds[i].lastChild.remove();
        if (olds[i] && olds[i].lastChild) {
          soon(function () { writeSome(s); });
          return;
        }
      }
      s.doc.open();
      s.doc.write(s.sheet.view.head);
      styleFrame(s.doc, s.sheet);
      resizeWatch.disconnect();
      resizeWatch.observe(s.doc.documentElement);
      s.opened = true;
    }
    var pieces = s.sheet.view.pieces;
    do {
      if (s.piece === pieces.length) {
        // The tasks are in; the rest waits for the whole sheet.
        if (s.sheet.tasks) {
          s.waiting = true;
          break;
        }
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
        guessHeights(s);
        s.piece += 1;
        s.at = 0;
        // The pieces are what stands before the first part, then the parts.
        if (!s.onScreen && !s.atOnce && s.piece >= 2 && s.piece < pieces.length) break;
      }
    } while (s.atOnce || performance.now() - start < kSlice);
    if (document.body.dataset.shown !== String(s.sheet.id)) document.body.dataset.shown = s.sheet.id;
    if (!s.onScreen) {
      s.onScreen = true;
      afterFrame(function () {
        s.painted = true;
        if (!s.waiting) writeSome(s);
      });
    } else if (!s.waiting) {
      soon(function () { writeSome(s); });
    }
  }

  function shownAll(s) {
    showing = null;
    document.body.dataset.shown = s.sheet.id;
    if (document.body.dataset.state === 'showing' && atWork === null) setState('ready', 'Fertig.');
  }

  // Until laid out, the last part written holds a guess of its height, and
  // so does each of its lists of answers: rows of two answers, or of one
  // where the sheet's style gives one column.
  function guessHeights(s) {
    var main = s.doc.querySelector('main');
    var part = main && main.lastElementChild;
    if (!part || part.tagName !== 'SECTION') return;
    var columns = keyColumns;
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

  function download() {
    var name = fields.format.control.value;
    var f = formatNamed(name);
    if (!f || downloadButton.disabled) return;
    var format = table.formats.filter(function (t) { return t.name === name; })[0];
    var type = format.mediaType + (format.binary ? '' : ';charset=utf-8');
    var url = URL.createObjectURL(new Blob([f.bytes], {type: type}));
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

  buildForm();
  var shownFragment = null;

  // The address shows these settings, without a new entry in the history;
  // a long title makes the address long, and the browser slow to take it,
  // so an unchanged one is left alone.
  function setLink(mode, pairs) {
    var fragment = '#' + toFragment(mode, pairs);
    if (location.hash === fragment) {
      shownFragment = fragment;
      return;
    }
    shownFragment = fragment;
    history.replaceState(null, '', shownFragment);
  }

  function update() {
    setCoded();
    var pairs = fromForm();
    setLink('sheet', pairs);
    request(pairs);
  }

  // Practice with the settings of the sheet on screen, as the code stands
  // for them: without what only a sheet has (its count, versions, seed and
  // order) and what no field of practice asks (the axes, the angle), so
  // that each student who opens the link draws tasks of their own.
  function practiceLink() {
    var left = ['count', 'versions', 'seed', 'in-order', 'axes', 'angle'];
    return '#' + toFragment('practice', fromFragment(shown.settings).pairs.filter(function (p) {
      return left.indexOf(p[0]) < 0;
    }));
  }

  var practice = practiceMode({
    workerUrl: workerUrl,
    drawSeed: drawSeed,
    inFieldWords: inFieldWords,
    sheetLink: function (pairs) { return '#' + toFragment('sheet', pairs); },
  });
  var app = document.getElementById('app');
  var sheetTitle = document.title;

  // The link's settings go to the library as they are, so that a mistake
  // in them is named, though the form cannot show it.
  function load() {
    var link = fromFragment(location.hash);
    if (link.mode === 'practice') {
      app.hidden = true;
      shownFragment = location.hash;
      practice.start(link.pairs);
      return;
    }
    if (app.hidden) {
      practice.stop();
      app.hidden = false;
      document.title = sheetTitle;
      // The sheet's state shows again, though its answer is on screen.
      answered = null;
    }
    var names = link.pairs.map(function (p) { return p[0]; });
    // A link without a number gets one, so that it stays the same sheet.
    if (names.indexOf('code') < 0 && names.indexOf('seed') < 0 &&
        names.indexOf('in-order') < 0) {
      link.pairs.push(['seed', drawSeed()]);
    }
    lastEdited = null;
    fillForm(link.pairs);
    setLink(link.mode, link.pairs);
    request(link.pairs);
  }

  function edited(event) {
    if (event.target.dataset && event.target.dataset.option) lastEdited = event.target.dataset.option;
  }

  var typing = null;
  form.addEventListener('input', function (event) {
    edited(event);
    if (event.target.type !== 'text') return;
    clearTimeout(typing);
    typing = setTimeout(update, 350);
  });
  // Leaving a field whose text was already sent changes nothing: the same
  // settings are not asked for again.
  form.addEventListener('change', function (event) {
    edited(event);
    clearTimeout(typing);
    update();
  });
  // Enter in a field makes the sheet at once; a form of many fields and
  // no submit button would not send it by itself.
  form.addEventListener('keydown', function (event) {
    if (event.key !== 'Enter' || event.target.type !== 'text') return;
    event.preventDefault();
    edited(event);
    clearTimeout(typing);
    update();
  });
  form.addEventListener('submit', function (event) { event.preventDefault(); });
  window.addEventListener('hashchange', function () {
    if (location.hash !== shownFragment) load();
  });
  // The format changes only what is downloaded, and the link; after a
  // mistake, perhaps in the format itself, the settings are asked for
  // again.
  fields.format.control.addEventListener('change', function (event) {
    edited(event);
    update();
  });
  downloadButton.addEventListener('click', download);
  cancelButton.addEventListener('click', cancel);
  document.getElementById('print').addEventListener('click', function () { window.print(); });
  document.getElementById('copy-code').addEventListener('click', copyCode);
  // A link of its own, so that the browser's back button returns here.
  document.getElementById('to-practice').addEventListener('click', function () {
    location.hash = practiceLink();
  });
  window.addEventListener('beforeprint', fillPaper);
  load();
})();
