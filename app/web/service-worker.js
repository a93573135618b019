// Keeps the game for visits without a network, and makes a visit with one cost
// no more than a revalidation of the page. The build's files are fetched by
// version (NAME?v=HASH, the hashes written in by the build) and never change
// under one: they come from the cache first and reach the network only when
// missing. Everything else (the page, the manifest, the icons) goes to the
// network first, which answers an unchanged file with a 304, and falls back on
// the cache offline. A new build is a new worker: it takes over at once, drops
// the versions no page of its build asks for, and tells the open pages, which
// say that a new version is ready (they run the old one until the next start).
const BUILD = /*@BUILD@*/ null;
const CACHE = 'stackstead';
const SHELL = ['./', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

const versioned = (url) => url.searchParams.has('v');
const current = (url) => BUILD.files[url.pathname.split('/').pop()] === url.searchParams.get('v');

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name !== CACHE) await caches.delete(name);
    const cache = await caches.open(CACHE);
    for (const request of await cache.keys()) {
      const url = new URL(request.url);
      if (versioned(url) && !current(url)) await cache.delete(request);
    }
    await self.clients.claim();
    for (const client of await self.clients.matchAll({type: 'window'}))
      client.postMessage({stackstead: 'worker', version: BUILD.version});
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (versioned(url)) {
    event.respondWith(caches.open(CACHE).then(async (cache) => {
      const hit = await cache.match(request);
      if (hit) return hit;
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    }));
    return;
  }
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
