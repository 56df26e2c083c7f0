// The train and the helicopter look like themselves from the frame they come into play:
// a train of several bodies along its length, not one long slab; a helicopter of body,
// tail and rotor, solid in every direction. Measured on what the renderer draws: the
// live visuals under each, in world metres.
#include "hazards/heli_manager.h"
#include "hazards/train_manager.h"
#include "platform/render/render.h"
#include "platform/prefs/prefs.h"
#include "run/level_manager.h"
#include "shell/flow_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace lr::test {
namespace {

struct Look {
    int parts = 0;
    Vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    /// The longest extent along world z of any one part, metres.
    float longestPart = 0;
    Vec3 extent() const { return hi - lo; }
};

void addLook(const Object& o, Look& look) {
    if (!o.activeInHierarchy()) return;
    if (const Visual* v = o.getComponent<Visual>(); v && v->isActiveAndEnabled() && v->color.a > 0.05f) {
        ++look.parts;
        float partLo = std::numeric_limits<float>::max(), partHi = std::numeric_limits<float>::lowest();
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
            const Vec3 p = o.transform.transformPoint(corner * v->size);
            look.lo = glm::min(look.lo, p);
            look.hi = glm::max(look.hi, p);
            partLo = std::min(partLo, p.z);
            partHi = std::max(partHi, p.z);
        }
        look.longestPart = std::max(look.longestPart, partHi - partLo);
    }
    for (const Object* child : o.children()) addLook(*child, look);
}

class HazardLooksTest : public FlowTest {
protected:
    HazardLooksTest() {
        prepareCampaignRun();
        engine.loadSceneImmediate(kSceneGameplay);
        advance(5);
    }
};

TEST_F(HazardLooksTest, TheTrainIsATrainOfSeveralBodiesFromItsFirstFrame) {
    TrainManager& trains = *TrainManager::instance;
    const Object& train = live(trains.Train);
    trains.SendTrain();
    int waited = 0;
    while (!train.activeInHierarchy() && waited++ < 5 * 60) frames(1);
    ASSERT_TRUE(train.activeInHierarchy()) << "the train never came";
    Look look;
    addLook(train, look);
    const Vec3 e = look.extent();
    EXPECT_GE(look.parts, 10);
    EXPECT_GT(e.x, 1.5f);
    EXPECT_GT(e.y, 2.5f);
    EXPECT_GT(e.z, 15.f);
    // A single body as long as the whole train is the slab a player takes for a bar.
    EXPECT_LT(look.longestPart, 0.5f * e.z) << "one part " << look.longestPart << " m long of a " << e.z
                                            << " m train";
}

TEST_F(HazardLooksTest, TheHelicopterIsSolidInEveryDirectionFromItsSend) {
    HeliManager& heli = *HeliManager::instance;
    const Object& helicopter = live(heli.Helicopter);
    heli.ShowHeliCopter();
    ASSERT_TRUE(helicopter.activeInHierarchy());
    Look look;
    addLook(helicopter, look);
    const Vec3 e = look.extent();
    EXPECT_GE(look.parts, 10);
    EXPECT_GT(e.x, 2.f);
    EXPECT_GT(e.y, 2.f);
    EXPECT_GT(e.z, 5.f);
}

}  // namespace
}  // namespace lr::test
