// Hits as the player sees and hears them in the real gameplay scene: a police catch, a
// train hit and a crash into traffic each put their word and burst on the screen where
// the car was hit, with a sound, while the respawn keeps its own time; the coins a crash
// costs fly off with their count.
#include "hazards/police_car_manager.h"
#include "hazards/train_manager.h"
#include "platform/backends/software/software_renderer.h"
#include "platform/kits/racing.h"
#include "platform/frame/frame_draw_list.h"
#include "platform/render/render.h"
#include "presentation/hit_feedback.h"
#include "run/items_spawn_manager.h"
#include "run/level_manager.h"
#include "shell/flow_world.h"
#include "shell/sound_manager.h"
#include "vehicle/coins_manager.h"
#include "vehicle/fuel_manager.h"
#include "vehicle/player_car.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lr::test {
namespace {

constexpr double kFrame = 1.0 / 60;

class HitFeedbackTest : public FlowTest {
protected:
    HitFeedbackTest() {
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("FirstTime", 2);
        Prefs::setInt("CurrentMode", 1);
        LevelManager::isrestart = false;
        engine.loadSceneImmediate(kSceneGameplay);
        advance(6);
        // Only the hits the test makes: no hazard from the schedule, a full tank.
        if (ItemsSpawnManager* s = ItemsSpawnManager::instance) s->startSpawningItems = false;
        if (FuelManager* fuel = FuelManager::instance) fuel->fuel = 100;
        SoundManager::clearEffectRecord();
    }

    void SetUp() override {
        ASSERT_NE(PlayerCar::instance, nullptr);
        ASSERT_NE(HitFeedback::instance, nullptr) << "the run shows no hit feedback";
    }

    PlayerCar& car() { return *PlayerCar::instance; }
    Object& carObject() { return car().gameObject(); }
    HitFeedback& feedback() { return *HitFeedback::instance; }

    void putCarInLane(int lane) {
        car().x = lane;
        Vec3 p = carObject().transform.position();
        p.x = car().possibleXMovements[static_cast<std::size_t>(lane)];
        carObject().transform.setPosition(p);
    }
    // Frames until the condition holds, at most `seconds`; true when it did.
    bool frameUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    // Where the frame writes this text, in reference units, if it does.
    static std::optional<Vec2> textOnScreen(const std::string& text) {
        DrawList dl;
        buildDrawList(dl);
        for (const DrawCmd& c : dl.cmds())
            if (c.kind == DrawKind::Text && dl.string(c.textIndex) == text && c.color.a > 0.5f)
                return Vec2(c.p[0] + c.p[2] * 0.5f, c.p[1] + c.p[3] * 0.5f);
        return std::nullopt;
    }
    // With LR_SCREENSHOT_DIR set, the frame as a phone shows it is kept there.
    static void keepScreenshot(const std::string& name) {
        const char* dir = std::getenv("LR_SCREENSHOT_DIR");
        if (!dir) return;
        std::string error;
        EXPECT_TRUE(saveScreenshotPng((std::filesystem::path(dir) / name).string(), 540, 960, error)) << error;
    }
    static Vec2 onScreen(const Vec3& world) {
        const Projected p = projectPoint(*Camera::main(), world);
        EXPECT_TRUE(p.visible);
        return {p.x, p.y};
    }

    // A sign just shown at `contact`: active, its word on the screen over the contact,
    // its burst at the contact.
    void expectSignAt(const HitFeedback::Sign& sign, const std::string& word, const Vec3& contact) {
        Object& look = live(sign.look);
        ASSERT_TRUE(look.activeInHierarchy()) << word;
        const Visual* plate = look.getComponent<Visual>();
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->label, word);
        const std::optional<Vec2> at = textOnScreen(word);
        ASSERT_TRUE(at) << word << " is not on the screen";
        const Vec2 above = onScreen(contact + Vec3(0, feedback().SignLift, 0));
        EXPECT_LT(std::abs(at->x - above.x), 60.f) << word;
        EXPECT_LT(std::abs(at->y - above.y), 120.f) << word;
        const Object* burst = look.child(0);
        ASSERT_NE(burst, nullptr);
        const Vec3 b = burst->transform.position();
        EXPECT_NEAR(b.x, contact.x, 0.5f);
        EXPECT_NEAR(b.z, contact.z, 1.5f) << "the burst rides with the car";
        std::vector<Visual*> parts;
        burst->getComponentsInChildren(parts);
        EXPECT_FALSE(parts.empty());
    }
    static bool played(const std::string& clipName) {
        for (const SoundEffectRecord& r : SoundManager::lastEffects(32))
            if (r.clip == -1 && r.name == clipName && !r.muted) return true;
        return false;
    }
    static bool playedEffect(int clip) {
        for (const SoundEffectRecord& r : SoundManager::lastEffects(32))
            if (r.clip == clip) return true;
        return false;
    }

    // From the hit (the frame that ended at `hitAt`, real time) to the car's return.
    double respawnSecondsSince(double hitAt) {
        for (double t = 0; !carObject().activeSelf() && t < 10; t += kFrame) frames(1);
        return engine.unscaledTime() - hitAt;
    }
};

TEST_F(HitFeedbackTest, APoliceCatchShowsBustedAtTheCarAndTheRespawnKeepsItsTime) {
    putCarInLane(2);
    live(Weak<PoliceCarManager>(PoliceCarManager::instance)).SendPoliceCar();
    ASSERT_TRUE(frameUntil([&] { return !carObject().activeSelf(); }, 8)) << "the police never caught the car";
    const double hitAt = engine.unscaledTime();
    const Vec3 contact = carObject().transform.position();
    expectSignAt(feedback().CatchSign, "BUSTED", contact);
    advance(0.3);
    keepScreenshot("hit_feedback_catch.png");
    EXPECT_TRUE(played("busted"));
    EXPECT_NEAR(respawnSecondsSince(hitAt), LevelManager::instance->respawnTime, kFrame + 1e-6);
    advance(1);
    EXPECT_FALSE(live(feedback().CatchSign.look).activeSelf()) << "the sign is gone after its time";
}

TEST_F(HitFeedbackTest, ATrainHitShowsWreckedAtTheCarAndTheRespawnKeepsItsTime) {
    TrainManager& trains = live(Weak<TrainManager>(TrainManager::instance));
    trains.SendTrain();
    putCarInLane(trains.laneNumber);
    ASSERT_TRUE(frameUntil([&] { return !carObject().activeSelf(); }, 8)) << "the train never hit the car";
    const double hitAt = engine.unscaledTime();
    const Vec3 contact = carObject().transform.position();
    expectSignAt(feedback().TrainHitSign, "WRECKED", contact);
    advance(0.3);
    keepScreenshot("hit_feedback_train.png");
    EXPECT_TRUE(played("wrecked"));
    EXPECT_NEAR(respawnSecondsSince(hitAt), LevelManager::instance->respawnTime, kFrame + 1e-6);
}

TEST_F(HitFeedbackTest, ACrashShowsCrashWhereTheCarsMetAndTheLostCoinsFlyOffWithTheirCount) {
    CoinsManager& coins = live(Weak<CoinsManager>(CoinsManager::instance));
    coins.coinsCollected = 25;
    std::vector<TrafficCar*> cars;
    TrafficCar::findAll(cars);
    ASSERT_FALSE(cars.empty());
    const Vec3 p = carObject().transform.position();
    cars[0]->transform().setPosition({p.x, 1.15f, p.z + 4.5f});
    ASSERT_TRUE(frameUntil([&] { return live(feedback().CrashSign.look).activeSelf(); }, 1)) << "no crash shown";
    // The shove has thrown the traffic car on since: the bumpers met at the car's nose,
    // where its rear trigger reached (it was placed 2.1 m ahead of the car's centre).
    const Vec3 contact = carObject().transform.position() + Vec3(0, 0, 2.1f);
    expectSignAt(feedback().CrashSign, "CRASH", contact);
    EXPECT_TRUE(playedEffect(8)) << "the Parts' hit from behind is the crash's sound";

    EXPECT_EQ(coins.coinsCollected, 15);
    Object& lost = live(feedback().CoinsLostSign.look);
    ASSERT_TRUE(lost.activeSelf());
    const Visual* count = lost.getComponent<Visual>();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->label, "-10");
    EXPECT_TRUE(textOnScreen("-10"));
    EXPECT_TRUE(played("coins_lost"));
    keepScreenshot("hit_feedback_crash.png");
    const Vec3 carAt = carObject().transform.position();
    const Vec3 start = lost.transform.position() - carAt;
    advance(0.5);
    const Vec3 later = lost.transform.position() - carObject().transform.position();
    EXPECT_GT(later.y, start.y + 0.5f) << "the coins fly up";
    EXPECT_GT(std::abs(later.x - start.x), 0.5f) << "and off to the side";
    advance(1);
    EXPECT_FALSE(lost.activeSelf());
    EXPECT_FALSE(live(feedback().CrashSign.look).activeSelf());
    EXPECT_TRUE(carObject().activeSelf()) << "a crash costs coins, not a respawn";

    // No coins, no count: a crash with an empty purse loses nothing to show.
    coins.coinsCollected = 0;
    TrafficCar::findAll(cars);
    ASSERT_GE(cars.size(), 2u);
    const Vec3 q = carObject().transform.position();
    cars[1]->transform().setPosition({q.x, 1.15f, q.z + 4.5f});
    ASSERT_TRUE(frameUntil([&] { return live(feedback().CrashSign.look).activeSelf(); }, 1));
    EXPECT_FALSE(lost.activeSelf());
}

}  // namespace
}  // namespace lr::test
