// What the page's tests share: the page and the command they compare it
// with, Chromium, and a tab that notes every request, page error and
// refusal of the page's policy, and axe-core.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { chromium } from 'playwright-core';

export const PAGE = path.resolve(process.env.TANGENT_SHEET_PAGE);
export const PAGE_URL = 'file://' + PAGE;
const PROGRAM = process.env.TANGENT_SHEET_PROGRAM;
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

export function command(args) {
  const r = spawnSync(PROGRAM, args);
  return { status: r.status, out: r.stdout, err: r.stderr.toString() };
}

export function launch() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// Opens the page with this fragment in a context of its own, and waits
// with `settled`; every request any frame or worker makes is noted, and
// `close` checks that none went beyond the file, that the page threw
// nothing and that its policy refused nothing (`refused`, which a test
// that provokes a refusal empties). `workers` tells how many workers it
// started.
export async function openPage(browser, fragment, { viewport = { width: 1280, height: 900 }, settled } = {}) {
  const context = await browser.newContext({ acceptDownloads: true, viewport });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  // Counts the workers the page starts, as it starts them.
  await context.addInitScript(() => {
    const Started = window.Worker;
    window.workersStarted = 0;
    window.Worker = class extends Started {
      constructor(...args) {
        super(...args);
        window.workersStarted += 1;
      }
    };
  });
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  const refused = [];
  context.on('request', (r) => requests.push(r.url()));
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (/Content Security Policy|sandboxed/.test(m.text())) refused.push(m.text());
    else if (m.type() === 'error') errors.push(m.text());
  });
  await page.goto(PAGE_URL + '#' + fragment);
  await settled(page);
  return {
    page,
    refused,
    workers: () => page.evaluate(() => window.workersStarted),
    async close() {
      await context.close();
      assert.deepEqual(errors, []);
      assert.deepEqual(refused, [], 'refused by the policy');
      const outside = requests.filter((u) => u.split('#')[0] !== PAGE_URL && !u.startsWith('blob:'));
      assert.deepEqual(outside, [], 'requests beyond the file');
    },
  };
}

// axe-core's findings in this frame, one line each.
export async function violations(frame) {
  await frame.evaluate(axeSource);
  const result = await frame.evaluate(() => window.axe.run(document, { iframes: false }));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}
