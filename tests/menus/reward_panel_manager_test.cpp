// The seven-day reward panel in the real menu scene: what a player sees of each day's
// buttons, what each claim and video pays, the saved texts and the countdown against a
// wall clock the tests set.
#include "ads/ads_manager.h"
#include "menus/date_time_text.h"
#include "menus/main_manager.h"
#include "menus/reward_panel_manager.h"
#include "platform/core/log.h"
#include "scenes/menu_daily_rewards.h"
#include "shell/flow_world.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace lr::test {
namespace {

constexpr std::int64_t kHour = 3600 * kTicksPerSecond;

class DailyPanelTest : public FlowTest {
protected:
    DailyPanelTest() {
        // Two hours east of UTC, with no daylight saving, whatever the machine says.
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (tz) oldTz_ = tz;
        setenv("TZ", "UTC-2", 1);
        tzset();
        WallClock::setLocal(2024, 3, 15, 12, 0, 0);
        Prefs::setInt("dailyon", 1);
    }
    ~DailyPanelTest() override {
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        WallClock::resetToReal();
    }

    // The menu scene with its daily panel (built here while the scene does not build it).
    RewardPanelManager& openMenu() {
        engine.loadSceneImmediate(kSceneMainMenu);
        frames(1);
        Object& root = only("MainMenu");
        Object* canvas = root.find("Canvas");
        EXPECT_NE(canvas, nullptr);
        if (!canvas->find("DailyRewardPanel")) buildMenuDailyRewards(*canvas, root, *MainManager::instance);
        frames(1);
        EXPECT_NE(RewardPanelManager::instance, nullptr);
        return *RewardPanelManager::instance;
    }
    // The menu scene with the panel open, as the menu's DAILY button opens it when the
    // panel did not open by itself.
    RewardPanelManager& openPanel() {
        RewardPanelManager& p = openMenu();
        live(MainManager::instance->DailyRewardPanel).setActive(true);
        frames(1);
        return p;
    }

    static bool shown(const std::vector<Weak<Object>>& list, int day) {
        return live(list.at(static_cast<std::size_t>(day))).activeSelf();
    }
    static std::string shownDays(const std::vector<Weak<Object>>& list) {
        std::string s;
        for (int d = 0; d < static_cast<int>(list.size()); ++d) s += shown(list, d) ? '1' : '0';
        return s;
    }
    static int coins() { return Prefs::getInt("Coins"); }
    static std::string timer(RewardPanelManager& p) { return live(p.timerText1).text; }
    /// Closes the congratulation panel if it is open, then taps day `day`'s claim button.
    void tapClaim(RewardPanelManager& p, int day) {
        if (Object& congo = live(p.congratulationPanel); congo.activeSelf()) {
            EXPECT_EQ(UiInput::tap(*congo.find("CongoCloseButton")), TapRefusal::None);
        }
        EXPECT_EQ(UiInput::tap(live(p.rewardClaimButtons.at(static_cast<std::size_t>(day)))), TapRefusal::None);
    }
    /// The video for `day` was watched to its end (the facade's reward type 16).
    static void watchVideoFor(RewardPanelManager& p, int day) {
        p.WatchVideoToClaimReward(day);
        EXPECT_EQ(AdsManager::rewardType, 16);
        p.OnAdShown();
    }
    /// Days 0..last claimed `hoursAgo` before now, as an earlier visit saves them.
    static void saveClaimedDays(int last, int hoursAgo) {
        for (int d = 0; d <= last; ++d) {
            Prefs::setInt("RewardClaimed_" + std::to_string(d), 1);
            Prefs::setString("RewardClaimTime_" + std::to_string(d),
                             encodeClaimTime(WallClock::nowLocalTicks() - hoursAgo * kHour));
        }
    }

private:
    bool hadTz_ = false;
    std::string oldTz_;
};

TEST_F(DailyPanelTest, AFreshPlayerSeesOnlyDayZerosClaimButtonAndAZeroCountdown) {
    RewardPanelManager& p = openMenu();
    EXPECT_TRUE(live(MainManager::instance->DailyRewardPanel).activeInHierarchy()) << "opens by itself";
    EXPECT_EQ(shownDays(p.rewardClaimButtons), "1000000");
    EXPECT_EQ(shownDays(p.watchVideoToClaimButtons), "0000000");
    EXPECT_EQ(shownDays(p.tickMarkButtons), "0000000");
    EXPECT_EQ(timer(p), "00:00:00");
    EXPECT_EQ(coins(), 0);
}

TEST_F(DailyPanelTest, ClaimsDoublesAndVideosPayTheirDaysAsThePlayerTapsThrough) {
    RewardPanelManager& p = openMenu();
    tapClaim(p, 0);
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(live(p.congoPanelText).text, "50");
    EXPECT_TRUE(live(p.congratulationPanel).activeSelf());
    EXPECT_EQ(shownDays(p.tickMarkButtons), "1000000");
    EXPECT_EQ(shownDays(p.rewardClaimButtons), "0000000");
    EXPECT_EQ(shownDays(p.watchVideoToClaimButtons), "0100000");
    EXPECT_TRUE(live(p.Btn2X).interactable);

    EXPECT_EQ(UiInput::tap(live(p.Btn2X).gameObject()), TapRefusal::None);
    EXPECT_EQ(AdsManager::rewardType, 7);
    p._Reward2X();  // the video's reward type 7
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(live(p.congoPanelText).text, "100");
    EXPECT_FALSE(live(p.Btn2X).interactable) << "one double per claim";

    frames(1);
    EXPECT_EQ(timer(p), "23:59:59");

    watchVideoFor(p, 1);
    EXPECT_EQ(Prefs::getInt("CurrentIndex"), 1);
    EXPECT_EQ(Prefs::getInt("AdShown"), 1);
    EXPECT_EQ(shownDays(p.rewardClaimButtons), "0100000");
    EXPECT_EQ(shownDays(p.watchVideoToClaimButtons), "0000000");
    frames(1);
    tapClaim(p, 1);
    EXPECT_EQ(coins(), 200);
    EXPECT_EQ(live(p.congoPanelText).text, "100");
    EXPECT_EQ(shownDays(p.tickMarkButtons), "1100000");
    EXPECT_EQ(shownDays(p.watchVideoToClaimButtons), "0010000");

    p.OnAdShownFail();
    EXPECT_EQ(Prefs::getInt("AdShown"), 0);
    EXPECT_EQ(shownDays(p.tickMarkButtons), "1100000") << "a failed video changes no day";
}

TEST_F(DailyPanelTest, TheLastDayPaysAThousandOffersNoFurtherDayAndKeepsCounting) {
    saveClaimedDays(5, 30);
    Prefs::setInt("WatchVideoActive_6", 1);
    Prefs::setInt("ActiveClaimButtonIndex", 6);
    RewardPanelManager& p = openMenu();
    EXPECT_EQ(shownDays(p.tickMarkButtons), "1111110");
    EXPECT_EQ(shownDays(p.watchVideoToClaimButtons), "0000001");

    watchVideoFor(p, 6);
    frames(1);
    tapClaim(p, 6);
    EXPECT_EQ(coins(), 1000);
    EXPECT_EQ(live(p.congoPanelText).text, "1000");
    EXPECT_EQ(shownDays(p.watchVideoToClaimButtons), "0000000");
    EXPECT_EQ(shownDays(p.rewardClaimButtons), "0000000");

    // A later visit: the start shows the saved claim button 6 and the countdown of the
    // last day hides it again without reaching past the seven lists.
    WallClock::advance(2 * 3600);
    p.OnExitSaveValues();
    RewardPanelManager& again = openPanel();
    EXPECT_EQ(again.watchVideoToClaimButtons.size(), 7u);
    EXPECT_EQ(again.watchVideoButtonsActive.size(), 7u);
    EXPECT_EQ(shownDays(again.rewardClaimButtons), "0000000");
    EXPECT_EQ(shownDays(again.watchVideoToClaimButtons), "0000000");
    EXPECT_EQ(timer(again), "21:59:59");
    EXPECT_EQ(coins(), 1000);
}

TEST_F(DailyPanelTest, TheDoubleButtonPaysTheDayClaimedLastInThisVisitOnly) {
    RewardPanelManager& p = openMenu();
    tapClaim(p, 0);
    watchVideoFor(p, 1);
    frames(1);
    tapClaim(p, 1);
    EXPECT_EQ(p.rewardno, 1);
    p._Reward2X();
    EXPECT_EQ(coins(), 50 + 100 + 100);

    // rewardno lives in memory: a new menu scene starts it at 0 again.
    RewardPanelManager& again = openMenu();
    EXPECT_EQ(again.rewardno, 0);
    again._Reward2X();
    EXPECT_EQ(coins(), 250 + 50);
}

TEST_F(DailyPanelTest, AClaimSavesItsLocalTimeAsANegativeDateTimeWordAndOtherDaysAsZero) {
    RewardPanelManager& p = openMenu();
    WallClock::setLocal(2024, 3, 15, 12, 0, 0);
    p.ClaimReward(0);
    EXPECT_EQ(Prefs::getString("RewardClaimTime_0"), "-8584911100854775808") << "12:00 at UTC+2";
    EXPECT_EQ(Prefs::getInt("RewardClaimed_0"), 1);
    for (int d = 1; d < 7; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(Prefs::getString("RewardClaimTime_" + std::to_string(d)), "0");
        EXPECT_EQ(Prefs::getInt("RewardClaimed_" + std::to_string(d)), 0);
    }
    // The claim saves before it shows day 1's video button; the next save records it.
    EXPECT_EQ(Prefs::getInt("WatchVideoActive_1"), 0);
    EXPECT_EQ(Prefs::getInt("ActiveClaimButtonIndex"), 0) << "no claim button shown: key unchanged";
    p.OnExitSaveValues();
    EXPECT_EQ(Prefs::getInt("WatchVideoActive_1"), 1);

    // Saved with the panel shut: the buttons' own flags, not what the player can see.
    live(MainManager::instance->DailyRewardPanel).setActive(false);
    p.OnExitSaveValues();
    EXPECT_EQ(Prefs::getInt("WatchVideoActive_1"), 1);

    RewardPanelManager& again = openMenu();
    EXPECT_EQ(again.rewardClaimTimes[0], 638461008000000000) << "loaded back as the local time";
    EXPECT_EQ(encodeClaimTime(again.rewardClaimTimes[0]), "-8584911100854775808");
    EXPECT_EQ(again.rewardClaimTimes[1], 0);
}

TEST_F(DailyPanelTest, BadSavedClaimTimesCountAsNeverClaimedWithALogLineAndPayNothing) {
    for (const char* text : {"garbage", "12abc", "99999999999999999999999", " -1", "-", "1e5"}) {
        SCOPED_TRACE(text);
        Prefs::resetForTests();
        Prefs::setInt("dailyon", 1);
        Log::clearCapture();
        Prefs::setInt("RewardClaimed_0", 1);
        Prefs::setString("RewardClaimTime_0", text);
        RewardPanelManager& p = openMenu();
        EXPECT_EQ(p.rewardClaimTimes[0], 0);
        EXPECT_TRUE(Log::contains("RewardClaimTime_0 holds \"" + std::string(text) + "\""));
        EXPECT_EQ(coins(), 0);
        EXPECT_EQ(shownDays(p.tickMarkButtons), "1000000");
        EXPECT_EQ(timer(p), "00:00:00");
    }
}

TEST_F(DailyPanelTest, SavedIndicesOffTheDaysReadNothingOutsideTheLists) {
    for (int bad : {-1, 7, 1000}) {
        SCOPED_TRACE(bad);
        Prefs::resetForTests();
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("ActiveClaimButtonIndex", bad);
        Prefs::setInt("CurrentIndex", bad);
        Log::clearCapture();
        RewardPanelManager& p = openMenu();
        EXPECT_EQ(shownDays(p.rewardClaimButtons), "1000000");
        p.OnAdShown();
        EXPECT_TRUE(Log::contains("Invalid index " + std::to_string(bad) + " in OnAdShown."));
        EXPECT_EQ(shownDays(p.rewardClaimButtons), "1000000");
        p.ClaimReward(bad);
        p.rewardno = bad;
        p._Reward2X();
        EXPECT_EQ(coins(), 0);
        frames(1);
    }
}

TEST_F(DailyPanelTest, TheCountdownFollowsTheWallClockAndAClockSetBackNeverFreesAClaim) {
    RewardPanelManager& p = openMenu();
    WallClock::setLocal(2024, 3, 15, 12, 0, 0);
    p.ClaimReward(0);
    p.OnExitSaveValues();

    struct Step {
        int hour, minute;  // the local time set on 2024-03-15
        const char* text;
        bool dayZeroClaimable;
    };
    const Step steps[] = {
        {13, 0, "22:59:59", false},
        {23, 30, "12:29:59", false},
        {10, 0, "01:59:59", false},  // set back two hours: 26 h left, shown without days
        {11, 59, "00:00:59", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        WallClock::setLocal(2024, 3, 15, s.hour, s.minute, 0);
        RewardPanelManager& visit = openPanel();
        EXPECT_EQ(timer(visit), s.text);
        EXPECT_EQ(shown(visit.rewardClaimButtons, 0), s.dayZeroClaimable);
        EXPECT_GT(visit.timeRemaining, 0);
        EXPECT_EQ(coins(), 50);
    }
    EXPECT_GT(RewardPanelManager::instance->timeRemaining, 24 * kHour) << "the clock set back lengthens the wait";

    // Within one visit the label moves with the clock.
    WallClock::setLocal(2024, 3, 15, 13, 0, 0);
    RewardPanelManager& visit = openPanel();
    WallClock::advance(3600);
    frames(1);
    EXPECT_EQ(timer(visit), "21:59:59");

    // A day later the saved claim button shows again and the countdown is over.
    WallClock::setLocal(2024, 3, 16, 12, 0, 1);
    RewardPanelManager& later = openPanel();
    EXPECT_TRUE(shown(later.rewardClaimButtons, 0));
    EXPECT_EQ(timer(later), "00:00:00");
}

}  // namespace
}  // namespace lr::test
