'use strict';
// Keeps one build of the page for playing offline. tools/web.sh writes the
// build's name (a digest of its files) and its files' list in place of the
// two marks below, so that a new build is a new worker: it fetches all of
// its files into a cache of its own, and only once it has every one does it
// drop the caches of the builds before it and take over. The page registers
// it under an address that names the build (service_worker.js?build=...),
// which the browser installs as soon as the page meets a new one.
//
// While the network answers, the page comes from the host as it is; the
// cache answers only when the network does not, and then every file comes
// from the one build it holds. A page is never put together from two
// builds, and the worker's folder is all it looks after, so the page may be
// served under any path.
const BUILD = '@BUILD@';
const FILES = [@FILES@];
const PREFIX = 'tremorant ' + self.registration.scope + ' ';
const CACHE = PREFIX + BUILD;

// The builds before this one, once this one has every file: nothing needs
// them any more, for the network answers while a new worker installs.
async function dropOtherBuilds() {
  for (const name of await caches.keys()) {
    if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's own cache: the files of this build, not of the last.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })));
    await dropOtherBuilds();
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    await dropOtherBuilds();
    await self.clients.claim();
  })());
});

// The page under any address of its folder (a stage's link, a replay's) is
// the one index.html.
function cachedAnswer(cache, request) {
  if (request.mode === 'navigate')
    return cache.match(new URL('index.html', self.registration.scope).href);
  return cache.match(request, { ignoreSearch: true });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith((async () => {
    try {
      return await fetch(request);
    } catch (error) {
      // caches.open would make the cache if it were gone.
      const answer = (await caches.has(CACHE)) && (await cachedAnswer(await caches.open(CACHE), request));
      if (answer) return answer;
      throw error;
    }
  })());
});
