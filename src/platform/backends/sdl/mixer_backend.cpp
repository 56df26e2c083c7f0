/*
 * Plays mono clips on an SDL_mixer device and decodes WAV files into such clips. Opening the
 * device yields a backend built around the format the device really has; starting a sound converts
 * the clip to that format at the wanted pitch, caches the result and plays it on a free channel.
 * The caller gets a voice id, and later calls search the channel table for it. Decoding stands
 * apart from this and needs no open device.
 */
#include "platform/audio/detail/mixer_backend.h"

#include "platform/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace lr::detail {
namespace {

// Sizes both per-channel tables as well as the mixer's own channel count, so a channel number the
// mixer returns can index them directly.
constexpr int kChannels = 32;

/// Our mono clip converted to the device's format, optionally resampled for pitch.
struct Converted {
    // The chunk points into these bytes and holds no copy, so they must outlive it and must not be
    // resized once it is made.
    std::vector<std::uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
};

class MixerBackend final : public AudioBackend {
public:
    MixerBackend(int freq, Uint16 format, int channels) : freq_(freq), format_(format), channels_(channels) {
        Mix_AllocateChannels(kChannels);
        voiceOf_.assign(kChannels, 0);
        volumeOf_.assign(kChannels, 1.f);
    }
    ~MixerBackend() override {
        // Playing channels read the cached chunks, so they are halted before the chunks are freed,
        // and the chunks go before the mixer closes. Mix_FreeChunk releases just the header here;
        // the sample bytes go with cache_ afterwards.
        Mix_HaltChannel(-1);
        for (auto& [k, c] : cache_)
            if (c.chunk) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Returns a fresh id even when nothing plays. Such an id is in no channel's slot, so a later
    // stop or setVolume with it does nothing.
    int start(const AudioClip& clip, float volume, float pitch, bool loop) override {
        const int id = ++next_;
        Mix_Chunk* chunk = chunkFor(clip, pitch);
        if (!chunk) return id;
        // Channel -1 takes the first free one; a loop count of -1 repeats without end, 0 plays
        // once.
        const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0 || ch >= kChannels) return id;  // every channel busy: the sound is dropped
        voiceOf_[static_cast<std::size_t>(ch)] = id;
        volumeOf_[static_cast<std::size_t>(ch)] = volume;
        apply(ch);
        return id;
    }
    void stop(int voice) override {
        if (int ch = channelOf(voice); ch >= 0) Mix_HaltChannel(ch);
    }
    void setVolume(int voice, float volume) override {
        if (int ch = channelOf(voice); ch >= 0) {
            volumeOf_[static_cast<std::size_t>(ch)] = volume;
            apply(ch);
        }
    }
    void listenerChanged() override {
        for (int ch = 0; ch < kChannels; ++ch) apply(ch);
    }
    void stopAll() override { Mix_HaltChannel(-1); }

private:
    // Slots are not cleared when a sound ends, so the Mix_Playing test is what makes a finished
    // voice's id stale.
    int channelOf(int voice) const {
        for (int ch = 0; ch < kChannels; ++ch)
            if (voiceOf_[static_cast<std::size_t>(ch)] == voice && Mix_Playing(ch)) return ch;
        return -1;
    }
    void apply(int ch) {
        // The product is clamped because Mix_Volume takes a negative value as a query and changes
        // nothing. Voice 0.5 under listener 0.5 gives 0.25, which is 32 of 128.
        const float v = volumeOf_[static_cast<std::size_t>(ch)] * AudioListener::volume();
        Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)));
    }
    Mix_Chunk* chunkFor(const AudioClip& clip, float pitch) {
        // Pitch is cached in hundredths: 1.5 becomes 150, and 1.004 shares the entry of 1.0. The
        // source rate below comes from this key, so one entry has one sound.
        const int pitchKey = static_cast<int>(std::lround(pitch * 100));
        auto key = std::make_pair(&clip, pitchKey);
        if (auto it = cache_.find(key); it != cache_.end()) return it->second.chunk;
        // A clip of a pitch is its samples at a faster rate: tell the converter the
        // source rate is rate x pitch.
        const int srcRate = std::max(1000, static_cast<int>(std::lround(AudioClip::kSampleRate * pitchKey / 100.0)));
        SDL_AudioCVT cvt;
        Converted conv;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, srcRate, format_, static_cast<Uint8>(channels_), freq_) < 0) {
            Log::error("Audio: cannot convert clip {}: {}", clip.name, SDL_GetError());
            // The empty entry remembers the failure: the next start of this clip at this pitch
            // finds a null chunk, with no new attempt or log line.
            cache_[key] = {};
            return nullptr;
        }
        const auto inBytes = clip.samples.size() * sizeof(std::int16_t);
        cvt.len = static_cast<int>(inBytes);
        // SDL converts in place, so the buffer needs room for the largest intermediate stage,
        // len_mult times the input, with the source at its front.
        conv.bytes.resize(inBytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
        std::copy_n(reinterpret_cast<const std::uint8_t*>(clip.samples.data()), inBytes, conv.bytes.data());
        cvt.buf = conv.bytes.data();
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            Log::error("Audio: cannot convert clip {}: {}", clip.name, SDL_GetError());
            cache_[key] = {};
            return nullptr;
        }
        const auto outLen = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
        // The bytes move into the map before the chunk is made, so the pointer it keeps is into
        // storage that stays put as the map grows.
        auto& slot = cache_[key];
        slot.bytes = std::move(conv.bytes);
        slot.chunk = Mix_QuickLoad_RAW(slot.bytes.data(), outLen);
        return slot.chunk;
    }

    int freq_;
    Uint16 format_;
    int channels_;
    int next_ = 0;
    // Indexed by channel; 0 means no voice yet, since ids start at 1.
    std::vector<int> voiceOf_;
    std::vector<float> volumeOf_;
    // Clips are immutable and shared for the process; the key is the clip's address.
    std::map<std::pair<const AudioClip*, int>, Converted> cache_;
};

}  // namespace

// Each failure closes what was opened before it, in reverse order. On success the backend takes
// over both the mixer and the audio subsystem, and its destructor closes them.
std::unique_ptr<AudioBackend> openMixerBackend() {
    static bool warned = false;
    auto fail = [&](const char* what) -> std::unique_ptr<AudioBackend> {
        if (!warned) {
            warned = true;
            Log::error("Audio is silent: {}: {}", what, SDL_GetError());
        }
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no audio driver");
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("the mixer did not open");
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may settle on another rate or channel count than was asked for, so clips are
    // converted to what it reports.
    if (Mix_QuerySpec(&freq, &format, &channels) == 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("the mixer gave no format");
    }
    return std::make_unique<MixerBackend>(freq, format, channels);
}

ClipRef loadClipWithMixer(const std::string& path) {
    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // SDL decodes WAV by itself, so clips load before (or without) an audio device.
    if (!SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) {
        Log::error("AudioClip {} could not be read: {}", path, SDL_GetError());
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 1, AudioClip::kSampleRate) < 0) {
        SDL_FreeWAV(buf);
        Log::error("AudioClip {} has a format we cannot convert: {}", path, SDL_GetError());
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(len) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::copy_n(buf, len, bytes.data());
    SDL_FreeWAV(buf);
    cvt.len = static_cast<int>(len);
    cvt.buf = bytes.data();
    if (cvt.needed) SDL_ConvertAudio(&cvt);
    const auto outLen = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len);
    // Two bytes make a sample; an odd last byte is dropped by the division.
    std::vector<std::int16_t> samples(outLen / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<std::uint8_t*>(samples.data()));
    // The clip is named after the file without folder or last extension: "sfx/hit.big.wav" gives
    // "hit.big".
    std::string name = path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    return AudioClip::fromSamples(std::move(name), std::move(samples));
}

}  // namespace lr::detail
