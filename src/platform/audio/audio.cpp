/*
 * Makes clips, starts them as voices on a backend and tracks which voices each source owns.
 * Starting a sound checks the source's settings, adds an entry to the global record, starts a
 * voice on the current backend and keeps its id with an end time in scaled game time. Each update
 * drops the voices whose end has passed and pushes the volume to the rest. With no mixer open, a
 * silent backend hands out the ids, so the record and the timing work without an audio device.
 */
#include "platform/audio/audio.h"

#include "platform/audio/detail/mixer_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lr {
namespace {

constexpr std::size_t kMaxRecorded = 1000;
constexpr std::size_t kVoiceRoom = 8;

float gListenerVolume = 1;
std::vector<PlayedSound> gPlayed;

// Ids count up from 1, which leaves 0 free to mean "no main voice" in AudioSource.
class SilentBackend final : public AudioBackend {
public:
    int start(const AudioClip&, float, float, bool) override { return ++next_; }
    void stop(int) override {}
    void setVolume(int, float) override {}
    void listenerChanged() override {}
    void stopAll() override {}

private:
    int next_ = 0;
};

SilentBackend& silent() {
    static SilentBackend s;
    return s;
}

// Null means that the silent backend is in use. As a local static it is built at first use,
// whatever the order in which other statics are set up.
std::unique_ptr<AudioBackend>& mixer() {
    static std::unique_ptr<AudioBackend> m;
    return m;
}

double now() { return Engine::exists() ? Engine::current().time() : 0.0; }

float checked(float v, float lo, float hi, const char* what, const Object& o, float fallback) {
    // This test must come first: NaN fails both comparisons below and would otherwise be returned
    // as valid. A pitch of 5 with the range 0.01 .. 3 comes back as 3.
    if (!std::isfinite(v)) {
        Log::warning("AudioSource on {}: {} {} is not finite; using {}", o.name, what, v, fallback);
        return fallback;
    }
    if (v < lo || v > hi) {
        Log::warning("AudioSource on {}: {} {} is outside {} .. {}; clamped", o.name, what, v, lo, hi);
        return std::clamp(v, lo, hi);
    }
    return v;
}

}  // namespace

// ---- Clips ---------------------------------------------------------------------------

ClipRef AudioClip::fromSamples(std::string name, std::vector<std::int16_t> samples) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    // The count is read before the move below empties the vector. 22050 samples give 0.5 s.
    c->lengthSeconds = static_cast<float>(samples.size()) / kSampleRate;
    c->samples = std::move(samples);
    return c;
}

ClipRef AudioClip::tone(std::string name, float hz, float seconds, float endHz, float gain) {
    // Written as a negation so that NaN is caught as well. The cap bounds the buffer: 60 s is
    // 2,646,000 samples.
    if (!(seconds > 0) || seconds > 60) {
        Log::warning("AudioClip {} length {} is outside 0 .. 60 s; using 0.2", name, seconds);
        seconds = 0.2f;
    }
    // Leaving endHz at 0 gives a steady tone.
    if (endHz <= 0) endHz = hz;
    const auto n = static_cast<std::size_t>(seconds * kSampleRate);
    std::vector<std::int16_t> s(n);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const double f = hz + (endHz - hz) * t;
        // The phase is summed sample by sample, so the wave stays continuous while the frequency
        // slides. At 441 Hz each sample advances it by a hundredth of a turn.
        phase += 2 * std::numbers::pi * f / kSampleRate;
        // 5 ms attack so no click at the start; a linear fade to silence at the end.
        const double attack = std::min(1.0, static_cast<double>(i) / (0.005 * kSampleRate));
        const double env = attack * (1.0 - t);
        // The sine and the envelope stay within 1, so gain must not exceed 1 for the product to
        // fit 16 bits.
        s[i] = static_cast<std::int16_t>(std::sin(phase) * env * gain * 32767.0);
    }
    return fromSamples(std::move(name), std::move(s));
}

ClipRef AudioClip::noise(std::string name, float seconds, float gain) {
    if (!(seconds > 0) || seconds > 60) {
        Log::warning("AudioClip {} length {} is outside 0 .. 60 s; using 0.3", name, seconds);
        seconds = 0.3f;
    }
    const auto n = static_cast<std::size_t>(seconds * kSampleRate);
    std::vector<std::int16_t> s(n);
    std::uint32_t x = 0x9e3779b9u;  // own generator: clip making must not move the game's random
    for (std::size_t i = 0; i < n; ++i) {
        // These xor-shift steps never turn a nonzero state into 0, so the seed must not be 0 or
        // the output would be constant.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const double t = static_cast<double>(i) / static_cast<double>(n);
        // The low 16 bits map 0 to -1, 32768 to 0 and 65535 to just under 1. The fade is squared:
        // halfway through, the level is down to a quarter.
        const double v = (static_cast<double>(x & 0xffff) / 32768.0 - 1.0) * (1.0 - t) * (1.0 - t);
        s[i] = static_cast<std::int16_t>(v * gain * 32767.0);
    }
    return fromSamples(std::move(name), std::move(s));
}

ClipRef AudioClip::load(const std::string& path) { return detail::loadClipWithMixer(path); }

// ---- Listener and backend ----------------------------------------------------------

void AudioListener::setVolume(float v) {
    if (!std::isfinite(v)) {
        Log::warning("AudioListener volume {} is not finite; using 1", v);
        v = 1;
    }
    gListenerVolume = std::clamp(v, 0.f, 1.f);
    // Told only after the new value is stored, so a backend that asks for volume() here gets the
    // new one.
    AudioBackend::current().listenerChanged();
}
float AudioListener::volume() { return gListenerVolume; }

AudioBackend& AudioBackend::current() { return mixer() ? *mixer() : static_cast<AudioBackend&>(silent()); }

// Calling it again with a mixer open changes nothing. After a failed opening the pointer stays
// null and current() keeps returning the silent backend.
bool AudioBackend::useMixer() {
    if (mixer()) return true;
    mixer() = detail::openMixerBackend();
    return mixer() != nullptr;
}

void AudioBackend::useSilent() {
    // The voices are stopped while the mixer still exists. Sources may keep old ids afterwards;
    // stopping those on the silent backend does nothing.
    if (mixer()) mixer()->stopAll();
    mixer().reset();
}

bool AudioBackend::mixerActive() { return mixer() != nullptr; }

const std::vector<PlayedSound>& AudioBackend::played() { return gPlayed; }
void AudioBackend::clearPlayed() { gPlayed.clear(); }

void AudioBackend::reset() {
    current().stopAll();
    gListenerVolume = 1;
    current().listenerChanged();
    gPlayed.clear();
}

// ---- Source --------------------------------------------------------------------------

AudioSource::~AudioSource() {
    // Without this a looping voice would play on with no source left holding its id.
    for (const Voice& v : voices_) AudioBackend::current().stop(v.id);
}

void AudioSource::startVoice(const ClipRef& c, float scale, bool looping, bool oneShot) {
    const float vol = checked(volume, 0, 1, "volume", gameObject(), 1);
    const float p = checked(pitch, 0.01f, 3, "pitch", gameObject(), 1);
    // Muting only zeroes the volume; the voice still starts and runs, so unmuting makes it heard
    // partway through.
    const float eff = mute ? 0.f : vol * scale;
    // The record's whole room at the first sound, not a doubling at a time in play.
    if (gPlayed.capacity() < kMaxRecorded) gPlayed.reserve(kMaxRecorded);
    // At 1000 entries the oldest 500 go in one move, so the shifting is paid once per 500 sounds
    // instead of at each one.
    if (gPlayed.size() >= kMaxRecorded) gPlayed.erase(gPlayed.begin(), gPlayed.begin() + kMaxRecorded / 2);
    gPlayed.push_back({c->name, eff, p, looping, oneShot, now()});
    Voice v;
    v.id = AudioBackend::current().start(*c, eff, p, looping);
    v.looping = looping;
    v.scale = scale;
    // A 2 s clip at pitch 2 ends after 1 s. The check above keeps p at 0.01 or more, so this never
    // divides by zero.
    v.endsAt = now() + c->lengthSeconds / p;
    // A source rarely sounds more than a few voices at once; room for them at its first.
    if (voices_.capacity() < kVoiceRoom) voices_.reserve(kVoiceRoom);
    voices_.push_back(v);
    // One-shots are not remembered as the main voice, which is why a later play() leaves them
    // sounding.
    if (!oneShot) mainVoice_ = v.id;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    if (!clip) {
        Log::info("AudioSource on {}: play with no clip", gameObject().name);
        return;
    }
    if (mainVoice_ != 0) {
        AudioBackend::current().stop(mainVoice_);
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == mainVoice_; }),
                      voices_.end());
        mainVoice_ = 0;
    }
    startVoice(clip, 1, loop, false);
}

void AudioSource::stop() {
    for (const Voice& v : voices_) AudioBackend::current().stop(v.id);
    voices_.clear();
    mainVoice_ = 0;
}

void AudioSource::playOneShot(const ClipRef& c, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    if (!c) {
        Log::info("AudioSource on {}: playOneShot with no clip", gameObject().name);
        return;
    }
    // Only negative or non-finite scales are replaced; 0 is accepted and gives a silent voice.
    if (!std::isfinite(volumeScale) || volumeScale < 0) {
        Log::warning("AudioSource on {}: one-shot volume scale {} is invalid; using 1", gameObject().name,
                     volumeScale);
        volumeScale = 1;
    }
    startVoice(c, volumeScale, false, true);
}

void AudioSource::prune() {
    const double t = now();
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) {
                                     if (v.looping || v.endsAt > t) return false;
                                     // The end is judged by scaled game time, so the sound itself
                                     // may still be running in the backend when its voice is
                                     // dropped.
                                     AudioBackend::current().stop(v.id);
                                     return true;
                                 }),
                  voices_.end());
    // Forgets a main voice that has just been dropped, so the next play() does not ask the backend
    // to stop an id that is gone.
    if (std::none_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == mainVoice_; }))
        mainVoice_ = 0;
}

// Repeats the test from prune() instead of trusting the list, because a finished voice stays
// listed until the next update.
bool AudioSource::isPlaying() const {
    const double t = now();
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.looping || v.endsAt > t; });
}

void AudioSource::refresh() {
    // Corrects the volume without a log, unlike startVoice: this runs at every update and would
    // repeat the same warning each time.
    const float vol = std::clamp(std::isfinite(volume) ? volume : 1.f, 0.f, 1.f);
    for (const Voice& v : voices_) AudioBackend::current().setVolume(v.id, mute ? 0.f : vol * v.scale);
}

void AudioSource::onEnable() {
    // Like a freshly shown sound object: each activation starts the awake clip again.
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::update() {
    // Pruned first, so that refresh() sends volumes only to voices that are still running.
    prune();
    refresh();
}

}  // namespace lr
