// The browser build as phone players meet it, beyond the phone test's walk:
// what a second visit downloads (revalidations only) and the notice of a new
// version; the build without tail calls chosen where they are missing, and the
// message where WebAssembly is; a thumb lifted while another finger rests; a
// save that survives a reload straight after a change; the game paused while
// unseen (a hidden tab, the turn-upright cover, lost graphics) with the pause
// menu on return; a lost and restored graphics context; play without IndexedDB;
// two tabs; haptic impulses reaching navigator.vibrate; the sound made inside
// the first gesture; and a clean load with no warnings in the console. It
// serves a copy of the site, which the update check changes.
//
//   node player.test.mjs SITE_DIR
//   node player.test.mjs SITE_DIR --visits
//
// --visits instead prints the bytes and the time to the first frame of a first
// and a second visit over a link of 1.6 Mbit/s with 150 ms round trips (the
// server's own throttle, so that the service worker's fetches count too): a
// figure, not a test.

import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';

import {
  active, distance, game, gameTime, launch, makeChecks, nextFrames, playerAt, serve, started, startLevel,
  touchInput, watchConsole, writesSettled,
} from './harness.mjs';

const args = process.argv.slice(2);
if (!args[0]) {
  console.error('usage: node player.test.mjs SITE_DIR [--visits]');
  process.exit(2);
}
const site = mkdtempSync(path.join(tmpdir(), 'stackstead-site-'));
cpSync(args[0], site, {recursive: true});
const {failures, check} = makeChecks();

const fileOf = (where) => decodeURIComponent(where.split('?')[0]).replace(/^\//, '') || 'index.html';
const summary = (answers) => answers.map((a) => `${fileOf(a.path)} ${a.status} ${a.bytes}`).join(', ');
const bytesOf = (answers) => answers.reduce((sum, a) => sum + a.bytes, 0);

// Waits until the worker's cache holds the build files this page loaded.
async function cachedForOffline(page) {
  await page.waitForFunction(async () => {
    if (!window.stackstead.worker) return false;
    const cache = await caches.open('stackstead');
    const names = ['stackstead.data', window.stackstead.build + '.wasm', window.stackstead.build + '.js'];
    const keys = (await cache.keys()).map((r) => new URL(r.url));
    return names.every((n) => keys.some((u) => u.pathname.endsWith('/' + n) && u.searchParams.has('v')));
  }, null, {timeout: 60000, polling: 250});
}

// A first visit fetches every file once, with no warning in the console; a second
// one only revalidates; a new build served meanwhile is announced.
async function visits(url, answers) {
  const browser = await launch();
  try {
    const page = await browser.context.newPage();
    const lines = watchConsole(page, {warnings: true});
    await page.goto(url);
    await started(page);
    check(await page.evaluate(() => window.stackstead.build) === 'stackstead',
          'a browser with tail calls gets the build that uses them');
    await cachedForOffline(page);
    await nextFrames(page, 30);
    check(lines.length === 0, `a clean load writes no warning or error to the console${lines.length ? ': ' + lines.join(' | ') : ''}`);
    const first = answers.splice(0);
    const full = first.filter((a) => a.status === 200 && a.bytes > 0).map((a) => fileOf(a.path));
    const twice = full.filter((f, i) => full.indexOf(f) !== i);
    check(twice.length === 0 && ['stackstead.js', 'stackstead.wasm', 'stackstead.data'].every((f) => full.includes(f)),
          `the first visit downloads each file once (${bytesOf(first)} bytes: ${summary(first)})`);
    await page.close();

    const again = await browser.context.newPage();
    await again.goto(url);
    await started(again);
    await nextFrames(again, 30);
    const second = answers.splice(0);
    check(second.length > 0 && second.every((a) => a.status === 304),
          `a second visit only revalidates (${bytesOf(second)} bytes: ${summary(second)})`);

    // A new build on the server: the worker it brings takes over and the page says so.
    const worker = path.join(site, 'service-worker.js');
    const text = readFileSync(worker, 'utf8');
    writeFileSync(worker, text.replace(/"version": "[0-9a-f]+"/, '"version": "0000000000000000"'));
    try {
      await again.evaluate(() => window.stackstead.worker.update());
      const notice = await again.waitForSelector('[data-key=update]', {timeout: 60000});
      check(/new version/.test(await notice.textContent()), 'a new version on the server is announced');
    } finally {
      writeFileSync(worker, text);
    }
  } finally {
    await browser.close();
  }
}

// Browsers without tail calls get the other build, which plays; one without
// WebAssembly at all is told what it lacks; one without vibration shows no
// haptic switch.
async function olderBrowsers(context, url, answers) {
  const page = await context.newPage();
  await page.addInitScript(() => {
    WebAssembly.validate = () => false;
    delete Navigator.prototype.vibrate;
  });
  const errors = watchConsole(page);
  answers.splice(0);
  await page.goto(url);
  await started(page);
  check(await page.evaluate(() => window.stackstead.build) === 'stackstead-baseline' &&
        answers.some((a) => fileOf(a.path) === 'stackstead-baseline.wasm') &&
        !answers.some((a) => fileOf(a.path) === 'stackstead.wasm'),
        'without tail calls the page loads the build without them');
  check(!(await active(page, 'HapticButton')), 'without vibration the haptic switch is not offered');
  check(await startLevel(page), 'the build without tail calls starts the level');
  const touch = await touchInput(page);
  const before = await playerAt(page);
  await touch('touchStart', [{x: 195, y: 600, id: 1}]);
  await nextFrames(page, 2);
  for (let i = 1; i <= 10; ++i) {
    await touch('touchMove', [{x: 195, y: 600 - 8 * i, id: 1}]);
    await nextFrames(page, 1);
  }
  await nextFrames(page, 40);
  await touch('touchEnd', []);
  const walked = distance(before, await playerAt(page));
  check(walked > 0.5, `the build without tail calls walks the character (${walked.toFixed(2)} m)`);
  check(errors.length === 0, `the build without tail calls logs no errors${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await page.close();

  const bare = await context.newPage();
  await bare.addInitScript(() => delete window.WebAssembly);
  await bare.goto(url);
  const text = await bare.locator('#message').textContent();
  check(/needs WebAssembly/.test(text), `without WebAssembly the page says what is missing ("${text.slice(0, 70)}…")`);
  await bare.close();
}

// Without IndexedDB the game plays, with a notice inside the safe area that the
// player can dismiss.
async function withoutIndexedDB(context, url) {
  const page = await context.newPage();
  await page.addInitScript(() => Object.defineProperty(window, 'indexedDB', {value: undefined}));
  const errors = watchConsole(page);
  await page.goto(url);
  await started(page);
  check(await active(page, 'MainMenu'), 'without IndexedDB the game starts');
  const notice = page.locator('[data-key=storage]');
  const box = await notice.boundingBox();
  check(box && /not be kept/.test(await notice.textContent()) && box.y > 0 && box.y + box.height <= 844,
        'without IndexedDB a notice says progress is not kept');
  await notice.locator('button[aria-label=Dismiss]').click();
  check(await notice.count() === 0, 'the notice can be dismissed');
  check(errors.length === 0, `without IndexedDB nothing fails${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await page.close();
}

// Hides the page as a switch to another app does (the frames go on here, as
// they may in a real browser).
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', {value: h, configurable: true});
  Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

async function play(context, url) {
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (pattern) => window.vibrations.push(pattern) > 0;
    // Every audio context the page makes, whoever makes it. Headless Chromium
    // lets any context play (and the test's own calls count as gestures to it),
    // so when one is made is what tells.
    window.audioContexts = [];
    const Made = window.AudioContext;
    window.AudioContext = class extends Made {
      constructor(...args) {
        super(...args);
        window.audioContexts.push(this);
      }
    };
  });
  const errors = watchConsole(page);
  await page.goto(url);
  await started(page);
  // The sound is made inside the first gesture, where phones' browsers let it
  // play: no audio context before the tap that starts the level, one that runs
  // after it.
  await nextFrames(page, 30);
  const madeBefore = await page.evaluate(() => window.audioContexts.length);
  check(await startLevel(page), 'a tap starts the level');
  const running = () => window.audioContexts.length === 1 && window.audioContexts[0].state === 'running';
  await page.waitForFunction(running, null, {timeout: 10000}).catch(() => {});
  const made = await page.evaluate(() => window.audioContexts.map((c) => c.state));
  check(madeBefore === 0 && made.length === 1 && made[0] === 'running',
        `the sound starts at the first gesture (${madeBefore} audio contexts before it, ${JSON.stringify(made)} after)`);

  // The steering thumb lifts while another finger rests: the resting one does
  // not steer until it lifts and touches again.
  const touch = await touchInput(page);
  await touch('touchStart', [{x: 195, y: 600, id: 1}]);
  await nextFrames(page, 2);
  for (let i = 1; i <= 5; ++i) {
    await touch('touchMove', [{x: 195, y: 600 - 8 * i, id: 1}]);
    await nextFrames(page, 1);
  }
  await touch('touchStart', [{x: 195, y: 560, id: 1}, {x: 300, y: 700, id: 3}]);
  await nextFrames(page, 2);
  // The browser's touchEnd lists the fingers that lift: finger 1, 3 stays.
  await touch('touchEnd', [{x: 195, y: 560, id: 1}]);
  await nextFrames(page, 2);
  const lifted = await playerAt(page);
  for (let i = 1; i <= 20; ++i) {
    await touch('touchMove', [{x: 300, y: 700 - 2 * i, id: 3}]);
    await nextFrames(page, 2);
  }
  const drift = distance(lifted, await playerAt(page));
  check(drift < 0.05 && !(await active(page, '"Joystick Background"')),
        `a finger resting when the thumb lifts does not steer (${drift.toFixed(2)} m, ring hidden)`);
  await touch('touchEnd', []);
  await nextFrames(page, 2);

  // Unseen, the game pauses as its pause button does, and the pause menu waits
  // for the player's return.
  const unseen = [
    ['a hidden tab', () => setHidden(page, true), () => setHidden(page, false)],
    ['the turn-upright cover', () => page.setViewportSize({width: 844, height: 390}),
     () => page.setViewportSize({width: 390, height: 844})],
    ['the lost-graphics cover', () => page.evaluate(() => window.stackstead.loseContext()),
     () => page.evaluate(() => window.stackstead.restoreContext())],
  ];
  for (const [name, hide, show] of unseen) {
    await hide();
    await nextFrames(page, 3);
    const t0 = await gameTime(page);
    await nextFrames(page, 30);
    const t1 = await gameTime(page);
    check(t1 === t0 && (await active(page, 'PauseMenu')), `under ${name} game time stands still (${t0} to ${t1}) and the game is paused`);
    await show();
    await nextFrames(page, 10);
    check(await active(page, 'PauseMenu') && (await gameTime(page)) === t1, `back from ${name} the pause menu waits`);
    await game(page, 'tap Screens/PauseMenu/ResumeButton');
    await nextFrames(page, 5);
    check(await active(page, 'GameUI'), `the player resumes after ${name}`);
  }
  // The restored context draws the village again: the canvas is not one colour.
  // Read in a frame's callback, after the game's own, while its picture is there.
  const colours = await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => {
    const probe = document.createElement('canvas');
    probe.width = 39;
    probe.height = 84;
    const c = probe.getContext('2d');
    c.drawImage(document.getElementById('canvas'), 0, 0, 39, 84);
    const data = c.getImageData(0, 0, 39, 84).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4) seen.add((data[i] >> 4) * 256 + (data[i + 1] >> 4) * 16 + (data[i + 2] >> 4));
    done(seen.size);
  })));
  check(colours > 20 && (await page.locator('#lost').isHidden()),
        `after a restored context the village is drawn again (${colours} colours)`);

  // The haptic switch decides whether an impulse (an upgrade's success) vibrates.
  for (const on of [true, false]) {
    if ((await game(page, 'get GameManager GameManager.hapticOn')).value !== on)
      await game(page, 'call GameManager GameManager.ToggleHapticOnOff');
    const before = await page.evaluate(() => window.vibrations.length);
    await game(page, 'call tag:Player Stack.Upgrade');
    const made = await page.evaluate((n) => window.vibrations.slice(n), before);
    check(on ? made.length === 1 && made[0].length === 3 : made.length === 0,
          `with the haptic switch ${on ? 'on an upgrade vibrates' : 'off nothing vibrates'} (${JSON.stringify(made)})`);
  }

  // A change followed at once by a reload (the page goes before IndexedDB has
  // the save) comes back.
  check((await game(page, 'set tag:Player Inventory.coinCount 801')).ok, 'the coin count can be set');
  await page.reload();
  await started(page);
  const coins = (await game(page, 'get tag:Player Inventory.coinCount')).value;
  check(coins === 801, `a reload straight after a change keeps it (${coins} coins)`);

  // A second tab says the game is open elsewhere and offers to take over; taken
  // over, the first stops saving.
  const second = await context.newPage();
  await second.goto(url);
  await started(second);
  const offer = await second.waitForSelector('[data-key=tabs]', {timeout: 30000});
  check(/another tab/.test(await offer.textContent()) && !(await second.evaluate(() => window.stackstead.savesHere())) &&
        (await page.evaluate(() => window.stackstead.savesHere())),
        'a second tab says the game is open in another and does not save');
  await writesSettled(page);
  await second.click('[data-key=tabs] button:text("Play here")');
  await second.waitForLoadState('load');
  await started(second);
  await page.waitForSelector('[data-key=tabs]', {timeout: 30000});
  check((await second.evaluate(() => window.stackstead.savesHere())) &&
        !(await page.evaluate(() => window.stackstead.savesHere())),
        'taken over, the second tab saves and the first no longer does');
  const kept = (await game(second, 'get tag:Player Inventory.coinCount')).value;
  check(kept === 801, `the tab that took over has the first one's progress (${kept} coins)`);
  await second.close();
  check(errors.length === 0, `no errors in the page's console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await page.close();
}

// Figures: a first and a second visit on a slow link.
async function visitFigures() {
  const {server, url, answers} = await serve(site, {log: true, throttle: {bytesPerSecond: 200000, latency: 0.15}});
  const browser = await launch();
  try {
    for (const name of ['first visit', 'second visit']) {
      const page = await browser.context.newPage();
      await page.goto(url);
      await started(page);
      const ms = await page.evaluate(() => window.stackstead.firstFrameMs);
      if (name === 'first visit') await cachedForOffline(page);
      await nextFrames(page, 30);
      const got = answers.splice(0);
      console.log(`${name}: ${bytesOf(got)} bytes in ${got.length} answers, first frame after ${ms.toFixed(0)} ms`);
      await page.close();
    }
  } finally {
    await browser.close();
    server.kill();
  }
}

try {
  if (args.includes('--visits')) {
    await visitFigures();
  } else {
    const {server, url, answers} = await serve(site, {log: true});
    try {
      await visits(url, answers);
      const browser = await launch();
      try {
        await olderBrowsers(browser.context, url, answers);
        await withoutIndexedDB(browser.context, url);
        await play(browser.context, url);
      } finally {
        await browser.close();
      }
    } finally {
      server.kill();
    }
  }
} catch (e) {
  failures.push(String(e));
  console.error(e);
} finally {
  rmSync(site, {recursive: true, force: true});
}
if (failures.length) {
  console.error(`${failures.length} check(s) failed`);
  process.exit(1);
}
