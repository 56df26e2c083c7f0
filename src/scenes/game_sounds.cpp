#include "scenes/game_sounds.h"

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/services/crash_reporter.h"
#include "scenes/detail/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <mutex>
#include <numbers>
#include <thread>
#include <utility>

namespace lr {

namespace {

using namespace synth;

// Each clip's peak is chosen so that the loudest effect (0.65) over the music at its
// default volume (0.8 x 0.4) stays under full scale.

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

}  // namespace lr
