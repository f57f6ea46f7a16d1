// The page's service worker: keeps one whole build of the page, so that it loads and plays with
// the network gone. The build fills in the version (the project's version and a hash of every
// file listed, so that any rebuilt file makes a new worker) and the files with the SHA-256 of
// each (cmake/web-offline.cmake).
//
// - Installing fetches every file (asking the server whether the browser's copy is current) and
//   checks its hash: only the exact build this worker lists goes into the cache of its version.
//   When any file fails or differs (a server that is changing its files), the worker is not
//   installed, the cache is dropped, and the next load tries again.
// - A new worker waits while an older one serves a page, until that page has everything it
//   needs and says so ("take-over"); then it takes over and drops every other version's cache.
//   So a load is served by one version only: never a mix of old and new files.
// - Requests for the listed files are answered from the cache, anything else from the network.
'use strict';
const VERSION = '@SLINGSLICE_OFFLINE_VERSION@';
const FILES = [@SLINGSLICE_OFFLINE_FILES@];
const PREFIX = 'slingslice-';
const CACHE = PREFIX + VERSION;

const hex = (buf) => Array.from(new Uint8Array(buf), (b) => b.toString(16).padStart(2, '0')).join('');

/// The file as this build has it, or an error.
async function fetchChecked(file) {
  const response = await fetch(new Request(file.name, { cache: 'no-cache' }));
  if (!response.ok) throw new Error(`${file.name}: ${response.status}`);
  const body = await response.arrayBuffer();
  const sha = hex(await crypto.subtle.digest('SHA-256', body));
  if (sha !== file.sha256) throw new Error(`${file.name} is not the one of build ${VERSION}`);
  // The body is the file itself now: no transfer encoding to undo and no length to keep.
  const headers = new Headers(response.headers);
  headers.delete('Content-Encoding');
  headers.delete('Content-Length');
  return new Response(body, { status: 200, headers });
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    Promise.all(FILES.map(fetchChecked))
      .then((responses) =>
        caches.open(CACHE).then((cache) => Promise.all(FILES.map((f, i) => cache.put(f.name, responses[i])))),
      )
      .catch((e) =>
        caches.delete(CACHE).then(() => {
          console.warn(`slingslice-sw: build ${VERSION} not kept for offline play (${e.message})`);
          throw e;
        }),
      ),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
  else if (event.data === 'version' && event.source) event.source.postMessage({ version: VERSION });
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)),
  );
});
