// The loading screens: the timed bar with its app-open request and closing wait, the
// percentage label, and the self-hiding overlay.
#include "ads/ads_manager.h"
#include "platform/render/render.h"
#include "scenes/loading_bar_widget.h"
#include "shell/fake_loading_panel.h"
#include "shell/loading_bar.h"
#include "shell/on_enable_kill_this.h"
#include "shell/flow_world.h"

namespace lr::test {
namespace {

TEST(LoadingPercentText, HalvesRoundToTheEvenNeighbourAndASpaceComesBeforeTheSign) {
    // Halves go to the even whole number: 12.5 becomes 12, 37.5 becomes 38 and 0.5 becomes 0.
    // Anything past the half rounds up as usual, so 12.6 becomes 13.
    const struct {
        float fill;
        const char* text;
    } cases[] = {{0.f, "0 %"},     {0.125f, "12 %"}, {0.375f, "38 %"}, {0.005f, "0 %"},
                 {0.126f, "13 %"}, {0.8f, "80 %"},   {1.f, "100 %"}};
    for (const auto& c : cases) EXPECT_EQ(loadingPercentText(c.fill), c.text) << c.fill;
}

// A screen that outlives the bar, with a started ad facade, as a long loading screen is.
class LoadingBarTest : public FlowTest {
protected:
    // The facade gets a frame to start before the flag is raised and the bar is built, so the bar
    // meets ads that are already running.
    LoadingBarTest() {
        Object& ads = Object::create("AdsManager");
        facade = &ads.addComponent<AdsManager>();
        frames(1);
        AdsManager::IsInitialize = true;  // as if the SDK had reported in
        bar = &buildLoadingBar(Object::create("Screen"));
    }
    // The flag is static and outlives the world, so it must be lowered or later tests would begin
    // with the ads marked as started.
    ~LoadingBarTest() override { AdsManager::IsInitialize = false; }

    AdsManager* facade = nullptr;
    LoadingBar* bar = nullptr;
};

TEST_F(LoadingBarTest, AsksForTheAppOpenAdOnceAt80PercentHidesAt13sAndClosesTheWindowAt23s) {
    // The bar fills in 13 s, so 80 percent falls at 10.4 s. At 10.35 s it is just short of that
    // and at 10.45 s just past it.
    advance(10.35);
    EXPECT_FALSE(bar->isAppOpen);
    advance(0.1);
    EXPECT_TRUE(bar->isAppOpen);

    advance(2.5);  // 12.95 s
    EXPECT_TRUE(live(bar->loadingBar).activeSelf());
    advance(0.1);
    EXPECT_FALSE(live(bar->loadingBar).activeSelf());
    EXPECT_EQ(live(bar->percentText).text, "100 %");

    // The closing wait runs for 10 s after the bar hides at 13 s, which puts its end at 23 s.
    advance(9.9);  // 22.95 s
    EXPECT_FALSE(facade->noAppOpen);
    EXPECT_FALSE(Log::contains("Appopenkill"));
    advance(0.1);
    EXPECT_TRUE(facade->noAppOpen);
    EXPECT_TRUE(Log::contains("Appopenkill"));
}

TEST_F(LoadingBarTest, BeforeTheAdsStartNoRequestIsMadeUntilTheyDo) {
    AdsManager::IsInitialize = false;
    // At 11 s the fill is about 85 percent, so only the missing ad start holds the request back.
    // Once the flag rises, a single frame is enough, which shows the condition is tested again
    // after the threshold has passed.
    advance(11);
    EXPECT_FALSE(bar->isAppOpen);
    AdsManager::IsInitialize = true;
    frames(1);
    EXPECT_TRUE(bar->isAppOpen);
}

TEST_F(LoadingBarTest, ThePausedGameHoldsTheFill) {
    advance(2);
    engine.setTimeScale(0);
    const float held = live(bar->fillBar).fillAmount();
    // Twenty seconds would fill the bar and trigger the request if the fill ran on real time.
    advance(20);
    EXPECT_FLOAT_EQ(live(bar->fillBar).fillAmount(), held);
    EXPECT_FALSE(bar->isAppOpen);
}

TEST_F(FlowTest, TheSplashBarDiesWithTheSplashBeforeItsAppOpenRequest) {
    engine.loadSceneImmediate(kSceneSplash);
    frames(2);
    ASSERT_NE(LoadingBar::instance, nullptr);
    // Raised by hand because this fixture has no ad facade; it rules out the ads as the reason for
    // no request. The splash ends at about 7 s, when the fill is only 7/13, or 54 percent, well
    // below the 80 percent mark.
    AdsManager::IsInitialize = true;
    advance(6.9);
    ASSERT_NE(LoadingBar::instance, nullptr);
    EXPECT_FALSE(LoadingBar::instance->isAppOpen);
    EXPECT_NEAR(live(LoadingBar::instance->fillBar).fillAmount(), 6.9f / 13.f, 0.01f);
    advance(0.2);
    EXPECT_EQ(scene(), kSceneMainMenu);
    EXPECT_EQ(LoadingBar::instance, nullptr);
    // Lowered here because this fixture's teardown leaves the flag alone.
    AdsManager::IsInitialize = false;
}

TEST_F(WorldTest, TheFakePanelLabelsItsBarAndClosesOnItsHandler) {
    Object& panel = Object::create("FakeLoading");
    auto& fake = panel.addComponent<FakeLoadingPanel>();
    auto& fill = Object::create("Fill", &panel).addComponent<UiImage>();
    auto& text = Object::create("Percent", &panel).addComponent<UiText>();
    fake.fillBar = Weak<UiImage>(&fill);
    fake.percentText = Weak<UiText>(&text);
    fill.setFillAmount(0.375f);
    // The label is refreshed from the fill during a frame, not when the fill is set.
    frames(1);
    EXPECT_EQ(text.text, "38 %");
    fake.killThis();
    EXPECT_FALSE(panel.activeSelf());
}

// The overlay with an animator child whose first clip lasts `clip` seconds.
struct Overlay {
    Object* root;
    Animator* animator;
};
// A clip length of 0 builds the overlay without an animator and returns a null pointer for it. The
// child comes before the overlay's own component, so it is already there when that component is
// added.
Overlay makeOverlay(float clip) {
    Object& o = Object::create("LoadingOverlay");
    Animator* a = nullptr;
    if (clip > 0) {
        a = &Object::create("Art", &o).addComponent<Animator>();
        a->addState("idle", clip);
        a->addState("loading", 4);
    }
    o.addComponent<OnEnableKillThis>();
    return {&o, a};
}

TEST_F(WorldTest, TheOverlayStepsItsAnimationOnRealTimeAndHidesAfter2sAtEveryActivation) {
    Overlay ov = makeOverlay(8);
    engine.setTimeScale(0);  // the overlay must not care
    // The second pass checks that reactivating the overlay restarts both the 2 s countdown and the
    // animation time.
    for (int shown = 0; shown < 2; ++shown) {
        advance(1);
        EXPECT_TRUE(ov.root->activeSelf()) << shown;
        // The animator's own playback is stopped, because the overlay moves the animation itself
        // and the game's time scale is 0. After 1 s the position is 1/8, or 0.125; measured
        // against the 4 s state it would be 0.25, far outside the tolerance.
        EXPECT_EQ(ov.animator->speed, 0);
        EXPECT_EQ(ov.animator->currentState(), "loading");
        // Normalised against the first clip (8 s), not the loading state's own length.
        EXPECT_NEAR(ov.root->getComponent<OnEnableKillThis>()->animationTime, 1.0 / 8, 0.01);
        // Brings this activation to 2.05 s, just past the hiding time.
        advance(1.05);
        EXPECT_FALSE(ov.root->activeSelf()) << shown;
        ov.root->setActive(true);
    }
}

TEST_F(WorldTest, AnOverlayWithoutAnAnimatorStillHidesAfter2sOfRealTime) {
    Overlay ov = makeOverlay(0);
    engine.setTimeScale(0);
    // Hiding must not depend on finding an animator: the overlay is still up at 1.95 s and gone by
    // 2.05 s.
    advance(1.95);
    EXPECT_TRUE(ov.root->activeSelf());
    advance(0.1);
    EXPECT_FALSE(ov.root->activeSelf());
}

}  // namespace
}  // namespace lr::test
