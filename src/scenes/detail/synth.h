#pragma once
// The tools the game's clips are synthesised with. Every clip is made in code, so the
// build needs no sound files and each effect is the same on every machine. Clips are
// mixed in float, cleaned (no DC, soft edges) and scaled to a chosen peak well under
// full scale, so several effects over the music still leave the mixer headroom.
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

namespace lr::synth {

inline constexpr float kTau = 2.f * std::numbers::pi_v<float>;
inline constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

/// A clip being mixed: samples in float at kRate, full scale 1.
using Wave = std::vector<float>;

/// The sample index at `seconds` from the start (negative times are 0).
inline std::size_t sampleAt(float seconds) { return static_cast<std::size_t>(std::max(0.f, seconds) * kRate); }

/// Deterministic white noise in -1 .. 1 (the same clip every run, and the game's random
/// is left alone).
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed) {}
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.f - 1.f;
    }
};

/// A state-variable filter: band and low outputs from one input, stable for cut-offs
/// up to about a sixth of the sample rate.
struct Svf {
    float low = 0, band = 0;
    void step(float x, float hz, float q) {
        const float f = 2.f * std::sin(std::numbers::pi_v<float> * std::min(hz, 7000.f) / kRate);
        low += f * band;
        const float high = x - low - band / q;
        band += f * high;
    }
};

/// One harmonic of a note: its frequency as a ratio of the note's, and its weight.
struct Partial {
    float ratio, weight;
};

/// A plucked or struck note added to w: harmonics under a fast attack and an exponential
/// decay; `hold` seconds at full level before the decay starts. With `wrap`, what runs
/// past the end continues at the start (a loop without a seam). At most eight partials.
void addNote(Wave& w, float start, float hz, float seconds, float amp, std::initializer_list<Partial> partials,
             float decay, float attack = 0.004f, float hold = 0, bool wrap = false);

/// Raised-cosine fades at both ends (none for a loop), DC removed, then scaled to
/// `peak` of full scale.
ClipRef finish(std::string name, Wave w, float peak, bool loop = false);

/// A short click of filtered noise: the feel of a pressed button.
void addTick(Wave& w, float start, float amp, std::uint32_t seed);

/// A low thump whose pitch falls (kick drums, impacts).
void addThump(Wave& w, float start, float fromHz, float toHz, float seconds, float amp, bool wrap = false);

// Timbres: a soft bell, a glassy chime, a round pluck.
inline constexpr std::initializer_list<Partial> kBell = {{1, 1}, {2, 0.45f}, {3, 0.18f}, {4.2f, 0.08f}};
inline constexpr std::initializer_list<Partial> kPluck = {{1, 1}, {2, 0.5f}, {3, 0.25f}, {4, 0.12f}, {5, 0.06f}};
inline constexpr std::initializer_list<Partial> kRound = {{1, 1}, {2, 0.25f}, {3, 0.08f}};

}  // namespace lr::synth
