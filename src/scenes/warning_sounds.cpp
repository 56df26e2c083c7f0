#include "scenes/warning_sounds.h"

#include "scenes/detail/synth.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace lr {

using namespace synth;

namespace {

// A band-limited buzz: the first `n` harmonics of a sawtooth at `phase` (radians), the
// bright, reedy tone of sirens and air horns without the aliasing of a naive one.
float saw(float phase, int n) {
    float v = 0;
    for (int k = 1; k <= n; ++k) v += std::sin(phase * static_cast<float>(k)) / static_cast<float>(k);
    return v;
}

// Swells in over `in` seconds and dies away over the last `out`.
float envelope(float t, float seconds, float in, float out) {
    return std::min({1.f, t / in, (seconds - t) / out});
}

ClipRef makeSiren() {
    // A two-tone police siren, high and low four times over, with a faint wail between
    // the notes: it reads as police even under the music.
    constexpr float seconds = 1.6f;
    constexpr float half = 0.2f;
    Wave w(sampleAt(seconds));
    float phase = 0;
    Svf tone;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float inNote = std::fmod(t, 2 * half) / (2 * half);
        // Glides of 15 ms between the notes, as a real horn's diaphragm takes.
        const float glide = std::clamp((std::fmod(t, half) / 0.015f), 0.f, 1.f);
        const bool high = inNote < 0.5f;
        const float from = high ? 650.f : 870.f, to = high ? 870.f : 650.f;
        const float hz = from + (to - from) * glide;
        phase += kTau * hz / kRate;
        if (phase > kTau) phase -= kTau;
        tone.step(saw(phase, 6), 2400, 0.9f);
        w[i] = envelope(t, seconds, 0.02f, 0.08f) * tone.low;
    }
    return finish("siren", std::move(w), 0.7f);
}

ClipRef makeHorn() {
    // A train's air horn: three reeds in a minor chord, a breathy start, a slight waver
    // and a long hold.
    constexpr float seconds = 1.3f;
    constexpr float chord[] = {277.2f, 329.6f, 415.3f};
    Wave w(sampleAt(seconds));
    float phases[3] = {0, 0, 0};
    Noise breath(71);
    Svf body, air;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float waver = 1 + 0.004f * std::sin(kTau * 5.5f * t);
        float v = 0;
        for (int k = 0; k < 3; ++k) {
            phases[k] += kTau * chord[k] * waver / kRate;
            if (phases[k] > kTau) phases[k] -= kTau;
            v += saw(phases[k], 8);
        }
        body.step(v, 1800, 0.7f);
        air.step(breath.next(), 1200, 1.2f);
        const float onset = std::exp(-t * 12);  // the air before the reeds sing
        w[i] = envelope(t, seconds, 0.06f, 0.25f) * (body.low + 0.6f * onset * air.band);
    }
    return finish("horn", std::move(w), 0.7f);
}

ClipRef makeRotor() {
    // A helicopter closing in from behind: the blades' beat, about 14 passes a second,
    // each a low thump with a swish of air, louder as it nears, over a faint turbine whine.
    constexpr float seconds = 1.8f;
    constexpr float chopHz = 14;
    Wave w(sampleAt(seconds));
    for (float t = 0.01f; t < seconds - 0.1f; t += 1 / chopHz) {
        const float near = 0.35f + 0.65f * std::min(1.f, t / (seconds * 0.7f));
        addThump(w, t, 150, 85, 0.06f, near);
    }
    Noise noise(29);
    Svf swish;
    float whine = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float chop = std::exp(-std::fmod(t * chopHz, 1.f) * 9);  // each blade's pass, then quiet
        swish.step(noise.next(), 900, 1.4f);
        whine += kTau * 1850 / kRate;
        if (whine > kTau) whine -= kTau;
        const float near = 0.35f + 0.65f * std::min(1.f, t / (seconds * 0.7f));
        w[i] = envelope(t, seconds, 0.05f, 0.15f) * (w[i] + near * (0.6f * chop * swish.band + 0.004f * std::sin(whine)));
    }
    return finish("rotor", std::move(w), 0.7f);
}

}  // namespace

const WarningClips& warningClips() {
    static const WarningClips clips{makeSiren(), makeHorn(), makeRotor()};
    return clips;
}

}  // namespace lr
