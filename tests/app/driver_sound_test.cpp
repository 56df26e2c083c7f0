// The driver's sound command: the effects the game asked for, muted ones included, and
// whether the music plays.
#include "app/desktop/driver.h"

#include "app/reflected_classes.h"
#include "platform/audio/audio.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "scenes/game_sounds.h"
#include "shell/sound_manager.h"
#include "support/world.h"

namespace lr::test {
namespace {

class DriverSoundTest : public WorldTest {
protected:
    DriverSoundTest() {
        Prefs::resetForTests();
        AudioBackend::reset();
        // The effect record is static like the store and the audio backend. Effects left by an
        // earlier test would upset the exact count of three below.
        SoundManager::clearEffectRecord();
        registerReflectedClasses(ReflectRegistry::global());
        engine.registerScene(0, "Sound", [] { makeSoundManager(nullptr); });
        driver = std::make_unique<Driver>(engine);
    }
    ~DriverSoundTest() override {
        Prefs::resetForTests();
        AudioBackend::reset();
    }
    Json send(const std::string& line) { return Json::parse(driver->handle(line)); }

    std::unique_ptr<Driver> driver;
};

TEST_F(DriverSoundTest, ReportsTheLastEffectsAndTheMusic) {
    // Frames must run first: they load the scene that creates the SoundManager the call commands
    // address.
    EXPECT_EQ(send("frames 2")["ok"], true);
    EXPECT_EQ(send("call SoundManager.PlayAudioSimple 3")["ok"], true);
    EXPECT_EQ(send("call SoundManager.PlayAudio 8 0.5")["ok"], true);
    // Turning sound off silences later effects but does not stop them being recorded, so clip 4 is
    // expected in the list with muted true.
    EXPECT_EQ(send("call SoundManager.SetSound 0")["ok"], true);
    EXPECT_EQ(send("call SoundManager.PlayAudioSimple 4")["ok"], true);
    EXPECT_EQ(send("call SoundManager.PlayAudioSimple 9")["ok"], true);  // no such clip: nothing

    const Json all = send("sound");
    ASSERT_EQ(all["ok"], true) << all.dump();
    // Five calls leave three entries, 3, 8 and 4: SetSound plays nothing and clip 9 does not
    // exist.
    ASSERT_EQ(all["effects"].size(), 3u) << all.dump();
    // PlayAudioSimple is recorded at full volume, while PlayAudio takes the volume as its second
    // argument, 0.5 for clip 8.
    EXPECT_EQ(all["effects"][0], Json::parse(R"({"clip":3,"volume":1.0,"muted":false})"));
    EXPECT_EQ(all["effects"][1], Json::parse(R"({"clip":8,"volume":0.5,"muted":false})"));
    EXPECT_EQ(all["effects"][2], Json::parse(R"({"clip":4,"volume":1.0,"muted":true})"));
    // Sound and music are separate switches, so SetSound 0 has left the music on.
    EXPECT_EQ(all["music"], true);

    // A count of 1 keeps the newest effect, clip 4, and drops the older two.
    const Json last = send("sound 1");
    ASSERT_EQ(last["effects"].size(), 1u);
    EXPECT_EQ(last["effects"][0]["clip"], 4);

    send("call SoundManager.SetMusic 0");
    // A count of 0 empties the effects list but still reports the music, which makes it a cheap
    // way to ask about music alone.
    EXPECT_EQ(send("sound 0")["music"], false);
    EXPECT_EQ(send("sound 0")["effects"].size(), 0u);

    EXPECT_EQ(send("sound x")["type"], "badArgument");
    EXPECT_EQ(send("sound 1 2")["type"], "badArgument");
}

}  // namespace
}  // namespace lr::test
