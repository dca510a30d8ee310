// Prints the web page's figures: its size, the time from opening it in
// headless Chromium to the default sheet on screen, and the time a sheet of
// 20 at -30..30 takes in the page against the command. Best of five runs.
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

const best = async (f) => {
  let t = Infinity;
  for (let i = 0; i < runs; ++i) t = Math.min(t, await f());
  return t;
};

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

// The same sheet made again by a running page: from the change of the
// link to the sheet on screen, the worker already started.
const tab = await browser.newPage();
await tab.goto('file://' + page + '#seed=1');
await tab.waitForSelector('body[data-state=ready]');
const inPage = await best(async () => {
  return tab.evaluate((fragment) => new Promise((resolve) => {
    const start = performance.now();
    const done = Number(document.body.dataset.done);
    const watch = new MutationObserver(() => {
      if (Number(document.body.dataset.done) > done && document.body.dataset.state === 'ready') {
        watch.disconnect();
        resolve((performance.now() - start) / 1000);
      }
    });
    watch.observe(document.body, { attributes: true });
    location.hash = fragment + '&title=' + Math.random();
  }), wide);
});
console.log(`20 at -30..30 in a running page (all five formats): ${inPage.toFixed(3)} s`);
await browser.close();

const command = await best(async () => {
  const start = process.hrtime.bigint();
  execFileSync(program, ['-n', '20', '--lower', '-30', '--upper', '30', '--seed', '1', '-f', 'html']);
  return Number(process.hrtime.bigint() - start) / 1e9;
});
console.log(`20 at -30..30 by the command (-f html): ${command.toFixed(3)} s`);
console.log(`page / command: ${(inPage / command).toFixed(1)}`);
