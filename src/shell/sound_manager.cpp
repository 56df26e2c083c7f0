#include "shell/sound_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace lr {

SoundManager* SoundManager::instance = nullptr;

namespace {

constexpr std::size_t kMaxEffectRecords = 1000;
std::vector<SoundEffectRecord> gEffects;

// ---- Synthesis -------------------------------------------------------------------
// Every clip is made here from a function of time, so the build needs no sound files
// and each effect is the same on every machine.

constexpr float kTau = 2.f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

ClipRef synth(std::string name, float seconds, const std::function<float(float t, float u)>& wave) {
    const auto n = static_cast<std::size_t>(seconds * kRate);
    std::vector<std::int16_t> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A 4 ms fade at both ends keeps every clip free of clicks.
        const float edge = std::min({1.f, t / 0.004f, (seconds - t) / 0.004f});
        const float v = std::clamp(wave(t, t / seconds) * edge, -1.f, 1.f);
        samples[i] = static_cast<std::int16_t>(std::lround(v * 32000.f));
    }
    return AudioClip::fromSamples(std::move(name), std::move(samples));
}

// A phase accumulator, so a sliding pitch stays smooth.
struct Osc {
    float phase = 0;
    float sine(float hz) {
        phase += kTau * hz / kRate;
        if (phase > kTau) phase -= kTau;
        return std::sin(phase);
    }
};

// Deterministic white noise (the same clip every run).
struct Noise {
    std::uint32_t state = 0x2545F491u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.f - 1.f;
    }
};

float bell(float t, float hz, float decay) {
    return std::exp(-t * decay) *
           (std::sin(kTau * hz * t) + 0.35f * std::sin(kTau * 2.f * hz * t) + 0.12f * std::sin(kTau * 3.f * hz * t)) /
           1.47f;
}

std::vector<ClipRef> makeEffects() {
    std::vector<ClipRef> c;
    // 0: share, a rising two-note chime.
    c.push_back(synth("share_chime", 0.45f, [](float t, float) {
        const float a = bell(t, 784.f, 9.f);
        const float b = t > 0.12f ? bell(t - 0.12f, 1175.f, 8.f) : 0.f;
        return 0.45f * (a + b);
    }));
    // 1: go, a bright start beep.
    c.push_back(synth("go_beep", 0.5f, [](float t, float) {
        const float body = std::sin(kTau * 1046.5f * t) + 0.4f * std::sin(kTau * 2093.f * t);
        return 0.42f * body * std::min(1.f, std::exp(-(t - 0.3f) * 12.f));
    }));
    // 2: a car thrown into the air, an upward swish.
    c.push_back(synth("thrown_swish", 0.55f, [osc = Osc{}, noise = Noise{}, low = 0.f](float, float u) mutable {
        low += (noise.next() - low) * (0.05f + 0.4f * u);
        const float tone = osc.sine(250.f + 700.f * u * u);
        return (0.55f * low + 0.3f * tone) * std::sin(std::numbers::pi_v<float> * u);
    }));
    // 3: coin, the classic two-step ping.
    c.push_back(synth("coin_ping", 0.32f, [](float t, float) {
        return 0.5f * (t < 0.07f ? bell(t, 987.8f, 14.f) : bell(t - 0.07f, 1318.5f, 11.f));
    }));
    // 4: fuel, three quick rising blips, like a can poured in.
    c.push_back(synth("fuel_glug", 0.42f, [osc = Osc{}](float t, float) mutable {
        const int k = std::min(2, static_cast<int>(t / 0.14f));
        const float local = t - 0.14f * static_cast<float>(k);
        const float hz = 330.f + 110.f * static_cast<float>(k) + 260.f * local;
        return 0.5f * osc.sine(hz) * std::exp(-local * 18.f);
    }));
    // 5: nitro, a whoosh of noise opening up, over a rising hum.
    c.push_back(synth("nitro_whoosh", 0.8f, [osc = Osc{}, noise = Noise{}, low = 0.f](float, float u) mutable {
        low += (noise.next() - low) * (0.02f + 0.25f * u);
        const float hum = osc.sine(110.f + 220.f * u);
        return (1.1f * low + 0.18f * hum) * std::sin(std::numbers::pi_v<float> * std::sqrt(u));
    }));
    // 6: magnet, a warbling hum.
    c.push_back(synth("magnet_hum", 0.55f, [osc = Osc{}](float t, float u) mutable {
        const float hz = 440.f + 60.f * std::sin(kTau * 14.f * t) + 220.f * u;
        return 0.38f * osc.sine(hz) * (0.6f + 0.4f * std::sin(kTau * 9.f * t)) * (1.f - u);
    }));
    // 7: oil, a sliding squelch downward.
    c.push_back(synth("oil_slide", 0.45f, [osc = Osc{}, noise = Noise{}](float, float u) mutable {
        const float hz = 620.f * std::pow(0.22f, u);
        return (0.45f * osc.sine(hz) + 0.08f * noise.next()) * (1.f - u);
    }));
    // 8: hit from behind, a thump under a burst of noise.
    c.push_back(synth("crash_hit", 0.65f, [osc = Osc{}, noise = Noise{}, low = 0.f](float t, float) mutable {
        low += (noise.next() - low) * 0.35f;
        const float thump = osc.sine(95.f * std::exp(-t * 4.f) + 40.f) * std::exp(-t * 9.f);
        return 0.9f * low * std::exp(-t * 6.f) + 0.6f * thump;
    }));
    return c;
}

// An eight-second loop at 120 beats a minute: a soft arpeggio over C, A minor, F and G
// with a bass note on each beat.
ClipRef makeMusic() {
    constexpr float kBeat = 0.5f;
    static constexpr float kChords[4][3] = {{261.63f, 329.63f, 392.f}, {220.f, 261.63f, 329.63f},
                                     {174.61f, 220.f, 261.63f}, {196.f, 246.94f, 293.66f}};
    return synth("music_loop", 8.f, [](float t, float) {
        const int bar = std::min(3, static_cast<int>(t / (4 * kBeat)));
        const float inBeat = std::fmod(t, kBeat);
        const float inEighth = std::fmod(t, kBeat / 2);
        const int eighth = static_cast<int>(t / (kBeat / 2)) % 4;
        const float note = kChords[bar][eighth == 3 ? 1 : eighth] * 2.f;
        const float lead = bell(inEighth, note, 7.f);
        const float bass = std::sin(kTau * kChords[bar][0] / 2.f * t) * std::exp(-inBeat * 3.f);
        return 0.22f * lead + 0.25f * bass;
    });
}

}  // namespace

const std::vector<ClipRef>& gameEffectClips() {
    static const std::vector<ClipRef> clips = makeEffects();
    return clips;
}

ClipRef gameMusicLoop() {
    static const ClipRef music = makeMusic();
    return music;
}

// ---- The controller ----------------------------------------------------------------

void SoundManager::awake() { publishInstance(instance, this); }

void SoundManager::onDestroy() { unpublishInstance(instance, this); }

void SoundManager::start() {
    checkValueChanged = false;
    SetSound(Prefs::getInt(SOUND_STR, 1));
    SetMusic(Prefs::getInt(MUSIC_STR, 1));
    SetMusicVolume();
    SetSoundVolume();
    // Setting the sliders raises their change events; the flag keeps those from saving.
    if (UiSlider* m = musicVolumeSlider.get()) m->setValue(static_cast<float>(Prefs::getInt(MUSIC_VOLUME_STR, 4)));
    if (UiSlider* s = soundVolumeSlider.get()) s->setValue(static_cast<float>(Prefs::getInt(SOUND_VOLUME_STR, 10)));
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

void SoundManager::update() {
    auto percent = [](const UiSlider& s) { return fmt::format("{}%", s.value() * 10.f); };
    if (UiText* t = SoundPercentage.get())
        if (UiSlider* s = soundVolumeSlider.get()) t->text = percent(*s);
    if (UiText* t = MusicPercentage.get())
        if (UiSlider* s = musicVolumeSlider.get()) t->text = percent(*s);
}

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
    Prefs::setInt(MUSIC_STR, choice);
}

void SoundManager::SetSoundVolume() {
    if (!checkValueChanged) return;
    UiSlider* s = soundVolumeSlider.get();
    if (!s) return;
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
    src->pitch = 1;
    if (gEffects.size() >= kMaxEffectRecords) gEffects.erase(gEffects.begin(), gEffects.begin() + kMaxEffectRecords / 2);
    gEffects.push_back({index, src->volume, !src->isActiveAndEnabled() || src->mute});
    src->playOneShot(audioClips[static_cast<std::size_t>(index)]);
}

void SoundManager::PlayAudioSimple(int index) {
    if (!sceneAudioSource) return;
    play(index, 1, true, "PlayAudioSimple");
}

void SoundManager::PlayAudio(int index) { play(index, 0, false, "PlayAudio"); }

void SoundManager::PlayAudio(int index, float newVolume) {
    if (!std::isfinite(newVolume)) {
        Log::info("SoundManager.PlayAudio: volume {} is not a number; using 1", newVolume);
        newVolume = 1;
    }
    play(index, std::clamp(newVolume, 0.f, 1.f), true, "PlayAudio");
}

void SoundManager::PlayJumpSound() { play(Random::global().range(0, 2) == 0 ? 2 : 3, 1, true, "PlayJumpSound"); }

std::vector<SoundEffectRecord> SoundManager::lastEffects(std::size_t n) {
    const std::size_t from = gEffects.size() > n ? gEffects.size() - n : 0;
    return {gEffects.begin() + static_cast<std::ptrdiff_t>(from), gEffects.end()};
}

void SoundManager::clearEffectRecord() { gEffects.clear(); }

bool SoundManager::musicPlaying() {
    if (!instance) return false;
    Object* m = instance->Music.get();
    if (!m || !m->activeInHierarchy()) return false;
    auto* src = m->getComponent<AudioSource>();
    return src && src->isActiveAndEnabled() && src->isPlaying();
}

SoundManager& makeSoundManager(Object* parent) {
    Object& root = Object::create("SoundManager", parent);
    auto& sm = root.addComponent<SoundManager>();
    sm.audioClips = gameEffectClips();

    Object& effects = Object::create("SceneAudio", &root);
    sm.sceneAudioSource = &effects.addComponent<AudioSource>();
    sm.allaudioSources.emplace_back(&effects);

    Object& music = Object::create("Music", &root);
    auto& player = music.addComponent<AudioSource>();
    player.clip = gameMusicLoop();
    player.loop = true;
    player.playOnAwake = true;
    player.volume = 0.4f;
    sm.Music = &music;
    return sm;
}

LR_REFLECT(SoundManager, &SoundManager::instance,
           property<std::vector<std::string>, SoundManager>(
               "audioClips",
               [](SoundManager& s) {
                   std::vector<std::string> names;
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
