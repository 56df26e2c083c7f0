// A player's side of the browser build: a tiny static server for the site, the page's
// own list of reachable buttons (window.lanerush.report()), touches where a finger
// lands (Playwright's touchscreen), waits bounded in seconds that end as soon as the
// page shows what is waited for, and screenshots checked to be drawn.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";

const TYPES = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".png": "image/png",
};

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

/// How varied the page's next drawn frame is (read back from whichever renderer draws):
/// distinct colours over a sample of pixels and the spread of their brightness.
export async function pictureLook(page) {
  return page.evaluate(async () => {
    const d = (await window.lanerush.pixels()).data;
    const colours = new Set();
    let sum = 0, sum2 = 0, n = 0;
    for (let i = 0; i < d.length; i += 4 * 7) {
      colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      const l = (d[i] + d[i + 1] + d[i + 2]) / 3;
      sum += l;
      sum2 += l * l;
      ++n;
    }
    const mean = sum / n;
    return { colours: colours.size, spread: Math.sqrt(Math.max(0, sum2 / n - mean * mean)) };
  });
}

/// Serves `site` on 127.0.0.1 (a free port, or `port`: the same origin again); resolves
/// to the server.
export function serve(site, port = 0) {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const rel = normalize(decodeURIComponent(url.pathname === "/" ? "/index.html" : url.pathname));
    const file = join(site, rel);
    if (!file.startsWith(site)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream", "Cache-Control": "no-store" });
      res.end(body);
    } catch {
      res.writeHead(404, { "Content-Type": "text/html" }).end("<!doctype html><title>not here</title>");
    }
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => ok(server));
  });
}

// The services' own screens and the button that answers each: the ad's close button,
// the consent form's consent, the review dialog's "Not now".
const SERVICES = [
  ["adsClosed", /^ServiceOverlay\/FullScreenAd\/Close$/],
  ["consentAnswered", /^ServiceOverlay\/ConsentDialog\/.*\/Consent$/],
  ["reviewsAnswered", /^ServiceOverlay\/ReviewDialog\/.*\/NotNow$/],
];

export class PageSession {
  constructor(page, log = "web session") {
    this.page = page;
    this.log = log;
    this.step = "start";
    this.tally = { adsClosed: 0, consentAnswered: 0, reviewsAnswered: 0 };
    // Pop-ups of the game that may come up by themselves (offers, rewards), each given
    // by the path of its way out; every wait touches them away as they come.
    this.popups = [];
  }

  fail(why) {
    throw new Error(`${this.log}: FAILED at step '${this.step}': ${why}`);
  }

  async report() {
    return this.page.evaluate(() => window.lanerush && window.lanerush.report());
  }

  async find(re) {
    const r = await this.report();
    return r ? r.buttons.find((b) => re.test(b.path)) : undefined;
  }

  /// A finger's tap where it presses the button (CSS pixels of the page): its centre
  /// unless something covers that.
  async touch(b) {
    await this.page.touchscreen.tap(b.px ?? b.x + b.w / 2, b.py ?? b.y + b.h / 2);
  }

  /// Answers one ad, dialog or pop-up if one is up; true when it did.
  async answerServices(r) {
    if (!r) return false;
    for (const [count, re] of SERVICES) {
      const b = r.buttons.find((x) => re.test(x.path));
      if (!b) continue;
      await this.touch(b);
      this.tally[count] += 1;
      // The page takes the touch at its next frame.
      await sleep(100);
      return true;
    }
    const pop = r.buttons.find((x) => this.popups.some((re) => re.test(x.path)));
    if (!pop) return false;
    await this.touch(pop);
    await sleep(100);
    return true;
  }

  describe(r) {
    if (!r) return "(no page yet)";
    return `scene ${r.sceneName}, buttons:\n  ` + (r.buttons.length ? r.buttons.map((x) => x.path).join("\n  ") : "(none)");
  }

  /// Polls the page until `done(report)` is truthy (and returns it), answering ads and
  /// dialogs meanwhile; fails after `seconds`.
  async waitUntil(what, seconds, done) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const r = await this.report();
      if (!(await this.answerServices(r))) {
        const got = r && (await done(r));
        if (got) return got;
      }
      if (Date.now() > deadline) this.fail(`not within ${seconds} s: ${what}; ${this.describe(await this.report())}`);
      await sleep(150);
    }
  }

  async waitFor(re, seconds) {
    return this.waitUntil(`a button matching ${re}`, seconds, (r) => r.buttons.find((b) => re.test(b.path)));
  }

  /// Waits for the button, touches it, and waits for it to go (the screen moved on).
  /// A panel still sliding in can move the button from under the finger: a player who
  /// sees it stay touches it again.
  async touchAndLeave(re, seconds = 30) {
    this.step = `touch ${re}`;
    await this.touch(await this.waitFor(re, seconds));
    let again = Date.now() + 3000;
    await this.waitUntil(`the screen moving on from ${re}`, 12, async (r) => {
      const b = r.buttons.find((x) => re.test(x.path));
      if (b && Date.now() > again) {
        await this.touch(b);
        again = Date.now() + 3000;
      }
      return !b;
    });
  }

  /// Saves a screenshot and checks the canvas holds a drawn picture, not one colour.
  async shot(out, name) {
    await this.page.screenshot({ path: join(out, `${name}.png`) });
    const look = await pictureLook(this.page);
    if (look.colours < 32) this.fail(`screenshot ${name} looks blank: ${look.colours} colours`);
    if (look.spread < 5) this.fail(`screenshot ${name} is nearly one colour (spread ${look.spread.toFixed(1)})`);
    console.log(`${this.log}: ${name}.png drawn (${look.colours} colours, spread ${look.spread.toFixed(1)})`);
  }
}
