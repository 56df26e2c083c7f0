// The sound settings as the player meets them in the menu's settings panel, and the
// effects played through the scene's sound manager.
#include "shell/flow_world.h"
#include "scenes/game_sounds.h"
#include "shell/sound_manager.h"

#include <algorithm>
#include <set>

namespace lr::test {
namespace {

// Checks the sound settings and effects on the menu scene, comparing stored preferences, widgets
// and audio output; one test inspects the game's clips without a scene. openMenu loads the scene
// that sets SoundManager::instance, so it comes before sound(), slider() and musicVolume(), and
// values a test wants loaded go into Prefs before it. Tests then act through the panel's buttons
// and sliders or call the manager directly, and read the outcome from Prefs, AudioListener, the
// backend's played list and the effect record. That list and record are static, so the constructor
// empties both.
class SoundManagerTest : public FlowTest {
protected:
    SoundManagerTest() {
        AudioBackend::reset();
        SoundManager::clearEffectRecord();
    }
    ~SoundManagerTest() override { AudioBackend::reset(); }

    void openMenu() {
        engine.loadSceneImmediate(kSceneMainMenu);
        frames(2);
        // ASSERT_NE returns from this helper only, so the calling test goes on after a failure;
        // sound() therefore checks the pointer again and throws instead of dereferencing null.
        ASSERT_NE(SoundManager::instance, nullptr);
    }
    SoundManager& sound() {
        if (!SoundManager::instance) throw std::runtime_error("no SoundManager");
        return *SoundManager::instance;
    }
    template <class T>
    static T& part(const Object& o) {
        T* p = o.getComponent<T>();
        if (!p) throw std::runtime_error(std::string(o.name) + " lacks a component the test needs");
        return *p;
    }
    UiSlider& slider(const char* name) { return part<UiSlider>(only(name)); }
    float musicVolume() { return part<AudioSource>(live(sound().Music)).volume; }
};

TEST_F(SoundManagerTest, FreshInstallHasSoundAndMusicOnAtTheirDefaultVolumes) {
    openMenu();
    EXPECT_EQ(Prefs::getInt("Sound"), 1);
    EXPECT_EQ(Prefs::getInt("Music"), 1);
    // A tenth of the slider's position is the volume: 10 gives 1.0 and 100%, 4 gives 0.4 and 40%.
    EXPECT_FLOAT_EQ(slider("SoundVolumeSlider").value(), 10);
    EXPECT_FLOAT_EQ(slider("MusicVolumeSlider").value(), 4);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.4f);
    EXPECT_EQ(textOf("SoundPercentage"), "100%");
    EXPECT_EQ(textOf("MusicPercentage"), "40%");
    // The "off" buttons are offered while the settings are on.
    EXPECT_TRUE(only("SoundOffButton").activeSelf());
    EXPECT_FALSE(only("SoundOnButton").activeSelf());
    EXPECT_TRUE(only("MusicOffButton").activeSelf());
    EXPECT_TRUE(SoundManager::musicPlaying());
    // Loading the settings saved the toggles but no slider position.
    EXPECT_FALSE(Prefs::hasKey("SoundVolume"));
    EXPECT_FALSE(Prefs::hasKey("MusicVolume"));
}

TEST_F(SoundManagerTest, LoadingTheSlidersNeverRewritesTheStoredVolumes) {
    // Out of the slider's range, so any write made by the change events would show.
    Prefs::setInt("SoundVolume", -5);
    Prefs::setInt("MusicVolume", 25);
    openMenu();
    // The sliders clamp what they are given, -5 to 0 and 25 to 10, and the volumes follow the
    // clamped positions: 0 and 1. The stored numbers must stay out of range as they were.
    EXPECT_FLOAT_EQ(slider("SoundVolumeSlider").value(), 0);
    EXPECT_FLOAT_EQ(slider("MusicVolumeSlider").value(), 10);
    EXPECT_EQ(Prefs::getInt("SoundVolume"), -5);
    EXPECT_EQ(Prefs::getInt("MusicVolume"), 25);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.f);
    EXPECT_FLOAT_EQ(musicVolume(), 1.f);
    EXPECT_EQ(textOf("SoundPercentage"), "0%");
}

TEST_F(SoundManagerTest, TogglesAndSlidersAreSavedAndComeBackInANewScene) {
    openMenu();
    tapOn("SettingsButton");
    EXPECT_TRUE(only("SettingsPanel").activeInHierarchy());
    tapOn("SoundOffButton");
    tapOn("MusicOffButton");
    slider("SoundVolumeSlider").setValue(6);
    slider("MusicVolumeSlider").setValue(7);
    frames(1);
    EXPECT_EQ(Prefs::getInt("Sound"), 0);
    EXPECT_EQ(Prefs::getInt("Music"), 0);
    EXPECT_EQ(Prefs::getInt("SoundVolume"), 6);
    EXPECT_EQ(Prefs::getInt("MusicVolume"), 7);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.6f);
    EXPECT_EQ(textOf("SoundPercentage"), "60%");
    EXPECT_FALSE(SoundManager::musicPlaying());
    EXPECT_FALSE(only("SceneAudio").activeSelf());
    EXPECT_TRUE(only("SoundOnButton").activeSelf());

    // Loading the menu again replaces the widgets, so the new scene has to restore what follows
    // from the saved settings: music position 7, for example, comes back as volume 0.7 and 70%.
    openMenu();
    EXPECT_FALSE(only("SceneAudio").activeSelf());
    EXPECT_FALSE(only("Music").activeSelf());
    EXPECT_TRUE(only("SoundOnButton").activeSelf());
    EXPECT_TRUE(only("MusicOnButton").activeSelf());
    EXPECT_FLOAT_EQ(slider("SoundVolumeSlider").value(), 6);
    EXPECT_FLOAT_EQ(musicVolume(), 0.7f);
    EXPECT_EQ(textOf("MusicPercentage"), "70%");

    tapOn("SettingsButton");
    tapOn("MusicOnButton");
    EXPECT_EQ(Prefs::getInt("Music"), 1);
    frames(1);
    EXPECT_TRUE(SoundManager::musicPlaying());
}

TEST_F(SoundManagerTest, ASimpleEffectWithABadIndexStillResetsVolumeAndPitch) {
    openMenu();
    AudioSource* src = sound().sceneAudioSource.get();
    ASSERT_NE(src, nullptr);
    // With nine clips the valid indexes are 0 to 8, so 9 is the first past the end and -1 lies
    // just below the start.
    for (int bad : {9, -1}) {
        SCOPED_TRACE(bad);
        // Volume 0.3 and pitch 1.7 are put on the source first, so that finding 1 afterwards
        // proves a reset. The played list is emptied after this valid effect, or its entry would
        // hide whether the bad call played.
        sound().PlayAudio(8, 0.3f);
        src->pitch = 1.7f;
        AudioBackend::clearPlayed();
        sound().PlayAudioSimple(bad);
        EXPECT_TRUE(AudioBackend::played().empty()) << "nothing played";
        EXPECT_FLOAT_EQ(src->volume, 1);
        EXPECT_FLOAT_EQ(src->pitch, 1);
    }
}

TEST_F(SoundManagerTest, EffectsPlayByIndexAndABadIndexPlaysNothing) {
    openMenu();
    AudioBackend::clearPlayed();
    sound().PlayAudioSimple(3);
    ASSERT_EQ(AudioBackend::played().size(), 1u);
    EXPECT_EQ(AudioBackend::played()[0].clip, "coin_ping");
    EXPECT_TRUE(AudioBackend::played()[0].oneShot);

    // None of these four calls may add to the played list, which still holds the single coin_ping.
    for (int bad : {9, -1, 1000}) sound().PlayAudioSimple(bad);
    sound().PlayAudio(12, 0.5f);
    EXPECT_EQ(AudioBackend::played().size(), 1u);
    EXPECT_TRUE(Log::contains("PlayAudioSimple(9): no clip at that index"));

    sound().PlayAudio(8, 0.3f);
    sound().PlayAudio(5);  // keeps the volume the last effect set
    sound().SetSound(0);
    sound().PlayAudioSimple(4);  // the effects source is among the sound objects: silent
    EXPECT_EQ(AudioBackend::played().size(), 3u);
    // The record runs oldest first and differs from the played list: clip 4 is recorded as muted
    // though it was not played, giving 4 entries against 3. Bad indexes leave no entry, and asking
    // for 10 returns just what there is.
    const auto rec = SoundManager::lastEffects(10);
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_EQ(rec[0].clip, 3);
    EXPECT_FLOAT_EQ(rec[1].volume, 0.3f);
    EXPECT_EQ(rec[2].clip, 5);
    EXPECT_FLOAT_EQ(rec[2].volume, 0.3f);
    EXPECT_EQ(rec[3].clip, 4);
    EXPECT_TRUE(rec[3].muted);
    EXPECT_FALSE(rec[2].muted);
    // Asking for fewer entries than are held yields the newest.
    EXPECT_EQ(SoundManager::lastEffects(1).front().clip, 4);
}

TEST_F(SoundManagerTest, TheGameMakesNineDistinctShortEffectsAndAMusicLoop) {
    const auto& clips = gameEffectClips();
    ASSERT_EQ(clips.size(), 9u);
    std::set<std::string> names;
    for (const auto& c : clips) {
        ASSERT_TRUE(c);
        names.insert(c->name);
        EXPECT_GT(c->lengthSeconds, 0.2f) << c->name;
        EXPECT_LT(c->lengthSeconds, 1.0f) << c->name;
        // The peak is taken by magnitude, since the largest swing of a waveform may be negative.
        const auto peak = std::max_element(c->samples.begin(), c->samples.end(),
                                           [](auto a, auto b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(*peak), 4000) << c->name << " is too quiet";
        EXPECT_LT(std::abs(c->samples.front()), 200) << c->name << " starts with a click";
    }
    // The set drops repeated names, so nine entries mean that no two clips share one.
    EXPECT_EQ(names.size(), 9u);
    ASSERT_TRUE(gameMusicLoop());
    EXPECT_GE(gameMusicLoop()->lengthSeconds, 4.f);
}

TEST_F(SoundManagerTest, AProcessThatPlaysNoSoundGetsTheLoopInSilence) {
    // The switch must be on while the scene loads, because the music source gets its clip then,
    // and goes off straight after so that later scenes get the audible loop.
    useSilentGameMusic(true);
    openMenu();
    useSilentGameMusic(false);
    const ClipRef played = part<AudioSource>(live(sound().Music)).clip;
    ASSERT_TRUE(played);
    EXPECT_EQ(played->name, "music_loop");
    EXPECT_NEAR(played->lengthSeconds, gameMusicLoop()->lengthSeconds, 0.01f);
    EXPECT_TRUE(std::all_of(played->samples.begin(), played->samples.end(), [](auto v) { return v == 0; }));
    EXPECT_NE(played.get(), gameMusicLoop().get());
}

}  // namespace
}  // namespace lr::test
