/*
 * Applies the saved sound settings to the scene and plays one-shot effects, keeping a record of
 * what was asked for. start() loads the store into the buttons, objects, sliders and volumes while
 * checkValueChanged is false; after that the slider handlers save and apply each move, and
 * update() refreshes the percentage texts. The play methods check their source and clip, then meet
 * in playOn, which resets the pitch, adds to gEffects and starts the clip. That record belongs to
 * the process, not the component, so it outlives a scene change.
 */
#include "shell/sound_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "platform/services/vibration.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace lr {

SoundManager* SoundManager::instance = nullptr;

namespace {

constexpr std::size_t kMaxEffectRecords = 1000;
std::vector<SoundEffectRecord> gEffects;

}  // namespace

void SoundManager::awake() {
    publishInstance(instance, this);
    // The record's room, taken while the scene loads rather than a doubling at a time in play.
    gEffects.reserve(kMaxEffectRecords);
}

void SoundManager::onDestroy() { unpublishInstance(instance, this); }

void SoundManager::start() {
    checkValueChanged = false;
    SetSound(Prefs::getInt(SOUND_STR, 1));
    SetMusic(Prefs::getInt(MUSIC_STR, 1));
    // Both volume calls return at once here, because the flag is still false; the volumes are
    // applied further down, from the sliders.
    SetMusicVolume();
    SetSoundVolume();
    // Setting the sliders raises their change events; the flag keeps those from saving.
    if (UiSlider* m = musicVolumeSlider.get()) m->setValue(static_cast<float>(Prefs::getInt(MUSIC_VOLUME_STR, 4)));
    // A missing key reads as 10, full volume, while the music above starts at 4, a volume of 0.4.
    if (UiSlider* s = soundVolumeSlider.get()) s->setValue(static_cast<float>(Prefs::getInt(SOUND_VOLUME_STR, 10)));
    // Applied directly, since the handlers skip their work while the flag is false. The value
    // comes back from the slider rather than the store, so sound and slider agree; without a
    // slider the source keeps its volume.
    if (UiSlider* m = musicVolumeSlider.get()) {
        if (Object* music = Music.get())
            if (auto* src = music->getComponent<AudioSource>()) {
                src->volume = m->value() / 10.f;
                src->refresh();
            }
    }
    if (UiSlider* s = soundVolumeSlider.get()) AudioListener::setVolume(s->value() / 10.f);
    checkValueChanged = true;
}

// Compares bit patterns, so even a NaN equals itself and is not formatted again each frame.
// valueBits starts empty, which makes the first call format. A slider at 0.25 shows "2.5%".
void SoundManager::showPercent(UiText& text, const UiSlider& slider, ShownPercent& shown) {
    const float value = slider.value();
    std::uint32_t bits = 0;  // memcpy, not std::bit_cast: the browser build's library lacks it
    std::memcpy(&bits, &value, sizeof bits);
    if (shown.valueBits != bits) {
        shown.valueBits = bits;
        shown.text = fmt::format("{}%", value * 10.f);
    }
    // Written back whenever it differs, so a text changed from elsewhere still shows the slider.
    if (text.text != shown.text) text.text = shown.text;
}

void SoundManager::update() {
    if (UiText* t = SoundPercentage.get())
        if (UiSlider* s = soundVolumeSlider.get()) showPercent(*t, *s, soundShown_);
    if (UiText* t = MusicPercentage.get())
        if (UiSlider* s = musicVolumeSlider.get()) showPercent(*t, *s, musicShown_);
}

// The visible button is the one that leads to the other state: with sound on, only SoundOffButton
// is active. start() comes through here too, so a missing key is stored as 1 at the first load.
void SoundManager::SetSound(int choice) {
    if (choice != 0 && choice != 1) return;
    const bool on = choice == 1;
    if (Object* b = SoundOnButton.get()) b->setActive(!on);
    if (Object* b = SoundOffButton.get()) b->setActive(on);
    for (const auto& o : allaudioSources)
        if (Object* obj = o.get()) obj->setActive(on);
    Prefs::setInt(SOUND_STR, choice);
}

void SoundManager::SetMusic(int choice) {
    if (choice != 0 && choice != 1) return;
    const bool on = choice == 1;
    if (Object* b = MusicOnButton.get()) b->setActive(!on);
    if (Object* b = MusicOffButton.get()) b->setActive(on);
    if (Object* m = Music.get())
        m->setActive(on);
    else
        Log::info("SoundManager.Music is Null");
    // Saved even when there is no Music object, so the choice holds for the next scene that has
    // one.
    Prefs::setInt(MUSIC_STR, choice);
}

void SoundManager::SetSoundVolume() {
    if (!checkValueChanged) return;
    UiSlider* s = soundVolumeSlider.get();
    if (!s) return;
    // The store keeps whole steps only: a slider at 7.9 sounds at 0.79 now but is saved as 7, so
    // the next load starts at 0.7.
    Prefs::setInt(SOUND_VOLUME_STR, static_cast<int>(std::trunc(s->value())));
    AudioListener::setVolume(s->value() / 10.f);
}

void SoundManager::SetMusicVolume() {
    if (!checkValueChanged) return;
    UiSlider* s = musicVolumeSlider.get();
    if (!s) return;
    Prefs::setInt(MUSIC_VOLUME_STR, static_cast<int>(std::trunc(s->value())));
    if (Object* music = Music.get())
        if (auto* src = music->getComponent<AudioSource>()) {
            src->volume = s->value() / 10.f;
            src->refresh();
        }
}

// With setVolume false the source keeps the volume an earlier call left: PlayAudio(5, 0.3f)
// followed by PlayAudio(2) plays both at 0.3, if nothing else changed it between. `op` only names
// the caller in the log.
void SoundManager::play(int index, float volume, bool setVolume, const char* op) {
    AudioSource* src = sceneAudioSource.get();
    if (!src) {
        Log::info("SoundManager.{}({}): sceneAudioSource is Null", op, index);
        return;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= audioClips.size()) {
        Log::info("SoundManager.{}({}): no clip at that index ({} clips); nothing played", op, index,
                  audioClips.size());
        return;
    }
    if (setVolume) src->volume = volume;
    playOn(*src, index, audioClips[static_cast<std::size_t>(index)]);
}

void SoundManager::playOn(AudioSource& src, int index, const ClipRef& clip) {
    src.pitch = 1;
    // When the record is full its older half goes in one erase: the 1001st effect drops 500 and
    // leaves 501. Shifting the rest therefore costs one call in 500, not each one, and the
    // reserved room is never outgrown.
    if (gEffects.size() >= kMaxEffectRecords) gEffects.erase(gEffects.begin(), gEffects.begin() + kMaxEffectRecords / 2);
    // Recorded before playing, with the volume the caller has already set. An empty table slot is
    // recorded too, under an empty name.
    gEffects.push_back({index, clip ? clip->name : std::string(), src.volume, !src.isActiveAndEnabled() || src.mute});
    src.playOneShot(clip);
}

void SoundManager::PlayClip(const ClipRef& clip) {
    AudioSource* src = sceneAudioSource.get();
    if (!src) {
        Log::info("SoundManager.PlayClip({}): sceneAudioSource is Null", clip ? clip->name : "");
        return;
    }
    // A null clip stops here, before the source's volume is touched or a record is made.
    if (!clip) return;
    src->volume = 1;
    playOn(*src, -1, clip);
}

void SoundManager::PlayAudioSimple(int index) {
    AudioSource* src = sceneAudioSource.get();
    if (!src) return;
    // The reset comes first: an index with no clip still leaves the source at 1 and 1.
    src->volume = 1;
    src->pitch = 1;
    play(index, 1, true, "PlayAudioSimple");
}

void SoundManager::PlayAudio(int index) { play(index, 0, false, "PlayAudio"); }

void SoundManager::PlayAudio(int index, float newVolume) {
    // Tested before the clamp, which would let NaN through. Both infinities become 1 as well,
    // while finite values are pinned: 1.5 gives 1 and -0.2 gives 0.
    if (!std::isfinite(newVolume)) {
        Log::info("SoundManager.PlayAudio: volume {} is not a number; using 1", newVolume);
        newVolume = 1;
    }
    play(index, std::clamp(newVolume, 0.f, 1.f), true, "PlayAudio");
}

void SoundManager::Vibrate(int milliseconds) {
    // Reads the store, not the sliders, and the saved volume is truncated: a slider at 0.9 counts
    // as 0 here.
    if (Prefs::getInt(SOUND_STR, 1) == 0 || Prefs::getInt(SOUND_VOLUME_STR, 10) <= 0) return;
    Vibration::vibrate(milliseconds);
}

void SoundManager::PlayJumpSound() { play(Random::global().range(0, 2) == 0 ? 2 : 3, 1, true, "PlayJumpSound"); }

std::vector<SoundEffectRecord> SoundManager::lastEffects(std::size_t n) {
    // Compared before subtracting, since the sizes are unsigned and would wrap below zero. With 3
    // records, n = 2 starts at index 1 and n = 5 at 0.
    const std::size_t from = gEffects.size() > n ? gEffects.size() - n : 0;
    return {gEffects.begin() + static_cast<std::ptrdiff_t>(from), gEffects.end()};
}

// Clearing a vector keeps its capacity, so the room reserved in awake() remains.
void SoundManager::clearEffectRecord() { gEffects.clear(); }

bool SoundManager::musicPlaying() {
    if (!instance) return false;
    Object* m = instance->Music.get();
    if (!m || !m->activeInHierarchy()) return false;
    auto* src = m->getComponent<AudioSource>();
    return src && src->isActiveAndEnabled() && src->isPlaying();
}

LR_REFLECT(SoundManager, &SoundManager::instance,
           property<std::vector<std::string>, SoundManager>(
               "audioClips",
               [](SoundManager& s) {
                   std::vector<std::string> names;
                   // Empty slots are listed as well, so a name's position still matches its effect
                   // index.
                   for (const auto& c : s.audioClips) names.push_back(c ? c->name : std::string("(none)"));
                   return names;
               },
               nullptr),
           field("sceneAudioSource", &SoundManager::sceneAudioSource),
           field("Music", &SoundManager::Music),
           field("allaudioSources", &SoundManager::allaudioSources),
           field("SoundOnButton", &SoundManager::SoundOnButton),
           field("SoundOffButton", &SoundManager::SoundOffButton),
           field("MusicOnButton", &SoundManager::MusicOnButton),
           field("MusicOffButton", &SoundManager::MusicOffButton),
           field("soundVolumeSlider", &SoundManager::soundVolumeSlider),
           field("musicVolumeSlider", &SoundManager::musicVolumeSlider),
           field("SoundPercentage", &SoundManager::SoundPercentage),
           field("MusicPercentage", &SoundManager::MusicPercentage),
           field("checkValueChanged", &SoundManager::checkValueChanged),
           op("SetSound", &SoundManager::SetSound),
           op("SetMusic", &SoundManager::SetMusic),
           op("SetSoundVolume", &SoundManager::SetSoundVolume),
           op("SetMusicVolume", &SoundManager::SetMusicVolume),
           op("PlayAudioSimple", &SoundManager::PlayAudioSimple),
           op("PlayAudio", static_cast<void (SoundManager::*)(int, float)>(&SoundManager::PlayAudio)),
           op("PlayJumpSound", &SoundManager::PlayJumpSound));

}  // namespace lr
