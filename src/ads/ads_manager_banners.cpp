// The small (top or bottom) and the large (bottom-right) banner: created once when the
// ads start, then only shown, hidden and moved.
#include "ads/ads_manager.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/attribution.h"

namespace lr {

namespace {
// Turns the remote switches into banner visibility. The create methods fill smallBannerView and
// largeBannerView and leave them hidden; the show and hide methods then test their switches and
// skip a view that does not exist. ShowLargeBanner also governs the small banner, hiding it or
// passing on to ShowSmallBannerPanel according to bannerAd.
void logBannerLoadFailure(const AdError& e) {
    Log::info("Banner view failed to load an ad with error : {}", e.message);
}
}  // namespace

void AdsManager::createSmallBanner() {
    // An existing view ends the call, so repeated calls never create a second banner. When ads are
    // removed or the network is down the pointer stays null.
    if (adsRemoved() || !Application::internetReachable() || smallBannerView) return;
    smallBannerView = BannerView::create(admob_BannerID, AdSize::anchoredAdaptiveFullWidth(), AdPosition::Top);
    smallBannerView->load(AdRequest{});
    // A banner would otherwise appear by itself once its ad has loaded.
    smallBannerView->hide();
    smallBannerView->onFailedToLoad(this, logBannerLoadFailure);
    smallBannerView->onLoaded(this, [this] {
        // The callback runs later, so the view is tested again before it is used.
        if (smallBannerView)
            Log::info("Banner view loaded an ad with response : {}", smallBannerView->responseInfo());
    });
    Attribution::instance(attributionKey).subscribeImpressions(smallBannerView, admob_BannerID);
}

void AdsManager::createLargeBanner() {
    if (adsRemoved() || !Application::internetReachable() || largeBannerView) return;
    largeBannerView = BannerView::create(admob_LargeBannerID, AdSize::mediumRectangle(), AdPosition::BottomRight);
    largeBannerView->load(AdRequest{});
    largeBannerView->hide();
    largeBannerView->onFailedToLoad(this, logBannerLoadFailure);
    Attribution::instance(attributionKey).subscribeImpressions(largeBannerView, admob_LargeBannerID);
}

// Index 1 asks for the top and 2 for the bottom. With bannerAd "1" only index 2 passes; "2", "3"
// and empty admit both. A request refused by the switches leaves the banner as it was, whereas
// being offline hides it.
void AdsManager::ShowSmallBanner(int index) {
    if (!IsInitialize || adsRemoved()) return;
    if (!Application::internetReachable()) {
        HideSmallBanner();
        return;
    }
    const std::string b = remoteSwitch(AdSwitch::bannerAd);
    if (b == "0") return;
    if (index == 2) {
        if (!(b == "1" || b == "2" || b == "3" || b.empty())) return;
    } else if (index == 1) {
        if (!(b == "2" || b == "3" || b.empty())) return;
    } else {
        return;
    }
    if (!networkOn(AdSwitch::smllBnrNetwork) || !smallBannerView) return;
    smallBannerView->hide();
    smallBannerView->show();
    smallBannerView->setPosition(index == 1 ? AdPosition::Top : AdPosition::Bottom);
}

// Stricter than ShowSmallBanner: an empty bannerAd is refused, and index 1 needs smllBnrNetwork to
// be exactly "2" while index 2 also accepts empty. Both indexes end at the top.
void AdsManager::ShowSmallBannerPanel(int index) {
    if (!IsInitialize || adsRemoved() || !Application::internetReachable()) return;
    const std::string b = remoteSwitch(AdSwitch::bannerAd);
    if (b == "0") return;
    if (index == 2) {
        if (!(b == "1" || b == "2" || b == "3") || !networkOn(AdSwitch::smllBnrNetwork)) return;
    } else if (index == 1) {
        if (!(b == "2" || b == "3") || remoteSwitch(AdSwitch::smllBnrNetwork) != "2") return;
    } else {
        return;
    }
    if (!smallBannerView) return;
    smallBannerView->hide();
    smallBannerView->setPosition(AdPosition::Top);
    smallBannerView->show();
    smallBannerView->setPosition(AdPosition::Top);
}

void AdsManager::HideSmallBanner() {
    if (networkOn(AdSwitch::smllBnrNetwork) && smallBannerView) smallBannerView->hide();
}

void AdsManager::ShowLargeBanner(int index) {
    if (!IsInitialize) return;
    // Read before the network test because the offline branch depends on it: offline, only an
    // empty switch hides the small banner.
    const std::string b = remoteSwitch(AdSwitch::bannerAd);
    if (!Application::internetReachable()) {
        if (b.empty()) HideSmallBanner();
        return;
    }
    if (adsRemoved()) return;
    // With "3" the small banner may stay on screen beside the large one; index matters only to
    // that call.
    if (b == "1" || b == "2" || b.empty())
        HideSmallBanner();
    else if (b == "3")
        ShowSmallBannerPanel(index);
    // Every RectBanner text except "0" lets the large banner show, including an empty one.
    if (remoteSwitch(AdSwitch::RectBanner) != "0" && networkOn(AdSwitch::rectBnrNetwork) && largeBannerView) {
        Log::write("banner showing");
        largeBannerView->show();
    }
}

void AdsManager::HideLargeBanner() {
    if (networkOn(AdSwitch::rectBnrNetwork) && largeBannerView) largeBannerView->hide();
}

}  // namespace lr
