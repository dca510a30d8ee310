// Practice mode of the page, opened from disk in Debian's Chromium as a
// student would: tasks of the link's settings, each remade by its code
// through the command, answered in the forms a school book writes and
// checked by the library, wrong answers told why, hints a step at a time
// as the key writes them, by keyboard alone, at a phone's width, with one
// status region and no accessibility violation.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { command, launch, openPage, violations } from './browser.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const PHONE = { width: 390, height: 844 };

// Waits until the page answered: a task on screen, a verdict, or a message.
function settled(page) {
  return page.waitForFunction(() => ['ready', 'error'].includes(document.body.dataset.state), null,
    { timeout: 30000 });
}

function open(fragment, viewport) {
  return openPage(browser, fragment, { viewport, settled });
}

// Does `action` and waits for practice's answer to it.
async function answered(page, action) {
  const before = await page.evaluate(() => Number(document.body.dataset.practiced || 0));
  await action();
  await page.waitForFunction((n) => Number(document.body.dataset.practiced || 0) > n &&
    document.body.dataset.state !== 'working', before, { timeout: 30000 });
}

const squeezed = (text) => text.replace(/\s+/g, ' ').trim();

// Nothing on screen that is not German: no word of a script's or a
// browser's failure.
async function allGerman(page) {
  const shown = await page.evaluate(() => document.getElementById('practice').innerText);
  assert.doesNotMatch(shown, /undefined|NaN|null|\[object|Error|Exception|failed/, shown);
}

// --- exact numbers, the test's own ---------------------------------------

function gcd(a, b) {
  a = a < 0n ? -a : a;
  b = b < 0n ? -b : b;
  while (b) [a, b] = [b, a % b];
  return a;
}

class Q {
  constructor(n, d = 1n) {
    if (d < 0n) [n, d] = [-n, -d];
    const g = gcd(n, d) || 1n;
    this.n = n / g;
    this.d = d / g;
  }
  static of(text) {
    const [n, d] = text.split('/');
    return new Q(BigInt(n), BigInt(d ?? 1));
  }
  add(o) { return new Q(this.n * o.d + o.n * this.d, this.d * o.d); }
  mul(o) { return new Q(this.n * o.n, this.d * o.d); }
  neg() { return new Q(-this.n, this.d); }
  inverse() { return new Q(this.d, this.n); }
  sign() { return this.n < 0n ? -1 : this.n > 0n ? 1 : 0; }
  abs() { return new Q(this.n < 0n ? -this.n : this.n, this.d); }
  // "−3/2", "5", with the minus sign given.
  text(minus = '-') { return (this.n < 0n ? minus : '') + this.abs().n + (this.d === 1n ? '' : '/' + this.d); }
  // "0,5" where the number is a decimal of at most three places, else null.
  decimal() {
    for (const places of [0, 1, 2, 3]) {
      const scale = 10n ** BigInt(places);
      if ((this.n * scale) % this.d !== 0n) continue;
      const v = (this.abs().n * scale) / this.d;
      const whole = (v / scale).toString();
      const rest = places ? ',' + (v % scale).toString().padStart(places, '0') : '';
      return (this.n < 0n ? '-' : '') + whole + rest;
    }
    return null;
  }
}

// The task of a code as the command makes it: its kind and coefficients,
// each answer's point and line, and its sheet as text with the key under
// the task (its statement, "Lösung: " and the answer in a sentence, the
// working), its lines joined.
function taskOfCode(code) {
  const csv = command(['--code', code, '-f', 'csv']);
  assert.equal(csv.status, 0, csv.err);
  const [head, row] = csv.out.toString().trim().split('\n').map((line) => line.split(';'));
  const cell = (name) => row[head.indexOf(name)];
  const touches = [];
  for (let i = 1; i <= Number(cell('points')); ++i) {
    touches.push({ x: Q.of(cell('x' + i)), y: Q.of(cell('y' + i)), m: Q.of(cell('m' + i)), b: Q.of(cell('b' + i)) });
  }
  return {
    kind: cell('task'),
    coefficients: ['a0', 'a1', 'a2', 'a3'].map((c) => Number(cell(c))),
    touches,
    // The key's text without the BE at the end of each step, which
    // practice does not show.
    text: squeezed(command(['--code', code, '-f', 'text', '--key', 'inline']).out.toString()).replace(/ \d+ BE\b/g, ''),
  };
}

// --- answers as students write them ---------------------------------------

// "5x", "−x", "1/7 x", "x": m·x with the minus sign given; "" for m = 0.
function times(m, minus) {
  if (m.sign() === 0) return '';
  const size = m.abs();
  const written = size.n === 1n && size.d === 1n ? 'x' : size.d === 1n ? size.text() + 'x' : size.text() + ' x';
  return (m.sign() < 0 ? minus : '') + written;
}

// "a + b" of two written terms, the second's sign pulled out.
function plus(first, q, minus) {
  if (q.sign() === 0) return first || '0';
  if (!first) return q.text(minus);
  return first + (q.sign() < 0 ? ' ' + minus + ' ' : ' + ') + q.abs().text();
}

function negated(q, minus) { return q.sign() < 0 ? '(' + q.text(minus) + ')' : q.text(minus); }

// A line y = m·x + b through the answer's point (x0 | y0), written in the
// form `form` (counted round); `name` is the line's, as t₁ or n.
function lineText(touch, form, name) {
  const { m, b, x, y } = touch;
  const forms = [
    () => 'y = ' + plus(times(m, '\u2212'), b, '\u2212'),
    () => 'y=' + (m.sign() ? m.text() + '*x' : '') + (b.sign() < 0 || !m.sign() ? b.text() : '+' + b.text()),
    () => name + '(x) = ' + (!m.sign() ? b.text('\u2212') : !b.sign() ? times(m, '\u2212')
      : b.text('\u2212') + (m.sign() < 0 ? ' \u2212 ' : ' + ') + times(m.abs(), '')),
    () => 'y \u2212 ' + negated(y, '\u2212') + ' = ' + negated(m, '\u2212') + ' \u00B7 (x \u2212 ' + negated(x, '\u2212') + ')',
    () => 'y - ' + negated(y, '-') + ' = ' + negated(m, '-') + ' * (x - ' + negated(x, '-') + ')',
    () => plus(times(m, '-'), b, '-'),
    // (p·x + b·q)/q, where the slope is a fraction p/q.
    () => m.d === 1n ? null : 'y = (' + plus(times(new Q(m.n), '\u2212'), b.mul(new Q(m.d)), '\u2212') + ')/' + m.d,
    () => m.decimal() === null || b.decimal() === null ? null
      : 'y = ' + (m.sign() ? m.decimal() + 'x' : '') + (b.sign() < 0 || !m.sign() ? b.decimal() : ' + ' + b.decimal()),
  ];
  for (let i = 0; ; ++i) {
    const written = forms[(form + i) % forms.length]();
    if (written !== null) return written;
  }
}

function pointText(touch, form, name) {
  const [x, y] = [touch.x, touch.y];
  return [
    () => '(' + x.text('\u2212') + ' | ' + y.text('\u2212') + ')',
    () => name + '(' + x.text() + '|' + y.text() + ')',
    () => '(' + x.text() + '; ' + y.text() + ')',
    () => 'x = ' + x.text('\u2212') + ', y = ' + y.text('\u2212'),
  ][form % 4]();
}

function slopeText(touch, form) {
  return ['', 'm = ' + touch.m.text(), touch.m.text('\u2212')][form % 3];
}

// Types the task's answers into its rows, the last answer first; rows
// beyond the answers are ticked "keine weitere", or left empty, which
// says the same.
async function typeAnswers(page, task, form) {
  const rows = await page.$$eval('#p-rows fieldset', (sets) => sets.map((set) =>
    [...set.querySelectorAll('input[type=text]')].map((i) => ({ id: i.id, kind: i.dataset.kind, label: i.labels[0].textContent }))));
  assert.ok(rows.length >= task.touches.length);
  const answers = [...task.touches].reverse();
  for (let r = 0; r < rows.length; ++r) {
    const touch = answers[r];
    if (!touch) {
      if (r % 2 === 1) await page.check(`#p-${r}-none`);
      continue;
    }
    for (const field of rows[r]) {
      const name = field.label.replace(/^\S+ (\S+?)[:(].*$/, '$1');
      const text = field.kind === 'point' ? pointText(touch, form + r, name)
        : field.kind === 'slope' ? slopeText(touch, form + r)
          : lineText(touch, form + r, name);
      await page.fill('#' + field.id, text);
    }
  }
}

async function shownTask(page) {
  return {
    heading: await page.textContent('#p-heading'),
    statement: await page.textContent('#p-statement'),
    code: await page.textContent('#p-code'),
  };
}

test('a student opens a practice link and solves five tasks typing answers as a school book writes them', async () => {
  const { page, close } = await open('practice&task=point,normal,through&degree=3');
  assert.equal(await page.isVisible('#app'), false, 'practice alone');
  const kinds = [];
  for (let n = 0; n < 5; ++n) {
    const shown = await shownTask(page);
    assert.equal(shown.heading, 'Aufgabe ' + (n + 1));
    const task = taskOfCode(shown.code);
    kinds.push(task.kind);
    // The task as the sheet of its code states it, of the link's settings.
    assert.ok(task.text.includes(squeezed(shown.statement)), `${shown.code}: ${shown.statement}`);
    assert.notEqual(task.coefficients[3], 0, 'degree 3');
    await typeAnswers(page, task, n);
    const typed = await page.$$eval('#p-rows input[type=text]', (is) => is.map((i) => i.value).join(' ¦ '));
    await answered(page, () => page.press('#p-0-0', 'Enter'));
    const status = await page.textContent('#p-status');
    assert.match(status, /^Richtig! /, `${shown.code}: ${typed}: ${status}`);
    // With the answer as the key writes it.
    assert.ok(task.text.includes('Lösung: ' + status.slice('Richtig! '.length)), status);
    // Each answer typed is marked right.
    const notes = await page.$$eval('#p-rows .answer-field', (fs) => fs.filter((f) => f.querySelector('input').value)
      .map((f) => f.dataset.mark + ' ' + f.querySelector('.note').textContent));
    for (const note of notes) assert.equal(note, 'right \u2713 Richtig.', typed);
    await allGerman(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'p-next');
    await answered(page, () => page.keyboard.press('Enter'));
  }
  assert.deepEqual(kinds, ['point', 'normal', 'through', 'point', 'normal']);
  assert.equal(await page.textContent('#p-count'), 'Gelöst: 5 von 6 Aufgaben (5 beim ersten Versuch).');
  await close();
});

test('a wrong answer says why, an unreadable one is marked at its place, and the fields stay editable', async () => {
  const { page, close } = await open('practice&task=normal&seed=41');
  const task = taskOfCode(await page.textContent('#p-code'));
  const [want] = task.touches;
  const tangentSlope = want.m.inverse().neg();
  const tangent = { ...want, m: tangentSlope, b: want.y.add(tangentSlope.mul(want.x).neg()) };
  const check = async (text) => {
    await page.fill('#p-0-2', text);
    await answered(page, () => page.press('#p-0-2', 'Enter'));
    await allGerman(page);
    return { status: await page.textContent('#p-status'), note: await page.textContent('#p-0-2-note') };
  };

  // Nothing typed yet.
  await answered(page, () => page.click('#p-check'));
  assert.equal(await page.textContent('#p-status'), 'Noch nicht richtig: Es ist noch keine Antwort eingetragen.');

  const wrong = [
    [lineText(tangent, 0, 'n'), /Das ist die Tangente, gefragt ist die Normale/],
    [lineText({ ...want, b: want.b.add(new Q(1n)) }, 0, 'n'), /Die Steigung stimmt, der y-Achsenabschnitt ist um 1 zu groß/],
    [lineText({ ...want, m: want.m.neg() }, 0, 'n'), /Vorzeichen|Steigung/],
  ];
  for (const [text, why] of wrong) {
    const { status, note } = await check(text);
    assert.match(status, /^Noch nicht richtig: /, text);
    assert.match(note, why, text);
    assert.equal(await page.getAttribute('#p-0-2', 'aria-invalid'), 'true');
    assert.equal(await page.isEditable('#p-0-2'), true);
  }

  // What cannot be read is marked where the message says, counted in
  // characters as typed, a sign of three bytes or an emoji of two UTF-16
  // units before it.
  for (const text of ['y = \u22123x\u00B2 + 1', 'y = 2a + 1', 'y = \u{1F600} + 2x', 'y = 5x +']) {
    const { status, note } = await check(text);
    assert.match(status, /^Noch nicht richtig: /, text);
    const message = /„([^“]*)“ an Stelle (\d+)/.exec(note);
    assert.ok(message, note);
    const marked = await page.textContent('#p-0-2-note mark');
    const at = Number(message[2]) - 1;
    if (message[1] !== '') assert.equal(marked, message[1], note);
    assert.equal(await page.$eval('#p-0-2-note .typed', (t) => Array.from(t.firstChild.textContent).length), at, note);
    assert.equal(await page.getAttribute('#p-0-2', 'aria-invalid'), 'true');
  }
  // Typing again takes the old mark away; the right answer after wrong
  // ones counts as solved after more tries.
  await page.fill('#p-0-2', 'y = ');
  assert.equal(await page.getAttribute('#p-0-2', 'aria-invalid'), null);
  assert.equal(await page.isVisible('#p-0-2-note'), false);
  const { status } = await check(lineText(want, 3, 'n'));
  assert.match(status, /^Richtig/);
  assert.equal(await page.textContent('#p-count'), 'Gelöst: 1 von 1 Aufgabe (1 nach weiteren Versuchen).');
  await close();
});

test('Tipp shows the key\'s working a step per press, before any answer, then the solution; the count tells tips apart', async () => {
  const { page, close } = await open('practice&task=through,slope&seed=8');
  const task = taskOfCode(await page.textContent('#p-code'));
  assert.equal(await page.isVisible('#p-help'), false);
  const steps = [];
  for (;;) {
    await page.click('#p-hint');
    if (await page.isVisible('#p-solution')) break;
    const shown = await page.$$eval('#p-steps li', (lis) => lis.map((li) => li.textContent));
    assert.equal(shown.length, steps.length + 1, 'one step per press');
    steps.push(shown[shown.length - 1]);
  }
  assert.ok(steps.length >= 3, steps.join('\n'));
  // The steps are the key's working, in its order and words.
  assert.ok(task.text.includes(squeezed(steps.join(' '))), steps.join('\n'));
  assert.ok(task.text.includes(squeezed(await page.textContent('#p-solution'))));
  assert.equal(await page.isDisabled('#p-hint'), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'p-next');
  await allGerman(page);
  // Solved after the whole solution: the count has no task solved.
  await typeAnswers(page, task, 0);
  await answered(page, () => page.click('#p-check'));
  assert.match(await page.textContent('#p-status'), /^Richtig/);
  assert.equal(await page.textContent('#p-count'), 'Noch keine Aufgabe gelöst.');

  // The next task: one tip, then solved; "Ganze Lösung" shows every step.
  await answered(page, () => page.click('#p-next'));
  assert.equal(await page.isVisible('#p-help'), false, 'a new task starts without help');
  const next = taskOfCode(await page.textContent('#p-code'));
  assert.equal(next.kind, 'slope');
  await page.click('#p-hint');
  await typeAnswers(page, next, 1);
  await answered(page, () => page.press('#p-0-0', 'Enter'));
  assert.match(await page.textContent('#p-status'), /^Richtig/);
  assert.equal(await page.textContent('#p-count'), 'Gelöst: 1 von 2 Aufgaben (1 mit Tipps).');
  await page.click('#p-solve');
  const all = await page.$$eval('#p-steps li', (lis) => lis.map((li) => li.textContent));
  assert.ok(all.length > 1);
  assert.ok(next.text.includes(squeezed(all.join(' '))), all.join('\n'));
  await close();
});

test('a teacher\'s settings open practice with tasks of those settings, a student\'s own, and a task\'s code opens that task', async () => {
  // In the order of the form, as the page writes a link.
  const settings = 'task=normal,inflection&lower=-8&upper=8&x-lower=-3&x-upper=3&degree=3';
  const teacher = await openPage(browser, settings + '&count=7&versions=2&seed=5&axes&title=11b', {
    settled: (page) => page.waitForFunction(() => document.body.dataset.state === 'ready'),
  });
  await answered(teacher.page, () => teacher.page.click('#to-practice'));
  // The link holds the settings of the tasks, without what makes a sheet.
  assert.equal(teacher.page.url().split('#')[1], 'practice&' + settings);
  const codes = [];
  for (let n = 0; n < 4; ++n) {
    const shown = await shownTask(teacher.page);
    const task = taskOfCode(shown.code);
    assert.equal(task.kind, ['normal', 'inflection'][n % 2], shown.code);
    assert.ok(task.text.includes(squeezed(shown.statement)), shown.code);
    assert.notEqual(task.coefficients[3], 0);
    for (const c of task.coefficients) assert.ok(c >= -8 && c <= 8, shown.code);
    for (const t of task.touches) assert.ok(t.x.n >= -3n && t.x.n <= 3n && t.x.d === 1n, shown.code);
    assert.doesNotMatch(task.text, /Achsen/, 'no field asks for the axes');
    codes.push(shown.code);
    await answered(teacher.page, () => teacher.page.click('#p-next'));
  }
  // Back: the teacher's sheet as it was.
  await teacher.page.goBack();
  await teacher.page.waitForFunction(() => document.body.dataset.state === 'ready');
  assert.equal(await teacher.page.isVisible('#app'), true);
  assert.equal(await teacher.page.isVisible('#practice'), false);
  assert.equal(await teacher.page.inputValue('#f-title'), '11b');
  await teacher.close();

  // Another student with the same link: tasks of their own.
  const other = await open('practice&' + settings);
  assert.ok(!codes.includes(await other.page.textContent('#p-code')));
  await other.close();

  // The code a student shows: practice opens that very task, and the
  // sheet of that code has it with its answer.
  const { page, close } = await open('practice&code=' + codes[1].toLowerCase());
  assert.equal(await page.textContent('#p-code'), codes[1]);
  assert.ok(taskOfCode(codes[1]).text.includes(squeezed(await page.textContent('#p-statement'))));
  await page.click('#p-to-sheet');
  await page.waitForFunction(() => document.body.dataset.state === 'ready');
  assert.equal(await page.textContent('#code'), codes[1]);
  await close();
});

test('a link that practice cannot follow is named in German, with the form\'s words', async () => {
  const cases = [
    ['practice&degree=4', ['--degree', '4'], /„Grad“/],
    ['practice&task=tangent', ['--task', 'tangent'], /„Art der Aufgaben“/],
    ['practice&code=ABC', ['--code', 'ABC'], /„Code“/],
    ['practice&task=point&points=2', ['--task', 'point', '--points', '2'], /in einem Punkt gibt es genau eine Tangente/],
  ];
  for (const [fragment, args, words] of cases) {
    const { page, close } = await open(fragment);
    const refused = command(args);
    assert.equal(refused.status, 2, args.join(' '));
    assert.equal(await page.isVisible('#p-error'), true, fragment);
    const message = await page.textContent('#p-error');
    assert.match(message, words, fragment);
    // The command's line, in the form's words.
    const line = refused.err.split('\n')[0].replace(/^tangent-sheet: /, '');
    assert.equal(message.replace(/„[^“]*“/g, '_'), line.replace(/„[^“]*“|--[a-z-]+/g, '_'), fragment);
    assert.equal(await page.isVisible('#p-task'), false);
    await allGerman(page);
    await close();
  }
});

test('by keyboard alone: Tab to the fields, Enter checks, Tipp and Nächste Aufgabe by their keys', async () => {
  const { page, close } = await open('practice&task=slope&seed=12');
  const task = taskOfCode(await page.textContent('#p-code'));
  const focused = () => page.evaluate(() => document.activeElement.id);
  // From the top of the page, the first field within a few presses.
  let presses = 0;
  while (await focused() !== 'p-0-0') {
    await page.keyboard.press('Tab');
    assert.ok(++presses < 10, 'the first field is near the top');
  }
  // Tipp before any answer, by its key.
  while (await focused() !== 'p-hint') await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  assert.equal(await page.$$eval('#p-steps li', (lis) => lis.length), 1);
  await page.keyboard.press('Space');
  assert.equal(await page.$$eval('#p-steps li', (lis) => lis.length), 2);
  // Back to the fields, each row's point and line typed in turn; Enter
  // in the last checks.
  await page.keyboard.down('Shift');
  while (await focused() !== 'p-0-0') await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  for (let r = 0; r < task.touches.length; ++r) {
    while (await focused() !== `p-${r}-0`) await page.keyboard.press('Tab');
    await page.keyboard.type(pointText(task.touches[r], r, 'B'));
    await page.keyboard.press('Tab');
    await page.keyboard.type(lineText(task.touches[r], r + 5, 't'));
  }
  await answered(page, () => page.keyboard.press('Enter'));
  assert.match(await page.textContent('#p-status'), /^Richtig/);
  // Nächste Aufgabe: the new task's heading has the focus, the first
  // field is the next stop.
  while (await focused() !== 'p-next') await page.keyboard.press('Tab');
  const code = await page.textContent('#p-code');
  await answered(page, () => page.keyboard.press('Enter'));
  assert.notEqual(await page.textContent('#p-code'), code);
  assert.equal(await focused(), 'p-heading');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'p-0-0');
  await close();
});

test('on a phone the page fits 390 px and the field typed in stays above the soft keyboard', async () => {
  const { page, close } = await open('practice&task=through&degree=3&seed=3', PHONE);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= PHONE.width, 'no sideways scrolling');
  // The last field, far down; the keyboard takes half the screen.
  const last = await page.$$eval('#p-rows input[type=text]', (is) => is[is.length - 1].id);
  await page.focus('#' + last);
  await page.setViewportSize({ width: PHONE.width, height: 380 });
  await page.waitForFunction((id) => {
    const box = document.getElementById(id).getBoundingClientRect();
    return box.top >= 0 && box.bottom <= window.visualViewport.height;
  }, last, { timeout: 5000 });
  await page.keyboard.type('y = 2x²');
  await answered(page, () => page.keyboard.press('Enter'));
  const box = await page.$eval('#' + last, (i) => { const b = i.getBoundingClientRect(); return [b.top, b.bottom]; });
  assert.ok(box[0] >= 0 && box[1] <= 380, `the field at ${box}`);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= PHONE.width, 'with the verdict');
  await close();
});

// The points of every text the student reads, each on one line: their
// line boxes' tops, one per point.
const brokenPoints = (page) => page.$$eval('#p-statement, #p-steps li, #p-solution', (es) => {
  const found = { points: 0, broken: [] };
  for (const e of es) {
    // The element's text nodes in order, so that a match in the whole text
    // becomes a range over whichever nodes hold it.
    const nodes = [];
    const walker = document.createTreeWalker(e, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n);
    const place = (offset) => {
      for (const n of nodes) {
        if (offset <= n.data.length) return [n, offset];
        offset -= n.data.length;
      }
      return [nodes[nodes.length - 1], nodes[nodes.length - 1].data.length];
    };
    for (const m of e.textContent.matchAll(/\([^()|]*\|[^()|]*\)/g)) {
      const range = document.createRange();
      range.setStart(...place(m.index));
      range.setEnd(...place(m.index + m[0].length));
      found.points += 1;
      // Boxes of one line may differ in top by a fallback font's ascent;
      // a second line begins below the first one's middle.
      const boxes = [...range.getClientRects()].filter((b) => b.width > 0);
      if (boxes.some((b) => b.top > (boxes[0].top + boxes[0].bottom) / 2)) found.broken.push(m[0]);
    }
  }
  return found;
});

test('on a phone no point is broken across lines in the task, its steps or its solution', async () => {
  let points = 0;
  for (const seed of [1, 2, 3, 4, 5, 6]) {
    const { page, close } = await open(`practice&task=through,point,normal&degree=3&lower=-100&upper=100&seed=${seed}`, PHONE);
    await page.click('#p-solve');
    const found = await brokenPoints(page);
    assert.deepEqual(found.broken, [], `seed ${seed}`);
    points += found.points;
    await close();
  }
  assert.ok(points >= 6, `${points} points looked at`);
});

test('axe-core finds no violation in a task, a verdict or the solution, and the verdict is the one status shown', async () => {
  for (const viewport of [{ width: 1280, height: 900 }, PHONE]) {
    const { page, close } = await open('practice&task=through&degree=3&seed=7', viewport);
    const statuses = () => page.$$eval('[role=status]', (es) => es.filter((e) => e.checkVisibility()).map((e) => e.id));
    assert.deepEqual(await statuses(), ['p-status']);
    assert.deepEqual(await violations(page.mainFrame()), []);
    await page.fill('#p-0-0', '(1 | 2)');
    await page.fill('#p-0-2', 'y = 3a');
    await page.check('#p-1-none');
    await answered(page, () => page.press('#p-0-0', 'Enter'));
    assert.match(await page.textContent('#p-status'), /^Noch nicht richtig/);
    assert.deepEqual(await statuses(), ['p-status']);
    assert.deepEqual(await violations(page.mainFrame()), []);
    await page.click('#p-solve');
    assert.deepEqual(await violations(page.mainFrame()), []);
    // Besides the verdict, only the steps of the solution are read out as
    // they come.
    assert.deepEqual(await page.$$eval('[aria-live], [role=alert]', (es) => es.filter((e) => e.checkVisibility())
      .map((e) => e.id)), ['p-status', 'p-steps']);
    await close();
  }
});
