/*
 * Calls the facade's banner operations under different remote switch values and reads back each
 * banner's visibility and position from the ad network. A table crosses the "bannerAd" values with
 * five operations; single tests cover the small network switch, removed ads, "RectBanner", a lost
 * connection and calls made too early. Several tests change a switch or the connection after
 * start-up, which works because the operations consult them at the time of the call.
 */
#include "ads_manager_fixture.h"

#include <functional>
#include <vector>

namespace lr::test {
namespace {

// What a request leaves the small banner showing; Unchanged means exactly as before.
enum class Small { Unchanged, Top, Bottom, Hidden };

// One "bannerAd" value and what each operation should do to the small banner, with the columns in
// the order of the ops list below.
struct BannerRow {
    const char* bannerAd;
    Small show1, show2, panel1, panel2, atLarge;
};

// Each row runs as its own test with a fresh world, so nothing carries over between rows; the
// operations within a row share one facade.
class BannerTableTest : public AdsManagerTest, public ::testing::WithParamInterface<BannerRow> {};

TEST_P(BannerTableTest, EachOperationShowsWhatTheTableSays) {
    const BannerRow& row = GetParam();
    rc->bannerAd = row.bannerAd;
    rc->smllBnrNetwork = "2";  // the top panel form of index 1 needs exactly "2"
    AdsManager& ads = buildStarted();
    ASSERT_NE(ads.smallBannerView, nullptr);

    struct Op {
        const char* name;
        std::function<void()> call;
        Small want;
        bool startVisible;  // the banner-at-large column starts from a shown bottom banner
    };
    // The last entry checks what a large-banner request does to the small banner. It starts from a
    // visible one because hiding an already hidden banner would prove nothing.
    const std::vector<Op> ops = {
        {"ShowSmallBanner(1)", [&] { ads.ShowSmallBanner(1); }, row.show1, false},
        {"ShowSmallBanner(2)", [&] { ads.ShowSmallBanner(2); }, row.show2, false},
        {"ShowSmallBannerPanel(1)", [&] { ads.ShowSmallBannerPanel(1); }, row.panel1, false},
        {"ShowSmallBannerPanel(2)", [&] { ads.ShowSmallBannerPanel(2); }, row.panel2, false},
        {"ShowLargeBanner(2)", [&] { ads.ShowLargeBanner(2); }, row.atLarge, true},
    };
    for (const auto& op : ops) {
        // Names the operation in a failure message, since all five share the same checks.
        SCOPED_TRACE(op.name);
        // Puts the banner back to hidden at the bottom, so the result of the previous operation
        // cannot pass for this one's.
        ads.smallBannerView->hide();
        ads.smallBannerView->setPosition(AdPosition::Bottom);
        if (op.startVisible) ads.smallBannerView->show();
        op.call();
        const auto b = small();
        // This is a copy of the network's state, so it has to be taken after the call.
        ASSERT_TRUE(b);
        switch (op.want) {
            // Compared with the starting state: visible at the bottom for the large-banner entry,
            // hidden at the bottom for the others.
            case Small::Unchanged:
                EXPECT_EQ(b->visible, op.startVisible);
                EXPECT_EQ(b->position, AdPosition::Bottom);
                break;
            case Small::Top:
                EXPECT_TRUE(b->visible);
                EXPECT_EQ(b->position, AdPosition::Top);
                break;
            case Small::Bottom:
                EXPECT_TRUE(b->visible);
                EXPECT_EQ(b->position, AdPosition::Bottom);
                break;
            case Small::Hidden:
                EXPECT_FALSE(b->visible);
                break;
        }
    }
    // Every row allows the large banner ("RectBanner" empty).
    EXPECT_TRUE(largeVisible());
}

using S = Small;
// Row "1", for example: ShowSmallBanner(1) changes nothing, ShowSmallBanner(2) shows at the
// bottom, the panel form shows only for index 2, at the top, and a large banner hides the small
// one. The unlisted value "9" acts like "0", not like the empty one.
INSTANTIATE_TEST_SUITE_P(AdsManager, BannerTableTest,
                         ::testing::Values(BannerRow{"0", S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged},
                                           BannerRow{"1", S::Unchanged, S::Bottom, S::Unchanged, S::Top, S::Hidden},
                                           BannerRow{"2", S::Top, S::Bottom, S::Top, S::Top, S::Hidden},
                                           BannerRow{"3", S::Top, S::Bottom, S::Top, S::Top, S::Top},
                                           BannerRow{"", S::Top, S::Bottom, S::Unchanged, S::Unchanged, S::Hidden},
                                           BannerRow{"9", S::Unchanged, S::Unchanged, S::Unchanged, S::Unchanged,
                                                     S::Unchanged}));

TEST_F(AdsManagerTest, ThePanelFormAtTheTopNeedsTheSmallNetworkSwitchExactlyTwo) {
    rc->bannerAd = "2";
    AdsManager& ads = buildStarted();
    ads.ShowSmallBannerPanel(1);  // "smllBnrNetwork" empty
    EXPECT_FALSE(smallVisible());
    // Index 2 shows under the same empty switch, so the refusal above belongs to index 1.
    ads.ShowSmallBannerPanel(2);
    EXPECT_TRUE(smallVisible());
}

TEST_F(AdsManagerTest, ASmallBannerWhoseNetworkIsSwitchedOffIsLeftAsItWas) {
    AdsManager& ads = buildStarted();
    ads.ShowSmallBanner(2);
    // Switched off while the banner is on screen. With the network on, the hide would remove it
    // and ShowSmallBanner(1) would move it to the top; here it must stay visible at the bottom.
    rc->smllBnrNetwork = "1";
    ads.HideSmallBanner();
    ads.ShowSmallBanner(1);
    ads.ShowLargeBanner(1);
    EXPECT_TRUE(smallVisible());
    EXPECT_EQ(small()->position, AdPosition::Bottom);
}

TEST_F(AdsManagerTest, AdsRemovedAfterTheBannersExistStopShowsButNotHides) {
    AdsManager& ads = buildStarted();
    ads.ShowSmallBanner(2);
    ads.ShowLargeBanner(2);
    // Both banners are visible at this point, so the final checks need the hides to work and the
    // three later shows to be refused.
    Prefs::setInt("ADSUNLOCK", 1);
    ads.HideSmallBanner();
    ads.HideLargeBanner();
    ads.ShowSmallBanner(2);
    ads.ShowSmallBannerPanel(2);
    ads.ShowLargeBanner(2);
    EXPECT_FALSE(smallVisible());
    EXPECT_FALSE(largeVisible());
}

TEST_F(AdsManagerTest, PauseWithBannerAdThreeShowsBothBanners) {
    rc->bannerAd = "3";
    AdsManager& ads = buildStarted();
    ads.ShowSmallBannerPanel(2);
    // With "3" the large banner moves in without hiding the small one, which stays at the top.
    ads.ShowLargeBanner(2);
    EXPECT_TRUE(smallVisible());
    EXPECT_EQ(small()->position, AdPosition::Top);
    EXPECT_TRUE(largeVisible());
    EXPECT_TRUE(Log::contains("banner showing"));
}

TEST_F(AdsManagerTest, RectBannerZeroStillHandlesTheSmallBannerButShowsNoLargeOne) {
    rc->RectBanner = "0";
    AdsManager& ads = buildStarted();
    ads.ShowSmallBanner(2);
    // The large banner is refused, but the request still hides the small one, as an empty
    // "bannerAd" demands.
    ads.ShowLargeBanner(2);
    EXPECT_FALSE(smallVisible());
    EXPECT_FALSE(largeVisible());
}

TEST_F(AdsManagerTest, OfflineRequestsHideTheSmallBannerAndShowNothing) {
    AdsManager& ads = buildStarted();
    ads.ShowSmallBanner(2);
    Application::setInternetReachable(false);
    // Online this would move the banner to the top; offline it hides it.
    ads.ShowSmallBanner(1);
    EXPECT_FALSE(smallVisible());

    Application::setInternetReachable(true);
    ads.ShowSmallBanner(2);
    Application::setInternetReachable(false);
    ads.ShowLargeBanner(2);  // "bannerAd" empty: hides the small banner
    EXPECT_FALSE(smallVisible());
    EXPECT_FALSE(largeVisible());

    Application::setInternetReachable(true);
    ads.ShowSmallBanner(2);
    // Changed after the banner is shown: with "2" an offline large request leaves the small banner
    // visible, although online the same request hides it.
    rc->bannerAd = "2";
    Application::setInternetReachable(false);
    ads.ShowLargeBanner(2);
    EXPECT_TRUE(smallVisible());
}

TEST_F(AdsManagerTest, NoBannerBeforeTheAdsStart) {
    // Only built, with Initailize_Ad not run, so none of the calls may create a banner.
    AdsManager& ads = build();
    ads.ShowSmallBanner(1);
    ads.ShowLargeBanner(1);
    ads.HideSmallBanner();
    EXPECT_TRUE(AdNetwork::info().banners.empty());
}

}  // namespace
}  // namespace lr::test
