#pragma once
// Sound: clips of PCM samples, sources on scene objects, one global listener volume,
// and the backend that makes it heard (SDL_mixer in the window) or merely records it
// (silent, headless and in tests).
#include "platform/core/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lr {

/// Mono 16-bit PCM. Clips are shared and immutable once made.
struct AudioClip {
    static constexpr int kSampleRate = 44100;
    std::string name;
    float lengthSeconds = 0;
    std::vector<std::int16_t> samples;  // at kSampleRate

    /// Wraps samples; the length follows from their count.
    static std::shared_ptr<const AudioClip> fromSamples(std::string name, std::vector<std::int16_t> samples);
    /// A sine tone sliding from hz to endHz, with a short attack and a fading tail.
    static std::shared_ptr<const AudioClip> tone(std::string name, float hz, float seconds,
                                                 float endHz = 0, float gain = 0.5f);
    /// White noise fading out (crashes, explosions), seeded so it is the same every run.
    static std::shared_ptr<const AudioClip> noise(std::string name, float seconds, float gain = 0.4f);
    /// A WAV file (any rate and layout, converted to mono); null (logged) if unreadable.
    static std::shared_ptr<const AudioClip> load(const std::string& path);
};
using ClipRef = std::shared_ptr<const AudioClip>;

/// What a backend was asked to play (both backends record it).
struct PlayedSound {
    std::string clip;
    float volume = 1;  // the source's volume times the one-shot scale; 0 when muted
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    double time = 0;   // scaled game time when it started
};

/// A sound player on an object. Stops when its object is deactivated.
class AudioSource : public Component {
public:
    ~AudioSource() override;
    ClipRef clip;
    /// 0 .. 1; out-of-range values are clamped (and logged) when played.
    float volume = 1;
    /// Playback speed; the clip lasts length / pitch.
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    /// Plays `clip` from its start, replacing what play() started before.
    void play();
    /// Stops everything this source plays, one-shots included.
    void stop();
    /// Plays a clip over whatever is playing, at volume x volumeScale; never loops.
    void playOneShot(const ClipRef& c, float volumeScale = 1);
    /// True while a clip started here has not run its length (scaled time) or loops.
    bool isPlaying() const;
    /// Pushes changed volume, pitch or mute to the voices already playing.
    void refresh();

    void onEnable() override;
    void onDisable() override;
    void update() override;
    std::string_view typeName() const override { return "AudioSource"; }

private:
    struct Voice {
        int id = 0;
        double endsAt = 0;  // scaled time; ignored when looping
        bool looping = false;
        float scale = 1;
    };
    void startVoice(const ClipRef& c, float scale, bool looping, bool oneShot);
    void prune();
    std::vector<Voice> voices_;
    int mainVoice_ = 0;
};

/// The one listener every sound goes through.
struct AudioListener {
    /// Global volume 0 .. 1 (values outside are clamped).
    static void setVolume(float v);
    static float volume();
};

/// Plays voices. The silent backend only records; the mixer one is SDL_mixer.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// The backend in use (silent until useMixer succeeds).
    static AudioBackend& current();
    /// Opens SDL_mixer on the audio device; false (logged once) leaves the silent one.
    static bool useMixer();
    /// Back to the silent backend and closes the mixer.
    static void useSilent();
    static bool mixerActive();

    /// Everything played since start or clearPlayed, oldest first (at most 1000 kept).
    static const std::vector<PlayedSound>& played();
    static void clearPlayed();
    /// Resets the listener, clears the record and stops every voice (tests).
    static void reset();

    /// Starts a voice; returns its id (never 0).
    virtual int start(const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void listenerChanged() = 0;
    virtual void stopAll() = 0;
};

}  // namespace lr
