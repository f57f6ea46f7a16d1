// The page's figures, for one or more builds of it side by side: each run opens every folder in
// turn, in a fresh browser profile (nothing cached, as at a first visit), and reads the first
// drawn frame with its steps (window.slingslice.timing), taps START and counts the battle's
// frames with the knife at rest. The same browser, flags and phone screen as the browser test.
//
//   node figures.mjs [--runs N] [--seconds S] [--shots FOLDER] FOLDER [FOLDER ...]
//
// N runs (default 5), S seconds of battle (default 8); --shots: the first run's main window and
// battle of each page as PNG files there. Each folder is served on a port of its
// own. Run it on the cores to measure, e.g. `taskset -c 0,1 node tests/web/figures.mjs ...`.
// Prints one line per page load and, per folder, the ranges and medians.
// The floor, in every run too: a blank page whose one script is a file of its own, served and
// opened the same way. When that script runs is what the browser takes before any page's script
// can start; the game's first frame cannot come sooner.
// Each run also loads the floor and every page once more in a browser with no debugger attached,
// as a player's is: Playwright's connection (its protocol traffic, the phone's emulation, its own
// scripts in the page) takes from the page's two cores while it starts. That browser is started
// on a launcher page of another site, which asks for the page once the browser has settled; the
// page's first frame (its console line, which the browser writes to its standard error) is the
// figure. Its window is headless Chromium's narrowest, 500 CSS pixels wide.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { CHROMIUM_ARGS, Failure, findChromium, loadPlaywright, PHONE } from './browser.mjs';
import { serveFolder } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));

function parseArgs(argv) {
  const o = { runs: 5, seconds: 8, dirs: [], shots: null };
  for (let i = 2; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--runs') o.runs = Number(argv[++i]);
    else if (a === '--seconds') o.seconds = Number(argv[++i]);
    else if (a === '--shots') o.shots = resolve(argv[++i]);
    else if (a.startsWith('--')) throw new Failure(`unknown option ${a}`);
    else o.dirs.push(resolve(a));
  }
  if (!o.dirs.length || !(o.runs > 0) || !(o.seconds > 0))
    throw new Failure('usage: node figures.mjs [--runs N] [--seconds S] FOLDER [FOLDER ...]');
  return o;
}

async function poll(page, what, probe, ok, timeoutMs, arg) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const v = await page.evaluate(probe, arg).catch(() => null);
    if (ok(v)) return v;
    if (Date.now() > until) throw new Failure(`${what}: not within ${timeoutMs / 1000} s`);
    await new Promise((r) => setTimeout(r, 25));
  }
}

/// Resolves as `promise` does, or fails once `timeoutMs` have passed.
async function within(promise, what, timeoutMs) {
  let timer = null;
  const late = new Promise((_, no) => {
    timer = setTimeout(() => no(new Failure(`${what}: not within ${timeoutMs / 1000} s`)), timeoutMs);
  });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

const hasWindow = (s, name) => Array.isArray(s?.windows) && s.windows.some((w) => String(w).replace(/^Win_/, '') === name);
const state = (page) => page.evaluate(() => (window.slingslice?.ready ? window.slingslice.state() : null));

/// Runs `work(browser, page)` on `url`, loaded in a browser with a fresh profile (nothing cached,
/// as at a first visit); the browser and its profile go afterwards. `prepare(page)` runs before
/// the page is asked for.
async function inFreshProfile(chromium, executablePath, url, work, prepare = null) {
  const profile = mkdtempSync(join(tmpdir(), 'slingslice-figures-'));
  const browser = await chromium.launchPersistentContext(profile, { executablePath, headless: true, args: CHROMIUM_ARGS, ...PHONE });
  try {
    const page = browser.pages()[0] || (await browser.newPage());
    if (prepare) prepare(page);
    await page.goto(url, { waitUntil: 'load', timeout: 120_000 });
    return await work(browser, page);
  } finally {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  }
}

function measure(chromium, executablePath, url, seconds, shot) {
  // Nothing is asked of the page before its first frame: the page's log line says when it came.
  // Asking (page.evaluate) brings Playwright's own script into the page and runs it on the page's
  // main thread: the harness's work, not the page's.
  let drawn = null;
  const prepare = (page) => {
    drawn = new Promise((ok) => page.on('console', (m) => /^WEB: first frame drawn /.test(m.text()) && ok()));
  };
  return inFreshProfile(chromium, executablePath, url, async (browser, page) => {
    await within(drawn, 'the first frame', 120_000);
    const first = await page.evaluate(() => ({
      timing: window.slingslice.timing,
      ms: window.slingslice.firstFrameMs,
      canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    }));
    await poll(page, 'the main window', () => window.slingslice.state(), (s) => s?.state === 'Main' && hasWindow(s, 'MainWindow'), 60_000);
    const start = await poll(page, 'START taking a press', () => window.slingslice.buttonPoint('Win_MainWindow/Root/btnStart'), (p) => p && typeof p.x === 'number', 60_000);
    if (shot) await page.screenshot({ path: `${shot}-main.png` });
    const cdp = await browser.newCDPSession(page);
    const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] : [] });
    await touch('touchStart', start);
    await new Promise((r) => setTimeout(r, 100));
    await touch('touchEnd', null);
    await poll(page, 'the battle', () => window.slingslice.state(), (s) => s?.state === 'Battle' && s.knife?.state === 'ready', 60_000);
    const settle = (await state(page)).frame;
    await poll(page, 'the battle settling', () => window.slingslice.state(), (s) => s.frame >= settle + 30, 60_000);
    const f0 = await state(page);
    const t0 = Date.now();
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const f1 = await state(page);
    const fps = (f1.frame - f0.frame) / ((Date.now() - t0) / 1000);
    if (shot) await page.screenshot({ path: `${shot}-battle.png` });
    return { ...first, fps };
  }, prepare);
}

// Chromium's switches for the loads with no debugger attached: the browser test's, and those of
// Playwright's own that keep a browser from doing other work while it starts.
const PLAIN_ARGS = [
  ...CHROMIUM_ARGS,
  '--headless',
  '--no-sandbox',
  '--hide-scrollbars',
  '--mute-audio',
  '--disable-field-trial-config',
  '--disable-background-timer-throttling',
  '--disable-backgrounding-occluded-windows',
  '--disable-renderer-backgrounding',
  '--disable-extensions',
  '--no-default-browser-check',
  '--disable-dev-shm-usage',
  '--password-store=basic',
  '--disable-hang-monitor',
  '--window-size=390,844',
  '--enable-logging=stderr',
  '--v=0',
];
const LAUNCH_PAGE =
  '<!doctype html><html><head><meta charset="utf-8"><title>launch</title></head><body><script>' +
  'setTimeout(function () { location.href = decodeURIComponent(location.hash.slice(1)); }, 1500);</script></body></html>\n';

/// Milliseconds since navigation that a fresh browser with no debugger attached logs for `url`:
/// the first number after `pattern` in a console line (Chromium logs them on standard error).
function plainLoad(executablePath, launcherUrl, url, pattern, timeoutMs = 60_000) {
  return new Promise((ok, fail) => {
    const profile = mkdtempSync(join(tmpdir(), 'slingslice-figures-plain-'));
    const args = [...PLAIN_ARGS, `--user-data-dir=${profile}`, `${launcherUrl}#${encodeURIComponent(url)}`];
    // A process group of its own: the browser's helpers go with it.
    const browser = spawn(executablePath, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    let text = '';
    let done = false;
    const finish = (ms) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      try {
        process.kill(-browser.pid, 'SIGKILL');
      } catch {}
      setTimeout(() => {
        rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
        if (ms == null) fail(new Failure(`${url} with no debugger attached: no "${pattern.source}" line within ${timeoutMs / 1000} s`));
        else ok(ms);
      }, 300);
    };
    const timer = setTimeout(() => finish(null), timeoutMs);
    browser.stderr.on('data', (d) => {
      text += d;
      const m = text.match(pattern);
      if (m) finish(Number(m[1]));
    });
    browser.on('error', () => finish(null));
  });
}

const FLOOR_PAGE =
  '<!doctype html><html><head><meta charset="utf-8"><title>floor</title></head><body><canvas id="canvas"></canvas>' +
  '<script src="floor.js" async></script></body></html>\n';

/// When the blank page's script ran, in seconds since navigation, in a fresh profile.
function measureFloor(chromium, executablePath, url) {
  return inFreshProfile(chromium, executablePath, url, async (browser, page) => {
    const ms = await poll(page, 'the blank page\'s script', () => window.floorScript, (v) => typeof v === 'number', 60_000);
    return ms / 1000;
  });
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const range = (v, digits, unit) => `${Math.min(...v).toFixed(digits)}–${Math.max(...v).toFixed(digits)}${unit} (median ${median(v).toFixed(digits)})`;

try {
  const o = parseArgs(process.argv);
  const { chromium } = await loadPlaywright(here);
  if (o.shots) mkdirSync(o.shots, { recursive: true });
  const executablePath = findChromium();
  const floorDir = mkdtempSync(join(tmpdir(), 'slingslice-floor-'));
  writeFileSync(join(floorDir, 'index.html'), FLOOR_PAGE);
  writeFileSync(join(floorDir, 'floor.js'), "window.floorScript = performance.now();\nconsole.log('floor: script at ' + window.floorScript);\n");
  writeFileSync(join(floorDir, 'launch.html'), LAUNCH_PAGE);
  const floorServer = await serveFolder(floorDir, {});
  // Another site than the pages' (127.0.0.1): the page then starts in a renderer of its own, as it
  // does when Playwright asks for it from a blank tab.
  const launcher = await serveFolder(floorDir, { host: '127.0.0.2' });
  const servers = await Promise.all(o.dirs.map((d) => serveFolder(d, {})));
  const results = o.dirs.map(() => []);
  const floors = [];
  const plainFloors = [];
  const plainFirst = o.dirs.map(() => []);
  try {
    for (let r = 0; r < o.runs; ++r) {
      floors.push(await measureFloor(chromium, executablePath, `${floorServer.url}index.html`));
      console.log(`figures: run ${r + 1} floor: a blank page's script runs at ${floors[r].toFixed(2)} s`);
      for (let i = 0; i < o.dirs.length; ++i) {
        const shot = o.shots && r === 0 ? join(o.shots, basename(o.dirs[i])) : null;
        const m = await measure(chromium, executablePath, `${servers[i].url}slingslice.html`, o.seconds, shot);
        results[i].push(m);
        const t = m.timing;
        const s = (a, b) => (a != null && b != null ? ((b - a) / 1000).toFixed(2) : '?');
        const steps = Object.entries(t)
          .sort((a, b) => a[1] - b[1])
          .map(([k, v]) => `${k} ${(v / 1000).toFixed(2)}`)
          .join(', ');
        console.log(`figures:   steps: ${steps}`);
        console.log(
          `figures: run ${r + 1} ${basename(o.dirs[i])}: first frame ${(m.ms / 1000).toFixed(2)} s (script ${s(0, t.script)}, ` +
            `loaded +${s(t.script, t.loaded)}, to the frame +${s(t.loaded, m.ms)}), drawing buffer ${m.canvas.join('x')}, battle ${m.fps.toFixed(1)} fps`,
        );
      }
      const launch = `${launcher.url}launch.html`;
      plainFloors.push((await plainLoad(executablePath, launch, `${floorServer.url}index.html`, /floor: script at ([\d.]+)/)) / 1000);
      const plain = [];
      for (let i = 0; i < o.dirs.length; ++i) {
        plainFirst[i].push((await plainLoad(executablePath, launch, `${servers[i].url}slingslice.html`, /WEB: first frame drawn (\d+) ms/)) / 1000);
        plain.push(`${basename(o.dirs[i])} first frame ${plainFirst[i][r].toFixed(2)} s`);
      }
      console.log(`figures: run ${r + 1} with no debugger attached: floor ${plainFloors[r].toFixed(2)} s, ${plain.join(', ')}`);
    }
  } finally {
    await Promise.all([...servers, floorServer, launcher].map((s) => s.close()));
    rmSync(floorDir, { recursive: true, force: true });
  }
  console.log(`figures: floor: a blank page's script runs at ${range(floors, 2, ' s')} over ${floors.length} fresh profiles`);
  console.log(`figures: floor with no debugger attached: ${range(plainFloors, 2, ' s')}`);
  for (let i = 0; i < o.dirs.length; ++i) {
    const v = results[i];
    console.log(
      `figures: ${o.dirs[i]}: first drawn frame ${range(v.map((m) => m.ms / 1000), 2, ' s')}, ` +
        `battle ${range(v.map((m) => m.fps), 1, ' fps')} over ${v.length} fresh profiles`,
    );
    console.log(`figures: ${o.dirs[i]}: first drawn frame with no debugger attached ${range(plainFirst[i], 2, ' s')}`);
  }
} catch (e) {
  console.error(`figures: FAILED: ${e instanceof Failure ? e.message : e.stack || e}`);
  process.exit(1);
}
