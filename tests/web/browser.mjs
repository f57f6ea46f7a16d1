// The browser the web tests drive: where Debian's Chromium is, the flags it runs with (headless,
// WebGL 2 on SwiftShader, no background traffic) and the phone-sized touch screen it shows the
// page on. Shared by the browser test (run.mjs) and the page's figures (figures.mjs), so that
// both measure the same browser.
import { accessSync, constants, readFileSync } from 'node:fs';
import { delimiter, join } from 'node:path';

/// A fault the run reports as its one line (no stack).
export class Failure extends Error {}

export function isExecutable(file) {
  try {
    accessSync(file, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

/// $SLINGSLICE_CHROMIUM, else the chromium on the PATH (Debian's launcher script is skipped for
/// the program it starts, so that only CHROMIUM_ARGS apply).
export function findChromium() {
  const given = process.env.SLINGSLICE_CHROMIUM;
  if (given) {
    if (!isExecutable(given)) throw new Failure(`SLINGSLICE_CHROMIUM=${given} is not an executable file`);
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

export async function loadPlaywright(here) {
  try {
    return await import('playwright-core');
  } catch (e) {
    throw new Failure(`playwright-core is not installed in ${here} (run scripts/install-browser-deps.sh): ${e.message}`);
  }
}

export const CHROMIUM_ARGS = [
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
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
