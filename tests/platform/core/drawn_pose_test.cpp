// Drawn poses: 50 Hz physics steps shown at 60 frames a second. What a step moves is
// drawn part of the way from the step's start to its end, by how far the frame is into
// the next step, so a steady mover is drawn further on at every frame while the
// simulation's own positions stay the stepped ones.
#include "platform/core/engine.h"
#include "support/world.h"

#include <vector>

namespace lr::test {
namespace {

// Moves its object a fixed distance every physics step, as the road and the hazards do.
class StepMover final : public Component {
public:
    Vec3 perStep{0, 0, 0.5f};
    void fixedUpdate() override { transform().translate(perStep, Space::World); }
    std::string_view typeName() const override { return "StepMover"; }
};

class DrawnPoseTest : public WorldTest {};

TEST_F(DrawnPoseTest, AStepMoverIsDrawnFurtherOnAtEveryFrameAndTheSimulationKeepsItsSteps) {
    Object& car = Object::create("Car");
    car.addComponent<StepMover>();
    Object& body = Object::create("Body", &car);  // drawn with its parent's motion
    body.transform.setLocalPosition(Vec3(0, 1, 0));
    std::vector<float> drawn, stepped, drawnChild;
    for (int i = 0; i < 60; ++i) {
        engine.tick(1.0 / 60);
        drawn.push_back(engine.drawnPosition(car.transform).z);
        drawnChild.push_back(engine.drawnPosition(body.transform).z);
        stepped.push_back(car.transform.position().z);
    }
    int repeats = 0;
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_GT(drawn[i], drawn[i - 1] + 0.05f) << "frame " << i << " drew the car where the last one did";
        EXPECT_FLOAT_EQ(drawnChild[i], drawn[i]) << "a child moves with its parent, frame " << i;
        if (stepped[i] == stepped[i - 1]) ++repeats;
        // Never ahead of the simulation, never more than a step behind it.
        EXPECT_LE(drawn[i], stepped[i] + 1e-4f);
        EXPECT_GE(drawn[i], stepped[i] - 0.5f - 1e-4f);
    }
    // 50 steps in 60 frames: the stepped position stands still about ten times.
    EXPECT_GE(repeats, 8) << "the simulation itself moves only in steps";
    EXPECT_NEAR(stepped.back(), 0.5f * 50, 0.5f + 1e-3f);
}

TEST_F(DrawnPoseTest, WhatIsNotMovedByAStepIsDrawnWhereItIs) {
    struct Case {
        const char* what;
        Vec3 perStep;
    };
    // Standing still; a jump no motion makes (a respawn, a car recycled ahead).
    for (const Case c : {Case{"still", Vec3(0)}, Case{"jump", Vec3(0, 0, Engine::kMaxDrawnStepMove + 1)}}) {
        Object& o = Object::create(c.what);
        o.addComponent<StepMover>().perStep = c.perStep;
        for (int i = 0; i < 7; ++i) {
            engine.tick(1.0 / 60);
            EXPECT_EQ(engine.drawnPosition(o.transform), o.transform.position()) << c.what << " frame " << i;
        }
        o.destroy();
        engine.flushDestroyed();
    }
    // Moved in a frame hook rather than a step: drawn where it is at once.
    Object& tweened = Object::create("Tweened");
    Object& mover = Object::create("Mover");
    mover.addComponent<StepMover>();
    for (int i = 0; i < 7; ++i) {
        engine.tick(1.0 / 60);
        tweened.transform.setPosition(Vec3(0, 0, static_cast<float>(i)));
        EXPECT_EQ(engine.drawnPosition(tweened.transform), tweened.transform.position()) << "frame " << i;
    }
}

// A draw list finds a parent's drawn offset once for all its parts: from it, each part's
// is the same value, bit for bit, as the walk up from the part, whether the part rides
// still on its parent or makes a move of its own in the step.
TEST_F(DrawnPoseTest, APartsDrawnOffsetFromItsParentsIsTheWalksOwn) {
    struct Case {
        const char* what;
        Vec3 parentPerStep, partPerStep;
    };
    const Case cases[] = {
        {"riding on a mover", {0, 0, 0.5f}, {0, 0, 0}},
        {"moving on a mover", {0, 0, 0.5f}, {0.125f, 0, 0.3f}},
        {"moving on a still parent", {0, 0, 0}, {0.1f, 0, 0.2f}},
        {"jumping on a mover", {0, 0, 0.5f}, {0, 0, Engine::kMaxDrawnStepMove + 1}},
    };
    for (const auto& c : cases) {
        Object& car = Object::create("Car");
        car.addComponent<StepMover>().perStep = c.parentPerStep;
        car.transform.setLocalEulerAngles({0, 30, 0});  // a part's move is turned by its parent
        Object& part = Object::create("Part", &car);
        part.addComponent<StepMover>().perStep = c.partPerStep;
        for (int i = 0; i < 12; ++i) {
            engine.tick(1.0 / 60);
            const Vec3 above = engine.drawnOffset(car.transform);
            EXPECT_EQ(engine.drawnOffsetBelow(part.transform, above), engine.drawnOffset(part.transform))
                << c.what << " frame " << i;
            EXPECT_EQ(engine.drawnOffsetBelow(car.transform, Vec3(0)), above) << c.what << " frame " << i;
        }
        car.destroy();
        engine.flushDestroyed();
    }
}

TEST_F(DrawnPoseTest, APausedClockHoldsTheDrawnPose) {
    Object& o = Object::create("Car");
    o.addComponent<StepMover>();
    frames(5);
    const Vec3 held = engine.drawnPosition(o.transform);
    engine.setTimeScale(0);
    frames(5);
    EXPECT_EQ(engine.drawnPosition(o.transform), held);
}

}  // namespace
}  // namespace lr::test
