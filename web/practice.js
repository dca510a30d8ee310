// Practice mode (#practice in the link): one task at a time from a
// teacher's settings, with fields labelled as the task asks, the library's
// verdict on what was typed, the worked solution a step per "Tipp", and a
// count of the tasks solved in this session. The page passes the typed
// text to the library as it is and shows only what comes back.
'use strict';
// `page` lends what the sheet's page knows: {workerUrl, drawSeed(),
// inFieldWords(message), sheetLink(pairs)}.
function practiceMode(page) {
  var root = document.getElementById('practice');
  var errorLine = document.getElementById('p-error');
  var taskBox = document.getElementById('p-task');
  var heading = document.getElementById('p-heading');
  var statement = document.getElementById('p-statement');
  var answers = document.getElementById('p-answers');
  var rowsBox = document.getElementById('p-rows');
  var statusLine = document.getElementById('p-status');
  var drawing = document.getElementById('p-drawing');
  var hintButton = document.getElementById('p-hint');
  var solveButton = document.getElementById('p-solve');
  var nextButton = document.getElementById('p-next');
  var help = document.getElementById('p-help');
  var steps = document.getElementById('p-steps');
  var solution = document.getElementById('p-solution');
  var codeOutput = document.getElementById('p-code');
  var countLine = document.getElementById('p-count');
  var toSheet = document.getElementById('p-to-sheet');
  var share = document.getElementById('p-share');

  var worker = null;
  var lastId = 0;
  var waiting = Object.create(null);  // callbacks by request id
  var fields = null;   // the settings as the library takes them
  var seed = null;     // decimal: the link's, else the student's own
  var number = 0;      // of the task on screen, from 0
  var task = null;     // the library's task, with its inputs
  // What the student did with the task on screen: checks that found a
  // readable answer wrong, steps shown, whether the whole solution is.
  var progress = null;
  // The session's tasks: drawn, and solved at the first check, after
  // more checks, or after a tip.
  var tally = {drawn: 0, first: 0, later: 0, tips: 0};

  // A point's coordinates stay on one line: "P(0 | −1)" broken after its
  // bar (where the line-breaking rules allow a break) reads as two half
  // points on a phone's narrow column. The text itself stays as the key
  // writes it.
  function withPoints(e, text) {
    var point = /\([^()|]*\|[^()|]*\)/g;
    var at = 0;
    var m;
    while ((m = point.exec(text)) !== null) {
      e.append(text.slice(at, m.index), element('span', {class: 'point'}, m[0]));
      at = m.index + m[0].length;
    }
    e.append(text.slice(at));
    return e;
  }

  function element(tag, attributes, text) {
    var e = document.createElement(tag);
    Object.keys(attributes || {}).forEach(function (name) { e.setAttribute(name, attributes[name]); });
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // The tests wait for the number of answers shown.
  var answered = 0;
  var slow = null;
  function setState(state) {
    document.body.dataset.state = state;
    if (state !== 'working') {
      clearTimeout(slow);
      drawing.hidden = true;
      document.body.dataset.practiced = ++answered;
    }
  }

  // A draw says so where it takes a while, as when the worker starts:
  // the next task mostly comes before the line would.
  function drawingShown() {
    clearTimeout(slow);
    slow = setTimeout(function () { drawing.hidden = false; }, 150);
  }

  // --- the worker ------------------------------------------------------

  // A new worker is told the settings and, if a task is on screen, draws
  // it again, so that a check goes on where a failed worker left off.
  function ensureWorker() {
    if (worker) return;
    var w = new Worker(page.workerUrl);
    w.onmessage = function (event) {
      if (w !== worker) return;
      var answer = event.data;
      if (answer.broken) {
        broke(answer.message);
        return;
      }
      var then = waiting[answer.id];
      delete waiting[answer.id];
      if (then) then(answer);
    };
    w.onerror = function (event) {
      event.preventDefault();
      if (w === worker) broke('Interner Fehler: ' + (event.message || 'der Hintergrund ist ausgefallen'));
    };
    worker = w;
    post({practice: 'open', fields: fields}, function (answer) {
      if (!answer.ok) {
        failed(answer.message);
      } else if (seed === null) {
        seed = answer.givenSeed || page.drawSeed();
        share.textContent = answer.givenSeed
          ? 'Dieser Link legt die Aufgaben fest (mit Code oder Nummer der Serie): ' +
            'wer ihn öffnet, bekommt dieselben Aufgaben in derselben Reihenfolge.'
          : 'Diesen Link aus der Adresszeile können Sie als Hausaufgabe weitergeben: ' +
            'wer ihn öffnet, übt mit diesen Einstellungen und bekommt Aufgaben für sich allein.';
        draw();
      }
    });
    if (task) post({practice: 'draw', seed: seed, number: number}, function () {});
  }

  function post(request, then) {
    ensureWorker();
    request.id = ++lastId;
    waiting[request.id] = then;
    worker.postMessage(request);
  }

  function endWorker() {
    if (worker) worker.terminate();
    worker = null;
    waiting = Object.create(null);
  }

  function broke(message) {
    endWorker();
    failed(message);
  }

  // A message of the library's, with the options named by the form's
  // labels; the task on screen, if any, stays.
  function failed(message) {
    errorLine.textContent = page.inFieldWords(message);
    errorLine.hidden = false;
    setState('error');
  }

  // --- a task ----------------------------------------------------------

  // Draws task `number` of the seed; `then` runs once it is on screen.
  function draw(then) {
    // Not in the status, which says only what a check found.
    drawingShown();
    setState('working');
    post({practice: 'draw', seed: seed, number: number}, function (answer) {
      if (!answer.ok) {
        failed(answer.message);
        return;
      }
      errorLine.hidden = true;
      show(answer.task);
      setState('ready');
      if (then) then();
    });
  }

  // The fields of one row: a label as the task asks, the input, and a
  // place for what the check says of it; where the number of answers
  // varies, a box for "keine (weitere)".
  function rowOf(row, r, several, countVaries) {
    var box = element('fieldset', {class: 'answer-row'});
    box.append(element('legend', {}, several ? 'Antwort ' + (r + 1) : 'Antwort'));
    var rowNote = element('p', {id: 'p-' + r + '-note', class: 'note row-note'});
    var inputs = row.map(function (field, f) {
      var id = 'p-' + r + '-' + f;
      var line = element('div', {class: 'answer-field'});
      var label = element('label', {for: id}, field.label);
      // A step on the way is checked where it is typed, not missed where
      // it is not.
      if (!field.required) label.append(element('span', {class: 'optional'}, ' (freiwillig)'));
      var input = element('input', {id: id, type: 'text', autocomplete: 'off', autocapitalize: 'off',
        autocorrect: 'off', spellcheck: 'false', enterkeyhint: 'done', 'data-kind': field.kind,
        'aria-describedby': id + '-note ' + rowNote.id});
      var note = element('p', {id: id + '-note', class: 'note'});
      line.append(label, input, note);
      box.append(line);
      input.addEventListener('input', function () { unmark(line, input, note); });
      return {line: line, input: input, note: note};
    });
    var none = null;
    if (countVaries) {
      var id = 'p-' + r + '-none';
      var check = element('div', {class: 'check'});
      none = element('input', {id: id, type: 'checkbox', 'aria-describedby': rowNote.id});
      check.append(none, element('label', {for: id}, r === 0 ? 'keine' : 'keine weitere'));
      box.append(check);
      // A ticked box stands for the whole row.
      none.addEventListener('change', function () {
        inputs.forEach(function (i) {
          i.input.disabled = none.checked;
          unmark(i.line, i.input, i.note);
        });
      });
    }
    box.append(rowNote);
    return {box: box, fields: inputs, none: none, note: rowNote};
  }

  function show(shown) {
    task = shown;
    progress = {tries: 0, tips: 0, solved: false, solutionShown: false};
    tally.drawn += 1;
    heading.textContent = 'Aufgabe ' + tally.drawn;
    statement.replaceChildren();
    withPoints(statement, task.statement);
    codeOutput.textContent = task.code;
    task.inputs = task.rows.map(function (row, r) {
      return rowOf(row, r, task.rows.length > 1, task.countVaries);
    });
    rowsBox.replaceChildren.apply(rowsBox, task.inputs.map(function (row) { return row.box; }));
    statusLine.textContent = '';
    statusLine.className = '';
    steps.replaceChildren();
    solution.hidden = true;
    help.hidden = true;
    hintButton.disabled = false;
    solveButton.disabled = false;
    taskBox.hidden = false;
    showTally();
  }

  // --- the check -------------------------------------------------------

  // For each row its "keine" flag, then its fields' texts as typed.
  function typed() {
    var texts = [];
    task.inputs.forEach(function (row) {
      texts.push(row.none && row.none.checked ? '1' : '');
      row.fields.forEach(function (f) { texts.push(f.input.value); });
    });
    return texts;
  }

  function check() {
    if (!task || document.body.dataset.state === 'working') return;
    var texts = typed();
    var checked = task;
    setState('working');
    post({practice: 'check', texts: texts}, function (answer) {
      if (checked !== task) return;
      if (!answer.ok) {
        failed(answer.message);
        return;
      }
      errorLine.hidden = true;
      judged(answer.verdict, texts);
      setState('ready');
    });
  }

  // Beside a field's words: right, wrong, or not to be read.
  var kSigns = {right: '\u2713', wrong: '\u2717', unreadable: '\u26A0'};

  function unmark(line, input, note) {
    delete line.dataset.mark;
    input.removeAttribute('aria-invalid');
    note.replaceChildren();
  }

  // The text as typed, with the piece the library could not read marked:
  // `at` and `length` count code points.
  function markedText(text, at, length) {
    var points = Array.from(text);
    var piece = points.slice(at, at + length).join('');
    var typedText = element('span', {class: 'typed', 'aria-hidden': 'true'});
    typedText.append(points.slice(0, at).join(''));
    // Nothing to mark but a place (something missing there): a gap.
    typedText.append(element('mark', {}, piece === '' ? '\u2002' : piece));
    typedText.append(points.slice(at + length).join(''));
    return typedText;
  }

  function judged(verdict, texts) {
    task.inputs.forEach(function (row, r) {
      var result = verdict.rows[r];
      row.box.dataset.mark = result.mark;
      // The row's words are its fields' and what the row says beyond
      // them (what is missing, an answer given twice): those stand under
      // the row.
      var more = result.message;
      row.fields.forEach(function (f, i) {
        var field = result.fields[i];
        unmark(f.line, f.input, f.note);
        if (field.mark === 'empty') return;
        f.line.dataset.mark = field.mark;
        if (field.mark !== 'right') f.input.setAttribute('aria-invalid', 'true');
        // Marked where it could not be read, as typed.
        if (field.mark === 'unreadable') f.note.append(markedText(f.input.value, field.at, field.length));
        f.note.append(element('span', {class: 'sign', 'aria-hidden': 'true'}, kSigns[field.mark]),
          ' ' + (field.mark === 'right' ? 'Richtig.' : field.message));
        if (field.mark === 'wrong' && field.shown) f.note.append(' Gelesen als ' + field.shown + '.');
        if (field.message) more = more.replace(field.message, '');
      });
      row.note.textContent = more.trim();
    });
    // A new line, not new text, so that a screen reader announces the
    // same verdict again after another try.
    statusLine.className = verdict.solved ? 'right' : 'wrong';
    statusLine.replaceChildren(element('span', {}, verdict.summary));
    var anything = texts.some(function (t) { return t.trim() !== ''; });
    if (verdict.solved && !progress.solved) {
      progress.solved = true;
      if (!progress.solutionShown) {
        if (progress.tips > 0) tally.tips += 1;
        else if (progress.tries > 0) tally.later += 1;
        else tally.first += 1;
      }
      showTally();
    } else if (!verdict.solved && anything && !verdict.unreadable) {
      progress.tries += 1;
    }
    if (verdict.solved) nextButton.focus();
  }

  function showTally() {
    var solved = tally.first + tally.later + tally.tips;
    if (solved === 0) {
      countLine.textContent = 'Noch keine Aufgabe gelöst.';
      return;
    }
    var parts = [];
    if (tally.first) parts.push(tally.first + ' beim ersten Versuch');
    if (tally.later) parts.push(tally.later + ' nach weiteren Versuchen');
    if (tally.tips) parts.push(tally.tips + ' mit Tipps');
    countLine.textContent = 'Gelöst: ' + solved + ' von ' + tally.drawn +
      (tally.drawn === 1 ? ' Aufgabe' : ' Aufgaben') + ' (' + parts.join(', ') + ').';
  }

  // --- hints and the solution ------------------------------------------

  // Each press shows the next step of the worked solution; after the last
  // one, the answer.
  function hint() {
    if (!task) return;
    help.hidden = false;
    if (steps.childElementCount < task.steps.length) {
      steps.append(withPoints(element('li', {}), task.steps[steps.childElementCount]));
      progress.tips += 1;
    } else {
      showSolution();
    }
  }

  function showSolution() {
    help.hidden = false;
    while (steps.childElementCount < task.steps.length) {
      steps.append(withPoints(element('li', {}), task.steps[steps.childElementCount]));
    }
    solution.replaceChildren();
    withPoints(solution, 'Lösung: ' + task.solution);
    solution.hidden = false;
    if (!progress.solved) progress.solutionShown = true;
    var focused = document.activeElement === hintButton || document.activeElement === solveButton;
    hintButton.disabled = true;
    solveButton.disabled = true;
    if (focused) nextButton.focus();
  }

  function next() {
    if (!task) return;
    number += 1;
    // The new task's heading, so that a screen reader reads on from there.
    draw(function () { heading.focus(); });
  }

  // On a phone the soft keyboard takes half the screen: the field typed
  // in is kept in view above it.
  function keepInView() {
    var e = document.activeElement;
    if (!e || !answers.contains(e) || e.type !== 'text') return;
    var view = window.visualViewport;
    var box = e.getBoundingClientRect();
    var height = view ? view.height : window.innerHeight;
    if (box.top < 0 || box.bottom > height) e.scrollIntoView({block: 'center'});
  }

  answers.addEventListener('submit', function (event) {
    event.preventDefault();
    check();
  });
  hintButton.addEventListener('click', hint);
  solveButton.addEventListener('click', showSolution);
  nextButton.addEventListener('click', next);
  answers.addEventListener('focusin', function () { setTimeout(keepInView, 300); });
  if (window.visualViewport) window.visualViewport.addEventListener('resize', keepInView);
  else window.addEventListener('resize', keepInView);

  return {
    // Opens practice with these settings ([name, value] pairs as the link
    // gives them): the link's seed, if it holds one (a code's too), makes
    // the same tasks for everyone; else each student draws their own.
    start: function (pairs) {
      endWorker();
      root.hidden = false;
      document.title = 'Üben: Tangenten und Normalen';
      task = null;
      taskBox.hidden = true;
      errorLine.hidden = true;
      number = 0;
      seed = null;
      toSheet.href = page.sheetLink(pairs);
      fields = pairs.map(function (p) { return ['--' + p[0], p[1]]; });
      statusLine.textContent = '';
      drawingShown();
      setState('working');
      ensureWorker();
    },
    stop: function () {
      endWorker();
      task = null;
      root.hidden = true;
    },
  };
}
