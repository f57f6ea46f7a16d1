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

const hasWindow = (s, name) => Array.isArray(s?.windows) && s.windows.some((w) => String(w).replace(/^Win_/, '') === name);
const state = (page) => page.evaluate(() => (window.slingslice?.ready ? window.slingslice.state() : null));

/// Runs `work(browser, page)` on `url`, loaded in a browser with a fresh profile (nothing cached,
/// as at a first visit); the browser and its profile go afterwards.
async function inFreshProfile(chromium, executablePath, url, work) {
  const profile = mkdtempSync(join(tmpdir(), 'slingslice-figures-'));
  const browser = await chromium.launchPersistentContext(profile, { executablePath, headless: true, args: CHROMIUM_ARGS, ...PHONE });
  try {
    const page = browser.pages()[0] || (await browser.newPage());
    await page.goto(url, { waitUntil: 'load', timeout: 120_000 });
    return await work(browser, page);
  } finally {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  }
}

function measure(chromium, executablePath, url, seconds, shot) {
  return inFreshProfile(chromium, executablePath, url, async (browser, page) => {
    await poll(page, 'the first frame', () => window.slingslice?.ready === true, (v) => v === true, 120_000);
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
  writeFileSync(join(floorDir, 'floor.js'), 'window.floorScript = performance.now();\n');
  const floorServer = await serveFolder(floorDir, {});
  const servers = await Promise.all(o.dirs.map((d) => serveFolder(d, {})));
  const results = o.dirs.map(() => []);
  const floors = [];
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
    }
  } finally {
    await Promise.all([...servers, floorServer].map((s) => s.close()));
    rmSync(floorDir, { recursive: true, force: true });
  }
  console.log(`figures: floor: a blank page's script runs at ${range(floors, 2, ' s')} over ${floors.length} fresh profiles`);
  for (let i = 0; i < o.dirs.length; ++i) {
    const v = results[i];
    console.log(
      `figures: ${o.dirs[i]}: first drawn frame ${range(v.map((m) => m.ms / 1000), 2, ' s')}, ` +
        `battle ${range(v.map((m) => m.fps), 1, ' fps')} over ${v.length} fresh profiles`,
    );
  }
} catch (e) {
  console.error(`figures: FAILED: ${e instanceof Failure ? e.message : e.stack || e}`);
  process.exit(1);
}
