/*
 * Checks sound from the generated clips up to the mixer's channels. An AudioSource combines its
 * clip, volume, pitch and mute setting into a record that AudioBackend keeps in played(), so tests
 * can read that list instead of listening. Playing time follows the engine's scaled clock, which
 * the tests move with advance(). The backend is shared by the whole process, so the fixture resets
 * it before and after each test, and the last two tests return it to silent after trying the
 * mixer.
 */
#include "platform/audio/audio.h"

#include "support/world.h"

#include <SDL_mixer.h>

#include <cmath>

namespace lr {
namespace {

class AudioTest : public test::WorldTest {
protected:
    AudioTest() {
        AudioBackend::useSilent();
        AudioBackend::reset();
        Object& o = Object::create("sceneAudioSource");
        src = &o.addComponent<AudioSource>();
    }
    ~AudioTest() override { AudioBackend::reset(); }
    AudioSource* src = nullptr;
    ClipRef coin = AudioClip::tone("coin", 880, 0.25f, 1320);
    // At 2 s it is long enough to check the middle and the end of playback; coin is over after
    // 0.25 s.
    ClipRef music = AudioClip::tone("music", 220, 2.0f);
};

TEST_F(AudioTest, SynthesisedClipsHaveTheirLengthAndSound) {
    EXPECT_NEAR(coin->lengthSeconds, 0.25f, 1e-4);
    EXPECT_EQ(coin->samples.size(), static_cast<std::size_t>(0.25 * AudioClip::kSampleRate));
    int peak = 0;
    for (auto s : coin->samples) peak = std::max(peak, std::abs(int(s)));
    // A clip of the right length could still be silent, so the loudest sample is checked as well.
    EXPECT_GT(peak, 8000);
    EXPECT_EQ(coin->samples.front(), 0) << "a soft attack, no click";
    const ClipRef crash = AudioClip::noise("crash", 0.5f);
    EXPECT_EQ(crash->samples, AudioClip::noise("crash", 0.5f)->samples) << "same noise every run";
}

TEST_F(AudioTest, OneShotsAreRecordedWithVolumeScaleAndLastTheirLength) {
    src->volume = 0.5f;
    src->playOneShot(coin, 0.8f);
    ASSERT_EQ(AudioBackend::played().size(), 1u);
    const PlayedSound& p = AudioBackend::played()[0];
    EXPECT_EQ(p.clip, "coin");
    // Source volume times one-shot scale: 0.5 * 0.8 = 0.4.
    EXPECT_NEAR(p.volume, 0.4f, 1e-5);
    EXPECT_FLOAT_EQ(p.pitch, 1);
    EXPECT_TRUE(p.oneShot);
    EXPECT_FALSE(p.loop);
    EXPECT_TRUE(src->isPlaying());
    advance(0.2);
    EXPECT_TRUE(src->isPlaying());
    // 0.3 s have now passed, more than the clip's 0.25 s.
    advance(0.1);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, PitchShortensAndScaledTimeStretchesPlayback) {
    src->pitch = 2;
    src->playOneShot(music);
    EXPECT_FLOAT_EQ(AudioBackend::played().back().pitch, 2);
    advance(0.9);
    EXPECT_TRUE(src->isPlaying());
    advance(0.2);
    EXPECT_FALSE(src->isPlaying()) << "2 s at pitch 2 lasts 1 s";

    src->pitch = 1;
    // Playback ends by scaled time. On the unscaled clock the 0.25 s coin would be over after the
    // 0.4 s below.
    engine.setTimeScale(0.5f);
    src->playOneShot(coin);
    advance(0.4);  // 0.2 s of scaled time
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioTest, LoopPlaysUntilStoppedAndDeactivationStops) {
    src->clip = music;
    src->loop = true;
    src->play();
    EXPECT_TRUE(AudioBackend::played().back().loop);
    // Two and a half times the clip's length, so a source that did not loop would have stopped.
    advance(5);
    EXPECT_TRUE(src->isPlaying());
    src->stop();
    EXPECT_FALSE(src->isPlaying());

    src->play();
    src->playOneShot(coin);
    // Both the loop and the one-shot are sounding here, and deactivating the object has to end
    // both.
    src->gameObject().setActive(false);
    EXPECT_FALSE(src->isPlaying());
    src->play();  // an inactive source plays nothing
    // Two loops and one one-shot; the play() on the inactive source adds no record.
    EXPECT_EQ(AudioBackend::played().size(), 3u);
}

TEST_F(AudioTest, PlayOnAwakeMuteAndBadValues) {
    // Created inactive so that the clip, playOnAwake and mute are set before awake runs at the
    // first activation.
    Object& m = Object::create("Music", nullptr, false);
    auto& musicSrc = m.addComponent<AudioSource>();
    musicSrc.clip = music;
    musicSrc.playOnAwake = true;
    musicSrc.mute = true;
    EXPECT_TRUE(AudioBackend::played().empty());
    m.setActive(true);
    ASSERT_EQ(AudioBackend::played().size(), 1u);
    EXPECT_FLOAT_EQ(AudioBackend::played()[0].volume, 0) << "muted sources play silently";
    EXPECT_TRUE(musicSrc.isPlaying());

    // Out of range on purpose: the value is limited to 1 when played, and a log line names the 3.
    src->volume = 3;
    src->playOneShot(coin);
    EXPECT_FLOAT_EQ(AudioBackend::played().back().volume, 1);
    EXPECT_TRUE(Log::contains("volume 3"));
    src->playOneShot(nullptr);
    EXPECT_TRUE(Log::contains("playOneShot with no clip"));
}

TEST_F(AudioTest, ListenerVolumeIsGlobalAndClamped) {
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    AudioListener::setVolume(0.3f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    AudioListener::setVolume(7);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    AudioListener::setVolume(-1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
}

TEST_F(AudioTest, MixerOnTheDummyDriverPlaysOrFailsSoft) {
    // Under SDL_AUDIODRIVER=dummy the mixer opens; with no driver at all it must fall
    // back to silent and keep recording.
    const bool opened = AudioBackend::useMixer();
    EXPECT_EQ(opened, AudioBackend::mixerActive());
    src->playOneShot(coin);
    AudioListener::setVolume(0.5f);
    EXPECT_EQ(AudioBackend::played().size(), 1u);
    AudioBackend::useSilent();
    EXPECT_FALSE(AudioBackend::mixerActive());
}

// What the device really hears: SDL_mixer's channel volume is the source's volume, times
// the one-shot scale, times the listener, and follows every later change.
int loudestChannelVolume() {
    // Stays -1 when no channel is playing, which keeps that apart from a channel playing at volume
    // 0.
    int best = -1;
    // Passing -1 to Mix_AllocateChannels and Mix_Volume only asks for the current value and
    // changes nothing.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) best = std::max(best, Mix_Volume(ch, -1));
    return best;
}

TEST_F(AudioTest, TheMixerHearsSourceScaleAndListenerVolumes) {
    if (!AudioBackend::useMixer()) GTEST_SKIP() << "no audio driver here";
    AudioListener::setVolume(0.5f);
    src->volume = 0.5f;
    src->playOneShot(music, 0.8f);
    // MIX_MAX_VOLUME is 128, so this is 25.6, rounded to 26. The checks below expect 51 and then
    // 102.
    EXPECT_EQ(loudestChannelVolume(), std::lround(0.5 * 0.5 * 0.8 * MIX_MAX_VOLUME));
    AudioListener::setVolume(1);
    EXPECT_EQ(loudestChannelVolume(), std::lround(0.5 * 0.8 * MIX_MAX_VOLUME));
    src->volume = 1;
    // Assigning volume or mute only changes the field; refresh() carries it to the voices already
    // playing. The listener's setVolume reaches them by itself.
    src->refresh();
    EXPECT_EQ(loudestChannelVolume(), std::lround(0.8 * MIX_MAX_VOLUME));
    src->mute = true;
    src->refresh();
    EXPECT_EQ(loudestChannelVolume(), 0);
    // Set before unmuting, so that the 0 read below comes from the listener and not from the
    // source.
    AudioListener::setVolume(0);
    src->mute = false;
    src->refresh();
    EXPECT_EQ(loudestChannelVolume(), 0) << "the listener at 0 silences everything";
    src->gameObject().setActive(false);
    EXPECT_EQ(Mix_Playing(-1), 0) << "deactivating the source halts its voices";
    AudioBackend::useSilent();
}

}  // namespace
}  // namespace lr
