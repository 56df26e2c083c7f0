// The page around the game's WebAssembly: has each frame's draw list drawn on the canvas
// (webgl_renderer.js, canvas_renderer.js) in the game's portrait reference space (1080
// wide, as tall as the canvas's shape allows: 1920 at 9:16 to 2520 at 9:21, letterboxed
// only outside that range), plays the game's PCM clips with Web Audio, and passes taps,
// clicks, arrow keys and Escape (Back) to the game.
"use strict";

(function () {
  const D = window.LanerushDraw;
  const REF_W = D.REF_W;

  const canvas = document.getElementById("screen");
  const status = document.getElementById("status");

  let box = { scale: 1, ox: 0, oy: 0, dpr: 1, refH: 1920 };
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

  // The renderer: WebGL2 where the browser has it, canvas 2D where it has not or when the
  // page asks for it (?renderer=canvas). While a lost WebGL2 context is away, canvas 2D
  // draws on a canvas laid over the first (which keeps taking the touches), so the game
  // is seen playing on; when the browser gives the context back, WebGL2 draws again.
  const askedForCanvas = new URLSearchParams(window.location.search).get("renderer") === "canvas";
  let gpu = null, flat = null, cover = null;

  function coverRenderer() {
    if (!cover) {
      const c = document.createElement("canvas");
      c.style.cssText = "position: absolute; left: 0; top: 0; pointer-events: none;";
      canvas.parentNode.appendChild(c);
      cover = D.createCanvasRenderer(c);
    }
    cover.canvas.style.display = "";
    return cover;
  }

  function active() {
    if (gpu && !gpu.lost()) return gpu;
    return flat || cover;
  }

  if (!askedForCanvas) {
    gpu = D.createWebglRenderer(canvas, function () {
      console.warn("Web: the WebGL2 context was lost; drawing with canvas 2D until the browser restores it");
      coverRenderer();
    }, function () {
      if (cover) cover.canvas.style.display = "none";
    });
  }
  // A canvas that took a WebGL2 context and could not use it has no 2D one left.
  if (!gpu) flat = D.createCanvasRenderer(canvas) || coverRenderer();
  console.log(gpu ? "Web: drawing with WebGL2" :
              "Web: drawing with canvas 2D (" + (askedForCanvas ? "renderer=canvas asked for" : "no WebGL2 here") + ")");

  // Tests' requests, answered in the frame after its drawing: the picture's pixels, and
  // the same frame drawn by both renderers, compared.
  const wanted = { pixels: [], compare: [], sideCanvas: null, side: null };

  function comparePictures(a, b) {
    const w = Math.min(a.width, b.width), h = Math.min(a.height, b.height), B = 8;
    const bw = Math.ceil(w / B), bh = Math.ceil(h / B);
    const blocks = new Float64Array(bw * bh * 3);
    let sum = 0, far = 0;
    for (let y = 0; y < h; ++y) {
      for (let x = 0; x < w; ++x) {
        const i = (y * a.width + x) * 4, j = (y * b.width + x) * 4, k = ((y / B | 0) * bw + (x / B | 0)) * 3;
        const dr = a.data[i] - b.data[j], dg = a.data[i + 1] - b.data[j + 1], db = a.data[i + 2] - b.data[j + 2];
        const d = Math.max(Math.abs(dr), Math.abs(dg), Math.abs(db));
        sum += d;
        if (d > 64) ++far;
        blocks[k] += dr; blocks[k + 1] += dg; blocks[k + 2] += db;
      }
    }
    // Anti-aliasing moves coverage about inside a block; a shape or text that is out of
    // place or off colour changes the block's mean.
    let worst = 0, offBlocks = 0;
    for (let k = 0; k < blocks.length; k += 3) {
      const d = Math.max(Math.abs(blocks[k]), Math.abs(blocks[k + 1]), Math.abs(blocks[k + 2])) / (B * B);
      worst = Math.max(worst, d);
      if (d > 24) ++offBlocks;
    }
    return { width: w, height: h, meanDiff: sum / (w * h), farShare: far / (w * h), worstBlock: worst,
             offBlockShare: offBlocks / (bw * bh) };
  }

  function answerRequests(r, frame) {
    if (wanted.pixels.length) {
      const px = r.pixels();
      for (const ok of wanted.pixels.splice(0)) ok(px);
    }
    if (wanted.compare.length && r === gpu) {
      const a = gpu.pixels();
      if (!wanted.sideCanvas) {
        wanted.sideCanvas = document.createElement("canvas");
        wanted.side = D.createCanvasRenderer(wanted.sideCanvas);
      }
      wanted.sideCanvas.width = canvas.width;
      wanted.sideCanvas.height = canvas.height;
      wanted.side.draw(frame, box);
      const result = comparePictures(a, wanted.side.pixels());
      for (const ok of wanted.compare.splice(0)) ok(result);
    }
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
    const r = active();
    let drawn = null;
    if (ptr && r) {
      if (r.canvas !== canvas && (r.canvas.width !== canvas.width || r.canvas.height !== canvas.height)) {
        r.canvas.width = canvas.width;
        r.canvas.height = canvas.height;
        r.canvas.style.width = canvas.clientWidth + "px";
        r.canvas.style.height = canvas.clientHeight + "px";
      }
      drawn = D.readFrame(Module, ptr);
      r.draw(drawn, box);
    }
    const work = performance.now() - t0;
    stats.frames += 1;
    stats.workMs += work;
    stats.workMax = Math.max(stats.workMax, work);
    if (stats.firstFrameMs < 0) {
      stats.firstFrameMs = performance.now();
      status.remove();
    }
    if (drawn) answerRequests(r, drawn);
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
    // What draws the game now: "webgl2" or "canvas".
    get renderer() {
      const r = active();
      return r ? r.name : "none";
    },
    // The next frame's picture, top row first: { width, height, data (RGBA bytes) }.
    pixels: function () { return new Promise(function (ok) { wanted.pixels.push(ok); }); },
    // The next frame drawn by WebGL2 and by canvas 2D, and how far the two pictures are
    // apart (null unless WebGL2 draws now).
    compareRenderers: function () {
      if (active() !== gpu) return Promise.resolve(null);
      return new Promise(function (ok) { wanted.compare.push(ok); });
    },
    stats: function () {
      return {
        firstFrameMs: stats.firstFrameMs,
        frames: stats.frames,
        meanWorkMs: stats.frames ? stats.workMs / stats.frames : 0,
        meanEngineMs: stats.frames ? stats.engineMs / stats.frames : 0,
        maxWorkMs: stats.workMax,
        meanIntervalMs: stats.intervals ? stats.intervalMs / stats.intervals : 0,
        renderer: active() ? active().name : "none",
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
