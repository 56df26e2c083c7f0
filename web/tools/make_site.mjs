// Assembles the browser build's site from its parts, every file stamped with one build id
// so a phone never runs the page of one build with the script or wasm of another:
//   index.html           <meta name="lr-build-id"> and ?v=ID on each local file it loads
//   lanerush.js          a first line setting lrScriptBuildId
//   lanerush.wasm        a custom section "lr_build_id" (read by the page once compiled)
//   sw.js                the id and the list of files it keeps for offline play
//   manifest.webmanifest the game's name, colours and icons (icons/*.png, drawn here)
//
//   node make_site.mjs --parts DIR --out DIR --colours scene_widgets.h [--id ID]
//
// Without --id the id is a digest of the parts, so an unchanged build keeps its id and
// any change gives a new one.
import { createHash } from "node:crypto";
import { mkdir, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { makeIcons, ICONS } from "./app_icons.mjs";

const STAMPED = new Set(["index.html", "lanerush.js", "lanerush.wasm", "sw.js", "manifest.webmanifest"]);
// Served under their own names: the page (a phone's start URL) and the worker (a
// browser checks its one address for a new build).
const UNVERSIONED = new Set(["index.html", "sw.js"]);

function args(argv) {
  const a = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith("--") || argv[i + 1] === undefined) throw new Error(`make_site: bad arguments: ${argv.join(" ")}`);
    a[argv[i].slice(2)] = argv[i + 1];
  }
  for (const k of ["parts", "out", "colours"]) if (!a[k]) throw new Error(`make_site: --${k} is missing`);
  return a;
}

// A colour of the game's palette (colours::kSky and the like) as "#rrggbb".
function paletteColour(text, name) {
  const m = new RegExp(`\\b${name}\\s*\\{\\s*([0-9.]+)f?\\s*,\\s*([0-9.]+)f?\\s*,\\s*([0-9.]+)f?`).exec(text);
  if (!m) throw new Error(`make_site: no ${name} colour in the palette`);
  const hex = (v) => Math.round(Math.min(1, Math.max(0, Number(v))) * 255).toString(16).padStart(2, "0");
  return `#${hex(m[1])}${hex(m[2])}${hex(m[3])}`;
}

// The game's own colours: its sky (behind the splash and the menu) is the phone's splash,
// status bar and the strips around the game; the icons take the splash's road and car.
async function palette(header) {
  const text = await readFile(header, "utf8");
  const p = {};
  for (const [k, name] of [["sky", "kSky"], ["grass", "kGrass"], ["road", "kAsphalt"], ["car", "kRed"]]) p[k] = paletteColour(text, name);
  return p;
}

function leb128(n) {
  const out = [];
  do {
    let b = n & 0x7f;
    n >>>= 7;
    if (n) b |= 0x80;
    out.push(b);
  } while (n);
  return Buffer.from(out);
}

/// The wasm with a custom section `name` holding `text` appended.
function withCustomSection(wasm, name, text) {
  const n = Buffer.from(name, "utf8"), body = Buffer.from(text, "utf8");
  const payload = Buffer.concat([leb128(n.length), n, body]);
  return Buffer.concat([wasm, Buffer.from([0]), leb128(payload.length), payload]);
}

function manifest(id, colour) {
  return JSON.stringify({
    name: "Lane Rush",
    short_name: "Lane Rush",
    description: "Drive, dodge and collect on a three-lane road.",
    id: "./",
    start_url: "./index.html",
    scope: "./",
    display: "standalone",
    orientation: "portrait",
    theme_color: colour,
    background_color: colour,
    icons: ICONS.filter((i) => i.purpose !== "apple").map((i) => ({
      src: `${i.file}?v=${id}`, sizes: `${i.size}x${i.size}`, type: "image/png", purpose: i.purpose,
    })),
  }, null, 2) + "\n";
}

async function main() {
  const a = args(process.argv.slice(2));
  const names = (await readdir(a.parts)).filter((n) => !n.startsWith("."));
  const parts = new Map();
  for (const n of names.sort()) parts.set(n, await readFile(join(a.parts, n)));
  for (const n of ["index.html", "lanerush.js", "lanerush.wasm", "sw.js"]) {
    if (!parts.has(n)) throw new Error(`make_site: ${n} is missing from ${a.parts}`);
  }
  const colours = await palette(a.colours);
  const colour = colours.sky;
  let id = a.id;
  if (!id) {
    const h = createHash("sha256");
    for (const [n, body] of parts) h.update(n).update("\0").update(body).update("\0");
    h.update(JSON.stringify(colours));
    id = h.digest("hex").slice(0, 12);
  }
  if (!/^[A-Za-z0-9._-]{1,40}$/.test(id)) throw new Error(`make_site: a build id is letters, digits, . _ - only: ${id}`);

  const files = new Map();
  for (const [n, body] of parts) if (!STAMPED.has(n)) files.set(n, body);
  for (const [file, png] of makeIcons(colours)) files.set(file, png);
  files.set("manifest.webmanifest", Buffer.from(manifest(id, colour)));
  files.set("lanerush.js", Buffer.concat([Buffer.from(`var lrScriptBuildId = ${JSON.stringify(id)};\n`), parts.get("lanerush.js")]));
  files.set("lanerush.wasm", withCustomSection(parts.get("lanerush.wasm"), "lr_build_id", id));

  // The page asks for each of the site's files under its versioned address.
  const versioned = (n) => (UNVERSIONED.has(n) ? n : `${n}?v=${id}`);
  let page = parts.get("index.html").toString("utf8");
  page = page.replace(/@LR_BUILD_ID@/g, id).replace(/@LR_THEME_COLOUR@/g, colour);
  page = page.replace(/\b(src|href)="([^":?#]+)"/g, (all, attr, ref) =>
    files.has(ref) || ref === "manifest.webmanifest" ? `${attr}="${versioned(ref)}"` : all);
  files.set("index.html", Buffer.from(page));

  // The worker keeps every file but itself; the page and the wasm are its must-haves.
  const keep = [...files.keys()].sort().map(versioned);
  const worker = parts.get("sw.js").toString("utf8")
    .replace(/@LR_BUILD_ID@/g, id)
    .replace(/\[\s*\/\*\s*@LR_FILES@\s*\*\/\s*\]/, JSON.stringify(keep));
  if (worker.includes("@LR_")) throw new Error("make_site: sw.js has a placeholder left");
  files.set("sw.js", Buffer.from(worker));

  // The folder is this build's alone: nothing of an earlier one stays to be served.
  await rm(a.out, { recursive: true, force: true });
  for (const [n, body] of files) {
    await mkdir(dirname(join(a.out, n)), { recursive: true });
    await writeFile(join(a.out, n), body);
  }
  console.log(`make_site: ${files.size} files in ${a.out}, build ${id}`);
}

main().catch((e) => {
  console.error(e.message ?? e);
  process.exit(1);
});
