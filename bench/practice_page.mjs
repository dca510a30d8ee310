// Prints how long the page's WebAssembly takes to draw a practice task and
// to check a student's typed answers, against the 50 ms a page may take to answer a key press: the
// page's own worker source, started in headless Chromium as the page
// starts it, with the practice binding called as practice mode calls it
// (the answers of each row put in, checked, the verdict read back as JSON).
// The first check and the mean of many, for a task's answers as typed and
// for the longest text a field reads.
// Usage (after the build, with npm ci --prefix tests/web):
//   node bench/practice_page.mjs [build]
import path from 'node:path';
import { createRequire } from 'node:module';

const build = path.resolve(process.argv[2] || 'build');
const require = createRequire(path.resolve('tests/web/package.json'));
const { chromium } = require('playwright-core');
const page = path.join(build, 'web/tangent-sheet.html');

// Runs inside the worker, after its module is ready: settings, a task,
// then `checks` checks of each set of answers, timed one by one.
const benchmark = `
function strings(list) {
  var bytes = list.map(function (s) { return new TextEncoder().encode(s); });
  var total = bytes.reduce(function (n, b) { return n + b.length; }, 0);
  var text = Module._malloc(total + 1), lengths = Module._malloc(4 * list.length + 4);
  var at = text;
  bytes.forEach(function (b, i) {
    Module.HEAPU8.set(b, at);
    at += b.length;
    Module.HEAP32[(lengths >> 2) + i] = b.length;
  });
  return [text, lengths, list.length];
}
// The first check, while the browser still compiles the module's code,
// and the mean of the next ones, timed together: a worker's clock ticks
// in tenths of a millisecond.
function timed(rows, checks) {
  var typed = [];
  rows.forEach(function (row) { typed.push(''); typed.push.apply(typed, row); });
  var check = function () {
    var s = strings(typed);
    Module._tangent_practice_check(s[0], s[1], s[2]);
    JSON.parse(Module.UTF8ToString(Module._tangent_practice_verdict()));
    Module._free(s[0]);
    Module._free(s[1]);
  };
  var start = performance.now();
  check();
  var first = performance.now() - start;
  start = performance.now();
  for (var i = 0; i < checks; ++i) check();
  return {first: first, mean: (performance.now() - start) / checks};
}
onmessage = function () {
  var wait = setInterval(function () {
    if (!ready) return;
    clearInterval(wait);
    var s = strings(['--task', 'through', '--degree', '3']);
    Module._tangent_practice_open(s[0], s[1], s[2]);
    var seed = strings(['1']);
    Module.HEAPU8[seed[0] + 1] = 0;
    var start = performance.now();
    Module._tangent_practice_draw(seed[0], 0);
    var draws = {first: performance.now() - start};
    start = performance.now();
    for (var n = 1; n <= 20; ++n) Module._tangent_practice_draw(seed[0], n);
    draws.mean = (performance.now() - start) / 20;
    Module._tangent_practice_draw(seed[0], 0);
    var task = JSON.parse(Module.UTF8ToString(Module._tangent_practice_task()));
    var rows = task.rows.map(function () {
      return ['B(1 | \u22122)', 'm = 3/2', 'y \u2212 (\u22122) = 3/2 \u00B7 (x \u2212 1)'];
    });
    var sum = 'y = 0';
    while (sum.length < 985) sum += ' + (x - 1/7)';
    var longest = task.rows.map(function () { return ['', '', sum]; });
    postMessage({draws: draws, answers: timed(rows, 2000), longest: timed(longest, 500)});
  }, 10);
};
`;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run'],
});
const context = await browser.newContext({ bypassCSP: true });
const tab = await context.newPage();
await tab.goto('file://' + page);
const result = await tab.evaluate((code) => new Promise((resolve, reject) => {
  const source = document.getElementById('worker-source').textContent + code;
  const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  worker.onmessage = (event) => resolve(event.data);
  worker.onerror = (event) => reject(new Error(event.message));
  worker.postMessage({});
}), benchmark);
await browser.close();
const show = (what, t) => console.log(
  `${what}: ${(t.mean * 1000).toFixed(0)} µs (${(50 / t.mean).toFixed(0)}× within 50 ms),` +
  ` the first ${t.first.toFixed(1)} ms`);
console.log(`drawing a task of through, degree 3, in the page: ${result.draws.mean.toFixed(1)} ms,` +
  ` the first ${result.draws.first.toFixed(1)} ms`);
show('checking three rows of answers in the page', result.answers);
show('checking the longest text a field reads in the page', result.longest);
