// The WebGL2 renderer: a frame's draw list as one stream of quads in the list's own
// order, all of them textured from one atlas, so a frame is one upload and one draw
// call. Shapes sample the atlas's white corner; text samples glyphs that a 2D canvas
// drew into the atlas once per glyph and size, as the canvas renderer would draw them.
// The atlas's pixels live in memory too, so a lost context comes back with every
// glyph already there.
"use strict";

(function () {
  const D = window.LanerushDraw;

  const VS = `#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uPixel;
uniform vec2 uAtlas;
out highp vec2 vUv;
out vec4 vColour;
void main() {
  gl_Position = vec4(aPos * uPixel + vec2(-1.0, 1.0), 0.0, 1.0);
  vUv = aUv * uAtlas;
  vColour = vec4(aColour.rgb * aColour.a, aColour.a);
}`;
  const FS = `#version 300 es
precision mediump float;
uniform sampler2D uTex;
in highp vec2 vUv;
in vec4 vColour;
out vec4 outColour;
void main() { outColour = vColour * texture(uTex, vUv).r; }`;

  // A vertex: x, y (device pixels, float32), u, v (atlas pixels, uint16), rgba (uint8).
  const WORDS_PER_VERTEX = 4, WORDS_PER_QUAD = 16;
  const ATLAS_W = 2048, ATLAS_MIN_H = 512, GLYPH_PAD = 2;
  // The white block every shape samples (its middle, so filtering sees only white).
  const WHITE = 4, WHITE_UV = 2;

  // Glyphs are drawn once per size step and scaled to the sizes between: whole pixels
  // up to 100 px, then steps of 2 and 4, so a size that animates adds a few dozen steps.
  function sizeStep(size) {
    if (size < 100) return Math.max(1, Math.round(size));
    if (size < 200) return 2 * Math.round(size / 2);
    return 4 * Math.round(size / 4);
  }

  /// A WebGL2 renderer on `canvas`, or null when the browser has no WebGL2 there.
  /// `onLost()` and `onRestored()` are told when the context goes and comes back.
  D.createWebglRenderer = function (canvas, onLost, onRestored) {
    const gl = canvas.getContext("webgl2", {
      alpha: false, antialias: true, depth: false, stencil: false, premultipliedAlpha: true,
      preserveDrawingBuffer: false, powerPreference: "high-performance",
    });
    if (!gl) return null;

    // The atlas, kept in memory (one byte of coverage a pixel) and in a texture.
    const atlas = { h: 0, mem: null, shelves: [], bottom: 0, dirtyLo: Infinity, dirtyHi: 0, resets: 0 };
    // Glyphs by size step: { cp -> glyph }, and the kerning of pairs seen.
    let steps = new Map();
    const scratch = document.createElement("canvas");
    const sctx = scratch.getContext("2d", { willReadFrequently: true });
    let maxAtlasH = 4096;

    let prog = null, vao = null, vbo = null, ibo = null, tex = null, uPixel = null, uAtlas = null;
    let quadCap = 0, verts = null, vf = null, vu = null, quads = 0;
    let lost = false;

    function resetAtlas(h) {
      atlas.h = h;
      atlas.mem = new Uint8Array(ATLAS_W * h);
      for (let y = 0; y < WHITE; ++y) atlas.mem.fill(255, y * ATLAS_W, y * ATLAS_W + WHITE);
      atlas.shelves = [];
      atlas.bottom = WHITE;
      atlas.dirtyLo = 0;
      atlas.dirtyHi = h;
      steps = new Map();
    }

    function compile(type, src) {
      const s = gl.createShader(type);
      gl.shaderSource(s, src);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS) && !gl.isContextLost())
        throw new Error("WebGL2 shader: " + gl.getShaderInfoLog(s));
      return s;
    }

    // Everything the context holds, made anew (at the start and after a loss).
    function build() {
      maxAtlasH = Math.min(4096, gl.getParameter(gl.MAX_TEXTURE_SIZE) || 4096);
      prog = gl.createProgram();
      gl.attachShader(prog, compile(gl.VERTEX_SHADER, VS));
      gl.attachShader(prog, compile(gl.FRAGMENT_SHADER, FS));
      gl.linkProgram(prog);
      if (!gl.getProgramParameter(prog, gl.LINK_STATUS) && !gl.isContextLost())
        throw new Error("WebGL2 program: " + gl.getProgramInfoLog(prog));
      gl.useProgram(prog);
      uPixel = gl.getUniformLocation(prog, "uPixel");
      uAtlas = gl.getUniformLocation(prog, "uAtlas");
      gl.uniform1i(gl.getUniformLocation(prog, "uTex"), 0);
      vao = gl.createVertexArray();
      gl.bindVertexArray(vao);
      vbo = gl.createBuffer();
      ibo = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, vbo);
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, ibo);
      gl.enableVertexAttribArray(0);
      gl.enableVertexAttribArray(1);
      gl.enableVertexAttribArray(2);
      gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 16, 0);
      gl.vertexAttribPointer(1, 2, gl.UNSIGNED_SHORT, false, 16, 8);
      gl.vertexAttribPointer(2, 4, gl.UNSIGNED_BYTE, true, 16, 12);
      quadCap = 0;
      tex = gl.createTexture();
      gl.activeTexture(gl.TEXTURE0);
      gl.bindTexture(gl.TEXTURE_2D, tex);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
      if (!atlas.mem) resetAtlas(ATLAS_MIN_H);
      uploadAtlas();
      gl.disable(gl.DEPTH_TEST);
      gl.disable(gl.CULL_FACE);
      gl.enable(gl.BLEND);
      gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    }

    function uploadAtlas() {
      gl.bindTexture(gl.TEXTURE_2D, tex);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.R8, ATLAS_W, atlas.h, 0, gl.RED, gl.UNSIGNED_BYTE, atlas.mem);
      atlas.dirtyLo = Infinity;
      atlas.dirtyHi = 0;
    }

    // Room for n quads in the vertex memory and the buffers (kept as frames grow).
    function reserve(n) {
      if (n <= quadCap) return;
      let cap = Math.max(1024, quadCap);
      while (cap < n) cap *= 2;
      const bigger = new ArrayBuffer(cap * WORDS_PER_QUAD * 4);
      if (verts) new Uint32Array(bigger).set(vu.subarray(0, quads * WORDS_PER_QUAD));
      verts = bigger;
      vf = new Float32Array(verts);
      vu = new Uint32Array(verts);
      const idx = new Uint32Array(cap * 6);
      for (let q = 0, v = 0, i = 0; q < cap; ++q, v += 4, i += 6) {
        idx[i] = v; idx[i + 1] = v + 1; idx[i + 2] = v + 2;
        idx[i + 3] = v; idx[i + 4] = v + 2; idx[i + 5] = v + 3;
      }
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, ibo);
      gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, idx, gl.STATIC_DRAW);
      gl.bindBuffer(gl.ARRAY_BUFFER, vbo);
      gl.bufferData(gl.ARRAY_BUFFER, verts.byteLength, gl.DYNAMIC_DRAW);
      quadCap = cap;
    }

    // One quad, corners in order around it, all sampling one atlas point (a shape).
    function solid(x0, y0, x1, y1, x2, y2, x3, y3, rgba) {
      if (quads === quadCap) reserve(quads + 1);
      const w = quads++ * WORDS_PER_QUAD, uv = WHITE_UV | (WHITE_UV << 16);
      vf[w] = x0; vf[w + 1] = y0; vu[w + 2] = uv; vu[w + 3] = rgba;
      vf[w + 4] = x1; vf[w + 5] = y1; vu[w + 6] = uv; vu[w + 7] = rgba;
      vf[w + 8] = x2; vf[w + 9] = y2; vu[w + 10] = uv; vu[w + 11] = rgba;
      vf[w + 12] = x3; vf[w + 13] = y3; vu[w + 14] = uv; vu[w + 15] = rgba;
    }

    // An upright quad from x0,y0 to x1,y1 showing atlas pixels u0,v0 to u1,v1.
    function textured(x0, y0, x1, y1, u0, v0, u1, v1, rgba) {
      if (quads === quadCap) reserve(quads + 1);
      const w = quads++ * WORDS_PER_QUAD;
      vf[w] = x0; vf[w + 1] = y0; vu[w + 2] = u0 | (v0 << 16); vu[w + 3] = rgba;
      vf[w + 4] = x1; vf[w + 5] = y0; vu[w + 6] = u1 | (v0 << 16); vu[w + 7] = rgba;
      vf[w + 8] = x1; vf[w + 9] = y1; vu[w + 10] = u1 | (v1 << 16); vu[w + 11] = rgba;
      vf[w + 12] = x0; vf[w + 13] = y1; vu[w + 14] = u0 | (v1 << 16); vu[w + 15] = rgba;
    }

    function rgbaOf(f, i) {
      return (D.byte(f[i]) | (D.byte(f[i + 1]) << 8) | (D.byte(f[i + 2]) << 16) | (D.byte(f[i + 3]) << 24)) >>> 0;
    }

    // ---- glyphs -------------------------------------------------------------------

    function stepOf(size) {
      const px = sizeStep(size);
      let st = steps.get(px);
      if (!st) {
        st = { px: px, font: px + "px " + D.FONT_FAMILY, glyphs: new Map(), kerns: new Map() };
        steps.set(px, st);
      }
      return st;
    }

    function glyphOf(st, cp) {
      let g = st.glyphs.get(cp);
      if (!g) {
        sctx.font = st.font;
        const m = sctx.measureText(String.fromCodePoint(cp));
        g = { adv: m.width, m: m, placed: false, x: 0, y: 0, w: 0, h: 0, ox: 0, oy: 0 };
        st.glyphs.set(cp, g);
      }
      return g;
    }

    // What a 2D canvas's shaping adds between two glyphs (kerning), measured once a pair.
    function kernOf(st, a, b, ga, gb) {
      const key = a * 0x110000 + b;
      let k = st.kerns.get(key);
      if (k === undefined) {
        sctx.font = st.font;
        k = sctx.measureText(String.fromCodePoint(a, b)).width - ga.adv - gb.adv;
        if (Math.abs(k) < 1e-3) k = 0;
        st.kerns.set(key, k);
      }
      return k;
    }

    // A shelf with room for w x h, a new one at the bottom, or a taller atlas; false
    // when the atlas is as tall as it may be and full.
    function allocate(g, w, h) {
      for (const s of atlas.shelves) {
        if (h <= s.h && h * 4 >= s.h * 3 && s.x + w <= ATLAS_W) {
          g.x = s.x; g.y = s.y; s.x += w;
          return true;
        }
      }
      while (atlas.bottom + h > atlas.h) {
        if (atlas.h >= maxAtlasH) return false;
        const taller = new Uint8Array(ATLAS_W * atlas.h * 2);
        taller.set(atlas.mem);
        atlas.mem = taller;
        atlas.h *= 2;
        atlas.dirtyLo = 0;
        atlas.dirtyHi = atlas.h;
        atlas.grown = true;
      }
      const s = { x: w, y: atlas.bottom, h: h };
      atlas.shelves.push(s);
      atlas.bottom += h;
      g.x = 0; g.y = s.y;
      return true;
    }

    // Draws the glyph with the 2D canvas into its place in the atlas; false when the
    // atlas has no room left.
    function place(st, cp, g) {
      const m = g.m;
      const left = Math.ceil(m.actualBoundingBoxLeft || 0), right = Math.ceil(m.actualBoundingBoxRight || 0);
      const up = Math.ceil(m.actualBoundingBoxAscent || 0), down = Math.ceil(m.actualBoundingBoxDescent || 0);
      const iw = left + right, ih = up + down;
      g.placed = true;
      if (iw <= 0 || ih <= 0) return true;  // a space: no ink
      const w = iw + 2 * GLYPH_PAD, h = ih + 2 * GLYPH_PAD;
      if (!allocate(g, w, h)) {
        g.placed = false;
        return false;
      }
      g.w = w; g.h = h;
      g.ox = -(left + GLYPH_PAD);
      g.oy = -(up + GLYPH_PAD);
      if (scratch.width < w || scratch.height < h) {
        scratch.width = Math.max(scratch.width, w);
        scratch.height = Math.max(scratch.height, h);
      }
      sctx.clearRect(0, 0, w, h);
      sctx.font = st.font;
      sctx.fillStyle = "#fff";
      sctx.textAlign = "left";
      sctx.textBaseline = "alphabetic";
      sctx.fillText(String.fromCodePoint(cp), left + GLYPH_PAD, up + GLYPH_PAD);
      const px = sctx.getImageData(0, 0, w, h).data;
      const mem = atlas.mem;
      for (let y = 0; y < h; ++y) {
        const row = (g.y + y) * ATLAS_W + g.x;
        for (let x = 0; x < w; ++x) mem[row + x] = px[(y * w + x) * 4 + 3];
      }
      atlas.dirtyLo = Math.min(atlas.dirtyLo, g.y);
      atlas.dirtyHi = Math.max(atlas.dirtyHi, g.y + h);
      return true;
    }

    // The text's code points, lines split at '\n' (at most MAX_LINES), read straight
    // from the frame's UTF-8 bytes: lines[i] = [start, end) into cps.
    let cps = new Int32Array(256);
    const lineStart = new Int32Array(D.MAX_LINES), lineEnd = new Int32Array(D.MAX_LINES);
    let lineCount = 0;
    function decode(u8, from, to) {
      if (cps.length < to - from) cps = new Int32Array(2 * (to - from));
      let n = 0;
      lineCount = 0;
      lineStart[0] = 0;
      for (let i = from; i < to;) {
        let c = u8[i++];
        if (c >= 0x80) {
          if (c >= 0xf0) { c = ((c & 7) << 18) | ((u8[i] & 63) << 12) | ((u8[i + 1] & 63) << 6) | (u8[i + 2] & 63); i += 3; }
          else if (c >= 0xe0) { c = ((c & 15) << 12) | ((u8[i] & 63) << 6) | (u8[i + 1] & 63); i += 2; }
          else { c = ((c & 31) << 6) | (u8[i] & 63); i += 1; }
        }
        if (c === 10) {
          lineEnd[lineCount++] = n;
          if (lineCount === D.MAX_LINES) return;
          lineStart[lineCount] = n;
        } else {
          cps[n++] = c;
        }
      }
      lineEnd[lineCount++] = n;
    }

    // A line's width at the size step's own size.
    function lineWidth(st, from, to) {
      let w = 0;
      for (let i = from, prev = -1, gp = null; i < to; ++i) {
        const cp = cps[i], g = glyphOf(st, cp);
        w += g.adv;
        if (gp) w += kernOf(st, prev, cp, gp, g);
        prev = cp;
        gp = g;
      }
      return w;
    }

    const lines = { length: 0 };
    const widest = function (size) {
      const st = stepOf(size), k = size / st.px;
      let w = 0;
      for (let l = 0; l < lineCount; ++l) w = Math.max(w, lineWidth(st, lineStart[l], lineEnd[l]));
      return w * k;
    };

    // False when a glyph found the atlas full (the frame is drawn again on a fresh one).
    function drawText(f, o, u8, from, to) {
      if (to <= from || f[o + 4] <= 0) return true;
      decode(u8, from, to);
      const s = box.scale;
      const rx = box.ox + f[o + 5] * s, ry = box.oy + f[o + 6] * s, rw = f[o + 7] * s, rh = f[o + 8] * s;
      lines.length = lineCount;
      const fit = D.fitText(f[o + 14], s, rw, rh, lines, widest);
      const size = fit.size, st = stepOf(size), k = size / st.px;
      // Drawn at its own size, a glyph lands on whole pixels, as the 2D canvas puts it.
      const exact = Math.abs(k - 1) < 1e-3;
      const rgba = rgbaOf(f, o + 1);
      const align = f[o + 16];
      let y = ry + (rh - fit.total) / 2;
      for (let l = 0; l < lineCount; ++l, y += size * D.FONT_LINE) {
        const from = lineStart[l], to = lineEnd[l];
        if (to <= from) continue;
        const w = lineWidth(st, from, to) * k;
        let x = align === 0 ? rx : align === 2 ? rx + rw - w : rx + rw / 2 - w / 2;
        const base = y + size * D.FONT_ASCENT;
        for (let i = from, prev = -1, gp = null; i < to; ++i) {
          const cp = cps[i], g = glyphOf(st, cp);
          if (gp) x += kernOf(st, prev, cp, gp, g) * k;
          if (!g.placed && !place(st, cp, g)) return false;
          if (g.w > 0) {
            let x0 = x + g.ox * k, y0 = base + g.oy * k;
            if (exact) {
              x0 = Math.round(x0);
              y0 = Math.round(y0);
            }
            textured(x0, y0, x0 + g.w * k, y0 + g.h * k, g.x, g.y, g.x + g.w, g.y + g.h, rgba);
          }
          x += g.adv * k;
          prev = cp;
          gp = g;
        }
      }
      return true;
    }

    // ---- shapes -------------------------------------------------------------------

    // A closed quad's stroke, `lw` wide about its edges with mitred corners, as four
    // quads between the outer and inner outlines.
    const ring = new Float32Array(16);
    function outline(p, lw, rgba) {
      let area = 0;
      for (let i = 0; i < 4; ++i) {
        const j = (i + 1) & 3;
        area += p[2 * i] * p[2 * j + 1] - p[2 * j] * p[2 * i + 1];
      }
      const hw = lw / 2, sign = area < 0 ? -1 : 1;
      for (let i = 0; i < 4; ++i) {
        const a = (i + 3) & 3, b = (i + 1) & 3;
        // Outward normals of the edges into and out of corner i.
        let n1x = p[2 * i + 1] - p[2 * a + 1], n1y = -(p[2 * i] - p[2 * a]);
        let n2x = p[2 * b + 1] - p[2 * i + 1], n2y = -(p[2 * b] - p[2 * i]);
        const l1 = Math.hypot(n1x, n1y) || 1, l2 = Math.hypot(n2x, n2y) || 1;
        n1x *= sign / l1; n1y *= sign / l1; n2x *= sign / l2; n2y *= sign / l2;
        // The mitre: along the normals' sum, as far as keeps both edges hw away.
        const d = Math.max(0.1, 1 + n1x * n2x + n1y * n2y);
        const mx = (n1x + n2x) * hw / d, my = (n1y + n2y) * hw / d;
        ring[4 * i] = p[2 * i] + mx; ring[4 * i + 1] = p[2 * i + 1] + my;
        ring[4 * i + 2] = p[2 * i] - mx; ring[4 * i + 3] = p[2 * i + 1] - my;
      }
      for (let i = 0; i < 4; ++i) {
        const j = (i + 1) & 3;
        solid(ring[4 * i], ring[4 * i + 1], ring[4 * j], ring[4 * j + 1],
              ring[4 * j + 2], ring[4 * j + 3], ring[4 * i + 2], ring[4 * i + 3], rgba);
      }
    }

    // ---- the frame ------------------------------------------------------------------

    let box = null;
    const p = new Float32Array(8);
    function emit(frame) {
      const f32 = frame.f32, u32 = frame.u32, u8 = frame.u8;
      const s = box.scale, ox = box.ox, oy = box.oy;
      const clipW = D.REF_W * s, clipH = box.refH * s;
      quads = 0;
      for (let c = 0; c < frame.count; ++c) {
        const o = frame.cmds + c * D.FLOATS_PER_CMD;
        const kind = f32[o];
        if (kind === D.KIND_QUAD) {
          if (f32[o + 4] <= 0) continue;
          solid(ox + f32[o + 5] * s, oy + f32[o + 6] * s, ox + f32[o + 7] * s, oy + f32[o + 8] * s,
                ox + f32[o + 9] * s, oy + f32[o + 10] * s, ox + f32[o + 11] * s, oy + f32[o + 12] * s,
                rgbaOf(f32, o + 1));
        } else if (kind === D.KIND_TEXT) {
          const si = f32[o + 17];
          if (si < 0) continue;
          const from = frame.bytes + u32[frame.offsets + si], to = frame.bytes + u32[frame.offsets + si + 1];
          if (!drawText(f32, o, u8, from, to)) return false;
        } else if (kind === D.KIND_IMAGE) {
          // No art yet: a sprite is its tinted rect, cut from the left by its fill.
          const w = f32[o + 7] * D.clamp01(f32[o + 15]);
          if (w <= 0 || f32[o + 4] <= 0) continue;
          const x0 = ox + f32[o + 5] * s, y0 = oy + f32[o + 6] * s, x1 = x0 + w * s, y1 = y0 + f32[o + 8] * s;
          solid(x0, y0, x1, y0, x1, y1, x0, y1, rgbaOf(f32, o + 1));
        } else if (kind === D.KIND_OUTLINE) {
          if (f32[o + 4] <= 0) continue;
          for (let i = 0; i < 8; i += 2) {
            p[i] = ox + f32[o + 5 + i] * s;
            p[i + 1] = oy + f32[o + 6 + i] * s;
          }
          outline(p, Math.max(0.5, f32[o + 13] * s), rgbaOf(f32, o + 1));
        } else if (kind === D.KIND_CLEAR) {
          D.pageBackground(f32, o);
          const rgba = (D.byte(f32[o + 1]) | (D.byte(f32[o + 2]) << 8) | (D.byte(f32[o + 3]) << 16) | 0xff000000) >>> 0;
          solid(ox, oy, ox + clipW, oy, ox + clipW, oy + clipH, ox, oy + clipH, rgba);
        }
      }
      return true;
    }

    function draw(frame, frameBox) {
      if (lost) return;
      box = frameBox;
      if (!emit(frame)) {
        // The atlas is full at its tallest: start it afresh with only this frame's glyphs.
        resetAtlas(atlas.h);
        atlas.resets += 1;
        emit(frame);
      }
      const w = canvas.width, h = canvas.height;
      gl.viewport(0, 0, w, h);
      gl.disable(gl.SCISSOR_TEST);
      gl.clearColor(0, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      // The game's box only, as the canvas renderer clips to it.
      const x0 = Math.max(0, Math.round(box.ox)), y0 = Math.max(0, Math.round(box.oy));
      const x1 = Math.min(w, Math.round(box.ox + D.REF_W * box.scale)), y1 = Math.min(h, Math.round(box.oy + box.refH * box.scale));
      gl.enable(gl.SCISSOR_TEST);
      gl.scissor(x0, h - y1, Math.max(0, x1 - x0), Math.max(0, y1 - y0));
      gl.useProgram(prog);
      gl.bindVertexArray(vao);
      gl.activeTexture(gl.TEXTURE0);
      gl.bindTexture(gl.TEXTURE_2D, tex);
      if (atlas.grown) {
        atlas.grown = false;
        uploadAtlas();
      } else if (atlas.dirtyLo < atlas.dirtyHi) {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, atlas.dirtyLo, ATLAS_W, atlas.dirtyHi - atlas.dirtyLo, gl.RED,
                         gl.UNSIGNED_BYTE, atlas.mem, atlas.dirtyLo * ATLAS_W);
        atlas.dirtyLo = Infinity;
        atlas.dirtyHi = 0;
      }
      gl.uniform2f(uPixel, 2 / w, -2 / h);
      gl.uniform2f(uAtlas, 1 / ATLAS_W, 1 / atlas.h);
      if (quads > 0) {
        reserve(quads);
        gl.bindBuffer(gl.ARRAY_BUFFER, vbo);
        gl.bufferSubData(gl.ARRAY_BUFFER, 0, vu, 0, quads * WORDS_PER_QUAD);
        gl.drawElements(gl.TRIANGLES, quads * 6, gl.UNSIGNED_INT, 0);
      }
    }

    canvas.addEventListener("webglcontextlost", function (e) {
      // Asking for it back: without this the browser never restores the context.
      e.preventDefault();
      lost = true;
      if (onLost) onLost();
    });
    canvas.addEventListener("webglcontextrestored", function () {
      try {
        build();
      } catch (err) {
        console.warn("Web: WebGL2 could not be set up again (" + err.message + "); drawing stays with canvas 2D");
        return;
      }
      lost = false;
      if (onRestored) onRestored();
    });

    try {
      build();
    } catch (err) {
      console.warn("Web: WebGL2 could not be set up (" + err.message + ")");
      return null;
    }

    return {
      name: "webgl2",
      canvas: canvas,
      gl: gl,
      draw: draw,
      lost: function () { return lost; },
      /// What was drawn last, top row first (RGBA bytes); call right after draw().
      pixels: function () {
        const w = canvas.width, h = canvas.height, data = new Uint8Array(w * h * 4);
        gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, data);
        const row = new Uint8Array(w * 4);
        for (let y = 0; y < h >> 1; ++y) {
          const a = y * w * 4, b = (h - 1 - y) * w * 4;
          row.set(data.subarray(a, a + w * 4));
          data.copyWithin(a, b, b + w * 4);
          data.set(row, b);
        }
        return { width: w, height: h, data: data };
      },
      atlas: function () { return { height: atlas.h, sizes: steps.size, resets: atlas.resets }; },
    };
  };
})();
