/*
 * Mixes notes, clicks and thumps into a float buffer and turns the result into a 16-bit clip. The
 * add functions sum onto what the buffer already holds, so sounds can be layered and may go over
 * full scale on the way. finish comes last: it takes the buffer, centres it, fades its edges and
 * sets the level.
 */
#include "scenes/detail/synth.h"

#include <cassert>
#include <utility>

namespace lr::synth {

void addNote(Wave& w, float start, float hz, float seconds, float amp, std::initializer_list<Partial> partials,
             float decay, float attack, float hold, bool wrap) {
    const std::size_t from = sampleAt(start);
    const std::size_t n = sampleAt(seconds);
    // Short notes get a shorter release: 0.075 s gives 0.0225 s instead of 0.03 s.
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
        // Ratio 1 gives a shrink of 1, so the fundamental fades by the shared envelope alone;
        // ratio 3 loses a further exp(-decay * t) and dies twice as fast.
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
            // The first sample past the hold is computed exactly, as it may lie a fraction of a
            // step beyond it; later ones only multiply.
            if (!decaying) decayed = std::exp(-static_cast<double>(t - hold) * decay);
            else decayed *= decayStep;
            decaying = true;
        }
        float env = std::min(1.f, t / attack) * static_cast<float>(decayed);
        env *= std::min(1.f, (seconds - t) / release);  // every note ends at zero
        double v = 0;
        for (std::size_t k = 0; k < count; ++k) {
            // Read before the phasor turns, so every partial starts at sin(0) = 0.
            v += im[k];
            const double r = re[k] * stepRe[k] - im[k] * stepIm[k];
            im[k] = re[k] * stepIm[k] + im[k] * stepRe[k];
            re[k] = r;
        }
        // Dividing by the summed weights keeps loudness at amp however many partials a timbre has.
        w[at] += amp * env * static_cast<float>(v) / total;
    }
}

ClipRef finish(std::string name, Wave w, float peak, bool loop) {
    double mean = 0;
    for (float v : w) mean += v;
    mean /= static_cast<double>(std::max<std::size_t>(1, w.size()));
    // The offset goes before the fades; removed afterwards, it would lift the faded ends off zero
    // again.
    for (float& v : w) v -= static_cast<float>(mean);
    if (!loop) {
        // Each fade is held to a quarter of the clip, so the two never overlap in a very short
        // one.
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
    // A silent or empty wave gets gain 0 rather than a division by zero.
    const float gain = top > 0 ? peak / top : 0.f;
    std::vector<std::int16_t> samples(w.size());
    for (std::size_t i = 0; i < w.size(); ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(w[i] * gain, -1.f, 1.f) * 32767.f));
    return AudioClip::fromSamples(std::move(name), std::move(samples));
}

void addTick(Wave& w, float start, float amp, std::uint32_t seed) {
    Noise noise(seed);
    Svf f;
    const std::size_t from = sampleAt(start);
    for (std::size_t i = 0; i < sampleAt(0.012f) && from + i < w.size(); ++i) {
        f.step(noise.next(), 3500, 1.5f);
        const float t = static_cast<float>(i) / kRate;
        // By the cut at 12 ms the decay is down to exp(-4.8), about 0.008, so the click ends
        // without an audible step.
        w[from + i] += amp * f.band * std::min(1.f, t / 0.002f) * std::exp(-t * 400.f);
    }
}

void addThump(Wave& w, float start, float fromHz, float toHz, float seconds, float amp, bool wrap) {
    const std::size_t from = sampleAt(start);
    float phase = 0;
    for (std::size_t i = 0; i < sampleAt(seconds); ++i) {
        std::size_t at = from + i;
        if (at >= w.size()) {
            if (!wrap) break;
            at %= w.size();
        }
        const float t = static_cast<float>(i) / kRate;
        // Falls quickly towards toHz: from 150 to 48 Hz, it is near 53 Hz after 0.1 s.
        const float hz = toHz + (fromHz - toHz) * std::exp(-t * 30.f);
        // Phase is accumulated because the pitch changes at each sample; sin(kTau * hz * t) would
        // bend the sweep.
        phase += kTau * hz / kRate;
        const float env = std::min(1.f, t / 0.002f) * std::exp(-t * 5.f / seconds) * std::min(1.f, (seconds - t) / 0.01f);
        w[at] += amp * env * std::sin(phase);
    }
}

}  // namespace lr::synth
