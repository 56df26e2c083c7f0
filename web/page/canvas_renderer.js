// Drawing a frame's draw list, the part both of the page's renderers share (the frame's
// layout, text fitting, the page's background), and the canvas 2D renderer: the one
// every browser has, used where WebGL2 is missing, when the page asks for it
// (?renderer=canvas), and while a lost WebGL2 context waits to come back.
//
// A frame, as the game hands it over (web_main.cpp): `count` commands of FLOATS_PER_CMD
// floats from float index `cmds` (kind, r, g, b, a, p[8], thickness, fontSize, fill,
// align, string index or -1), and the UTF-8 strings they name, string i being the bytes
// from u32[offsets + i] to u32[offsets + i + 1] past byte `bytes`. Coordinates are the
// game's reference units; `box` maps them to device pixels (scale, then ox, oy).
"use strict";

(function () {
  const D = {
    REF_W: 1080,
    FLOATS_PER_CMD: 18,
    KIND_CLEAR: 0, KIND_QUAD: 1, KIND_OUTLINE: 2, KIND_TEXT: 3, KIND_IMAGE: 4,
    // DejaVu Sans' ascent and line height per pixel of font size, as the window measures them.
    FONT_ASCENT: 0.928, FONT_LINE: 1.164,
    FONT_FAMILY: '"DejaVu Sans", "Noto Sans", Roboto, Arial, sans-serif',
    MAX_LINES: 16,
  };

  /// The frame the game returned at `ptr` (its FrameOut), read through the heap views.
  D.readFrame = function (Module, ptr) {
    const u32 = Module.HEAPU32, w = ptr >> 2;
    return { f32: Module.HEAPF32, u32: u32, u8: Module.HEAPU8, count: u32[w], cmds: u32[w + 1] >> 2,
             offsets: u32[w + 3] >> 2, bytes: u32[w + 4] };
  };

  const clamp01 = function (v) { return v < 0 ? 0 : v > 1 ? 1 : v; };
  D.clamp01 = clamp01;
  D.byte = function (v) { return Math.round(clamp01(v) * 255); };

  /// A text command's font size and lines, as the window fits them: the command's size in
  /// device pixels, shrunk once to a whole size when the widest line is wider than the
  /// rect (or the lines taller than it), then scaled by what is still over. `widest(size,
  /// lines)` measures the widest line at a font size. Gives the size to draw at and the
  /// block's height at it.
  D.fitText = function (fontSize, scale, rw, rh, lines, widest) {
    let px = Math.min(400, Math.max(4, Math.round(fontSize * scale)));
    const over = function (size) {
      const wide = widest(size, lines), total = lines.length * size * D.FONT_LINE;
      let k = 1;
      if (rw > 0 && wide > rw) k = rw / wide;
      if (lines.length > 1 && rh > 0 && total > rh) k = Math.min(k, rh / total);
      return k;
    };
    let k = over(px);
    if (k < 1 && px > 4) {
      px = Math.max(4, Math.floor(px * k));
      k = over(px);
    }
    const size = px * k;
    return { size: size, total: lines.length * size * D.FONT_LINE };
  };

  // The strips outside the game's safe area take the game's own background colour.
  let pageColour = "";
  D.pageBackground = function (f, o) {
    const c = "rgb(" + D.byte(f[o + 1]) + ", " + D.byte(f[o + 2]) + ", " + D.byte(f[o + 3]) + ")";
    if (c !== pageColour) document.body.style.background = pageColour = c;
  };

  /// A canvas 2D renderer on `canvas` (a 2D context taken now), or null when the canvas
  /// already has another kind of context.
  D.createCanvasRenderer = function (canvas) {
    const ctx = canvas.getContext("2d", { alpha: false });
    if (!ctx) return null;
    const decoder = new TextDecoder("utf-8");
    const p = new Float32Array(8);
    let box = null;

    function colour(f, i) {
      return "rgba(" + D.byte(f[i]) + "," + D.byte(f[i + 1]) + "," + D.byte(f[i + 2]) + "," + clamp01(f[i + 3]) + ")";
    }

    function quadPath() {
      const s = box.scale, ox = box.ox, oy = box.oy;
      ctx.beginPath();
      ctx.moveTo(ox + p[0] * s, oy + p[1] * s);
      ctx.lineTo(ox + p[2] * s, oy + p[3] * s);
      ctx.lineTo(ox + p[4] * s, oy + p[5] * s);
      ctx.lineTo(ox + p[6] * s, oy + p[7] * s);
      ctx.closePath();
    }

    const widest = function (size, lines) {
      ctx.font = size + "px " + D.FONT_FAMILY;
      let w = 0;
      for (const l of lines) w = Math.max(w, l ? ctx.measureText(l).width : 0);
      return w;
    };

    function drawText(f, o, text) {
      if (!text || f[o + 4] <= 0) return;
      const s = box.scale;
      const rx = box.ox + f[o + 5] * s, ry = box.oy + f[o + 6] * s, rw = f[o + 7] * s, rh = f[o + 8] * s;
      const lines = text.split("\n").slice(0, D.MAX_LINES);
      const fit = D.fitText(f[o + 14], s, rw, rh, lines, widest);
      const size = fit.size;
      ctx.font = size + "px " + D.FONT_FAMILY;
      ctx.fillStyle = colour(f, o + 1);
      const align = f[o + 16];
      ctx.textAlign = align === 0 ? "left" : align === 2 ? "right" : "center";
      const x = align === 0 ? rx : align === 2 ? rx + rw : rx + rw / 2;
      let y = ry + (rh - fit.total) / 2;
      for (const l of lines) {
        if (l) ctx.fillText(l, x, y + size * D.FONT_ASCENT);
        y += size * D.FONT_LINE;
      }
    }

    function draw(frame, frameBox) {
      box = frameBox;
      const f32 = frame.f32, u32 = frame.u32, u8 = frame.u8;
      const str = function (i) {
        return decoder.decode(u8.subarray(frame.bytes + u32[frame.offsets + i], frame.bytes + u32[frame.offsets + i + 1]));
      };
      const s = box.scale;
      const clipW = D.REF_W * s, clipH = box.refH * s;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.fillStyle = "#000";
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      ctx.save();
      ctx.beginPath();
      ctx.rect(box.ox, box.oy, clipW, clipH);
      ctx.clip();
      ctx.lineJoin = "miter";
      for (let c = 0; c < frame.count; ++c) {
        const o = frame.cmds + c * D.FLOATS_PER_CMD;
        const kind = f32[o];
        if (kind === D.KIND_CLEAR) {
          D.pageBackground(f32, o);
          ctx.fillStyle = "rgb(" + D.byte(f32[o + 1]) + "," + D.byte(f32[o + 2]) + "," + D.byte(f32[o + 3]) + ")";
          ctx.fillRect(box.ox, box.oy, clipW, clipH);
        } else if (kind === D.KIND_QUAD) {
          if (f32[o + 4] <= 0) continue;
          for (let i = 0; i < 8; ++i) p[i] = f32[o + 5 + i];
          quadPath();
          ctx.fillStyle = colour(f32, o + 1);
          ctx.fill();
        } else if (kind === D.KIND_OUTLINE) {
          if (f32[o + 4] <= 0) continue;
          for (let i = 0; i < 8; ++i) p[i] = f32[o + 5 + i];
          quadPath();
          ctx.strokeStyle = colour(f32, o + 1);
          ctx.lineWidth = Math.max(0.5, f32[o + 13] * s);
          ctx.stroke();
        } else if (kind === D.KIND_IMAGE) {
          // No art yet: a sprite is its tinted rect, cut from the left by its fill.
          const w = f32[o + 7] * clamp01(f32[o + 15]);
          if (w <= 0 || f32[o + 4] <= 0) continue;
          ctx.fillStyle = colour(f32, o + 1);
          ctx.fillRect(box.ox + f32[o + 5] * s, box.oy + f32[o + 6] * s, w * s, f32[o + 8] * s);
        } else if (kind === D.KIND_TEXT) {
          const si = f32[o + 17];
          if (si >= 0) drawText(f32, o, str(si));
        }
      }
      ctx.restore();
    }

    return {
      name: "canvas",
      canvas: canvas,
      draw: draw,
      /// What was drawn last, top row first (RGBA bytes).
      pixels: function () {
        const d = ctx.getImageData(0, 0, canvas.width, canvas.height);
        return { width: d.width, height: d.height, data: d.data };
      },
    };
  };

  window.LanerushDraw = D;
})();
