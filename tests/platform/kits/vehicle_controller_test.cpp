/*
 * Checks that VehicleController drives its Rigidbody at the asked speed: ramping up and down,
 * holding the top speed against drag, coasting when disabled, and standing still while the body is
 * kinematic. Each test builds its car through makeCar or by hand, steps the world and compares
 * speeds in km/h with distances in metres. The last tests cover bad settings, the static lookup of
 * the active vehicle, and adoption of an existing body.
 */
#include "platform/kits/vehicle.h"

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "support/world.h"

#include <cmath>

namespace lr {
namespace {

class VehicleControllerTest : public test::WorldTest {
protected:
    VehicleController& makeCar(float top, float startKmh = 0) {
        Object& o = Object::create("Car");
        auto& v = o.addComponent<VehicleController>();
        v.setTopSpeed(top);
        v.setSpeed(startKmh);
        return v;
    }
};

TEST_F(VehicleControllerTest, SpeedRampsToTopSpeedAndHoldsItAgainstDrag) {
    auto& car = makeCar(100);
    car.setAcceleration(25);
    EXPECT_FLOAT_EQ(car.rigidbody().drag(), VehicleController::kDefaultDrag);
    advance(2.0);
    EXPECT_NEAR(car.speed(), 50, 1.0);  // 25 km/h per second, steps of 0.02 s
    // Four more seconds at 25 km/h per second would reach 150, so the cap is what stops it at 100.
    advance(4.0);
    EXPECT_NEAR(car.speed(), 100, 1e-3);
    // Held at the top: it never overshoots, and the road moves at exactly km/h / 3.6.
    const float z0 = car.transform().position().z;
    frames(50, 0.02);
    const float metres = car.transform().position().z - z0;
    EXPECT_NEAR(metres / 1.0f * 3.6f, 100, 2.5);  // 49..51 steps of a frame-paced second
    EXPECT_LE(car.speed(), 100 + 1e-3);
    EXPECT_NEAR(car.transform().position().x, 0, 1e-6);
}

TEST_F(VehicleControllerTest, LowerTopSpeedDeceleratesToIt) {
    auto& car = makeCar(150, 150);
    car.setDeceleration(40);
    advance(0.2);
    EXPECT_NEAR(car.speed(), 150, 1e-2);
    car.setTopSpeed(100);
    // Half a second at 40 km/h per second takes off 20, from 150 to 130; the other 30 need 0.75 s,
    // well within the next two seconds.
    advance(0.5);
    EXPECT_NEAR(car.speed(), 130, 1.0);
    advance(2.0);
    EXPECT_NEAR(car.speed(), 100, 1e-3);
}

TEST_F(VehicleControllerTest, OffTheCarCoastsAndItsDragSlowsIt) {
    struct Case {
        float drag;
        float seconds;
    };
    for (const Case c : {Case{0, 1}, Case{2, 0.2f}, Case{10, 1}}) {
        SCOPED_TRACE(c.drag);
        auto& car = makeCar(100, 100);
        frames(1, 0.02);
        car.setEnabled(false);
        car.rigidbody().setDrag(c.drag);
        const float before = car.speed();
        // Rounded rather than cut, because 0.2f / 0.02f may land just under 10 and would then lose
        // a step.
        const int steps = static_cast<int>(std::lround(c.seconds / 0.02f));
        frames(steps, 0.02);
        // Each step divides the speed by 1 + drag * dt. With drag 2 over 10 steps that is 1 /
        // 1.04^10, or about 0.68, so 100 km/h falls to about 68. Drag 0 gives a factor of 1.
        const float factor = std::pow(1 / (1 + c.drag * 0.02f), static_cast<float>(steps));
        // One step more or less of the frame pacing is allowed for.
        const float lo = before * factor * (1 / (1 + c.drag * 0.02f)) - 0.01f;
        const float hi = before * factor / (1 / (1 + c.drag * 0.02f)) + 0.01f;
        EXPECT_GE(car.speed(), lo);
        EXPECT_LE(car.speed(), hi);
        if (c.drag > 0) {
            EXPECT_LT(car.speed(), before);
        }
        // Back on, it climbs again toward the top speed.
        const float slow = car.speed();
        car.rigidbody().setDrag(VehicleController::kDefaultDrag);
        car.setEnabled(true);
        advance(0.5);
        if (c.drag > 0) {
            EXPECT_GT(car.speed(), slow);
        }
        car.gameObject().destroy();
        frames(1);
    }
}

TEST_F(VehicleControllerTest, KinematicBodyStandsStillAndResumesItsSpeed) {
    auto& car = makeCar(100, 100);
    advance(0.5);
    car.rigidbody().setKinematic(true);
    const float z = car.transform().position().z;
    advance(1.0);
    EXPECT_FLOAT_EQ(car.transform().position().z, z);
    EXPECT_FLOAT_EQ(car.speed(), 0);
    car.rigidbody().setKinematic(false);
    frames(1, 0.02);
    // One step from 0 to 100 is far beyond any ramp, so the controller must have kept its speed
    // while the body was held and read 0.
    EXPECT_NEAR(car.speed(), 100, 1e-2);
    EXPECT_GT(car.transform().position().z, z);
}

TEST_F(VehicleControllerTest, BadFiguresAreLoggedAndMadeSafe) {
    auto& car = makeCar(100);
    car.setTopSpeed(-5);
    EXPECT_FLOAT_EQ(car.topSpeed(), 0);
    EXPECT_TRUE(Log::contains("topSpeed -5"));
    // NaN fails every ordered comparison, so a plain test for below zero would let it through.
    car.setAcceleration(std::nanf(""));
    EXPECT_FLOAT_EQ(car.acceleration(), 0);
    advance(0.5);
    EXPECT_FLOAT_EQ(car.speed(), 0);
}

TEST_F(VehicleControllerTest, ActivePlayerVehicleIsTheLastOneAlive) {
    EXPECT_EQ(VehicleController::activePlayerVehicle(), nullptr);
    auto& a = makeCar(100);
    auto& b = makeCar(120);
    EXPECT_EQ(VehicleController::activePlayerVehicle(), &b);
    b.setEnabled(false);  // a brake still leaves the car's top speed reachable
    EXPECT_EQ(VehicleController::activePlayerVehicle(), &b);
    b.gameObject().destroy();
    frames(1);
    // The older car is still alive but is not promoted: once the newest one is gone, the lookup
    // gives null.
    EXPECT_EQ(VehicleController::activePlayerVehicle(), nullptr);
    (void)a;
}

TEST_F(VehicleControllerTest, UsesTheBodyAlreadyOnTheCar) {
    Object& o = Object::create("Car");
    auto& body = o.addComponent<Rigidbody>();
    // Drag set before the controller arrives must survive; the default drag is not written over a
    // body that is already there.
    body.setDrag(0.5f);
    auto& v = o.addComponent<VehicleController>();
    EXPECT_EQ(&v.rigidbody(), &body);
    EXPECT_FLOAT_EQ(body.drag(), 0.5f);
}

}  // namespace
}  // namespace lr
