// The campaign grid and the menu's coins, offers and endless lock, in the real menu scene.
#include "menus/main_manager.h"
#include "menus/rewarder_ads.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/share_sheet.h"
#include "run/detail/level_table.h"
#include "scenes/scene_widgets.h"
#include "shell/flow_world.h"

namespace lr::test {
namespace {

// Each test here puts the saved state it needs into Prefs, loads the menu scene, then reads the
// live widgets or calls the MainManager methods directly. The helpers take level numbers from 1 as
// the player sees them and turn them into list indexes from 0.
class LevelGridTest : public FlowTest {
protected:
    // The reference belongs to the scene just loaded. A second call loads the scene again, so a
    // test that changes Prefs and reopens the menu must take the new reference.
    MainManager& openMenu() {
        engine.loadSceneImmediate(kSceneMainMenu);
        frames(1);
        // An ASSERT macro can't be used in a function that returns a value, so a missing menu ends
        // the test by exception instead of a null dereference.
        if (!MainManager::instance) throw std::runtime_error("no menu");
        return *MainManager::instance;
    }
    static std::string label(MainManager& m, int level) {
        // Level 1 sits at index 0. The at() call throws for a level outside the list, so a wrong
        // number fails the test rather than reading stray memory.
        const UiText* t = live(m.Levels.at(static_cast<std::size_t>(level - 1))).getComponentInChildren<UiText>(true);
        // A level without a label yields this text, so a comparison fails with a readable message
        // instead of dereferencing null.
        return t ? t->text : "<no label>";
    }
    static bool sameColour(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
    static bool locked(MainManager& m, int level) {
        return live(m.LevelsLocks.at(static_cast<std::size_t>(level - 1))).activeSelf();
    }
    // The answer comes from the lock icon alone, but every call also checks that the rest of the
    // endless entry agrees with it: the button works and the best score shows only without the
    // icon, and the unlock hint shows only with it.
    static bool endlessLocked(MainManager& m) {
        const bool iconShown = live(m.LockedIcon).activeSelf();
        EXPECT_EQ(live(m.EndlessModeButton).interactable, !iconShown);
        EXPECT_EQ(live(m.bestScoreObject).activeSelf(), !iconShown);
        EXPECT_EQ(live(m.UnlockAfterLevelClearObj).activeSelf(), iconShown);
        return iconShown;
    }
};

TEST_F(LevelGridTest, AFreshPlayerSeesLevelOneOpenAndTheVideoMarkerOnLevelTwo) {
    MainManager& menu = openMenu();
    // A player with nothing saved counts as having one level open: 1 of 40 is 2.5 percent, shown
    // as 2.
    EXPECT_EQ(live(menu.CampaignProgressText).text, "Progress: 2%");
    EXPECT_EQ(label(menu, 1), "1");
    EXPECT_FALSE(locked(menu, 1));
    EXPECT_EQ(label(menu, 2), "WATCH VIDEO\nTO UNLOCK");
    EXPECT_FALSE(locked(menu, 2)) << "the marker's level shows no lock";
    EXPECT_TRUE(locked(menu, 3));
    EXPECT_TRUE(live(menu.unlockNextLevel).activeSelf());
    const auto* marker = live(menu.unlockNextLevel).getComponent<UiRect>();
    const auto* level2 = live(menu.Levels[1]).getComponent<UiRect>();
    ASSERT_TRUE(marker && level2);
    EXPECT_FLOAT_EQ(marker->anchoredPosition.x, level2->anchoredPosition.x);
    EXPECT_TRUE(sameColour(live(menu.LevelBlackBars[0]).color, scene::colours::kInk)) << "no level passed yet";
    // Scale 1.2 in x and y marks the highlighted level. Later the same scale on level 2 shows that
    // the highlight has moved there.
    EXPECT_EQ(live(menu.Levels[0]).transform.localScale(), Vec3(1.2f, 1.2f, 1));
    EXPECT_TRUE(endlessLocked(menu));

    // Pressing level 2 highlights it but selects level 1, which the start button opens.
    tapOn("PlayButton");
    tapOn("NextButton");
    tapOn("Level2");
    EXPECT_EQ(live(menu.Levels[1]).transform.localScale(), Vec3(1.2f, 1.2f, 1));
    EXPECT_EQ(live(menu.levelNo).text, "LEVEL NO 1");
    tapOn("StartButton");
    // The saved level is read after the start button, so it proves which level was opened and not
    // just which one the card named.
    EXPECT_EQ(Prefs::getInt("CurrentLevel"), 1);
}

TEST_F(LevelGridTest, SavedLevelCountsOffTheGridAreClampedWhereTheGridShowsThem) {
    struct Case {
        int unlocked;
        std::string progress;
        int lastNumbered;
        bool markerShown;
    };
    // The first row is raised to level 1 and the last two are held at 40. Percentages drop the
    // fraction: 3 of 40 is 7.5, shown as 7. With all 40 open there is no next level to offer, so
    // the marker is hidden.
    const Case cases[] = {{0, "Progress: 2%", 1, true},
                          {3, "Progress: 7%", 3, true},
                          {40, "Progress: 100%", 40, false},
                          {41, "Progress: 100%", 40, false},
                          {1000, "Progress: 100%", 40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        // The reset comes first in each round, because it would wipe the two values written below,
        // and it keeps what one row's menu saved out of the next.
        Prefs::resetForTests();
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("UnlockedLevels", c.unlocked);
        MainManager& menu = openMenu();
        EXPECT_EQ(live(menu.CampaignProgressText).text, c.progress);
        EXPECT_EQ(label(menu, c.lastNumbered), std::to_string(c.lastNumbered));
        EXPECT_EQ(live(menu.unlockNextLevel).activeSelf(), c.markerShown);
        // For a full grid the next level would be 41, which has no entry in Levels, so its label
        // is read only where a marker is expected.
        if (c.markerShown) {
            EXPECT_EQ(label(menu, c.lastNumbered + 1), "WATCH VIDEO\nTO UNLOCK");
        }
        EXPECT_EQ(live(menu.Levels[static_cast<std::size_t>(c.lastNumbered - 1)]).transform.localScale(),
                  Vec3(1.2f, 1.2f, 1));
        EXPECT_GE(menu.SelectedLevel, 1);
        EXPECT_LE(menu.SelectedLevel, 40);
        // The highest open level is not yet passed, so the loop stops before it: 3 open levels
        // check the bars of levels 1 and 2, and a single open level checks none.
        for (int l = 1; l < c.lastNumbered; ++l) EXPECT_TRUE(sameColour(live(menu.LevelBlackBars[std::size_t(l - 1)]).color, menu.YellowColor)) << l;
    }
}

TEST_F(LevelGridTest, ALevelsCardShowsTheObjectiveItsRunWillSet) {
    Prefs::setInt("dailyon", 1);
    Prefs::setInt("UnlockedLevels", 40);
    MainManager& menu = openMenu();
    // The samples include both ends of the grid, and all 40 levels are open so that each one can
    // be selected. The expected text comes from the level table, so rewording an objective there
    // doesn't break this test, while a card that disagrees with the table does.
    for (int level : {1, 7, 23, 40}) {
        SCOPED_TRACE(level);
        menu.SelectLevel(level);
        EXPECT_EQ(live(menu.levelNo).text, "LEVEL NO " + std::to_string(level));
        EXPECT_EQ(live(menu.LevelObjectivesTexts).text, level_table::objectiveText(level));
    }
}

TEST_F(LevelGridTest, TheSkipVideoOpensTheNextLevelAndUnlocksEndlessAtOnce) {
    // Two open levels are one short of the three that unlock endless, so a single skip crosses the
    // limit.
    Prefs::setInt("UnlockedLevels", 2);
    MainManager& menu = openMenu();
    EXPECT_TRUE(endlessLocked(menu));
    // The grant of reward type 4, as the reward dispatch makes it.
    menu.SkipLevel();
    // SkipLevel only raises the count and moves the marker. The lock on the open menu is refreshed
    // by this separate call, made once the new count has reached 3.
    if (Prefs::getInt("UnlockedLevels") >= 3) menu.ApplyEndlessLock();
    EXPECT_EQ(Prefs::getInt("UnlockedLevels"), 3);
    EXPECT_EQ(Prefs::getInt("CurrentLevel"), 3);
    EXPECT_EQ(label(menu, 3), "3");
    EXPECT_EQ(label(menu, 4), "WATCH VIDEO\nTO UNLOCK");
    EXPECT_FALSE(locked(menu, 4));
    // A frame passes before the objects are counted, so that the exchange of markers has settled.
    frames(1);
    EXPECT_EQ(engine.findAll("AD").size(), 1u) << "the old marker went, a new one came";
    EXPECT_FALSE(endlessLocked(menu));

    // A menu started later with 3 open levels is unlocked from the start.
    engine.loadSceneImmediate(kSceneMainMenu);
    frames(1);
    EXPECT_FALSE(endlessLocked(*MainManager::instance));
}

TEST_F(LevelGridTest, TheSkipVideoOnLevel39OpensTheWholeGrid) {
    Prefs::setInt("UnlockedLevels", 39);
    MainManager& menu = openMenu();
    EXPECT_EQ(label(menu, 40), "WATCH VIDEO\nTO UNLOCK");
    menu.SkipLevel();
    EXPECT_EQ(Prefs::getInt("UnlockedLevels"), 40);
    EXPECT_EQ(Prefs::getInt("CurrentLevel"), 40);
    // Level 40 is included on purpose: its label held the video text before the skip and must now
    // be its number, with no marker moved on to a level 41.
    for (int l = 1; l <= 40; ++l) EXPECT_EQ(label(menu, l), std::to_string(l));
    EXPECT_FALSE(live(menu.unlockNextLevel).activeSelf());
    EXPECT_FALSE(live(menu.levelUnlockGlow).activeSelf());
    EXPECT_EQ(live(menu.CampaignProgressText).text, "Progress: 100%");
}

TEST_F(LevelGridTest, CoinTextsShowTheBalanceAndGrantsSaturate) {
    struct Case {
        int balance;
        long long grant;
        std::string shown;
    };
    // The second row shows that a debt is displayed with its sign: -2500 plus 2000 gives -500. In
    // the third, 2147483000 plus 2000 would pass the largest int, so the balance stops at
    // 2147483647.
    const Case cases[] = {{0, 1500, "1500/-"}, {-2500, 2000, "-500/-"}, {2147483000, 2000, "2147483647/-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Prefs::resetForTests();
        Prefs::setInt("Coins", c.balance);
        MainManager& menu = openMenu();
        menu._GiveCoinsOnShopAd(static_cast<int>(c.grant));
        for (const auto& t : menu.coinsText) EXPECT_EQ(live(t).text, c.shown);
        // The message names the amount granted, not the change in the balance: in the last row it
        // says 2000 although only 647 fitted.
        EXPECT_EQ(live(menu.TotalRewardGotText).text, "You Got " + std::to_string(c.grant) + " Coins");
        EXPECT_FALSE(live(menu.RewardPanel).activeSelf()) << "the shop's grant only changes the text";
    }
    // The lower end saturates too. The smallest int is written as a subtraction because 2147483648
    // does not fit an int literal.
    EXPECT_EQ(saturatingAdd(-2147483647, -5), -2147483647 - 1);

    MainManager& menu = openMenu();
    menu._GiveCoinsOnAd(2000);
    EXPECT_TRUE(live(menu.RewardPanel).activeSelf());

    menu.coinsText.clear();
    // Clearing the capture first ties the message to the RefreshCoins call below, which must
    // report an empty list of texts and carry on.
    Log::clearCapture();
    menu.RefreshCoins();
    EXPECT_TRUE(Log::contains("coinsText is NULL"));
}

TEST_F(LevelGridTest, TheTenthRemoveAdVideoRemovesTheAds) {
    // Starting at 8 leaves two videos to go, so one call tests the step before the limit and the
    // next one the limit itself.
    Prefs::setInt("AdsWatched_RemoveAd", 8);
    MainManager& menu = openMenu();
    tapOn("RemoveAdsButton");
    EXPECT_EQ(live(menu.rewardPopTextRemoveAd).text, "8/10");
    // What a remove-ads video runs as it opens (its button asks for the video:
    // menu_offers_test.cpp).
    menu.OnAdShown_RemoveAd();
    EXPECT_EQ(live(menu.rewardPopTextRemoveAd).text, "9/10");
    // The key must not exist at all at 9, which is stricter than reading a value of 0.
    EXPECT_FALSE(Prefs::hasKey("ADSUNLOCK"));
    EXPECT_FALSE(live(menu.congratulationPanelRemoveAd).activeSelf());
    menu.OnAdShown_RemoveAd();
    EXPECT_EQ(live(menu.rewardPopTextRemoveAd).text, "10/10");
    EXPECT_EQ(Prefs::getInt("ADSUNLOCK"), 1);
    EXPECT_EQ(Prefs::getInt("AdsWatched_RemoveAd"), 10);
    EXPECT_TRUE(live(menu.congratulationPanelRemoveAd).activeSelf());
}

TEST_F(LevelGridTest, UnlockEverythingOpensAllLevelsAndHidesTheOffer) {
    MainManager& menu = openMenu();
    EXPECT_EQ(live(menu.UnlockEverythingText).text, "0/20");
    // One video is enough: the saved counter goes from 0 straight to 20 and the open levels to 40.
    menu.OnAdShown_UnlockEverythingBtn();  // what its video runs as it opens
    EXPECT_EQ(Prefs::getInt("UnlockedLevels"), 40);
    EXPECT_EQ(Prefs::getInt("UnlockEverything"), 20);
    EXPECT_FALSE(live(menu.UnlockEverthing).activeSelf());
    EXPECT_TRUE(live(menu.congratulationPanelUnlockEverything).activeSelf());
    for (int l = 1; l <= 40; ++l) EXPECT_FALSE(locked(menu, l));
}

TEST_F(LevelGridTest, MissingPanelsAreNamedAndLinksAreVetted) {
    MainManager& menu = openMenu();
    Log::clearCapture();
    // Emptying the reference imitates a scene in which the panel was never wired. The show method
    // must then log the field's name and return.
    menu.NotEnoughCoins.reset();
    menu.ShowNotEnoughCoinsPanel(true);
    menu.GaragePanel.reset();
    menu.ShowGaragePanel(true);
    EXPECT_TRUE(Log::contains("NotEnoughCoins is Null"));
    EXPECT_TRUE(Log::contains("GaragePanel is Null"));

    // Openings are compared with the count taken here, so links opened earlier don't matter. The
    // two refused addresses must leave it unchanged and the two menu links must raise it by
    // exactly 2.
    const std::size_t before = Application::openedUrls().size();
    menu.OpenLink("javascript:alert(1)");
    menu.OpenLink("file:///etc/passwd");
    EXPECT_EQ(Application::openedUrls().size(), before);
    menu.OpenRateUs();
    menu.OpenPrivacyPolicy();
    ASSERT_EQ(Application::openedUrls().size(), before + 2);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(Application::openedUrls().back().rfind("https://", 0), 0u);

    tapOn("ShareButton");
    ASSERT_FALSE(ShareSheet::shared().empty());
    EXPECT_NE(ShareSheet::shared().back().find("https://"), std::string::npos);
}

TEST_F(LevelGridTest, RewarderAdsGrantsByOption) {
    MainManager& menu = openMenu();
    Object& host = Object::create("Rewarder");
    auto& rewarder = host.addComponent<RewarderAds>();
    // These options must leave the coins at 0, including 99, which stands for a number outside the
    // handled ones.
    for (int option : {0, 4, 99}) {
        rewarder.option = option;
        rewarder.GiveReward();
        EXPECT_EQ(Prefs::getInt("Coins"), 0) << option;
    }
    rewarder.option = 1;
    rewarder.GiveReward();
    EXPECT_EQ(Prefs::getInt("Coins"), 2000);
    EXPECT_TRUE(live(menu.RewardPanel).activeSelf());
    // Options that need the gameplay scene skip their grant with a note.
    Log::clearCapture();
    rewarder.option = 3;
    rewarder.GiveReward();
    EXPECT_TRUE(Log::contains("no LevelManager"));
}

TEST_F(LevelGridTest, RewarderAdsOptionFiveCountsACarTwoVideoOnTheMenusGarage) {
    openMenu();
    Object& host = Object::create("Rewarder");
    auto& rewarder = host.addComponent<RewarderAds>();
    rewarder.option = 5;
    rewarder.GiveReward();
    EXPECT_EQ(Prefs::getInt("Car2WatchTime"), 1);
    // One video is counted but does not unlock yet. The check is for anything but 1, so a value
    // never saved passes as well.
    EXPECT_NE(Prefs::getInt("CarLock2"), 1);
    rewarder.GiveReward();
    EXPECT_EQ(Prefs::getInt("CarLock2"), 1) << "two videos unlock car 2";
}

TEST_F(LevelGridTest, TheFirstTimeHintShowsUntilALevelIsOpened) {
    MainManager& menu = openMenu();
    EXPECT_TRUE(only("FirstTimeHint").activeSelf());
    EXPECT_TRUE(only("HandOnLevel").activeSelf());
    EXPECT_EQ(Prefs::getInt("FirstTimeMainMenu"), 1);
    // Only level 1 is open, so choosing level 5 while the hint runs must not last: after 1.2
    // seconds the selection is back at 1.
    menu.SelectLevel(5);
    advance(1.2);
    EXPECT_EQ(menu.SelectedLevel, 1) << "the hint ends by selecting the highest open level";

    // The saved level stands for one the player has opened, and the menu is loaded again so that
    // both hints are judged at a fresh start.
    Prefs::setInt("CurrentLevel", 1);
    openMenu();
    EXPECT_FALSE(only("FirstTimeHint").activeSelf());
    EXPECT_FALSE(only("HandOnLevel").activeSelf());
}

}  // namespace
}  // namespace lr::test
