#include "shell/sound_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "platform/services/crash_reporter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <initializer_list>
#include <mutex>
#include <numbers>
#include <thread>
#include <utility>

namespace lr {

SoundManager* SoundManager::instance = nullptr;

namespace {

constexpr std::size_t kMaxEffectRecords = 1000;
std::vector<SoundEffectRecord> gEffects;

// ---- Synthesis -------------------------------------------------------------------
// Every clip is made here in code, so the build needs no sound files and each effect
// is the same on every machine. Clips are mixed in float, cleaned (no DC, soft edges)
// and scaled to a chosen peak well under full scale, so several effects over the
// music still leave the mixer headroom: the loudest effect (0.65) over the music at its
// default volume (0.8 x 0.4) stays under full scale.

constexpr float kTau = 2.f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

using Wave = std::vector<float>;

std::size_t sampleAt(float seconds) { return static_cast<std::size_t>(std::max(0.f, seconds) * kRate); }

// Deterministic white noise in -1 .. 1 (the same clip every run, and the game's random
// is left alone).
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed) {}
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.f - 1.f;
    }
};

// A state-variable filter: band and low outputs from one input, stable for cut-offs
// up to about a sixth of the sample rate.
struct Svf {
    float low = 0, band = 0;
    void step(float x, float hz, float q) {
        const float f = 2.f * std::sin(std::numbers::pi_v<float> * std::min(hz, 7000.f) / kRate);
        low += f * band;
        const float high = x - low - band / q;
        band += f * high;
    }
};

// A plucked or struck note: harmonics (ratio, weight) under a fast attack and an
// exponential decay; `hold` seconds at full level before the decay starts.
struct Partial {
    float ratio, weight;
};
void addNote(Wave& w, float start, float hz, float seconds, float amp, std::initializer_list<Partial> partials,
             float decay, float attack = 0.004f, float hold = 0, bool wrap = false) {
    const std::size_t from = sampleAt(start);
    const std::size_t n = sampleAt(seconds);
    const float release = std::min(0.03f, seconds * 0.3f);
    float total = 0;
    for (const Partial& p : partials) total += p.weight;
    // Each partial is a phasor that turns and shrinks by a fixed step per sample (higher
    // partials die sooner, as on a real string or bell), so a note costs a few
    // multiplications per sample instead of a sine and an exponential per partial. In
    // double, the drift over the longest note stays far below one step of the output.
    constexpr std::size_t kMaxPartials = 8;
    assert(partials.size() <= kMaxPartials && "addNote: raise kMaxPartials");
    double re[kMaxPartials], im[kMaxPartials], stepRe[kMaxPartials], stepIm[kMaxPartials];
    std::size_t count = 0;
    for (const Partial& p : partials) {
        if (count == kMaxPartials) break;
        const double turn = 2 * std::numbers::pi * static_cast<double>(hz) * static_cast<double>(p.ratio) / kRate;
        const double shrink = std::exp(-static_cast<double>(decay) * (static_cast<double>(p.ratio) - 1) * 0.5 / kRate);
        re[count] = static_cast<double>(p.weight);
        im[count] = 0;
        stepRe[count] = shrink * std::cos(turn);
        stepIm[count] = shrink * std::sin(turn);
        ++count;
    }
    const double decayStep = std::exp(-static_cast<double>(decay) / kRate);
    double decayed = 1;
    bool decaying = false;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = from + i;
        if (at >= w.size()) {
            if (!wrap) break;
            at %= w.size();
        }
        const float t = static_cast<float>(i) / kRate;
        if (t >= hold) {
            if (!decaying) decayed = std::exp(-static_cast<double>(t - hold) * decay);
            else decayed *= decayStep;
            decaying = true;
        }
        float env = std::min(1.f, t / attack) * static_cast<float>(decayed);
        env *= std::min(1.f, (seconds - t) / release);  // every note ends at zero
        double v = 0;
        for (std::size_t k = 0; k < count; ++k) {
            v += im[k];
            const double r = re[k] * stepRe[k] - im[k] * stepIm[k];
            im[k] = re[k] * stepIm[k] + im[k] * stepRe[k];
            re[k] = r;
        }
        w[at] += amp * env * static_cast<float>(v) / total;
    }
}

// Raised-cosine fades at both ends, DC removed, then scaled to `peak` of full scale.
ClipRef finish(std::string name, Wave w, float peak, bool loop = false) {
    double mean = 0;
    for (float v : w) mean += v;
    mean /= static_cast<double>(std::max<std::size_t>(1, w.size()));
    for (float& v : w) v -= static_cast<float>(mean);
    if (!loop) {
        const std::size_t in = std::min(w.size() / 4, sampleAt(0.003f));
        const std::size_t out = std::min(w.size() / 4, sampleAt(0.012f));
        auto fade = [](std::size_t i, std::size_t len) {
            return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(len));
        };
        for (std::size_t i = 0; i < in; ++i) w[i] *= fade(i, in);
        for (std::size_t i = 0; i < out; ++i) w[w.size() - 1 - i] *= fade(i, out);
    }
    float top = 0;
    for (float v : w) top = std::max(top, std::abs(v));
    const float gain = top > 0 ? peak / top : 0.f;
    std::vector<std::int16_t> samples(w.size());
    for (std::size_t i = 0; i < w.size(); ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(w[i] * gain, -1.f, 1.f) * 32767.f));
    return AudioClip::fromSamples(std::move(name), std::move(samples));
}

// Timbres: a soft bell, a glassy chime, a round pluck.
constexpr std::initializer_list<Partial> kBell = {{1, 1}, {2, 0.45f}, {3, 0.18f}, {4.2f, 0.08f}};
constexpr std::initializer_list<Partial> kPluck = {{1, 1}, {2, 0.5f}, {3, 0.25f}, {4, 0.12f}, {5, 0.06f}};
constexpr std::initializer_list<Partial> kRound = {{1, 1}, {2, 0.25f}, {3, 0.08f}};

// A short click of filtered noise: the feel of a pressed button.
void addTick(Wave& w, float start, float amp, std::uint32_t seed) {
    Noise noise(seed);
    Svf f;
    const std::size_t from = sampleAt(start);
    for (std::size_t i = 0; i < sampleAt(0.012f) && from + i < w.size(); ++i) {
        f.step(noise.next(), 3500, 1.5f);
        const float t = static_cast<float>(i) / kRate;
        w[from + i] += amp * f.band * std::min(1.f, t / 0.002f) * std::exp(-t * 400.f);
    }
}

// A low thump whose pitch falls (kick drums, impacts).
void addThump(Wave& w, float start, float fromHz, float toHz, float seconds, float amp, bool wrap = false) {
    const std::size_t from = sampleAt(start);
    float phase = 0;
    for (std::size_t i = 0; i < sampleAt(seconds); ++i) {
        std::size_t at = from + i;
        if (at >= w.size()) {
            if (!wrap) break;
            at %= w.size();
        }
        const float t = static_cast<float>(i) / kRate;
        const float hz = toHz + (fromHz - toHz) * std::exp(-t * 30.f);
        phase += kTau * hz / kRate;
        const float env = std::min(1.f, t / 0.002f) * std::exp(-t * 5.f / seconds) * std::min(1.f, (seconds - t) / 0.01f);
        w[at] += amp * env * std::sin(phase);
    }
}

ClipRef makeShare() {
    // A button tick, then a rising fifth on a soft bell.
    Wave w(sampleAt(0.5f));
    addTick(w, 0.f, 0.3f, 11);
    addNote(w, 0.01f, 783.99f, 0.3f, 0.6f, kBell, 10.f);
    addNote(w, 0.11f, 1174.66f, 0.38f, 0.6f, kBell, 8.f);
    addNote(w, 0.11f, 587.33f, 0.38f, 0.2f, kRound, 8.f);
    return finish("share_chime", std::move(w), 0.5f);
}

ClipRef makeGo() {
    // The last count-down beep, bright and held: a C major triad voiced high, with odd
    // harmonics for a clear electronic edge.
    Wave w(sampleAt(0.6f));
    const std::initializer_list<Partial> beep = {{1, 1}, {3, 0.2f}, {5, 0.06f}};
    addNote(w, 0, 1046.5f, 0.58f, 0.6f, beep, 5.f, 0.004f, 0.22f);
    addNote(w, 0, 1318.5f, 0.58f, 0.25f, kRound, 5.f, 0.004f, 0.22f);
    addNote(w, 0, 1568.f, 0.58f, 0.25f, kRound, 5.f, 0.004f, 0.22f);
    addNote(w, 0, 523.25f, 0.58f, 0.3f, kRound, 5.f, 0.004f, 0.22f);
    return finish("go_beep", std::move(w), 0.6f);
}

ClipRef makeThrown() {
    // A car blown up and away: a boom, then a rising whoosh as it flies.
    Wave w(sampleAt(0.8f));
    addThump(w, 0, 140, 45, 0.35f, 0.9f);
    Noise noise(22);
    Svf boom, sweep;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = t / 0.8f;
        const float x = noise.next();
        boom.step(x, 900, 0.7f);
        sweep.step(x, 400 + 2600 * u * u, 2.5f);
        w[i] += 0.8f * boom.low * std::exp(-t * 14.f);
        w[i] += 0.55f * sweep.band * std::sin(std::numbers::pi_v<float> * std::min(1.f, u * 1.1f));
    }
    return finish("thrown_swish", std::move(w), 0.65f);
}

ClipRef makeCoin() {
    // Two quick steps up a fourth, bright and short: heard hundreds of times a run.
    Wave w(sampleAt(0.32f));
    addNote(w, 0, 987.77f, 0.075f, 0.7f, kBell, 12.f);
    addNote(w, 0.065f, 1318.51f, 0.25f, 0.8f, kBell, 14.f);
    addNote(w, 0.065f, 2637.f, 0.2f, 0.12f, kRound, 22.f);
    return finish("coin_ping", std::move(w), 0.5f);
}

ClipRef makeFuel() {
    // Three bubbles, each a sine whose pitch climbs as it rises, the run of them going
    // up like a can filling.
    Wave w(sampleAt(0.45f));
    constexpr float base[3] = {300, 380, 480};
    for (int k = 0; k < 3; ++k) {
        const std::size_t from = sampleAt(0.12f * static_cast<float>(k));
        float phase = 0;
        for (std::size_t i = 0; i < sampleAt(0.14f) && from + i < w.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            phase += kTau * base[k] * (1.f + 9.f * t) / kRate;
            const float env = std::min(1.f, t / 0.003f) * std::exp(-t * 28.f) * std::min(1.f, (0.14f - t) / 0.01f);
            w[from + i] += env * (std::sin(phase) + 0.2f * std::sin(2 * phase));
        }
    }
    addNote(w, 0.36f, 960, 0.09f, 0.25f, kBell, 30.f);  // a small "full" ding
    return finish("fuel_glug", std::move(w), 0.55f);
}

ClipRef makeNitro() {
    // A jet whoosh: noise through a band rising from a roar to a hiss, over a rising
    // growl a fifth apart.
    Wave w(sampleAt(0.8f));
    Noise noise(55);
    Svf band, body;
    float phase1 = 0, phase2 = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = t / 0.8f;
        const float swell = std::sin(std::numbers::pi_v<float> * std::pow(u, 0.6f));
        const float x = noise.next();
        band.step(x, 300 + 3200 * u, 1.8f);
        body.step(x, 250, 0.8f);
        const float hz = 90 + 140 * u;
        phase1 += kTau * hz / kRate;
        phase2 += kTau * hz * 1.5f / kRate;
        const float growl = std::sin(phase1) + 0.5f * std::sin(2 * phase1) + 0.4f * std::sin(phase2);
        w[i] = swell * (0.9f * band.band + 0.5f * body.low + 0.12f * growl);
    }
    return finish("nitro_whoosh", std::move(w), 0.65f);
}

ClipRef makeMagnet() {
    // A magnetic "zwoop": a warbling tone and its fifth sliding up, with a ring on top.
    Wave w(sampleAt(0.55f));
    float phase = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = t / 0.55f;
        const float hz = 330.f * std::pow(2.f, u) * (1.f + 0.03f * std::sin(kTau * 18.f * t));
        phase += kTau * hz / kRate;
        const float env = std::min(1.f, t / 0.02f) * (1.f - u) * (1.f - u);
        w[i] = env * (std::sin(phase) + 0.5f * std::sin(1.5f * phase) + 0.2f * std::sin(2 * phase));
    }
    addNote(w, 0.3f, 1318.5f, 0.25f, 0.2f, kBell, 14.f);
    return finish("magnet_hum", std::move(w), 0.5f);
}

ClipRef makeOil() {
    // Tyres losing grip on oil: a wet splat, then a wavering skid squeal that falls.
    Wave w(sampleAt(0.55f));
    Noise noise(77);
    Svf splat, squeal;
    float phase = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = t / 0.55f;
        const float x = noise.next();
        splat.step(x, 600, 1.2f);
        const float hz = 1100.f - 350.f * u + 40.f * std::sin(kTau * 23.f * t);
        squeal.step(x, hz, 12.f);
        phase += kTau * hz / kRate;
        const float skid = std::min(1.f, t / 0.04f) * (1.f - u);
        w[i] = 1.2f * splat.band * std::exp(-t * 30.f) + skid * (0.35f * squeal.band + 0.18f * std::sin(phase));
    }
    return finish("oil_slide", std::move(w), 0.6f);
}

ClipRef makeCrash() {
    // A hit from behind: a heavy thump, a burst of crunching noise and a few
    // inharmonic metal clanks, all dying away.
    Wave w(sampleAt(0.8f));
    addThump(w, 0, 110, 40, 0.4f, 1.f);
    Noise noise(99);
    Svf crunch;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        crunch.step(noise.next(), 2200 * std::exp(-t * 3.f) + 300, 0.9f);
        w[i] += 0.9f * crunch.low * std::exp(-t * 7.f) * std::min(1.f, t / 0.002f);
    }
    for (const auto& [hz, when] : {std::pair{233.f, 0.f}, {587.f, 0.01f}, {1033.f, 0.03f}, {1479.f, 0.05f}})
        addNote(w, when, hz, 0.5f, 0.18f, {{1, 1}, {2.76f, 0.3f}}, 9.f);
    return finish("crash_hit", std::move(w), 0.65f);
}

std::vector<ClipRef> makeEffects() {
    return {makeShare(), makeGo(),    makeThrown(), makeCoin(), makeFuel(),
            makeNitro(), makeMagnet(), makeOil(),   makeCrash()};
}

// A sixteen-second loop at 120 beats a minute in C major: eight bars of C G Am F /
// C G F G. A pad holds each chord, a pluck arpeggiates it, the bass walks the roots,
// kick, snare and hats keep time, and a light bell melody answers in the second half
// so the loop does not tire. Notes that run past the end wrap to the start, so the
// loop joins without a seam.
constexpr float kMusicSeconds = 16;

ClipRef makeMusic() {
    constexpr float kBeat = 0.5f;
    constexpr float kBar = 4 * kBeat;
    constexpr int kBars = 8;
    static_assert(kBars * kBar == kMusicSeconds);
    // Chord tones (root, third, fifth) in the octave above middle C's.
    static constexpr float kC[3] = {261.63f, 329.63f, 392.f}, kG[3] = {196.f, 246.94f, 293.66f},
                           kAm[3] = {220.f, 261.63f, 329.63f}, kF[3] = {174.61f, 220.f, 261.63f};
    static constexpr const float* kChords[kBars] = {kC, kG, kAm, kF, kC, kG, kF, kG};
    Wave w(sampleAt(kBars * kBar));

    for (int bar = 0; bar < kBars; ++bar) {
        const float* ch = kChords[bar];
        const float t0 = static_cast<float>(bar) * kBar;
        // Pad: the triad, soft and slow.
        for (int k = 0; k < 3; ++k) addNote(w, t0, ch[k], kBar + 0.15f, 0.07f, kRound, 0.6f, 0.12f, 0.f, true);
        // Arpeggio on eighths: 1 3 5 8 5 3 5 3, an octave up.
        static constexpr int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            const int k = kPattern[e];
            const float hz = (k == 3 ? ch[0] * 2.f : ch[k]) * 2.f;
            addNote(w, t0 + static_cast<float>(e) * kBeat / 2, hz, 0.4f, e % 2 ? 0.09f : 0.12f, kPluck, 9.f, 0.003f,
                    0.f, true);
        }
        // Bass: the root on 1 and 3, the fifth on the "and" of 4 leading on.
        const float root = ch[0] / 2.f;
        addNote(w, t0, root, 0.9f, 0.32f, kRound, 3.f, 0.006f, 0.f, true);
        addNote(w, t0 + 2 * kBeat, root, 0.7f, 0.28f, kRound, 3.f, 0.006f, 0.f, true);
        addNote(w, t0 + 3.5f * kBeat, ch[2] / 2.f, 0.45f, 0.22f, kRound, 4.f, 0.006f, 0.f, true);
        // Drums.
        for (int b = 0; b < 4; ++b) {
            const float tb = t0 + static_cast<float>(b) * kBeat;
            if (b % 2 == 0) addThump(w, tb, 150, 48, 0.22f, 0.45f, true);
        }
    }
    // Snare on 2 and 4, hats on every eighth (the off-beats softer).
    Noise noise(7);
    Svf snareBody;
    float last = 0;
    const std::size_t beatLen = sampleAt(kBeat);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float x = noise.next();
        const float hiss = x - last;  // a first difference: bright, no low end
        last = x;
        snareBody.step(x, 1800, 0.8f);
        const std::size_t inBeat = i % beatLen;
        const std::size_t beat = (i / beatLen) % 4;
        const float tb = static_cast<float>(inBeat) / kRate;
        if (beat == 1 || beat == 3)
            w[i] += 0.16f * snareBody.band * std::exp(-tb * 22.f) * std::min(1.f, tb / 0.001f) +
                    0.08f * std::sin(kTau * 185.f * tb) * std::exp(-tb * 30.f);
        const std::size_t half = beatLen / 2;
        const float th = static_cast<float>(inBeat % half) / kRate;
        w[i] += (inBeat < half ? 0.025f : 0.04f) * hiss * std::exp(-th * 90.f) * std::min(1.f, th / 0.0005f);
    }
    // The answering melody over the last four bars: (beat, MIDI-free frequency, beats).
    static constexpr struct {
        float beat, hz, beats;
    } kTune[] = {{16, 659.25f, 1}, {17, 783.99f, 1}, {18, 880.f, 1.5f}, {19.5f, 783.99f, 0.5f},
                 {20, 587.33f, 1}, {21, 659.25f, 1}, {22, 783.99f, 2},  {24, 698.46f, 1},
                 {25, 659.25f, 1}, {26, 587.33f, 1}, {27, 523.25f, 1}, {28, 587.33f, 1.5f},
                 {29.5f, 659.25f, 0.5f}, {30, 587.33f, 2}};
    for (const auto& n : kTune)
        addNote(w, n.beat * kBeat, n.hz, n.beats * kBeat + 0.2f, 0.16f, kBell, 3.f, 0.01f, 0.f, true);
    return finish("music_loop", std::move(w), 0.8f, true);
}

}  // namespace

namespace {
// The music takes tens of milliseconds to make and no scene needs it before the main
// menu, so the front end can have it made on a worker while the splash shows. Without
// that head start it is made on the first call, on the caller's thread.
struct MusicMaker {
    std::mutex mutex;
    std::shared_future<ClipRef> music;

    // `ahead`: on a detached worker, so a process that quits during the splash does not
    // wait for it; otherwise made on the first get(), on the caller's thread.
    std::shared_future<ClipRef> get(bool ahead) {
        std::lock_guard lock(mutex);
        if (!music.valid()) {
            if (ahead) {
                std::promise<ClipRef> made;
                music = made.get_future().share();
                std::thread([made = std::move(made)]() mutable {
                    const CrashThreadScope crashStack;
                    made.set_value(makeMusic());
                }).detach();
            } else {
                music = std::async(std::launch::deferred, makeMusic).share();
            }
        }
        return music;
    }
};
// Never destroyed: a worker may still be making the music while the process exits.
MusicMaker& musicMaker() {
    static MusicMaker& maker = *new MusicMaker;
    return maker;
}
}  // namespace

const std::vector<ClipRef>& gameEffectClips() {
    static const std::vector<ClipRef> clips = makeEffects();
    return clips;
}

ClipRef gameMusicLoop() { return musicMaker().get(false).get(); }

namespace {
bool gSilentMusic = false;

// The loop's name and length, in silence.
ClipRef silentMusicLoop() {
    static const ClipRef clip =
        AudioClip::fromSamples("music_loop", std::vector<std::int16_t>(sampleAt(kMusicSeconds), 0));
    return clip;
}
}  // namespace

void useSilentGameMusic(bool on) { gSilentMusic = on; }

void prepareGameMusic() {
#ifndef __EMSCRIPTEN__  // the browser build has no threads
    musicMaker().get(true);
#endif
}

// ---- The controller ----------------------------------------------------------------

void SoundManager::awake() { publishInstance(instance, this); }

void SoundManager::onDestroy() { unpublishInstance(instance, this); }

void SoundManager::start() {
    checkValueChanged = false;
    SetSound(Prefs::getInt(SOUND_STR, 1));
    SetMusic(Prefs::getInt(MUSIC_STR, 1));
    SetMusicVolume();
    SetSoundVolume();
    // Setting the sliders raises their change events; the flag keeps those from saving.
    if (UiSlider* m = musicVolumeSlider.get()) m->setValue(static_cast<float>(Prefs::getInt(MUSIC_VOLUME_STR, 4)));
    if (UiSlider* s = soundVolumeSlider.get()) s->setValue(static_cast<float>(Prefs::getInt(SOUND_VOLUME_STR, 10)));
    if (UiSlider* m = musicVolumeSlider.get()) {
        if (Object* music = Music.get())
            if (auto* src = music->getComponent<AudioSource>()) {
                src->volume = m->value() / 10.f;
                src->refresh();
            }
    }
    if (UiSlider* s = soundVolumeSlider.get()) AudioListener::setVolume(s->value() / 10.f);
    checkValueChanged = true;
}

void SoundManager::showPercent(UiText& text, const UiSlider& slider, ShownPercent& shown) {
    const float value = slider.value();
    std::uint32_t bits = 0;  // memcpy, not std::bit_cast: the browser build's library lacks it
    std::memcpy(&bits, &value, sizeof bits);
    if (shown.valueBits != bits) {
        shown.valueBits = bits;
        shown.text = fmt::format("{}%", value * 10.f);
    }
    // Written back whenever it differs, so a text changed from elsewhere still shows the slider.
    if (text.text != shown.text) text.text = shown.text;
}

void SoundManager::update() {
    if (UiText* t = SoundPercentage.get())
        if (UiSlider* s = soundVolumeSlider.get()) showPercent(*t, *s, soundShown_);
    if (UiText* t = MusicPercentage.get())
        if (UiSlider* s = musicVolumeSlider.get()) showPercent(*t, *s, musicShown_);
}

void SoundManager::SetSound(int choice) {
    if (choice != 0 && choice != 1) return;
    const bool on = choice == 1;
    if (Object* b = SoundOnButton.get()) b->setActive(!on);
    if (Object* b = SoundOffButton.get()) b->setActive(on);
    for (const auto& o : allaudioSources)
        if (Object* obj = o.get()) obj->setActive(on);
    Prefs::setInt(SOUND_STR, choice);
}

void SoundManager::SetMusic(int choice) {
    if (choice != 0 && choice != 1) return;
    const bool on = choice == 1;
    if (Object* b = MusicOnButton.get()) b->setActive(!on);
    if (Object* b = MusicOffButton.get()) b->setActive(on);
    if (Object* m = Music.get())
        m->setActive(on);
    else
        Log::info("SoundManager.Music is Null");
    Prefs::setInt(MUSIC_STR, choice);
}

void SoundManager::SetSoundVolume() {
    if (!checkValueChanged) return;
    UiSlider* s = soundVolumeSlider.get();
    if (!s) return;
    Prefs::setInt(SOUND_VOLUME_STR, static_cast<int>(std::trunc(s->value())));
    AudioListener::setVolume(s->value() / 10.f);
}

void SoundManager::SetMusicVolume() {
    if (!checkValueChanged) return;
    UiSlider* s = musicVolumeSlider.get();
    if (!s) return;
    Prefs::setInt(MUSIC_VOLUME_STR, static_cast<int>(std::trunc(s->value())));
    if (Object* music = Music.get())
        if (auto* src = music->getComponent<AudioSource>()) {
            src->volume = s->value() / 10.f;
            src->refresh();
        }
}

void SoundManager::play(int index, float volume, bool setVolume, const char* op) {
    AudioSource* src = sceneAudioSource.get();
    if (!src) {
        Log::info("SoundManager.{}({}): sceneAudioSource is Null", op, index);
        return;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= audioClips.size()) {
        Log::info("SoundManager.{}({}): no clip at that index ({} clips); nothing played", op, index,
                  audioClips.size());
        return;
    }
    if (setVolume) src->volume = volume;
    src->pitch = 1;
    if (gEffects.size() >= kMaxEffectRecords) gEffects.erase(gEffects.begin(), gEffects.begin() + kMaxEffectRecords / 2);
    gEffects.push_back({index, src->volume, !src->isActiveAndEnabled() || src->mute});
    src->playOneShot(audioClips[static_cast<std::size_t>(index)]);
}

void SoundManager::PlayAudioSimple(int index) {
    AudioSource* src = sceneAudioSource.get();
    if (!src) return;
    // The reset comes first: an index with no clip still leaves the source at 1 and 1.
    src->volume = 1;
    src->pitch = 1;
    play(index, 1, true, "PlayAudioSimple");
}

void SoundManager::PlayAudio(int index) { play(index, 0, false, "PlayAudio"); }

void SoundManager::PlayAudio(int index, float newVolume) {
    if (!std::isfinite(newVolume)) {
        Log::info("SoundManager.PlayAudio: volume {} is not a number; using 1", newVolume);
        newVolume = 1;
    }
    play(index, std::clamp(newVolume, 0.f, 1.f), true, "PlayAudio");
}

void SoundManager::PlayJumpSound() { play(Random::global().range(0, 2) == 0 ? 2 : 3, 1, true, "PlayJumpSound"); }

std::vector<SoundEffectRecord> SoundManager::lastEffects(std::size_t n) {
    const std::size_t from = gEffects.size() > n ? gEffects.size() - n : 0;
    return {gEffects.begin() + static_cast<std::ptrdiff_t>(from), gEffects.end()};
}

void SoundManager::clearEffectRecord() { gEffects.clear(); }

bool SoundManager::musicPlaying() {
    if (!instance) return false;
    Object* m = instance->Music.get();
    if (!m || !m->activeInHierarchy()) return false;
    auto* src = m->getComponent<AudioSource>();
    return src && src->isActiveAndEnabled() && src->isPlaying();
}

SoundManager& makeSoundManager(Object* parent) {
    Object& root = Object::create("SoundManager", parent);
    auto& sm = root.addComponent<SoundManager>();
    sm.audioClips = gameEffectClips();

    Object& effects = Object::create("SceneAudio", &root);
    sm.sceneAudioSource = &effects.addComponent<AudioSource>();
    sm.allaudioSources.emplace_back(&effects);

    Object& music = Object::create("Music", &root);
    auto& player = music.addComponent<AudioSource>();
    player.clip = gSilentMusic ? silentMusicLoop() : gameMusicLoop();
    player.loop = true;
    player.playOnAwake = true;
    // A scene without a music slider (the run) never sets the music's volume, so it
    // starts at the stored one rather than at a fixed level that ignores the setting.
    const int stored = Prefs::getInt(SoundManager::MUSIC_VOLUME_STR, 4);
    if (stored < 0 || stored > 10) Log::info("MusicVolume {} is outside 0 .. 10; clamped", stored);
    player.volume = static_cast<float>(std::clamp(stored, 0, 10)) / 10.f;
    sm.Music = &music;
    return sm;
}

LR_REFLECT(SoundManager, &SoundManager::instance,
           property<std::vector<std::string>, SoundManager>(
               "audioClips",
               [](SoundManager& s) {
                   std::vector<std::string> names;
                   for (const auto& c : s.audioClips) names.push_back(c ? c->name : std::string("(none)"));
                   return names;
               },
               nullptr),
           field("sceneAudioSource", &SoundManager::sceneAudioSource),
           field("Music", &SoundManager::Music),
           field("allaudioSources", &SoundManager::allaudioSources),
           field("SoundOnButton", &SoundManager::SoundOnButton),
           field("SoundOffButton", &SoundManager::SoundOffButton),
           field("MusicOnButton", &SoundManager::MusicOnButton),
           field("MusicOffButton", &SoundManager::MusicOffButton),
           field("soundVolumeSlider", &SoundManager::soundVolumeSlider),
           field("musicVolumeSlider", &SoundManager::musicVolumeSlider),
           field("SoundPercentage", &SoundManager::SoundPercentage),
           field("MusicPercentage", &SoundManager::MusicPercentage),
           field("checkValueChanged", &SoundManager::checkValueChanged),
           op("SetSound", &SoundManager::SetSound),
           op("SetMusic", &SoundManager::SetMusic),
           op("SetSoundVolume", &SoundManager::SetSoundVolume),
           op("SetMusicVolume", &SoundManager::SetMusicVolume),
           op("PlayAudioSimple", &SoundManager::PlayAudioSimple),
           op("PlayAudio", static_cast<void (SoundManager::*)(int, float)>(&SoundManager::PlayAudio)),
           op("PlayJumpSound", &SoundManager::PlayJumpSound));

}  // namespace lr
