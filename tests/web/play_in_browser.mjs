// The browser build played in Debian's chromium: served from 127.0.0.1 by a tiny static
// server, tapped with real pointer events through the splash, the menu and the level grid
// into campaign level 1, steered with the lane buttons, then reloaded to see the coins
// earned are still saved. It draws with WebGL2, the same picture canvas 2D draws, and
// plays on through a lost context; then the canvas 2D renderer draws on its own, asked
// for by the page's option and where WebGL2 is missing. Screenshots go to the output
// folder, each checked to be drawn; the frame figures are printed.
//
//   node play_in_browser.mjs <site folder> [<output folder>]
//
// Every wait is on the game's own report, never a fixed sleep, and none gives up before
// LR_WEB_PATIENCE seconds (default 60): a busy machine draws slowly, and a quick one
// moves on as soon as the game does.
import { readFile, mkdir, writeFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";
import { pictureLook, serve, sleep } from "./page_session.mjs";

const site = resolve(process.argv[2] ?? "build-web/site");
const out = resolve(process.argv[3] ?? join(site, "..", "web-test"));
const browserPath = process.env.LR_CHROMIUM ?? "/usr/bin/chromium";
const STORE_ITEM = "lanerush:/lanerush/prefs.sqlite";
const PATIENCE_MS = 1000 * Number(process.env.LR_WEB_PATIENCE ?? 60);

let step = "start";
const figures = {};
const fail = (why) => {
  throw new Error(`web test: FAILED at step '${step}': ${why}`);
};

// The end of a wait of `seconds`, never sooner than the patience allows.
const deadlineIn = (seconds) => Date.now() + Math.max(seconds * 1000, PATIENCE_MS);

// Polls check() until it gives a truthy value; fails with why() after the deadline.
async function waitUntil(seconds, check, why, pollMs = 200) {
  const start = Date.now();
  for (const deadline = deadlineIn(seconds); ;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > deadline) fail(await why(Math.round((Date.now() - start) / 1000)));
    await sleep(pollMs);
  }
}

async function report(page) {
  return page.evaluate(() => window.lanerush && window.lanerush.report());
}

async function find(page, re) {
  const r = await report(page);
  return r ? r.buttons.find((b) => re.test(b.path)) : undefined;
}

const AD_CLOSE = /^ServiceOverlay\/FullScreenAd\/Close$/;

// A player closes a simulated ad, and the next tap waits for it to be gone.
async function closeAds(page) {
  const ad = await find(page, AD_CLOSE);
  if (!ad) return;
  await page.mouse.click(ad.x + ad.w / 2, ad.y + ad.h / 2);
  await waitUntil(0, async () => !(await find(page, AD_CLOSE)), () => "the ad's close button did not close it");
}

async function waitFor(page, re, seconds, whileWaiting) {
  return waitUntil(seconds, async () => {
    const b = await find(page, re);
    if (b) return b;
    if (!String(re).includes("FullScreenAd")) await closeAds(page);
    if (whileWaiting) await whileWaiting();
    return undefined;
  }, async (waited) => {
    const r = await report(page);
    return `no button matching ${re} within ${waited} s; scene ${r && r.sceneName}, buttons:\n  ` +
           (r ? r.buttons.map((x) => x.path).join("\n  ") : "(no page)");
  });
}

// A finger's tap at the button's centre, then the button must go (the screen moved on).
async function tap(page, re, seconds = 20) {
  step = `tap ${re}`;
  const b = await waitFor(page, re, seconds);
  await page.touchscreen.tap(b.x + b.w / 2, b.y + b.h / 2);
  await waitUntil(10, async () => !(await find(page, re)),
                  (waited) => `the tap did not take: ${re} is still there after ${waited} s`);
}

// A finger's tap on a choice that stays on screen once taken (the mode buttons).
async function choose(page, re, seconds = 20) {
  step = `choose ${re}`;
  const b = await waitFor(page, re, seconds);
  await page.touchscreen.tap(b.x + b.w / 2, b.y + b.h / 2);
  await sleep(300);
}

// Taps the remove-ads offer's close button when it is up; whether it was.
async function closeRemoveAdOffer(page) {
  const close = await find(page, /^MainMenu\/Canvas\/RemoveAdPanel\/RemoveAdCloseButton$/);
  if (close) await page.touchscreen.tap(close.x + close.w / 2, close.y + close.h / 2);
  return Boolean(close);
}

// Saves a screenshot and checks the canvas holds a drawn picture, not one colour.
async function shot(page, name) {
  await page.screenshot({ path: join(out, `${name}.png`) });
  const look = await pictureLook(page);
  if (look.colours < 32) fail(`screenshot ${name} looks blank: ${look.colours} colours`);
  if (look.spread < 5) fail(`screenshot ${name} is nearly one colour (spread ${look.spread.toFixed(1)})`);
  console.log(`web test: ${name}.png drawn (${look.colours} colours, spread ${look.spread.toFixed(1)})`);
}

// The page's own figures: frames, work a frame (the engine and issuing the drawing).
async function stats(page) {
  return page.evaluate(() => window.lanerush.stats());
}

async function renderer(page) {
  return page.evaluate(() => window.lanerush && window.lanerush.renderer);
}

// The next frame drawn by WebGL2 and by canvas 2D: anti-aliasing may differ at edges,
// but every shape and every line of text must stand where canvas 2D puts it, in its
// colours, so few pixels differ much and hardly any 8 x 8 block's mean moves.
async function sameAsCanvas(page, name) {
  step = `the WebGL2 picture matches canvas 2D's (${name})`;
  const d = await page.evaluate(() => window.lanerush.compareRenderers());
  if (!d) fail("WebGL2 is not drawing");
  console.log(`web test: ${name} in WebGL2 against canvas 2D: mean difference ${d.meanDiff.toFixed(2)} / 255, ` +
              `${(100 * d.farShare).toFixed(3)} % of pixels far apart, ${(100 * d.offBlockShare).toFixed(3)} % of ` +
              `8 x 8 blocks off (worst ${d.worstBlock.toFixed(0)})`);
  if (d.meanDiff > 1.5 || d.farShare > 0.005 || d.offBlockShare > 0.001)
    fail(`the two renderers' pictures differ: ${JSON.stringify(d)}`);
}

async function firstFrame(page, seconds) {
  const s = await waitUntil(seconds, async () => {
    const st = await page.evaluate(() => window.lanerush && window.lanerush.stats && window.lanerush.stats());
    return st && st.firstFrameMs >= 0 ? st : undefined;
  }, (waited) => `no frame drawn within ${waited} s`, 50);
  return s.firstFrameMs;
}

// A phone held upright.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Canvas 2D chosen by the page itself where the browser has no WebGL2.
async function withoutWebgl(browser, origin) {
  step = "canvas 2D without WebGL2";
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : get.call(this, kind, ...rest);
    };
  });
  await page.goto(`${origin}/prepare`);
  await page.evaluate((k) => localStorage.setItem(k, JSON.stringify({ FirstTime: 2 })), STORE_ITEM);
  await page.goto(`${origin}/index.html`);
  await firstFrame(page, 60);
  const drawnBy = await renderer(page);
  if (drawnBy !== "canvas") fail(`the page draws with ${drawnBy}, not canvas 2D`);
  await waitFor(page, /^MainMenu\/Canvas\/MainPanel\/PlayButton$/, 40);
  const look = await pictureLook(page);
  if (look.colours < 32) fail(`the menu without WebGL2 looks blank: ${look.colours} colours`);
  if (errors.length) fail(`the page reported errors:\n  ${errors.join("\n  ")}`);
  await context.close();
  console.log("web test: canvas 2D draws where WebGL2 is missing");
}

// The context goes (as when a phone's GPU resets) during a run: canvas 2D draws the game
// playing on, the loss is logged once, and WebGL2 draws again once the context is back.
async function contextLoss(page, lossLines) {
  step = "a lost WebGL2 context";
  await page.evaluate(() => {
    window.lrLoseContext = document.getElementById("screen").getContext("webgl2").getExtension("WEBGL_lose_context");
    window.lrLoseContext.loseContext();
  });
  await waitUntil(10, async () => (await renderer(page)) === "canvas",
                  async () => `the page draws with ${await renderer(page)} after the loss, not canvas 2D`, 50);
  const lostAt = await stats(page);
  await waitUntil(10, async () => (await stats(page)).frames > lostAt.frames + 10,
                  () => "the game stopped while the context was lost", 100);
  if (!(await find(page, /\/pauseButton$/))) fail("the run is gone after the context was lost");
  await shot(page, "context_lost");
  step = "the WebGL2 context comes back";
  await page.evaluate(() => window.lrLoseContext.restoreContext());
  await waitUntil(10, async () => (await renderer(page)) === "webgl2",
                  async () => `the page draws with ${await renderer(page)} after the context came back`, 50);
  await shot(page, "context_restored");
  await sameAsCanvas(page, "the run after the context came back");
  if (lossLines.length !== 1) fail(`the loss was logged ${lossLines.length} times:\n  ${lossLines.join("\n  ")}`);
}

// A returning player's session at 390 x 844: the menu, the level grid, campaign level 1
// steered by the lane buttons and the keys, paused, and the frame figures. WebGL2 draws
// it, checked against canvas 2D, and then loses its context. Canvas 2D (the page's
// option) plays it on through the clear and a reload that keeps the coins: a WebGL2
// canvas of a phone's size draws a few frames a second in headless Chromium, too slow
// for a whole level within the test's time.
async function play(browser, origin, webgl) {
  const want = webgl ? "webgl2" : "canvas";
  const fig = (figures[want] = {});
  const errors = [];
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const lossLines = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => {
    if (/WebGL2 context was lost/.test(m.text())) lossLines.push(m.text());
    // Missing files are reported by URL below.
    if (m.type() === "error" && !m.text().startsWith("Failed to load resource")) errors.push(m.text());
  });
  page.on("response", (r) => {
    if (r.status() >= 400 && !r.url().endsWith("/prepare")) errors.push(`${r.status()} for ${r.url()}`);
  });

  // The first-time tutorial is played elsewhere: start as a returning player, as the
  // window test does.
  step = "prepare the store";
  await page.goto(`${origin}/prepare`);
  await page.evaluate((k) => localStorage.setItem(k, JSON.stringify({ FirstTime: 2 })), STORE_ITEM);

  step = "load the page";
  const t0 = Date.now();
  await page.goto(`${origin}/index.html${webgl ? "" : "?renderer=canvas"}`);
  fig.firstFrameMs = Math.round(await firstFrame(page, 60));
  fig.loadWallMs = Date.now() - t0;
  step = `${want} draws`;
  const drawnBy = await renderer(page);
  if (drawnBy !== want) fail(`the page draws with ${drawnBy}, not ${want}`);

  step = "the menu shows";
  await waitFor(page, /^MainMenu\/Canvas\/MainPanel\/PlayButton$/, 40);
  await shot(page, webgl ? "menu" : "menu_canvas");
  if (webgl) await sameAsCanvas(page, "the menu");
  await page.evaluate(() => window.lanerush.resetStats());
  await sleep(1500);
  fig.menu = await stats(page);

  // 390 x 844 is 9:19.5: the game lays out 1080 x 2337 and draws to every edge of it.
  step = "the page fills the phone";
  const drawnEdges = () => page.evaluate(async () => {
    const c = await window.lanerush.pixels();
    const row = (y) => [0.02, 0.5, 0.98].map((f) => {
      const i = (y * c.width + Math.floor(c.width * f)) * 4;
      return Array.from(c.data.subarray(i, i + 4));
    });
    return { top: row(1), bottom: row(c.height - 2) };
  });
  const full = await page.evaluate(() => window.lanerush.screen());
  if (Math.abs(full.width - 390) > 0.5 || Math.abs(full.height - 844) > 0.5)
    fail(`the canvas is ${full.width} x ${full.height} CSS px on a 390 x 844 page`);
  if (Math.abs(full.refHeight - 1080 * 844 / 390) > 1 || Math.abs(full.offsetX) > 0.5 || Math.abs(full.offsetY) > 0.5)
    fail(`the game is letterboxed on the page: ${JSON.stringify(full)}`);
  const edges = await drawnEdges();
  for (const px of [...edges.top, ...edges.bottom])
    if (px[0] + px[1] + px[2] === 0) fail(`a black bar at the canvas's top or bottom edge: ${JSON.stringify(edges)}`);

  // A phone with a notch and a home bar: the game keeps to the safe area between them,
  // still without bars of its own, and every button a finger takes lies inside it.
  step = "the page keeps to the safe area";
  const inset = { top: 47, bottom: 34 };
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setSafeAreaInsetsOverride",
                 { insets: { top: inset.top, topMax: inset.top, bottom: inset.bottom, bottomMax: inset.bottom } });
  const safeHeight = 844 - inset.top - inset.bottom;
  const safe = await waitUntil(10, async () => {
    const s = await page.evaluate(() => window.lanerush.screen());
    return Math.abs(s.top - inset.top) < 0.5 && Math.abs(s.height - safeHeight) < 0.5 &&
           Math.abs(s.refHeight - 1080 * safeHeight / 390) < 1 ? s : null;
  }, async () => `the canvas did not move into the safe area: ${JSON.stringify(await page.evaluate(() => window.lanerush.screen()))}`);
  if (Math.abs(safe.offsetY) > 0.5) fail(`letterboxed in the safe area: ${JSON.stringify(safe)}`);
  await sleep(300);  // a frame drawn at the new size
  const safeEdges = await drawnEdges();
  for (const px of [...safeEdges.top, ...safeEdges.bottom])
    if (px[0] + px[1] + px[2] === 0) fail(`a black bar inside the safe area: ${JSON.stringify(safeEdges)}`);
  const inside = (await report(page)).buttons.filter((b) => b.px !== undefined);
  const outside = inside.filter((b) => b.py < inset.top || b.py > 844 - inset.bottom);
  if (inside.length === 0 || outside.length) fail(`buttons outside the safe area: ${outside.map((b) => b.path).join(", ")}`);
  if (webgl) await shot(page, "menu_safe_area");
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: {} });
  await waitUntil(10, async () => (await page.evaluate(() => window.lanerush.screen())).height > 843.5,
                  () => "the canvas did not fill the page again once the safe area was gone");
  console.log(`web test: 390 x 844 drawn edge to edge as 1080 x ${Math.round(full.refHeight)}; ` +
              `inside a ${inset.top}/${inset.bottom} px safe area as 1080 x ${Math.round(safe.refHeight)}`);

  // The remove-ads offer opens over the menu a second after it starts: a player closes it.
  step = "close the remove-ads offer";
  for (const deadline = Date.now() + 4000; Date.now() < deadline; await sleep(200)) {
    if (await closeRemoveAdOffer(page)) break;
  }

  step = "a mouse press holds the play button";
  const play = await find(page, /^MainMenu\/Canvas\/MainPanel\/PlayButton$/);
  await page.mouse.move(play.x + play.w / 2, play.y + play.h / 2);
  await page.mouse.down();
  await waitUntil(5, async () => (await report(page)).held.some((p) => /MainPanel\/PlayButton$/.test(p)),
                  () => "the mouse press did not hold the play button", 100);
  await page.mouse.up();
  await choose(page, /^MainMenu\/Canvas\/ModesPanel\/CampaignButton$/);
  await tap(page, /^MainMenu\/Canvas\/ModesPanel\/NextButton$/);
  if (webgl) await shot(page, "levels");
  await tap(page, /^MainMenu\/Canvas\/LevelsPanel\/StartButton$/);

  step = "the run starts";
  await waitFor(page, /\/pauseButton$/, 40, async () => {
    const go = await find(page, /LevelStartMissionsPanel\/EnableCountDownButton$/);
    if (go) await page.touchscreen.tap(go.x + go.w / 2, go.y + go.h / 2);
  });
  const right = await waitFor(page, /\/GameplayButtons\/RightButton$/, 30);
  const left = await waitFor(page, /\/GameplayButtons\/LeftButton$/, 30);
  await shot(page, webgl ? "run" : "run_canvas");
  if (webgl) await sameAsCanvas(page, "the run");

  step = "press the lane buttons";
  const before = (await report(page)).prefs;
  for (const b of [right, right, left, left, left, right]) {
    await page.mouse.move(b.x + b.w / 2, b.y + b.h / 2);
    await page.mouse.down();
    await sleep(120);
    await page.mouse.up();
    await sleep(350);
  }
  step = "the arrow keys steer and Escape pauses";
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("Escape");
  await waitFor(page, /\/PausePanel\/ResumeButton$/, 10);
  // The pause may bring an interstitial 0.7 s later; a player closes it before resuming.
  await sleep(1500);
  await waitFor(page, /\/PausePanel\/ResumeButton$/, 10);
  if (webgl) await shot(page, "paused");
  await page.keyboard.press("Escape");
  await waitFor(page, /\/pauseButton$/, 10);

  step = "the run is heard";
  const heard = await page.evaluate(() => window.lanerush.audio());
  if (!(heard.clips > 0 && heard.started > 0)) fail(`Web Audio was handed nothing: ${JSON.stringify(heard)}`);
  console.log(`web test: Web Audio ${heard.state}, ${heard.clips} clips, ${heard.started} voices started`);

  step = "frame time during the run";
  await page.evaluate(() => window.lanerush.resetStats());
  await sleep(3000);
  fig.run = await stats(page);
  if (webgl) {
    await contextLoss(page, lossLines);
    if (errors.length) fail(`the page reported errors:\n  ${errors.join("\n  ")}`);
    await context.close();
    return;
  }


  step = "level 1 is cleared";
  // The autopilot drives the rest of the run, as in the window test; the menus stay ours.
  await page.evaluate(() => window.lanerush.autopilot(true));
  // The clear screen takes touches once it has paid; on a first launch the review
  // dialog and the WELL DONE panel stand over it first, and a player answers both.
  await waitFor(page, /\/LevelClearPanel\//, 150, async () => {
    for (const re of [/^ServiceOverlay\/ReviewDialog\/Panel\/NotNow$/, /\/FirstTimeTutorialCampaign\//]) {
      const b = await find(page, re);
      if (b) await page.touchscreen.tap(b.x + b.w / 2, b.y + b.h / 2);
    }
  });
  await shot(page, "cleared");
  // The clear pays once its count has run; then the store flushes within half a second.
  step = "the clear pays coins";
  const had = before.Coins ?? 0;
  let coins = had;
  await waitUntil(30, async () => {
    await closeAds(page);
    coins = (await report(page)).prefs.Coins ?? 0;
    return coins > had;
  }, async () => {
    const r = await report(page);
    return `no coins earned: ${had} before the run, ${coins} after; store ${JSON.stringify(r.prefs)}; buttons:\n  ` +
           r.buttons.map((x) => x.path).join("\n  ");
  }, 500);
  // The count may still be running; the flush follows the last coin within half a second.
  let stored;
  await waitUntil(5, async () => {
    coins = (await report(page)).prefs.Coins;
    stored = await page.evaluate((k) => JSON.parse(localStorage.getItem(k) || "{}").Coins, STORE_ITEM);
    return stored === coins;
  }, () => `the browser's storage holds ${stored} coins, the game ${coins}`, 250);

  step = "reload keeps the coins";
  await page.reload();
  await firstFrame(page, 60);
  // A second launch may open the daily rewards by themselves: a player closes them.
  await waitFor(page, /^MainMenu\/Canvas\/MainPanel\/PlayButton$/, 40, async () => {
    if (await closeRemoveAdOffer(page)) return;
    const back = await find(page, /^MainMenu\/Canvas\/DailyRewardPanel\/BackButton$/);
    if (back) await page.touchscreen.tap(back.x + back.w / 2, back.y + back.h / 2);
  });
  const again = (await report(page)).prefs;
  if (again.Coins !== coins) fail(`after a reload the store holds ${again.Coins} coins, not ${coins}`);
  await shot(page, "reloaded");
  console.log(`web test: ${coins} coins saved and still there after a reload`);

  if (errors.length) fail(`the page reported errors:\n  ${errors.join("\n  ")}`);
  await context.close();
}

async function main() {
  await mkdir(out, { recursive: true });
  await readFile(join(site, "lanerush.wasm")).catch(() => fail(`no browser build in ${site} (lanerush.wasm)`));
  const server = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: browserPath,
    headless: true,
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required", "--mute-audio"],
  });
  try {
    await play(browser, origin, true);
    await play(browser, origin, false);
    await withoutWebgl(browser, origin);
  } finally {
    await browser.close();
    server.close();
  }
  figures.wasmBytes = (await readFile(join(site, "lanerush.wasm"))).length;
  figures.wasmGzipBytes = gzipSync(await readFile(join(site, "lanerush.wasm"))).length;
  figures.jsBytes = (await readFile(join(site, "lanerush.js"))).length;
  figures.pageBytes = 0;
  for (const f of ["index.html", "lanerush_page.js", "canvas_renderer.js", "webgl_renderer.js"])
    figures.pageBytes += (await readFile(join(site, f))).length;
  await writeFile(join(out, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log(`web test: figures ${JSON.stringify(figures)}`);
  console.log("web test: campaign level 1 played in the browser and its coins kept over a reload");
}

main().catch((e) => {
  console.error(e.message ?? e);
  process.exit(1);
});
