#include "scenes/hit_sounds.h"

#include "scenes/detail/synth.h"

#include <cmath>
#include <utility>

namespace lr {

namespace {

using namespace synth;

ClipRef makeBusted() {
    // Caught: a door-slam thump, then the siren's hi-lo twice, each tone a bright square-
    // ish wave that glides into the next and fades away at the end.
    Wave w(sampleAt(0.9f));
    addThump(w, 0, 150, 50, 0.25f, 0.9f);
    float phase = 0;
    constexpr float kTone = 0.16f;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float step = t / kTone;
        const bool high = static_cast<int>(step) % 2 == 0;
        // A short glide between the tones, as a siren's pitch swings rather than jumps.
        const float within = step - std::floor(step);
        const float glide = std::min(1.f, within / 0.15f);
        const float from = high ? 740.f : 988.f, to = high ? 988.f : 740.f;
        const float hz = from + (to - from) * glide;
        phase += kTau * hz / kRate;
        const float tone = std::sin(phase) + 0.33f * std::sin(3 * phase) + 0.2f * std::sin(5 * phase);
        const float swell = std::min(1.f, t / 0.03f) * std::exp(-t * 2.2f);
        w[i] += 0.32f * tone * swell;
    }
    return finish("busted", std::move(w), 0.6f);
}

ClipRef makeWrecked() {
    // A train's blow: a deep boom, noise tearing from a roar down to a rumble, metal
    // clanging inharmonically and bits of debris ticking down afterwards.
    Wave w(sampleAt(1.3f));
    addThump(w, 0, 90, 30, 0.7f, 1.f);
    addThump(w, 0.05f, 160, 60, 0.3f, 0.5f);
    Noise noise(2718);
    Svf tear;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        tear.step(noise.next(), 3000 * std::exp(-t * 2.5f) + 120, 0.8f);
        w[i] += 0.8f * tear.low * std::exp(-t * 3.2f) * std::min(1.f, t / 0.003f);
    }
    for (const auto& [hz, when] : {std::pair{187.f, 0.f}, {431.f, 0.02f}, {769.f, 0.05f}, {1213.f, 0.09f}})
        addNote(w, when, hz, 0.8f, 0.16f, {{1, 1}, {2.76f, 0.35f}, {5.4f, 0.12f}}, 5.f);
    for (const auto& [when, seed] : {std::pair{0.45f, 5u}, {0.62f, 6u}, {0.8f, 7u}, {0.93f, 8u}})
        addTick(w, when, 0.12f, seed);
    return finish("wrecked", std::move(w), 0.65f);
}

ClipRef makeCoinsLost() {
    // The coin's ping run backwards and scattering: five quick pings stepping down, each
    // a little quieter, as the coins fly off.
    Wave w(sampleAt(0.5f));
    constexpr float kSteps[] = {1318.5f, 1174.7f, 987.8f, 880.f, 740.f};
    float when = 0;
    float amp = 0.6f;
    for (const float hz : kSteps) {
        addNote(w, when, hz, 0.12f, amp, kBell, 16.f);
        when += 0.06f;
        amp *= 0.82f;
    }
    return finish("coins_lost", std::move(w), 0.5f);
}

}  // namespace

const HitSounds& hitSounds() {
    static const HitSounds sounds{makeBusted(), makeWrecked(), makeCoinsLost()};
    return sounds;
}

}  // namespace lr
