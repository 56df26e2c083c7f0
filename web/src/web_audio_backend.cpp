// Sound in the browser: the game's clips are PCM made in code, so each clip's samples
// go to the page once (it keeps them as a Web Audio buffer under the clip's address)
// and voices play them there. Volume already includes the listener's, as in the mixer.
#include "platform/audio/detail/mixer_backend.h"

#include "platform/core/log.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <map>

namespace lr::detail {
namespace {

EM_JS(int, lrAudioOpen, (), { return Module.lrAudio ? Module.lrAudio.open() : 0; });
EM_JS(int, lrAudioHasClip, (std::uintptr_t clip), { return Module.lrAudio.hasClip(clip); });
EM_JS(void, lrAudioAddClip, (std::uintptr_t clip, const std::int16_t* samples, int count, int rate), {
    Module.lrAudio.addClip(clip, HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate);
});
EM_JS(void, lrAudioPlay, (int voice, std::uintptr_t clip, float volume, float pitch, int loop), {
    Module.lrAudio.play(voice, clip, volume, pitch, loop !== 0);
});
EM_JS(void, lrAudioStop, (int voice), { Module.lrAudio.stop(voice); });
EM_JS(void, lrAudioVolume, (int voice, float volume), { Module.lrAudio.setVolume(voice, volume); });
EM_JS(void, lrAudioStopAll, (), { Module.lrAudio.stopAll(); });

class WebAudioBackend final : public AudioBackend {
public:
    ~WebAudioBackend() override { lrAudioStopAll(); }

    int start(const AudioClip& clip, float volume, float pitch, bool loop) override {
        const int id = ++next_;
        if (clip.samples.empty()) return id;
        const auto key = reinterpret_cast<std::uintptr_t>(&clip);
        // Clips are immutable and shared, but an address can be reused once one is freed:
        // the page is told again whenever it does not know the address yet.
        if (!lrAudioHasClip(key))
            lrAudioAddClip(key, clip.samples.data(), static_cast<int>(clip.samples.size()), AudioClip::kSampleRate);
        volumes_[id] = volume;
        if (volumes_.size() > kMaxTracked) volumes_.erase(volumes_.begin());  // oldest: long over
        lrAudioPlay(id, key, std::clamp(volume * AudioListener::volume(), 0.f, 1.f), pitch, loop ? 1 : 0);
        return id;
    }
    void stop(int voice) override {
        volumes_.erase(voice);
        lrAudioStop(voice);
    }
    void setVolume(int voice, float volume) override {
        volumes_[voice] = volume;
        lrAudioVolume(voice, std::clamp(volume * AudioListener::volume(), 0.f, 1.f));
    }
    void listenerChanged() override {
        for (const auto& [voice, v] : volumes_) lrAudioVolume(voice, std::clamp(v * AudioListener::volume(), 0.f, 1.f));
    }
    void stopAll() override {
        volumes_.clear();
        lrAudioStopAll();
    }

private:
    static constexpr std::size_t kMaxTracked = 256;
    int next_ = 0;
    std::map<int, float> volumes_;  // voices not stopped; ended one-shots linger harmlessly
};

}  // namespace

std::unique_ptr<AudioBackend> openMixerBackend() {
    if (!lrAudioOpen()) {
        Log::error("Audio is silent: the browser has no Web Audio");
        return nullptr;
    }
    return std::make_unique<WebAudioBackend>();
}

ClipRef loadClipWithMixer(const std::string& path) {
    Log::info("AudioClip {} could not be read: the browser build has no sound files", path);
    return nullptr;
}

}  // namespace lr::detail
