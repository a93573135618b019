// Keeps a copy of the whole build so that a second visit loads without a
// network. The network comes first, so that a new build is picked up as soon as
// it is served; the copy answers only when the network cannot.
const CACHE = 'stackstead-build';
const BUILD = [
  './', 'index.html', 'stackstead.js', 'stackstead.wasm', 'stackstead.data', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(BUILD)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
        }
        return response;
      })
      .catch(() => caches.match(request, {ignoreSearch: true}).then((hit) => hit || Response.error())));
});
