// Checks of the browser test's own parts that the browser run cannot tell apart from a fault of
// the page: the PNG reader behind the screenshot checks, and the static server.
// Run: node --test tests/web/
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { deflateSync, gunzipSync, gzipSync } from 'node:zlib';
import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { colourStats, decodePng, differingShare } from './png.mjs';
import { serveFolder } from './serve.mjs';

// ---- a PNG writer for the reader's tests: every row with the filter asked for

function crc32(buf) {
  let c = ~0;
  for (const b of buf) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])));
  return Buffer.concat([head, body, crc]);
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

/// `pixels`: rows of channel bytes; `filters`: the filter of each row.
function encodePng(width, height, channels, pixels, filters) {
  const colour = { 1: 0, 2: 4, 3: 2, 4: 6 }[channels];
  const stride = width * channels;
  const raw = [];
  for (let y = 0; y < height; ++y) {
    const f = filters[y % filters.length];
    raw.push(f);
    for (let i = 0; i < stride; ++i) {
      const x = pixels[y * stride + i];
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      const pred = [0, a, b, (a + b) >> 1, paeth(a, b, c)][f];
      raw.push((x - pred) & 0xff);
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = colour;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(Buffer.from(raw))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

test('the PNG reader undoes every row filter, for each colour type', () => {
  const w = 7, h = 6;
  for (const channels of [1, 2, 3, 4]) {
    // Values that wrap around 255 under each predictor.
    const pixels = Array.from({ length: w * h * channels }, (_, i) => (i * 97 + (i % 5) * 31 + 200) & 0xff);
    for (const filters of [[0], [1], [2], [3], [4], [4, 3, 2, 1, 0, 4]]) {
      const img = decodePng(encodePng(w, h, channels, pixels, filters));
      assert.equal(img.width, w);
      assert.equal(img.height, h);
      for (let p = 0; p < w * h; ++p) {
        const px = pixels.slice(p * channels, (p + 1) * channels);
        const want =
          channels === 1 ? [px[0], px[0], px[0], 255]
          : channels === 2 ? [px[0], px[0], px[0], px[1]]
          : channels === 3 ? [...px, 255]
          : px;
        assert.deepEqual([...img.data.subarray(p * 4, p * 4 + 4)], want, `channels ${channels}, filters ${filters}, pixel ${p}`);
      }
    }
  }
});

test('the PNG reader refuses what it does not read instead of returning wrong pixels', () => {
  const good = encodePng(2, 2, 3, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], [0]);
  const sixteen = Buffer.from(good);
  sixteen[8 + 8 + 8] = 16; // IHDR bit depth
  const cases = [
    ['not a PNG', Buffer.from('GIF89a........')],
    ['16-bit', sixteen],
    ['cut short', good.subarray(0, good.length - 20)],
  ];
  for (const [name, buf] of cases) assert.throws(() => decodePng(buf), Error, name);
});

test('blank and drawn screens, changed and unchanged regions', () => {
  const w = 40, h = 40;
  const flat = decodePng(encodePng(w, h, 3, Array(w * h * 3).fill(90), [0]));
  const drawn = [];
  for (let y = 0; y < h; ++y) for (let x = 0; x < w; ++x) drawn.push(x * 6, y * 6, (x * y) & 0xff);
  const scene = decodePng(encodePng(w, h, 3, drawn, [4]));
  assert.equal(colourStats(flat).distinct, 1);
  assert.equal(colourStats(flat).topShare, 1);
  assert.ok(colourStats(scene).distinct > 100);
  assert.ok(colourStats(scene).topShare < 0.1);

  // The scene with its top half painted over: the top differs, the bottom does not.
  const painted = drawn.slice();
  for (let i = 0; i < (w * h * 3) / 2; ++i) painted[i] = 255 - painted[i];
  const half = decodePng(encodePng(w, h, 3, painted, [1]));
  assert.equal(differingShare(scene, scene), 0);
  assert.equal(differingShare(scene, half, { x0: 0, y0: 0.5, x1: 1, y1: 1 }), 0);
  assert.ok(differingShare(scene, half, { x0: 0, y0: 0, x1: 1, y1: 0.5 }) > 0.8);
  assert.throws(() => differingShare(scene, decodePng(encodePng(2, 2, 1, [0, 0, 0, 0], [0]))));
});

/// A GET with the path sent as it stands (fetch would tidy the dots away first).
function get(port, path, headers = {}) {
  return new Promise((ok, fail) => {
    request({ host: '127.0.0.1', port, path, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () =>
        ok({ status: res.statusCode, type: res.headers['content-type'], headers: res.headers, body: Buffer.concat(parts) }),
      );
    })
      .on('error', fail)
      .end();
  });
}

test('the server sends each file with its MIME type and refuses paths out of its folder', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'slingslice-serve-'));
  mkdirSync(join(dir, 'site'));
  writeFileSync(join(dir, 'site', 'slingslice.html'), '<canvas id="canvas"></canvas>');
  writeFileSync(join(dir, 'site', 'slingslice.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(join(dir, 'site', 'slingslice.js'), '// js');
  writeFileSync(join(dir, 'site', 'slingslice.data'), Buffer.alloc(3));
  writeFileSync(join(dir, 'secret.txt'), 'outside');
  const s = await serveFolder(join(dir, 'site'));
  try {
    const cases = [
      ['slingslice.wasm', 200, 'application/wasm'],
      ['slingslice.html', 200, 'text/html; charset=utf-8'],
      ['slingslice.js', 200, 'text/javascript; charset=utf-8'],
      ['slingslice.data', 200, 'application/octet-stream'],
      ['missing.wasm', 404, null],
      ['../secret.txt', 404, null], // the server's URL parser drops a plain "..": not found inside
      ['%2e%2e/secret.txt', 404, null],
      ['%2e%2e%2fsecret.txt', 403, null],
      ['a/..%2f..%2fsecret.txt', 403, null],
    ];
    for (const [path, status, type] of cases) {
      const r = await get(s.port, '/' + path);
      assert.equal(r.status, status, path);
      if (type) assert.equal(r.type, type, path);
      assert.ok(!r.body.toString().includes('outside'), `${path} leaked a file outside the folder`);
    }
    assert.deepEqual([...(await get(s.port, '/slingslice.wasm')).body], [0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]);
  } finally {
    await s.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the server sends the gzip copy to a browser that takes it, confirms a current copy, cuts off while offline and switches folders', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'slingslice-serve-'));
  for (const site of ['a', 'b']) {
    mkdirSync(join(dir, site));
    writeFileSync(join(dir, site, 'slingslice.js'), `// build ${site} `.repeat(100));
  }
  writeFileSync(join(dir, 'a', 'slingslice.js.gz'), gzipSync(Buffer.from('// build a '.repeat(100))));
  writeFileSync(join(dir, 'a', 'manifest.webmanifest'), '{}');
  const s = await serveFolder(join(dir, 'a'));
  try {
    const plain = await get(s.port, '/slingslice.js');
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.equal(plain.body.toString(), '// build a '.repeat(100));
    const packed = await get(s.port, '/slingslice.js', { 'Accept-Encoding': 'gzip, deflate' });
    assert.equal(packed.headers['content-encoding'], 'gzip');
    assert.equal(Number(packed.headers['content-length']), packed.body.length);
    assert.equal(gunzipSync(packed.body).toString(), plain.body.toString());
    assert.equal((await get(s.port, '/manifest.webmanifest')).type, 'application/manifest+json; charset=utf-8');

    const again = await get(s.port, '/slingslice.js', { 'If-None-Match': plain.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);

    const sent = s.bytesSent;
    s.setOffline(true);
    await assert.rejects(get(s.port, '/slingslice.js'), 'a request while offline is cut off');
    assert.equal(s.bytesSent, sent);
    s.setOffline(false);
    s.setFolder(join(dir, 'b'));
    const b = await get(s.port, '/slingslice.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': plain.headers.etag });
    assert.equal(b.status, 200, 'the other folder\'s file is not the copy the browser has');
    assert.equal(b.body.toString(), '// build b '.repeat(100));
    assert.equal(s.bytesSent, sent + b.body.length);
  } finally {
    await s.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
