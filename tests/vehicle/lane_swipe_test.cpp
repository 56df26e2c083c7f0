// Swipes on the road of the real gameplay scene, on a phone's screen (390 x 844), sent as
// a finger makes them through the driver's `swipe`: a quick sideways swipe is a tap of its
// side's lane button, a short, steep or slow one is nothing, one that starts on a button
// is that button's; and only a lane button that is shown and takes touches answers, so
// the tutorial's prompts keep their meaning.
#include "app/desktop/driver.h"

#include "platform/kits/racing.h"
#include "run/items_spawn_manager.h"
#include "shell/flow_world.h"
#include "vehicle/controller_manager.h"
#include "vehicle/lane_swipe.h"
#include "vehicle/player_car.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>

namespace lr::test {
namespace {

constexpr float kPrompt = 0.001f;

class LaneSwipeTest : public FlowTest {
protected:
    LaneSwipeTest() {
        DriverOptions o;
        o.startScene = -1;
        driver = std::make_unique<Driver>(engine, o);
        send("screen 390 844");
    }

    nlohmann::json send(const std::string& line) {
        const nlohmann::json r = nlohmann::json::parse(driver->handle(line));
        EXPECT_EQ(r.value("ok", false), true) << line << ": " << r.dump();
        return r;
    }
    void swipe(Vec2 from, Vec2 to, double seconds) {
        send(fmt::format("swipe {} {} {} {} {}", from.x, from.y, to.x, to.y, seconds));
    }
    ControllerManager& controls() { return live(Weak<ControllerManager>(ControllerManager::instance)); }
    PlayerCar& car() { return live(Weak<PlayerCar>(PlayerCar::instance)); }
    Object& laneButton(bool right) { return live(right ? controls().RightOwn : controls().LeftOwn).gameObject(); }
    Vec2 centreOf(Object& o) {
        const Vec4 r = live(Weak<UiRect>(o.getComponent<UiRect>())).screenRect();
        return {r.x + r.z / 2, r.y + r.w / 2};
    }
    /// A point of the road in the screen's middle, where no widget takes a touch.
    Vec2 road(float x) {
        const Vec2 p{x, Screen::refHeight() * 0.45f};
        EXPECT_EQ(UiInput::hitTest(p).target, nullptr) << "the road at (" << p.x << ", " << p.y << ") is covered";
        return p;
    }
    void putCarInLane(int lane) {
        car().x = lane;
        Vec3 p = car().transform().position();
        p.x = car().possibleXMovements[static_cast<std::size_t>(lane)];
        car().transform().setPosition(p);
    }

    std::unique_ptr<Driver> driver;
};

// A returning player's run, its count-down over: the lane buttons are up and take touches.
// The road is cleared of traffic and the hazard schedule, so nothing but a swipe moves the car.
class RoadSwipeTest : public LaneSwipeTest {
protected:
    RoadSwipeTest() {
        prepareCampaignRun();
        engine.loadSceneImmediate(kSceneGameplay);
        for (int i = 0; i < 60 * 30 && !(ControllerManager::instance && controls().canUseControls); ++i) frames(1);
        if (!controls().canUseControls) throw std::runtime_error("the count-down never started the run");
        if (ItemsSpawnManager* schedule = ItemsSpawnManager::instance) schedule->gameObject().setActive(false);
        if (TrafficPool* pool = live(Weak<LevelManager>(LevelManager::instance)).trafficPooling.get())
            pool->setEnabled(false);
        std::vector<TrafficCar*> traffic;
        TrafficCar::findAll(traffic);
        for (TrafficCar* t : traffic) t->gameObject().setActive(false);
        advance(0.6);  // the buttons grow into view
    }
};

struct SwipeCase {
    const char* what;
    Vec2 from, to;  // x on the road's row, or a lane button's centre when onButton is set
    double seconds;
    int lanes;  // the car's move, from lane 2
    int onButton = 0;  // 1: from the right button's centre, -1: the left's
    bool rightLocked = false;  // the right button shown but not interactable
};

TEST_F(RoadSwipeTest, AQuickSidewaysSwipeIsATapOfItsSidesLaneButton) {
    const float up = 120, far = 400;
    const SwipeCase cases[] = {
        {"a quick swipe right", {340, 0}, {740, 0}, 0.2, +1},
        {"a quick swipe left", {740, 0}, {340, 0}, 0.2, -1},
        {"a thumb's slanted flick", {340, 0}, {640, up}, 0.15, +1},
        {"a swipe across the whole road: still one lane", {60, 0}, {1020, 0}, 0.3, +1},
        {"just past the distance", {540, 0}, {540 - LaneSwipe::kMinDistance - 2, 0}, 0.1, -1},
        {"too short: a tap's wobble", {540, 0}, {540 + LaneSwipe::kMinDistance - 20, 0}, 0.1, 0},
        {"too steep: a scroll", {540, 0}, {740, far}, 0.2, 0},
        {"too slow: a drag", {340, 0}, {740, 0}, 1.5, 0},
        {"from the left button rightward: the button's own press", {0, 0}, {600, 0}, 0.2, -1, -1},
        {"from the right button leftward: the button's own press", {0, 0}, {-600, 0}, 0.2, +1, +1},
        {"the right button not interactable", {340, 0}, {740, 0}, 0.2, 0, 0, true},
    };
    const float row = road(540).y;
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.what);
        putCarInLane(2);
        advance(0.3);
        UiButton& right = live(Weak<UiButton>(laneButton(true).getComponent<UiButton>()));
        right.interactable = !c.rightLocked;
        Vec2 from{c.from.x, row}, to{c.to.x, row + c.to.y};
        if (c.onButton) {
            from = centreOf(laneButton(c.onButton > 0));
            to = from + c.to;
        } else {
            road(from.x);
        }
        swipe(from, to, c.seconds);
        EXPECT_EQ(car().x, 2 + c.lanes);
        EXPECT_FALSE(controls().IncresingX || controls().DecreasingX) << "a swipe holds no button down";
        right.interactable = true;
    }
    advance(2.5);
    EXPECT_EQ(car().x, 2) << "nothing moves after the last swipe";
}

// A fresh install's first level: before the run and in the fuel intro the lane buttons are
// hidden, so swipes move nothing; at the right prompt only a swipe right answers it, and
// at the left prompt a swipe left ends it as the left button's press does.
TEST_F(LaneSwipeTest, TheTutorialsPromptsHearOnlyTheSwipeOfTheButtonTheyShow) {
    Prefs::setInt("dailyon", 0);
    LevelManager::isrestart = false;
    engine.loadSceneImmediate(kSceneGameplay);
    frames(1);
    advance(1.0);
    const float row = Screen::refHeight() * 0.45f;
    swipe({340, row}, {740, row}, 0.2);  // the cover and the count-down: no lane buttons yet
    EXPECT_EQ(car().x, 2);
    advance(3.5);
    ASSERT_TRUE(Log::contains("Starting FTUE"));
    swipe(road(340), road(740), 0.2);  // the fuel intro: both hidden
    EXPECT_EQ(car().x, 2);

    advance(4.6);
    FTUEManager& ftue = live(Weak<FTUEManager>(FTUEManager::instance));
    ASSERT_TRUE(ftue.canmovedRightFirstTime) << "at the right prompt";
    ASSERT_FLOAT_EQ(Time::timeScale(), kPrompt);
    swipe(road(740), road(340), 0.2);
    EXPECT_EQ(car().x, 2) << "the left button is not shown yet";
    EXPECT_FLOAT_EQ(Time::timeScale(), kPrompt) << "the prompt still waits";
    swipe(road(340), road(740), 0.2);
    EXPECT_EQ(car().x, 3);
    EXPECT_TRUE(ftue.hasMovedRight);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the swipe answered the prompt";

    advance(3.2);
    ASSERT_TRUE(ftue.canMoveLeftFirstTime) << "at the left prompt";
    ASSERT_FLOAT_EQ(Time::timeScale(), kPrompt);
    swipe(road(340), road(740), 0.2);
    EXPECT_EQ(car().x, 4) << "the right button is still shown: it moves the car, as its press would";
    EXPECT_FALSE(ftue.hasMovedLeft);
    EXPECT_FLOAT_EQ(Time::timeScale(), kPrompt) << "but the left prompt waits on";
    swipe(road(740), road(340), 0.2);
    EXPECT_EQ(car().x, 3);
    EXPECT_TRUE(ftue.hasMovedLeft);
    EXPECT_EQ(Prefs::getInt("FirstTime", 1), 0) << "the tutorial is done";
}

}  // namespace
}  // namespace lr::test
