// The level objective: the table and its texts, the banner's entry, the first-frame
// reset ahead of the run's entry, each check's progress bar and the clear it starts.
#include "run/level_progress_manager.h"

#include "hazards/ramps_manager.h"
#include "hazards/tank_manager.h"
#include "platform/kits/racing.h"
#include "run/detail/level_table.h"
#include "run/items_spawn_manager.h"
#include "run/level_manager.h"
#include "scenes/scene_widgets.h"
#include "shell/flow_world.h"
#include "vehicle/coin.h"
#include "vehicle/coins_manager.h"
#include "vehicle/nitro_manager.h"
#include "vehicle/player_car.h"

#include <functional>
#include <set>

namespace lr {
// Declared by hand so that the wrapper below can call the builder; the parameter list must match
// the definition, or the link fails.
void buildGameplayScene();
}

namespace lr::test {
namespace {

// Calls the objective's set-up where the run's entry does, for as long as the run's
// entry does not do so itself.
class EntryStandIn final : public Component {
public:
    // The checkPorgress test keeps the set-up from running again once an entry has switched the
    // checks on. A level outside the table leaves the flag false, so there this call is still
    // made. An unset mode reads as 1 and is left alone.
    void start() override {
        LevelProgressManager* p = LevelProgressManager::instance;
        if (p && !p->checkPorgress && Prefs::getInt("CurrentMode", 1) == 2) p->SetCurrentLevelObjective();
    }
};

void buildGameplayWithObjectives() {
    ConstructionScope scope;
    buildGameplayScene();
    Object* root = Engine::current().findAll("Gameplay").front();
    Object::create("EntryStandIn", root).addComponent<EntryStandIn>();
}

class ObjectivesTest : public FlowTest {
public:  // the case tables below call the helpers
    ObjectivesTest() {
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("FirstTime", 2);
        Prefs::setInt("CurrentMode", 2);
        LevelManager::isrestart = false;
        engine.registerScene(kSceneGameplay, "Gameplay", buildGameplayWithObjectives);
    }

    // Stores the level before loading, then runs one frame so that the start methods have set the
    // objective up. It throws where the tests would assert, because a fatal gtest assertion can't
    // be used in a function that returns a value. Each call loads the scene anew, so take the
    // returned reference again after every call and don't keep an old one.
    LevelProgressManager& enterLevel(int level) {
        Prefs::setInt("CurrentLevel", level);
        engine.loadSceneImmediate(kSceneGameplay);
        frames(1);
        if (!LevelProgressManager::instance || !LevelManager::instance) throw std::runtime_error("no run");
        return *LevelProgressManager::instance;
    }
    LevelManager& run() { return *LevelManager::instance; }
    // Runs past the count-down and uses the log line as proof that play began. A failed assertion
    // here leaves only this helper, and the calling test carries on.
    void startPlay() {
        advance(4.5);
        ASSERT_TRUE(Log::contains("Start Game Called"));
    }
    bool cleared() { return run().isLevelCleared; }
    /// After a clear: true if no second clear starts within these frames (each clear
    /// stores the level it cleared).
    bool noSecondClear(int framesToWatch) {
        // No level is numbered -1, so the mark survives only if nothing stores a cleared level
        // during the watch. It also overwrites the level stored by the first clear, so read that
        // value before calling this.
        Prefs::setInt("levelWiseIndex", -1);
        frames(framesToWatch);
        return Prefs::getInt("levelWiseIndex", -1) == -1;
    }
    /// Frames until the level is cleared; false if `limit` frames pass first.
    bool framesUntilCleared(int limit) {
        // The flag is tested before each frame, so a level that is already cleared returns true
        // without running one.
        for (int i = 0; i < limit && !cleared(); ++i) frames(1);
        return cleared();
    }
    float fill(const LevelProgressManager& p) { return live(p.CurrentLevelProgressBar).fillAmount(); }
    bool bannerShown(const LevelProgressManager& p) { return live(p.CurrentLevelPanel).activeInHierarchy(); }
    /// Moves the car (and so its player record) this many metres up the road.
    void driveAhead(float metres) {
        // The distance is measured from the player record, so that is what is moved, not the car's
        // own object. The frames afterwards let the checks see the new position before the caller
        // looks at the bar.
        PlayerHandler& record = live(PlayerCar::instance->playerHandler);
        record.transform().setPosition(record.transform().position() + Vec3(0, 0, metres));
        frames(2);
    }
};

// ---- The table and its texts -----------------------------------------------------------------

TEST(LevelTable, TextsFollowTheTableAndOtherLevelsGetTheStandIn) {
    using level_table::ObjectiveKind;
    const std::vector<std::string> texts = level_table::objectiveTexts();
    ASSERT_EQ(texts.size(), 40u);
    std::set<int> tankLevels, noHeliLevels;
    for (int level = 1; level <= 40; ++level) {
        SCOPED_TRACE(level);
        const level_table::LevelObjective* o = level_table::objectiveOf(level);
        ASSERT_NE(o, nullptr);
        // Levels count from 1 and the list from 0, so level 1 is texts[0] and level 40 is
        // texts[39].
        EXPECT_EQ(level_table::objectiveText(level), texts[static_cast<std::size_t>(level - 1)]);
        if (o->tank) tankLevels.insert(level);
        if (o->noHelicopter) noHeliLevels.insert(level);
        EXPECT_EQ(o->kind == ObjectiveKind::TankMission, o->noHelicopter);
    }
    // Level 1 has a tank but is missing from the second set: its objective is to drive 1 km, so
    // the tank is there without being the mission and helicopters stay allowed. The other six are
    // tank missions and have both flags.
    EXPECT_EQ(tankLevels, (std::set<int>{1, 2, 10, 16, 22, 30, 36}));
    EXPECT_EQ(noHeliLevels, (std::set<int>{2, 10, 16, 22, 30, 36}));

    struct Case {
        int level;
        const char* text;
    };
    // The cases pin the wording at its edges: "1 time" against "2 times", and 1.5 KM keeping its
    // fraction while 1 KM and 10 KM show none.
    for (const Case c : {Case{1, "Drive 1 KM"}, Case{2, "Destroy 5 cars with the tank"}, Case{3, "Survive 30 seconds"},
                         Case{4, "Collect 5 coins"}, Case{5, "Drive 1.5 KM without collecting coins"},
                         Case{6, "Use nitro 1 time"}, Case{12, "Use nitro 2 times"}, Case{35, "Survive 105 seconds"},
                         Case{37, "Drive 10 KM without collecting coins"}, Case{40, "Collect 40 coins"}})
        EXPECT_EQ(level_table::objectiveText(c.level), c.text) << c.level;

    // 0 and 41 lie just outside the table's range of 1 to 40. The lookup answers with null there,
    // so callers must test the pointer, while the text function still returns something to show.
    for (int level : {0, -3, 41, 1000}) {
        EXPECT_EQ(level_table::objectiveOf(level), nullptr) << level;
        EXPECT_EQ(level_table::objectiveText(level), level_table::fallbackText()) << level;
    }
}

// ---- The first frame and the entry ---------------------------------------------------------

TEST(LevelProgressOrder, RunsAheadOfTheRunController) {
    // The lower priority value runs first.
    EXPECT_LT(LevelProgressManager().executionPriority(), LevelManager().executionPriority());
}

// A stand-in for the run's entry, created before the objective, still finds its set-up
// intact after the first frame: the reset ran first.
class ObjectiveFirstFrame : public WorldTest {};

class EarlyEntry final : public Component {
public:
    // Does the set-up from a start method, as the run's entry would. If the objective's own reset
    // came later, it would wipe out what this call had just done.
    void start() override {
        if (LevelProgressManager* p = LevelProgressManager::instance) p->SetCurrentLevelObjective();
    }
};

TEST_F(ObjectiveFirstFrame, TheResetRunsBeforeTheRunsEntryWhateverTheCreationOrder) {
    // This fixture adds no reset of its own, so the test clears the preferences at both ends to
    // keep the saved level out of other tests.
    Prefs::resetForTests();
    Prefs::setInt("CurrentLevel", 7);
    {
        ConstructionScope scope;
        Object::create("Entry").addComponent<EarlyEntry>();
        Object& holder = Object::create("Objective");
        // No scene builder runs here, so the texts, panel and text label are wired by hand. All of
        // them are in place before the first frame, when the set-up reads them.
        auto& p = holder.addComponent<LevelProgressManager>();
        p.LevelObjectivesStrings = level_table::objectiveTexts();
        Object& panel = Object::create("Panel", &holder);
        p.CurrentLevelPanel = &panel;
        p.CurrentLevelObjectiveText = &Object::create("Text", &panel).addComponent<UiText>();
    }
    frames(1);
    LevelProgressManager& p = *LevelProgressManager::instance;
    EXPECT_TRUE(p.checkPorgress);
    EXPECT_TRUE(live(p.CurrentLevelPanel).activeSelf());
    EXPECT_EQ(live(p.CurrentLevelObjectiveText).text, "Drive 2 KM");
    Prefs::resetForTests();
}

TEST_F(ObjectivesTest, TheObjectiveHoldsOverItsBackdropThenMovesOntoTheBanner) {
    LevelProgressManager& p = enterLevel(9);
    EXPECT_TRUE(bannerShown(p));
    EXPECT_TRUE(p.checkPorgress);
    EXPECT_EQ(live(p.CurrentLevelObjectiveText).text, "Survive 45 seconds");
    UiRect& rect = live(p.ObjectiveText);
    UiImage& bg = live(p.CurrentObjectiveBG);
    const Vec2 startPos = rect.anchoredPosition;
    const float startBgAlpha = bg.alpha();
    // The start values must differ from the resting ones. Otherwise the checks for position 0 and
    // scale 1 further down would pass without any movement.
    EXPECT_NE(startPos, Vec2(0));
    EXPECT_GT(rect.transform().localScale().x, 1.f);

    advance(3.9);
    EXPECT_EQ(rect.anchoredPosition, startPos) << "a 4 s hold first";
    EXPECT_FLOAT_EQ(bg.alpha(), startBgAlpha);
    // 3.9 s and 1.2 s make 5.1 s, which is past the 4 s hold and the move that follows it.
    advance(1.2);
    EXPECT_EQ(rect.anchoredPosition, Vec2(0));
    EXPECT_EQ(rect.transform().localScale(), Vec3(1));
    EXPECT_FLOAT_EQ(bg.alpha(), 0);
    EXPECT_FALSE(bg.enabled());
    EXPECT_TRUE(bannerShown(p)) << "the banner stays for the run";
}

TEST_F(ObjectivesTest, ASavedLevelAbove40ShowsNoObjectiveAndChecksNothing) {
    LevelProgressManager& p = enterLevel(41);
    EXPECT_FALSE(bannerShown(p));
    EXPECT_FALSE(p.checkPorgress);
    EXPECT_EQ(live(p.CurrentLevelObjectiveText).text, "");
    EXPECT_FALSE(live(run().nextButton).activeSelf());
    EXPECT_EQ(p.objectiveTextOf(41), level_table::fallbackText()) << "the failure line's text";
    startPlay();
    // Both values are far beyond targets in the table, such as the 105 seconds of level 35 or the
    // 30 cars of level 36, so a check wrongly left running would clear the level.
    run().timeTookFloat = 10000;
    run().DestroyedCars = 1000;
    frames(10);
    EXPECT_FALSE(cleared());
}

TEST_F(ObjectivesTest, TextsMissingFromTheSceneFallBackWithALogLine) {
    LevelProgressManager& p = enterLevel(3);
    // Two entries remain, at indexes 0 and 1. Level 2 still finds its text, while level 3 needs
    // index 2 and falls back, even though the table itself knows that level.
    p.LevelObjectivesStrings.resize(2);
    EXPECT_EQ(p.objectiveTextOf(2), level_table::objectiveText(2));
    EXPECT_EQ(p.objectiveTextOf(3), level_table::fallbackText());
    EXPECT_TRUE(Log::contains("LevelObjectivesStrings has no entry for level 3"));
    EXPECT_EQ(p.objectiveTextOf(0), level_table::fallbackText());
    EXPECT_EQ(p.objectiveTextOf(-5), level_table::fallbackText());
}

TEST_F(ObjectivesTest, AnEndlessRunShowsNoBannerAndNeverClears) {
    // Replaces the fixture's mode 2 and has to come before the load. Level 3 is chosen because
    // 1000 s would meet its 30 s target at once if the mode were ignored.
    Prefs::setInt("CurrentMode", 1);
    LevelProgressManager& p = enterLevel(3);
    EXPECT_FALSE(bannerShown(p));
    EXPECT_FALSE(p.checkPorgress);
    startPlay();
    run().timeTookFloat = 1000;
    frames(10);
    EXPECT_FALSE(cleared());
}

// ---- The checks ----------------------------------------------------------------------------------

TEST_F(ObjectivesTest, LevelThreesClockStandsStillThroughAPause) {
    LevelProgressManager& p = enterLevel(3);
    while (run().timeTookFloat < 15) frames(1);
    // 15 of 30 seconds is 0.5. The tolerance of 0.002 stands for 0.06 s, which leaves room for the
    // frame that carries the clock past 15.
    EXPECT_NEAR(p.Progress, 0.5f, 0.002f) << "the clock counts from entry, count-down included";
    EXPECT_FLOAT_EQ(fill(p), p.Progress);

    run().Pause();
    // The 20 s that follow would take a running clock from about 15 to 35 and clear the level, so
    // unchanged values show that the pause really holds it.
    const float held = run().timeTookFloat;
    const float shown = p.Progress;
    advance(20);
    EXPECT_FLOAT_EQ(run().timeTookFloat, held);
    EXPECT_FLOAT_EQ(p.Progress, shown);
    EXPECT_FALSE(cleared());

    // The loop gives up at 31 s on the clock, so a missing clear ends in a failed expectation.
    run().Resume();
    while (!cleared() && run().timeTookFloat < 31) frames(1);
    EXPECT_TRUE(cleared());
    EXPECT_GE(run().timeTookFloat, 30.f);
    EXPECT_LT(run().timeTookFloat, 30.06f) << "cleared at the first step at 30 s or more";
    EXPECT_LT(p.Progress, 1.f) << "the bar is not drawn at the step that meets it";
}

TEST_F(ObjectivesTest, CountedObjectivesShowWholePercentSteps) {
    struct Case {
        int level;
        int coins;
        float shown;
    };
    // Shares are rounded down to a whole percent: 1 of 15 is 0.0667 and shows 0.06, and 14 of 15
    // is 0.933 and shows 0.93. 3 of 5 and 7 of 10 are exact percents and must not lose one to
    // float rounding.
    for (const Case c : {Case{14, 1, 0.06f}, Case{14, 14, 0.93f}, Case{4, 3, 0.6f}, Case{8, 7, 0.7f}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.coins << " coins");
        LevelProgressManager& p = enterLevel(c.level);
        CoinsManager::instance->coinsCollected = c.coins;
        frames(2);
        EXPECT_FLOAT_EQ(p.Progress, c.shown);
        EXPECT_FLOAT_EQ(fill(p), c.shown);
        EXPECT_FALSE(cleared());
    }
}

TEST_F(ObjectivesTest, ATargetOfZeroOrLessCountsAsMetAtOnce) {
    LevelProgressManager& p = enterLevel(41);  // no check of its own
    // The checks are called directly, on a level that runs none itself, so only the called one can
    // raise the flag. The lambdas hold p by reference, which works because the scene is not loaded
    // again inside this test.
    const std::vector<std::pair<const char*, std::function<void()>>> checks{
        {"coins", [&] { p.CheckForCoinsCollected(0); }},
        {"tank", [&] { p.CheckForTankMission(-2); }},
        {"time", [&] { p.CheckForTimeSpent(0); }},
        {"distance", [&] { p.CheckForDistanceCovered(0); }},
        {"no coins", [&] { p.CheckForDriveWithoutCollectingCoins(-1.5f); }},
        {"nitro", [&] { p.ChekcForUseNitroXTimes(0); }},
    };
    // With -3 coins and a target of 0, a plain "count >= target" would be false, yet the objective
    // still has to count as met.
    CoinsManager::instance->coinsCollected = -3;  // coins lost to rear-end hits
    for (const auto& [name, check] : checks) {
        SCOPED_TRACE(name);
        // Lowered before each check, or the clear from the one before would make the rest pass.
        run().isLevelCleared = false;
        check();
        frames(8);  // the nitro objective waits 0.1 s of real time
        EXPECT_TRUE(cleared());
        // Dividing by a target of 0 would give infinity or NaN, and that must not reach the bar.
        EXPECT_TRUE(std::isfinite(p.Progress));
    }
}

// Each objective kind, met in the real scene, starts the clear exactly once.
TEST_F(ObjectivesTest, EachKindOfObjectiveStartsTheClearOnce) {
    struct Case {
        int level;
        bool afterStart;  // needs the hazard schedule, which play starts
        std::function<void(ObjectivesTest&)> meet;
    };
    // Each action just meets its target: 1001 m for 1 km, 1501 m for 1.5 km, and exact counts
    // elsewhere. Level 5 also picks up coins first, to show that they don't stop its clear.
    const std::vector<Case> cases{
        {1, false, [](ObjectivesTest& t) { t.driveAhead(1001); }},
        {5, false, [](ObjectivesTest& t) {
             CoinsManager::instance->coinsCollected = 3;
             CoinLinks::setCoinCollected();
             t.driveAhead(1501);
         }},
        {3, false, [](ObjectivesTest& t) { t.run().timeTookFloat = 30; }},
        {4, false, [](ObjectivesTest&) { CoinsManager::instance->coinsCollected = 5; }},
        {6, false, [](ObjectivesTest&) { NitroManager::instance->NitroUsed = 1; }},
        {2, true, [](ObjectivesTest& t) { t.run().DestroyedCars = 5; }},
        {36, true, [](ObjectivesTest& t) { t.run().DestroyedCars = 30; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelProgressManager& p = enterLevel(c.level);
        if (c.afterStart) startPlay();
        else frames(5);
        // Makes sure that entering the level, or starting play, has not met the objective already,
        // so the clear that follows comes from the action.
        EXPECT_FALSE(cleared());
        c.meet(*this);
        EXPECT_TRUE(framesUntilCleared(20));
        EXPECT_EQ(Prefs::getInt("levelWiseIndex", -1), c.level);
        EXPECT_TRUE(live(run().LevelClearPanel).activeInHierarchy());
        // Must stay after the check of the stored level, because it replaces that value with -1.
        EXPECT_TRUE(noSecondClear(20));
        if (c.level == 5) {
            EXPECT_TRUE(p.coinCollected) << "coins do not matter to this objective";
        }
    }
}

TEST_F(ObjectivesTest, DistanceProgressIsAContinuousFraction) {
    LevelProgressManager& p = enterLevel(17);  // 3.5 km without coins
    driveAhead(700);
    // 700 m of 3500 m is 0.2. Distance is not cut to whole percents as the counts are, so a
    // tolerance is needed; 0.001 stands for 3.5 m.
    EXPECT_NEAR(p.Progress, 0.2f, 0.001f);
    EXPECT_FALSE(cleared());
}

TEST_F(ObjectivesTest, LevelTwoCountsTheTankMissionOnlyWhileTheScheduleLives) {
    LevelProgressManager& p = enterLevel(2);
    advance(1);
    EXPECT_TRUE(TankManager::instance->canShoot) << "the tank shell during the count-down";
    EXPECT_EQ(ItemsSpawnManager::instance, nullptr) << "the schedule's object is shown at play";
    // 4 of 5 cars would show 0.8 if the check ran, so a bar at 0 proves that it is waiting for the
    // schedule.
    run().DestroyedCars = 4;
    frames(3);
    EXPECT_FLOAT_EQ(p.Progress, 0) << "no schedule yet: the whole check waits";

    run().DestroyedCars = 0;
    startPlay();
    ItemsSpawnManager& schedule = *ItemsSpawnManager::instance;
    // Raised by hand so that the next frame's check has something to lower: level 2 allows no
    // helicopter.
    schedule.IsSendHeli = true;
    // The tank has been firing since play began; set the count the check is to see.
    run().DestroyedCars = 4;
    frames(1);
    EXPECT_FALSE(schedule.IsSendHeli);
    EXPECT_FLOAT_EQ(p.Progress, 0.8f);
    EXPECT_FLOAT_EQ(fill(p), 0.8f);
    EXPECT_FALSE(cleared());
    run().DestroyedCars = 5;
    EXPECT_TRUE(framesUntilCleared(3));
}

TEST_F(ObjectivesTest, LevelTwoWithoutItsScheduleCanNeverBeCleared) {
    enterLevel(2);
    startPlay();
    // The frame after destroy() lets the removal take effect, so that instance is null before the
    // count is raised.
    ItemsSpawnManager::instance->gameObject().destroy();
    frames(1);
    ASSERT_EQ(ItemsSpawnManager::instance, nullptr);
    run().DestroyedCars = 50;
    // Lowered by hand, so that finding it true again proves the check set it, even though the
    // count of 50 against a target of 5 is ignored.
    TankManager::instance->canShoot = false;
    frames(30);
    EXPECT_FALSE(cleared());
    EXPECT_TRUE(TankManager::instance->canShoot) << "the tank is still given at every step";
}

TEST_F(ObjectivesTest, TheNitroBarFillsWhenTheBoostEndsAndTheClearFollowsShortlyAfter) {
    LevelProgressManager& p = enterLevel(6);
    startPlay();
    NitroManager& nitro = *NitroManager::instance;
    nitro.ApplyNitro();
    advance(2);
    EXPECT_TRUE(nitro.isNitro);
    EXPECT_FLOAT_EQ(p.Progress, 0) << "a nitro counts when it ends";

    // Stops the loop after 600 frames if the boost never ends, and the expectations below then
    // fail.
    int guard = 0;
    while (p.Progress < 1 && guard++ < 600) frames(1);
    EXPECT_EQ(nitro.NitroUsed, 1);
    EXPECT_FLOAT_EQ(fill(p), 1) << "drawn at the step that meets it";
    EXPECT_FALSE(cleared());
    // Taken on the frame that filled the bar. The wait runs on real time, so it is measured with
    // the unscaled clock; the tolerance of 0.034 s is about two frames at 60 a second.
    const double metAt = Time::unscaledTime();
    ASSERT_TRUE(framesUntilCleared(30));
    EXPECT_NEAR(Time::unscaledTime() - metAt, 0.1, 0.034);
    EXPECT_TRUE(noSecondClear(20)) << "one clear, however many waits were started";
}

TEST_F(ObjectivesTest, TwoNitrosOnLevelTwelveShowHalfAfterTheFirst) {
    LevelProgressManager& p = enterLevel(12);
    NitroManager::instance->NitroUsed = 1;
    frames(2);
    // 1 of 2 nitros is 0.5, so the bar moves but the level stays open.
    EXPECT_FLOAT_EQ(p.Progress, 0.5f);
    EXPECT_FALSE(cleared());
}

TEST_F(ObjectivesTest, LevelStartSettingsShrinksItsObjectThenAsksForARampOnLevelOneOnly) {
    for (int level : {1, 4}) {
        SCOPED_TRACE(level);
        Log::clearCapture();
        LevelProgressManager& p = enterLevel(level);
        p.LevelStartSettings();
        // The ramp's warning sign is what the player sees of the request.
        auto signShown = [] {
            // A missing manager or sign counts as "not shown", so the lambda can be called at any
            // moment of the scene.
            const RampsManager* ramps = RampsManager::instance;
            const Object* sign = ramps ? ramps->RampsWarningSign.get() : nullptr;
            return sign && sign->activeSelf();
        };
        // The shrink takes 4 s, so 3.9 s is just before its end and 4.2 s just after. On level 4
        // the object keeps its size and no sign appears.
        advance(3.9);
        EXPECT_FALSE(signShown());
        advance(0.3);
        EXPECT_EQ(signShown(), level == 1);
        EXPECT_EQ(p.transform().localScale() == Vec3(0), level == 1);
    }
}

// Nothing calls LevelStartSettings by hand here: the scene starts it where play starts,
// after the count-down. Level 1 shrinks the objective's object over 4 s and then asks
// for a ramp, which lands 1 s after its sign; other levels and endless runs (whatever
// level is saved) send none so early.
TEST_F(ObjectivesTest, PlayStartsLevelOnesStartSettingsFromTheScene) {
    struct Case {
        int mode;
        int level;
        bool ramp;
    };
    for (const Case c : {Case{2, 1, true}, Case{2, 3, false}, Case{1, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
        // Without this, the wait for "Start Game Called" would find the line left by the previous
        // case and stop at once.
        Log::clearCapture();
        Prefs::setInt("CurrentMode", c.mode);
        Prefs::setInt("CurrentLevel", c.level);
        engine.loadSceneImmediate(kSceneGameplay);
        frames(1);
        // Steps frame by frame to stop where play begins. startPlay runs a fixed 4.5 s and may
        // overshoot, which would shift the timings measured below.
        for (int i = 0; i < 600 && !Log::contains("Start Game Called"); ++i) frames(1);
        ASSERT_TRUE(Log::contains("Start Game Called"));
        Object& holder = only("LevelProgressManager");
        EXPECT_GT(holder.transform.localScale().x, 0.99f) << "it begins with play";
        auto signShown = [] {
            const RampsManager* ramps = RampsManager::instance;
            const Object* sign = ramps ? ramps->RampsWarningSign.get() : nullptr;
            return sign && sign->activeSelf();
        };
        auto ramps = [this] { return engine.findAll("Ramp").size(); };

        advance(2);
        // Half of the 4 s shrink has passed, so the scale should be near 0.5; the bounds of 0.4
        // and 0.6 leave room for frame steps. Without a ramp it stays at full size.
        EXPECT_EQ(holder.transform.localScale().x < 0.6f, c.ramp) << holder.transform.localScale().x;
        EXPECT_GT(holder.transform.localScale().x, c.ramp ? 0.4f : 0.99f);
        advance(1.9);
        EXPECT_FALSE(signShown());
        // Now 4.1 s into play: the shrink is done and the sign is up, but the ramp has not landed
        // yet.
        advance(0.2);
        EXPECT_EQ(signShown(), c.ramp);
        EXPECT_EQ(holder.transform.localScale() == Vec3(0), c.ramp);
        EXPECT_EQ(ramps(), 0u);
        // At 5.1 s the second of warning is over, so the sign has gone and the ramp is in the
        // scene.
        advance(1);
        EXPECT_FALSE(signShown());
        ASSERT_EQ(ramps(), c.ramp ? 1u : 0u);
        if (c.ramp) {
            const float ahead = engine.findAll("Ramp").front()->transform.position().z -
                                PlayerCar::instance->transform().position().z;
            EXPECT_GT(ahead, 0) << "the ramp is placed ahead of the car";
        }
    }
}

}  // namespace
}  // namespace lr::test
