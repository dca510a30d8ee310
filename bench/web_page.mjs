// Prints the web page's figures: its size, the time from opening it in
// headless Chromium to the default sheet on screen, and the time a sheet of
// 20 at -30..30 takes in the page against the command: the opening best
// of five runs; the sheet of 20 best and median of eleven, and their ratio
// of medians, since a shared machine's figures scatter.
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
const repeats = 11;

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
const inPage = [];
const allFormats = [];
for (let i = 0; i < repeats; ++i) {
  // A page at rest, as between a teacher's changes: the last sheet's
  // copy for print and its other formats are done.
  await tab.waitForTimeout(500);
  const t = await remade();
  inPage.push(t.shown);
  allFormats.push(t.all);
}
console.log(`20 at -30..30 in a running page, on screen: ${figures(inPage)}`);
console.log(`20 at -30..30 in a running page, all of it ready (answers, five formats): ${figures(allFormats)}`);
await browser.close();

const command = [];
for (let i = 0; i < repeats; ++i) {
  const start = process.hrtime.bigint();
  execFileSync(program, ['-n', '20', '--lower', '-30', '--upper', '30', '--seed', '1', '-f', 'html']);
  command.push(Number(process.hrtime.bigint() - start) / 1e9);
}
console.log(`20 at -30..30 by the command (-f html): ${figures(command)}`);
console.log(`page / command, medians: ${(median(inPage) / median(command)).toFixed(1)}`);
