// Prints the web page's figures: its size, the time from opening it in
// headless Chromium to the default sheet on screen, and the time a sheet of
// 20 at -30..30 takes in the page against the command: the opening best
// of five runs; the sheet of 20 best and median of 21, each change of the
// page paired with a run of the command right after it, and their ratio of
// medians, since a shared machine's figures scatter and drift. Then what a large
// sheet (100 versions of 50 tasks at ±1000, 28 MB as a web page) and a
// title of 600 KB, which the library refuses (a title has at most 200
// characters), cost the page's main thread: the longest task, which a
// click waits for at worst, and the time "Abbrechen" takes to answer while
// the large sheet is put on screen.
// Usage (after the build, with npm ci --prefix tests/web):
//   node bench/web_page.mjs [build]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const build = path.resolve(process.argv[2] || 'build');
const require = createRequire(path.resolve('tests/web/package.json'));
const { chromium } = require('playwright-core');
const page = path.join(build, 'web/tangent-sheet.html');
const program = path.join(build, 'sheet/tangent-sheet');
const runs = 5;
const repeats = 21;

const best = async (f) => {
  let t = Infinity;
  for (let i = 0; i < runs; ++i) t = Math.min(t, await f());
  return t;
};

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const figures = (values) =>
  `best ${Math.min(...values).toFixed(3)} s, median ${median(values).toFixed(3)} s`;

console.log(`page: ${fs.statSync(page).size} bytes`);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

// From navigation to the sheet in the frame, in a fresh tab each time.
const opened = (fragment) => best(async () => {
  const tab = await browser.newPage();
  const start = Date.now();
  await tab.goto('file://' + page + '#' + fragment);
  await tab.waitForSelector('body[data-state=ready]', { timeout: 60000 });
  const t = (Date.now() - start) / 1000;
  await tab.close();
  return t;
});
console.log(`default sheet after opening: ${(await opened('seed=418213')).toFixed(3)} s`);
const wide = 'count=20&lower=-30&upper=30&seed=1';
console.log(`20 at -30..30 after opening: ${(await opened(wide)).toFixed(3)} s`);

// The same sheet made again by a running page, the worker already
// started: from the change of the link to the sheet painted on screen, and
// to every format ready for download.
const tab = await browser.newPage();
await tab.goto('file://' + page + '#seed=1');
await tab.waitForSelector('body[data-state=ready]');
// "On screen": the tasks painted; the answers join them below a frame
// later, and "ready" waits for them.
const remade = () => tab.evaluate((fragment) => new Promise((resolve) => {
  const start = performance.now();
  const shown = Number(document.body.dataset.shown);
  const download = document.getElementById('download');
  let painted = 0;
  let ready = 0;
  const check = () => {
    if (!painted && Number(document.body.dataset.shown) > shown) {
      painted = -1;
      // After the next frame is painted.
      requestAnimationFrame(() => setTimeout(() => {
        painted = performance.now() - start;
        check();
      }));
    }
    if (!ready && document.body.dataset.state === 'ready' && !download.disabled &&
        Number(document.body.dataset.done) > 0 && painted) {
      ready = performance.now() - start;
    }
    if (painted > 0 && ready) {
      watch.disconnect();
      resolve({ shown: painted / 1000, all: Math.max(painted, ready) / 1000 });
    }
  };
  const watch = new MutationObserver(check);
  watch.observe(document.body, { attributes: true, subtree: true,
    attributeFilter: ['data-state', 'data-shown', 'disabled'] });
  location.hash = fragment + '&title=' + Math.random();
}), wide);
// The command's run of the same sheet as a web page, in seconds.
const commandRun = () => {
  const start = process.hrtime.bigint();
  execFileSync(program, ['-n', '20', '--lower', '-30', '--upper', '30', '--seed', '1', '-f', 'html']);
  return Number(process.hrtime.bigint() - start) / 1e9;
};
const inPage = [];
const allFormats = [];
const command = [];
for (let i = 0; i < repeats; ++i) {
  // A page at rest, as between a teacher's changes: the last sheet's
  // copy for print and its other formats are done.
  await tab.waitForTimeout(500);
  const t = await remade();
  inPage.push(t.shown);
  allFormats.push(t.all);
  command.push(commandRun());
}
console.log(`20 at -30..30 in a running page, on screen: ${figures(inPage)}`);
console.log(`20 at -30..30 in a running page, all of it ready (answers, five formats): ${figures(allFormats)}`);

// The main thread's tasks over 50 ms from now on, as [start, length] in ms.
const watchTasks = (tab) => tab.evaluate(() => {
  window.longTasks = [];
  new PerformanceObserver((list) => list.getEntries().forEach((e) => window.longTasks.push([e.startTime, e.duration])))
    .observe({ type: 'longtask' });
});
const longest = async (tab, since) =>
  Math.max(0, ...(await tab.evaluate(() => window.longTasks)).filter(([t]) => t >= since).map(([, d]) => d)) / 1000;
const stateIs = (tab, states) => tab.waitForFunction((states) => states.includes(document.body.dataset.state),
  states, { timeout: 600000, polling: 50 });

// The large sheet, made again with a new seed in a page that holds it, so
// that its count is kept: from the change to its first part on screen, and
// to all of it in the frame.
const large = 'versions=100&count=50&lower=-1000&upper=1000';
await tab.goto('file://' + page + '#' + large + '&seed=1');
await stateIs(tab, ['ready']);
await watchTasks(tab);
const since = await tab.evaluate(() => performance.now());
const largeTimes = await tab.evaluate((fragment) => new Promise((resolve) => {
  const start = performance.now();
  const before = document.body.dataset.shown;
  let shown = 0;
  let made = 0;
  const check = () => {
    if (!shown && document.body.dataset.shown !== before) {
      shown = -1;
      // After the next frame is painted.
      requestAnimationFrame(() => setTimeout(() => {
        shown = performance.now() - start;
        check();
      }));
    }
    if (!made && document.body.dataset.state === 'ready') made = performance.now() - start;
    if (made && shown > 0) {
      watch.disconnect();
      resolve({ made: Math.max(made, shown) / 1000, shown: shown / 1000 });
    }
  };
  const watch = new MutationObserver(check);
  watch.observe(document.body, { attributes: true, attributeFilter: ['data-state', 'data-shown'] });
  location.hash = fragment;
}), large + '&seed=2');
await tab.waitForTimeout(2000);
console.log(`100 versions of 50 at ±1000 (28 MB), a new seed: first part on screen after ${largeTimes.shown.toFixed(1)} s, ` +
  `all of it after ${largeTimes.made.toFixed(1)} s; longest main-thread task ${(await longest(tab, since)).toFixed(3)} s`);

// "Abbrechen" while the large sheet is put on screen: as it begins, a new
// seed starts a new choice, and its Abbrechen is clicked a moment later;
// from the click to the page saying it has stopped, in a task of its own.
const answers = [];
for (let i = 0; i < 5; ++i) {
  await tab.evaluate((fragment) => { location.hash = fragment; }, large + '&seed=' + (10 + 2 * i));
  await stateIs(tab, ['showing', 'ready']);
  await tab.evaluate((fragment) => {
    location.hash = fragment;
    window.clicked = null;
    document.getElementById('cancel').addEventListener('click', (e) => {
      const at = e.timeStamp;
      new MutationObserver((records, watch) => {
        watch.disconnect();
        window.clicked = performance.now() - at;
      }).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
    }, { once: true, capture: true });
  }, large + '&seed=' + (11 + 2 * i));
  await tab.waitForTimeout(100 + 150 * i);
  await tab.click('#cancel', { timeout: 300000 });
  await tab.waitForFunction(() => window.clicked !== null);
  answers.push((await tab.evaluate(() => window.clicked)) / 1000);
  await stateIs(tab, ['ready', 'cancelled']);
}
console.log(`Abbrechen while the large sheet is put on screen, click to answer: ${figures(answers)}, ` +
  `worst ${Math.max(...answers).toFixed(3)} s`);

// A title of 600 KB typed in: from Enter to its refusal on screen, and the
// longest task meanwhile.
const words = [];
for (let i = 0, length = 0; length < 600000; ++i) {
  words.push(['Übung', 'Tangente', 'Steigung', 'Graph'][i % 4] + i);
  length += words[i].length + 1;
}
await tab.goto('file://' + page + '#seed=1');
await stateIs(tab, ['ready']);
await tab.fill('#f-title', words.join(' '));
await watchTasks(tab);
const titleSince = await tab.evaluate(() => performance.now());
const titleStart = Date.now();
await tab.evaluate(() => document.getElementById('f-title').dispatchEvent(new Event('change', { bubbles: true })));
await stateIs(tab, ['error']);
const titleTime = (Date.now() - titleStart) / 1000;
await tab.waitForTimeout(1000);
console.log(`a title of 600 KB: refused on screen after ${titleTime.toFixed(1)} s; ` +
  `longest main-thread task ${(await longest(tab, titleSince)).toFixed(3)} s`);
await browser.close();

console.log(`20 at -30..30 by the command (-f html): ${figures(command)}`);
console.log(`page / command, medians: ${(median(inPage) / median(command)).toFixed(1)}`);
