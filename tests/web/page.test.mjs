// The worksheet page, opened from disk in Debian's Chromium: it shows and
// hands out the command's very bytes, keeps the last good sheet when a
// setting is wrong, prints only the sheet, loads nothing from anywhere, runs
// no script or style but its own, withstands hostile links and has no
// accessibility violation.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PAGE, PAGE_URL, command, launch, openPage, violations } from './browser.mjs';

const FORMATS = { text: '.txt', csv: '.csv', latex: '.tex', html: '.html', moodle: '.xml', odt: '.odt', docx: '.docx' };

// The command's message without its name and the line that points to help.
function messageOf(args) {
  const r = command(args);
  assert.equal(r.status, 2, args.join(' '));
  return r.err.split('\n')[0].replace(/^tangent-sheet: /, '');
}

// The form's labels, as the page names an option's field in a message.
const LABELS = {
  lower: 'Untere Grenze', upper: 'Obere Grenze', count: 'Anzahl der Aufgaben',
  versions: 'Fassungen (Gruppen)', seed: 'Nummer der Serie', degree: 'Grad', code: 'Code',
  'x-lower': 'Berührpunkte: kleinstes x', 'x-upper': 'Berührpunkte: größtes x',
  space: 'Platz zum Rechnen nach jeder Aufgabe (cm)', format: 'Datei im Format',
  'repeat-shapes': 'Aufgaben erlauben, die sich nur in a0 unterscheiden',
};

// The command's message as the page shows it: each option of the form
// named by its field's label.
function inFieldWords(message) {
  return message.replace(/--([a-z-]+)/g, (option, name) => (name in LABELS ? `„${LABELS[name]}“` : option));
}

// The messages on show, by their places' ids.
async function messagesShown(page) {
  return page.$$eval('.error:not([hidden])', (ps) => ps.map((p) => p.id));
}

// Whether print and download act on the sheet on screen.
async function actions(page) {
  return { print: await page.isEnabled('#print'), download: await page.isEnabled('#download') };
}

let browser;
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'tangent-web-'));

before(async () => {
  browser = await launch();
});

after(async () => {
  await browser?.close();
  fs.rmSync(tmp, { recursive: true, force: true });
});

// Waits until the page has answered every request it made.
async function settled(page) {
  await page.waitForFunction(() => ['ready', 'error', 'cancelled'].includes(document.body.dataset.state),
    null, { timeout: 120000 });
}

// Does `action`, which changes a setting, and waits for its answer.
async function changed(page, action) {
  const before = await page.evaluate(() => Number(document.body.dataset.done || 0));
  await action();
  await page.waitForFunction((n) => Number(document.body.dataset.done || 0) > n &&
    ['ready', 'error', 'cancelled'].includes(document.body.dataset.state), before, { timeout: 30000 });
}

// Opens the page with this fragment and waits for its sheet (see
// openPage).
function open(fragment, viewport = { width: 1280, height: 900 }) {
  return openPage(browser, fragment, { viewport, settled });
}

// The sheet's text in the preview, also of the parts not yet scrolled to
// and so not yet laid out.
async function previewText(page) {
  const frame = page.frameLocator('#preview');
  return (await frame.locator('body').textContent()).replace(/\s+/g, ' ');
}

// The text of a web page, as the browser reads it: in a blank page, as the
// worksheet page's policy would refuse the command's style.
let blank;
async function textOfPage(html) {
  blank ??= await browser.newPage();
  return blank.evaluate((html) => new DOMParser().parseFromString(html, 'text/html').body.textContent
    .replace(/\s+/g, ' '), html);
}

// "f(x) = 3x³ − 4x − 2, m = 5" for every task of a text sheet.
function tasksOfText(text) {
  // The function, up to what the kind of task gives with it.
  return [...text.matchAll(/^\s*\d+\. (f\(x\) = [^,\n]*?)(?:,|\s*\(\d+ BE\)|$)/gm)].map((m) => m[1]);
}

async function download(page, format) {
  await page.selectOption('#f-format', format);
  const [file] = await Promise.all([
    page.waitForEvent('download'),
    page.click('#download'),
  ]);
  assert.equal(file.suggestedFilename(), 'blatt-' + await page.textContent('#code') + FORMATS[format]);
  return fs.readFileSync(await file.path());
}

const SETTINGS = [
  ['degree=3&count=8&versions=2&seed=418213', ['--degree', '3', '-n', '8', '--versions', '2', '--seed', '418213']],
  ['all&lower=-6&upper=6&count=5&seed=11&key=inline&title=' + encodeURIComponent('Übung <1> & "Test"'),
    ['--all', '--lower', '-6', '--upper', '6', '-n', '5', '--seed', '11', '--key', 'inline', '--title', 'Übung <1> & "Test"']],
  ['points=2&repeat-shapes&count=4&versions=3&seed=5&no-graphs&no-marks&space=2.5',
    ['--points', '2', '--repeat-shapes', '-n', '4', '--versions', '3', '--seed', '5', '--no-graphs', '--no-marks', '--space', '2.5']],
  ['degree=2&lower=-20&upper=20&count=12&seed=18446744073709551615&no-name-line&key=none',
    ['--degree', '2', '--lower', '-20', '--upper', '20', '-n', '12', '--seed', '18446744073709551615', '--no-name-line', '--key', 'none']],
  ['in-order&count=3', ['--in-order', '-n', '3']],
  ['task=point,normal,through&formula=abc&axes&angle&count=6&seed=3',
    ['--task', 'point,normal,through', '--formula', 'abc', '--axes', '--angle', '-n', '6', '--seed', '3']],
  ['task=parallel,perpendicular,inflection,horizontal&x-lower=-3&x-upper=3&count=8&versions=2&seed=21',
    ['--task', 'parallel,perpendicular,inflection,horizontal', '--x-lower', '-3', '--x-upper', '3', '-n', '8',
      '--versions', '2', '--seed', '21']],
  // The students' grids and a graph to read, drawn by the page as by the command.
  ['task=point,normal,graph&student-graphs&degree=3&count=6&versions=2&seed=4',
    ['--task', 'point,normal,graph', '--student-graphs', '--degree', '3', '-n', '6', '--versions', '2', '--seed', '4']],
];

test('the form has a field for every option of the command but files, help and version', async () => {
  const help = command(['--help']).out.toString();
  const names = [...help.matchAll(/^\s+(?:-[a-z],)?--([a-z-]+)/gm)].map((m) => m[1])
    .filter((n) => !['help', 'version', 'output', 'key-file'].includes(n));
  assert.ok(names.includes('task') && names.includes('formula'), names.join(' '));
  const { page, close } = await open('seed=1');
  for (const name of names) {
    const id = '#f-' + name.replace(/^no-/, '');
    assert.ok(await page.$(id), `no field for --${name}`);
    assert.ok(await page.$('#e-' + name), `no place for a message of --${name}`);
  }
  // Each kind of task the command knows has its box, in the command's
  // order and words.
  const kinds = [.../--task[^\n]*Reihenfolge: ([^\n]*)/.exec(help)[1].matchAll(/(?:^|; )([a-z]+) \(([^)]*)\)/g)]
    .map(([, kind, words]) => `${kind}: ${words}`);
  assert.ok(kinds.length >= 8, kinds.join('\n'));
  assert.deepEqual(await page.$$eval('#f-task input', (boxes) => boxes.map((b) => `${b.value}: ${b.labels[0].textContent}`)),
    kinds);
  // The formats to download are the command's, with their extensions.
  const formats = [.../^\s+-f,--format F\s+Format: (.*)$/m.exec(help)[1].matchAll(/(?:^|; )([a-z]+) \((\.[a-z]+)/g)]
    .map(([, name, extension]) => `${name} ${extension}`);
  assert.deepEqual(await page.$$eval('#f-format option', (os) => os.map((o) => `${o.value} ${/\((\.[a-z]+)\)$/.exec(o.textContent)[1]}`)),
    formats);
  await close();
});

test('the page is one file under 2 MB', () => {
  assert.ok(fs.statSync(PAGE).size < 2 * 1024 * 1024, `${fs.statSync(PAGE).size} bytes`);
});

test('for a table of settings the page shows the tasks of the command and downloads its bytes', async () => {
  for (const [fragment, args] of SETTINGS) {
    const { page, close } = await open(fragment);
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'ready', fragment);
    const text = command([...args, '-f', 'text']).out.toString();
    const tasks = tasksOfText(text);
    assert.ok(tasks.length > 0, fragment);
    const shown = await previewText(page);
    for (const task of tasks) assert.ok(shown.includes(task), `${fragment}: ${task}`);
    // The whole sheet, with the answers that join the tasks a moment later.
    assert.equal(shown, await textOfPage(command([...args, '-f', 'html']).out.toString()), fragment);
    for (const format of Object.keys(FORMATS)) {
      const expected = command([...args, '-f', format]);
      assert.equal(expected.status, 0);
      assert.ok((await download(page, format)).equals(expected.out), `${fragment} ${format}`);
    }
    // The code shown is the command's, it is copied as it is, and #code=
    // remakes the same files.
    const code = await page.textContent('#code');
    assert.ok(text.includes('Code: ' + code), fragment);
    await page.click('#copy-code');
    await page.waitForFunction(() => /kopiert/.test(document.getElementById('status').textContent));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), code);
    await close();
    const again = await open('code=' + code.toLowerCase());
    assert.ok((await download(again.page, 'latex')).equals(command(['--code', code, '-f', 'latex']).out));
    // The task fields, given over to the code, show what it stands for.
    const taskFields = ['lower', 'upper', 'x-lower', 'x-upper', 'degree', 'points', 'count', 'versions', 'seed'];
    const flagFields = ['all', 'repeat-shapes', 'axes', 'angle', 'in-order'];
    const given = new URLSearchParams(fragment);
    const kinds = (given.get('task') || 'slope').split(',');
    for (const kind of ['slope', 'point', 'normal', 'through', 'parallel', 'perpendicular', 'inflection', 'horizontal']) {
      assert.equal(await again.page.isChecked('#f-task-' + kind), kinds.includes(kind), `${fragment}: ${kind}`);
    }
    assert.equal(await again.page.inputValue('#f-formula'), given.get('formula') || 'pq', fragment);
    for (const name of taskFields.filter((n) => given.has(n))) {
      assert.equal(await again.page.inputValue('#f-' + name), given.get(name), `${fragment}: ${name}`);
    }
    for (const name of flagFields) {
      assert.equal(await again.page.isChecked('#f-' + name), given.has(name), `${fragment}: ${name}`);
    }
    await again.close();
  }
});

test('the kinds of task are ticked in their boxes, and a sheet needs one', async () => {
  const { page, close } = await open('count=4&seed=6');
  await changed(page, () => page.check('#f-task-normal'));
  assert.match(page.url(), /#task=slope,normal&count=4&seed=6$/);
  await changed(page, () => page.uncheck('#f-task-slope'));
  assert.match(page.url(), /#task=normal&count=4&seed=6$/);
  const args = ['--task', 'normal', '-n', '4', '--seed', '6'];
  assert.equal(await previewText(page), await textOfPage(command([...args, '-f', 'html']).out.toString()));
  // No kind ticked: the message stands by the boxes, and the last sheet
  // stays on screen.
  await page.uncheck('#f-task-normal');
  await page.waitForFunction(() => document.body.dataset.state === 'error');
  assert.equal(await page.isVisible('#e-task'), true);
  assert.equal(await page.textContent('#e-task'), '„Art der Aufgaben“: der Wert ist leer');
  assert.equal(await previewText(page), await textOfPage(command([...args, '-f', 'html']).out.toString()));
  await close();

  // A kind ticked that the other settings do not fit: the message, though
  // it names the other option first, stands at the boxes just changed.
  const two = await open('points=2&count=4&seed=6');
  await changed(two.page, () => two.page.check('#f-task-point'));
  assert.deepEqual(await messagesShown(two.page), ['e-task']);
  assert.equal(await two.page.textContent('#e-task'),
    '„Berührpunkte“ geht nicht mit „Art der Aufgaben“ point: in einem Punkt gibt es genau eine Tangente');
  await two.close();
});

test('a changed setting makes a new sheet and a new link; a wrong one keeps the last sheet', async () => {
  const { page, close } = await open('seed=77');
  await changed(page, () => page.selectOption('#f-degree', '3'));
  await changed(page, async () => { await page.fill('#f-count', '3'); await page.press('#f-count', 'Enter'); });
  assert.match(page.url(), /#degree=3&count=3&seed=77$/);
  const good = await previewText(page);
  // The frame is as tall as the shorter sheet now, not as the one before.
  const heights = await page.evaluate(() => {
    const frame = document.getElementById('preview');
    return [frame.getBoundingClientRect().height,
      frame.contentDocument.documentElement.getBoundingClientRect().height];
  });
  assert.ok(Math.abs(heights[0] - heights[1]) < 2, `frame ${heights[0]}, sheet ${heights[1]}`);
  const goodLatex = command(['--degree', '3', '-n', '3', '--seed', '77', '-f', 'latex']).out;
  assert.ok((await download(page, 'latex')).equals(goodLatex), 'a download after changes');
  assert.equal(tasksOfText(command(['--degree', '3', '-n', '3', '--seed', '77']).out.toString())
    .filter((t) => good.includes(t)).length, 3);

  // Each mistake shows the command's message beside its setting; print and
  // download wait until the link holds a sheet's settings again.
  // A message that names two fields stands at the one changed.
  const mistakes = [
    ['#f-lower', 'abc', 'e-lower', ['--lower', 'abc']],
    ['#f-upper', '-3', 'e-upper', ['--upper', '-3']],
    ['#f-lower', '20', 'e-lower', ['--lower', '20']],
    ['#f-x-lower', '9', 'e-x-lower', ['--x-lower', '9']],
    ['#f-x-upper', '-9', 'e-x-upper', ['--x-upper', '-9']],
    ['#f-count', '0', 'e-count', ['-n', '0']],
    ['#f-count', '900', 'e-count', ['--degree', '3', '-n', '900']],
    ['#f-seed', '-1', 'e-seed', ['--seed', '-1']],
    ['#f-space', '99', 'e-space', ['--space', '99']],
  ];
  for (const [selector, value, place, args] of mistakes) {
    const old = await page.inputValue(selector);
    await changed(page, async () => { await page.fill(selector, value); await page.press(selector, 'Enter'); });
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'error', value);
    assert.equal(await page.textContent('#' + place), inFieldWords(messageOf(args)));
    assert.deepEqual(await messagesShown(page), [place], value);
    assert.equal(await page.getAttribute(selector, 'aria-invalid'), 'true');
    assert.equal(await previewText(page), good, 'the last good sheet stays');
    assert.deepEqual(await actions(page), { print: false, download: false }, value);
    await changed(page, async () => { await page.fill(selector, old); await page.press(selector, 'Enter'); });
    assert.equal(await page.isHidden('#' + place), true);
    assert.deepEqual(await actions(page), { print: true, download: true }, `${value} mended`);
  }

  // A code typed in: a mistyped one is refused beside the field.
  const code = await page.textContent('#code');
  const swapped = code[1] + code[0] + code.slice(2);
  await changed(page, async () => { await page.fill('#f-code', swapped); await page.press('#f-code', 'Enter'); });
  assert.equal(await page.textContent('#e-code'), inFieldWords(messageOf(['--code', swapped])));
  assert.equal(await previewText(page), good);
  assert.equal(await page.isDisabled('#f-count'), true, 'the code decides the tasks');
  assert.deepEqual(await actions(page), { print: false, download: false }, 'a mistyped code');
  await changed(page, async () => { await page.fill('#f-code', code); await page.press('#f-code', 'Enter'); });
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'ready');
  assert.equal(await previewText(page), good);
  assert.ok((await download(page, 'latex')).equals(goodLatex), 'a download after a mistake mended');
  await close();
});

test('a link with a mistake shows its message and no sheet until it is mended', async () => {
  const { page, close } = await open('degree=4&seed=1');
  assert.equal(await page.textContent('#e-degree'), inFieldWords(messageOf(['--degree', '4'])));
  // A format the page does not offer: its message, then a good choice
  // makes the sheet and the message goes.
  const format = await open('format=pdf&seed=1');
  assert.equal(await format.page.textContent('#e-format'), inFieldWords(messageOf(['--format', 'pdf'])));
  await changed(format.page, () => format.page.selectOption('#f-format', 'csv'));
  assert.equal(await format.page.evaluate(() => document.body.dataset.state), 'ready');
  assert.equal(await format.page.isHidden('#e-format'), true);
  assert.equal(await format.page.getAttribute('#f-format', 'aria-invalid'), null);
  assert.ok((await download(format.page, 'csv')).equals(command(['--seed', '1', '-f', 'csv']).out));
  await format.close();
  const unknown = await open('output=blatt.pdf&seed=1');
  assert.equal(await unknown.page.isVisible('#general-error'), true);
  await unknown.close();
  await close();
});

test('a message names the option by its field\'s label, in the command\'s words', async () => {
  // A message that names two fields stands at the one the link gives.
  const cases = [
    ['upper=-3&seed=1', 'e-upper', 'die Grenzen -5 und -3 umfassen keine fünf verschiedenen Zahlen; ' +
      '„Obere Grenze“ muss mindestens um 4 größer sein als „Untere Grenze“'],
    ['lower=20&seed=1', 'e-lower', 'die Grenzen 20 und 5 umfassen keine fünf verschiedenen Zahlen; ' +
      '„Obere Grenze“ muss mindestens um 4 größer sein als „Untere Grenze“'],
    ['task=point&points=2&seed=1', 'e-points',
      '„Berührpunkte“ geht nicht mit „Art der Aufgaben“ point: in einem Punkt gibt es genau eine Tangente'],
    ['count=30000&versions=2&seed=1', 'e-count', '„Anzahl der Aufgaben“ mal „Fassungen (Gruppen)“ ergibt mehr als 50000 Aufgaben'],
    ['code=09G-YCR-D56&lower=3', 'e-lower', '„Untere Grenze“ geht nicht zusammen mit „Code“: der Code legt die Aufgaben schon fest'],
    ['no-graphs=1&seed=1', 'e-no-graphs', '„Graphen in den Lösungen“: diese Option nimmt keinen Wert'],
    // A value is quoted as given, though it look like an option.
    ['seed=--lower', 'e-seed', '„Nummer der Serie“: „--lower“ ist keine ganze Zahl'],
  ];
  for (const [fragment, place, message] of cases) {
    const { page, close } = await open(fragment);
    assert.equal(await page.textContent('#' + place), message, fragment);
    assert.deepEqual(await messagesShown(page), [place], fragment);
    await close();
  }
  // An option the form has no field for keeps its name.
  const { page, close } = await open('output=blatt.pdf&seed=1');
  assert.match(await page.textContent('#general-error'), /^--output: die Endung „\.pdf“/);
  await close();
});

test('links that try to break the page: a NUL in a value, a huge title, a code for more than a browser holds', async () => {
  // A NUL inside the title stays inside it: it neither ends the title nor
  // starts an option (the sheet at −5..5, not at −60..5), and the library
  // leaves it out of the sheet.
  const nul = await open('title=a%00--lower%00-60&seed=1');
  assert.equal(await nul.page.inputValue('#f-lower'), '-5');
  assert.equal(await nul.page.inputValue('#f-title'), 'a\0--lower\0-60');
  assert.equal(await previewText(nul.page), await textOfPage(
    command(['--seed', '1', '--title', 'a--lower-60', '-f', 'html']).out.toString()));
  // In a number it is a mistake, quoted whole.
  await changed(nul.page, () => nul.page.evaluate(() => { location.hash = 'lower=-6%00&seed=1'; }));
  assert.equal(await nul.page.textContent('#e-lower'), '„Untere Grenze“: „-6\\x00“ ist keine ganze Zahl');
  await nul.close();

  // Words that every script object knows are no options: the page names
  // the first as the command would, and breaks on none.
  const known = await open('constructor=1&__proto__=2&toString&hasOwnProperty=3&seed=1');
  assert.equal(await known.page.textContent('#general-error'), 'unbekannte Option: --constructor');
  assert.deepEqual(await messagesShown(known.page), ['general-error']);
  await known.close();

  // A title of 600 KB is refused as the command refuses it, with its
  // limit; one of 200 characters the sheet shows as it is, and so do the
  // field, the link and the download.
  const words = [];
  for (let i = 0, length = 0; length < 600000; ++i) {
    words.push(['Übung', 'Tangente', 'Steigung', 'Graph'][i % 4] + i);
    length += words[i].length + 1;
  }
  const huge = await open('seed=2&title=' + encodeURIComponent(words.join(' ')));
  assert.equal(await huge.page.evaluate(() => document.body.dataset.state), 'error');
  assert.match(await huge.page.textContent('#e-title'), /^„Überschrift“: \d+ Zeichen, höchstens 200 /);
  await huge.close();
  const title = words.join(' ').slice(0, 200).trim();
  const long = await open('seed=2&title=' + encodeURIComponent(title));
  assert.equal(await long.page.evaluate(() => document.getElementById('preview').contentDocument.querySelector('h1').textContent), title);
  assert.equal(await long.page.inputValue('#f-title'), title);
  assert.equal(decodeURIComponent(long.page.url().split('#')[1]), 'seed=2&title=' + title);
  const downloaded = (await download(long.page, 'html')).toString();
  assert.ok(downloaded.includes('<h1>' + title + '</h1>'));
  await long.close();

  // What would work for many minutes or fill the worker's memory is
  // refused at once with the command's message: a code for 100,000 tasks
  // at ±1000 with answers, more than a run makes. It prints and downloads
  // nothing, and the next sheet comes.
  const { page, close } = await open('code=P33Z-XWA8-7ZZZ-M6JR-000-04R');
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'error');
  assert.match(await page.textContent('#e-code'), /„Anzahl der Aufgaben“: 100000 liegt nicht zwischen 1 und 50000\)$/);
  assert.deepEqual(await actions(page), { print: false, download: false });
  await changed(page, async () => { await page.fill('#f-code', ''); await page.press('#f-code', 'Enter'); });
  await changed(page, async () => { await page.fill('#f-seed', '3'); await page.press('#f-seed', 'Enter'); });
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'ready');
  assert.ok((await download(page, 'text')).equals(command(['--seed', '3', '-f', 'text']).out));
  await close();
});

test('the policy lets no script or style in but the page\'s own, and the sheet looks as the command\'s', async () => {
  // At ±1000 a graph's long tick numbers are set smaller, by a style
  // attribute.
  const { page, refused, close } = await open('lower=-1000&upper=1000&count=10&seed=5&key=inline&space=2.5');
  const policy = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content');
  assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'/);
  assert.match(policy, /script-src 'sha256-[A-Za-z0-9+/]{43}='/);
  assert.match(policy, /style-src 'sha256-[A-Za-z0-9+/]{43}='/);
  for (const directive of ["default-src 'none'", "form-action 'none'", "base-uri 'none'"]) {
    assert.ok(policy.includes(directive), directive);
  }
  assert.equal(await page.getAttribute('#preview', 'sandbox'), 'allow-same-origin');
  // The page's own style applies.
  assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('header')).backgroundColor), 'rgb(31, 58, 95)');

  // Every element of the sheet has the style it has in the command's page
  // at the frame's width: the sheet's <style>, and its style attributes (a
  // graph's small labels, the room to work in).
  const props = ['display', 'font-family', 'font-size', 'font-weight', 'color', 'margin-top', 'margin-bottom',
    'padding-left', 'height', 'fill', 'stroke', 'break-before'];
  // Run in the page for the frame's sheet, or in a page of its own.
  const styles = ({ inFrame, props }) => {
    const doc = inFrame ? document.getElementById('preview').contentDocument : document;
    // Laid out whole, as the command's page is.
    doc.querySelectorAll('section, svg.graph, ol.key-list').forEach((e) => { e.style.contentVisibility = 'visible'; });
    return {
      width: doc.documentElement.clientWidth,
      styles: [...doc.querySelectorAll('body *')].map((e) => {
        const style = doc.defaultView.getComputedStyle(e);
        return e.tagName + ' ' + props.map((p) => style.getPropertyValue(p)).join(' | ');
      }),
    };
  };
  const inFrame = await page.evaluate(styles, { inFrame: true, props });
  const other = await browser.newPage({ viewport: { width: inFrame.width, height: 900 } });
  const file = path.join(tmp, 'styled.html');
  fs.writeFileSync(file, command(['--lower', '-1000', '--upper', '1000', '-n', '10', '--seed', '5', '--key', 'inline',
    '--space', '2.5', '-f', 'html']).out);
  await other.goto('file://' + file);
  const inCommand = (await other.evaluate(styles, { inFrame: false, props })).styles;
  await other.close();
  assert.equal(inFrame.styles.length, inCommand.length);
  const tickFont = /<text class="tick"[^>]* style="font-size:([0-9.]+)px"/.exec(fs.readFileSync(file, 'utf8'));
  assert.ok(tickFont, 'a tick number with its font size in a style attribute');
  assert.ok(inFrame.styles.some((s) => s.startsWith('text ') && s.includes(`| ${tickFont[1]}px |`)), 'a tick number set by its style');
  assert.ok(inFrame.styles.some((s) => /^DIV .*94\.\d+px/.test(s)), 'room of 2.5 cm');
  for (let i = 0; i < inCommand.length; ++i) assert.equal(inFrame.styles[i], inCommand[i], `element ${i}`);

  // Handlers and scripts put into the page or the sheet do not run.
  await page.evaluate(() => {
    const put = (doc, where) => {
      doc.body.insertAdjacentHTML('beforeend', `<svg onload="parent.ran = '${where} handler'"></svg>` +
        `<button id="try" onclick="parent.ran = '${where} click'">x</button>`);
      const script = doc.createElement('script');
      script.textContent = `parent.ran = '${where} script'`;
      doc.body.append(script);
      doc.getElementById('try').click();
    };
    put(document, 'page');
    put(document.getElementById('preview').contentDocument, 'sheet');
  });
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.ran), undefined);
  assert.ok(refused.length >= 4, refused.join('\n'));
  refused.length = 0;
  await close();
});

test('counting at wide bounds shows that it works and gives way to Abbrechen and to a new setting', async () => {
  const { page, close } = await open('count=3&seed=9');
  const good = await previewText(page);
  const goodText = command(['-n', '3', '--seed', '9', '-f', 'text']).out;
  // Thousands of tasks at wide bounds: a sheet that takes seconds.
  const wide = async () => {
    await page.fill('#f-count', '5000');
    await page.fill('#f-lower', '-1000');
    await page.fill('#f-upper', '1000');
    await page.press('#f-upper', 'Enter');
  };
  await wide();
  assert.equal(await page.textContent('#status'), 'arbeitet …');
  assert.equal(await page.isVisible('#cancel'), true);
  // The sheet on screen is no longer the link's.
  assert.deepEqual(await actions(page), { print: false, download: false }, 'at work');
  await page.click('#cancel');
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'cancelled');
  assert.equal(await previewText(page), good);
  assert.deepEqual(await actions(page), { print: false, download: false }, 'cancelled');

  // The bounds of the sheet on screen again: it is the link's sheet, at once.
  await changed(page, async () => {
    await page.fill('#f-count', '3');
    await page.fill('#f-lower', '-5');
    await page.fill('#f-upper', '5');
    await page.press('#f-upper', 'Enter');
  });
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'ready');
  assert.deepEqual(await actions(page), { print: true, download: true }, 'back to the sheet on screen');
  assert.ok((await download(page, 'text')).equals(goodText));

  // After a cancel the same settings are asked for again, and a new
  // setting cancels the count; the narrow sheet follows, from a new worker.
  await wide();
  await page.click('#cancel');
  await page.press('#f-upper', 'Enter');
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'working');
  await changed(page, async () => {
    await page.fill('#f-count', '3');
    await page.fill('#f-lower', '-6');
    await page.fill('#f-upper', '6');
    await page.press('#f-upper', 'Enter');
  });
  const args = ['--lower', '-6', '--upper', '6', '-n', '3', '--seed', '9'];
  const shown = await previewText(page);
  for (const task of tasksOfText(command(args).out.toString())) assert.ok(shown.includes(task), task);
  assert.ok((await download(page, 'latex')).equals(command([...args, '-f', 'latex']).out));
  await close();
});

test('a large sheet\'s tasks come first, and Abbrechen then puts the last sheet back with its code', async () => {
  const { page, close } = await open('count=3&seed=9');
  const good = await previewText(page);
  const goodCode = await page.textContent('#code');
  // Thousands of graphs: their answers take seconds after the tasks. The
  // command's page of them is larger than command() takes.
  const args = ['--versions', '30', '-n', '50', '--lower', '-1000', '--upper', '1000', '--seed', '4'];
  const link = 'versions=30&count=50&lower=-1000&upper=1000&seed=4';
  const pageOf = (more) => spawnSync(process.env.TANGENT_SHEET_PROGRAM, [...args, ...more, '-f', 'html'],
    { maxBuffer: 1 << 28 }).stdout.toString();
  const whole = pageOf([]);
  const tasks = (await textOfPage(pageOf(['--key', 'none']))).trim();
  const code = /<p class="code">Code: ([^<]*)<\/p>/.exec(whole)[1];
  await page.evaluate((link) => { location.hash = link; }, link);
  await page.waitForFunction((tasks) => document.getElementById('preview').contentDocument.body?.textContent
    .replace(/\s+/g, ' ').trim() === tasks, tasks, { timeout: 60000, polling: 20 });
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'working');
  assert.equal(await page.isVisible('#cancel'), true);
  assert.equal(await page.textContent('#code'), code);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('preview')).opacity), '1');
  assert.deepEqual(await actions(page), { print: false, download: false });
  await page.click('#cancel');
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'cancelled');
  assert.equal(await previewText(page), good);
  assert.equal(await page.textContent('#code'), goodCode);

  // Asked again and let be, the answers follow the tasks: the command's page.
  await changed(page, () => page.press('#f-upper', 'Enter'));
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'ready');
  assert.ok(await previewText(page) === await textOfPage(whole), 'the command\'s page');
  assert.equal(await page.textContent('#code'), code);
  await close();
});

// The states the page passes through from now on, as the status line shows
// them.
async function watchStates(page) {
  await page.evaluate(() => {
    window.statesSeen = [];
    new MutationObserver(() => window.statesSeen.push(document.body.dataset.state))
      .observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
  });
  return () => page.evaluate(() => window.statesSeen);
}

test('leaving a field asks no second time for the sheet at work or on screen', async () => {
  const { page, workers, close } = await open('count=3&seed=9');
  // Thousands of tasks at wide bounds take seconds (three versions of
  // them: one alone may be done before the test clicks); leaving a field
  // (its change event) must not end the work and start it again.
  await page.fill('#f-count', '5000');
  await page.fill('#f-versions', '3');
  await page.fill('#f-lower', '-1000');
  await page.fill('#f-upper', '1000');
  await page.press('#f-upper', 'Enter');
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'working');
  const started = await workers();
  await page.focus('#f-seed');
  await page.waitForTimeout(500);
  assert.equal(await workers(), started, 'no worker ended and started again');
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'working');
  await page.click('#cancel');

  // A sheet on screen: typing its count again and leaving the field
  // changes nothing.
  await changed(page, async () => {
    await page.fill('#f-count', '3'); await page.fill('#f-lower', '-5'); await page.fill('#f-upper', '5');
    await page.press('#f-upper', 'Enter');
  });
  const states = await watchStates(page);
  const done = await page.evaluate(() => document.body.dataset.done);
  await page.fill('#f-count', '3');
  await page.waitForTimeout(500);
  await page.focus('#f-seed');
  await page.press('#f-seed', 'Enter');
  await page.waitForTimeout(300);
  assert.deepEqual(await states(), []);
  assert.equal(await page.evaluate(() => document.body.dataset.done), done);
  await close();
});

test('in a tab that draws no frames, as a hidden one, the answers still join the tasks', async () => {
  const context = await browser.newContext();
  await context.addInitScript(() => { window.requestAnimationFrame = () => 0; });
  const page = await context.newPage();
  await page.goto(PAGE_URL + '#degree=3&count=4&seed=21');
  // Polled by a timer: the test's own waiting would wait for a frame too.
  await page.waitForFunction(() => document.body.dataset.state === 'ready', null, { polling: 100, timeout: 30000 });
  assert.equal(await previewText(page),
    await textOfPage(command(['--degree', '3', '-n', '4', '--seed', '21', '-f', 'html']).out.toString()));
  await context.close();
});

function pdfPages(file) {
  const r = spawnSync('pdftotext', [file, '-']);
  assert.equal(r.status, 0, 'pdftotext');
  return r.stdout.toString().split('\f').filter((p) => p.trim() !== '');
}

test('a sheet chosen in the form prints as the command\'s web page, and its link remakes it', async () => {
  // As a teacher would: the form, not a prepared link.
  const { page, close } = await open('seed=418213');
  await changed(page, () => page.selectOption('#f-degree', '3'));
  await changed(page, async () => { await page.fill('#f-count', '8'); await page.press('#f-count', 'Enter'); });
  await changed(page, async () => { await page.fill('#f-versions', '2'); await page.press('#f-versions', 'Enter'); });
  const args = ['--degree', '3', '-n', '8', '--versions', '2', '--seed', '418213'];
  const fromPage = path.join(tmp, 'page.pdf');
  await page.pdf({ path: fromPage, preferCSSPageSize: true });

  const html = path.join(tmp, 'blatt.html');
  fs.writeFileSync(html, command([...args, '-f', 'html']).out);
  const other = await browser.newPage();
  await other.goto('file://' + html);
  const fromCommand = path.join(tmp, 'command.pdf');
  await other.pdf({ path: fromCommand, preferCSSPageSize: true });
  await other.close();

  const pages = pdfPages(fromPage);
  assert.deepEqual(pages, pdfPages(fromCommand));
  const all = pages.join('\n');
  for (const formText of ['Anzahl der Aufgaben', 'Herunterladen', 'Nummer der Serie']) {
    assert.ok(!all.includes(formText), formText);
  }
  const keyPages = pages.filter((p) => p.includes('Lösungen'));
  assert.ok(keyPages.length > 0);
  for (const p of keyPages) assert.ok(!p.includes('Bestimmen Sie'), 'the key starts a new page');

  // The link in the address bar, opened in a new tab, with the format
  // chosen for download kept in it.
  await page.selectOption('#f-format', 'latex');
  const link = page.url();
  assert.match(link, /format=latex/);
  const again = await open(link.split('#')[1]);
  assert.equal(await again.page.inputValue('#f-format'), 'latex');
  assert.equal(await previewText(again.page), await previewText(page));
  assert.ok((await download(again.page, 'latex')).equals(command([...args, '-f', 'latex']).out));
  await again.close();
  await close();
});

test('axe-core finds no violation in the form, its messages or the sheet', async () => {
  for (const viewport of [{ width: 1280, height: 900 }, { width: 390, height: 844 }]) {
    const { page, close } = await open('degree=3&count=4&versions=2&seed=3&key=inline', viewport);
    assert.deepEqual(await violations(page.mainFrame()), []);
    // The sheet runs no script, axe-core's neither: it is checked in a copy
    // in a page of its own, with the style it has in the frame and the
    // frame's width.
    const copy = await page.evaluate(() => {
      const doc = document.getElementById('preview').contentDocument;
      return {
        html: '<!DOCTYPE html>' + doc.documentElement.outerHTML,
        css: doc.adoptedStyleSheets.map((s) => [...s.cssRules].map((r) => r.cssText).join('\n')).join('\n'),
        width: doc.documentElement.clientWidth,
      };
    });
    const sheet = await browser.newPage({ viewport: { width: copy.width, height: viewport.height } });
    await sheet.setContent(copy.html);
    await sheet.addStyleTag({ content: copy.css });
    assert.deepEqual(await violations(sheet.mainFrame()), []);
    await sheet.close();
    await changed(page, async () => { await page.fill('#f-lower', 'x'); await page.press('#f-lower', 'Enter'); });
    assert.deepEqual(await violations(page.mainFrame()), []);
    await close();
  }
});

test('every control is reached by the keyboard, and Enter on a button works', async () => {
  const { page, close } = await open('seed=123456');
  const reached = new Set();
  await page.focus('#f-lower');
  for (let i = 0; i < 40; ++i) {
    reached.add(await page.evaluate(() => document.activeElement.id));
    await page.keyboard.press('Tab');
  }
  for (const id of ['f-lower', 'f-upper', 'f-degree', 'f-points', 'f-all', 'f-repeat-shapes', 'f-count',
    'f-versions', 'f-seed', 'new-seed', 'f-in-order', 'f-code', 'f-title', 'f-key', 'f-graphs',
    'f-name-line', 'f-marks', 'f-space', 'print', 'copy-code', 'to-practice', 'f-format', 'download']) {
    assert.ok(reached.has(id), id);
  }
  await page.focus('#new-seed');
  await changed(page, () => page.keyboard.press('Enter'));
  assert.notEqual(await page.inputValue('#f-seed'), '123456');
  assert.match(page.url(), new RegExp('seed=' + await page.inputValue('#f-seed')));
  await close();
});
