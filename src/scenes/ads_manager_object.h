#pragma once
// The ad facade's object, kept across scene loads, with its scene values (the ad unit
// ids, the privacy page) and the two notices it shows over every screen.
#include "ads/ads_manager.h"

#include <string>

namespace lr {

/// The scene values of the facade's object.
struct AdsManagerSettings {
    std::string admob_BannerID = "lanerush-banner";
    std::string admob_LargeBannerID = "lanerush-large-banner";
    std::string admob_InterID = "lanerush-interstitial";
    std::string admob_RewardedID = "lanerush-rewarded";
    std::string admob_AppOpenID = "lanerush-app-open";
    std::string privacy_Policy = "https://example.com/lanerush/privacy";
    std::string attributionKey = "lanerush-attribution";
    bool isTestAds = false;
    /// Starting value of AdsManager::noAppOpen (false lets the start-up app-open ads show).
    bool noAppOpen = false;
};

/// Builds the facade's object (kept across scene loads) with its scene values and its
/// overlay notices; a second call builds a copy that destroys itself.
Object& makeAdsManager(const AdsManagerSettings& settings);

}  // namespace lr
