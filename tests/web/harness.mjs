// What the browser tests share: the site served on a free port, headless
// Chromium as a phone (the system's, found on PATH), the page's console hook,
// and waits that count the game's frames, never the clock.

import {chromium} from 'playwright-core';
import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');

export function makeChecks() {
  const failures = [];
  const check = (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (!ok) failures.push(what);
  };
  return {failures, check};
}

// The site on a free port of this machine only. With `log`, every answer the
// server gives is kept in `answers` as {method, path, status, bytes}; `throttle`
// ({bytesPerSecond, latency}) makes it a slow link.
export function serve(site, {log = false, throttle = null} = {}) {
  return new Promise((resolve, reject) => {
    const args = [path.join(root, 'app/web/serve.py'), site, '--port', '0', '--quiet'];
    if (log) args.push('--log');
    if (throttle) args.push('--throttle', String(throttle.bytesPerSecond), '--latency', String(throttle.latency));
    const server = spawn('python3', args, {stdio: ['ignore', 'pipe', 'inherit']});
    const answers = [];
    let url = null, buffer = '';
    server.on('error', reject);
    server.on('exit', (code) => {
      if (!url) reject(new Error(`the server ended (${code})`));
    });
    server.stdout.on('data', (chunk) => {
      buffer += chunk;
      for (let end; (end = buffer.indexOf('\n')) >= 0;) {
        const line = buffer.slice(0, end);
        buffer = buffer.slice(end + 1);
        const m = /serving (http:\S+)/.exec(line);
        if (m) {
          url = m[1];
          resolve({server, url, answers});
          continue;
        }
        const answer = /^([A-Z]+) (\S+) (\d+) (\d+)$/.exec(line);
        if (answer) answers.push({method: answer[1], path: answer[2], status: Number(answer[3]), bytes: Number(answer[4])});
        else console.log(`server: ${line}`);
      }
    });
  });
}

export async function launch(options = {}) {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
  const profile = mkdtempSync(path.join(tmpdir(), 'stackstead-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    // The sandbox needs a user that is not root.
    chromiumSandbox: process.getuid?.() !== 0,
    args: [
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
    viewport: {width: 390, height: 844},
    deviceScaleFactor: 3,
    hasTouch: true,
    isMobile: true,
    ...options,
  });
  const close = async () => {
    await context.close();
    rmSync(profile, {recursive: true, force: true});
  };
  return {context, profile, close};
}

// Every console error, warning and uncaught exception of the page, as text.
export function watchConsole(page, {warnings = false} = {}) {
  const lines = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || (warnings && m.type() === 'warning')) lines.push(`${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => lines.push(String(e)));
  return lines;
}

export const game = (page, line) => page.evaluate((l) => window.stackstead.console(l), line);
export const nextFrames = (page, n) => page.evaluate(
  (count) => new Promise((done) => {
    const step = (left) => (left ? requestAnimationFrame(() => step(left - 1)) : done());
    step(count);
  }),
  n);
export const started = (page) => page.waitForFunction(() => window.stackstead?.firstFrameMs !== undefined, null,
                                                      {timeout: 120000});
export async function active(page, name) {
  const found = await game(page, `find name ${name}`);
  return found.ok && found.objects.some((o) => o.active);
}
export async function writesSettled(page) {
  await page.waitForFunction(() => !window.stackstead.dataWrites().pending, null, {timeout: 30000});
}
export const gameTime = async (page) => (await game(page, 'time')).time;

// A new game opens with the intro camera tour, which holds touches back until it
// ends; then a tap starts the level. True once the game's own screen shows.
export async function startLevel(page) {
  let touring = true;
  for (let frame = 0; frame < 1800 && touring; frame += 10) {
    touring = (await game(page, 'get "Main Camera" CameraFollow.onboarding')).value === true;
    if (touring) await nextFrames(page, 10);
  }
  await page.touchscreen.tap(195, 600);
  for (let frame = 0; frame < 240; frame += 5) {
    await nextFrames(page, 5);
    if (await active(page, 'GameUI')) return true;
  }
  return false;
}

// Touches through the browser's own input (CDP): `points` are the fingers down
// after the event, each {x, y, id} in CSS pixels.
export async function touchInput(page) {
  const cdp = await page.context().newCDPSession(page);
  return (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
}

export async function playerAt(page) {
  return (await game(page, 'transform tag:Player')).position;
}
export const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
