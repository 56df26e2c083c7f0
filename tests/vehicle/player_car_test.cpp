// The player car: lanes, tweened steps, spin, jump, transformations, dissolve, brake
// and the side-step, on the whole car the gameplay scene builds.
#include "player_car_fixture.h"

#include "platform/core/reflect.h"
#include "platform/kits/vehicle.h"

#include "vehicle/controller_manager.h"

#include <cmath>
#include <string>
#include <vector>

namespace lr {
// Runs the whole player car in a simulated world and compares its transform, materials and
// recorded link calls with expected values at chosen moments. Each test builds the car with
// buildCar, which also runs its first frame, then calls an operation and advances time to sample
// the result. Lateral movement has two separate paths: the lane index x, which the car follows in
// fixed steps, and the tweened MoveLeft and MoveRight, which leave x alone. DirectionMoved records
// the last change on either path, 1 for left and 2 for right, and the side-step reads it. Tests
// that loop over cases destroy the car and road and run a frame before building the next.
void reflectClass_PlayerCar(ReflectRegistry& r);
}

namespace lr::test {
namespace {

// ---- Lanes ---------------------------------------------------------------------

TEST_F(PlayerCarTest, TheLaneFollowEasesTowardTheLaneCentreAndTheIndexIsClamped) {
    PlayerCar& pc = buildCar();
    EXPECT_EQ(pc.x, 2);
    pc.IncreaseX();
    pc.IncreaseX();
    pc.IncreaseX();  // lane 5 does not exist
    // IncreaseX itself does not clamp, so 2 + 3 gives 5 here; the lane follow corrects the index
    // to 4 on the next tick.
    EXPECT_EQ(pc.x, 5);
    EXPECT_EQ(pc.DirectionMoved, 2);
    float last = carObject->transform.position().x;
    for (int i = 0; i < 60; ++i) {
        engine.tick(0.02);
        const float now = carObject->transform.position().x;
        EXPECT_EQ(pc.x, 4);
        EXPECT_GE(now, last);
        EXPECT_LT(now, 6.f);  // approaches, never reaches nor passes
        last = now;
    }
    // Lane centres lie 3 apart with lane 2 at 0, so lane 4 is at (4 - 2) x 3 = 6.
    EXPECT_NEAR(last, 6.f, 0.01f);

    pc.x = -3;
    engine.tick(0.02);
    EXPECT_EQ(pc.x, 0);
    // The direction is recorded even when the index is already 0 and the follow will undo the
    // change.
    pc.DecreaseX();
    EXPECT_EQ(pc.DirectionMoved, 1);
}

TEST_F(PlayerCarTest, EachStepCoversTheStepShareOfWhatIsLeft) {
    PlayerCar& pc = buildCar();
    pc.LaneChangingSpeed = 10;  // 0.02 s x 10: a fifth of the way per step
    const float x0 = carObject->transform.position().x;
    pc.IncreaseX();
    // A tick of 0.005 s is shorter than the 0.02 s step, so the loop stops right after a single
    // step. About four ticks make one step, hence the limit of ten frames. From x0 = 0 that step
    // ends at 3 x 0.2 = 0.6.
    const std::uint64_t before = engine.frameCount();
    while (std::abs(carObject->transform.position().x - x0) < 1e-6f) engine.tick(0.005);
    ASSERT_LT(engine.frameCount() - before, 10u);
    EXPECT_NEAR(carObject->transform.position().x, x0 + (3 - x0) * 0.2f, 1e-4f);
}

// ---- Tweened steps ---------------------------------------------------------------

TEST_F(PlayerCarTest, ATweenedStepIsRefusedOnlyAtExactlyTheOuterLaneEdge) {
    struct Case {
        float startX;
        bool right;
        bool moves;
    };
    for (const Case c : {Case{6.f, true, false}, Case{5.9f, true, true}, Case{6.f, false, true},
                         Case{-6.f, false, false}, Case{-6.1f, false, true}, Case{9.f, true, true}}) {
        SCOPED_TRACE(std::to_string(c.startX) + (c.right ? " right" : " left"));
        PlayerCar& pc = buildCar();
        pc.LaneChangingSpeed = 0;  // leave the lateral position to the tween alone
        carObject->transform.setLocalPosition({c.startX, 0, 0});
        c.right ? pc.MoveRight() : pc.MoveLeft();
        EXPECT_EQ(pc.canMove, !c.moves);
        EXPECT_EQ(pc.DirectionMoved, c.moves ? (c.right ? 2 : 1) : 0);
        advance(0.6);
        const float expected = c.moves ? c.startX + (c.right ? 3.f : -3.f) : c.startX;
        EXPECT_NEAR(carObject->transform.localPosition().x, expected, 1e-4f);
        EXPECT_TRUE(pc.canMove);
        EXPECT_EQ(pc.x, 2);  // the step never touches the lane index
        // The next case builds a new car, and car() reads the single PlayerCar::instance, so the
        // old one has to go first.
        carObject->destroy();
        road->destroy();
        frames(1);
    }
}

TEST_F(PlayerCarTest, ATweenedStepTiltsThenLevelsAndRefusesASecondStepWhileItRuns) {
    PlayerCar& pc = buildCar();
    pc.LaneChangingSpeed = 0;
    const float x0 = carObject->transform.localPosition().x;
    pc.MoveRight();
    advance(0.1);
    pc.MoveRight();  // refused: one step at a time
    advance(0.15);
    // At 0.25 s the sideways move is over and the next step is allowed, though the tilt is only
    // now at its peak of about 20 and 5 degrees. It levels out during the following 0.3 s.
    EXPECT_TRUE(pc.canMove);
    Vec3 e = carObject->transform.localEulerAngles();
    EXPECT_NEAR(e.x, 270, 1e-3f);
    EXPECT_NEAR(e.y, 20, 1.5f);
    EXPECT_NEAR(e.z, 5, 0.5f);
    advance(0.3);
    e = carObject->transform.localEulerAngles();
    EXPECT_NEAR(e.y, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    // A total of 3 and not 6 shows that the call at 0.1 s was dropped, not queued.
    EXPECT_NEAR(carObject->transform.localPosition().x, x0 + 3, 1e-4f);
}

// ---- Spin and jump -----------------------------------------------------------------

TEST_F(PlayerCarTest, TheSpinTurnsForwardTwiceByAHalfTurn) {
    buildCar();
    car().DoA360();
    advance(0.25);
    EXPECT_NEAR(carObject->transform.localEulerAngles().y, 90, 2);
    advance(0.25);
    EXPECT_NEAR(carObject->transform.localEulerAngles().y, 180, 2);
    advance(0.25);
    EXPECT_NEAR(carObject->transform.localEulerAngles().y, 270, 2);
    advance(0.3);
    // The end of the turn may read as 360 or as 0, so the angle is folded before it is compared.
    EXPECT_NEAR(wrapDegrees(carObject->transform.localEulerAngles().y), 0, 1e-3f);
    EXPECT_NEAR(carObject->transform.localEulerAngles().x, 270, 1e-3f);
}

TEST_F(PlayerCarTest, TheJumpLastsAboutOneSecondAndTheShadowStaysFlatAndGrowsBackLater) {
    PlayerCar& pc = buildCar();
    FakeShadow* shadow = FakeShadow::instance;
    ASSERT_NE(shadow, nullptr);
    const Vec3 full = shadow->transform().localScale();
    Transform& body = live(pc.PlayerCarMeshRenderer).transform();
    pc.DoA360Jump();
    struct Probe {
        double at;
        float height;
        float roll;
    };
    double t = 0;
    // The car is up at 5 after 0.35 s with half the roll done, still at 5 after 0.7 s with the
    // roll complete, and down again by 1.05 s.
    for (const Probe p : {Probe{0.35, 5, 180}, Probe{0.7, 5, 360}, Probe{1.05, 0, 360}}) {
        // Probe times count from the start of the jump, so only the difference to the last probe
        // is advanced.
        advance(p.at - t);
        t = p.at;
        SCOPED_TRACE(p.at);
        EXPECT_NEAR(carObject->transform.localPosition().y, p.height, 0.1f);
        EXPECT_NEAR(body.localEulerAngles().y, p.roll, 3);
        EXPECT_NEAR(shadow->transform().localPosition().y, FakeShadow::kHeight, 1e-5f);
    }
    // The jump has landed; the shadow, shrunk to a tenth at 1 s, is still growing back.
    EXPECT_LT(shadow->transform().localScale().x, full.x * 0.5f);
    advance(0.5);
    EXPECT_NEAR(shadow->transform().localScale().x, full.x, 1e-4f);
    EXPECT_NEAR(shadow->transform().localPosition().x, carObject->transform.localPosition().x, 1e-4f);
}

// ---- Transformations and dissolve -----------------------------------------------------

TEST_F(PlayerCarTest, TheFirstFrameHidesTheExtrasAndDissolvesTheCarIn) {
    PlayerCar& pc = buildCar();
    for (Object* o : {&live(pc.CarHeadLights), &live(pc.TankBody), &live(pc.FireTruckModel), &live(pc.RamBodyModel),
                      &live(pc.BulletShootParticles).gameObject()})
        EXPECT_FALSE(o->activeSelf()) << o->name;
    EXPECT_EQ(pc.x, 2);
    EXPECT_TRUE(pc.canMove);
    EXPECT_EQ(pc.DirectionMoved, 0);
    advance(1);
    // Dissolve 1 means gone and 0 means solid. The fade from 1 to 0 takes 2 s, so it passes 0.5
    // after 1 s.
    EXPECT_NEAR(dissolve(pc.PlayerCarMaterial), 0.5f, 0.02f);
    advance(1.05);
    EXPECT_FLOAT_EQ(dissolve(pc.PlayerCarMaterial), 0);
    for (const auto* m : {&pc.PlaneMaterial, &pc.UFOMaterial, &pc.FireTruckMaterial, &pc.RamHornsMaterial})
        EXPECT_FLOAT_EQ(dissolve(*m), 1);
}

TEST_F(PlayerCarTest, EachTransformationShowsItsBodyClearsTheFlagsAndReturnsAfterItsTime) {
    // Member pointers let one loop run all four transformations through the same checks, with
    // their differences held in the table.
    struct Case {
        const char* name;
        void (PlayerCar::*op)(int);
        Weak<Object> PlayerCar::*model;
        std::shared_ptr<Material> PlayerCar::*material;
        float bodyAtOnce;  // the body's dissolve right after the call
        float carAfter2s;  // the car body's dissolve 2 s in
        bool fuelOff;
        int nitros;
        float height;  // local y 1 s in
        // Whether the model object is still active just after the return at 10 s: the plane and
        // UFO stay on while they dissolve out, the fire truck and ram body are switched off at
        // once.
        bool modelStaysAfter;
    };
    // Only the plane appears solid at once; the others fade in over 2 s. The ram body is worn on
    // the car, so the car's own dissolve stays 0 there, while the other three fade the car out to
    // 1.
    const Case cases[] = {
        {"Fly", &PlayerCar::Fly, &PlayerCar::PlaneModel, &PlayerCar::PlaneMaterial, 0, 1, true, 0, 4.5f, true},
        {"UFO", &PlayerCar::UFO, &PlayerCar::UFOModel, &PlayerCar::UFOMaterial, 1, 1, true, 0, 3, true},
        {"FireTruck", &PlayerCar::FireTruck, &PlayerCar::FireTruckModel, &PlayerCar::FireTruckMaterial, 1, 1, false,
         1, 0, false},
        {"RamBody", &PlayerCar::RamBody, &PlayerCar::RamBodyModel, &PlayerCar::RamHornsMaterial, 1, 0, false, 5, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCar& pc = buildCar();
        advance(2.1);  // the car has dissolved in
        // The recorders belong to the test and outlive each car, so they are reset per case,
        // before the call under test.
        consumeFuel = canHitByTrain = true;
        nitros = tankStops = 0;
        Log::clearCapture();
        (pc.*c.op)(10);
        EXPECT_TRUE(active(pc.*c.model));
        EXPECT_FLOAT_EQ(dissolve(pc.*c.material), c.bodyAtOnce);
        EXPECT_EQ(consumeFuel, !c.fuelOff);
        EXPECT_FALSE(canHitByTrain);
        EXPECT_EQ(tankStops, 1);
        EXPECT_EQ(nitros, c.nitros);
        EXPECT_EQ(Log::contains("FLY CALLED"), std::string(c.name) == "Fly");
        advance(1);
        EXPECT_NEAR(carObject->transform.localPosition().y, c.height, 0.05f);
        if (c.bodyAtOnce == 1) {
            EXPECT_NEAR(dissolve(pc.*c.material), 0.5f, 0.03f);
        }
        advance(1.05);
        EXPECT_FLOAT_EQ(dissolve(pc.*c.material), 0);
        EXPECT_FLOAT_EQ(dissolve(pc.PlayerCarMaterial), c.carAfter2s);

        advance(8);  // past 10 s: the return has run
        EXPECT_TRUE(consumeFuel);
        EXPECT_TRUE(canHitByTrain);
        EXPECT_EQ(active(pc.*c.model), c.modelStaysAfter);
        advance(2.1);
        EXPECT_NEAR(carObject->transform.localPosition().y, 0, 1e-4f);
        EXPECT_FLOAT_EQ(dissolve(pc.PlayerCarMaterial), 0);
        EXPECT_FLOAT_EQ(dissolve(pc.*c.material), 1);
        carObject->destroy();
        road->destroy();
        frames(1);
    }
}

// The timers overlap: the plane runs from 0 to 10 s, the fire truck from 5 to 15 s. The plane's
// return sets both flags back to true at 10 s although the truck is still showing, so the flags
// follow the first return and are not counted per transformation.
TEST_F(PlayerCarTest, ASecondTransformationRunsItsOwnTimerAndTheFirstReturnRestoresTheFlags) {
    PlayerCar& pc = buildCar();
    pc.Fly(10);
    advance(5);
    pc.FireTruck(10);
    // Still off from Fly, since FireTruck does not touch the fuel flag.
    EXPECT_FALSE(consumeFuel);
    advance(5.05);  // the plane's time is up
    EXPECT_TRUE(consumeFuel);
    EXPECT_TRUE(canHitByTrain);
    EXPECT_TRUE(active(pc.FireTruckModel));
    advance(5);
    EXPECT_FALSE(active(pc.FireTruckModel));
    EXPECT_EQ(nitros, 1);
    EXPECT_EQ(tankStops, 2);
}

// ---- Brake ----------------------------------------------------------------------------

TEST_F(PlayerCarTest, TheBrakeHoldsAnEighthOfASecondAndIgnoresASecondCall) {
    PlayerCar& pc = buildCar();
    VehicleController& vc = live(pc.vehicleController);
    pc.SlowDown();
    EXPECT_TRUE(pc.isSlow);
    EXPECT_FALSE(vc.enabled());
    EXPECT_FLOAT_EQ(vc.rigidbody().drag(), 2);
    advance(0.1);
    pc.SlowDown();  // ignored: the first brake still ends on time
    advance(0.05);
    // The time is now 0.15 s, past the 0.125 s hold. Had the second call restarted the hold, it
    // would last until 0.225 s and this would fail.
    EXPECT_FALSE(pc.isSlow);
    EXPECT_TRUE(vc.enabled());
    EXPECT_FLOAT_EQ(vc.rigidbody().drag(), 0.025f);
}

// ---- The car's body in the world -------------------------------------------------------

class TriggerCount final : public Component {
public:
    std::vector<std::string> tags;
    void onTriggerEnter(Collider& other) override { tags.push_back(other.tag()); }
};

TEST_F(PlayerCarTest, ExactlyOneColliderTellsTriggersItIsThePlayerAndTheKitDrivesTheCar) {
    PlayerCar& pc = buildCar();
    std::vector<Collider*> colliders;
    carObject->getComponentsInChildren(colliders, true);
    int players = 0;
    for (Collider* c : colliders) players += c->compareTag("Player") ? 1 : 0;
    EXPECT_EQ(players, 1);

    Object& gate = Object::create("Gate");
    gate.transform.setPosition({0, 0, 40});
    gate.addComponent<BoxCollider>(Vec3(20, 10, 1), true);
    auto& seen = gate.addComponent<TriggerCount>();
    live(pc.vehicleController).setTopSpeed(100);
    live(pc.vehicleController).setSpeed(100);
    advance(3);
    EXPECT_GT(carObject->transform.position().z, 40);
    // Comparing the whole list checks the number of entries as well as the tag: one entry for the
    // whole car, whatever its number of colliders.
    EXPECT_EQ(seen.tags, std::vector<std::string>{"Player"});
}

TEST_F(PlayerCarTest, TheCarIsReachableByItsNames) {
    ReflectRegistry registry;
    reflectClass_PlayerCar(registry);
    buildCar();
    EXPECT_EQ(registry.get("PlayerCar", "x").value, Json(2));
    ASSERT_TRUE(registry.call("PlayerCar", "IncreaseX", Json::array()).ok());
    EXPECT_EQ(car().x, 3);
    EXPECT_TRUE(registry.call("PlayerCar", "Fly", Json::array({10})).ok());
    // A material is read through the registry as its name, not as an object.
    EXPECT_EQ(registry.get("PlayerCar", "PlaneMaterial").value, Json("PlaneDissolve"));
}

// ---- Side-step, through the controls ----------------------------------------------------

TEST_F(PlayerCarTest, TheSideStepRepeatsTheLastLaneChangeThroughTheControls) {
    struct Case {
        int lane;
        int direction;  // DirectionMoved before the side-step
        bool controlsOn;
        int after;
    };
    for (const Case c : {Case{4, 2, true, 4}, Case{2, 2, true, 3}, Case{2, 1, true, 1}, Case{2, 0, true, 2},
                         Case{2, 1, false, 2}}) {
        SCOPED_TRACE(std::to_string(c.lane) + " " + std::to_string(c.direction) + " " + std::to_string(c.controlsOn));
        // The controls are made before the car, so that after the frame inside buildCar they are
        // linked to it, as the assertion below requires.
        Object& controls = Object::create("Controls");
        auto& cm = controls.addComponent<ControllerManager>();
        PlayerCar& pc = buildCar();
        ASSERT_TRUE(cm.playerCar.is(&pc));
        cm.canUseControls = c.controlsOn;
        pc.x = c.lane;
        pc.DirectionMoved = c.direction;
        pc.ChangePlayerDirection();
        engine.tick(0.02);
        EXPECT_EQ(pc.x, c.after);
        controls.destroy();
        carObject->destroy();
        road->destroy();
        frames(1);
    }
}

TEST_F(PlayerCarTest, ARightPressInTheLastLaneLeavesTheCarThereAndALaterSideStepToo) {
    Object& controls = Object::create("Controls");
    auto& cm = controls.addComponent<ControllerManager>();
    PlayerCar& pc = buildCar();
    cm.canUseControls = true;
    pc.x = 4;
    cm.IncreaseX(true);
    // The press and its release together add one lane, 4 to 5, not two.
    cm.IncreaseX(false);
    EXPECT_EQ(pc.x, 5);
    engine.tick(0.02);
    EXPECT_EQ(pc.x, 4);
    EXPECT_EQ(pc.DirectionMoved, 2);
    pc.ChangePlayerDirection();
    engine.tick(0.02);
    EXPECT_EQ(pc.x, 4);
}

}  // namespace
}  // namespace lr::test
