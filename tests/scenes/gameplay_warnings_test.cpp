// The run's hazard warnings in the real gameplay scene, as a player meets them: the sign
// at the screen's edge and its sound come at least 1.5 s before the police car or the
// train can touch the car and before the helicopter comes into view, whether the
// schedule sends it or it is sent at once from outside.
#include "hazards/heli_manager.h"
#include "hazards/police_car.h"
#include "hazards/police_car_manager.h"
#include "hazards/tank_manager.h"
#include "hazards/train_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/draw_list.h"
#include "platform/render/render.h"
#include "run/items_spawn_manager.h"
#include "run/level_manager.h"
#include "shell/flow_world.h"
#include "shell/sound_manager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace lr::test {
namespace {

constexpr double kFrame = 1.0 / 60;
// What a player needs to see a hazard coming and do something about it.
constexpr float kWarningSeconds = 1.5f;

// Whether any corner of any part of o's look lands on the screen through the camera.
bool onScreen(const Object& o, const Camera& cam) {
    if (!o.activeInHierarchy()) return false;
    if (const Visual* v = o.getComponent<Visual>(); v && v->isActiveAndEnabled()) {
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
            const Projected p = projectPoint(cam, o.transform.transformPoint(corner * v->size));
            if (p.visible && p.x >= 0 && p.x <= kRefWidth && p.y >= 0 && p.y <= Screen::refHeight()) return true;
        }
    }
    for (const Object* child : o.children())
        if (onScreen(*child, cam)) return true;
    return false;
}

struct HazardCase {
    const char* name;
    ScheduledHazard kind;
    const char* sign;
    const char* sound;
};

class WarningsWorld : public FlowTest {
protected:
    WarningsWorld() {
        prepareCampaignRun();
        SoundManager::clearEffectRecord();
    }

    // The run under way, its schedule counting, every kind off but the one under test.
    ItemsSpawnManager& startRun(ScheduledHazard kind) {
        engine.loadSceneImmediate(kSceneGameplay);
        for (int i = 0; i < 20 * 60 && !(ItemsSpawnManager::instance && ItemsSpawnManager::instance->startSpawningItems);
             ++i)
            frames(1);
        ItemsSpawnManager* s = ItemsSpawnManager::instance;
        if (!s || !s->startSpawningItems) throw std::runtime_error("the schedule never started");
        frames(1);  // its first due sends, which only count
        s->IsSendHeli = kind == ScheduledHazard::Helicopter;
        s->IsSendTrain = kind == ScheduledHazard::Train;
        s->IsSendPoliceCar = kind == ScheduledHazard::PoliceCar;
        s->IsSendTank = s->ISSendRamps = s->IsSendOil = false;
        return *s;
    }

    // The first moment the hazard can reach the car (police car, train) or be seen (helicopter).
    bool canReach(ScheduledHazard kind) {
        switch (kind) {
            case ScheduledHazard::PoliceCar: {
                const PoliceCarManager* m = PoliceCarManager::instance;
                const Object* car = m ? m->PoliceCarObject.get() : nullptr;
                const Object* first = car ? car->child(0) : nullptr;
                const Collider* c = first ? first->getComponent<Collider>() : nullptr;
                return car && car->activeInHierarchy() && c && c->enabled();
            }
            case ScheduledHazard::Train: {
                const TrainManager* m = TrainManager::instance;
                const Object* train = m ? m->Train.get() : nullptr;
                return train && train->activeInHierarchy();
            }
            case ScheduledHazard::Helicopter: {
                const HeliManager* m = HeliManager::instance;
                const Object* heli = m ? m->Helicopter.get() : nullptr;
                const Camera* cam = Camera::main();
                return heli && cam && onScreen(*heli, *cam);
            }
        }
        return false;
    }

    bool signUp(const char* sign) { return only(sign).activeInHierarchy(); }
    bool soundPlayed(const char* sound) {
        for (const SoundEffectRecord& e : SoundManager::lastEffects(100))
            if (e.name == sound && !e.muted) return true;
        return false;
    }

    struct Seen {
        std::optional<float> sign, sound, reach;
    };
    // Frame by frame for up to `seconds`: when the sign, the sound and the hazard came.
    Seen watch(const HazardCase& c, double seconds, const std::function<void()>& atStart = {}) {
        Seen seen;
        if (atStart) atStart();
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !seen.reach; ++i) {
            const float now = Time::time();
            if (!seen.sign && signUp(c.sign)) seen.sign = now;
            if (!seen.sound && soundPlayed(c.sound)) seen.sound = now;
            if (canReach(c.kind)) seen.reach = now;
            frames(1);
        }
        return seen;
    }
};

class GameplayWarningsTest : public WarningsWorld, public ::testing::WithParamInterface<HazardCase> {};

TEST_P(GameplayWarningsTest, TheScheduledHazardIsAnnouncedAtLeastOneAndAHalfSecondsAhead) {
    const HazardCase& c = GetParam();
    ItemsSpawnManager& s = startRun(c.kind);
    EXPECT_FALSE(signUp(c.sign)) << "no sign before anything is on its way";
    // The next real send 4 s from now, and a cycle of 30 s after it.
    const float sendAt = Time::time() + 4;
    switch (c.kind) {
        case ScheduledHazard::Helicopter: s.NextTimeToSendHeli = sendAt, s.SendHeliRate = 1.f / 30; break;
        case ScheduledHazard::Train: s.NextTimeToSendTrain = sendAt, s.SendTrainRate = 1.f / 30; break;
        case ScheduledHazard::PoliceCar: s.NextTimeToSendPoliceCar = sendAt, s.SendPoliceCarRate = 1.f / 30; break;
    }
    const Seen seen = watch(c, 12);
    std::printf("%s: send due %.2f, sign %.2f, reach %.2f\n", c.name, sendAt, seen.sign.value_or(-1), seen.reach.value_or(-1));
    ASSERT_TRUE(seen.reach) << "the schedule sent no " << c.name;
    ASSERT_TRUE(seen.sign) << "no sign before the " << c.name << " came";
    ASSERT_TRUE(seen.sound) << "no " << c.sound << " before the " << c.name << " came";
    EXPECT_GE(*seen.reach - *seen.sign, kWarningSeconds) << c.name << ": sign at " << *seen.sign << ", reach at "
                                                        << *seen.reach;
    EXPECT_NEAR(*seen.sound, *seen.sign, 1e-4f) << "the sound comes with the sign";
    EXPECT_LT(*seen.reach - *seen.sign, 4.f) << "a warning long before is no warning";
    // The sign goes once the hazard is there.
    bool down = false;
    for (int i = 0; i < 3 * 60 && !down; ++i, frames(1)) down = !signUp(c.sign);
    EXPECT_TRUE(down) << "the " << c.name << " sign stays up";
}

TEST_P(GameplayWarningsTest, AHazardSentAtOnceIsAnnouncedAtItsSend) {
    const HazardCase& c = GetParam();
    startRun(c.kind);
    frames(30);
    // As the driver's `call` sends it: straight to the hazard's own operation.
    const float sentAt = Time::time();
    const Seen seen = watch(c, 6, [&] {
        switch (c.kind) {
            case ScheduledHazard::Helicopter: HeliManager::instance->ShowHeliCopter(); break;
            case ScheduledHazard::Train: TrainManager::instance->SendTrain(); break;
            case ScheduledHazard::PoliceCar: PoliceCarManager::instance->SendPoliceCar(); break;
        }
    });
    ASSERT_TRUE(seen.sign) << "no " << c.name << " sign";
    ASSERT_TRUE(seen.sound) << "no " << c.sound;
    EXPECT_NEAR(*seen.sign, sentAt, 1e-4f) << "the sign comes with the send";
    EXPECT_NEAR(*seen.sound, sentAt, 1e-4f) << "the sound comes with the send";
}

INSTANTIATE_TEST_SUITE_P(
    Hazards, GameplayWarningsTest,
    ::testing::Values(HazardCase{"police car", ScheduledHazard::PoliceCar, "PoliceWarningSign", "siren"},
                      HazardCase{"train", ScheduledHazard::Train, "TrainWarningSign", "horn"},
                      HazardCase{"helicopter", ScheduledHazard::Helicopter, "HeliWarningSign", "rotor"}),
    [](const auto& param) {
        std::string n = param.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

class GameplayWarningsWithdrawnTest : public WarningsWorld {};

// A police car the tank power refuses at its send never comes: its sign does not stay
// up promising one.
TEST_F(GameplayWarningsWithdrawnTest, APoliceCarTheTankRefusesTakesItsSignDown) {
    ItemsSpawnManager& s = startRun(ScheduledHazard::PoliceCar);
    s.NextTimeToSendPoliceCar = Time::time() + 2;
    s.SendPoliceCarRate = 1.f / 30;
    frames(75);
    ASSERT_TRUE(signUp("PoliceWarningSign"));
    ASSERT_NE(TankManager::instance, nullptr);
    TankManager::instance->canShoot = true;
    frames(60);
    EXPECT_FALSE(signUp("PoliceWarningSign")) << "the sign promises a police car that will not come";
    EXPECT_FALSE(live(PoliceCarManager::instance->PoliceCarObject).activeSelf());
}

}  // namespace
}  // namespace lr::test
