// The run's ends in the real gameplay scene: what a clear, a fail and a game over pay
// and show, the next level and the skip, the doubling and the bonus by video, and the
// remove-ad video count.
#include "ads/ads_manager.h"
#include "ads/fire_base_remote_config.h"
#include "app/screen_buttons.h"
#include "menus/reward_index.h"
#include "platform/core/application.h"
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/services/ad_network.h"
#include "run/level_manager.h"
#include "scenes/ads_manager_object.h"
#include "shell/flow_world.h"
#include "vehicle/coins_manager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lr::test {
namespace {

// Plays whole runs in the gameplay scene up to their end and checks what that end pays, shows and
// unlocks. A test writes the saved values first, loads the scene through enterAndStart, which also
// plants the coins the end pays from, then triggers a clear, a fail or a game over on the
// LevelManager. Tests that watch a video call startAds before entering, because the ad facade
// delivers the reward once the video opens. Saved values outlive a scene load, so a loop that
// checks a balance sets it again on each pass. A LevelManager reference belongs to one load and is
// taken afresh after the next.
class LevelEndTest : public FlowTest {
protected:
    LevelEndTest() {
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("FirstTime", 2);
        // Mode 2 is the campaign. The game-over test writes 1, the endless mode, over it before
        // its own entry.
        Prefs::setInt("CurrentMode", 2);
        // A player whose first clear lies behind, unless a test says otherwise.
        Prefs::setInt("isTutorial", 2);
        // The flag is static and outlives a scene, so a value left by an earlier test would
        // otherwise reach this run's entry.
        LevelManager::isrestart = false;
    }

    /// The remote switches and a started ad facade, as the app has them before a run.
    AdsManager& startAds() {
        Application::setInternetReachable(false);
        Object& o = Object::create("FireBaseRemoteConfig");
        rc = &o.addComponent<FireBaseRemoteConfig>();
        // Every enterAndStart loads a scene. The object has to outlive that load, or rc would
        // point at a destroyed component when a test changes a switch between two runs.
        o.dontDestroyOnLoad();
        Application::setInternetReachable(true);
        // The switches are written before the ad facade is made, so they are already in place when
        // its start routine runs.
        rc->openAd = "0";
        rc->interNetwork = "0";  // no interstitial covers the end screens in these tests
        makeAdsManager({});
        frames(1);
        AdsManager& a = *AdsManager::Instance;
        // The facade's start is a routine spread over frames, so starting it is not enough; the 4
        // s that follow let it run before a test asks for a video.
        a.startRoutine(a.Initailize_Ad());
        advance(4);
        return a;
    }

    // The level is saved before the load because the run reads it on entry. The 4.5 s carry the
    // run past its count-down, and the log line proves that it really started.
    LevelManager& enterAndStart(int level, int coins = 0) {
        Prefs::setInt("CurrentLevel", level);
        engine.loadSceneImmediate(kSceneGameplay);
        frames(1);
        // A fatal gtest assertion returns without a value and so cannot stand in a function that
        // returns a reference; the throw ends the test instead.
        if (!LevelManager::instance) throw std::runtime_error("no LevelManager");
        advance(4.5);
        EXPECT_TRUE(Log::contains("Start Game Called"));
        // Set after the count-down, so the planted number replaces whatever the car picked up on
        // the way and the payout can be worked out exactly.
        if (CoinsManager* c = CoinsManager::instance) c->coinsCollected = coins;
        return *LevelManager::instance;
    }

    /// Clears the level and waits out the clear's 4 s.
    void clearNow(LevelManager& lm) {
        // This call only begins the clear. Payment and offers follow 4 s later, so the extra 0.1 s
        // puts the caller just past them.
        lm.startLevelClear();
        advance(4.1);
    }

    // An object that is gone counts as not shown, and so does one whose parent is hidden, since
    // the check covers the whole chain above it.
    static bool active(const Weak<Object>& o) {
        const Object* p = o.get();
        return p != nullptr && p->activeInHierarchy();
    }
    static std::string text(const Weak<UiText>& t) { return live(t).text; }

    /// Watches the video the screen just asked for until it has opened.
    void watchOpened() { frames(3); }

    // Null until startAds has run; a test that sets a remote switch has to call that first.
    FireBaseRemoteConfig* rc = nullptr;
};

// The clear pays 10 times the coins plus 500. With 7 coins that is 570 on the screen, while the
// store holds 571, because a missing balance counts as 1 before the sum is added.
TEST_F(LevelEndTest, AClearPaysTenTimesTheCoinsPlus500OnAStoreWithoutCoins) {
    struct Case {
        int coins;
        int stored;  // the first grant through the run reads an absent balance as 1
        const char* shown;
    };
    for (const Case c : {Case{0, 501, "500"}, Case{7, 571, "570"}}) {
        SCOPED_TRACE(c.coins);
        // The first pass leaves 501 behind. Without this the second would add to a real balance
        // and the absent-key case would go untested.
        Prefs::deleteKey("Coins");
        LevelManager& lm = enterAndStart(5, c.coins);
        lm.startLevelClear();
        frames(1);
        EXPECT_TRUE(lm.isLevelCleared);
        EXPECT_TRUE(active(lm.LevelClearPanel));
        EXPECT_TRUE(active(lm.CongratulationsPopUp));
        EXPECT_TRUE(live(lm.MainCameraCompopnent).farClipPlane() == 1);
        // The cleared level is recorded as the clear begins, well before the money is paid.
        EXPECT_EQ(Prefs::getInt("levelWiseIndex"), 5);
        // One frame and 3.8 s stay short of the 4 s wait, and the 0.3 s further down cross it, so
        // the two checks close in on the moment of payment.
        advance(3.8);
        EXPECT_FALSE(Prefs::hasKey("Coins")) << "nothing is paid in the first 4 s";
        advance(0.3);
        EXPECT_FALSE(active(lm.CongratulationsPopUp));
        EXPECT_EQ(Prefs::getInt("Coins"), c.stored);
        EXPECT_EQ(text(lm.RewardCoinsText), c.shown);
        EXPECT_EQ(lm.totalamount, 10 * c.coins + 500);
        EXPECT_FALSE(lm.canClear);
        EXPECT_FALSE(lm.canFail);
        EXPECT_FALSE(active(lm.GameplayPanel));
        EXPECT_TRUE(active(lm.TwoXRewardPanel)) << "\"Rwd2xPanel\" empty offers the bonus";
    }
}

// The clear pays 570 into an absent balance, giving 571, and the video adds 570 again for 1141.
// The screen says 1140, since it counts only what was earned and not the 1 an absent balance
// starts from.
TEST_F(LevelEndTest, ADoublingAfterTheClearPaysTheClearOnceMore) {
    startAds();
    Prefs::deleteKey("Coins");
    LevelManager& lm = enterAndStart(5, 7);
    clearNow(lm);
    ASSERT_EQ(Prefs::getInt("Coins"), 571);
    lm.Get2xReward();
    // rewardType holds which reward the pending video pays out: 14 for the doubling, 15 for the
    // bonus and 3 for the level skip in these tests.
    EXPECT_EQ(AdsManager::rewardType, 14);
    watchOpened();
    EXPECT_EQ(Prefs::getInt("Coins"), 571 + 570);
    EXPECT_TRUE(active(lm.RewardedPanel));
    EXPECT_EQ(text(lm.TotalRewardGot), "Total Reward Got:  1140");
    EXPECT_EQ(text(lm.RewardCoinsText), "1140");
    EXPECT_FALSE(active(lm.DoubleGoldButton));
    EXPECT_FALSE(active(lm.TwoXRewardPanel));
}

// A pick of 3 pays 3 x 200 = 600, and claiming without a pick pays 0 but still plays the video and
// shows the confirmation.
TEST_F(LevelEndTest, TheBonusPaysTheChosenMultiplierTimes200AndZeroBeforeAChoice) {
    startAds();
    for (const auto& [pick, paid] : {std::pair{0, 0}, std::pair{3, 600}}) {
        SCOPED_TRACE(pick);
        Prefs::setInt("Coins", 1000);
        LevelManager& lm = enterAndStart(5, 0);
        clearNow(lm);
        // Read after the clear, so it already holds the 500 of a coinless level: 1000 becomes
        // 1500, and the x3 bonus then brings it to 2100.
        const int before = Prefs::getInt("Coins");
        ASSERT_NE(RewardIndex::instance, nullptr);
        if (pick == 3) tapOn("PickX3");
        if (pick == 3) {
            EXPECT_EQ(textOf("RewardText2"), "COINS 600");
        }
        tapOn("ClaimButton");
        EXPECT_EQ(AdsManager::rewardType, 15);
        watchOpened();
        EXPECT_EQ(Prefs::getInt("Coins"), before + paid);
        // The reward text runs on from the clear's own 500, so with the x3 bonus it reads 1100,
        // while the confirmation names only the bonus.
        EXPECT_EQ(text(lm.RewardCoinsText), std::to_string(500 + paid));
        EXPECT_EQ(text(lm.TwoXRewardPanelCongoText), "Total Reward Got:  " + std::to_string(paid));
        EXPECT_FALSE(active(lm.TwoXRewardPanel));
        EXPECT_TRUE(active(lm.TwoXRewardPanelCongo));
        // The confirmation hides itself 3 s of scaled time after it shows, which a
        // video on screen may hold; it is gone once the video has closed.
        advance(19);
        EXPECT_FALSE(active(lm.TwoXRewardPanelCongo));
    }
}

TEST_F(LevelEndTest, TheBonusOfferAsksForAPickBeforeOneAndShowsItsCoinsAfter) {
    startAds();
    Prefs::setInt("Coins", 1000);
    LevelManager& lm = enterAndStart(5, 0);
    clearNow(lm);
    ASSERT_TRUE(active(lm.TwoXRewardPanel));
    const RewardIndex& picker = live(Weak<RewardIndex>(RewardIndex::instance));
    // Before a pick neither coin text ends on a count of coins ("GET REWARD    0" read as
    // a broken figure), and the claim button names the choice to make.
    for (const Weak<UiText>* t : {&picker.RewardText, &picker.RewardText2}) {
        const std::string shown = text(*t);
        // Finds the last character that is not a digit. A text passes if it ends on such a
        // character, or if its closing digits follow something other than a space. So "x4" passes
        // on its x, "GET REWARD    0" fails on the space, and an empty or all-digit text fails
        // because nothing is found.
        const std::size_t figure = shown.find_last_not_of("0123456789");
        EXPECT_TRUE(figure != std::string::npos && (figure == shown.size() - 1 || shown[figure] != ' ')) << shown;
    }
    EXPECT_NE(text(picker.RewardText).find("x2, x3 OR x4"), std::string::npos) << text(picker.RewardText);
    tapOn("PickX4");
    EXPECT_EQ(text(picker.RewardText), "GET REWARD    800");
    EXPECT_EQ(text(picker.RewardText2), "COINS 800");
}

// "0" brings the remove-ad panel, "1" and an empty value bring the bonus, and "2" brings neither.
// The two offers are never up together in these cases.
TEST_F(LevelEndTest, TheOfferSwitchDecidesBetweenTheBonusAndTheRemoveAdPanel) {
    AdsManager& ads = startAds();
    struct Case {
        const char* value;
        bool bonus;
        bool removeAd;
    };
    // Level 3 is one of the remove-ad offer's levels.
    for (const Case c : {Case{"0", false, true}, Case{"1", true, false}, Case{"", true, false},
                         Case{"2", false, false}}) {
        SCOPED_TRACE(c.value);
        // Written before the entry so the whole run plays under the new value; the config object
        // itself is the same one on every pass.
        rc->Rwd2xPanel = c.value;
        LevelManager& lm = enterAndStart(3);
        clearNow(lm);
        EXPECT_EQ(active(lm.TwoXRewardPanel), c.bonus);
        EXPECT_EQ(active(ads.removeAdPanel_GamePlay), c.removeAd);
    }
}

// Clearing level 5 with 9 unlocked changes nothing, while clearing 9 with 9 unlocked gives 10. The
// last level has no upper stop: clearing 40 stores 41.
TEST_F(LevelEndTest, OnlyTheFrontierLevelUnlocksTheNext) {
    struct Case {
        int level, unlocked, after;
    };
    for (const Case c : {Case{5, 9, 9}, Case{9, 9, 10}, Case{40, 40, 41}}) {
        SCOPED_TRACE(c.level);
        Prefs::setInt("UnlockedLevels", c.unlocked);
        LevelManager& lm = enterAndStart(c.level);
        clearNow(lm);
        EXPECT_EQ(Prefs::getInt("UnlockedLevels"), c.after);
    }
}

// Both copies of the level number move on: the static one that a running scene uses and the saved
// one that the next entry reads.
TEST_F(LevelEndTest, NextAfterLevel39SavesLevel40) {
    Prefs::setInt("UnlockedLevels", 39);
    LevelManager& lm = enterAndStart(39);
    clearNow(lm);
    tapOn("nextButton");
    EXPECT_EQ(LevelManager::CurrentLevel, 40);
    EXPECT_EQ(Prefs::getInt("CurrentLevel"), 40) << "the last level, not the campaign over";
}

// After the last level the two copies part. The static number goes to 41, while the saved one
// returns to 1, so the next entry that reads it starts the campaign again. The unlocked count
// stays at 41, so no progress is lost.
TEST_F(LevelEndTest, NextAfterLevel40StartsTheCampaignOverThroughTheLoadingScene) {
    Prefs::setInt("UnlockedLevels", 40);
    LevelManager& lm = enterAndStart(40);
    clearNow(lm);
    tapOn("nextButton");
    EXPECT_TRUE(LoadingManager::Gameplayloading);
    EXPECT_EQ(LevelManager::CurrentLevel, 41) << "the loading scene's placement";
    EXPECT_EQ(Prefs::getInt("CurrentLevel"), 1);
    EXPECT_EQ(Prefs::getInt("UnlockedLevels"), 41);
    // The tap raises the loading flag at once but the scene changes a little later, which is why
    // the flag is checked before this wait.
    advance(0.15);
    EXPECT_EQ(scene(), kSceneLoading);
}

// The mark goes from 0 to 1 on either launch, but the panel needs dailyon at 0 as well. In both
// cases the bonus offer stays away from a first clear.
TEST_F(LevelEndTest, TheFirstClearEverMarksTheTutorialDoneAndShowsTheFirstTimePanelOnTheFirstLaunch) {
    for (const int dailyon : {0, 1}) {
        SCOPED_TRACE(dailyon);
        Prefs::setInt("isTutorial", 0);
        LevelManager& lm = enterAndStart(2);
        Prefs::setInt("dailyon", dailyon);  // after the entry, which rewrites the first launch's level
        clearNow(lm);
        EXPECT_EQ(Prefs::getInt("isTutorial"), 1);
        EXPECT_EQ(active(lm.FirstTimeTutorialCampaign), dailyon == 0);
        EXPECT_FALSE(active(lm.TwoXRewardPanel));
        // Put back before the next pass, whose entry would otherwise count as a first launch.
        Prefs::setInt("dailyon", 1);
    }
}

TEST_F(LevelEndTest, HomeDuringTheClearsFourSecondsStillPays) {
    Prefs::setInt("Coins", 100);
    LevelManager& lm = enterAndStart(5, 2);
    lm.startLevelClear();
    advance(1);
    lm.Home();
    advance(3.2);
    EXPECT_EQ(scene(), kSceneGameplay) << "home waits 7 s before it loads";
    EXPECT_EQ(Prefs::getInt("Coins"), 100 + 520);
    advance(4);
    EXPECT_EQ(scene(), kSceneMainMenu);
}

// The clear screen's buttons show from the clear's first moment, the doubling's edge
// past the pop-up among them. Until the clear is paid none takes a touch, wherever a
// finger lands on it or whatever taps it by name; once paid, every one does, and the
// clear has paid exactly once.
TEST_F(LevelEndTest, NoButtonOfTheClearScreenTakesATouchBeforeTheClearIsPaid) {
    Prefs::setInt("Coins", 100);
    // Static and shared between tests: a 14 left over from an earlier doubling would make the
    // later check on it fail.
    AdsManager::rewardType = 0;
    LevelManager& lm = enterAndStart(5, 2);
    lm.startLevelClear();
    frames(1);
    std::vector<UiButton*> buttons;
    live(lm.LevelClearPanel).getComponentsInChildren(buttons);
    ASSERT_GE(buttons.size(), 5u) << "doubling, next, restart, home, rate";
    auto onClearScreen = [&buttons](const Object* o) {
        return std::any_of(buttons.begin(), buttons.end(), [o](const UiButton* b) { return &b->gameObject() == o; });
    };
    for (const ReachableButton& r : reachableButtons()) EXPECT_FALSE(onClearScreen(r.object)) << r.path;
    int refusedOnAButton = 0;
    for (UiButton* b : buttons) {
        Object& o = b->gameObject();
        SCOPED_TRACE(o.name);
        EXPECT_NE(UiInput::tap(o), TapRefusal::None);
        EXPECT_FALSE(touchObject(o).ok());
        // The rectangle holds x and y, then the width in z and the height in w. The loops touch 15
        // points on each button, from 2 to 98 percent of its size, so a strip that sticks out past
        // the pop-up is tried too.
        const Vec4 r = live(Weak<UiRect>(o.getComponent<UiRect>())).screenRect();
        for (float fx : {0.02f, 0.25f, 0.5f, 0.75f, 0.98f})
            for (float fy : {0.02f, 0.5f, 0.98f}) {
                const TouchResult t = touchPoint(Vec2{r.x + fx * r.z, r.y + fy * r.w});
                // A point may well land on the pop-up or on something else. Only a touch that
                // succeeds on one of the collected buttons is a failure.
                EXPECT_FALSE(t.ok() && onClearScreen(t.hit)) << t.hitPath;
                if (t.refusal == TouchRefusal::NotInteractable) ++refusedOnAButton;
            }
    }
    // Guards against an empty proof. If the pop-up covered everything, the loops above would pass
    // without one touch reaching a disabled button.
    EXPECT_GT(refusedOnAButton, 0) << "a finger reaches some of them past the pop-up";
    // A load or request started by a tap could show a frame or two later, so these frames pass
    // before the side effects of each button are looked for.
    frames(2);
    EXPECT_EQ(scene(), kSceneGameplay);
    EXPECT_FALSE(LoadingManager::Gameplayloading);
    EXPECT_NE(AdsManager::rewardType, 14) << "no doubling asked";
    EXPECT_TRUE(Application::openedUrls().empty()) << "no rate link opened";
    EXPECT_FALSE(LevelManager::isrestart);
    EXPECT_FALSE(active(lm.LoadingPanel)) << "nobody left for the menu";
    EXPECT_TRUE(active(lm.CongratulationsPopUp));

    advance(4.1);
    EXPECT_FALSE(active(lm.CongratulationsPopUp));
    EXPECT_EQ(Prefs::getInt("Coins"), 100 + 520);
    // Asks only whether a touch would be taken and performs none, so checking one button cannot
    // set off its action and disturb the next.
    for (UiButton* b : buttons) EXPECT_EQ(UiInput::canTouch(b->gameObject()), TapRefusal::None) << b->gameObject().name;
    // The bonus offer comes over the screen with the payment; past it, the doubling.
    Object* noThanks = live(lm.TwoXRewardPanel).find("SkipButton");
    ASSERT_NE(noThanks, nullptr);
    // The order matters: the offer lies over the clear screen, and a finger reaches the doubling
    // button only once the offer has been dismissed.
    EXPECT_TRUE(touchObject(*noThanks).ok());
    EXPECT_TRUE(touchObject(live(lm.DoubleGoldButton)).ok());
    EXPECT_EQ(AdsManager::rewardType, 14);
}

// A clear with 3 coins pays 530 and the fail after it adds nothing. The other way round, the fail
// pays the bare 3 coins, with no factor and no 500, and the later clear adds nothing.
TEST_F(LevelEndTest, TheFirstEndWins) {
    Prefs::setInt("Coins", 0);
    {
        LevelManager& lm = enterAndStart(5, 3);
        clearNow(lm);
        const int paid = Prefs::getInt("Coins");
        lm.LevelFailed();
        EXPECT_EQ(Prefs::getInt("Coins"), paid);
        EXPECT_FALSE(active(lm.LevelFailPanel));
    }
    {
        Prefs::setInt("Coins", 0);
        LevelManager& lm = enterAndStart(5, 3);
        lm.LevelFailed();
        EXPECT_EQ(Prefs::getInt("Coins"), 3);
        EXPECT_TRUE(active(lm.LevelFailPanel));
        lm.startLevelClear();
        advance(4.1);
        EXPECT_EQ(Prefs::getInt("Coins"), 3);
        EXPECT_FALSE(active(lm.LevelClearPanel));
        // The flag is up although the fail won, so it cannot be used to tell which end the run
        // had.
        EXPECT_TRUE(lm.isLevelCleared);
    }
}

// The skip is offered up to level 39 only, as there is no level after 40 to skip to. Level 41,
// which the static number reaches after the campaign, has no objective to name and gets a sentence
// of its own.
TEST_F(LevelEndTest, TheFailTextNamesTheObjectiveAndStaysSensibleAbove40) {
    struct Case {
        int level;
        bool skipShown;
        const char* starts;
    };
    for (const Case c : {Case{1, true, "Couldn't achieve: "}, Case{39, true, "Couldn't achieve: "},
                         Case{40, false, "Couldn't achieve: "}, Case{41, false, "Out of fuel before the finish"}}) {
        SCOPED_TRACE(c.level);
        LevelManager& lm = enterAndStart(c.level);
        lm.LevelFailed();
        const std::string reason = text(lm.failureReason);
        // rfind with position 0 can match only at the very start, which makes it a starts-with
        // test. The size check after it demands some words beyond that opening.
        EXPECT_EQ(reason.rfind(c.starts, 0), 0u) << reason;
        EXPECT_GT(reason.size(), std::string(c.starts).size()) << reason;
        EXPECT_EQ(active(lm.skipLevelButton), c.skipShown);
        EXPECT_TRUE(active(lm.LevelFailPanel));
        EXPECT_FALSE(active(lm.GameplayPanel));
    }
}

// The reward of the skip video both moves the saved level on and unlocks it, so a player who never
// cleared 39 can still enter 40.
TEST_F(LevelEndTest, ASkipAt39WatchedOpensLevel40ThroughTheSkipRoute) {
    startAds();
    Prefs::setInt("UnlockedLevels", 39);
    LevelManager& lm = enterAndStart(39);
    lm.LevelFailed();
    tapOn("skipLevelButton");
    EXPECT_EQ(AdsManager::rewardType, 3);
    watchOpened();
    // The loading scene has taken the skip route (and lowered its flag) by now.
    EXPECT_EQ(Prefs::getInt("CurrentLevel"), 40);
    EXPECT_GE(Prefs::getInt("UnlockedLevels"), 40);
    EXPECT_EQ(scene(), kSceneLoading);
    EXPECT_EQ(Time::timeScale(), 1.f) << "the ad's focus loss is not left standing";
}

TEST_F(LevelEndTest, TheTenthRemoveAdVideoRemovesTheAdsAndTheNinthDoesNot) {
    // Saved before the entry, because the run fills its counter text from this value and the first
    // check reads "8/10" before any video.
    Prefs::setInt("AdsWatched_RemoveAd", 8);
    LevelManager& lm = enterAndStart(3);
    EXPECT_EQ(text(lm.rewardPopTextRemoveAd), "8/10");
    // Called directly in place of a watched video, so the count is tested without the ad facade.
    // The second call reaches the limit of 10, and only then is ADSUNLOCK written.
    lm.OnAdShown_RemoveAd();
    EXPECT_EQ(text(lm.rewardPopTextRemoveAd), "9/10");
    EXPECT_FALSE(active(lm.congratulationPanelRemoveAd));
    EXPECT_FALSE(Prefs::hasKey("ADSUNLOCK"));
    lm.OnAdShown_RemoveAd();
    EXPECT_EQ(Prefs::getInt("AdsWatched_RemoveAd"), 10);
    EXPECT_EQ(text(lm.rewardPopTextRemoveAd), "10/10");
    EXPECT_TRUE(active(lm.congratulationPanelRemoveAd));
    EXPECT_EQ(Prefs::getInt("ADSUNLOCK"), 1);
    EXPECT_TRUE(Log::contains("Ads removed!"));
}

TEST_F(LevelEndTest, TheRunsRemoveAdOfferCountsAVideoOnlyWhenOneOpens) {
    AdsManager& a = startAds();
    Prefs::setInt("AdsWatched_RemoveAd", 3);
    LevelManager& lm = enterAndStart(3);
    // The offer belongs to the ad facade while its counter text belongs to the run's LevelManager,
    // so one press has to update both sides.
    Object& offer = live(a.removeAdPanel_GamePlay);
    Object* watch = offer.find("WatchVideoButton");
    ASSERT_NE(watch, nullptr);
    offer.setActive(true);  // as the facade opens it on this level's clear or skip

    // No video to be had: the press grants nothing and says so.
    Application::setInternetReachable(false);
    ASSERT_TRUE(touchObject(*watch).ok());
    watchOpened();
    // A press alone is worth nothing: the count moves when a video opens, so failing offline must
    // leave the saved 3 as it was.
    EXPECT_EQ(Prefs::getInt("AdsWatched_RemoveAd"), 3);
    EXPECT_EQ(text(lm.rewardPopTextRemoveAd), "3/10");
    EXPECT_TRUE(active(a.adnotAvailible)) << "the not-available notice";
    Application::setInternetReachable(true);
    advance(4);

    // A video: the press asks for it, and the count moves when it opens.
    ASSERT_TRUE(touchObject(*watch).ok());
    EXPECT_EQ(AdsManager::rewardType, AdsManager::kRewardRemoveAdsOffer);
    watchOpened();
    EXPECT_EQ(Prefs::getInt("AdsWatched_RemoveAd"), 4);
    EXPECT_EQ(text(lm.rewardPopTextRemoveAd), "4/10");
}

// The table holds markers, not scores, since the run's score is known only once the car has
// driven. With a score of s, -2 becomes s - 1 and is beaten, while -3 becomes 1000000 and stands.
TEST_F(LevelEndTest, TheGameOverRaisesTheBestScoreOnlyWhenBeaten) {
    // -1: absent; -2: just below the run's score; -3: far above it.
    for (const int best : {-1, 0, -2, -3}) {
        SCOPED_TRACE(best);
        Prefs::setInt("CurrentMode", 1);
        Prefs::setInt("Coins", 10);
        LevelManager& lm = enterAndStart(1, 4);
        const PlayerHandler* record = VehicleController::activePlayerVehicle()->getComponent<PlayerHandler>();
        ASSERT_NE(record, nullptr);
        // The fraction is cut off here, and the expected texts use that whole number. No frame
        // passes between this read and GameOver, so the score cannot move on in between.
        const int s = static_cast<int>(record->score());
        // Keeps s - 1 above zero, so a derived best score cannot be mistaken for the negative
        // value that stands for an absent key.
        ASSERT_GT(s, 2) << "the car has driven a while";
        const int stored = best == -1 ? -1 : best == -2 ? s - 1 : best == -3 ? 1000000 : best;
        if (stored >= 0) Prefs::setInt("bestscore", stored);
        else Prefs::deleteKey("bestscore");
        lm.GameOver();
        const int want = best == -3 ? 1000000 : s;
        EXPECT_EQ(Prefs::getInt("bestscore"), want);
        EXPECT_EQ(text(lm.EndlessScoreTextBest), "Best Score: " + std::to_string(want));
        EXPECT_EQ(text(lm.EndlessScoreTextCurrent), "Current Score: " + std::to_string(s));
        // A game over in endless pays the coins as they are: 10 + 4 = 14, without the clear's
        // factor or its 500.
        EXPECT_EQ(Prefs::getInt("Coins"), 14);
        EXPECT_EQ(text(lm.TotalCoins), "14");
        EXPECT_TRUE(active(lm.FailedPopUp));
        advance(4.1);
        EXPECT_FALSE(active(lm.FailedPopUp));
        EXPECT_TRUE(active(lm.LevelEndedPanel));
    }
}

TEST_F(LevelEndTest, TheRateLinkOpensThisAppsStorePage) {
    LevelManager& lm = enterAndStart(5);
    clearNow(lm);
    tapOn("RateButton");
    // A fatal check, because taking the last element of an empty list on the next line would be
    // undefined.
    ASSERT_FALSE(Application::openedUrls().empty());
    EXPECT_EQ(Application::openedUrls().back(),
              lm.storeAddress + "/store/apps/details?id=" + Application::packageId());
}

}  // namespace
}  // namespace lr::test
