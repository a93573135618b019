// The browser build played as a phone: headless Chromium (the system's, found on
// PATH) with touch, a 390x844 viewport at device pixel ratio 3. It loads the
// page, waits for the main menu and the intro tour, taps to start the level,
// takes a screenshot, drags the joystick with real touch events (then the mouse,
// then a key) and checks through the page's console hook that the character
// walked, saves by losing focus, reloads and checks that the data folder and
// the saved game came back from IndexedDB, that the page installs
// (manifest, icons), that a visit without a network still loads, that a
// browser without WebGL2 is told so, and that the interface keeps clear of a
// notch; any error in the page's console fails it.
//
//   node phone.test.mjs SITE_DIR [--screenshot FILE.png] [--report-frames N [--without-tail-calls]]
//
// --report-frames N instead loads the page with the walk script and prints the
// game's own frame report (mean and worst times of the frame and its update,
// render and swap), for a first visit and a second: a figure, not a test. --without-tail-calls makes the page
// take the build without WebAssembly tail calls, as a browser without them does.

import path from 'node:path';

import {active, game, launch, makeChecks, nextFrames, serve, started, writesSettled} from './harness.mjs';

const args = process.argv.slice(2);
const site = args[0];
const option = (name) => {
  const i = args.indexOf(name);
  return i > 0 ? args[i + 1] : undefined;
};
if (!site) {
  console.error('usage: node phone.test.mjs SITE_DIR [--screenshot FILE.png] [--report-frames N [--without-tail-calls]]');
  process.exit(2);
}
const screenshot = option('--screenshot') ?? path.join(site, 'phone.png');
const reportFrames = option('--report-frames');
const withoutTailCalls = args.includes('--without-tail-calls');

const {failures, check} = makeChecks();

// Every console error and uncaught exception of the page, as text.
function watchErrors(page) {
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  return errors;
}

async function phoneTest(page, url, errors) {
  await page.goto(url);
  await started(page);
  const firstFrame = await page.evaluate(() => window.stackstead.firstFrameMs);
  console.log(`first frame drawn ${firstFrame.toFixed(0)} ms after the page started loading`);
  const size = await page.evaluate(() => [canvas.width, canvas.height]);
  check(size[0] === 1170 && size[1] === 2532, `the canvas has the phone's device pixels (${size.join('x')})`);
  check(await active(page, 'MainMenu'), 'the main menu shows');

  // A new game opens with the intro camera tour, which holds touches back until
  // it ends; a player taps once it is over.
  let touring = true;
  for (let frame = 0; frame < 900 && touring; frame += 10) {
    touring = (await game(page, 'get "Main Camera" CameraFollow.onboarding')).value === true;
    if (touring) await nextFrames(page, 10);
  }
  check(!touring, 'the intro tour ends');
  await page.touchscreen.tap(195, 600);
  let playing = false;
  for (let frame = 0; frame < 120 && !playing; frame += 5) {
    await nextFrames(page, 5);
    playing = await active(page, 'GameUI');
  }
  check(playing, 'a tap starts the level');
  // The picture (the README's of the browser build): the village as the level
  // begins, the character at its crossing.
  await nextFrames(page, 30);
  await page.screenshot({path: screenshot});
  console.log(`screenshot: ${screenshot}`);

  // Every way to steer walks the character: real touch events first, then the
  // mouse as one finger, then the keys.
  // They alternate between north and south, so that the map's edge never stops one.
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, x, y) =>
    cdp.send('Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : [{x, y, id: 1}]});
  const steering = [
    ['a drag with touch events', touch.bind(null, 'touchStart'), touch.bind(null, 'touchMove'), () => touch('touchEnd')],
    ['a drag of the mouse', (x, y) => page.mouse.move(x, y).then(() => page.mouse.down()),
     (x, y) => page.mouse.move(x, 1200 - y), () => page.mouse.up()],
    ['the W key', () => page.keyboard.down('w'), () => {}, () => page.keyboard.up('w')],
  ];
  for (const [name, down, move, up] of steering) {
    const before = (await game(page, 'transform tag:Player')).position;
    await down(195, 600);
    await nextFrames(page, 2);
    for (let i = 1; i <= 10; ++i) {
      await move(195, 600 - 8 * i);
      await nextFrames(page, 1);
    }
    await nextFrames(page, 40);
    await up();
    await nextFrames(page, 2);
    const after = (await game(page, 'transform tag:Player')).position;
    const walked = Math.hypot(after[0] - before[0], after[2] - before[2]);
    check(walked > 0.5, `${name} walks the character (${walked.toFixed(2)} m)`);
  }

  // What the first visit wrote must come back from IndexedDB after a reload: the
  // game saves when the page loses focus, as when a player switches apps.
  check((await game(page, 'set tag:Player Inventory.woodCount 7')).ok, 'the wood count can be set');
  check((await game(page, 'app blur')).ok, 'the page loses focus');
  await nextFrames(page, 2);
  await writesSettled(page);
  const saved = await page.evaluate(() => window.stackstead.dataFiles());
  check(Object.keys(saved).length > 0 && (await page.evaluate(() => window.stackstead.dataWrites().done)) > 0,
        `the first visit wrote its data folder through (${Object.keys(saved).join(', ')})`);
  await page.reload();
  await started(page);
  const back = await page.evaluate(() => window.stackstead.dataFiles());
  for (const [name, text] of Object.entries(saved))
    check(name in back && back[name].startsWith(text), `${name} came back after the reload`);
  check(await active(page, 'MainMenu'), 'the reloaded page shows the main menu');
  // Restored wood flies back onto the stack and is counted as it lands.
  let wood = 0;
  for (let frame = 0; frame < 600 && wood !== 7; frame += 10) {
    await nextFrames(page, 10);
    wood = (await game(page, 'get tag:Player Inventory.woodCount')).value;
  }
  check(wood === 7, `the saved wood count came back after the reload (${wood})`);

  // Installable: a manifest with its icons, and a second visit that loads offline.
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const m = await (await fetch(link.href)).json();
    const icons = await Promise.all(m.icons.map(async (i) => (await fetch(i.src)).ok));
    return {display: m.display, orientation: m.orientation, icons: icons.length > 0 && icons.every((ok) => ok)};
  });
  check(manifest.display === 'standalone' && manifest.orientation === 'portrait' && manifest.icons,
        `the manifest installs a portrait app with its icons (${JSON.stringify(manifest)})`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.context().setOffline(true);
  await page.reload();
  await started(page);
  check(await active(page, 'MainMenu'), 'a visit without a network loads from the service worker');
  await page.context().setOffline(false);
  check(errors.length === 0, `no errors in the page's console${errors.length ? ': ' + errors.join(' | ') : ''}`);
}

// Without WebGL2 the page says so instead of loading the game.
async function withoutWebGL2(context, url) {
  const page = await context.newPage();
  await page.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
    };
  });
  await page.goto(url);
  const text = await page.locator('#message').textContent();
  const loaded = await page.evaluate(() => !!document.querySelector('script[src="stackstead.js"]'));
  check(/WebGL 2/.test(text) && !loaded, `without WebGL2 the page says so and loads nothing ("${text.slice(0, 60)}…")`);
  await page.close();
}

// A phone's notch, as the browser reports it (env(safe-area-inset-top), emulated
// here): the buttons at the top edge move down by it, in device pixels.
async function underANotch(context, url) {
  const where = async (inset) => {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: inset, topMax: inset}});
    await page.goto(url);
    await started(page);
    const answer = await game(page, 'transform Screens/MainMenu/SoundButton');
    await page.close();
    return answer.position[1];
  };
  const free = await where(0), notched = await where(50);
  check(Math.abs(free - notched - 150) < 0.5,
        `a 50 px notch moves the sound button 150 device pixels down (${free.toFixed(1)} to ${notched.toFixed(1)})`);
}

// The report of a first visit, then of a second one in the same profile: the
// first runs the module as the browser's baseline compiler made it, function by
// function as each is first called, until the hot ones are optimised; a second
// visit finds the optimised code in the browser's cache, as a returning player does.
async function frameReport(page, url, frames) {
  // The page's probe for tail calls is its only use of validate.
  if (withoutTailCalls) await page.addInitScript(() => { WebAssembly.validate = () => false; });
  for (const visit of ['first visit', 'second visit']) {
    await page.goto(`${url}?report-frames=${frames}&input=/assets/input/walk.txt`);
    const line = await page.waitForFunction(
      () => window.stackstead?.printed?.find((l) => / frames at /.test(l)), null, {timeout: 600000});
    const build = await page.evaluate(() => window.stackstead?.build);
    console.log(`browser (${build}, ${visit}): ${await line.jsonValue()}`);
  }
}

const {server, url} = await serve(site);
const {context, close} = await launch();
try {
  const page = context.pages()[0] ?? (await context.newPage());
  const errors = watchErrors(page);
  if (reportFrames) {
    await frameReport(page, url, reportFrames);
  } else {
    await phoneTest(page, url, errors);
    await withoutWebGL2(context, url);
    await underANotch(context, url);
  }
} catch (e) {
  failures.push(String(e));
  console.error(e);
} finally {
  await close();
  server.kill();
}
if (failures.length) {
  console.error(`${failures.length} check(s) failed`);
  process.exit(1);
}
