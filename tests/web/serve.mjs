// A small static file server for the web build, on the loopback interface only.
//
// It serves one folder with the MIME types the page needs (application/wasm above all, so that
// the browser can compile the module while it streams in), no caching (a rebuilt page is the
// page you get on reload), and the two cross-origin isolation headers, so that a build that uses
// shared memory works as well as one that does not. Paths that leave the folder are refused.
// A file with a gzip-compressed copy beside it (FILE.gz, as the web build writes them) is sent
// compressed to a browser that takes gzip. Each file has an ETag (inode, size and time), so the
// browser's copy is confirmed rather than sent again. For the browser test the server can also stand in
// for a network that is gone (every request is cut off) and switch to another folder.
//
// As a program:  node serve.mjs [FOLDER] [PORT]   (defaults: ../../build-web, 8080; port 0
// picks a free one). It prints the address it listens on and serves until stopped.
import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
};

/// Starts serving `folder` on 127.0.0.1:`port` (0: a free port). Resolves to
/// { server, port, url, close(), setFolder(f), setOffline(on), bytesSent } once it listens.
/// `index` is the file served for "/". While offline, every request is cut off unanswered.
/// `bytesSent` counts the bytes of the bodies sent.
export function serveFolder(folder, { port = 0, host = '127.0.0.1', index = 'index.html', log = null } = {}) {
  let root = resolve(folder);
  let offline = false;
  const stats = { bytesSent: 0 };
  const server = createServer(async (req, res) => {
    if (offline) {
      if (log) log(`cut ${req.method} ${req.url}`);
      return req.socket.destroy();
    }
    const send = (code, text) => {
      res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(text + '\n');
      if (log) log(`${code} ${req.method} ${req.url}`);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, 'method not allowed');
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      return send(400, 'bad request');
    }
    if (path.endsWith('/')) path += index;
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) return send(403, 'forbidden');
    let info;
    try {
      info = await stat(file);
    } catch {
      return send(404, 'not found');
    }
    if (!info.isFile()) return send(404, 'not found');
    // A copy the browser already has (its ETag) is only confirmed: 304, no body.
    const etag = `"${info.ino.toString(16)}-${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, { ETag: etag, 'Cache-Control': 'no-cache' });
      if (log) log(`304 ${req.method} ${req.url}`);
      return res.end();
    }
    const headers = {
      ETag: etag,
      'Content-Type': MIME[extname(file).toLowerCase()] || 'application/octet-stream',
      'Content-Length': info.size,
      'Cache-Control': 'no-cache',
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
    };
    let body = file;
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      const packed = await stat(file + '.gz').catch(() => null);
      if (packed?.isFile()) {
        body = file + '.gz';
        headers['Content-Length'] = packed.size;
        headers['Content-Encoding'] = 'gzip';
        headers['Vary'] = 'Accept-Encoding';
      }
    }
    res.writeHead(200, headers);
    if (log) log(`200 ${req.method} ${req.url}`);
    if (req.method === 'HEAD') return res.end();
    stats.bytesSent += headers['Content-Length'];
    createReadStream(body)
      .on('error', () => res.destroy())
      .pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      const actual = server.address().port;
      ok({
        server,
        port: actual,
        url: `http://${host}:${actual}/`,
        setFolder: (f) => {
          root = resolve(f);
        },
        setOffline: (on) => {
          offline = on;
          if (on) server.closeAllConnections();
        },
        get bytesSent() {
          return stats.bytesSent;
        },
        close: () =>
          new Promise((done) => {
            server.close(() => done());
            server.closeAllConnections();
          }),
      });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = fileURLToPath(new URL('.', import.meta.url));
  const folder = process.argv[2] || join(here, '..', '..', 'build-web');
  const port = Number(process.argv[3] ?? 8080);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: not a port: ${process.argv[3]}`);
    process.exit(2);
  }
  try {
    const info = await stat(folder);
    if (!info.isDirectory()) throw new Error('not a folder');
  } catch {
    console.error(`serve: ${folder} is not a folder (build the web page first: scripts/build-web.sh)`);
    process.exit(1);
  }
  const page = (await stat(join(folder, 'slingslice.html')).catch(() => null)) ? 'slingslice.html' : '';
  const s = await serveFolder(folder, { port }).catch((e) => {
    console.error(`serve: cannot listen on port ${port}: ${e.message}`);
    process.exit(1);
  });
  console.log(`serve: ${resolve(folder)} at ${s.url}${page}  (Ctrl+C stops)`);
  const stop = () => s.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}
