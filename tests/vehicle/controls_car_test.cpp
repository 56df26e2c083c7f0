// The lane buttons driving a real car: one lane per press, the repeat up to the edge,
// the right button winning a tie, and the heading eased while held and at rest.
#include "scenes/gameplay_player_car.h"
#include "vehicle/controls_fixture.h"
#include "vehicle/player_car.h"

namespace lr::test {
namespace {

class ControlsCarTest : public ControlsTest {
protected:
    // The base constructor has already loaded the controls. The car gets one frame before startRun
    // opens the gate, so each test begins with live buttons.
    ControlsCarTest() {
        makePlayerCar(nullptr);
        frames(1);
        startRun();
    }
    PlayerCar& car() {
        if (!PlayerCar::instance) throw std::runtime_error("no PlayerCar");
        return *PlayerCar::instance;
    }
};

TEST_F(ControlsCarTest, TheCarRegistersWithTheControls) {
    EXPECT_TRUE(controls().playerCar.is(&car()));
}

// The press itself moves the car, and the 1.9 s hold ends before the 2 s at which repeats begin,
// so the lane goes 2, 3, 2.
TEST_F(ControlsCarTest, ATapChangesExactlyOneLane) {
    EXPECT_EQ(car().x, 2);
    UiInput::tap(right());
    advance(1.0);
    EXPECT_EQ(car().x, 3);
    UiInput::press(left());
    advance(1.9);
    UiInput::release(left());
    advance(0.5);
    EXPECT_EQ(car().x, 2);
}

TEST_F(ControlsCarTest, HoldingRightForThreeSecondsRepeatsUpToTheEdge) {
    car().x = 0;
    UiInput::press(right());
    EXPECT_EQ(car().x, 1);
    advance(1.98);
    EXPECT_EQ(car().x, 1);
    // That makes 2.04 s held, room for one repeat only. The 0.96 s after it holds about ten more
    // at 11 a second, far more than the two lanes left, so lane 4 shows the limit at work.
    advance(0.06);
    EXPECT_EQ(car().x, 2) << "the first repeat comes just after 2 s";
    advance(0.96);
    EXPECT_EQ(car().x, 4) << "the lane index stays at the edge";
    UiInput::release(right());
    advance(0.5);
    EXPECT_EQ(car().x, 4);
}

TEST_F(ControlsCarTest, BothHeldTheRightButtonWinsTheSharedRepeat) {
    UiInput::press(right());
    UiInput::press(left());
    // The two presses cancel out: 2 to 3, then back to 2. From here only the repeats move the car,
    // and ending at 4 shows they went right.
    EXPECT_EQ(car().x, 2);
    advance(3.0);
    EXPECT_EQ(car().x, 4);
}

TEST_F(ControlsCarTest, TheHeadingEasesTowardTheHeldSideAndBackAtRest) {
    UiInput::press(right());
    advance(1.0);
    EXPECT_NEAR(controls().currentAngle.z, controls().rightTargetAngle.z, 0.01f);
    EXPECT_NEAR(controls().currentAngle.x, 270.f, 0.01f);
    UiInput::release(right());
    advance(1.0);
    EXPECT_NEAR(controls().currentAngle.z, 0.f, 0.01f);
    EXPECT_NEAR(controls().currentAngle.y, controls().leftTargetAngle.y, 0.01f);
    const Quat want = quatFromEuler(controls().currentAngle);
    const Quat got = car().transform().rotation();
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and
    // its sign is dropped.
    EXPECT_NEAR(std::abs(glm::dot(want, got)), 1.f, 1e-4f);
}

}  // namespace
}  // namespace lr::test
