// The shop as a player meets it in the real menu scene: each press asks for one video,
// each shown video counts toward its item, and a full count grants the item.
#include "ads/ads_manager.h"
#include "menus/main_manager.h"
#include "menus/shop_manager.h"
#include "scenes/ads_manager_object.h"
#include "scenes/menu_shop.h"
#include "shell/flow_world.h"

#include <string>

namespace lr::test {
namespace {

// Drives the shop through the real menu scene and checks the counts, coins, saved keys and buttons
// that result. A test saves its starting prefs, calls loadMenu, then open, which starts the shop
// from those prefs; loadMenu must come first because open and close work on the panel it finds. A
// press sets videoRequested, and videoShown plays the facade's answer by hand, so counting can be
// tested with no facade in the scene. Tests that count requests call addFacade and read the log
// through requests.
class ShopTest : public FlowTest {
protected:
    // The reward type is static and outlives a test, so it is put back to 0 to keep one test's
    // last request out of the next.
    ShopTest() { AdsManager::rewardType = 0; }

    /// Loads the menu and builds the shop on its canvas unless the menu already has one.
    void loadMenu() {
        engine.loadSceneImmediate(kSceneMainMenu);
        frames(1);
        // A failed ASSERT returns from this helper alone; the calling test still runs on.
        ASSERT_NE(MainManager::instance, nullptr);
        if (engine.findAll("ShopPanel").empty()) {
            Object& canvas = only("Canvas");
            buildMenuShop(canvas, *canvas.parent(), *MainManager::instance);
        }
        // Taken again after each load, since a reload builds a new panel and the old pointer must
        // not be used.
        panel = &only("ShopPanel");
    }
    ShopManager& open() {
        panel->setActive(true);
        frames(1);
        EXPECT_NE(ShopManager::instance, nullptr);
        return *ShopManager::instance;
    }
    void close() {
        panel->setActive(false);
        frames(1);
    }
    /// A not-yet-started facade: every request it gets logs "noad", which counts them.
    void addFacade() {
        makeAdsManager({});
        frames(1);
    }
    // Counts over the whole captured log, not since the last call, so a test compares with an
    // earlier reading or starts from none.
    static int requests() {
        int n = 0;
        for (const auto& l : Log::lastLines(Log::count()))
            if (l == "noad") ++n;
        return n;
    }
    /// The facade has shown the shop's video: what it does for a shop request.
    static void videoShown(ShopManager& shop) {
        // The guard makes a second call after one request do nothing, as OnAdShown clears the
        // flag.
        if (shop.videoRequested) shop.OnAdShown();
    }
    // The index must be 0 to 5: the access is unchecked, and a negative number would turn into a
    // huge one in the cast.
    static UiButton& button(ShopManager& shop, int i) { return live(shop.watchVideoButtons[static_cast<size_t>(i)]); }
    static std::string text(const Weak<UiText>& t) { return live(t).text; }

    Object* panel = nullptr;
};

TEST_F(ShopTest, TheShopStartsHiddenAndOpensWithItsSavedCounts) {
    // Saved before the shop opens, because the counts are read from the prefs at its start.
    Prefs::setInt("AdsWatched_2", 2);
    loadMenu();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(ShopManager::instance, nullptr) << "published when the shop first opens";
    ShopManager& shop = open();
    ASSERT_EQ(shop.watchVideoButtons.size(), 6u);
    EXPECT_EQ(shop.adsWatched, (std::vector<int>{0, 0, 2, 0, 0, 0}));
    EXPECT_TRUE(shop.shopmanager);
    EXPECT_FALSE(live(shop.rewardpopPanel).activeSelf());
    EXPECT_FALSE(live(shop.congratulatoryPanel).activeSelf());
    EXPECT_EQ(text(shop.progressTexts[2]), "2/3");
    // The default of -1 tells a saved 0 from a key that was not written.
    EXPECT_EQ(Prefs::getInt("ShopManagerActive", -1), 0);
}

TEST_F(ShopTest, EachItemAsksForItsOwnRewardType) {
    struct Case {
        int index;
        int rewardType;
    };
    // The remove-ads item asks for type 4: the facade opens the next level for that
    // video, and the ads go only when the item's count is complete.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 4}, {4, 6}, {5, 5}, {6, 0}, {-1, 0}, {99, 0}};
    for (const Case& c : cases) EXPECT_EQ(ShopManager::GetRewardTypeForIndex(c.index), c.rewardType) << c.index;

    loadMenu();
    addFacade();
    ShopManager& shop = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // No row expects -7, so a row expecting 0 passes only if the press really wrote the type.
        // The loop answers no video, which also shows that a pending request does not block the
        // next press.
        AdsManager::rewardType = -7;
        const int before = requests();
        shop.StartWatchingAds(c.index);
        EXPECT_EQ(AdsManager::rewardType, c.rewardType);
        EXPECT_EQ(requests(), before + 1);
        EXPECT_TRUE(shop.videoRequested);
        EXPECT_EQ(shop.currentIndex, c.index);
    }
    EXPECT_EQ(Prefs::getInt("ADSUNLOCK", 0), 0);
}

TEST_F(ShopTest, AnItemOffTheListCountsAndGrantsNothing) {
    loadMenu();
    ShopManager& shop = open();
    const int coins = Prefs::getInt("Coins", 0);
    shop.StartWatchingAds(6);
    // The request flag must clear even though index 6 has no count to raise; otherwise a later
    // video could be taken for this one.
    videoShown(shop);
    EXPECT_EQ(shop.adsWatched, (std::vector<int>(6, 0)));
    EXPECT_FALSE(shop.videoRequested);
    shop.GrantReward(-1);
    EXPECT_EQ(text(shop.congratulatoryrewardText), "");
    EXPECT_EQ(Prefs::getInt("Coins", 0), coins);
    EXPECT_EQ(Prefs::getInt("ADSUNLOCK", 0), 0);
}

TEST_F(ShopTest, VideosCountTowardAPackUntilItIsGranted) {
    loadMenu();
    ShopManager& shop = open();
    Prefs::setInt("Coins", 100);
    shop.StartWatchingAds(2);  // the 4000 pack needs 3 videos
    videoShown(shop);
    // The pop-up shows the videos still to watch, 3 - 1 = 2, while the progress text shows those
    // already counted, 1/3.
    EXPECT_EQ(text(shop.rewardPopText), "2");
    EXPECT_TRUE(live(shop.rewardpopPanel).activeSelf());
    EXPECT_EQ(Prefs::getInt("AdsWatched_2", 0), 1) << "saved at once";
    EXPECT_EQ(text(shop.progressTexts[2]), "1/3");

    // The watch-again button carries on with the same item.
    EXPECT_EQ(UiInput::tap(live(shop.watchAgainButton).gameObject()), TapRefusal::None);
    EXPECT_TRUE(shop.videoRequested);
    videoShown(shop);
    EXPECT_EQ(text(shop.rewardPopText), "1");
    shop.ContinueWatchingAds();
    videoShown(shop);
    // The third video completes the count, so the 4000 coins join the 100 set above.
    EXPECT_EQ(Prefs::getInt("Coins", 0), 4100);
    EXPECT_FALSE(live(shop.rewardpopPanel).activeSelf());
    EXPECT_TRUE(live(shop.congratulatoryPanel).activeSelf());
    EXPECT_EQ(text(shop.congratulatoryrewardText), "4000 coins!");
    // Memory and prefs differ here: the third count was saved as 3 before the grant set the one in
    // memory back to 0. Closing the shop then saves that 0.
    EXPECT_EQ(shop.adsWatched[2], 0);
    EXPECT_EQ(Prefs::getInt("AdsWatched_2", 0), 3) << "the saved count waits for the shop's next save";
    EXPECT_TRUE(button(shop, 2).interactable) << "coin packs stay on sale";
    EXPECT_TRUE(shop.ShopManagerActive);
    close();
    EXPECT_EQ(Prefs::getInt("AdsWatched_2", -1), 0);
}

TEST_F(ShopTest, TheFirstCoinPackRestartsAfterItsGrantAndTheOthersRefuse) {
    Prefs::setInt("AdsWatched_0", 1);  // complete: the pack needs one video
    Prefs::setInt("AdsWatched_1", 2);  // complete too
    loadMenu();
    addFacade();
    ShopManager& shop = open();
    shop.StartWatchingAds(1);
    EXPECT_EQ(requests(), 0);
    EXPECT_TRUE(Log::contains("Already watched the required number of ads."));

    // Pack 0 is complete at 1 of 1, but its press sets the count back to 0 and asks for a video,
    // where pack 1 at 2 of 2 was refused.
    shop.StartWatchingAds(0);
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(shop.adsWatched[0], 0);
    Prefs::setInt("Coins", 0);
    videoShown(shop);
    EXPECT_EQ(Prefs::getInt("Coins", 0), 1000);
    // And again, as often as the player likes.
    shop.StartWatchingAds(0);
    videoShown(shop);
    EXPECT_EQ(Prefs::getInt("Coins", 0), 2000);
    EXPECT_EQ(requests(), 2);
}

TEST_F(ShopTest, APackNeedingNoVideoMakesOneRequestAndNoLoop) {
    loadMenu();
    addFacade();
    // Fetched from the hidden panel, as the instance is not published until the first opening and
    // the needs must be changed before the shop starts.
    ShopManager& shop = *only("ShopPanel").getComponent<ShopManager>();
    shop.adsToWatch[0] = 0;
    shop.adsToWatch[1] = -3;
    open();
    shop.StartWatchingAds(0);
    // With a need of 0, a count put back to 0 is complete again at once, so a restart that
    // rechecked itself would not end. One request shows that it restarts once.
    EXPECT_EQ(requests(), 1);
    videoShown(shop);
    EXPECT_EQ(shop.adsWatched[0], 0);
    shop.StartWatchingAds(1);
    // A count of 0 already meets a need of -3, so pack 1 is refused and the total stays at 1.
    EXPECT_EQ(requests(), 1);
}

TEST_F(ShopTest, TheRemoveAdsButtonCountsBeforeTheVideo) {
    Prefs::setInt("AdsWatched_3", 4);
    loadMenu();
    addFacade();
    ShopManager& shop = open();
    EXPECT_EQ(UiInput::tap(button(shop, 3).gameObject()), TapRefusal::None);
    // The press writes the count plus one, 4 + 1 = 5, under a separate key; adsWatched[3] stays at
    // 4 until a video is shown.
    EXPECT_EQ(Prefs::getInt("AdsWatched_RemoveAd", 0), 5) << "written on the press";
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(AdsManager::rewardType, 4);
    shop.OnAdShownFail();
    EXPECT_EQ(shop.adsWatched[3], 4) << "a failed video counts nothing";
    EXPECT_FALSE(shop.videoRequested);
    EXPECT_TRUE(Log::contains("Ad failed to show."));

    // Ten counts close the item at the next shop start.
    Prefs::setInt("AdsWatched_RemoveAd", 10);
    // The key is read when the shop starts, so the new value needs a close and an open to take
    // effect.
    close();
    open();
    EXPECT_FALSE(button(shop, 3).interactable);
    EXPECT_TRUE(button(shop, 2).interactable);
    EXPECT_TRUE(button(shop, 4).interactable);
}

TEST_F(ShopTest, TheRemoveAdsItemRemovesTheAdsWhenItsCountIsComplete) {
    Prefs::setInt("AdsWatched_3", 9);
    loadMenu();
    ShopManager& shop = open();
    shop.StartWatchingAds(3);
    // One video short of ten: the press already writes 9 + 1 = 10, but the ads stay until the
    // video has been shown.
    EXPECT_EQ(Prefs::getInt("AdsWatched_RemoveAd", 0), 10);
    videoShown(shop);
    EXPECT_EQ(Prefs::getInt("ADSUNLOCK", 0), 1);
    EXPECT_EQ(text(shop.congratulatoryrewardText), "Ads have been removed!");
    EXPECT_FALSE(button(shop, 3).interactable);
    EXPECT_EQ(Prefs::getInt("AdsWatched_RemoveAd", 0), 1) << "the count starts over after the grant";
}

TEST_F(ShopTest, OwnedItemsAreClosedFromTheEndOfTheList) {
    struct Case {
        const char* key;
        int value;
        bool open3, open4, open5;
    };
    // Most rows pair a limit with the value beside it: 20 closes items 4 and 5, 19 closes nothing.
    // carsunlockingarage is matched exactly, not as a minimum: 1 closes item 5 and 2 leaves it
    // open.
    const Case cases[] = {
        {"UnlockEverything", 20, true, false, false}, {"UnlockEverything", 19, true, true, true},
        {"WatchVideoToUnlockAllCars", 10, true, true, false}, {"WatchVideoToUnlockAllCars", 9, true, true, true},
        {"AdsWatched_RemoveAd", 10, false, true, true},      {"carsunlockingarage", 1, true, true, false},
        {"carsunlockingarage", 2, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.value);
        // Clears the key of the row before, which would otherwise keep its items closed in this
        // one.
        Prefs::resetForTests();
        Prefs::setInt(c.key, c.value);
        loadMenu();
        ShopManager& shop = open();
        EXPECT_EQ(button(shop, 3).interactable, c.open3);
        EXPECT_EQ(button(shop, 4).interactable, c.open4);
        EXPECT_EQ(button(shop, 5).interactable, c.open5);
        EXPECT_TRUE(button(shop, 0).interactable);
    }
}

TEST_F(ShopTest, ReopeningTheShopStillAsksForOneVideoPerPress) {
    loadMenu();
    addFacade();
    ShopManager& shop = open();
    // Five openings in all. If each one added a listener, the single tap below would make five
    // requests.
    for (int i = 0; i < 4; ++i) {
        close();
        open();
    }
    EXPECT_EQ(UiInput::tap(button(shop, 1).gameObject()), TapRefusal::None);
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(button(shop, 1).onClick.listenerCount(), 1u);
    // No video was shown, so the pop-up is opened by hand to make its watch-again button tappable.
    live(shop.rewardpopPanel).setActive(true);
    EXPECT_EQ(UiInput::tap(live(shop.watchAgainButton).gameObject()), TapRefusal::None);
    EXPECT_EQ(requests(), 2);
}

TEST_F(ShopTest, CountsSurviveClosingTheShopAndReloadingTheMenu) {
    loadMenu();
    ShopManager* shop = &open();
    shop->StartWatchingAds(4);
    videoShown(*shop);
    shop->StartWatchingAds(5);
    videoShown(*shop);
    videoShown(*shop);  // nothing was asked for: the facade does not count it
    EXPECT_EQ(shop->adsWatched, (std::vector<int>{0, 0, 0, 0, 1, 1}));
    close();
    EXPECT_FALSE(shop->shopmanager);

    loadMenu();
    EXPECT_EQ(ShopManager::instance, nullptr);
    // The reload made a new ShopManager, so the pointer is taken again; the counts can reach it
    // only through the prefs saved on closing.
    shop = &open();
    EXPECT_EQ(shop->adsWatched, (std::vector<int>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(text(shop->progressTexts[4]), "1/5");
}

TEST_F(ShopTest, TheAllLevelsItemOpensTheGridAndHidesItAgainAfterASecond) {
    // The item needs five videos, so the one below completes it.
    Prefs::setInt("AdsWatched_4", 4);
    loadMenu();
    MainManager& menu = *MainManager::instance;
    ShopManager& shop = open();
    shop.StartWatchingAds(4);
    videoShown(shop);
    EXPECT_TRUE(live(menu.LevelsPanel).activeSelf());
    EXPECT_TRUE(Log::contains("Levels unlocked!"));
    close();  // the hiding does not depend on the shop staying open
    // Just past the one second after which the grid is hidden.
    advance(1.1);
    EXPECT_FALSE(live(menu.LevelsPanel).activeSelf());
    EXPECT_FALSE(button(shop, 4).interactable);
}

TEST_F(ShopTest, TheAllCarsItemClosesTheOfferForTheRestOfTheScene) {
    Prefs::setInt("AdsWatched_5", 4);
    loadMenu();
    MainManager& menu = *MainManager::instance;
    ShopManager& shop = open();
    shop.StartWatchingAds(5);
    videoShown(shop);
    EXPECT_EQ(text(shop.congratulatoryrewardText), "All cars have been unlocked!");
    EXPECT_FALSE(button(shop, 5).interactable);
    // The weak reference may be empty when the scene has no such offer, so its state is checked
    // only if it is there.
    if (Object* offer = menu.UnlockAllCarsGarage.get()) {
        EXPECT_FALSE(offer->activeSelf());
    }
}

TEST_F(ShopTest, TheCloseButtonHidesTheShopAndSavesItsCounts) {
    loadMenu();
    ShopManager& shop = open();
    // Set in memory alone, so the saved 1 below can come only from the save made on closing.
    shop.adsWatched[1] = 1;
    tapOn("ShopCloseButton");
    frames(1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Prefs::getInt("AdsWatched_1", 0), 1);
    EXPECT_EQ(Prefs::getInt("isTimer", 0), 1);
}

}  // namespace
}  // namespace lr::test
