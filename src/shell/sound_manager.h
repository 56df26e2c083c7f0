#pragma once
// The sound settings (effects and music on or off, two volume sliders saved in the
// store) and the one-shot effects every scene plays through SoundManager::instance.
#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

/// One effect a scene asked for, as the driver reports it.
struct SoundEffectRecord {
    /// The index in the effect table; -1 for a clip from outside it (PlayClip).
    int clip = 0;
    /// The clip's name.
    std::string name;
    /// The volume the source was set to for it (0 .. 1).
    float volume = 1;
    /// True when nothing could be heard: the source was switched off or muted.
    bool muted = false;
};

class SoundManager final : public Component {
public:
    static SoundManager* instance;

    static inline const std::string SOUND_STR = "Sound";
    static inline const std::string MUSIC_STR = "Music";
    static inline const std::string SOUND_VOLUME_STR = "SoundVolume";
    static inline const std::string MUSIC_VOLUME_STR = "MusicVolume";

    /// Effect clips by index: 0 share, 1 go, 2 car thrown, 3 coin, 4 fuel, 5 nitro,
    /// 6 magnet, 7 oil, 8 hit from behind. The scene that builds the manager hands them
    /// over (scenes/game_sounds.h).
    std::vector<ClipRef> audioClips;
    /// Plays every effect as a one-shot.
    Weak<AudioSource> sceneAudioSource;
    /// The music player's object (with its AudioSource); inactive while music is off.
    Weak<Object> Music;
    /// The scene's sound objects, all inactive while sound is off.
    std::vector<Weak<Object>> allaudioSources;
    Weak<Object> SoundOnButton, SoundOffButton, MusicOnButton, MusicOffButton;
    /// Positions 0 .. 10; volume = position / 10.
    Weak<UiSlider> soundVolumeSlider, musicVolumeSlider;
    Weak<UiText> SoundPercentage, MusicPercentage;
    /// False while the settings load, so the sliders' change events leave the store alone.
    bool checkValueChanged = false;

    /// 1 on, 0 off (saved); other values do nothing.
    void SetSound(int choice);
    void SetMusic(int choice);
    /// Slider change handlers.
    void SetSoundVolume();
    void SetMusicVolume();
    /// Volume and pitch 1, then clip `index` once; a bad index plays nothing (logged).
    void PlayAudioSimple(int index);
    /// Pitch 1, clip `index` once at the source's current volume.
    void PlayAudio(int index);
    void PlayAudio(int index, float newVolume);
    /// Clip 2 or 3 at random, volume and pitch 1.
    void PlayJumpSound();
    /// Volume and pitch 1, then `clip` once: the game's sounds beyond the effect table
    /// (the run's hazard warnings), played and recorded (index -1) like the table's.
    void PlayClip(const ClipRef& clip);

    /// Pulse lengths of the hits a player feels, milliseconds: the police's catch the
    /// longest, a trap's grip a short nudge.
    static constexpr int kCrashBuzz = 150;
    static constexpr int kCatchBuzz = 300;
    static constexpr int kTrapBuzz = 80;
    /// One pulse of the phone's motor, unless the saved "Sound" or "SoundVolume" is 0:
    /// a player who silenced the effects feels none either. Needs no live instance.
    static void Vibrate(int milliseconds);

    /// The last n effects asked for in this process (muted ones included), oldest first.
    static std::vector<SoundEffectRecord> lastEffects(std::size_t n);
    static void clearEffectRecord();
    /// True while the live sound manager's music source plays.
    static bool musicPlaying();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "SoundManager"; }

private:
    // A percentage text as last formatted, so a frame with the slider unmoved formats nothing.
    struct ShownPercent {
        std::optional<std::uint32_t> valueBits;  // the slider value it was made from, bit for bit
        std::string text;
    };
    void play(int index, float volume, bool setVolume, const char* op);
    static void playOn(AudioSource& src, int index, const ClipRef& clip);
    static void showPercent(UiText& text, const UiSlider& slider, ShownPercent& shown);
    ShownPercent soundShown_, musicShown_;
};

}  // namespace lr
