/*
 * Drives the simulated ad network through loading, showing, closing and failing, for full-screen
 * ads and banners. Requests only start work: answers and events arrive on later frames, so tests
 * move time with frames() or advance() before they check. A journal component collects ad events
 * and focus changes in one list, which lets a test compare their exact order. Behaviour is steered
 * by static knobs such as fill, latency and hold, which have to be set before the call they should
 * affect.
 */
#include "platform/services/ad_network.h"

#include "platform/services/service_queue.h"
#include "support/world.h"

#include <string>
#include <vector>

namespace lr {
namespace {

// Records focus changes into the same journal as the ad events, so their order shows.
class Journal : public Component {
public:
    std::vector<std::string> lines;
    // The engine calls this when an ad takes or returns focus; the ad callbacks in watch() append
    // to the same list.
    void onApplicationFocus(bool focused) override { lines.push_back(focused ? "focus+" : "focus-"); }
};

class AdNetworkTest : public test::WorldTest {
protected:
    AdNetworkTest() : journal(Object::create("journal").addComponent<Journal>()) {}

    // Loads an ad and moves time until the answer is in, or returns null when the load fails. The
    // callback writes to a local variable, so a latency set by a test has to stay below the 1.1 s
    // advanced here.
    template <class T>
    std::shared_ptr<T> loadNow(const std::string& unit = "unit") {
        std::shared_ptr<T> got;
        T::load(unit, {}, {}, [&](std::shared_ptr<T> ad, std::optional<AdError>) { got = std::move(ad); });
        advance(1.1);
        return got;
    }

    // Subscribes the journal to every event of ad.
    void watch(FullScreenAd& ad) {
        // The journal is passed as receiver, so these callbacks last only as long as its object
        // does.
        ad.onOpened(&journal, [this] { journal.lines.push_back("opened"); });
        ad.onPaid(&journal, [this](const AdValue& v) { journal.lines.push_back("paid " + std::to_string(v.valueMicros)); });
        ad.onClosed(&journal, [this] { journal.lines.push_back("closed"); });
        ad.onFailedToOpen(&journal, [this](const AdError& e) { journal.lines.push_back("failed " + e.message); });
    }

    using Lines = std::vector<std::string>;
    Journal& journal;
};

TEST_F(AdNetworkTest, LoadArrivesOnTheFrameItsRealTimeLatencyEndsEvenWhilePaused) {
    AdNetwork::setLatency(AdKnobTarget::Interstitial, 0.5);
    // A time scale of 0 pauses the game, so the load can only finish if its latency counts real
    // time.
    engine.setTimeScale(0);
    std::shared_ptr<InterstitialAd> got;
    bool called = false;
    InterstitialAd::load("inter-1", {}, &journal, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> err) {
        called = true;
        got = std::move(ad);
        EXPECT_FALSE(err.has_value());
    });
    EXPECT_FALSE(called);  // never inside the call
    frames(29);            // 0.483 s
    EXPECT_FALSE(called);
    frames(1);             // 0.5 s
    ASSERT_TRUE(called);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->unitId(), "inter-1");
    EXPECT_EQ(got->format(), AdFormat::Interstitial);
    EXPECT_FALSE(got->responseInfo().empty());
}

TEST_F(AdNetworkTest, LoadFailuresCarryTheirErrorText) {
    struct Case {
        const char* name;
        AdFormat format;
        std::function<void()> before;  // knobs set before the load
        std::function<void()> during;  // changes while the load is in flight
        // Null means the load is expected to succeed, as when only another format has no fill.
        const char* error;
    };
    // The two offline cases check both ends of a load: a network that is down at the call fails it
    // even if it returns before the answer, and one that drops during the wait fails it as well.
    const std::vector<Case> cases = {
        {"no fill", AdFormat::Interstitial, [] { AdNetwork::setFill(AdKnobTarget::Interstitial, false); }, {}, "No fill."},
        {"no fill all", AdFormat::Rewarded, [] { AdNetwork::setFill(AdKnobTarget::All, false); }, {}, "No fill."},
        {"other format empty", AdFormat::AppOpen, [] { AdNetwork::setFill(AdKnobTarget::Rewarded, false); }, {}, nullptr},
        {"offline at call", AdFormat::AppOpen, [] { Application::setInternetReachable(false); },
         [] { Application::setInternetReachable(true); }, "Network error."},
        {"offline at answer", AdFormat::Rewarded, {}, [] { Application::setInternetReachable(false); }, "Network error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The knobs are static and the previous case may have left them changed, so each round
        // starts with fill and network on.
        AdNetwork::setFill(AdKnobTarget::All, true);
        Application::setInternetReachable(true);
        if (c.before) c.before();
        bool called = false;
        bool gotAd = false;
        std::string error;
        // The three load functions hand over different ad types; their generic lambdas reduce the
        // ad to a bool so that one handler serves them all.
        auto done = [&](bool ad, std::optional<AdError> e) {
            called = true;
            gotAd = ad;
            if (e) error = e->message;
        };
        switch (c.format) {
            case AdFormat::Interstitial:
                InterstitialAd::load("u", {}, {}, [&](auto ad, auto e) { done(ad != nullptr, e); });
                break;
            case AdFormat::Rewarded:
                RewardedAd::load("u", {}, {}, [&](auto ad, auto e) { done(ad != nullptr, e); });
                break;
            default: AppOpenAd::load("u", {}, {}, [&](auto ad, auto e) { done(ad != nullptr, e); }); break;
        }
        // One frame passes first, so the change falls between the call and its answer.
        frames(1);
        if (c.during) c.during();
        advance(1.0);
        ASSERT_TRUE(called);
        if (c.error) {
            EXPECT_FALSE(gotAd);
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_TRUE(gotAd);
            EXPECT_EQ(error, "");
        }
    }
}

TEST_F(AdNetworkTest, ShowTakesFocusThenOpensOnALaterFrameAndClosesAfterItsCountdown) {
    auto ad = loadNow<InterstitialAd>();
    ASSERT_NE(ad, nullptr);
    watch(*ad);
    // show() only queues the ad. The journal stays empty and the game keeps focus until the next
    // frame runs.
    ad->show();
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_TRUE(Application::focused());
    frames(1);
    // Focus is lost before the opened event, and the payment comes last, with its value in micros:
    // 20000 is 0.02 of a currency unit.
    EXPECT_EQ(journal.lines, (Lines{"focus-", "opened", "paid 20000"}));
    EXPECT_FALSE(Application::focused());
    auto info = AdNetwork::info();
    ASSERT_TRUE(info.showing.has_value());
    EXPECT_EQ(info.showing->format, AdFormat::Interstitial);
    EXPECT_NEAR(info.showing->secondsLeft, 5.0, 1e-6);
    EXPECT_EQ(info.shows[static_cast<std::size_t>(AdFormat::Interstitial)], 1);
    EXPECT_TRUE(AdNetwork::showing());
    EXPECT_EQ(AdNetwork::shows(), info.shows);

    engine.setTimeScale(0);  // the countdown is real time
    // At 4.9 s the five-second countdown still runs, so no fourth line is there; the next 0.2 s
    // carry it past the end.
    advance(4.9);
    EXPECT_EQ(journal.lines.size(), 3u);
    EXPECT_TRUE(AdNetwork::info().showing.has_value());
    advance(0.2);
    // The closed event comes before focus returns, so a close handler still runs while the game is
    // unfocused.
    EXPECT_EQ(journal.lines, (Lines{"focus-", "opened", "paid 20000", "closed", "focus+"}));
    EXPECT_TRUE(Application::focused());
    EXPECT_FALSE(AdNetwork::info().showing.has_value());
    EXPECT_FALSE(AdNetwork::showing());
}

TEST_F(AdNetworkTest, RewardedEarnsAtTheEndOfItsCountdownAndNotWhenClosedEarly) {
    for (bool closeEarly : {false, true}) {
        SCOPED_TRACE(closeEarly ? "closed early" : "watched");
        journal.lines.clear();
        auto ad = loadNow<RewardedAd>();
        ASSERT_NE(ad, nullptr);
        watch(*ad);
        std::vector<AdReward> rewards;
        ad->show(&journal, [&](const AdReward& r) {
            rewards.push_back(r);
            journal.lines.push_back("earned");
        });
        // The rewarded countdown ends between 14.9 s and 15.2 s. The early case stops at 5.0 s,
        // well before that, and closes the ad by hand.
        advance(closeEarly ? 5.0 : 14.9);
        EXPECT_TRUE(rewards.empty());
        if (closeEarly) {
            EXPECT_TRUE(AdNetwork::closeShowing());
        }
        advance(0.3);
        if (closeEarly) {
            EXPECT_TRUE(rewards.empty());
            EXPECT_EQ(journal.lines, (Lines{"focus-", "opened", "paid 40000", "closed", "focus+"}));
        } else {
            ASSERT_EQ(rewards.size(), 1u);
            EXPECT_EQ(rewards[0].type, "coins");
            EXPECT_EQ(rewards[0].amount, 10);
            // The reward is handed out before the closed event, so a close handler can already
            // tell whether it was earned.
            EXPECT_EQ(journal.lines, (Lines{"focus-", "opened", "paid 40000", "earned", "closed", "focus+"}));
        }
    }
}

TEST_F(AdNetworkTest, AnAdOpensOnceAndTheFailSwitchFailsWithoutTakingFocus) {
    auto ad = loadNow<AppOpenAd>();
    ASSERT_NE(ad, nullptr);
    watch(*ad);
    ad->show();
    advance(3.2);
    ASSERT_EQ(journal.lines.back(), "focus+");
    journal.lines.clear();
    // The ad was used up by its first show. The second one reports a failure, and the journal has
    // no focus line because focus is never taken.
    ad->show();
    frames(2);
    EXPECT_EQ(journal.lines, (Lines{"failed The ad has already been shown."}));
    EXPECT_TRUE(ad->shown());

    journal.lines.clear();
    AdNetwork::setFailToOpen(AdKnobTarget::AppOpen, true);
    // The switch is set before this load and yet the load succeeds: it affects opening alone.
    auto fresh = loadNow<AppOpenAd>();
    ASSERT_NE(fresh, nullptr);
    watch(*fresh);
    fresh->show();
    frames(2);
    EXPECT_EQ(journal.lines, (Lines{"failed The ad failed to show full screen content."}));
    EXPECT_TRUE(Application::focused());
    // Three shows were requested but one opened, and failed attempts are not counted.
    EXPECT_EQ(AdNetwork::info().shows[static_cast<std::size_t>(AdFormat::AppOpen)], 1);
}

TEST_F(AdNetworkTest, HoldAndManualModeKeepTheAdUpUntilClosed) {
    for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode == 0 ? "hold" : "auto-close off");
        AdNetwork::setHold(mode == 0);
        // Round 0 has hold on with auto-close on, round 1 has hold off with auto-close off, so
        // each knob is shown to keep the ad up by itself.
        AdNetwork::setAutoClose(mode != 0 ? false : true);
        journal.lines.clear();
        auto ad = loadNow<InterstitialAd>();
        watch(*ad);
        ad->show();
        advance(8.0);
        auto info = AdNetwork::info();
        ASSERT_TRUE(info.showing.has_value());
        // After 8 s the five-second countdown has stopped at zero instead of going negative, and
        // the ad is still up.
        EXPECT_EQ(info.showing->secondsLeft, 0.0);
        EXPECT_FALSE(Application::focused());
        EXPECT_TRUE(AdNetwork::closeShowing());
        // The second call returns false at once, because the first has already ended the show.
        EXPECT_FALSE(AdNetwork::closeShowing());
        frames(1);
        EXPECT_EQ(journal.lines, (Lines{"focus-", "opened", "paid 20000", "closed", "focus+"}));
        // Both knobs go back to normal so that the next round tests just its own.
        AdNetwork::setHold(false);
        AdNetwork::setAutoClose(true);
    }
}

TEST_F(AdNetworkTest, CallbacksToAGoneReceiverAreDroppedAndAShownAdOutlivesItsHolder) {
    auto& early = Object::create("early").addComponent<Journal>();
    bool loadCalled = false;
    InterstitialAd::load("u", {}, &early, [&](auto, auto) { loadCalled = true; });
    // The receiver goes while its load is still in flight. flushDestroyed() completes the
    // destruction without running a frame, so the answer finds no receiver.
    early.gameObject().destroy();
    engine.flushDestroyed();
    auto ad = loadNow<InterstitialAd>();
    ASSERT_NE(ad, nullptr);
    auto& late = Object::create("late").addComponent<Journal>();
    bool lateOpened = false;
    ad->onOpened(&late, [&] { lateOpened = true; });
    // The journal subscribes to the same ad as the late receiver, which shows that losing one
    // receiver leaves the others' events intact.
    watch(*ad);
    late.gameObject().destroy();
    engine.flushDestroyed();
    // A weak pointer observes the ad's lifetime without prolonging it: the ad must live while it
    // shows, and be freed by a frame after the close.
    std::weak_ptr<InterstitialAd> watcher = ad;
    ad->show();
    ad.reset();  // the game drops its reference while the ad is up
    EXPECT_FALSE(watcher.expired());
    advance(5.2);
    EXPECT_FALSE(loadCalled);
    EXPECT_FALSE(lateOpened);
    EXPECT_EQ(journal.lines, (Lines{"focus-", "opened", "paid 20000", "closed", "focus+"}));
    frames(1);
    EXPECT_TRUE(watcher.expired());
}

TEST_F(AdNetworkTest, ASecondShowWaitsForTheFirstAndDestroyWaitsForTheEndOfTheShow) {
    auto first = loadNow<InterstitialAd>();
    auto second = loadNow<AppOpenAd>();
    ASSERT_TRUE(first && second);
    // An empty receiver ties the callback to no component, so it is not dropped with one.
    first->onClosed({}, [&] { journal.lines.push_back("closed 1"); });
    second->onOpened({}, [&] { journal.lines.push_back("opened 2"); });
    first->show();
    second->show();
    frames(1);
    first->destroy();  // while it shows: takes effect at its close
    EXPECT_FALSE(first->destroyed());
    EXPECT_EQ(AdNetwork::info().queuedShows, 1u);
    advance(5.1);
    EXPECT_TRUE(first->destroyed());
    // Focus returns to the game between the two ads instead of passing straight from one to the
    // other. The second opens within the time left after the first one's five seconds.
    EXPECT_EQ(journal.lines, (Lines{"focus-", "closed 1", "focus+", "focus-", "opened 2"}));
}

TEST_F(AdNetworkTest, InitialisationCompletesAfterItsLatencyForEveryCall) {
    // At 60 frames a second, 0.25 s is 15 frames: after 14 (0.233 s) neither call has completed,
    // and the next frame completes both.
    AdNetwork::setLatency(AdKnobTarget::Init, 0.25);
    int completions = 0;
    AdNetwork::initialize(&journal, [&] { ++completions; });
    AdNetwork::initialize({}, [&] { ++completions; });
    EXPECT_FALSE(AdNetwork::initialized());
    frames(14);
    EXPECT_EQ(completions, 0);
    frames(1);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(AdNetwork::initialized());
}

TEST_F(AdNetworkTest, TestUnitIdsReplaceTheGivenOnes) {
    AdNetwork::setUseTestUnitIds(true);
    auto ad = loadNow<RewardedAd>("real-rewarded");
    ASSERT_NE(ad, nullptr);
    // The replacement id depends on the format alone; the id given by the caller is dropped, for
    // banners too.
    EXPECT_EQ(ad->unitId(), AdNetwork::testUnitId(AdFormat::Rewarded));
    auto banner = BannerView::create("real-banner", AdSize::mediumRectangle(), AdPosition::BottomRight);
    EXPECT_EQ(banner->unitId(), AdNetwork::testUnitId(AdFormat::Banner));
    EXPECT_NE(AdNetwork::testUnitId(AdFormat::Banner), AdNetwork::testUnitId(AdFormat::Rewarded));
}

TEST_F(AdNetworkTest, BannerViewsLoadShowHideMoveAndDestroy) {
    auto small = BannerView::create("small", AdSize::anchoredAdaptiveFullWidth(), AdPosition::Top);
    auto large = BannerView::create("large", AdSize::mediumRectangle(), AdPosition::BottomRight);
    std::vector<std::string> events;
    small->onLoaded(&journal, [&] { events.push_back("small loaded"); });
    small->onPaid(&journal, [&](const AdValue&) { events.push_back("small paid"); });
    large->onFailedToLoad(&journal, [&](const AdError& e) { events.push_back("large failed " + e.message); });
    small->load({});
    small->hide();
    // Fill is turned off after the small banner's request and before the large one's, so the first
    // still loads and the second gets no fill.
    AdNetwork::setFill(AdKnobTarget::Banner, false);
    large->load({});
    advance(0.6);
    // The small banner loaded while hidden, so no payment has been recorded yet.
    EXPECT_EQ(events, (std::vector<std::string>{"small loaded", "large failed No fill."}));
    EXPECT_TRUE(small->hasAd());
    EXPECT_FALSE(large->hasAd());

    small->show();  // the first moment on screen pays, once
    small->setPosition(AdPosition::Bottom);
    small->hide();
    small->show();
    frames(2);
    EXPECT_EQ(events.back(), "small paid");
    EXPECT_EQ(std::count(events.begin(), events.end(), "small paid"), 1);

    auto info = AdNetwork::info();
    // Banners are listed in the order they were created, and one whose load failed stays in the
    // list.
    ASSERT_EQ(info.banners.size(), 2u);
    EXPECT_EQ(info.banners[0].unitId, "small");
    EXPECT_EQ(info.banners[0].size, AdSize::Kind::AnchoredAdaptive);
    EXPECT_EQ(info.banners[0].position, AdPosition::Bottom);
    EXPECT_TRUE(info.banners[0].visible);
    EXPECT_EQ(info.banners[1].size, AdSize::Kind::MediumRectangle);
    EXPECT_EQ(info.banners[1].position, AdPosition::BottomRight);
    EXPECT_TRUE(info.banners[1].visible);  // a new view shows until hidden

    large->destroy();
    // Showing a destroyed banner does nothing: it does not come back or become visible.
    large->show();
    EXPECT_FALSE(large->exists());
    EXPECT_FALSE(large->visible());
    ASSERT_EQ(AdNetwork::info().banners.size(), 1u);
    EXPECT_EQ(AdNetwork::banners().front(), small);
}

TEST_F(AdNetworkTest, KnobTargetsParseAndRefuseWhatTheyDoNotApplyTo) {
    EXPECT_EQ(parseAdKnobTarget("appopen"), AdKnobTarget::AppOpen);
    EXPECT_EQ(parseAdKnobTarget("all"), AdKnobTarget::All);
    EXPECT_EQ(parseAdKnobTarget("init"), AdKnobTarget::Init);
    EXPECT_FALSE(parseAdKnobTarget("video").has_value());
    // A knob returns false for a target it has no meaning for: initialisation has no fill, and a
    // banner never opens full screen.
    EXPECT_FALSE(AdNetwork::setFill(AdKnobTarget::Init, false));
    EXPECT_FALSE(AdNetwork::setFailToOpen(AdKnobTarget::Banner, true));
    EXPECT_TRUE(AdNetwork::setLatency(AdKnobTarget::Banner, -3));  // logged, becomes 0
    EXPECT_TRUE(Log::contains("latency"));
    auto banner = BannerView::create("b", AdSize::anchoredAdaptiveFullWidth(), AdPosition::Top);
    banner->load({});
    // With the latency raised from -3 to 0, a single frame is enough for the answer.
    frames(1);
    EXPECT_TRUE(banner->hasAd());
}

}  // namespace
}  // namespace lr
