// A new player's first session in the browser build, on a phone's screen (390 x 844 CSS
// pixels at three device pixels each, touch only): an empty localStorage, the splash and
// its ads closed by their own close button, the menu, CAMPAIGN, the level grid, START,
// level 1 with its tutorial (the lane buttons touched when the prompts ask), the clear
// and its pop-ups, NEXT to levels 2 and 3 (the autopilot drives the road; every menu and
// end-screen action is a touch), HOME, every menu panel opened and left, then a reload
// (a second launch) with its daily reward claimed. Where to touch comes from the page's
// own list of reachable buttons. Swipes on the road go as a touch screen sends them (touch
// events through the DevTools protocol): ignored at the right prompt while the left button
// is hidden, a lane each way in level 2; there a hidden page takes the game's focus and
// shows no pause, and a shown one gives it back; in level 3 a crash shakes the phone's
// motor (navigator.vibrate, stubbed before the page loads).
//
//   node first_session_in_browser.mjs <site folder> [<output folder>]
import { mkdir, readFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { PageSession, serve } from "./page_session.mjs";

const site = resolve(process.argv[2] ?? "build-web/site");
const out = resolve(process.argv[3] ?? join(site, "..", "web-test"), "first-session");
const browserPath = process.env.LR_CHROMIUM ?? "/usr/bin/chromium";

const PLAY = /^MainMenu\/Canvas\/MainPanel\/PlayButton$/;
const READY = /\/LevelStartMissionsPanel\/EnableCountDownButton$/;
const RIGHT = /\/GameplayButtons\/RightButton$/;
const LEFT = /\/GameplayButtons\/LeftButton$/;
const NEXT = /\/LevelClearPanel\/nextButton$/;
const HOME = /\/LevelClearPanel\/HomeButton$/;
const WELL_DONE = /\/FirstTimeTutorialCampaign\//;
// The clear screen's pop-ups and what a player touches to be rid of each.
const CLEAR_POPUPS = [
  WELL_DONE, /\/TwoXRewardPanel\/SkipButton$/, /\/RewardedPanel\/RewardedOkButton$/,
  /^Gameplay\/Canvas\/RemoveAdPanel\/RemoveAdCloseButton$/, /\/congratulationPanelRemoveAd\/RemoveAdDoneButton$/,
];
// The menu's pop-ups (an offer on leaving a panel, a reward) and their ways out.
const MENU_POPUPS = /^MainMenu\/Canvas\/(RemoveAdPanel\/RemoveAdCloseButton|RewardPanel\/RewardOkButton|NotEnoughCoins\/NotEnoughCoinsOkButton)$/;
// A menu panel's way back.
const BACK = /(BackButton|CloseButton|backBnt|QuitNoButton)$/;
const MENU_OPENERS = ["MainPanel/SettingsButton", "MainPanel/GarageButton", "MainPanel/ShopButton",
  "MainPanel/SpinButton", "MainPanel/DailyButton", "MainPanel/RemoveAdsButton", "MainPanel/ExitButton",
  "MainPanel/CrossPromotionButton"];
// Seconds of real time: generous, every wait ends as soon as its screen shows.
const SCREEN = 30;
const LEVEL = 150;

const ran = {};

// From START to the road: the mission card's READY touched when a finger can reach it.
async function enterRun(s, ready) {
  return s.waitUntil("the run", SCREEN * 2, async (r) => {
    if (r.scene !== 3) return false;
    const go = r.buttons.find((b) => READY.test(b.path));
    if (go) await s.touch(go);
    return ready(r);
  });
}

// The clear screen's pop-ups touched away as they come, until `target` shows; then the
// touch on it. Returns whether the first clear's own panel was left by its own button.
async function leaveClear(s, target, seconds) {
  let wellDoneLeft = false;
  // The clear has settled when its pop-up has gone and NEXT shows: a touch on HOME
  // before that, right after the first clears, loads the menu at once and drops the
  // clear's pay and unlock.
  await s.waitUntil(`a way on from the clear screen to ${target}`, seconds, async (r) => {
    if (r.buttons.some((b) => target.test(b.path)) && r.buttons.some((b) => NEXT.test(b.path))) return true;
    const pop = r.buttons.find((b) => CLEAR_POPUPS.some((re) => re.test(b.path)));
    if (pop) {
      await s.touch(pop);
      wellDoneLeft ||= WELL_DONE.test(pop.path);
    }
    return false;
  });
  await s.touchAndLeave(target, SCREEN);
  return wellDoneLeft;
}

// A finger's swipe on the touch screen between two points (CSS pixels of the page): down,
// a move every frame or so, up. Sent as touch events through the DevTools protocol, since
// Playwright's touchscreen only taps.
async function swipe(page, from, to, ms = 160, steps = 8) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const at = (t) => [{ x: from[0] + (to[0] - from[0]) * t, y: from[1] + (to[1] - from[1]) * t, id: 1 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(0) });
    for (let i = 1; i <= steps; ++i) {
      await new Promise((done) => setTimeout(done, ms / steps));
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(i / steps) });
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  } finally {
    await cdp.detach();
  }
  // The page takes the touch at its next frame.
  await page.waitForTimeout(100);
}

// A sideways swipe across the middle of the road, where no button lies: rightward or not.
async function swipeRoad(s, right) {
  const box = await s.page.evaluate(() => window.lanerush.screen());
  const y = box.top + box.height * 0.45;
  const left = box.left + box.width * 0.3, rightX = box.left + box.width * 0.7;
  await swipe(s.page, right ? [left, y] : [rightX, y], right ? [rightX, y] : [left, y]);
}

// The page hidden (as a phone's app switcher does) or shown again.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

async function firstLaunch(s) {
  const started = Date.now();
  s.step = "the splash and its ads";
  await s.waitFor(PLAY, SCREEN * 2);
  await s.shot(out, "menu");
  await s.touchAndLeave(PLAY);
  // CAMPAIGN picks the mode on the same panel; NEXT goes on.
  s.step = "the campaign mode";
  await s.touch(await s.waitFor(/^MainMenu\/Canvas\/ModesPanel\/CampaignButton$/, SCREEN));
  await s.touchAndLeave(/^MainMenu\/Canvas\/ModesPanel\/NextButton$/);
  await s.touchAndLeave(/^MainMenu\/Canvas\/LevelsPanel\/StartButton$/);

  s.step = "level 1: the right prompt";
  const right = await enterRun(s, (r) => r.buttons.find((b) => RIGHT.test(b.path)));
  if (await s.find(LEFT)) s.fail("the left button shows before its prompt");
  await s.shot(out, "tutorial_right");
  // The left button is hidden at this prompt: a swipe left moves nothing and ends nothing.
  const laneAtPrompt = (await s.report()).lane;
  if (typeof laneAtPrompt !== "number") s.fail("the page's report gives no lane in a run");
  await swipeRoad(s, false);
  const afterLeftSwipe = await s.report();
  if (afterLeftSwipe.lane !== laneAtPrompt) s.fail(`a swipe left at the right prompt moved the car to lane ${afterLeftSwipe.lane}`);
  if (!afterLeftSwipe.buttons.some((b) => RIGHT.test(b.path))) s.fail("a swipe left at the right prompt ended it");
  await s.touch(right);
  s.step = "level 1: the left prompt";
  await s.touch(await s.waitFor(LEFT, SCREEN));
  await s.waitUntil("the tutorial done", SCREEN, (r) => r.prefs.FirstTime === 0);

  s.step = "level 1: the road";
  await s.page.evaluate(() => window.lanerush.autopilot(true));
  await s.waitUntil("the first clear's panel", LEVEL, (r) => r.buttons.some((b) => WELL_DONE.test(b.path)));
  await s.shot(out, "first_clear_well_done");
  s.step = "level 1: the clear";
  if (!(await leaveClear(s, NEXT, SCREEN * 2))) s.fail("the first clear's panel was not left by its own button");
  ran.level1Seconds = Math.round((Date.now() - started) / 1000);

  for (const level of [2, 3]) {
    s.step = `level ${level}`;
    await enterRun(s, (r) => r.buttons.some((b) => RIGHT.test(b.path)) && r.buttons.some((b) => LEFT.test(b.path)));
    if (level === 2) await swipesAndFocus(s);
    if (level === 3) await feelAHit(s);
    if (await leaveClear(s, level === 3 ? HOME : NEXT, LEVEL)) s.fail("the first clear's panel showed again");
    if ((await s.report()).prefs.UnlockedLevels !== level + 1) s.fail(`level ${level} did not unlock the next`);
  }
  await s.page.evaluate(() => window.lanerush.autopilot(false));

  s.step = "home: every menu panel opened and left";
  await s.waitFor(PLAY, SCREEN * 2);
  for (const opener of MENU_OPENERS) {
    s.step = `menu: ${opener}`;
    await s.touch(await s.waitFor(new RegExp(`^MainMenu/Canvas/${opener}$`), SCREEN));
    // The panel just opened may be one of the pop-ups: it is left by hand here.
    s.popups = [];
    const back = await s.waitUntil(`the way back from the panel ${opener} opened`, SCREEN, (r) =>
      !r.buttons.some((b) => PLAY.test(b.path)) && r.buttons.find((b) => BACK.test(b.path) && !b.path.includes("/MainPanel/")));
    await s.touch(back);
    s.popups = [MENU_POPUPS];
    await s.waitFor(PLAY, SCREEN);
  }
  ran.firstLaunchSeconds = Math.round((Date.now() - started) / 1000);
}

// Level 2's road, the autopilot's hands off: a swipe each way is a lane each way; the
// page hidden takes the game's focus without its pause, and shown gives it back.
async function swipesAndFocus(s) {
  s.step = "level 2: swipes";
  await s.page.evaluate(() => window.lanerush.autopilot(false));
  await s.page.waitForTimeout(1500);  // a lane change of the autopilot's own settles
  for (const right of [true, false]) {
    const before = (await s.report()).lane;
    await swipeRoad(s, right);
    const after = (await s.report()).lane;
    const want = Math.max(0, Math.min(4, before + (right ? 1 : -1)));
    if (after !== want) s.fail(`a swipe ${right ? "right" : "left"} took the car from lane ${before} to ${after}, not ${want}`);
  }
  ran.swipes = 2;
  s.step = "level 2: the page hidden and shown";
  await setHidden(s.page, true);
  const hidden = await s.report();
  if (hidden.focused !== 0) s.fail("a hidden page left the game its focus");
  if (hidden.buttons.some((b) => /\/PausePanel\//.test(b.path))) s.fail("a hidden page paused the game");
  await setHidden(s.page, false);
  if ((await s.report()).focused !== 1) s.fail("a page shown again did not give the game its focus back");
  await s.page.evaluate(() => window.lanerush.autopilot(true));
}

// Level 3 (no tank to throw the traffic away), the autopilot's hands off: a car that keeps
// its lane soon runs into the back of a traffic car, and the phone's motor shakes.
async function feelAHit(s) {
  s.step = "level 3: a crash felt in the hand";
  await s.page.evaluate(() => window.lanerush.autopilot(false));
  await s.waitUntil("a pulse of the phone's motor", 25, async () =>
    (await s.page.evaluate(() => window.lrVibrations.length)) > 0);
  const pulses = await s.page.evaluate(() => window.lrVibrations);
  if (!pulses.every((ms) => [80, 150, 300].includes(ms))) s.fail(`the motor was asked for ${JSON.stringify(pulses)}`);
  ran.vibrations = pulses;
  await s.page.evaluate(() => window.lanerush.autopilot(true));
}

async function secondLaunch(s) {
  s.step = "the second launch: its daily reward";
  const claim = await s.waitFor(/\/DailyRewardPanel\/Day1\/ClaimButton$/, SCREEN * 2);
  const coins = (await s.report()).prefs.Coins ?? 0;
  await s.shot(out, "second_launch_daily_reward");
  await s.touch(claim);
  await s.touchAndLeave(/\/DailyRewardPanel\/CongratulationPanel\/CongoCloseButton$/, SCREEN);
  await s.waitUntil("more coins after the claim", SCREEN, (r) => (r.prefs.Coins ?? 0) > coins);
  await s.touchAndLeave(/^MainMenu\/Canvas\/DailyRewardPanel\/BackButton$/, SCREEN);
  await s.waitFor(PLAY, SCREEN);
  await s.shot(out, "second_launch_menu");
}

async function main() {
  await mkdir(out, { recursive: true });
  await readFile(join(site, "lanerush.wasm")).catch(() => {
    throw new Error(`first-session web test: no browser build in ${site} (lanerush.wasm)`);
  });
  const server = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: browserPath,
    headless: true,
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required", "--mute-audio"],
  });
  const errors = [];
  const started = Date.now();
  try {
    // A phone held upright: a fresh context, so an empty localStorage.
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    });
    // The phone's motor, stubbed before the page's first script: each pulse recorded.
    await context.addInitScript(() => {
      window.lrVibrations = [];
      Object.defineProperty(navigator, "vibrate", {
        configurable: true,
        value: (pattern) => { window.lrVibrations.push(pattern); return true; },
      });
    });
    const page = await context.newPage();
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("console", (m) => {
      if (m.type() === "error" && !m.text().startsWith("Failed to load resource")) errors.push(m.text());
    });
    page.on("response", (r) => {
      if (r.status() >= 400 && !r.url().endsWith("/fresh")) errors.push(`${r.status()} for ${r.url()}`);
    });
    const s = new PageSession(page, "first-session web test");
    s.popups = [MENU_POPUPS];
    // The origin's storage, looked at before the game's first frame: a fresh install.
    await page.goto(`${origin}/fresh`);
    if (await page.evaluate(() => localStorage.length)) s.fail("the browser's storage is not empty at the start");
    // Canvas 2D draws (the page's option): headless Chromium composites a WebGL2 canvas
    // of a phone's size at a few frames a second, and this session is about its touches.
    await page.goto(`${origin}/index.html?renderer=canvas`);
    await firstLaunch(s).catch(async (e) => {
      // The screen the player was stuck on, for a look.
      await page.screenshot({ path: join(out, "failed.png") }).catch(() => {});
      throw e;
    });
    const first = { ...s.tally };

    await page.reload();
    s.tally = { adsClosed: 0, consentAnswered: 0, reviewsAnswered: 0 };
    await secondLaunch(s);
    if (errors.length) s.fail(`the page reported errors:\n  ${errors.join("\n  ")}`);
    console.log(`first-session web test: first launch ${JSON.stringify(first)}, second ${JSON.stringify(s.tally)}`);
  } finally {
    await browser.close();
    server.close();
  }
  ran.totalSeconds = Math.round((Date.now() - started) / 1000);
  console.log(`first-session web test: a new player's first session played by touch in ${JSON.stringify(ran)}`);
}

main().catch((e) => {
  console.error(e.message ?? e);
  process.exit(1);
});
