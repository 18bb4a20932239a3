// The page's service worker: the files of one build, kept in a cache named
// after the program's version and a hash of the files, so that the page
// opens and runs with no network after the first visit. A new build is a
// new worker with a cache of its own, filled and checked whole before the
// worker takes over; pages keep the worker (and so the build) they were
// loaded with, and the old cache goes when the new worker takes over.
'use strict';

// Written by scripts/web: the cache's name, and each file with the SHA-256
// of its bytes.
const cacheName = '@CACHE_NAME@';
const files = @FILES@;

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');

// Every file checked against its hash: first as the browser's HTTP cache
// holds it (what the page itself fetched on this visit, so that a first
// visit downloads each file once), then, where that is missing or another
// build's, past the cache from the server. A server half-way through a new
// build fails the installation (to be tried again on the next visit)
// instead of mixing two builds.
async function fill() {
  const cache = await caches.open(cacheName);
  try {
    await fillFrom(cache);
  } catch (e) {
    await caches.delete(cacheName);
    throw e;
  }
}

// The response for `name` with the hash `sha256`, or null.
async function matching(name, sha256, mode) {
  let response;
  try {
    response = await fetch(new Request(name, { cache: mode }));
  } catch (e) {
    if (mode === 'reload') throw e;
    return null;
  }
  if (!response.ok) {
    if (mode === 'reload') throw new Error(`${name}: HTTP ${response.status}`);
    return null;
  }
  const body = await response.clone().arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', body)) === sha256) return response;
  if (mode === 'reload') throw new Error(`${name}: not this build's file`);
  return null;
}

function fillFrom(cache) {
  return Promise.all(
    Object.entries(files).map(async ([name, sha256]) => {
      // The page itself was fetched as the folder's address.
      const fetched = name === 'index.html' ? (await matching('./', sha256, 'force-cache')) ?? (await matching(name, sha256, 'force-cache')) : await matching(name, sha256, 'force-cache');
      const response = fetched ?? (await matching(name, sha256, 'reload'));
      await cache.put(name, response);
    }),
  );
}

self.addEventListener('install', (event) => event.waitUntil(fill()));

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name !== cacheName && name.startsWith('zor-')) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

// A page that has not yet taken a key asks a waiting worker to take over at
// once (and reloads itself when it has).
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === '') name = 'index.html';
  if (name === null || !(name in files)) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(cacheName);
      return (await cache.match(name)) ?? fetch(event.request);
    })(),
  );
});
