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
// The throws are the ones the desktop program's autoplayer chooses for level 1 (it is run once,
// headless, with a fresh data folder: --desktop, default $SLINGSLICE_DESKTOP or build/slingslice),
// or those given with --throws. Screenshots and the page's console go to FOLDER/test-shots/.
// --self-test runs the same steps against a small stand-in page (fixtures/harness-selftest.html)
// to check the harness and the browser without the game. The whole run fails after
// $SLINGSLICE_WEB_TEST_LIMIT seconds (default 1200).
//
// Chromium: $SLINGSLICE_CHROMIUM, else `chromium` on the PATH (Debian's launcher script is
// skipped for the program it starts, so that only the flags below apply). WebGL 2 runs on
// SwiftShader, Chromium's software renderer (through ANGLE's Vulkan back end). Debian's
// chromium 156 falls back to it under --disable-gpu even without flags; --use-angle=swiftshader
// and --enable-unsafe-swiftshader (playwright passes the latter too) ask for it outright, in case
// the fallback rules change. --use-gl=swiftshader is not used: without the unsafe flag it leaves
// the page with no WebGL at all.
import { spawnSync } from 'node:child_process';
import { accessSync, constants, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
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

class Failure extends Error {}
function check(ok, message) {
  if (!ok) throw new Failure(message);
}

// ---------------------------------------------------------------- the browser

function isExecutable(file) {
  try {
    accessSync(file, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

function findChromium() {
  const given = process.env.SLINGSLICE_CHROMIUM;
  if (given) {
    check(isExecutable(given), `SLINGSLICE_CHROMIUM=${given} is not an executable file`);
    return given;
  }
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    const file = join(folder || '.', 'chromium');
    if (!isExecutable(file)) continue;
    // Debian's /usr/bin/chromium is a shell script that adds its own flags (extensions, GPU
    // rasterisation) and starts /usr/lib/chromium/chromium.
    const head = readFileSync(file).subarray(0, 2).toString('latin1');
    if (head === '#!' && isExecutable('/usr/lib/chromium/chromium')) return '/usr/lib/chromium/chromium';
    return file;
  }
  throw new Failure(
    'no chromium on the PATH (install it with scripts/install-browser-deps.sh, or set SLINGSLICE_CHROMIUM)',
  );
}

async function loadPlaywright() {
  try {
    return await import('playwright-core');
  } catch (e) {
    throw new Failure(
      `playwright-core is not installed in ${here} (run scripts/install-browser-deps.sh): ${e.message}`,
    );
  }
}

const CHROMIUM_ARGS = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
];

// A phone held upright: an iPhone 12-sized screen at twice the pixels, touch only.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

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
    check(share > 0.05, `the runway looks the same before the throw and in flight (${(share * 100).toFixed(1)}% of it changed): ${shotBefore.file}, ${shotFlying.file}`);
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

async function run(o) {
  mkdirSync(o.shots, { recursive: true });
  for (const f of readdirSync(o.shots)) if (/^\d\d-.*\.png$/.test(f)) rmSync(join(o.shots, f));
  const throws = o.throws || planThrows(o.desktop);
  log(`throws for level 1: ${throws.map((t) => `(${t.dx}, ${t.dz})`).join(' ')}`);

  const { chromium } = await loadPlaywright();
  const executablePath = findChromium();
  const consoleLines = [];
  // Files the page asked for and did not get are worth seeing next to its console.
  const server = await serveFolder(o.dir, {
    log: (line) => {
      if (!line.startsWith('200 ')) consoleLines.push(`[server] ${line}`);
    },
  });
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
      css: [innerWidth, innerHeight],
      dpr: devicePixelRatio,
      canvas: (() => {
        const c = document.getElementById('canvas');
        return c ? [c.width, c.height] : null;
      })(),
    }));
    log(`first frame after ${first.ms != null ? seconds(first.ms) : '?'}; viewport ${first.css.join('x')} at ×${first.dpr}, drawing buffer ${first.canvas?.join('x')}`);
    check(first.canvas, 'the page has no <canvas id="canvas">');
    check(
      Math.abs(first.canvas[0] - first.css[0] * first.dpr) <= 2 && Math.abs(first.canvas[1] - first.css[1] * first.dpr) <= 2,
      `the drawing buffer ${first.canvas.join('x')} is not the viewport ${first.css.join('x')} × ${first.dpr}`,
    );
    const main = await game.waitState('the main window open', (s) => s.state === 'Main' && hasWindow(s, 'MainWindow'), 60_000);
    check(main.Level === 1, `a fresh browser profile starts at Level ${main.Level}, not 1`);
    const mainAt = Date.now();
    await game.buttonPoint('Win_MainWindow/Root/btnStart');
    checkDrawn(await game.screenshot('main-window'), 'the main window');

    // Start, then throw by touch until the level is over.
    await game.tap('Win_MainWindow/Root/btnStart');
    await game.waitState('the battle after start', (s) => s.state === 'Battle' && s.knife?.state === 'ready', 60_000);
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
