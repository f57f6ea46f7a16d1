// The browser test of the web build: Debian's Chromium, headless, on a phone-sized touch screen,
// plays the page the way a person does and checks what it shows and what the game says.
//
//   node run.mjs [--dir FOLDER] [--page FILE] [--shots FOLDER] [--desktop PROGRAM]
//                [--throws "DX,DZ DX,DZ ..."] [--self-test]
//
// It serves FOLDER (default: $SLINGSLICE_WEB_BUILD_DIR or build-web/) on a free localhost port,
// opens FILE (slingslice.html) and then, only through touch events:
//   - waits for the first drawn frame; the main window is open and the screen is not blank;
//   - taps start and waits for the battle with the knife at rest;
//   - presses the knife, drags it back over several frames, holds, lets go; the knife flies
//     forward and the runway on screen changes;
//   - plays the rest of level 1 to a win (the final wall and the strike each ask the browser for
//     a vibration) and taps next, so the game saves level 2;
//   - reloads the page and finds level 2 kept.
// Then the page as a phone app, each with its own screenshots (not in --self-test):
//   - the manifest as the browser reads it (name, display, orientation, colours, each icon
//     fetched and of its size; no installability errors), and the icons;
//   - the screen: with a notch's safe-area insets the canvas and its buttons keep clear of them;
//     a drag or a pinch neither scrolls, zooms nor selects; the screen wake lock is held in
//     battle only;
//   - hide and show: a hidden page opens the game's pause window (time stops, the wake lock goes)
//     and flushes the progress to IndexedDB; shown again the window stays up until a tap on its
//     RESUME;
//   - a lost WebGL context (WEBGL_lose_context): restored, drawn again, and a throw plays;
//   - offline: with the server cut off, a reload plays from the service worker's cache, a throw
//     plays, and a second reload keeps the level;
//   - an update: a rebuilt page (a changed version) replaces the cache whole, never a mix;
//   - errors: no WebGL 2 and no WebAssembly each show their line; refused storage shows its line
//     and the game plays on;
//   - a GPU (the renderer's name says hardware): the game draws on a fresh canvas with edge
//     smoothing and plays.
// It prints the figures: the first drawn frame, the frame rate in battle, the bytes sent.
// The throws are the ones the desktop program's autoplayer chooses for level 1 (it is run once,
// headless, with a fresh data folder: --desktop, default $SLINGSLICE_DESKTOP or build/slingslice),
// or those given with --throws. Screenshots and the page's console go to FOLDER/test-shots/.
// --self-test runs the same steps against a small stand-in page (fixtures/harness-selftest.html)
// to check the harness and the browser without the game. The whole run fails after
// $SLINGSLICE_WEB_TEST_LIMIT seconds (default 1200).
//
// Chromium: $SLINGSLICE_CHROMIUM, else `chromium` on the PATH (Debian's launcher script is
// skipped for the program it starts, so that only the flags in browser.mjs apply). WebGL 2 runs on
// SwiftShader, Chromium's software renderer (through ANGLE's Vulkan back end). Debian's
// chromium 156 falls back to it under --disable-gpu even without flags; --use-angle=swiftshader
// and --enable-unsafe-swiftshader (playwright passes the latter too) ask for it outright, in case
// the fallback rules change. --use-gl=swiftshader is not used: without the unsafe flag it leaves
// the page with no WebGL at all.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { CHROMIUM_ARGS, Failure, findChromium, isExecutable, loadPlaywright, PHONE } from './browser.mjs';
import { colourStats, decodePng, differingShare } from './png.mjs';
import { serveFolder } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..', '..');
const started = Date.now();

// ---------------------------------------------------------------- options

function parseArgs(argv) {
  const o = {
    dir: process.env.SLINGSLICE_WEB_BUILD_DIR || join(root, 'build-web'),
    page: 'slingslice.html',
    shots: null,
    desktop: process.env.SLINGSLICE_DESKTOP || join(root, 'build', 'slingslice'),
    throws: null,
    selfTest: false,
  };
  for (let i = 2; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) usage(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--dir') o.dir = value();
    else if (a === '--page') o.page = value();
    else if (a === '--shots') o.shots = value();
    else if (a === '--desktop') o.desktop = value();
    else if (a === '--throws') o.throws = parseThrows(value());
    else if (a === '--self-test') o.selfTest = true;
    else if (a === '--help' || a === '-h') usage();
    else usage(`unknown argument ${a}`);
  }
  if (o.selfTest) {
    o.shots = o.shots || join(o.dir, 'test-shots', 'self-test');
    o.dir = join(here, 'fixtures');
    o.page = 'harness-selftest.html';
    o.throws = o.throws || [{ dx: 0, dz: -1.2 }];
  }
  o.shots = o.shots || join(o.dir, 'test-shots');
  return o;
}

function usage(error) {
  const lines = readFileSync(fileURLToPath(import.meta.url), 'utf8').split('\n');
  const text = lines
    .slice(0, lines.findIndex((l) => !l.startsWith('//')))
    .map((l) => l.replace(/^\/\/ ?/, ''))
    .join('\n');
  if (error) {
    console.error(`browser test: ${error}\n\n${text}`);
    process.exit(2);
  }
  console.log(text);
  process.exit(0);
}

function parseThrows(text) {
  const list = text
    .trim()
    .split(/\s+/)
    .map((pair) => {
      const [dx, dz] = pair.split(',').map(Number);
      if (!Number.isFinite(dx) || !Number.isFinite(dz)) usage(`not a throw "DX,DZ": ${pair}`);
      return { dx, dz };
    });
  if (!list.length) usage('--throws needs at least one "DX,DZ"');
  return list;
}

// ---------------------------------------------------------------- reporting

const log = (text) => console.log(`browser test: [${((Date.now() - started) / 1000).toFixed(1).padStart(5)} s] ${text}`);
const seconds = (ms) => `${(ms / 1000).toFixed(1)} s`;

function check(ok, message) {
  if (!ok) throw new Failure(message);
}

// ---------------------------------------------------------------- the browser

// ---------------------------------------------------------------- the throws to play

/// The throws the desktop program's autoplayer plays to win level 1 from a fresh start, read
/// from its log lines ("pull back B, aside A").
function planThrows(program) {
  check(
    isExecutable(program),
    `no desktop program at ${program} to choose the throws for level 1 (build it with scripts/build.sh, ` +
      'or give --desktop PROGRAM or --throws "DX,DZ ...")',
  );
  const data = mkdtempSync(join(tmpdir(), 'slingslice-plan-'));
  try {
    const run = spawnSync(program, ['--headless', '--data-dir', data, '--autoplay', '1', '--report', 'json'], {
      encoding: 'utf8',
      timeout: 600_000,
    });
    const out = `${run.stdout || ''}\n${run.stderr || ''}`;
    check(run.status === 0, `the autoplayer failed (exit ${run.status}${run.error ? `, ${run.error.message}` : ''}):\n${out.slice(-2000)}`);
    const throws = [];
    for (const m of out.matchAll(/AUTOPLAY: level 1: pull back (-?[\d.]+), aside (-?[\d.]+): (\w+)/g)) {
      throws.push({ dx: Number(m[2]), dz: -Number(m[1]), expect: m[3] });
    }
    check(/"result":"win"/.test(out), `the autoplayer did not win level 1:\n${out.slice(-2000)}`);
    check(throws.length > 0, `no throws in the autoplayer's log:\n${out.slice(-2000)}`);
    return throws;
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

// ---------------------------------------------------------------- the page

const windowName = (w) => String(w).replace(/^Win_/, '');
const hasWindow = (state, name) => Array.isArray(state?.windows) && state.windows.some((w) => windowName(w) === name);

class Game {
  constructor(page, cdp, shots) {
    this.page = page;
    this.cdp = cdp;
    this.shots = shots;
    this.shotCount = 0;
    this.fault = null; // an uncaught error or a crash of the page
  }

  state() {
    return this.page.evaluate(() => window.slingslice.state());
  }

  /// Polls `probe` (run in the page) until `ok(value)` holds; fails after `timeoutMs` with the
  /// last value seen.
  async waitFor(what, probe, ok, timeoutMs = 60_000, arg = undefined) {
    const until = Date.now() + timeoutMs;
    let last;
    for (;;) {
      try {
        last = await this.page.evaluate(probe, arg);
      } catch (e) {
        last = `error: ${e.message}`;
      }
      if (ok(last)) return last;
      // A page that threw or crashed will not get there: say so now rather than at the timeout.
      check(!this.fault, `${what}: ${this.fault}`);
      check(Date.now() < until, `${what}: not within ${seconds(timeoutMs)} (last seen: ${JSON.stringify(last)?.slice(0, 600)})`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  waitState(what, ok, timeoutMs) {
    return this.waitFor(what, () => (window.slingslice?.ready ? window.slingslice.state() : null), (s) => s && typeof s === 'object' && ok(s), timeoutMs);
  }

  /// Waits until the game has drawn `n` more frames.
  async frames(n) {
    const from = (await this.state()).frame;
    await this.waitState(`${n} frames after frame ${from}`, (s) => s.frame >= from + n, 30_000);
  }

  async buttonPoint(path, timeoutMs = 60_000) {
    return this.waitFor(`button ${path} taking a press`, (p) => window.slingslice.buttonPoint(p), (v) => v && typeof v.x === 'number', timeoutMs, path);
  }

  touch(type, p) {
    return this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: p ? [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] : [],
    });
  }

  /// A tap on a window button: a finger down on its centre, a frame's rest, up.
  async tap(path) {
    const p = await this.buttonPoint(path);
    await this.touch('touchStart', p);
    await this.frames(2);
    await this.touch('touchEnd', null);
    return p;
  }

  async screenshot(name) {
    const file = join(this.shots, `${String(++this.shotCount).padStart(2, '0')}-${name}.png`);
    const buf = await this.page.screenshot({ path: file });
    return { file, img: decodePng(buf) };
  }
}

/// The screen shows a drawn scene: many colours, and no one colour over most of it.
function checkDrawn(shot, what) {
  const s = colourStats(shot.img);
  check(
    s.distinct >= 16 && s.topShare < 0.9,
    `${what}: the screen looks blank (${s.distinct} colours, the commonest on ${(s.topShare * 100).toFixed(0)}%): ${shot.file}`,
  );
  return s;
}

// ---------------------------------------------------------------- the steps

async function playThrow(game, t, n, detailed) {
  const knife = await game.waitFor('the knife at rest, ready for a throw', () => window.slingslice.knifePoint(), (v) => v && typeof v.x === 'number', 60_000);
  const before = await game.state();
  // Where the pull point is on screen now: the camera may still be settling, so it is asked
  // again at every step of the drag, as the automation's `pull` point is.
  const pullPoint = async () => {
    const p = await game.page.evaluate(([dx, dz]) => window.slingslice.pullPoint(dx, dz), [t.dx, t.dz]);
    check(p && typeof p.x === 'number', `throw ${n}: no pull point for (${t.dx}, ${t.dz}): ${JSON.stringify(p)}`);
    return p;
  };
  await pullPoint();
  let shotBefore = null;
  if (detailed) shotBefore = await game.screenshot('battle-ready');

  // Press on the knife, drag to the pull point over 12 frames, hold 8, let go there.
  await game.touch('touchStart', knife);
  await game.frames(1);
  const steps = 12;
  for (let i = 1; i <= steps; ++i) {
    const f = i / steps;
    const pull = await pullPoint();
    await game.touch('touchMove', { x: knife.x + (pull.x - knife.x) * f, y: knife.y + (pull.y - knife.y) * f });
    await game.frames(1);
  }
  await game.frames(8);
  const last = await pullPoint();
  await game.touch('touchMove', last);
  await game.frames(1);
  const held = await game.state();
  if (detailed) {
    check(held.knife?.state === 'aiming', `throw ${n}: the pressed and pulled knife is "${held.knife?.state}", not "aiming"`);
    check(
      held.knife.position[2] < before.knife.position[2] - 0.3,
      `throw ${n}: the pulled knife did not come back (z ${before.knife.position[2]} at rest, ${held.knife.position[2]} held)`,
    );
    await game.screenshot('aiming');
    await checkPagePut(game, `throw ${n}: the drag`);
  }
  await game.touch('touchEnd', null);

  const z0 = before.knife.position[2];
  const flying = await game.waitState(
    `throw ${n}: the knife flying after the release`,
    (s) => s.knife?.state === 'flying' || s.state !== 'Battle' || (s.knife && s.knife.position[2] > z0 + 3),
    30_000,
  );
  if (detailed) {
    check(flying.state === 'Battle' && flying.knife, `throw ${n}: the level ended at the release (${flying.state})`);
    // Let it travel a little, then see the runway scroll under the following camera.
    const travelled = await game.waitState(`throw ${n}: the knife several units up the runway`, (s) => !s.knife || s.knife.position[2] > z0 + 3, 30_000);
    const shotFlying = await game.screenshot('flying');
    checkDrawn(shotFlying, 'the knife in flight');
    const runway = { x0: 0.2, y0: 0.15, x1: 0.8, y1: knife.y / PHONE.viewport.height };
    const share = differingShare(shotBefore.img, shotFlying.img, runway);
    // A canvas left as it was changes nothing here (0.0%). How much a drawn flight changes depends
    // on where the knife is when the screenshot lands, late on a busy machine: 3.7-39% seen.
    check(share > 0.01, `the runway looks the same before the throw and in flight (${(share * 100).toFixed(1)}% of it changed): ${shotBefore.file}, ${shotFlying.file}`);
    log(
      `throw ${n}: knife "${flying.knife.state}" after the release, then at z ${travelled.knife?.position[2].toFixed(2) ?? '?'} ` +
        `(rest ${z0.toFixed(2)}); ${(share * 100).toFixed(0)}% of the runway changed on screen`,
    );
  }

  // The throw is over when a next one can start or the level has ended.
  const after = await game.waitFor(
    `throw ${n}: its outcome (the next throw ready, or the level over)`,
    () => {
      const s = window.slingslice.state();
      return { s, knife: window.slingslice.knifePoint() };
    },
    (v) => v && v.s && (v.s.state !== 'Battle' || (v.knife && v.s.player?.state === 'Wait')),
    90_000,
  );
  const s = after.s;
  const outcome = s.state === 'GameOver' ? (s.level?.IsSucceed ? 'win' : 'loss') : 'run';
  log(`throw ${n} (${t.dx}, ${t.dz}): ${outcome}, gold ${s.level?.Gold ?? '?'}, player at z ${s.player?.position?.[2]?.toFixed?.(2) ?? '?'}${t.expect ? ` (the desktop autoplayer saw: ${t.expect})` : ''}`);
  return s;
}

// ---------------------------------------------------------------- the page as an app

const pageView = (page) => page.evaluate(() => window.slingslicePage);
const sha256 = (buf) => createHash('sha256').update(buf).digest('hex');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const enumName = (v) => String(v).replace(/^k(?=[A-Z])/, '').toLowerCase();

/// Waits for the first drawn frame of a (re)loaded page and its main window.
async function waitMain(game, what) {
  await game.waitFor(`the first drawn frame ${what}`, () => window.slingslice?.ready === true, (v) => v === true, 180_000);
  return game.waitState(`the main window ${what}`, (x) => x.state === 'Main' && hasWindow(x, 'MainWindow'), 60_000);
}

async function startBattle(game, what) {
  await game.tap('Win_MainWindow/Root/btnStart');
  return game.waitState(`the battle ${what}`, (x) => x.state === 'Battle' && x.knife?.state === 'ready', 60_000);
}

/// The manifest as the browser reads it, each icon it names fetched and of its size, no reason
/// the browser would not install the page; a screenshot of the icons.
async function checkManifest(game, context) {
  const m = await game.cdp.send('Page.getAppManifest');
  check(m.url?.endsWith('/manifest.webmanifest'), `the page links no manifest (${m.url || 'none'})`);
  check(!m.errors?.length, `the browser finds faults in the manifest: ${JSON.stringify(m.errors)}`);
  const man = m.manifest;
  check(man && typeof man === 'object', 'the browser gives back no parsed manifest');
  check(man.name === 'Slingslice', `manifest name "${man.name}"`);
  check(enumName(man.display) === 'fullscreen', `manifest display "${man.display}", not full screen`);
  check(enumName(man.orientation) === 'portrait', `manifest orientation "${man.orientation}", not portrait`);
  const colour = (c) => String(c).replace(/\s/g, '');
  check(colour(man.themeColor) === 'rgba(29,35,51,1)', `manifest theme colour ${man.themeColor}`);
  check(colour(man.backgroundColor) === 'rgba(29,35,51,1)', `manifest background colour ${man.backgroundColor}`);
  const raw = JSON.parse(m.data);
  const icons = man.icons || [];
  const sizes = [];
  for (const icon of icons) {
    const b64 = await game.page.evaluate(async (url) => {
      const r = await fetch(url);
      if (!r.ok) return null;
      const bytes = new Uint8Array(await r.arrayBuffer());
      let s = '';
      for (const b of bytes) s += String.fromCharCode(b);
      return btoa(s);
    }, icon.url);
    check(b64, `the icon ${icon.url} cannot be fetched`);
    const img = decodePng(Buffer.from(b64, 'base64'));
    check(`${img.width}x${img.height}` === icon.sizes, `the icon ${icon.url} is ${img.width}x${img.height}, the manifest says ${icon.sizes}`);
    checkDrawn({ img, file: icon.url }, `the icon ${icon.url}`);
    sizes.push(icon.sizes);
  }
  for (const want of ['192x192', '512x512'])
    check(sizes.includes(want), `no ${want} icon in the manifest (phones ask for it): ${sizes.join(' ')}`);
  check(raw.icons.some((i) => i.purpose === 'maskable' && i.sizes === '512x512'), 'no maskable 512x512 icon');
  const inst = await game.cdp.send('Page.getInstallabilityErrors');
  check(!inst.installabilityErrors?.length, `the browser would not install the page: ${JSON.stringify(inst.installabilityErrors)}`);
  // The icons on the page's colour, as a launcher would show them.
  const view = await context.newPage();
  try {
    const imgs = icons.map((i) => `<figure><img src="${i.url}" width="160" height="160"><figcaption>${i.sizes}</figcaption></figure>`).join('');
    await view.setContent(
      `<body style="margin:0;background:${raw.background_color};color:#e8ecf5;font:14px sans-serif;display:flex;flex-wrap:wrap">` +
        `<h3 style="width:100%;text-align:center">${man.name}: ${enumName(man.display)}, ${enumName(man.orientation)}</h3>${imgs}</body>`,
    );
    await view.waitForFunction(() => [...document.images].every((i) => i.complete && i.naturalWidth > 0), null, { timeout: 10_000 });
    await view.screenshot({ path: join(game.shots, `${String(++game.shotCount).padStart(2, '0')}-manifest-icons.png`) });
  } finally {
    await view.close();
  }
  log(`manifest: "${man.name}", ${enumName(man.display)}, ${enumName(man.orientation)}, theme ${man.themeColor}; icons ${sizes.join(' ')}; installable`);
}

/// The page under a drag or a pinch: not scrolled, not zoomed, nothing selected.
async function checkPagePut(game, what) {
  const v = await game.page.evaluate(() => ({
    x: scrollX,
    y: scrollY,
    top: document.scrollingElement.scrollTop,
    scale: visualViewport ? visualViewport.scale : 1,
    selected: String(getSelection()),
  }));
  check(v.x === 0 && v.y === 0 && v.top === 0, `${what}: the page scrolled (${v.x}, ${v.y})`);
  check(Math.abs(v.scale - 1) < 1e-3, `${what}: the page zoomed to ${v.scale}`);
  check(v.selected === '', `${what}: text was selected ("${v.selected}")`);
}

/// A notch's safe-area insets: the canvas fills the rest, its buttons inside; the insets are the
/// page's colour. Then a pinch, which must not zoom.
/// Drawing pixels per CSS pixel the page should take for a canvas of w x h CSS pixels: the
/// browser draws WebGL in software (SwiftShader), so one per CSS pixel at most, and no more than a
/// 540x960 window's pixels in all.
function drawingRatio(w, h) {
  return Math.min(PHONE.deviceScaleFactor, 1, Math.sqrt((540 * 960) / (w * h)));
}

async function checkScreenFit(game) {
  const insets = { top: 47, bottom: 34, left: 0, right: 0 };
  try {
    await game.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  } catch (e) {
    log(`safe-area insets: this browser cannot emulate them (${e.message}); not checked`);
    return;
  }
  const H = PHONE.viewport.height;
  const canvasRect = () => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, left: r.left, right: r.right, w: c.width, h: c.height };
  };
  await game.waitFor('the canvas inside the safe area', canvasRect, (v) => Math.abs(v.top - insets.top) < 1 && Math.abs(v.bottom - (H - insets.bottom)) < 1, 10_000);
  await game.frames(20);
  const r = await game.page.evaluate(canvasRect);
  const b = await game.buttonPoint('Win_MainWindow/Root/btnStart');
  check(b.y > insets.top && b.y < H - insets.bottom, `START at y ${b.y} is under an inset`);
  const safeH = H - insets.top - insets.bottom;
  check(Math.abs(r.h - safeH * drawingRatio(PHONE.viewport.width, safeH)) <= 2, `the drawing buffer is ${r.w}x${r.h} for the safe area`);
  const shot = await game.screenshot('safe-area');
  const band = colourStats(shot.img, { x0: 0, y0: 0, x1: 1, y1: (insets.top - 2) / H });
  const bottom = colourStats(shot.img, { x0: 0, y0: (H - insets.bottom + 2) / H, x1: 1, y1: 1 });
  check(band.distinct <= 2 && bottom.distinct <= 2, `the insets show more than the page's colour (${band.distinct}, ${bottom.distinct} colours): ${shot.file}`);
  checkDrawn(shot, 'the main window inside the safe area');
  await game.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 0, left: 0, right: 0 } });
  await game.waitFor('the canvas back on the whole screen', canvasRect, (v) => v.top === 0 && Math.abs(v.bottom - H) < 1, 10_000);
  await game.frames(10);
  log(`safe area: with insets ${insets.top}/${insets.bottom} the canvas is ${r.top}..${r.bottom} (${r.w}x${r.h} pixels), START at y ${b.y.toFixed(0)}`);

  // A pinch on the main window's sky: the page keeps its scale, and the game its window.
  await game.cdp.send('Input.synthesizePinchGesture', { x: PHONE.viewport.width / 2, y: 40, scaleFactor: 2, gestureSourceType: 'touch' });
  await game.frames(5);
  await checkPagePut(game, 'a pinch');
  const s = await game.state();
  check(s.state === 'Main', `the pinch left the main window (${s.state})`);
}

/// Turns the page hidden or visible the way the browser tells the page. Headless Chromium keeps
/// every tab visible (a minimised window and a tab in the background too), so the page's own
/// view of it is set: document.hidden and visibilityState, then a visibilitychange event.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

/// The saved progress as IndexedDB holds it (the data folder's prefs.txt), or null.
function storedPrefs(page) {
  return page.evaluate(
    () =>
      new Promise((ok, fail) => {
        const open = indexedDB.open('/data');
        open.onerror = () => fail(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get('/data/prefs.txt');
          get.onerror = () => fail(get.error);
          get.onsuccess = () => {
            db.close();
            const v = get.result;
            ok(v && v.contents ? new TextDecoder().decode(v.contents) : null);
          };
        };
      }),
  );
}

const PAUSE_WINDOW = 'PauseWindow';
const PAUSE_TEXTS = {
  'Win_PauseWindow/Root/txtTitle': 'PAUSED',
  'Win_PauseWindow/Root/btnResume/label': 'RESUME',
  'Win_PauseWindow/Root/btnHome/label': 'HOME',
};

/// What of the game's pause window the state dump shows missing: its place among the open
/// windows and its texts on screen. Empty when the window is up.
function pauseWindowMissing(s) {
  const missing = [];
  if (!(s.windows || []).includes(PAUSE_WINDOW)) missing.push(`${PAUSE_WINDOW} not among the open windows ${JSON.stringify(s.windows)}`);
  for (const [path, text] of Object.entries(PAUSE_TEXTS))
    if (s.texts?.[path] !== text) missing.push(`${path} shows ${JSON.stringify(s.texts?.[path])}, not "${text}"`);
  return missing;
}

/// Hidden during a battle: the game's pause window opens (the page has no pause of its own),
/// time stops, the wake lock goes and the progress is flushed; shown again: the window is still
/// up and time still stopped, until a tap on its RESUME puts the battle's time scale back.
async function checkHideShow(game, wakeLock) {
  const before = await game.state();
  check(before.state === 'Battle' && before.time_scale > 0, `not a running battle before the hide (${before.state}, time scale ${before.time_scale})`);
  check(pauseWindowMissing(before).length > 0, 'the pause window is up before the hide');
  if (wakeLock) await game.waitFor('the screen wake lock held in the battle before the hide', () => window.slingslicePage.wakeLock, (v) => v === 'held', 10_000);
  const flushes = (await pageView(game.page)).flushes;
  await setHidden(game.page, true);
  const paused = await game.waitState('the pause window opened by the hidden page', (s) => pauseWindowMissing(s).length === 0, 10_000);
  check(paused.time_scale === 0, `the pause window is up but the time scale is ${paused.time_scale}`);
  await game.waitFor('the progress flushed to IndexedDB at the hide', () => window.slingslicePage.flushes, (n) => n > flushes, 10_000);
  const stored = await storedPrefs(game.page);
  const level = /^i\tLEVEL\t(-?\d+)\t/m.exec(stored || "");
  check(level && Number(level[1]) === before.Level, `IndexedDB holds Level ${level?.[1]} after the hide, the game ${before.Level}: ${JSON.stringify(stored)?.slice(0, 300)}`);
  // Frames still come here (the tab is not really hidden): game time must not move.
  await game.frames(20);
  const still = await game.state();
  check(still.game_seconds === paused.game_seconds, `game time went on while hidden (${paused.game_seconds} -> ${still.game_seconds})`);
  check((await pageView(game.page)).wakeLock !== 'held', 'the screen wake lock is still held behind the pause window');
  await setHidden(game.page, false);
  await game.frames(30);
  const shown = await game.state();
  check(shown.time_scale === 0 && shown.game_seconds === paused.game_seconds, `the battle resumed by itself when the page was shown (time scale ${shown.time_scale})`);
  const gone = pauseWindowMissing(shown);
  check(gone.length === 0, `the pause window is not up after the show: ${gone.join('; ')}`);
  check((await pageView(game.page)).wakeLock !== 'held', 'the screen wake lock was taken again behind the pause window');
  checkDrawn(await game.screenshot('shown-still-paused'), 'the paused battle');
  // The player's tap on RESUME goes on, at the time scale the battle had.
  const resume = await game.tap('Win_PauseWindow/Root/btnResume');
  const resumed = await game.waitState(
    'the battle going on after RESUME',
    (s) => !(s.windows || []).includes(PAUSE_WINDOW) && s.time_scale > 0 && s.game_seconds > paused.game_seconds,
    10_000,
  );
  check(resumed.state === 'Battle' && resumed.time_scale === before.time_scale, `RESUME left ${resumed.state} at time scale ${resumed.time_scale}, not ${before.time_scale}`);
  if (wakeLock) await game.waitFor('the screen wake lock held again after RESUME', () => window.slingslicePage.wakeLock, (v) => v === 'held', 10_000);
  checkDrawn(await game.screenshot('resumed'), 'the battle after RESUME');
  log(
    `hide: the pause window up (${Object.values(PAUSE_TEXTS).join(', ')}), time scale ${before.time_scale} -> 0, game time held at ` +
      `${paused.game_seconds.toFixed(2)} s through 50 frames; Level ${level[1]} in IndexedDB; shown: still paused; ` +
      `RESUME at (${resume.x.toFixed(0)}, ${resume.y.toFixed(0)}): time scale ${resumed.time_scale}` +
      (wakeLock ? '; wake lock let go behind the window, held again after' : ''),
  );
}

/// The context lost on purpose and given back: nothing runs meanwhile, then the game draws again
/// and a throw plays.
async function checkLostContext(game, t) {
  await game.page.evaluate(() => {
    window.loseContextForTest = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.loseContextForTest.loseContext();
  });
  await game.waitFor('the page told of the lost context', () => window.slingslicePage.contextLost, (v) => v === true, 10_000);
  const lostAt = (await game.state()).frame;
  await sleep(500);
  check((await game.state()).frame === lostAt, 'frames ran on a lost context');
  await game.page.evaluate(() => window.loseContextForTest.restoreContext());
  await game.waitFor('the context restored', () => window.slingslicePage, (v) => v.contextRestores >= 1 && !v.contextLost, 10_000);
  await game.frames(10);
  checkDrawn(await game.screenshot('context-restored'), 'the battle after the context came back');
  log(`lost context: no frame ran while it was lost (frame ${lostAt} for 0.5 s); restored and drawn again`);
  return playThrow(game, t, 'after the restore', true);
}

/// With the server cut off: a reload plays from the worker's cache and keeps the level, and so
/// does a second one after a throw. Nothing but the worker's own update check reaches the server.
async function checkOffline(game, context, server, cut, t) {
  const level = (await game.state()).Level;
  check(await game.page.evaluate(() => !!navigator.serviceWorker.controller), 'no service worker controls the page');
  server.setOffline(true);
  await context.setOffline(true);
  cut.length = 0;
  try {
    await game.page.reload({ waitUntil: 'load', timeout: 120_000 });
    const main = await waitMain(game, 'offline');
    check(main.Level === level, `offline, the page starts at Level ${main.Level}, not ${level}`);
    checkDrawn(await game.screenshot('offline-main'), 'the main window offline');
    await startBattle(game, 'offline');
    const s = await playThrow(game, t, 'offline', false);
    checkDrawn(await game.screenshot('offline-after-a-throw'), 'the battle offline');
    await game.page.reload({ waitUntil: 'load', timeout: 120_000 });
    const again = await waitMain(game, 'after the second offline reload');
    check(again.Level === level, `the offline reload lost the level: ${again.Level}, not ${level}`);
    checkDrawn(await game.screenshot('offline-reload'), 'the main window after the offline reload');
    const others = cut.filter((u) => !/slingslice-sw\.js/.test(u));
    check(!others.length, `offline, the page asked the network for ${others.join(', ')}`);
    log(`offline: two reloads from the cache at Level ${level}, a throw between (${s.state}); the network saw only ${cut.length} update checks`);
  } finally {
    server.setOffline(false);
    await context.setOffline(false);
  }
}

/// The page's files as a build lists them in its worker, with their version.
function buildFiles(dir) {
  const sw = readFileSync(join(dir, 'slingslice-sw.js'), 'utf8');
  const version = /const VERSION = '([^']+)'/.exec(sw)?.[1];
  const files = [...sw.matchAll(/name: '([^']+)', sha256: '([0-9a-f]{64})'/g)].map((m) => ({ name: m[1], sha256: m[2] }));
  check(version && files.length >= 5, `no version or file list in ${dir}/slingslice-sw.js`);
  return { version, files };
}

/// A rebuilt page (a changed version) served: the next load is still the old build whole; once
/// it has drawn, the new worker takes over with a cache of exactly the new files, the old cache
/// goes, and the load after that is the new build.
async function checkUpdate(game, server, dir) {
  const old = buildFiles(dir);
  const next = mkdtempSync(join(tmpdir(), 'slingslice-update-'));
  try {
    for (const f of [...old.files.map((x) => x.name), 'slingslice-sw.js']) {
      mkdirSync(dirname(join(next, f)), { recursive: true });
      cpSync(join(dir, f), join(next, f));
    }
    const marker = '<meta name="slingslice-build" content="update-test">';
    const html = readFileSync(join(dir, 'slingslice.html'), 'utf8').replace('<head>', `<head>\n${marker}`);
    const version = `${old.version}-update`;
    const htmlSha = sha256(Buffer.from(html));
    let sw = readFileSync(join(dir, 'slingslice-sw.js'), 'utf8').replace(`'${old.version}'`, `'${version}'`);
    sw = sw.replace(/(name: 'slingslice\.html', sha256: ')[0-9a-f]{64}/, `$1${htmlSha}`);
    for (const [f, text] of [['slingslice.html', html], ['slingslice-sw.js', sw]]) {
      writeFileSync(join(next, f), text);
      writeFileSync(join(next, f + '.gz'), gzipSync(Buffer.from(text), { level: 9 }));
    }
    for (const f of ['slingslice.js', 'slingslice.wasm', 'slingslice.data', 'manifest.webmanifest'])
      cpSync(join(dir, f + '.gz'), join(next, f + '.gz'));
    const want = new Map(buildFiles(next).files.map((f) => [f.name, f.sha256]));
    server.setFolder(next);

    await game.page.reload({ waitUntil: 'load', timeout: 120_000 });
    await waitMain(game, 'with a new build on the server');
    check(!(await game.page.evaluate(() => !!document.querySelector('meta[name=slingslice-build]'))), 'the old worker served the new page: a mix of builds');
    const names = await game.waitFor(
      'the new build\'s cache alone',
      () => caches.keys(),
      (k) => Array.isArray(k) && k.length === 1 && k[0] === `slingslice-${version}`,
      120_000,
    );
    const cached = await game.page.evaluate(async (name) => {
      const cache = await caches.open(name);
      const out = {};
      for (const req of await cache.keys()) {
        const body = await (await cache.match(req)).arrayBuffer();
        const h = await crypto.subtle.digest('SHA-256', body);
        out[new URL(req.url).pathname.slice(1)] = Array.from(new Uint8Array(h), (b) => b.toString(16).padStart(2, '0')).join('');
      }
      return out;
    }, names[0]);
    const keys = Object.keys(cached).sort();
    check(keys.join(' ') === [...want.keys()].sort().join(' '), `the new cache holds ${keys.join(' ')}`);
    for (const [f, h] of want) check(cached[f] === h, `the new cache's ${f} is not the new build's`);
    await game.page.reload({ waitUntil: 'load', timeout: 120_000 });
    const main = await waitMain(game, 'of the new build');
    check(await game.page.evaluate(() => !!document.querySelector('meta[name=slingslice-build]')), 'the load after the update is not the new page');
    checkDrawn(await game.screenshot('updated'), 'the main window of the new build');
    log(`update: ${old.version} -> ${version}; the cache holds the ${keys.length} new files exactly, the old cache is gone; Level ${main.Level} kept`);
  } finally {
    server.setFolder(dir);
    rmSync(next, { recursive: true, force: true });
  }
}

/// A page opened in a browser that lacks something (set up by `init`, run before the page's
/// scripts): its one line, and a screenshot.
async function checkErrorPage(context, url, shots, name, init, want) {
  const page = await context.newPage();
  try {
    await page.addInitScript(init);
    await page.goto(url, { waitUntil: 'load', timeout: 120_000 });
    await page.waitForFunction(() => document.getElementById('loading')?.classList.contains('failed'), null, { timeout: 60_000 });
    const text = await page.evaluate(() => document.getElementById('loading').textContent);
    check(want.test(text), `${name}: the page says "${text}"`);
    await page.screenshot({ path: join(shots, `${name}.png`) });
    log(`${name}: "${text}"`);
  } finally {
    await page.close();
  }
}

/// Storage refused: the line says progress will not be kept, and the game plays.
async function checkStorageRefused(context, url, shots) {
  const page = await context.newPage();
  try {
    await page.addInitScript(() => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('The user denied permission to access the database.', 'SecurityError');
      };
    });
    const cdp = await context.newCDPSession(page);
    const game = new Game(page, cdp, shots);
    game.shotCount = 90;
    await page.goto(url, { waitUntil: 'load', timeout: 120_000 });
    await waitMain(game, 'with storage refused');
    const view = await pageView(page);
    check(view.storage === 'refused', `with storage refused the page reads storage "${view.storage}"`);
    const line = await page.evaluate(() => {
      const n = document.getElementById('notice');
      return getComputedStyle(n).display !== 'none' ? n.textContent : null;
    });
    check(line && /will not be kept/.test(line), `with storage refused the page says "${line}"`);
    await startBattle(game, 'with storage refused');
    await game.frames(20);
    checkDrawn(await game.screenshot('storage-refused-plays'), 'the battle with storage refused');
    log(`storage refused: "${line}"; the battle plays`);
  } finally {
    await page.close();
  }
}

/// The page on a browser that draws WebGL on a GPU (its renderer's name says so): the page's
/// WebGL 2 question leaves that context behind and a fresh canvas in its place, where the game
/// makes its own with edge smoothing; one canvas on the page, it draws and takes touches.
async function checkGpuPage(context, url, shots) {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  try {
    await page.addInitScript(() => {
      const get = WebGL2RenderingContext.prototype.getParameter;
      WebGL2RenderingContext.prototype.getParameter = function (name) {
        return name === 0x9246 || name === this.RENDERER ? 'Test GPU (hardware)' : get.call(this, name);
      };
    });
    const cdp = await context.newCDPSession(page);
    const game = new Game(page, cdp, shots);
    game.shotCount = 92;
    await page.goto(url, { waitUntil: 'load', timeout: 120_000 });
    await waitMain(game, 'on a GPU');
    const platform = lines.find((l) => l.includes('PLATFORM: WebGL 2 context')) || '';
    check(/, edge smoothing/.test(platform), `on a GPU the game says "${platform}"`);
    const canvases = await page.evaluate(() => document.querySelectorAll('canvas').length);
    check(canvases === 1, `on a GPU the page has ${canvases} canvases`);
    const odd = lines.filter((l) => /\[(WARNING|ERROR)\]/.test(l));
    check(!odd.length, `on a GPU the game logged: ${odd.join(' | ')}`);
    await startBattle(game, 'on a GPU');
    await game.frames(20);
    checkDrawn(await game.screenshot('gpu-plays'), 'the battle on a GPU');
    log('on a GPU: a fresh canvas with edge smoothing; the battle plays');
  } finally {
    await page.close();
  }
}

async function run(o) {
  mkdirSync(o.shots, { recursive: true });
  for (const f of readdirSync(o.shots)) if (/^\d\d-.*\.png$/.test(f)) rmSync(join(o.shots, f));
  const throws = o.throws || planThrows(o.desktop);
  log(`throws for level 1: ${throws.map((t) => `(${t.dx}, ${t.dz})`).join(' ')}`);

  const { chromium } = await loadPlaywright(here);
  const executablePath = findChromium();
  const consoleLines = [];
  const cut = []; // requests cut off while the server stands for a network that is gone
  // Files the page asked for and did not get are worth seeing next to its console.
  const server = await serveFolder(o.dir, {
    log: (line) => {
      if (!line.startsWith('200 ') && !line.startsWith('304 ')) consoleLines.push(`[server] ${line}`);
      if (line.startsWith('cut ')) cut.push(line.slice(4));
    },
  });
  const figures = [];
  const profile = mkdtempSync(join(tmpdir(), 'slingslice-chromium-'));
  // Also on an exit by the time limit: playwright's own exit handler, added at the launch, kills
  // the browser first.
  const removeProfile = () => rmSync(profile, { recursive: true, force: true });
  let browser;
  let game;
  try {
    browser = await chromium.launchPersistentContext(profile, {
      executablePath,
      headless: true,
      args: CHROMIUM_ARGS,
      ...PHONE,
    });
    process.on('exit', removeProfile);
    log(`${executablePath} ${browser.browser()?.version() ?? ''}, page ${server.url}${o.page}`);
    const page = browser.pages()[0] || (await browser.newPage());
    page.on('console', (m) => consoleLines.push(`[${m.type()}] ${m.text()}`));
    const cdp = await browser.newCDPSession(page);
    game = new Game(page, cdp, o.shots);
    page.on('pageerror', (e) => {
      consoleLines.push(`[pageerror] ${e.message}`);
      game.fault = game.fault || `the page threw: ${e.message}`;
    });
    page.on('crash', () => {
      consoleLines.push('[crash] the page crashed');
      game.fault = game.fault || 'the page crashed';
    });

    // First load: the main window on a drawn screen.
    const loaded = await page.goto(server.url + o.page, { waitUntil: 'load', timeout: 120_000 });
    check(loaded?.ok(), `${server.url + o.page} answered ${loaded?.status()}`);
    await game.waitFor('the first drawn frame (window.slingslice.ready)', () => window.slingslice?.ready === true, (v) => v === true, 180_000);
    const first = await page.evaluate(() => ({
      ms: window.slingslice.firstFrameMs,
      timing: window.slingslice.timing,
      css: [innerWidth, innerHeight],
      dpr: devicePixelRatio,
      canvas: (() => {
        const c = document.getElementById('canvas');
        return c ? [c.width, c.height] : null;
      })(),
    }));
    log(`first frame after ${first.ms != null ? seconds(first.ms) : '?'}; viewport ${first.css.join('x')} at ×${first.dpr}, drawing buffer ${first.canvas?.join('x')}`);
    check(first.canvas, 'the page has no <canvas id="canvas">');
    const ratio = drawingRatio(first.css[0], first.css[1]);
    check(
      Math.abs(first.canvas[0] - first.css[0] * ratio) <= 2 && Math.abs(first.canvas[1] - first.css[1] * ratio) <= 2,
      `the drawing buffer ${first.canvas.join('x')} is not the viewport ${first.css.join('x')} × ${ratio.toFixed(3)} (software WebGL, device pixel ratio ${first.dpr})`,
    );
    const main = await game.waitState('the main window open', (s) => s.state === 'Main' && hasWindow(s, 'MainWindow'), 60_000);
    check(main.Level === 1, `a fresh browser profile starts at Level ${main.Level}, not 1`);
    if (first.ms != null) {
      // The start-up's steps in the order they came (seconds since navigation): the script
      // running, everything loaded, main, its WebGL context, the renderer, the scene, the first
      // frame's start and end.
      const steps = Object.entries(first.timing || {})
        .sort((a, b) => a[1] - b[1])
        .map(([k, v]) => `${k} ${(v / 1000).toFixed(2)}`)
        .join(', ');
      figures.push(`first drawn frame ${(first.ms / 1000).toFixed(2)} s (${steps})`);
    }
    await game.buttonPoint('Win_MainWindow/Root/btnStart');
    checkDrawn(await game.screenshot('main-window'), 'the main window');
    let wakeLock = false;
    if (!o.selfTest) {
      const sent = server.bytesSent;
      await game.waitFor('the page kept for offline play', () => caches.keys(), (k) => Array.isArray(k) && k.length === 1, 60_000);
      figures.push(`first load sent ${(sent / 1e6).toFixed(2)} MB (${((server.bytesSent - sent) / 1e3).toFixed(0)} kB more for the offline cache)`);
      await checkManifest(game, browser);
      await checkScreenFit(game);
      // The screen wake lock, where the browser grants it.
      try {
        await game.cdp.send('Browser.grantPermissions', { origin: server.url.replace(/\/$/, ''), permissions: ['wakeLockScreen'] });
        wakeLock = true;
      } catch (e) {
        log(`screen wake lock: the browser does not grant it here (${e.message}); not checked`);
      }
      if (wakeLock) check((await pageView(page)).wakeLock === 'off', 'the screen wake lock is held in the main window');
    }
    const mainAt = Date.now();

    // Start, then throw by touch until the level is over.
    await game.tap('Win_MainWindow/Root/btnStart');
    await game.waitState('the battle after start', (s) => s.state === 'Battle' && s.knife?.state === 'ready', 60_000);
    if (wakeLock) {
      await game.waitFor('the screen wake lock held in battle', () => window.slingslicePage.wakeLock, (v) => v === 'held', 10_000);
      log('screen wake lock: held in battle');
    }
    let s = null;
    for (let i = 0; i < throws.length; ++i) {
      s = await playThrow(game, throws[i], i + 1, i === 0);
      if (s.state !== 'Battle') break;
    }
    if (s.state === 'Battle') {
      await game.screenshot('after-the-throws');
      throw new Failure(`level 1 is not over after the ${throws.length} throws the autoplayer chose (gold ${s.level?.Gold})`);
    }
    const over = await game.waitState('the game-over window', (x) => hasWindow(x, 'GameOverWindow'), 60_000);
    // The window as it settles: once its button takes a press, and a second later.
    await game.buttonPoint(over.level?.IsSucceed ? 'Win_GameOverWindow/Root/View_WinView/btnNext' : 'Win_GameOverWindow/Root/View_LoseView/btnReplay');
    await game.screenshot('game-over');
    await game.frames(60);
    await game.screenshot('game-over-later');
    check(over.level?.IsSucceed, `level 1 was lost in the browser with the autoplayer's throws (gold ${over.level?.Gold}); the desktop program won with them`);
    if (!o.selfTest) {
      // The vibration switch is on in a fresh save: the final wall and the strike each asked the
      // browser for one buzz (the page keeps every request, whether or not the browser vibrates).
      const buzzes = await game.page.evaluate(() => window.slingsliceVibrations || []);
      check(JSON.stringify(buzzes) === '[50,80]', `the win asked for the vibrations [${buzzes}], not [50,80] (final wall, target)`);
      log(`vibrations asked for: ${buzzes.join(', ')} ms`);
    }
    const wall = (Date.now() - mainAt) / 1000;
    const sim = over.sim_seconds != null && main.sim_seconds != null ? over.sim_seconds - main.sim_seconds : null;
    log(`level 1 played in ${wall.toFixed(1)} s: ${over.frame - main.frame} frames (${((over.frame - main.frame) / wall).toFixed(1)} a second)${sim != null ? `, ${sim.toFixed(1)} s of game time` : ''}`);
    figures.push(`level 1 at ${((over.frame - main.frame) / wall).toFixed(1)} frames a second`);
    if (wakeLock) {
      await game.waitFor('the screen wake lock let go at the game over', () => window.slingslicePage.wakeLock, (v) => v === 'off', 10_000);
      log('screen wake lock: let go at the game over');
    }

    // Next: the game saves the new level; a reload must find it.
    await game.tap('Win_GameOverWindow/Root/View_WinView/btnNext');
    const next = await game.waitState('the battle of the next level', (x) => x.state === 'Battle' && x.Level === 2, 60_000);
    await game.frames(30);
    log(`level 1 won with gold ${over.level.Gold}; now Level ${next.Level}, LogLevel ${next.LogLevel}`);

    const reloaded = await page.reload({ waitUntil: 'load', timeout: 120_000 });
    check(reloaded?.ok(), `the reload of ${server.url + o.page} answered ${reloaded?.status()}`);
    await game.waitFor('the first drawn frame after the reload', () => window.slingslice?.ready === true, (v) => v === true, 180_000);
    const again = await game.waitState('the main window after the reload', (x) => x.state === 'Main' && hasWindow(x, 'MainWindow'), 60_000);
    checkDrawn(await game.screenshot('after-reload'), 'the main window after the reload');
    check(
      again.Level === next.Level && again.LogLevel === next.LogLevel,
      `the reload lost the progress: Level ${again.Level}, LogLevel ${again.LogLevel} (saved: ${next.Level}, ${next.LogLevel})`,
    );
    log(`after the reload: Level ${again.Level}, LogLevel ${again.LogLevel}, kept`);
    await game.tap('Win_MainWindow/Root/btnStart');
    await game.waitState('the battle after the reload', (x) => x.state === 'Battle' && x.knife?.state === 'ready', 60_000);
    await game.frames(30);
    checkDrawn(await game.screenshot('battle-after-reload'), 'the battle after the reload');
    // The battle's frame rate with the knife at rest, over five seconds.
    const f0 = await game.state();
    const t0 = Date.now();
    await sleep(5000);
    const f1 = await game.state();
    figures.push(`battle at ${((f1.frame - f0.frame) / ((Date.now() - t0) / 1000)).toFixed(1)} frames a second (knife at rest)`);

    if (!o.selfTest) {
      await checkHideShow(game, wakeLock);
      const s2 = await checkLostContext(game, throws[0]);
      log(`after the restore the throw ended "${s2.state}"`);
      await checkOffline(game, browser, server, cut, throws[0]);
      await checkUpdate(game, server, o.dir);
      // Everything above, the lost context included, is play the game takes in its stride.
      const errors = consoleLines.filter((l) => /^\[(error|pageerror|crash)\]/.test(l));
      check(!errors.length, `the game logged errors while it played: ${errors.join(' | ')}`);
      // The error pages, one at a time: the game's page is closed first.
      await page.close();
      game = null;
      const url = server.url + o.page;
      await checkErrorPage(
        browser,
        url,
        o.shots,
        '95-no-webgl2',
        () => {
          const get = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
            return type === 'webgl2' ? null : get.call(this, type, ...rest);
          };
        },
        /needs WebGL 2/,
      );
      await checkErrorPage(browser, url, o.shots, '96-no-webassembly', () => delete window.WebAssembly, /needs WebAssembly/);
      await checkStorageRefused(browser, url, o.shots);
      await checkGpuPage(browser, url, o.shots);
    }
    log(`figures: ${figures.join('; ')}`);
  } catch (e) {
    if (game) {
      try {
        await game.screenshot('failure');
        log(`state at the failure: ${JSON.stringify(await game.state()).slice(0, 2000)}`);
      } catch {
        // the page may be gone
      }
    }
    throw e;
  } finally {
    writeFileSync(join(o.shots, 'console.txt'), consoleLines.join('\n') + '\n');
    if (browser) await browser.close().catch(() => {});
    await server.close();
    process.off('exit', removeProfile);
    removeProfile();
  }
}

const options = parseArgs(process.argv);
// A page stuck in a loop never answers the probes, and nothing then times out: the whole run has
// a limit of its own (SLINGSLICE_WEB_TEST_LIMIT seconds, default 20 minutes). Playwright kills
// the browser when the process exits.
const limitMs = Number(process.env.SLINGSLICE_WEB_TEST_LIMIT || 1200) * 1000;
setTimeout(() => {
  console.error(`browser test: FAILED: not finished within ${seconds(limitMs)} (the page stopped answering?)`);
  console.error(`browser test: screenshots in ${options.shots}`);
  process.exit(1);
}, limitMs).unref();
try {
  await run(options);
  log(`passed in ${seconds(Date.now() - started)}; screenshots in ${options.shots}`);
} catch (e) {
  const what = e instanceof Failure ? e.message : e.stack || String(e);
  console.error(`browser test: FAILED after ${seconds(Date.now() - started)}: ${what}`);
  console.error(`browser test: screenshots and the page's console in ${options.shots}`);
  process.exit(1);
}
