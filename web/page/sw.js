// The offline copy of one build of the game. Installing keeps every file of the site
// (each under its ?v=BUILD address) in a cache named after the build; once active, the
// worker drops every other build's cache and answers from its own, going to the network
// only for what it lacks. Addresses of another build are never answered from here, so a
// page of one build cannot be handed another build's script or wasm by this worker.
"use strict";

const BUILD_ID = "@LR_BUILD_ID@";
const CACHE = "lanerush-" + BUILD_ID;
const PREFIX = "lanerush-";
const FILES = [/* @LR_FILES@ */];
// Without these the game cannot start offline: an install that cannot keep them fails.
const NEEDED = ["index.html", "lanerush.js?v=" + BUILD_ID, "lanerush.wasm?v=" + BUILD_ID];

const scoped = (f) => new URL(f, self.registration.scope).href;
const KEPT = new Set(FILES.map(scoped));
const PAGE = scoped("index.html");

// Checked with the server, never taken from the browser's HTTP cache unasked: the page's
// address is the same for every build.
function fetchFresh(url) {
  return fetch(new Request(url, { cache: "no-cache" })).then((r) => {
    if (!r.ok) throw new Error(url + ": HTTP " + r.status);
    return r;
  });
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const page = await fetchFresh(PAGE);
    // The server may already hold a newer build than this worker: keep no page of it.
    const text = await page.clone().text();
    if (!text.includes('content="' + BUILD_ID + '"')) throw new Error("the page on the server is not build " + BUILD_ID);
    await cache.put(PAGE, page);
    await Promise.all(FILES.filter((f) => f !== "index.html").map(async (f) => {
      try {
        await cache.put(scoped(f), await fetchFresh(scoped(f)));
      } catch (e) {
        if (NEEDED.includes(f)) throw e;
      }
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
    for (const c of await self.clients.matchAll({ type: "window" })) c.postMessage({ lanerushBuild: BUILD_ID, activated: true });
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "lanerush-build?" && event.source) event.source.postMessage({ lanerushBuild: BUILD_ID });
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET") return;
  const url = new URL(req.url);
  let key = url.href;
  if (req.mode === "navigate" && (url.href === self.registration.scope || url.origin + url.pathname === PAGE)) key = PAGE;
  // Not ours (another build's address, the test hooks, a fresh fetch the page asks for):
  // the network's, untouched.
  if (key !== PAGE && !KEPT.has(key)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(key);
    if (hit) return hit;
    // A file missing from the copy: fetched, and kept for the next time.
    const res = await fetch(req);
    if (res.ok && key !== PAGE) await cache.put(key, res.clone());
    return res;
  })());
});
