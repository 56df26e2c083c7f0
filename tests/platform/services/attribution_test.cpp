/*
 * Drives the attribution service through simulated time: the tests start connects, ad loads and
 * shows, then advance the world's clock so that the callbacks run. State sits in one instance per
 * key plus a static list of impressions, which is why recorded impressions are read from the class
 * and carry their key.
 */
#include "platform/services/attribution.h"

#include "support/world.h"

namespace lr {
namespace {

class AttributionTest : public test::WorldTest {};

TEST_F(AttributionTest, OneInstancePerKeyConnectsOnlyOnline) {
    auto& a = Attribution::instance("key-1");
    EXPECT_EQ(&a, &Attribution::instance("key-1"));
    EXPECT_NE(&a, &Attribution::instance("key-2"));
    a.setStoreType(AttributionStore::PlatformStore);
    EXPECT_EQ(Attribution::instance("key-1").storeType(), AttributionStore::PlatformStore);

    std::vector<bool> results;
    a.connect({}, [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());
    advance(0.5);
    Application::setInternetReachable(false);
    a.connect({}, [&](bool ok) { results.push_back(ok); });
    advance(0.5);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    // The second attempt failed, so the state is not connected although the first succeeded; both
    // attempts count as calls.
    EXPECT_FALSE(a.connected());
    EXPECT_EQ(a.connectCalls(), 2);
}

TEST_F(AttributionTest, RecordsTheImpressionsOfSubscribedAdsOnly) {
    auto& a = Attribution::instance("key");
    std::shared_ptr<InterstitialAd> inter;
    InterstitialAd::load("inter-unit", {}, {}, [&](auto ad, auto) { inter = ad; });
    auto banner = BannerView::create("banner-unit", AdSize::anchoredAdaptiveFullWidth(), AdPosition::Top);
    auto unwatched = BannerView::create("other", AdSize::mediumRectangle(), AdPosition::BottomRight);
    banner->load({});
    unwatched->load({});
    advance(1.1);
    ASSERT_NE(inter, nullptr);
    a.subscribeImpressions(inter, "inter-unit");
    a.subscribeImpressions(banner, "banner-unit");
    EXPECT_TRUE(Attribution::impressions().empty());  // the banners loaded before the subscription
    // A fresh load after subscribing gives the banner an impression that can be recorded. The
    // unwatched banner was never subscribed and adds nothing, so two entries remain.
    banner->hide();
    banner->load({});
    banner->show();
    inter->show();
    advance(6.0);
    const auto& imps = Attribution::impressions();
    ASSERT_EQ(imps.size(), 2u);
    EXPECT_EQ(imps[0].format, AdFormat::Interstitial);
    EXPECT_EQ(imps[0].unitId, "inter-unit");
    EXPECT_EQ(imps[0].valueMicros, 20000);
    EXPECT_EQ(imps[1].format, AdFormat::Banner);
    EXPECT_EQ(imps[1].unitId, "banner-unit");
    EXPECT_EQ(imps[1].key, "key");
}

}  // namespace
}  // namespace lr
