#pragma once
// Reaching the ad facade, the remote switches and the analytics reporter from the
// scene-flow controllers. Each call does nothing while its controller is not alive
// (a test scene without services, or before the services exist).
#include "ads/ads_manager.h"
#include "ads/fire_base_remote_config.h"
#include "ads/version_code.h"

#include <string>

namespace lr::detail {

/// Runs f(AdsManager&) on the live facade, if any.
template <class F>
void withAds(F&& f) {
    if (auto* ads = AdsManager::Instance) f(*ads);
}

/// Runs f(VersionCode&) on the live analytics reporter, if any.
template <class F>
void withReporter(F&& f) {
    if (auto* reporter = VersionCode::instance) f(*reporter);
}

/// The remote switch "maxAdmobAd" now; empty while the switches are not alive.
inline std::string maxAdmobAdSwitch() {
    if (auto* config = FireBaseRemoteConfig::instance) return config->maxAdmobAd;
    return {};
}

}  // namespace lr::detail
