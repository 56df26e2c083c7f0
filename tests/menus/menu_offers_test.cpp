// The main menu's offers as a player meets them in the real menu scene: the remove-ads
// offer the ad facade opens a second after the menu starts, and the three watch-video
// offers (remove ads, unlock all cars, unlock everything), each touched where a finger
// lands and granted only by a video that opens.
#include "ads/ads_manager.h"
#include "ads/fire_base_remote_config.h"
#include "ads/version_code.h"
#include "app/screen_buttons.h"
#include "menus/garage_manager.h"
#include "menus/main_manager.h"
#include "platform/core/reflect.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/service_overlay.h"
#include "scenes/app_services.h"
#include "shell/flow_world.h"

#include <functional>
#include <string>
#include <vector>

namespace lr::test {
namespace {

/// A finger on the object where it would press it, through the hit test.
TouchRefusal touch(Object& o) { return touchObject(o).refusal; }

// These tests run the app services, the ad facade and the simulated ad network together with the
// menu. A press goes through the hit test, the facade asks for a video, and the grant is read back
// from Prefs and the labels. Videos stay open until closeVideo presses their close button, so
// openMenu must come first: it installs the overlay that holds the button.
class MenuOffersTest : public FlowTest {
protected:
    MenuOffersTest() {
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("UnlockedLevels", 5);
    }

    /// The app's services started as at launch, then the menu; `untilOffer` waits out the
    /// second after which the facade opens the remove-ads offer.
    MainManager& openMenu(bool untilOffer = true) {
        buildAppServices();
        // Six seconds let the services start and load their first ads before the menu appears.
        advance(6);
        // Only the offers' own videos: no app-open ad or interstitial covers the menu.
        AdNetwork::closeShowing();
        // The remote values are overwritten only after the services are up, since the instance
        // doesn't exist earlier.
        if (FireBaseRemoteConfig* rc = FireBaseRemoteConfig::instance) {
            rc->openAd = "0";
            rc->interNetwork = "0";
        }
        // The player closes each video with its own close button.
        AdNetwork::setAutoClose(false);
        overlay = &ServiceOverlay::install();
        engine.loadSceneImmediate(kSceneMainMenu);
        frames(1);
        if (!MainManager::instance || !AdsManager::Instance) throw std::runtime_error("no menu or no facade");
        // The offer opens after one second, so 1.2 seconds takes the test past it. A test that
        // passes false can look at the menu before that moment or change the facade's state in
        // time.
        if (untilOffer) advance(1.2);
        return *MainManager::instance;
    }
    static MainManager& menu() { return *MainManager::instance; }
    static AdsManager& ads() { return *AdsManager::Instance; }
    // The walk starts at the object itself, so an object counts as being under itself.
    static bool under(const Object& o, const Object& ancestor) {
        for (const Object* p = &o; p; p = p->parent())
            if (p == &ancestor) return true;
        return false;
    }
    // A destroyed or unset object counts as not shown, and so does an active panel whose parent is
    // switched off.
    static bool shown(const Weak<Object>& o) {
        const Object* p = o.get();
        return p != nullptr && p->activeInHierarchy();
    }
    // The panels are closed from the top down, because the offer lies over the daily rewards and
    // would take their touch. With neither panel open the helper only confirms that.
    void closeRemoveAdOffer() {
        if (shown(menu().RemoveAdPanel)) {
            EXPECT_EQ(touch(only("RemoveAdCloseButton")), TouchRefusal::None);
        }
        EXPECT_FALSE(shown(menu().RemoveAdPanel));
        // A later launch opens the daily rewards as well, under the offer.
        if (shown(menu().DailyRewardPanel)) {
            Object* back = menu().DailyRewardPanel.get()->find("BackButton");
            // A failed ASSERT leaves this helper only, and the test that called it goes on.
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(touch(*back), TouchRefusal::None);
        }
        EXPECT_FALSE(shown(menu().DailyRewardPanel));
    }
    /// The video on screen played to its end and closed by its own close button.
    void closeVideo() {
        // The wait is limited to 60 steps of half a second, 30 seconds in all, so a video that
        // never ends fails the check below instead of hanging the test. The button is looked up
        // again in each step, as it may be absent or hidden until the video has played.
        for (int i = 0; i < 60 && AdNetwork::showing(); ++i) {
            advance(0.5);
            if (Object* close = overlay->closeButton(); close && close->activeInHierarchy()) touch(*close);
        }
        EXPECT_FALSE(AdNetwork::showing());
        advance(3);  // the next video loads
    }
    int lines(const std::string& text) {
        int n = 0;
        // Each comparison adds 1 or 0, so the result is the number of captured lines with the
        // text, and a line that holds it twice counts once.
        for (const auto& l : Log::lastLines(Log::count())) n += l.find(text) != std::string::npos;
        return n;
    }

    ServiceOverlay* overlay = nullptr;
};

// ---- the remove-ads offer the facade opens ----

TEST_F(MenuOffersTest, TheFacadeOpensTheMenusOwnRemoveAdsPanelASecondAfterTheMenuStarts) {
    MainManager& m = openMenu(false);
    // Comparing pointers proves that the facade works on the same panel object the menu holds, not
    // on another with the same name.
    EXPECT_EQ(ads().removeAdPanel_MainMenu.get(), m.RemoveAdPanel.get()) << "the menu handed its panel over";
    ASSERT_NE(ads().removeAdText.get(), nullptr);
    ASSERT_NE(ads().removeAdText1.get(), nullptr);
    for (UiText* t : {ads().removeAdText.get(), ads().removeAdText1.get()}) {
        EXPECT_TRUE(under(t->gameObject(), live(m.Canvas))) << "labels of the menu scene";
        EXPECT_EQ(t->text, "0 / 10");
    }
    // Together with the single frame in openMenu this stays just short of one second, and the next
    // 0.2 seconds go past it.
    advance(0.9);
    EXPECT_FALSE(shown(m.RemoveAdPanel)) << "not before its second";
    advance(0.2);
    EXPECT_TRUE(shown(m.RemoveAdPanel));
    EXPECT_FALSE(Log::contains("removeAdPanel_MainMenu is Null"));
    EXPECT_FALSE(Log::contains("removeAdText is Null"));
    EXPECT_EQ(live(m.rewardPopTextRemoveAd).text, "0/10");
    // It lies over the menu: PLAY waits until the player closes it.
    EXPECT_NE(touch(only("PlayButton")), TouchRefusal::None);
    closeRemoveAdOffer();
    EXPECT_EQ(touch(only("PlayButton")), TouchRefusal::None);
}

TEST_F(MenuOffersTest, TheRemoveAdsPanelStaysShutOnceTheAdsAreRemovedOrAfterANextLevelVisit) {
    struct Case {
        int adsUnlock;
        bool nextAdCheck;
        bool opens;
    };
    // Only the first row lets the panel open. Each of the others changes a single condition, so a
    // failure points to the one that was ignored.
    for (const Case c : {Case{0, false, true}, Case{1, false, false}, Case{0, true, false}}) {
        SCOPED_TRACE(testing::Message() << "ADSUNLOCK " << c.adsUnlock << ", Nextadcheck " << c.nextAdCheck);
        Prefs::setInt("ADSUNLOCK", c.adsUnlock);
        // The two counters get different values, 4 and 3, so the labels reveal which one they were
        // filled from: the menu's text shows the first and the facade's text the second.
        Prefs::setInt("AdsWatched_RemoveAd", 4);
        Prefs::setInt("removeAd", 3);
        MainManager& m = openMenu(false);
        // The flag can be set only once the facade exists, and it must be set before the offer's
        // second has passed.
        ads().Nextadcheck = c.nextAdCheck;
        advance(1.2);
        EXPECT_EQ(shown(m.RemoveAdPanel), c.opens);
        EXPECT_EQ(live(m.rewardPopTextRemoveAd).text, "4/10") << "the saved count, also when the facade opens it";
        EXPECT_EQ(live(ads().removeAdText1).text, "3 / 10");
        // The flag is put back so that it can't keep the panel shut in a later row.
        ads().Nextadcheck = false;
    }
}

// ---- the three watch-video offers ----

struct Offer {
    const char* name;
    const char* button;
    // The number the facade must hold right after the button is pressed.
    int rewardType;
    std::function<void(MainManager&)> reach;  // brings the button on screen (set-up)
    // Reads saved values only, so it can be asked before, during and after the video without
    // touching the screen.
    std::function<bool()> granted;
};

// The conditions depend on what the tests save beforehand: 8 watched videos, which one more turns
// into 9, and 5 open levels, which become 40.
std::vector<Offer> offers() {
    return {
        {"remove ads", "RemoveAdWatchButton", 8,
         [](MainManager& m) { m.ShowRemoveAdPanel(); },
         [] { return Prefs::getInt("AdsWatched_RemoveAd") == 9; }},
        {"unlock all cars", "UnlockAllCarsButton", 9,
         [](MainManager&) {
             // The button for all cars is on the garage screen, so the garage has to be opened by
             // a real touch first.
             Object* garage = objectAtPath("MainMenu/Canvas/MainPanel/GarageButton");
             EXPECT_TRUE(garage && touch(*garage) == TouchRefusal::None) << "the garage opens";
         },
         [] { return Prefs::getInt("carsunlocked") == 1 && Prefs::getInt("CarLock3") == 1; }},
        {"unlock everything", "UnlockEverythingButton", 10,
         [](MainManager&) {},
         [] { return Prefs::getInt("UnlockedLevels") == 40 && Prefs::getInt("UnlockEverything") == 20; }},
    };
}

TEST_F(MenuOffersTest, EachOfferGrantsWhenItsOwnVideoOpensAndNotBefore) {
    for (const Offer& o : offers()) {
        SCOPED_TRACE(o.name);
        Prefs::resetForTests();
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("UnlockedLevels", 5);
        Prefs::setInt("AdsWatched_RemoveAd", 8);
        MainManager& m = openMenu();
        closeRemoveAdOffer();
        o.reach(m);
        frames(1);
        // The reward type is static and would keep the number from the offer before. Zeroing it
        // proves that this press set it.
        AdsManager::rewardType = 0;
        ASSERT_EQ(touch(only(o.button)), TouchRefusal::None);
        EXPECT_EQ(AdsManager::rewardType, o.rewardType);
        EXPECT_FALSE(o.granted()) << "asked, not yet watched";
        frames(3);
        ASSERT_TRUE(AdNetwork::showing());
        EXPECT_TRUE(o.granted()) << "granted as the video opens";
        closeVideo();
        // Asked again after closing, because the grant must neither be undone nor repeated: the
        // remove-ads offer accepts exactly 9, so a second count on closing would fail here.
        EXPECT_TRUE(o.granted());
    }
}

TEST_F(MenuOffersTest, WithoutAVideoNoOfferGrantsAnythingAndTheNoticeShows) {
    struct Failure {
        const char* name;
        std::function<void()> apply;
    };
    const Failure failures[] = {
        {"no network", [] { Application::setInternetReachable(false); }},
        {"the video fails to open", [] { AdNetwork::setFailToOpen(AdKnobTarget::Rewarded, true); }},
    };
    for (const Failure& f : failures) {
        for (const Offer& o : offers()) {
            SCOPED_TRACE(testing::Message() << f.name << ": " << o.name);
            Prefs::resetForTests();
            Prefs::setInt("dailyon", 1);
            Prefs::setInt("UnlockedLevels", 5);
            Prefs::setInt("AdsWatched_RemoveAd", 8);
            MainManager& m = openMenu();
            // The failure starts only after the services and the menu have come up normally, so it
            // affects nothing but the presses that follow.
            f.apply();
            closeRemoveAdOffer();
            o.reach(m);
            frames(1);
            // Ten presses: today's ten that removed the ads for good.
            for (int i = 0; i < 10; ++i) {
                // The watch button lies on the remove-ads panel, so the panel is reopened whenever
                // a press has left it closed. The other two buttons need no such help.
                if (!shown(m.RemoveAdPanel) && std::string(o.button) == "RemoveAdWatchButton") m.ShowRemoveAdPanel();
                EXPECT_EQ(touch(only(o.button)), TouchRefusal::None);
                frames(3);
            }
            EXPECT_FALSE(o.granted());
            // The remove-ads condition accepts only a count of 9, so it would miss a count that
            // ran beyond it. These checks of the final unlock and the second counter cover that
            // case.
            EXPECT_EQ(Prefs::getInt("ADSUNLOCK"), 0);
            EXPECT_EQ(Prefs::getInt("removeAd"), 0);
            EXPECT_EQ(Prefs::getInt("UnlockedLevels"), 5);
            EXPECT_FALSE(shown(m.congratulationPanelUnlockEverything));
            EXPECT_FALSE(shown(m.congratulationPanelRemoveAd));
            EXPECT_TRUE(shown(ads().adnotAvailible)) << "the not-available notice";
            EXPECT_FALSE(Log::contains("Rewarded ad full screen content opened."));
            // Both switches outlive the menu, so they are restored before the next round starts
            // its services and loads its videos.
            Application::setInternetReachable(true);
            AdNetwork::setFailToOpen(AdKnobTarget::Rewarded, false);
        }
    }
}

TEST_F(MenuOffersTest, TenRemoveAdsVideosCountOnBothCountersAndTheTenthRemovesTheAds) {
    MainManager& m = openMenu();
    ASSERT_TRUE(shown(m.RemoveAdPanel));
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        // The first round uses the panel the facade opened by itself. Later rounds open it with
        // the menu's button if it has closed.
        if (!shown(m.RemoveAdPanel)) {
            EXPECT_EQ(touch(only("RemoveAdsButton")), TouchRefusal::None);
        }
        ASSERT_EQ(touch(only("RemoveAdWatchButton")), TouchRefusal::None);
        frames(3);
        // One video must move both saved counters by exactly one, and each label must follow. The
        // menu writes its count without spaces, as in 3/10, and the facade with them, as in 3 /
        // 10.
        EXPECT_EQ(Prefs::getInt("AdsWatched_RemoveAd"), i);
        EXPECT_EQ(Prefs::getInt("removeAd"), i);
        EXPECT_EQ(live(m.rewardPopTextRemoveAd).text, std::to_string(i) + "/10");
        EXPECT_EQ(live(ads().removeAdText).text, std::to_string(i) + " / 10");
        EXPECT_EQ(live(ads().removeAdText1).text, std::to_string(i) + " / 10");
        EXPECT_EQ(Prefs::getInt("ADSUNLOCK"), i == 10 ? 1 : 0);
        closeVideo();
    }
    EXPECT_TRUE(shown(m.congratulationPanelRemoveAd));
    EXPECT_FALSE(shown(m.RemoveAdPanel)) << "the facade closed its panel at ten";
    // The whole captured log is searched, so this also proves that none of the nine earlier videos
    // announced the removal.
    EXPECT_EQ(lines("Ads removed!"), 1);
}

// ---- the menu buttons' own analytics events ----

TEST_F(MenuOffersTest, SettingsShopAndQuitSendTheirEvents) {
    openMenu();
    closeRemoveAdOffer();
    std::string suffix;
    for (const auto& e : AnalyticsService::events(1000))
        if (e.id.rfind("MainMenu_V", 0) == 0) suffix = e.id.substr(10);
    ASSERT_FALSE(suffix.empty()) << "the menu's own event names the version";
    const auto sent = [](const std::string& id) {
        int n = 0;
        for (const auto& e : AnalyticsService::events(1000)) n += e.id == id;
        return n;
    };
    struct Case {
        const char* button;
        const char* event;
        const char* closer;
    };
    // The shop has no closing button listed, so its panel is switched off directly further down.
    const Case cases[] = {{"SettingsButton", "Setting_V", "CloseButton"},
                          {"ShopButton", "Store_V", nullptr},
                          {"ExitButton", "Exit_V", "QuitNoButton"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A count of zero before the press and one after it shows that this press sent the event,
        // and sent it once.
        EXPECT_EQ(sent(c.event + suffix), 0);
        ASSERT_EQ(touch(only(c.button)), TouchRefusal::None);
        EXPECT_EQ(sent(c.event + suffix), 1);
        if (c.closer) {
            // Several panels may have a button of this name, so only those on screen are touched.
            // Closing the panel clears the way for the next button.
            for (Object* o : engine.findAll(c.closer))
                if (o->activeInHierarchy()) touch(*o);
        } else if (Object* shop = menu().Canvas.get()->find("ShopPanel")) {
            shop->setActive(false);
        }
        frames(2);
    }
}

}  // namespace
}  // namespace lr::test
