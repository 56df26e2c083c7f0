// The page around the game's WebAssembly: draws each frame's draw list on the canvas in
// the game's portrait reference space (1080 wide, as tall as the canvas's shape allows:
// 1920 at 9:16 to 2520 at 9:21, letterboxed only outside that range), plays the game's PCM clips with
// Web Audio, and passes taps, clicks, arrow keys and Escape (Back) to the game.
"use strict";

(function () {
  const REF_W = 1080;
  const FLOATS_PER_CMD = 18;
  const KIND_CLEAR = 0, KIND_QUAD = 1, KIND_OUTLINE = 2, KIND_TEXT = 3, KIND_IMAGE = 4;
  // DejaVu Sans' ascent and line height per pixel of font size, as the window measures them.
  const FONT_ASCENT = 0.928, FONT_LINE = 1.164;
  const FONT_FAMILY = '"DejaVu Sans", "Noto Sans", Roboto, Arial, sans-serif';
  const MAX_LINES = 16;

  const canvas = document.getElementById("screen");
  const ctx = canvas.getContext("2d", { alpha: false });
  const status = document.getElementById("status");
  const decoder = new TextDecoder("utf-8");

  let box = { scale: 1, ox: 0, oy: 0, dpr: 1, refH: 1920 };
  let pageColour = "";
  let ready = false;
  let last = 0;

  // Figures for the test and for anyone curious (window.lanerush.stats()).
  const stats = { firstFrameMs: -1, frames: 0, workMs: 0, workMax: 0, engineMs: 0, intervalMs: 0, intervals: 0 };

  // The canvas fills the page's safe area (index.html); the game lays out for its shape.
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const r = canvas.getBoundingClientRect();
    const w = Math.max(1, Math.round(r.width * dpr));
    const h = Math.max(1, Math.round(r.height * dpr));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    if (!ready) return;
    Module._lr_web_set_screen(w, h);
    const refH = Module._lr_web_ref_height();
    const scale = Math.min(w / REF_W, h / refH);
    box = { scale: scale, ox: (w - REF_W * scale) / 2, oy: (h - refH * scale) / 2, dpr: dpr, refH: refH };
  }

  function colour(f, i, alphaScale) {
    const r = Math.round(Math.min(1, Math.max(0, f[i])) * 255);
    const g = Math.round(Math.min(1, Math.max(0, f[i + 1])) * 255);
    const b = Math.round(Math.min(1, Math.max(0, f[i + 2])) * 255);
    const a = Math.min(1, Math.max(0, f[i + 3])) * alphaScale;
    return "rgba(" + r + "," + g + "," + b + "," + a + ")";
  }

  function quadPath(p) {
    const s = box.scale, ox = box.ox, oy = box.oy;
    ctx.beginPath();
    ctx.moveTo(ox + p[0] * s, oy + p[1] * s);
    ctx.lineTo(ox + p[2] * s, oy + p[3] * s);
    ctx.lineTo(ox + p[4] * s, oy + p[5] * s);
    ctx.lineTo(ox + p[6] * s, oy + p[7] * s);
    ctx.closePath();
  }

  // Lines, a font size that fits the rect (as the window fits it), then centred vertically.
  function drawText(f, o, text) {
    if (!text || f[o + 4] <= 0) return;
    const s = box.scale;
    let px = Math.min(400, Math.max(4, Math.round(f[o + 14] * s)));
    const rx = box.ox + f[o + 5] * s, ry = box.oy + f[o + 6] * s, rw = f[o + 7] * s, rh = f[o + 8] * s;
    const lines = text.split("\n").slice(0, MAX_LINES);
    const measure = function (size) {
      ctx.font = size + "px " + FONT_FAMILY;
      let widest = 0;
      for (const l of lines) widest = Math.max(widest, l ? ctx.measureText(l).width : 0);
      return { widest: widest, total: lines.length * size * FONT_LINE };
    };
    let m = measure(px);
    let k = 1;
    if (rw > 0 && m.widest > rw) k = rw / m.widest;
    if (lines.length > 1 && rh > 0 && m.total > rh) k = Math.min(k, rh / m.total);
    if (k < 1 && px > 4) {
      px = Math.max(4, Math.floor(px * k));
      m = measure(px);
      k = 1;
      if (rw > 0 && m.widest > rw) k = rw / m.widest;
      if (lines.length > 1 && rh > 0 && m.total > rh) k = Math.min(k, rh / m.total);
    }
    const size = px * k;
    ctx.font = size + "px " + FONT_FAMILY;
    ctx.fillStyle = colour(f, o + 1, 1);
    const align = f[o + 16];
    ctx.textAlign = align === 0 ? "left" : align === 2 ? "right" : "center";
    const x = align === 0 ? rx : align === 2 ? rx + rw : rx + rw / 2;
    let y = ry + (rh - m.total * k) / 2;
    for (const l of lines) {
      if (l) ctx.fillText(l, x, y + size * FONT_ASCENT);
      y += size * FONT_LINE;
    }
  }

  function drawFrame(ptr) {
    const u32 = Module.HEAPU32, f32 = Module.HEAPF32, u8 = Module.HEAPU8;
    const count = u32[ptr >> 2], cmds = u32[(ptr >> 2) + 1] >> 2;
    const offsets = u32[(ptr >> 2) + 3] >> 2, bytes = u32[(ptr >> 2) + 4];
    const str = function (i) {
      return decoder.decode(u8.subarray(bytes + u32[offsets + i], bytes + u32[offsets + i + 1]));
    };
    const s = box.scale;
    const clipW = REF_W * s, clipH = box.refH * s;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.save();
    ctx.beginPath();
    ctx.rect(box.ox, box.oy, clipW, clipH);
    ctx.clip();
    ctx.lineJoin = "miter";
    const p = new Float32Array(8);
    for (let c = 0; c < count; ++c) {
      const o = cmds + c * FLOATS_PER_CMD;
      const kind = f32[o];
      if (kind === KIND_CLEAR) {
        ctx.fillStyle = colour(f32, o + 1, 1).replace(/,[^,]*\)$/, ",1)");
        if (ctx.fillStyle !== pageColour) document.body.style.background = pageColour = ctx.fillStyle;
        ctx.fillRect(box.ox, box.oy, clipW, clipH);
      } else if (kind === KIND_QUAD) {
        if (f32[o + 4] <= 0) continue;
        for (let i = 0; i < 8; ++i) p[i] = f32[o + 5 + i];
        quadPath(p);
        ctx.fillStyle = colour(f32, o + 1, 1);
        ctx.fill();
      } else if (kind === KIND_OUTLINE) {
        if (f32[o + 4] <= 0) continue;
        for (let i = 0; i < 8; ++i) p[i] = f32[o + 5 + i];
        quadPath(p);
        ctx.strokeStyle = colour(f32, o + 1, 1);
        ctx.lineWidth = Math.max(0.5, f32[o + 13] * s);
        ctx.stroke();
      } else if (kind === KIND_IMAGE) {
        // No art yet: a sprite is its tinted rect, cut from the left by its fill.
        const fill = Math.min(1, Math.max(0, f32[o + 15]));
        const w = f32[o + 7] * fill;
        if (w <= 0 || f32[o + 4] <= 0) continue;
        ctx.fillStyle = colour(f32, o + 1, 1);
        ctx.fillRect(box.ox + f32[o + 5] * s, box.oy + f32[o + 6] * s, w * s, f32[o + 8] * s);
      } else if (kind === KIND_TEXT) {
        const si = f32[o + 17];
        if (si >= 0) drawText(f32, o, str(si));
      }
    }
    ctx.restore();
  }

  function frame(now) {
    requestAnimationFrame(frame);
    const dt = last ? (now - last) / 1000 : 0;
    if (last) {
      stats.intervalMs += now - last;
      stats.intervals += 1;
    }
    last = now;
    const t0 = performance.now();
    const ptr = Module._lr_web_frame(dt);
    stats.engineMs += performance.now() - t0;
    if (ptr) drawFrame(ptr);
    const work = performance.now() - t0;
    stats.frames += 1;
    stats.workMs += work;
    stats.workMax = Math.max(stats.workMax, work);
    if (stats.firstFrameMs < 0) {
      stats.firstFrameMs = performance.now();
      status.remove();
    }
  }

  // Page pixels (CSS) to the reference space the game's buttons live in.
  function toRef(e) {
    const r = canvas.getBoundingClientRect();
    const px = (e.clientX - r.left) * box.dpr, py = (e.clientY - r.top) * box.dpr;
    return [(px - box.ox) / box.scale, (py - box.oy) / box.scale];
  }

  let activePointer = null;
  function pointer(kind) {
    return function (e) {
      if (!ready) return;
      e.preventDefault();
      audio.unlock();
      // One finger at a time, as the game's UI takes one pointer.
      if (kind === 0) {
        if (activePointer !== null) return;
        activePointer = e.pointerId;
        try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* already gone */ }
      } else if (e.pointerId !== activePointer) {
        return;
      }
      if (kind === 2) activePointer = null;
      const q = toRef(e);
      Module._lr_web_pointer(kind, q[0], q[1]);
    };
  }

  const KEYS = { ArrowLeft: 0, ArrowRight: 1, Escape: 2, Backspace: 2, BrowserBack: 2 };
  function key(down) {
    return function (e) {
      if (!(e.key in KEYS)) return;
      e.preventDefault();
      audio.unlock();
      if (ready && !e.repeat) Module._lr_web_key(KEYS[e.key], down ? 1 : 0);
    };
  }

  // Web Audio: buffers per clip (by the clip's address in the game), a gain per voice.
  const audio = {
    ctx: null,
    clips: new Map(),
    voices: new Map(),
    started: 0,
    open: function () {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return 0;
      try { this.ctx = new AC(); } catch (e) { return 0; }
      return 1;
    },
    // Browsers start audio suspended until a gesture.
    unlock: function () {
      if (this.ctx && this.ctx.state === "suspended") this.ctx.resume().catch(function () {});
    },
    hasClip: function (k) { return this.clips.has(k) ? 1 : 0; },
    addClip: function (k, samples, rate) {
      const buf = this.ctx.createBuffer(1, Math.max(1, samples.length), rate);
      const ch = buf.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) ch[i] = samples[i] / 32768;
      this.clips.set(k, buf);
    },
    play: function (voice, k, volume, pitch, loop) {
      const buf = this.clips.get(k);
      if (!buf || this.ctx.state === "closed") return;
      const src = this.ctx.createBufferSource();
      src.buffer = buf;
      src.loop = loop;
      src.playbackRate.value = pitch > 0 && isFinite(pitch) ? pitch : 1;
      const gain = this.ctx.createGain();
      gain.gain.value = volume;
      src.connect(gain).connect(this.ctx.destination);
      const voices = this.voices;
      src.onended = function () { voices.delete(voice); };
      voices.set(voice, { src: src, gain: gain });
      src.start();
      this.started += 1;
    },
    stop: function (voice) {
      const v = this.voices.get(voice);
      if (!v) return;
      this.voices.delete(voice);
      try { v.src.stop(); } catch (e) { /* never started */ }
    },
    setVolume: function (voice, volume) {
      const v = this.voices.get(voice);
      if (v) v.gain.gain.value = volume;
    },
    stopAll: function () {
      for (const voice of Array.from(this.voices.keys())) this.stop(voice);
    },
  };

  function start() {
    ready = true;
    fit();
    window.addEventListener("resize", fit);
    // A rotation or a safe area that changes (a notch's side) need not resize the window.
    if (window.ResizeObserver) new ResizeObserver(fit).observe(canvas);
    canvas.addEventListener("pointerdown", pointer(0));
    canvas.addEventListener("pointermove", pointer(1));
    canvas.addEventListener("pointerup", pointer(2));
    canvas.addEventListener("pointercancel", pointer(2));
    canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    window.addEventListener("keydown", key(true));
    window.addEventListener("keyup", key(false));
    // Hidden: the game loses its focus and its store flushes, so a reload or a closed tab
    // keeps progress; shown again, the focus comes back.
    document.addEventListener("visibilitychange", function () { Module._lr_web_visible(document.hidden ? 0 : 1); });
    window.addEventListener("pagehide", function () { Module._lr_web_visible(0); });
    window.addEventListener("pageshow", function () { if (!document.hidden) Module._lr_web_visible(1); });
    requestAnimationFrame(frame);
  }

  // A small hook for tests and curious players: the buttons a tap reaches now (in CSS
  // pixels of the page), the scene, the store's numbers, the car's lane in a run, whether
  // the game has the focus, and frame figures.
  window.lanerush = {
    report: function () {
      if (!ready) return null;
      const out = { scene: null, sceneName: "", buttons: [], held: [], prefs: {} };
      const text = Module.UTF8ToString(Module._lr_web_report());
      const r = canvas.getBoundingClientRect();
      for (const line of text.split("\n")) {
        const w = line.split(" ");
        if (w[0] === "scene") {
          out.scene = Number(w[1]);
          out.sceneName = w.slice(2).join(" ");
        } else if (w[0] === "button") {
          const x = Number(w[1]), y = Number(w[2]), bw = Number(w[3]), bh = Number(w[4]);
          out.buttons.push({
            path: w.slice(5).join(" "),
            x: r.left + (box.ox + x * box.scale) / box.dpr,
            y: r.top + (box.oy + y * box.scale) / box.dpr,
            w: bw * box.scale / box.dpr,
            h: bh * box.scale / box.dpr,
          });
        } else if (w[0] === "point" && out.buttons.length > 0) {
          // Where a finger takes the button listed just before: its centre, or an
          // uncovered part of it when something lies over the centre.
          const b = out.buttons[out.buttons.length - 1];
          b.px = r.left + (box.ox + Number(w[1]) * box.scale) / box.dpr;
          b.py = r.top + (box.oy + Number(w[2]) * box.scale) / box.dpr;
        } else if (w[0] === "held") {
          out.held.push(w.slice(1).join(" "));
        } else if (w[0] === "pref") {
          out.prefs[w[1]] = Number(w[2]);
        } else if (w[0] === "lane" || w[0] === "focused") {
          out[w[0]] = Number(w[1]);
        }
      }
      return out;
    },
    // What Web Audio was handed: clips (PCM buffers) and voices started since the load.
    audio: function () {
      return { clips: audio.clips.size, started: audio.started, state: audio.ctx ? audio.ctx.state : "none" };
    },
    // The canvas in CSS pixels and the reference space the game lays out in now.
    screen: function () {
      const r = canvas.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, refWidth: REF_W, refHeight: box.refH,
               offsetX: box.ox, offsetY: box.oy, pixelWidth: canvas.width, pixelHeight: canvas.height };
    },
    // The autopilot plays each run (as the window's LR_WINDOW_AUTOPILOT=on).
    autopilot: function (on) { if (ready) Module._lr_web_autopilot(on ? 1 : 0); },
    stats: function () {
      return {
        firstFrameMs: stats.firstFrameMs,
        frames: stats.frames,
        meanWorkMs: stats.frames ? stats.workMs / stats.frames : 0,
        meanEngineMs: stats.frames ? stats.engineMs / stats.frames : 0,
        maxWorkMs: stats.workMax,
        meanIntervalMs: stats.intervals ? stats.intervalMs / stats.intervals : 0,
      };
    },
    resetStats: function () {
      stats.frames = 0; stats.workMs = 0; stats.engineMs = 0; stats.workMax = 0; stats.intervalMs = 0; stats.intervals = 0;
    },
  };

  window.Module = {
    lrAudio: audio,
    postRun: [start],
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    onAbort: function (what) { status.textContent = "The game stopped: " + what; },
  };
})();
