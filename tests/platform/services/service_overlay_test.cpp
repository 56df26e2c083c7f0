/*
 * Plays the part of the player in front of an overlay that draws ads, consent forms and review
 * dialogs over a game. The fixture turns off the automatic answers, sets latencies to zero, builds
 * a small game with one button, then installs the overlay. A test triggers a service, steps
 * frames, looks for rects and texts in the draw list, and sends touches through UiInput. Results
 * come back through callbacks, so frames must pass between an action and the check of what it
 * reported.
 */
#include "platform/services/service_overlay.h"

#include "platform/render/render.h"
#include "platform/services/ad_network.h"
#include "platform/services/consent.h"
#include "platform/services/review.h"
#include "platform/ui/ui.h"
#include "support/world.h"

#include <cmath>
#include <string>
#include <vector>

namespace lr {
namespace {

// Records what reaches the game, in order: focus changes and the ad's own events.
class Recorder final : public Component {
public:
    std::vector<std::string> events;
    void onApplicationFocus(bool focused) override { events.push_back(focused ? "focus gained" : "focus lost"); }
};

class ServiceOverlayTest : public test::WorldTest {
protected:
    ServiceOverlayTest() {
        // The window's settings: the player closes ads and answers dialogs.
        AdNetwork::setAutoClose(false);
        AdNetwork::setLatency(AdKnobTarget::All, 0);
        ConsentService::setAutoAnswer(false);
        ConsentService::setLatency(0);
        ReviewService::setAutoComplete(false);
        ReviewService::setLatency(0);
        Object& game = Object::create("Game");
        recorder = &game.addComponent<Recorder>();
        game.addComponent<UiRoot>();
        Object& play = Object::create("Play", &game);
        auto& r = play.addComponent<UiRect>();
        r.sizeDelta = {400, 160};
        play.addComponent<UiImage>();
        play.addComponent<UiButton>().onClick.addListener([this] { ++playClicks; });
        playButton = &play;
        overlay = &ServiceOverlay::install();
    }

    // Builds a new list from the present UI. A list taken earlier doesn't follow later changes, so
    // tests draw again after stepping frames.
    DrawList draw() {
        DrawList dl;
        buildUiDrawList(dl);
        return dl;
    }
    // Compares whole strings, not parts: text that is wrapped into lines must be looked up by one
    // complete line.
    static bool hasText(const DrawList& dl, const std::string& text) {
        for (const auto& c : dl.cmds())
            if (c.kind == DrawKind::Text && dl.string(c.textIndex) == text) return true;
        return false;
    }
    // The flat rects drawn at x, y, w, h (screen frame), within a unit.
    static int quadsAt(const DrawList& dl, Vec4 want) {
        int n = 0;
        for (const auto& c : dl.cmds()) {
            if (c.kind != DrawKind::Quad) continue;
            // p holds corners as x, y pairs; the first and third are opposite, so their difference
            // is the size. Corners (0, 1750) and (1080, 1920) give {0, 1750, 1080, 170}.
            const Vec4 got{c.p[0], c.p[1], c.p[4] - c.p[0], c.p[5] - c.p[1]};
            bool same = true;
            for (int k = 0; k < 4; ++k) same = same && std::fabs(got[k] - want[k]) < 1.f;
            n += same;
        }
        return n;
    }
    // A finger down and up on the middle of the object, as the window delivers it.
    static PointerHit touch(const Object& o) {
        const UiRect* r = o.getComponent<UiRect>();
        EXPECT_TRUE(r) << o.name << " has no rect";
        // EXPECT_TRUE records the failure but goes on, so the null rect has to be stopped here.
        if (!r) return {};
        const Vec4 s = r->screenRect();
        // The rect is x, y, width, height; {330, 1295, 750, 625} has its middle at (705, 1607.5).
        const Vec2 mid{s.x + s.z / 2, s.y + s.w / 2};
        UiInput::pointerDown(mid);
        return UiInput::pointerUp(mid);
    }

    std::shared_ptr<InterstitialAd> loadInterstitial() {
        std::shared_ptr<InterstitialAd> ad;
        // The callback writes to a local through a reference, so it must run before this method
        // returns. The fixture's zero latency and the two frames below see to that.
        InterstitialAd::load("inter", {}, {}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError>) { ad = a; });
        frames(2);
        EXPECT_TRUE(ad);
        return ad;
    }

    Recorder* recorder = nullptr;
    Object* playButton = nullptr;
    int playClicks = 0;
    ServiceOverlay* overlay = nullptr;
};

TEST_F(ServiceOverlayTest, InstallsOnceAndOutlivesSceneLoads) {
    // Scene 0 builds nothing, so an overlay found after the load must have survived it and not
    // been made again by the scene.
    engine.registerScene(0, "Empty", [] {});
    EXPECT_EQ(&ServiceOverlay::install(), overlay);
    engine.loadSceneImmediate(0);
    frames(1);
    ASSERT_EQ(ServiceOverlay::current(), overlay);
    const UiRoot* root = overlay->getComponent<UiRoot>();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->sortOrder, kServiceOverlaySortOrder);
    EXPECT_TRUE(overlay->gameObject().persistent());
    EXPECT_EQ(engine.findAll("ServiceOverlay").size(), 1u);
}

struct BannerCase {
    const char* name;
    AdSize size;
    AdPosition position;
    Vec4 rect;  // screen frame, reference units
};

TEST_F(ServiceOverlayTest, BannersAreDrawnAtTheirPlacesOnlyWhileVisibleAndLoaded) {
    // The frame is 1080 x 1920. A bottom banner starts at 1920 - 170 = 1750. The 300 x 250 format
    // is drawn 2.5 times as large, 750 x 625, so bottom right starts at (1080 - 750, 1920 - 625) =
    // (330, 1295), and centred at the top x is 330 / 2 = 165.
    const BannerCase cases[] = {
        {"adaptive top", AdSize::anchoredAdaptiveFullWidth(), AdPosition::Top, {0, 0, 1080, 170}},
        {"adaptive bottom", AdSize::anchoredAdaptiveFullWidth(), AdPosition::Bottom, {0, 1750, 1080, 170}},
        {"mrec bottom right", AdSize::mediumRectangle(), AdPosition::BottomRight, {330, 1295, 750, 625}},
        {"mrec top", AdSize::mediumRectangle(), AdPosition::Top, {165, 0, 750, 625}},
    };
    // Replaces the fixture's zero latency, so that one frame after load the banner is still
    // missing, while 0.6 s later it is there.
    AdNetwork::setLatency(AdKnobTarget::Banner, 0.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = BannerView::create("unit", c.size, c.position);
        view->load({});
        frames(1);
        EXPECT_EQ(quadsAt(draw(), c.rect), 0) << "not loaded yet";
        advance(0.6);
        DrawList dl = draw();
        EXPECT_EQ(quadsAt(dl, c.rect), 1);
        EXPECT_TRUE(hasText(dl, "Ad"));
        EXPECT_TRUE(hasText(dl, c.size.kind == AdSize::Kind::MediumRectangle ? "Banner 300 x 250" : "Banner"));
        view->hide();
        frames(1);
        EXPECT_EQ(quadsAt(draw(), c.rect), 0) << "hidden";
        view->show();
        frames(1);
        EXPECT_EQ(quadsAt(draw(), c.rect), 1) << "shown again";
        // Texts are searched in the whole draw list, so a banner left over from this case could
        // satisfy the next case's text checks.
        view->destroy();
        frames(1);
        EXPECT_EQ(quadsAt(draw(), c.rect), 0) << "destroyed";
    }
}

TEST_F(ServiceOverlayTest, BannerMovesWithItsPosition) {
    auto view = BannerView::create("unit", AdSize::anchoredAdaptiveFullWidth(), AdPosition::Top);
    view->load({});
    advance(0.2);
    EXPECT_EQ(quadsAt(draw(), {0, 0, 1080, 170}), 1);
    view->setPosition(AdPosition::Bottom);
    frames(1);
    // The old place must be empty too: the banner moves and leaves no copy behind.
    EXPECT_EQ(quadsAt(draw(), {0, 0, 1080, 170}), 0);
    EXPECT_EQ(quadsAt(draw(), {0, 1750, 1080, 170}), 1);
}

TEST_F(ServiceOverlayTest, FullScreenAdCoversTheGameUntilItsCloseButtonIsTapped) {
    auto ad = loadInterstitial();
    ASSERT_TRUE(ad);
    // Both handlers are set before show, so the opening is recorded too.
    ad->onOpened(recorder, [this] { recorder->events.push_back("opened"); });
    ad->onClosed(recorder, [this] { recorder->events.push_back("closed"); });
    ad->show();
    frames(2);

    DrawList dl = draw();
    EXPECT_TRUE(hasText(dl, "Advertisement"));
    EXPECT_TRUE(hasText(dl, "Interstitial"));
    EXPECT_TRUE(hasText(dl, "Ends in 5 s"));
    EXPECT_EQ(quadsAt(dl, {0, 0, 1080, 1920}), 1) << "the whole screen";
    // Together with the two frames above, slightly less than 3 s should be left; the line still
    // says 3, so the number is not cut down to 2.
    advance(2.0);
    EXPECT_TRUE(hasText(draw(), "Ends in 3 s"));

    // The covered button is tried in three ways: a direct tap, a query, and a raw finger down and
    // up. None may reach its click listener.
    EXPECT_EQ(UiInput::tap(*playButton), TapRefusal::Covered);
    EXPECT_EQ(UiInput::canTouch(*playButton), TapRefusal::Covered);
    touch(*playButton);
    EXPECT_EQ(playClicks, 0) << "the ad lies over the game";

    advance(4.0);
    EXPECT_TRUE(hasText(draw(), "Ad finished")) << "held up: only the player closes it";
    ASSERT_TRUE(overlay->closeButton());
    // The query doesn't press the button; the ad is still there for the touch that follows.
    EXPECT_EQ(UiInput::canTouch(*overlay->closeButton()), TapRefusal::None);
    const PointerHit hit = touch(*overlay->closeButton());
    EXPECT_EQ(hit.target, overlay->closeButton());
    EXPECT_EQ(hit.refusal, TapRefusal::None);
    // The ad stops showing within the touch itself. Its closed event and the returning focus are
    // checked after two more frames.
    EXPECT_FALSE(AdNetwork::info().showing);
    frames(2);

    // The game loses focus before it hears that the ad opened, and hears that it closed before
    // focus returns.
    const std::vector<std::string> want{"focus lost", "opened", "closed", "focus gained"};
    EXPECT_EQ(recorder->events, want);
    EXPECT_FALSE(hasText(draw(), "Advertisement"));
    // The button object is kept and switched off when the ad closes, so the pointer can still be
    // used here.
    EXPECT_FALSE(overlay->closeButton()->activeInHierarchy());
    EXPECT_EQ(UiInput::tap(*playButton), TapRefusal::None);
    EXPECT_EQ(playClicks, 1);
}

TEST_F(ServiceOverlayTest, FullScreenFormatsAndTheRewardLine) {
    AdNetwork::setCountdown(AdKnobTarget::Rewarded, 2);
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::load("video", {}, {}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
    frames(2);
    ASSERT_TRUE(ad);
    int earned = 0;
    ad->show(recorder, [&](const AdReward&) { ++earned; });
    frames(2);
    DrawList dl = draw();
    EXPECT_TRUE(hasText(dl, "Rewarded video"));
    EXPECT_TRUE(hasText(dl, "Reward in 2 s"));
    // Just over the 2 s countdown set above, so the reward is due while the ad is still open.
    advance(2.1);
    EXPECT_EQ(earned, 1);
    EXPECT_TRUE(hasText(draw(), "Reward earned"));
    EXPECT_EQ(UiInput::tap(*overlay->closeButton()), TapRefusal::None) << "a driver tap by path is exempt too";
    frames(2);

    std::shared_ptr<AppOpenAd> open;
    AppOpenAd::load("open", {}, {}, [&](std::shared_ptr<AppOpenAd> a, std::optional<AdError>) { open = a; });
    frames(2);
    ASSERT_TRUE(open);
    open->show();
    frames(2);
    dl = draw();
    EXPECT_TRUE(hasText(dl, "App open"));
    // This test sets no countdown for the app open format, so 3 s is the service's own value.
    EXPECT_TRUE(hasText(dl, "Ends in 3 s"));
    EXPECT_FALSE(hasText(dl, "Reward earned")) << "the last ad's line is gone";
}

TEST_F(ServiceOverlayTest, ConsentFormIsAnsweredByTapping) {
    struct Case {
        bool consent;
        // The status expected after the answer. Declining leaves it at Required, which lets the
        // second pass ask again.
        ConsentStatus status;
    };
    // Declining first: once consented, the service asks no more.
    for (const Case c : {Case{false, ConsentStatus::Required}, Case{true, ConsentStatus::Obtained}}) {
        SCOPED_TRACE(c.consent ? "consent" : "no consent");
        ConsentService::setRegion(ConsentRegion::Eea);
        bool dismissed = false;
        Recorder* host = recorder;
        // The nested callbacks refer to this pass's locals. The checks below confirm that the last
        // one has run before the pass ends.
        ConsentService::requestInfoUpdate({}, host, [&](std::optional<FormError>) {
            ConsentService::loadForm(host, [&](std::shared_ptr<ConsentForm> form, std::optional<FormError>) {
                if (form) form->show(host, [&](std::optional<FormError>) { dismissed = true; });
            });
        });
        advance(0.2);
        ASSERT_TRUE(ConsentService::pendingForm());
        // A default prompt supplies the expected wording, so the title and both labels are
        // compared with the service's own defaults.
        const ConsentPrompt prompt;
        DrawList dl = draw();
        EXPECT_TRUE(hasText(dl, prompt.title));
        EXPECT_TRUE(hasText(dl, prompt.consentLabel));
        EXPECT_TRUE(hasText(dl, prompt.denyLabel));
        EXPECT_TRUE(hasText(dl, "We and our partners use data to show")) << "the message wraps into lines";

        touch(*playButton);
        EXPECT_EQ(playClicks, 0) << "the dialog's backdrop catches touches beside it";
        // The flag picks the button: true for consent, false for declining.
        const PointerHit hit = touch(*overlay->consentButton(c.consent));
        EXPECT_EQ(hit.refusal, TapRefusal::None);
        frames(2);
        EXPECT_TRUE(dismissed);
        EXPECT_EQ(ConsentService::status(), c.status);
        EXPECT_FALSE(ConsentService::pendingForm());
        EXPECT_FALSE(hasText(draw(), prompt.title));
    }
}

TEST_F(ServiceOverlayTest, ReviewDialogRatesOrPutsOff) {
    // Zero stands for "Not now". It comes after 4, so the rating has to be overwritten with 0;
    // with zero first, an untouched initial value would pass.
    for (const int stars : {4, 0, 1}) {
        SCOPED_TRACE(stars);
        bool done = false;
        // Each pass requests a new info, since a used one shows no second dialog.
        ReviewService::requestReviewFlow(recorder, [&](std::shared_ptr<ReviewInfo> info, std::optional<ReviewError>) {
            ReviewService::launchReviewFlow(info, recorder, [&] { done = true; });
        });
        advance(0.2);
        ASSERT_TRUE(ReviewService::pendingDialog());
        DrawList dl = draw();
        const ReviewPrompt prompt;
        EXPECT_TRUE(hasText(dl, prompt.title));
        EXPECT_TRUE(hasText(dl, "Not now"));
        for (int k = 1; k <= prompt.maxStars; ++k) ASSERT_TRUE(overlay->reviewButton(k)) << k;
        // One past the last star there is no button, and the lookup returns null.
        EXPECT_FALSE(overlay->reviewButton(prompt.maxStars + 1));

        const PointerHit hit = touch(*overlay->reviewButton(stars));
        EXPECT_EQ(hit.refusal, TapRefusal::None);
        frames(2);
        EXPECT_TRUE(done);
        EXPECT_EQ(ReviewService::lastRating(), stars);
        EXPECT_FALSE(overlay->reviewButton(stars)->activeInHierarchy());
    }
}

}  // namespace
}  // namespace lr
