// The lane buttons: the gate, press and release, hold-to-repeat on the shared clock,
// and the heading's shortest-angle ease.
#include "platform/ui/key_input.h"
#include "vehicle/controls_fixture.h"

#include <cmath>

namespace lr::test {
namespace {

class ControllerManagerTest : public ControlsTest {
protected:
    // Repeats show as new values of the shared next-change time; a frame holds at most
    // one, since repeats are five physics steps apart.
    int holdFor(double seconds) {
        int repeats = 0;
        float last = controls().nextTimeTochangeLane;
        const int n = static_cast<int>(std::ceil(seconds * 60 - 1e-9));
        for (int i = 0; i < n; ++i) {
            frames(1);
            if (controls().nextTimeTochangeLane != last) ++repeats;
            last = controls().nextTimeTochangeLane;
        }
        return repeats;
    }
};

TEST_F(ControllerManagerTest, ButtonsAreDeadUntilTheRunStartsAndAnEarlyPressNeverCountsAsHeld) {
    ASSERT_NE(ControllerManager::instance, nullptr);
    EXPECT_FALSE(controls().canUseControls);
    // Before the run the lane buttons sit in a panel of zero scale: no touch reaches them.
    EXPECT_EQ(UiInput::press(right()), TapRefusal::ZeroScale);
    controls().IncreaseX(true);
    EXPECT_FALSE(controls().IncresingX);
    EXPECT_EQ(sprite(right()), "btn_next");

    // Pressed before the gate opens, still down after: it moves nothing and never repeats.
    ASSERT_NE(ShowGameplayButtons::instance, nullptr);
    ShowGameplayButtons::instance->DoShowGameplayButtons();
    advance(0.6);
    EXPECT_EQ(UiInput::press(right()), TapRefusal::None);
    controls().canUseControls = true;
    EXPECT_EQ(holdFor(3.0), 0);
    EXPECT_FALSE(controls().IncresingX);
    UiInput::release(right());
    EXPECT_EQ(UiInput::press(right()), TapRefusal::None);
    EXPECT_TRUE(controls().IncresingX);
    EXPECT_EQ(sprite(right()), "btn_next_pressed");
}

TEST_F(ControllerManagerTest, AHeldButtonRepeatsFromTwoSecondsAtTheFireRate) {
    startRun();
    UiInput::press(right());
    EXPECT_EQ(holdFor(1.98), 0) << "a tap or a short hold changes one lane only";
    EXPECT_LT(controls().rightPressed, 2.f);
    // From 2 s to 3 s: a repeat every 1/11 s, i.e. every fifth 0.02 s step.
    EXPECT_NEAR(holdFor(1.02), 10, 1);
    UiInput::release(right());
    EXPECT_FALSE(controls().IncresingX);
    EXPECT_EQ(sprite(right()), "btn_next");
    frames(2);
    EXPECT_FLOAT_EQ(controls().rightPressed, 0.f);
}

TEST_F(ControllerManagerTest, BothButtonsHeldShareOneRepeatClock) {
    startRun();
    UiInput::press(right());
    UiInput::press(left());
    EXPECT_TRUE(controls().IncresingX);
    EXPECT_TRUE(controls().DecreasingX);
    EXPECT_EQ(sprite(left()), "btn_previous_pressed");
    EXPECT_EQ(holdFor(1.98), 0);
    // Two held buttons repeat no faster than one.
    EXPECT_NEAR(holdFor(1.02), 10, 1);
    UiInput::release(left());
    EXPECT_EQ(sprite(left()), "btn_previous");
    frames(2);
    EXPECT_FLOAT_EQ(controls().leftPressed, 0.f);
    EXPECT_GT(controls().rightPressed, 3.f);
}

TEST_F(ControllerManagerTest, ArrowKeysPressAndReleaseTheButtons) {
    startRun();
    KeyInput::deliver(Key::Left, true);
    EXPECT_TRUE(controls().DecreasingX);
    EXPECT_TRUE(part<UiButton>(left()).pressed());
    KeyInput::deliver(Key::Left, false);
    EXPECT_FALSE(controls().DecreasingX);
    KeyInput::deliver(Key::Right, true);
    EXPECT_TRUE(controls().IncresingX);
    KeyInput::deliver(Key::Right, false);
    EXPECT_FALSE(controls().IncresingX);
}

TEST_F(ControllerManagerTest, NoRepeatWithoutAPositiveFireRate) {
    startRun();
    controls().fireRate = 0;
    UiInput::press(right());
    EXPECT_EQ(holdFor(3.0), 0);
}

TEST(EaseAngle, TakesTheShortestTurnAndClampsTheFraction) {
    struct Case {
        float a, b, t, want;
    } cases[] = {
        {0, 345, 0.2f, -3},     // -15 the short way
        {350, 10, 1, 370},      // +20 across 360
        {10, 350, 0.5f, 0},     // -20 across 0
        {0, 180, 1, 180},       // exactly half a turn keeps its sign
        {0, 90, 2, 90},         // t above 1 is 1
        {0, 90, -1, 0},         // t below 0 is 0
        {-15, 345, 0.2f, -15},  // already there
    };
    for (const auto& c : cases) EXPECT_NEAR(easeAngle(c.a, c.b, c.t), c.want, 1e-4f) << c.a << " -> " << c.b;
}

}  // namespace
}  // namespace lr::test
