/*
 * Assembles the ad object: a root carrying AdsManager, filled from the settings, and under it an
 * overlay with two notices. One helper makes both notices, which differ in name, text, backdrop
 * and height, and the manager is given a pointer to each.
 */
#include "scenes/ads_manager_object.h"

#include "platform/ui/ui.h"

namespace lr {

namespace {

Object& makeNotice(Object& overlay, const char* name, const char* text, Rgba backdrop, float y) {
    // Created inactive, so a notice stays hidden until something activates it; its label hangs
    // below it and needs no switch of its own.
    Object& notice = Object::create(name, &overlay, false);
    auto& rect = notice.addComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = Vec2(0.5f, 0.5f);
    rect.sizeDelta = Vec2(900, 180);
    rect.anchoredPosition = Vec2(0, y);
    notice.addComponent<UiImage>().color = backdrop;
    Object& label = Object::create("Text", &notice);
    label.addComponent<UiRect>().stretchToParent();
    auto& t = label.addComponent<UiText>();
    t.text = text;
    t.fontSize = 64;
    t.color = Rgba{1, 1, 1, 1};
    t.bestFit = true;
    return notice;
}

}  // namespace

Object& makeAdsManager(const AdsManagerSettings& s) {
    ConstructionScope scope;
    Object& root = Object::create("AdsManager");
    auto& ads = root.addComponent<AdsManager>();
    ads.isTestAds = s.isTestAds;
    ads.admob_BannerID = s.admob_BannerID;
    ads.admob_LargeBannerID = s.admob_LargeBannerID;
    ads.admob_InterID = s.admob_InterID;
    ads.admob_RewardedID = s.admob_RewardedID;
    ads.admob_AppOpenID = s.admob_AppOpenID;
    ads.privacy_Policy = s.privacy_Policy;
    ads.attributionKey = s.attributionKey;
    ads.noAppOpen = s.noAppOpen;

    Object& overlay = Object::create("AdsOverlay", &root);
    // Above every scene's screens: the notices must be seen over any panel.
    overlay.addComponent<UiRoot>().sortOrder = 30000;
    // Opaque: a notice lies over whatever screen is up, whose texts must not read through it.
    ads.AdMightAppear = &makeNotice(overlay, "AdMightAppear", "Ad might appear", Rgba{0.1f, 0.1f, 0.1f, 1}, 0);
    // The two notices can be up together without overlapping: their centres are 300 apart and each
    // is 180 high, which leaves a gap of 120.
    ads.adnotAvailible =
        &makeNotice(overlay, "adnotAvailible", "No video available right now", Rgba{0.6f, 0.1f, 0.1f, 1}, -300);
    return root;
}

}  // namespace lr
