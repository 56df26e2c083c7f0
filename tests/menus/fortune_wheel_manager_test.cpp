// The fortune wheel in the real menu scene: the weighted draw, the sector angles, the
// free-turn countdown on the wall clock, paid and video turns, the 4 s spin and its prize,
// the doubled prize, and damaged saved times.
#include "menus/date_time_text.h"
#include "menus/fortune_wheel_manager.h"
#include "menus/main_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "scenes/menu_wheel.h"
#include "shell/flow_world.h"

#include <array>
#include <climits>
#include <cmath>

namespace lr::test {
namespace {

// Checks the wheel from the inside out: the static draw, angle and easing functions are called
// without a scene, then WheelTest opens the menu and plays whole turns. Saved coins, the daily
// flag and the last free turn are what the manager works from, so the tests write them before the
// scene loads and read them back after a turn. Control runs from a click or a direct TurnWheel
// call, through frames that move the wheel and the wall clock, to the prize. This helper builds
// sectors that carry weights only, in the order given.
std::vector<FortuneWheelSector> sectors(std::initializer_list<int> weights) {
    std::vector<FortuneWheelSector> out;
    for (int w : weights) {
        FortuneWheelSector s;
        s.Probability = w;
        out.push_back(std::move(s));
    }
    return out;
}

// Sector i wins while r is at or below the running sum: 1 to 100 give sector 0, 101 to 200 sector
// 1, 201 to 300 sector 2. The loop stops at 399, one below the total of 400, so the last sector
// gets 99 wins.
TEST(FortuneWheelDraw, FourEqualSectorsOverEveryDraw) {
    const auto four = sectors({100, 100, 100, 100});
    std::array<int, 4> wins{};
    for (long long r = 1; r <= 399; ++r) ++wins[static_cast<std::size_t>(FortuneWheelManager::sectorForDraw(four, r))];
    EXPECT_EQ(wins, (std::array<int, 4>{100, 100, 100, 99}));
}

TEST(FortuneWheelDraw, RunningSumEdgesAndFallback) {
    struct Case {
        std::vector<int> weights;
        long long r;
        int sector;
    };
    // The weights -50 and 10 show why a negative weight must count as 0. Added as it stands, it
    // would leave the sum at -40, r = 1 would never be reached and the fallback would wrongly give
    // sector 0.
    const std::vector<Case> cases = {
        {{100, 100}, 100, 0},  // the running sum reaching r picks the sector
        {{100, 100}, 101, 1},
        {{0, 5, 0}, 1, 1},     // a zero weight is never reached first
        {{-50, 10}, 1, 1},     // a negative weight counts as 0
        {{0, 0}, 1, 0},        // nothing reached: sector 0
    };
    for (const Case& c : cases) {
        std::vector<FortuneWheelSector> s;
        // An initializer_list cannot be made from a vector, so each weight passes through a
        // one-element call and its single sector is taken out.
        for (int w : c.weights) s.push_back(sectors({w}).front());
        EXPECT_EQ(FortuneWheelManager::sectorForDraw(s, c.r), c.sector) << "r " << c.r;
    }
}

// The step is 360 divided by the sector count in whole numbers. Seven sectors give 51, so the last
// one stops at 357 and the lost 3 degrees are not spread over the others.
TEST(FortuneWheelDraw, SectorAnglesAreWholeStepsFromOne) {
    for (int i = 0; i < 7; ++i) EXPECT_EQ(FortuneWheelManager::sectorAngle(i, 7), 51 * (i + 1));
    EXPECT_EQ(FortuneWheelManager::sectorAngle(6, 7), 357);
    EXPECT_EQ(FortuneWheelManager::sectorAngle(3, 4), 360);
    EXPECT_EQ(FortuneWheelManager::sectorAngle(0, 8), 45);
}

TEST(FortuneWheelDraw, SmootherstepEndsAndMiddle) {
    EXPECT_FLOAT_EQ(FortuneWheelManager::smootherstep(0), 0);
    EXPECT_FLOAT_EQ(FortuneWheelManager::smootherstep(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(FortuneWheelManager::smootherstep(1), 1);
    // Input past the end must be clamped. The usual polynomial 6t^5 - 15t^4 + 10t^3 gives about
    // 1.106 at t = 1.2, which would carry the wheel beyond its final angle on a late frame.
    EXPECT_FLOAT_EQ(FortuneWheelManager::smootherstep(1.2f), 1);
}

class WheelTest : public FlowTest {
protected:
    // The menu scene with the wheel built on its canvas. dailyon < 0 leaves the key absent.
    FortuneWheelManager& openWheel(int dailyon, int coins) {
        // Both values are stored before the scene loads, because the manager decides at creation
        // whether a free turn is ready. An absent key stays absent only if no earlier call in the
        // same test has stored it.
        if (dailyon >= 0) Prefs::setInt("dailyon", dailyon);
        Prefs::setInt("Coins", coins);
        engine.loadSceneImmediate(kSceneMainMenu);
        frames(1);
        Object& root = only("MainMenu");
        Object* canvas = root.find("Canvas");
        EXPECT_NE(canvas, nullptr);
        // Builds the wheel only when the scene has none, so there is one panel and one manager
        // behind the instance pointer.
        if (!canvas->find("SpinPanel")) buildMenuWheel(*canvas, root, *MainManager::instance);
        frames(1);
        EXPECT_NE(FortuneWheelManager::instance, nullptr);
        return *FortuneWheelManager::instance;
    }
    static bool shown(const Weak<Object>& o) { return live(o).activeSelf(); }
    // The angle comes back as it was set, without wrapping: during a spin it can exceed 360, and
    // the spin test relies on that.
    static float wheelAngle(FortuneWheelManager& w) { return live(w.Circle).transform.localEulerAngles().z; }
    std::string timerText(FortuneWheelManager& w) { return live(w.NextFreeTurnTimerText).text; }
};

// The panel is put out of sight by a scale of zero, not by deactivation. An inactive panel would
// stop updating and the countdown would stand still until it was opened. Touches are still
// refused, with ZeroScale as the reason.
TEST_F(WheelTest, TheBuiltPanelIsHiddenByScaleYetRunsItsTimer) {
    FortuneWheelManager& w = openWheel(0, 0);
    Object& panel = live(w.SpinPanel);
    EXPECT_EQ(panel.transform.localScale().x, 0);
    EXPECT_TRUE(panel.activeInHierarchy());
    EXPECT_EQ(w.Sectors.size(), 8u);
    for (const FortuneWheelSector& s : w.Sectors)
        EXPECT_EQ(live(s.ValueTextObject).getComponent<UiText>()->text, std::to_string(s.RewardValue));
    // First launch: no free turn yet, the countdown runs while the panel is out of sight.
    EXPECT_FALSE(w._isFreeTurnAvailable);
    EXPECT_EQ(UiInput::canTouch(live(w.PaidTurnButton).gameObject()), TapRefusal::ZeroScale);
    advance(10.1);
    EXPECT_TRUE(w._isFreeTurnAvailable);
    EXPECT_EQ(timerText(w), "Ready!");

    panel.transform.setLocalScale(Vec3(1, 1, 1));
    w.BackSpin();
    EXPECT_EQ(panel.transform.localScale().x, 0);
}

// The two flags must behave alike, and an absent one is written back as 1. The reset at the end of
// each pass is what makes the key truly absent for the second.
TEST_F(WheelTest, DailyonOneOrAbsentGivesAReadyFreeTurnAtCreation) {
    for (int dailyon : {1, -1}) {
        FortuneWheelManager& w = openWheel(dailyon, 0);
        EXPECT_TRUE(w._isFreeTurnAvailable) << dailyon;
        EXPECT_EQ(Prefs::getInt("dailyon"), 1);
        EXPECT_TRUE(Prefs::hasKey("LastFreeTurnTimeTicks"));
        frames(1);
        EXPECT_TRUE(live(w.FreeTurnButton).gameObject().activeSelf());
        EXPECT_FALSE(live(w.PaidTurnButton).gameObject().activeSelf());
        Prefs::resetForTests();
    }
}

TEST_F(WheelTest, AFreeTurnAtNoonIsReadyAgainJustAfterNine) {
    FortuneWheelManager& w = openWheel(1, 0);
    ASSERT_TRUE(WallClock::setLocal(2024, 3, 15, 12, 0, 0));
    // Noon is read after the clock is set and before the click, with no frame between, so the
    // saved ticks can be compared exactly.
    const std::int64_t noon = WallClock::nowLocalTicks();
    w.TurnWheelButtonClick();
    EXPECT_TRUE(w._isStarted);
    EXPECT_EQ(Prefs::getString("LastFreeTurnTimeTicks"), encodePlainTicks(noon));
    EXPECT_EQ(Prefs::getInt("Coins"), 0);  // free

    struct Step {
        int second;
        const char* text;
    };
    // The texts fit a ten-second wait cut down to whole seconds. One frame after noon a little
    // under 10 s remain, shown as 9; one frame after second 9 less than a second remains, which is
    // zero whole seconds and counts as ready.
    for (const Step& s : {Step{0, "00:00:09"}, Step{5, "00:00:04"}, Step{8, "00:00:01"}, Step{9, "Ready!"}}) {
        ASSERT_TRUE(WallClock::setLocal(2024, 3, 15, 12, 0, s.second));
        frames(1);  // one frame's real time later
        EXPECT_EQ(timerText(w), s.text) << "12:00:0" << s.second;
    }
    EXPECT_TRUE(w._isFreeTurnAvailable);
}

TEST_F(WheelTest, PaidTurnNeedsTheWholeCost) {
    // A daily flag of 0 means no free turn is ready, so the click takes the paid path. 499 is one
    // coin short of the cost of 500.
    FortuneWheelManager& w = openWheel(0, 499);
    w.TurnWheelButtonClick();
    EXPECT_FALSE(w._isStarted);
    EXPECT_EQ(Prefs::getInt("Coins"), 499);
    EXPECT_TRUE(shown(w.adBtn));

    Prefs::setInt("Coins", 500);
    w.TurnWheelButtonClick();
    EXPECT_TRUE(w._isStarted);
    EXPECT_EQ(Prefs::getInt("Coins"), 0);
    EXPECT_EQ(live(w.DeltaCoinsText).text, "-500");
    EXPECT_TRUE(live(w.DeltaCoinsText).gameObject().activeSelf());
    EXPECT_FALSE(shown(w.adBtn));
    EXPECT_FALSE(shown(w.backBnt));
    frames(1);
    // The paid button stays disabled while the wheel turns: half alpha, no touches.
    UiButton& paid = live(w.PaidTurnButton);
    EXPECT_FALSE(paid.interactable);
    EXPECT_FLOAT_EQ(paid.tintedImage()->color.a, 0.5f);
    // A second click while turning neither charges nor restarts the spin.
    const float t = w._currentLerpRotationTime;
    // 600 coins would pay for another turn, so only the running spin can be what stops this click.
    Prefs::setInt("Coins", 600);
    w.TurnWheelButtonClick();
    EXPECT_EQ(Prefs::getInt("Coins"), 600);
    EXPECT_FLOAT_EQ(w._currentLerpRotationTime, t);
    advance(1.1);
    EXPECT_FALSE(live(w.DeltaCoinsText).gameObject().activeSelf());  // hidden after 1 s
}

TEST_F(WheelTest, AVideoTurnShowsMinusZeroAndTakesNothing) {
    FortuneWheelManager& w = openWheel(0, 120);
    // The reward type 19 grant.
    w.TurnCost = 0;
    // False asks for a turn that is not free. With the cost at 0 it takes the paid path, passes
    // the coin check and shows the cost behind a minus sign.
    w.TurnWheel(false);
    EXPECT_TRUE(w._isStarted);
    EXPECT_EQ(Prefs::getInt("Coins"), 120);
    EXPECT_EQ(live(w.DeltaCoinsText).text, "-0");
}

TEST_F(WheelTest, TheSpinEndsAfterFourSecondsOnTheDrawnSectorAndPaysOnce) {
    // A fixed seed makes the run repeatable, but no expected value depends on it: the prize is
    // looked up from the sector actually drawn.
    Random::global().reseed(7);
    FortuneWheelManager& w = openWheel(0, 1000);
    w.TurnWheelButtonClick();
    ASSERT_TRUE(w._isStarted);
    const int sector = w._finalSector;
    const int n = static_cast<int>(w.Sectors.size());
    const int prize = w.Sectors[static_cast<std::size_t>(sector)].RewardValue;
    // 1800 is five full turns added to the sector's angle. With eight sectors, sector 0 gives 45 +
    // 1800 = 1845, and the wheel comes to rest at 45.
    EXPECT_FLOAT_EQ(w._finalAngle, static_cast<float>(FortuneWheelManager::sectorAngle(sector, n) + 1800));

    advance(2.0);
    EXPECT_TRUE(w._isStarted);
    EXPECT_GT(wheelAngle(w), 360.f);  // turning visibly, several turns in
    EXPECT_LT(wheelAngle(w), w._finalAngle);
    // The waits add up to 3.9 s here and 4.1 s after the next one, so they enclose the end of the
    // spin. Until then only the cost has been taken: 1000 - 500.
    advance(1.9);
    EXPECT_TRUE(w._isStarted);
    EXPECT_EQ(Prefs::getInt("Coins"), 500);
    advance(0.2);
    EXPECT_FALSE(w._isStarted);
    EXPECT_EQ(Prefs::getInt("Coins"), 500 + prize);
    EXPECT_FLOAT_EQ(wheelAngle(w), std::fmod(w._finalAngle, 360.f));
    EXPECT_FLOAT_EQ(w._startAngle, std::fmod(w._finalAngle, 360.f));
    EXPECT_EQ(w.addedCoins, prize);
    EXPECT_TRUE(shown(w.adPanel));
    EXPECT_EQ(live(w.amountText).text,
              "You Got " + std::to_string(prize) + " Coins Watch ad to Double your Reward!");
    EXPECT_EQ(live(w.DeltaCoinsText).text, "+" + std::to_string(prize));
    EXPECT_TRUE(shown(w.adBtn));
    EXPECT_TRUE(shown(w.backBnt));
    // Further frames after the stop must not pay the prize again. The coin texts here and in the
    // main menu are compared after this wait.
    advance(2.0);
    EXPECT_EQ(Prefs::getInt("Coins"), 500 + prize);
    EXPECT_EQ(live(w.CurrentCoinsText).text, std::to_string(500 + prize));
    EXPECT_EQ(live(MainManager::instance->coinsText.front()).text, std::to_string(500 + prize) + "/-");

    // The reward type 20 grant.
    w.Doubled();
    EXPECT_EQ(Prefs::getInt("Coins"), 500 + 2 * prize);
    EXPECT_TRUE(shown(w.claimPanel));

    // The next spin starts where this one stopped.
    w.TurnWheelButtonClick();
    // 0.05 s is 1/80 of the spin, where smootherstep has risen by only about 0.00002. Even over
    // 2160 degrees that is less than a tenth of a degree, so a jump back to 0 would show for a
    // resting angle above the tolerance.
    advance(0.05);
    EXPECT_NEAR(wheelAngle(w), w._startAngle, 1.0f);
}

TEST_F(WheelTest, TheDrawRunsFromOneToOneBelowTheTotalWeight) {
    FortuneWheelManager& wheel = openWheel(1, 0);
    // W = 3, so r is 1 or 2: both land on sector 1 or 2. A draw from 0 would reach the
    // weightless sector 0, a draw up to W the last sector.
    wheel.Sectors = sectors({0, 1, 1, 1});
    std::array<int, 4> wins{};
    // TurnWheel draws anew on each call even while the wheel turns, unlike the button click, so
    // 200 draws need no waiting. About 100 wins each are expected for the two middle sectors,
    // which leaves the bound of 50 a wide margin.
    for (int turn = 0; turn < 200; ++turn) {
        wheel.TurnCost = 0;
        wheel.TurnWheel(false);
        ASSERT_GE(wheel._finalSector, 0);
        ASSERT_LT(wheel._finalSector, 4);
        ++wins[static_cast<std::size_t>(wheel._finalSector)];
    }
    EXPECT_EQ(wins[0], 0) << "a weight of 0 is never won";
    EXPECT_EQ(wins[3], 0) << "r never reaches W";
    EXPECT_GT(wins[1], 50) << "r = 1";
    EXPECT_GT(wins[2], 50) << "r = 2";
}

// The prize would pass the limit by 90. The sum stops at INT_MAX instead of wrapping to a negative
// balance, and doubling from there changes nothing.
TEST_F(WheelTest, CoinsSaturateAtThirtyTwoBits) {
    FortuneWheelManager& w = openWheel(0, INT_MAX - 10);
    w.RewardCoins(100);
    EXPECT_EQ(Prefs::getInt("Coins"), INT_MAX);
    w.Doubled();
    EXPECT_EQ(Prefs::getInt("Coins"), INT_MAX);
}

TEST_F(WheelTest, NoSectorsMeansNoTurn) {
    // A ready free turn and enough coins leave the empty sector list as the only reason to refuse.
    FortuneWheelManager& w = openWheel(1, 1000);
    w.Sectors.clear();
    w.TurnWheelButtonClick();
    EXPECT_FALSE(w._isStarted);
    EXPECT_TRUE(Log::contains("no sectors"));
    // One sector of weight 1: W <= 1 draws r = 1.
    w.Sectors = sectors({1});
    // Drawing from 1 to one below the total would be an empty range for a total of 1, so this case
    // needs its own rule.
    w.TurnWheel(false);
    EXPECT_TRUE(w._isStarted);
    EXPECT_EQ(w._finalSector, 0);
}

TEST_F(WheelTest, ADamagedSavedTimeCountsAsNowAndIsReplaced) {
    // Stored before the wheel opens, since the saved time is read at creation. Taking it as now
    // costs the player one full wait, and the readable text written in its place keeps later
    // launches from meeting the damage again.
    Prefs::setString("LastFreeTurnTimeTicks", "12:00 yesterday");
    FortuneWheelManager& w = openWheel(0, 0);
    EXPECT_TRUE(Log::contains("LastFreeTurnTimeTicks \"12:00 yesterday\""));
    EXPECT_TRUE(decodePlainTicks(Prefs::getString("LastFreeTurnTimeTicks")).has_value());
    EXPECT_FALSE(w._isFreeTurnAvailable);
    EXPECT_EQ(timerText(w), "00:00:09");
}

TEST_F(WheelTest, AClockSetBackNeverGrantsAnEarlyTurn) {
    FortuneWheelManager& w = openWheel(1, 0);
    ASSERT_TRUE(WallClock::setLocal(2024, 3, 15, 12, 0, 0));
    w.TurnWheelButtonClick();
    struct Back {
        int year, day;
    };
    // Going back whole days is the telling case, because durationParts drops days. From noon and 3
    // s a day earlier, the old target lies one day and 7 s ahead; reading only its seconds would
    // grant the turn about 3 s too soon.
    for (const Back b : {Back{2024, 14}, Back{2023, 15}}) {  // a day back, then a year
        const int days = b.year == 2024 ? 1 : 365;
        ASSERT_TRUE(WallClock::setLocal(b.year, 3, b.day, 12, 0, 3));
        frames(1);
        EXPECT_FALSE(w._isFreeTurnAvailable) << days;
        advance(8.5);  // the wait is one interval from the change at most, never less
        EXPECT_FALSE(w._isFreeTurnAvailable) << days;
        EXPECT_EQ(timerText(w), "00:00:01") << days;
        advance(1.0);
        EXPECT_TRUE(w._isFreeTurnAvailable) << days;
        // Saves a new free turn for the next clock change to fall behind. The 4.2 s that follow
        // let the spin finish, as a click during a spin is ignored.
        w.TurnWheelButtonClick();
        advance(4.2);
    }
    // A wheel created after the clock went back behind the saved turn waits one interval.
    ASSERT_TRUE(WallClock::setLocal(2020, 1, 1, 0, 0, 0));
    w.SetNextFreeTime();
    frames(1);
    EXPECT_FALSE(w._isFreeTurnAvailable);
    EXPECT_EQ(timerText(w), "00:00:09");
}

TEST_F(WheelTest, TurnButtonTintFollowsTheState) {
    FortuneWheelManager& w = openWheel(0, 0);
    // With paid turns off, the free button is shown even though no free turn is ready, so its
    // disabled tint can be seen.
    w.IsPaidTurnEnabled = false;
    frames(1);
    UiButton& free = live(w.FreeTurnButton);
    EXPECT_TRUE(free.gameObject().activeSelf());
    EXPECT_FALSE(free.interactable);
    EXPECT_FLOAT_EQ(free.tintedImage()->color.a, 0.5f);
    w.EnableFreeTurnButton();
    EXPECT_TRUE(free.interactable);
    EXPECT_FLOAT_EQ(free.tintedImage()->color.a, 1.f);
    EXPECT_FLOAT_EQ(free.tintedImage()->color.r, 1.f);
}

}  // namespace
}  // namespace lr::test
