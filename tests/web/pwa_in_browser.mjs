// The browser build as an app on a phone: its manifest and offline worker, a load with the
// server gone, a new build taking over, and a broken offline copy, in Debian's chromium at
// 390 x 844 by touch.
//
//   node pwa_in_browser.mjs <site folder> [<output folder>]
//
// 1. Build A served: the manifest's fields and icons, an active worker keeping A's files,
//    a day's reward claimed by touch (coins saved).
// 2. The server stopped (and the browser offline, for the page's own network state):
//    the page reloads from the offline copy, keeps its coins, takes touches into a run,
//    and the game's services see no network.
// 3. Build B (the same parts stamped with another id by make_site) served on the same
//    address: after a reload page, script, wasm and worker are all B's and only B's copy
//    is kept.
// 4. A broken copy (the wasm kept as junk, the page kept missing) and a stale one (A's
//    script kept under B's address): the game still starts as B, with one log line each.
// 5. A manifest the server cannot give: the game plays, with one log line.
// Screenshots go to <output folder>/pwa/.
import { execFileSync } from "node:child_process";
import { cp, mkdir, mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";
import { chromium } from "playwright-core";
import { PageSession, serve, sleep } from "./page_session.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "..", "..");
const site = resolve(process.argv[2] ?? "build-web/site");
const out = join(resolve(process.argv[3] ?? join(site, "..", "web-test")), "pwa");
const parts = join(site, "..", "site-parts");
const browserPath = process.env.LR_CHROMIUM ?? "/usr/bin/chromium";
const STORE_ITEM = "lanerush:/lanerush/prefs.sqlite";
const LOG_PREFIX = "Lane Rush offline copy:";
const PLAY = /^MainMenu\/Canvas\/MainPanel\/PlayButton$/;

const buildIdOf = async (dir) => /name="lr-build-id" content="([^"]+)"/.exec(await readFile(join(dir, "index.html"), "utf8"))[1];

// The image data of a PNG: its IDAT chunks joined.
function pngData(png) {
  const data = [];
  for (let at = 8; at < png.length; at += 12 + png.readUInt32BE(at)) {
    if (png.toString("latin1", at + 4, at + 8) === "IDAT") data.push(png.subarray(at + 8, at + 8 + png.readUInt32BE(at)));
  }
  return Buffer.concat(data);
}

// A server that closes now, keep-alive connections and all, as a phone's network goes.
function stop(server) {
  return new Promise((ok) => {
    server.close(() => ok());
    server.closeAllConnections();
  });
}

// The page's log lines about its offline copy, gathered as they come.
// `lines.game` holds every other line (the game's own log).
function watchLog(page, errors) {
  const lines = [];
  lines.game = [];
  page.on("console", (m) => {
    (m.text().startsWith(LOG_PREFIX) ? lines : lines.game).push(m.text());
  });
  page.on("pageerror", (e) => errors.push(String(e)));
  return lines;
}

async function firstFrame(s, seconds = 60) {
  await s.waitUntil("a first frame", seconds, async () => {
    const st = await s.page.evaluate(() => window.lanerush && window.lanerush.stats && window.lanerush.stats());
    return st && st.firstFrameMs >= 0;
  });
}

// What each part of the running page says it is, and the worker's copies.
async function builds(page) {
  return page.evaluate(async () => ({
    ...window.lanerushBuild,
    controller: Boolean(navigator.serviceWorker.controller),
    caches: (await caches.keys()).filter((k) => k.startsWith("lanerush-")),
    workers: await navigator.serviceWorker.getRegistration().then((r) => r &&
      ["installing", "waiting", "active"].filter((k) => r[k]).map((k) => `${k} ${r[k].state}`).join(", ")),
  }));
}

// Polls while the page may reload itself (a new build taking over): a check that meets
// a navigation is tried again.
async function waitThroughReloads(s, what, seconds, check) {
  const deadline = Date.now() + seconds * 1000;
  for (let last; ;) {
    last = await check().catch(() => null);
    if (last) return last;
    if (Date.now() > deadline) s.fail(`not within ${seconds} s: ${what}`);
    await sleep(200);
  }
}

async function waitForBuild(s, id, seconds = 40) {
  let seen = null;
  return waitThroughReloads(s, `page, script, wasm and worker all of build ${id}, its copy alone kept`, seconds, async () => {
    const b = seen = await builds(s.page);
    return b.page === id && b.script === id && b.wasm === id && b.worker === id && b.controller &&
      b.caches.length === 1 && b.caches[0] === `lanerush-${id}` ? b : null;
  }).catch((e) => s.fail(`${e.message}; last seen ${JSON.stringify(seen)}`));
}

async function coins(s) {
  return (await s.report()).prefs.Coins ?? 0;
}

// The menu up after a load, with the pop-ups a returning player meets touched away.
async function menu(s) {
  s.step = "the menu shows";
  await firstFrame(s);
  return s.waitFor(PLAY, 40);
}

async function main() {
  await mkdir(out, { recursive: true });
  await readFile(join(parts, "lanerush.wasm")).catch(() => {
    throw new Error(`pwa test: no site parts in ${parts} (the browser build makes them)`);
  });
  const idA = await buildIdOf(site);
  const idB = `${idA}-b`;
  const scratch = await mkdtemp(join(tmpdir(), "lanerush-pwa-"));
  const siteB = join(scratch, "site-b"), siteNoManifest = join(scratch, "site-no-manifest");
  execFileSync(process.execPath, [join(root, "web", "tools", "make_site.mjs"), "--parts", parts, "--out", siteB,
    "--colours", join(root, "src", "scenes", "scene_widgets.h"), "--id", idB], { stdio: "inherit" });
  await cp(site, siteNoManifest, { recursive: true });
  await rm(join(siteNoManifest, "manifest.webmanifest"));

  let server = await serve(site);
  const port = server.address().port;
  const origin = `http://127.0.0.1:${port}`;
  const browser = await chromium.launch({
    executablePath: browserPath, headless: true,
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required", "--mute-audio"],
  });
  const errors = [];
  const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
  try {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const lines = watchLog(page, errors);
    const s = new PageSession(page, "pwa test");
    s.popups = [/^MainMenu\/Canvas\/RemoveAdPanel\/RemoveAdCloseButton$/];
    const noNewLines = (from, what) => {
      if (lines.length > from) s.fail(`${what}, yet the page logged:\n  ${lines.slice(from).join("\n  ")}`);
    };

    s.step = "prepare the store";
    await page.goto(`${origin}/prepare`);
    await page.evaluate((k) => localStorage.setItem(k, JSON.stringify({ FirstTime: 2 })), STORE_ITEM);

    // 1. Build A, online.
    s.step = "build A loads";
    // Canvas 2D draws (the page's option; the worker keeps the page by its path): with
    // WebGL2 drawing in headless Chromium, build B's worker was not seen installing after
    // the reload within the wait. WebGL2 is played in play_in_browser.mjs.
    await page.goto(`${origin}/index.html?renderer=canvas`);
    await menu(s);
    s.step = "the worker keeps build A";
    await waitForBuild(s, idA);
    const kept = await page.evaluate(async (id) => (await (await caches.open(`lanerush-${id}`)).keys()).map((r) => r.url), idA);
    for (const f of ["index.html", `lanerush.js?v=${idA}`, `lanerush.wasm?v=${idA}`, `lanerush_page.js?v=${idA}`])
      if (!kept.includes(`${origin}/${f}`)) s.fail(`the offline copy lacks ${f}: ${kept.join(", ")}`);

    s.step = "the manifest";
    const cdp = await context.newCDPSession(page);
    const got = await cdp.send("Page.getAppManifest");
    if (!got.url.includes(`manifest.webmanifest?v=${idA}`) || got.errors.length)
      s.fail(`the browser's reading of the manifest: ${JSON.stringify({ url: got.url, errors: got.errors })}`);
    const m = JSON.parse(got.data);
    const want = { name: "Lane Rush", short_name: "Lane Rush", display: "standalone", orientation: "portrait" };
    for (const [k, v] of Object.entries(want)) if (m[k] !== v) s.fail(`manifest ${k} is ${JSON.stringify(m[k])}, not ${JSON.stringify(v)}`);
    // The colours are the game's own background: the menu's sky beside its title, as the
    // screen shows it (whatever the canvas draws with). A PNG's first pixel is stored as is.
    // The remove-ads offer opens over the menu and dims it: the sky is read once a player
    // has closed it (a WebGL2 canvas in headless Chromium draws a few frames a second, so
    // the offer is often up by now).
    let sky = "";
    for (const deadline = Date.now() + 20000; Date.now() < deadline; await sleep(200)) {
      const r = await s.report();
      if ((await s.answerServices(r)) || r.buttons.some((b) => /\/RemoveAdPanel\//.test(b.path))) continue;
      const px = await page.screenshot({ clip: { x: 2, y: 169, width: 1, height: 1 } });
      const rgb = inflateSync(pngData(px)).subarray(1, 4);
      sky = "#" + Array.from(rgb, (v) => v.toString(16).padStart(2, "0")).join("");
      if (sky === m.theme_color) break;
    }
    const theme = await page.evaluate(() => document.querySelector('meta[name="theme-color"]').content);
    if (m.theme_color !== sky || m.background_color !== sky || theme !== sky)
      s.fail(`theme ${m.theme_color}, background ${m.background_color}, page theme ${theme}; the game's background is ${sky}`);
    for (const [size, purpose] of [[192, "any"], [512, "any"], [192, "maskable"], [512, "maskable"]]) {
      const icon = m.icons.find((i) => i.sizes === `${size}x${size}` && i.purpose === purpose && i.type === "image/png");
      if (!icon) s.fail(`no ${purpose} PNG icon of ${size} px in ${JSON.stringify(m.icons)}`);
      const png = Buffer.from(await page.evaluate(async (src) =>
        Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer())), new URL(icon.src, got.url).href));
      if (png.toString("latin1", 1, 4) !== "PNG" || png.readUInt32BE(16) !== size || png.readUInt32BE(20) !== size)
        s.fail(`icon ${icon.src} is not a ${size} x ${size} PNG`);
    }
    // The browser's own install check: only its private window (the test's) stands in the way.
    const blocks = (await cdp.send("Page.getInstallabilityErrors")).installabilityErrors.map((e) => e.errorId);
    if (blocks.some((e) => e !== "in-incognito")) s.fail(`the browser would not install the page: ${blocks.join(", ")}`);
    console.log(`pwa test: manifest of build ${idA} read by the browser without errors; theme ${sky}; icons 192 and 512, any and maskable`);


    s.step = "a day's reward claimed by touch";
    const had = await coins(s);
    await s.touchAndLeave(/^MainMenu\/Canvas\/MainPanel\/DailyButton$/);
    await s.touchAndLeave(/^MainMenu\/Canvas\/DailyRewardPanel\/Day1\/ClaimButton$/);
    await s.touchAndLeave(/\/CongratulationPanel\/CongoCloseButton$/);
    const earned = await s.waitUntil("coins paid", 10, async () => ((await coins(s)) > had ? coins(s) : 0));
    await s.waitUntil("the coins reaching the browser's storage", 10, async () =>
      (await page.evaluate((k) => JSON.parse(localStorage.getItem(k) || "{}").Coins, STORE_ITEM)) === earned);
    await s.shot(out, "a_daily_claimed");
    await s.touchAndLeave(/^MainMenu\/Canvas\/DailyRewardPanel\/BackButton$/);
    // A later launch may open the daily rewards by itself: a player closes them.
    s.popups.push(/^MainMenu\/Canvas\/DailyRewardPanel\/BackButton$/);
    noNewLines(0, "build A loaded cleanly");

    // 2. No server, no network.
    s.step = "offline reload";
    // Online the simulated network served ads and the remote switches.
    const NETWORK_USE = /ad loaded with response|values from simulated server/;
    if (!lines.game.some((l) => NETWORK_USE.test(l))) s.fail("online, no ad was loaded and no remote switch fetched");
    const gameFrom = lines.game.length;
    await stop(server);
    // The browser told it is offline too (its own emulation: Playwright's misses a page a
    // worker serves), so the page's network state follows.
    const offline = (on) => cdp.send("Network.emulateNetworkConditions",
                                      { offline: on, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await cdp.send("Network.enable");
    await offline(true);
    await page.reload();
    await menu(s);
    const off = await builds(page);
    if (off.page !== idA || off.script !== idA || off.wasm !== idA) s.fail(`offline, the parts are ${JSON.stringify(off)}`);
    if ((await coins(s)) !== earned) s.fail(`offline the store holds ${await coins(s)} coins, not ${earned}`);
    const online = await page.evaluate(() => /\nonline (\d)/.exec("\n" + Module.UTF8ToString(Module._lr_web_report()))[1]);
    if (online !== "0") s.fail(`offline, the game's services still see a network (online ${online}, navigator ${await page.evaluate(() => navigator.onLine)})`);
    s.step = "offline play by touch";
    await s.touchAndLeave(PLAY);
    const campaign = await s.waitFor(/^MainMenu\/Canvas\/ModesPanel\/CampaignButton$/, 20);
    await s.touch(campaign);
    await sleep(300);
    await s.touchAndLeave(/^MainMenu\/Canvas\/ModesPanel\/NextButton$/);
    await s.touchAndLeave(/^MainMenu\/Canvas\/LevelsPanel\/StartButton$/);
    s.popups.push(/LevelStartMissionsPanel\/EnableCountDownButton$/);
    const right = await s.waitFor(/\/GameplayButtons\/RightButton$/, 40);
    await s.touch(right);
    await s.shot(out, "b_offline_run");
    noNewLines(0, "the offline copy served the game");
    const used = lines.game.slice(gameFrom).filter((l) => NETWORK_USE.test(l));
    if (used.length) s.fail(`offline, the game still reached its network:\n  ${used.join("\n  ")}`);
    console.log(`pwa test: with the server stopped build ${idA} reloaded from its offline copy, ${earned} coins kept, a run started by touch`);

    // 3. Build B on the same address.
    s.step = "build B swapped in";
    await offline(false);
    server = await serve(siteB, port);
    await page.reload();
    const b = await waitForBuild(s, idB);
    // From here a drawn frame shows the game running: the menu, 6 s of splash away, was met above.
    await firstFrame(s);
    if ((await coins(s)) !== earned) s.fail(`build B holds ${await coins(s)} coins, not ${earned}`);
    // Every file kept is B's: the script's own stamp, the page's meta.
    const keptB = await page.evaluate(async (id) => {
      const c = await caches.open(`lanerush-${id}`);
      const text = async (u) => (await (await c.match(u)).text()).slice(0, 2000);
      return { js: await text(`lanerush.js?v=${id}`), page: await text("index.html"), urls: (await c.keys()).map((r) => r.url) };
    }, idB);
    if (!keptB.js.startsWith(`var lrScriptBuildId = "${idB}"`) || !keptB.page.includes(`content="${idB}"`) ||
        keptB.urls.some((u) => u.includes(idA) && !u.includes(idB)))
      s.fail(`build B's copy holds other files: ${keptB.urls.join(", ")}`);
    await s.shot(out, "c_build_b");
    console.log(`pwa test: build ${idB} took over after a reload: ${JSON.stringify(b)}`);

    // 4. A broken copy, then a stale one.
    s.step = "a broken offline copy";
    let from = lines.length;
    await page.evaluate(async (id) => {
      const c = await caches.open(`lanerush-${id}`);
      await c.put(`lanerush.wasm?v=${id}`, new Response(new Uint8Array([0, 97, 115, 109, 9, 9]), { headers: { "Content-Type": "application/wasm" } }));
      await c.delete("index.html");
    }, idB);
    await page.reload();
    await firstFrame(s);
    await waitForBuild(s, idB);
    if (lines.length - from !== 1 || !/the wasm did not load/.test(lines[from]))
      s.fail(`a broken wasm kept should give one log line, not:\n  ${lines.slice(from).join("\n  ")}`);
    const rekept = await page.evaluate(async (id) =>
      (await (await (await caches.open(`lanerush-${id}`)).match(`lanerush.wasm?v=${id}`)).arrayBuffer()).byteLength, idB);
    const wasmBytes = (await readFile(join(siteB, "lanerush.wasm"))).length;
    if (rekept !== wasmBytes) s.fail(`the broken wasm was not kept afresh: ${rekept} bytes kept, ${wasmBytes} served`);
    console.log(`pwa test: a junk wasm kept: ${lines[from]}`);

    s.step = "a stale offline copy";
    from = lines.length;
    const scriptA = await readFile(join(site, "lanerush.js"), "utf8");
    await page.evaluate(async ([id, js]) => {
      const c = await caches.open(`lanerush-${id}`);
      await c.put(`lanerush.js?v=${id}`, new Response(js, { headers: { "Content-Type": "text/javascript" } }));
    }, [idB, scriptA]);
    await page.reload();
    await waitForBuild(s, idB);
    await firstFrame(s);
    if (lines.length - from !== 1 || !lines[from].includes(`the script is build ${idA}, the page ${idB}`))
      s.fail(`build A's script kept for B should give one log line, not:\n  ${lines.slice(from).join("\n  ")}`);
    if ((await coins(s)) !== earned) s.fail(`after the stale copy the store holds ${await coins(s)} coins, not ${earned}`);
    console.log(`pwa test: build A's script kept for B: ${lines[from]}`);
    await context.close();

    // 5. No manifest from the server, in a new phone.
    s.step = "no manifest";
    const bare = await serve(siteNoManifest);
    const context2 = await browser.newContext(phone);
    const page2 = await context2.newPage();
    const lines2 = watchLog(page2, errors);
    const s2 = new PageSession(page2, "pwa test");
    s2.step = "no manifest";
    s2.popups = [/^MainMenu\/Canvas\/RemoveAdPanel\/RemoveAdCloseButton$/];
    await page2.goto(`http://127.0.0.1:${bare.address().port}/index.html?renderer=canvas`);
    await menu(s2);
    await s2.touchAndLeave(PLAY);
    await s2.waitFor(/^MainMenu\/Canvas\/ModesPanel\/CampaignButton$/, 20);
    await s2.waitUntil("the manifest's log line", 10, () => lines2.length > 0);
    await sleep(500);
    if (lines2.length !== 1 || !/the app manifest could not be read \(HTTP 404\)/.test(lines2[0]))
      s2.fail(`a missing manifest should give one log line, not:\n  ${lines2.join("\n  ")}`);
    await s2.shot(out, "d_no_manifest");
    console.log(`pwa test: no manifest served: ${lines2[0]}`);
    await context2.close();
    bare.close();

    if (errors.length) throw new Error(`pwa test: the page threw:\n  ${errors.join("\n  ")}`);
  } finally {
    await browser.close();
    server.close();
    await rm(scratch, { recursive: true, force: true });
  }
  console.log("pwa test: installable, played offline, replaced by a new build whole, and whole again after a broken copy");
}

main().catch((e) => {
  console.error(e.message ?? e);
  process.exit(1);
});
