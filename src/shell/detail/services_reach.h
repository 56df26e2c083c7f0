#pragma once
// Reaching the ad facade, the remote switches and the analytics reporter from the
// scene-flow controllers. Each call does nothing while its controller is not alive
// (a test scene without services, or before the services exist).
#if __has_include("ads/ads_manager.h")
#include "ads/ads_manager.h"
#define LR_FLOW_HAS_FACADE 1
#else
#define LR_FLOW_HAS_FACADE 0
#endif
#if __has_include("ads/fire_base_remote_config.h")
#include "ads/fire_base_remote_config.h"
#define LR_FLOW_HAS_SWITCHES 1
#else
#define LR_FLOW_HAS_SWITCHES 0
#endif
#if __has_include("ads/version_code.h")
#include "ads/version_code.h"
#define LR_FLOW_HAS_REPORTER 1
#else
#define LR_FLOW_HAS_REPORTER 0
#endif

#include <string>

namespace lr::detail {

/// Runs f(AdsManager&) on the live facade, if any.
template <class F>
void withAds([[maybe_unused]] F&& f) {
#if LR_FLOW_HAS_FACADE
    if (auto* ads = AdsManager::Instance) f(*ads);
#endif
}

/// Runs f(VersionCode&) on the live analytics reporter, if any.
template <class F>
void withReporter([[maybe_unused]] F&& f) {
#if LR_FLOW_HAS_REPORTER
    if (auto* reporter = VersionCode::instance) f(*reporter);
#endif
}

/// The remote switch "maxAdmobAd" now; empty while the switches are not alive.
inline std::string maxAdmobAdSwitch() {
#if LR_FLOW_HAS_SWITCHES
    if (auto* config = FireBaseRemoteConfig::instance) return config->maxAdmobAd;
#endif
    return {};
}

}  // namespace lr::detail
