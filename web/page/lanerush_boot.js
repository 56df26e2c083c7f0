// Starts the game's script and wasm for the page, as one build: the page, lanerush.js and
// lanerush.wasm each carry the build id (index.html's <meta name="lr-build-id">, the
// script's lrScriptBuildId, the wasm's "lr_build_id" section), and a page never runs
// with another build's script or wasm. Installs the offline copy (sw.js) and tells the
// game whether the network is there, so ads and remote switches behave as with none.
//
// Whatever goes wrong with the offline copy (a file of another build, a wasm that does
// not compile, an entry missing while offline, a manifest that cannot be read), the game
// still starts where it can, from the network, and the page writes one log line.
"use strict";

(function () {
  const meta = document.querySelector('meta[name="lr-build-id"]');
  const BUILD = meta ? meta.content : "";
  const ONCE_KEY = "lanerush:reloaded";
  const CACHE_PREFIX = "lanerush-";
  const status = document.getElementById("status");
  const Module = window.Module || (window.Module = {});

  // What each part says it is, for the test hook and anyone curious.
  const build = { page: BUILD, script: null, wasm: null, worker: null, controlled: false };
  window.lanerushBuild = build;

  const log = (text) => console.warn("Lane Rush offline copy: " + text);

  function session(get, value) {
    try {
      if (get) return sessionStorage.getItem(ONCE_KEY);
      sessionStorage.setItem(ONCE_KEY, value);
    } catch (e) { /* no session storage: each reload is the first */ }
    return null;
  }

  // Reloads the page once for `reason`; false when this tab already did (no loops).
  function reloadOnce(reason) {
    if (session(true) === reason) return false;
    session(false, reason);
    return true;
  }

  async function dropOfflineCopy() {
    try {
      if (navigator.serviceWorker) {
        for (const r of await navigator.serviceWorker.getRegistrations()) await r.unregister();
      }
      if (window.caches) {
        for (const name of await caches.keys()) if (name.startsWith(CACHE_PREFIX)) await caches.delete(name);
      }
    } catch (e) { /* the reload goes to the network either way */ }
  }

  let stopped = false;
  // Parts of two builds met: the offline copy is dropped and the page fetched afresh,
  // once. Whether the page stops here for the reload.
  function mixedBuilds(why) {
    if (!reloadOnce("mixed:" + BUILD)) {
      log(why + "; already reloaded once, so the game starts as it is");
      return false;
    }
    log(why + "; the offline copy is dropped and the page loaded again from the network");
    stopped = true;
    dropOfflineCopy().then(() => location.reload());
    return true;
  }

  async function dropEntry(url) {
    if (!window.caches) return;
    const abs = new URL(url, location.href).href;
    for (const name of await caches.keys()) {
      if (name.startsWith(CACHE_PREFIX)) await (await caches.open(name)).delete(abs);
    }
  }

  async function compile(url) {
    const r = await fetch(url, { credentials: "same-origin" });
    if (!r.ok) throw new Error("HTTP " + r.status);
    return WebAssembly.compile(await r.arrayBuffer());
  }

  function sectionText(module, name) {
    const s = WebAssembly.Module.customSections(module, name);
    return s.length ? new TextDecoder().decode(s[s.length - 1]) : null;
  }

  async function startWasm(imports, receive) {
    const url = "lanerush.wasm?v=" + encodeURIComponent(BUILD);
    let module;
    try {
      module = await compile(url);
    } catch (e) {
      // A kept copy that is broken is dropped; the worker fetches and keeps a new one.
      log("the wasm did not load (" + e.message + "); its kept copy is dropped and the network asked");
      await dropEntry(url);
      module = await compile(url);
    }
    build.wasm = sectionText(module, "lr_build_id");
    if (build.wasm !== BUILD && mixedBuilds("the wasm is build " + build.wasm + ", the page " + BUILD)) return;
    const instance = await WebAssembly.instantiate(module, imports);
    receive(instance, module);
  }

  let started = false;
  // The script hands the wasm's loading to the page, which checks the ids on the way.
  Module.instantiateWasm = function (imports, receive) {
    started = true;
    build.script = typeof window.lrScriptBuildId === "string" ? window.lrScriptBuildId : null;
    if (build.script !== BUILD && mixedBuilds("the script is build " + build.script + ", the page " + BUILD)) return {};
    startWasm(imports, receive).catch((e) => {
      if (stopped) return;
      log("the wasm could not be loaded (" + e.message + ")");
      if (status) status.textContent = "The game could not load: check the connection and reload.";
    });
    return {};
  };

  // The network's state as the game's reachability: without it ads and remote switches
  // behave as with no network.
  function tellOnline() {
    if (typeof Module._lr_web_online === "function") Module._lr_web_online(navigator.onLine === false ? 0 : 1);
  }
  Module.postRun = [].concat(Module.postRun || [], [tellOnline]);
  window.addEventListener("online", tellOnline);
  window.addEventListener("offline", tellOnline);

  const script = document.createElement("script");
  script.src = "lanerush.js?v=" + encodeURIComponent(BUILD);
  script.async = true;
  script.onload = function () {
    // A kept script that runs but never asks for its wasm is broken or of another kind.
    if (!started && !stopped) mixedBuilds("the script did not start the game");
  };
  script.onerror = function () {
    log("the script could not be loaded (offline with no kept copy?)");
    if (status) status.textContent = "The game could not load: check the connection and reload.";
  };
  document.body.appendChild(script);

  // Only the menus may be left for a newer build: a run under way is never cut short.
  function runUnderWay() {
    const r = window.lanerush && window.lanerush.report && window.lanerush.report();
    return Boolean(r && r.scene >= 2);
  }

  // A newer build's worker asks to take over as soon as it is installed, yet a browser can
  // hold it waiting behind the old one for as long as this tab stays open. Left so, the tab
  // would run the old build until every tab of the game closes: after a few seconds of
  // waiting, away from a run, the page drops the offline copy and loads the new build from
  // the network, once (the new worker keeps a fresh copy as it installs again).
  const HELD_WAITING_MS = 5000;
  function watchWaiting(reg) {
    let since = 0;
    const timer = setInterval(() => {
      const waiting = reg.waiting;
      if (!waiting || waiting.state !== "installed" || stopped) {
        since = 0;
        return;
      }
      if (!since) since = Date.now();
      if (Date.now() - since < HELD_WAITING_MS || runUnderWay()) return;
      clearInterval(timer);
      if (!reloadOnce("waiting:" + BUILD)) {
        log("a newer build's worker is still held waiting; it starts at the next launch");
        return;
      }
      log("a newer build's worker was held waiting; the offline copy is dropped and the page loaded again from the network");
      stopped = true;
      dropOfflineCopy().then(() => location.reload());
    }, 1000);
  }

  function watchWorker() {
    const sw = navigator.serviceWorker;
    sw.addEventListener("message", (e) => {
      const id = e.data && e.data.lanerushBuild;
      if (!id) return;
      build.worker = id;
      build.controlled = Boolean(sw.controller);
      if (!e.data.activated || id === BUILD) return;
      // A newer build now holds the offline copy and dropped this one's.
      if (!runUnderWay() && reloadOnce("update:" + id)) {
        log("build " + id + " is installed; the page loads again to run it");
        location.reload();
      } else {
        log("build " + id + " is installed; it starts at the next launch");
      }
    });
    sw.register("sw.js").then((reg) => {
      if (sw.controller) sw.controller.postMessage("lanerush-build?");
      watchWaiting(reg);
      // A new build is looked for at every launch and when the network comes back, not
      // when the browser gets round to it; offline the look simply fails.
      reg.update().catch(() => {});
      window.addEventListener("online", () => reg.update().catch(() => {}));
    }, (e) => log("no offline copy: the worker did not register (" + e.message + ")"));
  }
  if (navigator.serviceWorker && BUILD && location.protocol !== "file:") watchWorker();

  // A browser that cannot read the manifest says nothing to the page; the page reads it
  // too, so the failure leaves a line in the log (the game plays on regardless).
  const link = document.querySelector('link[rel="manifest"]');
  if (link) {
    fetch(link.href).then((r) => {
      if (!r.ok) throw new Error("HTTP " + r.status);
      return r.json();
    }).then((m) => {
      if (!m || !m.name || !Array.isArray(m.icons)) throw new Error("no name or icons in it");
    }).catch((e) => log("the app manifest could not be read (" + e.message + "); the game plays on, not installable"));
  }
})();
