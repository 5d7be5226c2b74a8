// Keeps the page's files for use without a network: each request goes to
// the network first (so a new version is taken as soon as it is there) and
// falls back to the copy kept from the last time.
'use strict';

const kCache = 'chanmill-page';
const kFiles = ['./', 'index.html', 'style.css', 'csv.js', 'history.js', 'store.js', 'grid.js',
                'grid-draw.js', 'grid-keys.js', 'serial.js', 'core.js', 'diagnostics.js',
                'view.js', 'changes.js', 'placing.js', 'preview.js', 'saving.js', 'files.js',
                'cable.js', 'lists.js', 'print.js', 'session.js', 'app.js', 'column-help.js',
                'chanmill-core.js', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (error) {
      const kept = await cache.match(request, {ignoreSearch: true});
      if (kept) return kept;
      if (request.mode === 'navigate') return (await cache.match('index.html')) || Response.error();
      return Response.error();
    }
  })());
});
