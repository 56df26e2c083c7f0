// The home-screen icons of the browser build, drawn here rather than kept as binary art,
// in the game's own colours. Each picture is a list of filled shapes, rasterised
// at 4 x 4 samples a pixel and written as an 8-bit RGBA PNG (zlib's deflate, own CRC).
import { deflateSync } from "node:zlib";

const SAMPLES = 4;

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "ascii");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

/// An 8-bit RGBA PNG of `rgba` (width * height * 4 bytes, rows top to bottom).
export function encodePng(width, height, rgba) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;   // bits per channel
  ihdr[9] = 6;   // RGBA
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) {
    raw[y * (width * 4 + 1)] = 0;  // no filter
    Buffer.from(rgba.buffer, rgba.byteOffset + y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", ihdr),
    chunk("IDAT", deflateSync(raw, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

/// "#rrggbb" as [r, g, b].
export function parseColour(hex) {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(hex);
  if (!m) throw new Error(`not a #rrggbb colour: ${hex}`);
  return [parseInt(m[1], 16), parseInt(m[2], 16), parseInt(m[3], 16)];
}

// A rounded rectangle in unit coordinates (0..1 across the icon).
const rect = (x0, y0, x1, y1, r, rgb) => ({ x0, y0, x1, y1, r, rgb });

function inside(s, x, y) {
  if (x < s.x0 || x > s.x1 || y < s.y0 || y > s.y1) return false;
  const dx = Math.max(s.x0 + s.r - x, 0, x - (s.x1 - s.r));
  const dy = Math.max(s.y0 + s.r - y, 0, y - (s.y1 - s.r));
  return dx * dx + dy * dy <= s.r * s.r;
}

// The picture, shrunk about the centre by `k` so a maskable icon keeps it inside the
// circle a launcher may cut (80 % of the side): the splash's view of the road running up
// from the grass to the sky, the player's red car on the middle lane.
function picture(p, k) {
  const line = [0xf2, 0xf2, 0xea], glass = [0x8c, 0xcc, 0xf2], light = [0xff, 0xf4, 0xc2], tyre = [0x14, 0x16, 0x1a];
  const s = (v) => 0.5 + (v - 0.5) * k;
  const r = (x0, y0, x1, y1, rad, rgb) => rect(s(x0), s(y0), s(x1), s(y1), rad * k, rgb);
  const shapes = [rect(0, 0, 1, 1, 0, p.sky), rect(0, s(0.3), 1, 1, 0, p.grass), rect(s(0.14), s(0.3), s(0.86), 1, 0, p.road)];
  for (const x of [0.36, 0.64]) {
    for (let y = 0.33; y < 1.1; y += 0.2) shapes.push(r(x - 0.012, y, x + 0.012, y + 0.11, 0.01, line));
  }
  // The car, seen from above: tyres, headlight glow, body, windscreen and rear window.
  shapes.push(r(0.385, 0.47, 0.615, 0.55, 0.02, tyre), r(0.385, 0.70, 0.615, 0.78, 0.02, tyre));
  shapes.push(r(0.43, 0.37, 0.57, 0.45, 0.04, light));
  shapes.push(r(0.40, 0.42, 0.60, 0.82, 0.05, p.car));
  shapes.push(r(0.43, 0.51, 0.57, 0.59, 0.02, glass));
  shapes.push(r(0.43, 0.72, 0.57, 0.77, 0.02, glass));
  return shapes;
}

/// The icon's RGBA pixels at `size` x `size`.
export function drawIcon(size, palette, maskable) {
  const shapes = picture(palette, maskable ? 0.8 : 1).reverse();
  const px = new Uint8Array(size * size * 4);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      let r = 0, g = 0, b = 0;
      for (let sy = 0; sy < SAMPLES; ++sy) {
        for (let sx = 0; sx < SAMPLES; ++sx) {
          const u = (x + (sx + 0.5) / SAMPLES) / size, v = (y + (sy + 0.5) / SAMPLES) / size;
          const top = shapes.find((s) => inside(s, u, v));
          r += top.rgb[0];
          g += top.rgb[1];
          b += top.rgb[2];
        }
      }
      const o = (y * size + x) * 4, n = SAMPLES * SAMPLES;
      px[o] = Math.round(r / n);
      px[o + 1] = Math.round(g / n);
      px[o + 2] = Math.round(b / n);
      px[o + 3] = 255;
    }
  }
  return px;
}

/// The icon set a phone asks for: file name, size and purpose of each.
export const ICONS = [
  { file: "icons/icon-192.png", size: 192, purpose: "any" },
  { file: "icons/icon-512.png", size: 512, purpose: "any" },
  { file: "icons/icon-maskable-192.png", size: 192, purpose: "maskable" },
  { file: "icons/icon-maskable-512.png", size: 512, purpose: "maskable" },
  { file: "icons/apple-touch-icon-180.png", size: 180, purpose: "apple" },
];

/// Every icon as [file, PNG bytes], from the game's colours ({sky, grass, road, car} as "#rrggbb").
export function makeIcons(colours) {
  const p = Object.fromEntries(Object.entries(colours).map(([k, v]) => [k, parseColour(v)]));
  // A home screen's own mask (iOS rounds the apple icon itself): full-bleed like maskable.
  return ICONS.map((i) => [i.file, encodePng(i.size, i.size, drawIcon(i.size, p, i.purpose !== "any"))]);
}
