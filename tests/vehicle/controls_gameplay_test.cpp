// The controls in the real gameplay scene: dead through the intro and count-down, live
// once the count-down's end starts the run, and the dashboard counting the drive.
#include "shell/flow_world.h"
#include "shell/sound_manager.h"
#include "vehicle/controller_manager.h"
#include "vehicle/player_car.h"

namespace lr::test {
namespace {

class ControlsGameplayTest : public FlowTest {
protected:
    // Runs frames until the run opens the controls; false if it never does.
    bool untilControlsOpen(double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (ControllerManager::instance && ControllerManager::instance->canUseControls) return true;
            frames(1);
        }
        return false;
    }
};

TEST_F(ControlsGameplayTest, TheCountDownOpensTheControlsAndTheDashboardCountsTheDrive) {
    Prefs::setInt("CurrentMode", 1);
    Prefs::setInt("FirstTime", 2);
    SoundManager::clearEffectRecord();
    engine.loadSceneImmediate(kSceneGameplay);
    frames(2);
    ASSERT_NE(ControllerManager::instance, nullptr);
    ASSERT_NE(PlayerCar::instance, nullptr);
    Object& right = only("RightButton");
    EXPECT_NE(UiInput::press(right), TapRefusal::None) << "no touch before the run";
    UiInput::release(right);

    ASSERT_TRUE(untilControlsOpen(30)) << "the count-down never started the run";
    bool wentGo = false;
    for (const auto& e : SoundManager::lastEffects(50)) wentGo = wentGo || e.clip == 1;
    EXPECT_TRUE(wentGo) << "the count-down plays the go sound";
    advance(0.6);  // the buttons grow into view
    const int lane = PlayerCar::instance->x;
    EXPECT_EQ(UiInput::tap(right), TapRefusal::None);
    EXPECT_EQ(PlayerCar::instance->x, std::min(lane + 1, 4));

    advance(3.0);
    EXPECT_NE(textOf("Distance"), "0");
    EXPECT_NE(textOf("Score"), "0");
}

}  // namespace
}  // namespace lr::test
