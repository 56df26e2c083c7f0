// The browser build meeting a saved store it did not write: before each load a stored
// item is planted that is deeply nested, huge, of the wrong type inside, or not an object
// at all. Each time the page must load and reach the menu without an error, say in its log
// what it set aside, and keep the item as it was aside (or keep its good entries).
//
//   node store_in_browser.mjs <site folder>
import { readFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { serve, sleep } from "./page_session.mjs";

const site = resolve(process.argv[2] ?? "build-web/site");
const browserPath = process.env.LR_CHROMIUM ?? "/usr/bin/chromium";
const STORE_ITEM = "lanerush:/lanerush/prefs.sqlite";
const ASIDE_ITEM = `${STORE_ITEM}.damaged-1`;

let step = "start";
const fail = (why) => {
  throw new Error(`web store test: FAILED at '${step}': ${why}`);
};


const deep = 100000;
const cases = [
  {
    name: "nested 100,000 levels deep",
    item: `{"Coins":${"[".repeat(deep)}${"]".repeat(deep)}}`,
    said: /nests more than \d+ levels deep/,
    setAside: true,
  },
  {
    name: "huge",
    item: JSON.stringify({ Coins: 5, Junk: "x".repeat(1_500_000) }),
    said: /bytes, more than/,
    setAside: true,
  },
  {
    name: "an array, not an object",
    item: "[1, 2, 3]",
    said: /JSON array, not an object/,
    setAside: true,
  },
  {
    name: "entries of the wrong type",
    item: JSON.stringify({ Coins: 777, UnlockedLevels: { a: [1, { b: true }] }, Sound: 1.5, Music: true, FirstTime: 2 }),
    said: /'UnlockedLevels' \(object\).*dropped/,
    keeps: { Coins: 777, FirstTime: 2 },
  },
];

async function main() {
  await readFile(join(site, "lanerush.wasm")).catch(() => fail(`no browser build in ${site} (lanerush.wasm)`));
  const server = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: browserPath, headless: true, args: ["--no-sandbox", "--mute-audio"] });
  try {
    for (const c of cases) {
      step = c.name;
      const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
      const page = await context.newPage();
      const errors = [];
      const lines = [];
      page.on("pageerror", (e) => errors.push(String(e)));
      page.on("crash", () => errors.push("the page crashed"));
      page.on("console", (m) => {
        lines.push(m.text());
        if (m.type() === "error" && !m.text().startsWith("Failed to load resource")) errors.push(m.text());
      });
      await page.goto(`${origin}/prepare`);
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORE_ITEM, c.item]);
      await page.goto(`${origin}/index.html`);
      // The game's own state: it has left the splash for the menu.
      for (const deadline = Date.now() + 60_000; ;) {
        const r = await page.evaluate(() => window.lanerush && window.lanerush.report()).catch(() => null);
        if (errors.length) fail(errors.join("\n"));
        if (r && r.buttons.some((b) => /^MainMenu\//.test(b.path))) {
          for (const [k, v] of Object.entries(c.keeps ?? {})) {
            if (r.prefs[k] !== v) fail(`'${k}' reads ${r.prefs[k]}, not the ${v} it was stored with`);
          }
          if (c.keeps && "UnlockedLevels" in r.prefs && r.prefs.UnlockedLevels !== 1)
            fail(`the object stored as 'UnlockedLevels' reads ${r.prefs.UnlockedLevels}`);
          break;
        }
        if (Date.now() > deadline) fail(`no menu within 60 s (scene ${r && r.sceneName})`);
        await sleep(200);
      }
      const said = lines.find((l) => l.startsWith("Prefs:") && c.said.test(l));
      if (!said) fail(`no log line matching ${c.said}; the store said:\n  ${lines.filter((l) => l.startsWith("Prefs:")).join("\n  ")}`);
      const aside = await page.evaluate((k) => localStorage.getItem(k), ASIDE_ITEM);
      if (aside !== c.item) fail(`the item as it was is not kept as '${ASIDE_ITEM}' (${aside === null ? "absent" : "changed"})`);
      if (c.setAside) {
        const now = await page.evaluate((k) => localStorage.getItem(k), STORE_ITEM);
        if (now !== null && now.length > 10000) fail("the planted item is still in the store's place");
      }
      console.log(`web store test: ${c.name}: set aside, menu reached; "${said.slice(0, 160)}"`);
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log("web store test: every planted item was set aside and the game played on");
}

main().catch((e) => {
  console.error(e.message ?? e);
  process.exit(1);
});
