/*
 * Checks a camera rig that places its camera from a target car's position, a follow distance and
 * an offset. A test changes the car or the rig's fields, runs frames so that the rig can act, and
 * then reads the camera's position or projects world points onto the screen. Movement along the
 * road and the offset arrive within one frame, while sideways movement is eased, so the tests
 * differ in how long they wait.
 */
#include "platform/kits/racing.h"

#include "platform/kits/vehicle.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "support/world.h"

#include <cmath>

namespace lr {
namespace {

class CarCameraTest : public test::WorldTest {
protected:
    CarCameraTest() {
        Object& c = Object::create("PlayerCar");
        car = &c;
        vehicle = &c.addComponent<VehicleController>();
        // The expected positions count on the car staying where it is put, so it gets no speed of
        // its own.
        vehicle->setTopSpeed(0);
        c.transform.setPosition(Vec3(0, 1, 50));
        Object& o = Object::create("MainCamera");
        cam = &o.addComponent<Camera>();
        cam->setFarClipPlane(200);
        rig = &o.addComponent<CarCamera>();
        rig->target = car;
    }
    Vec3 camPos() const { return cam->transform().position(); }
    // Screen y grows downwards from 0 at the top to refHeight at the bottom; points on the very
    // edge still count as on screen.
    bool onScreen(const Vec3& world) const {
        const Projected p = projectPoint(*cam, world);
        return p.visible && p.x >= 0 && p.x <= kRefWidth && p.y >= 0 && p.y <= Screen::refHeight();
    }

    Object* car = nullptr;
    VehicleController* vehicle = nullptr;
    Camera* cam = nullptr;
    CarCamera* rig = nullptr;
};

TEST_F(CarCameraTest, SitsAboveAndBehindByDistancePlusOffset) {
    struct Case {
        float distance;
        Vec3 offset;
    };
    for (const Case c : {Case{10, Vec3(0)}, Case{12, Vec3(0)}, Case{10, Vec3(0.5f, -0.25f, 0.4f)}}) {
        rig->followDistance = c.distance;
        rig->followOffset = c.offset;
        frames(1);
        // Distance 10 without an offset puts the camera at z = 40, and the height grows with the
        // distance. The offset is added last in world axes and in full: 0.4 on z gives 40.4 after
        // a single frame.
        const Vec3 want = Vec3(0, 1 + c.distance * rig->heightPerDistance, 50 - c.distance) + c.offset;
        EXPECT_NEAR(glm::length(camPos() - want), 0, 1e-4) << c.distance;
        // Looking up the road and down at it.
        EXPECT_GT(cam->transform().forward().z, 0);
        EXPECT_LT(cam->transform().forward().y, 0);
    }
}

TEST_F(CarCameraTest, TheCarAndTwoSecondsOfRoadAheadAreInView) {
    for (float top : {100.f, 140.f}) {
        rig->followDistance = top > 100 ? 12.f : 10.f;  // the nitro pulls the camera back
        frames(1);
        const Vec3 p = car->transform.position();
        // Converts km/h to units per second: 100 gives about 55.6 units in two seconds, 140 about
        // 77.8.
        const float twoSeconds = 2 * top / VehicleController::kKmhPerMetrePerSecond;
        EXPECT_TRUE(onScreen(p)) << top;
        EXPECT_TRUE(onScreen(p + Vec3(0, 0, twoSeconds))) << top;
        for (float lane : {-6.f, 6.f}) EXPECT_TRUE(onScreen(Vec3(lane, 1, p.z + 10))) << lane;
        // The car is low on the screen, so most of the picture is road ahead.
        EXPECT_GT(projectPoint(*cam, p).y, Screen::refHeight() * 0.6f);
        // The point behind the car is nearer the camera and so lower on the screen; it must still
        // stay clear of the bottom edge.
        EXPECT_LT(projectPoint(*cam, p + Vec3(0, 0, -2.1f)).y, Screen::refHeight() * 0.95f);
    }
}

TEST_F(CarCameraTest, FollowsAlongTheRoadAtOnceAndEasesSideways) {
    frames(1);
    car->transform.setPosition(Vec3(6, 1, 80));
    frames(1);
    // The camera takes over only the share followX of the car's sideways position.
    const float wantX = 6 * rig->followX;
    EXPECT_NEAR(camPos().z, 80 - rig->followDistance, 1e-4);
    EXPECT_GT(camPos().x, 0);
    // After one frame it has set off but covered less than half the way, whereas z has already
    // arrived.
    EXPECT_LT(camPos().x, wantX * 0.5f);
    advance(1.5);
    EXPECT_NEAR(camPos().x, wantX, 1e-3);
    // Zero smoothing means no easing: the camera crosses from one side to the other in one frame.
    rig->smoothing = 0;
    car->transform.setPosition(Vec3(-6, 1, 80));
    frames(1);
    EXPECT_NEAR(camPos().x, -6 * rig->followX, 1e-5);
}

TEST_F(CarCameraTest, ShakeOfTheOffsetMovesTheCameraAndDistanceTweens) {
    frames(1);
    const Vec3 rest = camPos();
    tween::shake(
        *rig, [this] { return rig->followOffset; }, [this](const Vec3& v) { rig->followOffset = v; }, 0.25f,
        Vec3(0.5f), 50, 90, false, true);
    // The largest swing over ten frames is kept, because in a single frame the shake may pass
    // close to the rest position.
    float moved = 0;
    for (int i = 0; i < 10; ++i) {
        frames(1);
        moved = std::max(moved, glm::length(camPos() - rest));
    }
    EXPECT_GT(moved, 0.05f);
    advance(0.3);
    // The shake writes to followOffset itself, so it has to leave the offset as it found it, or
    // the camera would stay shifted.
    EXPECT_NEAR(glm::length(camPos() - rest), 0, 1e-5);

    tween::to(
        *rig, [this] { return rig->followDistance; }, [this](float d) { rig->followDistance = d; }, 12.f, 0.5f);
    advance(0.6);
    EXPECT_NEAR(camPos().z, 50 - 12, 1e-4);
    EXPECT_NEAR(camPos().y, 1 + 12 * rig->heightPerDistance, 1e-4);
}

TEST_F(CarCameraTest, NoTargetLeavesTheCameraWhereItIs) {
    rig->target.reset();
    // Placed by hand after the target is gone. The exact comparison below means the rig must not
    // write a position at all, not even a nearly equal one.
    cam->transform().setPosition(Vec3(1, 2, 3));
    frames(2);
    EXPECT_EQ(camPos(), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace lr
