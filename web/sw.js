// The service worker: keeps this version's files so that a second visit plays with the
// network off. The game's files are asked for with their version in the query, so a
// kept copy is always the one its page wants; a new version installs beside the old one
// and the old cache goes once the new one is in charge. The page itself comes from the
// network when there is one (a new version shows at once), else from the cache.
'use strict';
const VERSION = '%VERSION%';
const CACHE = 'plunger-' + VERSION;
const PRECACHE = %PRECACHE%;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(PRECACHE)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('plunger-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // Whatever the address's options, the page is the one kept as "./".
    event.respondWith(fetch(request).catch(() => caches.open(CACHE)
      .then((cache) => cache.match('./'))
      .then((kept) => kept || Response.error())));
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request))
    .then((kept) => kept || fetch(request)));
});
