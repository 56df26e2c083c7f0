// Banners never cover a control: on every screen, with each banner the screen can show
// there (the small one at its place, the large one in the bottom-right corner, both at
// once with "bannerAd" "3"), no button a finger could reach meets a shown banner, and
// the large banner lies whole on the screen.
#include "ads/ads_manager.h"
#include "ads/fire_base_remote_config.h"
#include "app/screen_buttons.h"
#include "menus/main_manager.h"
#include "platform/render/draw_list.h"
#include "platform/services/service_overlay.h"
#include "run/level_manager.h"
#include "scenes/app_services.h"
#include "shell/flow_world.h"

#include <functional>

namespace lr::test {
namespace {

bool meets(const Vec4& a, const Vec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

class BannerCoverTest : public FlowTest {
protected:
    BannerCoverTest() {
        Prefs::setInt("FirstTime", 2);  // the tutorial done: the run's own screens
        Prefs::setInt("firstTime", 1);
        Prefs::setInt("dailyon", 1);
        Prefs::setInt(LevelManager::_CURRENTMODE, 2);
        Prefs::setInt(LevelManager::CURRENTLEVEL_LEVELS_STR, 1);
    }
    ~BannerCoverTest() override { AdsManager::IsInitialize = false; }

    AdsManager& startAds() {
        buildAppServices();
        ServiceOverlay::install();
        advance(6);
        EXPECT_TRUE(AdsManager::IsInitialize);
        FireBaseRemoteConfig& c = live(Weak<FireBaseRemoteConfig>(FireBaseRemoteConfig::instance));
        c.bannerAd = "3";  // the large banner brings the small one along: both at once
        c.smllBnrNetwork = "2";
        c.RectBanner = "1";
        return live(Weak<AdsManager>(AdsManager::Instance));
    }

    /// The banners the overlay shows now, as screen rects.
    std::vector<Vec4> bannerRects() {
        live(Weak<ServiceOverlay>(ServiceOverlay::current())).refresh();
        std::vector<Vec4> out;
        for (const char* name : {"Banner0", "Banner1"})
            for (Object* o : engine.findAll(name))
                if (o->activeInHierarchy()) out.push_back(o->getComponent<UiRect>()->screenRect());
        return out;
    }

    /// With every banner hidden, the game's reachable buttons; then, with `show` asked for,
    /// none of them may meet a banner on screen.
    void check(const std::string& screen, AdsManager& ads, const std::function<void()>& show) {
        SCOPED_TRACE(screen);
        ads.HideSmallBanner();
        ads.HideLargeBanner();
        EXPECT_TRUE(bannerRects().empty());
        std::vector<ReachableButton> buttons;
        for (ReachableButton& b : reachableButtons())
            if (b.path.rfind("ServiceOverlay/", 0) != 0) buttons.push_back(std::move(b));
        EXPECT_FALSE(buttons.empty()) << "a screen with nothing to press";
        show();
        const std::vector<Vec4> banners = bannerRects();
        EXPECT_FALSE(banners.empty());
        for (const Vec4& r : banners) {
            EXPECT_GE(r.x, 0.f);
            EXPECT_GE(r.y, 0.f);
            EXPECT_LE(r.x + r.z, kRefWidth + 0.5f) << "whole on the screen";
            EXPECT_LE(r.y + r.w, Screen::refHeight() + 0.5f);
            for (const ReachableButton& b : buttons)
                EXPECT_FALSE(meets(b.rect, r)) << b.path << " [" << b.rect.x << ' ' << b.rect.y << ' ' << b.rect.z
                                               << ' ' << b.rect.w << "] under the banner [" << r.x << ' ' << r.y
                                               << ' ' << r.z << ' ' << r.w << ']';
        }
    }
};

void show(const Weak<Object>& panel, bool on = true) { live(panel).setActive(on); }

TEST_F(BannerCoverTest, GameplayScreens) {
    AdsManager& ads = startAds();
    engine.loadSceneImmediate(kSceneGameplay);
    frames(2);
    LevelManager& level = live(Weak<LevelManager>(LevelManager::instance));
    if (Object* card = level.LevelStartMissionsPanel.get(); card && card->activeInHierarchy())
        if (Object* ready = card->find("EnableCountDownButton")) UiInput::tap(*ready);
    advance(6);

    const auto end = [&] {
        ads.ShowSmallBannerPanel(2);
        ads.ShowLargeBanner(2);
    };
    check("running", ads, [&] { ads.ShowSmallBanner(2); });
    show(level.PausePanel);
    check("pause", ads, end);
    show(level.PausePanel, false);

    const struct {
        const char* name;
        Weak<Object> panel;
    } overClear[] = {{"clear", {}},
                     {"bonus offer", level.TwoXRewardPanel},
                     {"rewarded", level.RewardedPanel},
                     {"remove-ads offer", ads.removeAdPanel_GamePlay}};
    show(level.LevelClearPanel);
    for (const auto& c : overClear) {
        if (c.panel.get()) show(c.panel);
        check(c.name, ads, end);
        if (c.panel.get()) show(c.panel, false);
    }
    show(level.LevelClearPanel, false);
    for (const auto& [name, panel] : {std::pair{"fail", level.LevelFailPanel}, std::pair{"game over", level.LevelEndedPanel}}) {
        show(panel);
        check(name, ads, end);
        show(panel, false);
    }
}

TEST_F(BannerCoverTest, MenuScreens) {
    AdsManager& ads = startAds();
    engine.loadSceneImmediate(kSceneMainMenu);
    advance(3);
    MainManager& menu = live(Weak<MainManager>(MainManager::instance));
    const auto top = [&] {
        ads.ShowSmallBanner(1);
        ads.ShowSmallBannerPanel(1);
    };
    const auto withLarge = [&] {
        top();
        ads.ShowLargeBanner(1);
    };
    // Each panel as the menu shows it, over the main panel; the settings and exit panels
    // ask for the large banner too.
    const struct {
        const char* name;
        Weak<Object> panel;
        bool large;
    } panels[] = {{"main", {}, false},
                  {"modes", menu.ModesPanel, false},
                  {"levels", menu.LevelsPanel, false},
                  {"garage", menu.GaragePanel, false},
                  {"daily rewards", menu.DailyRewardPanel, false},
                  {"wheel", ads.dailyspinpanel, false},
                  {"shop", &only("ShopPanel"), false},
                  {"reward", menu.RewardPanel, false},
                  {"not enough coins", menu.NotEnoughCoins, false},
                  {"remove-ads offer", menu.RemoveAdPanel, false},
                  {"settings", menu.SettingsPanel, true},
                  {"exit", menu.QuitPanel, true}};
    for (const auto& p : panels) {
        Object* o = p.panel.get();
        if (o) {
            o->setActive(true);
            o->transform.setLocalScale(Vec3(1));
        }
        if (p.large)
            check(p.name, ads, withLarge);
        else
            check(p.name, ads, top);
        if (o) o->setActive(false);
    }
}

}  // namespace
}  // namespace lr::test
