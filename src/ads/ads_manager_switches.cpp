// How the facade reads the remote switches: at the moment of each decision, through the
// live FireBaseRemoteConfig; while it is absent every switch reads as its empty text.
#include "ads/ads_manager.h"

#include "ads/fire_base_remote_config.h"

#include <array>
#include <cstddef>
#include <utility>

namespace lr {

namespace {

using SwitchField = std::string FireBaseRemoteConfig::*;

// Indexed by AdSwitch.
constexpr std::array<std::pair<const char*, SwitchField>, 19> kSwitchFields{{
    {"adDelay", &FireBaseRemoteConfig::adDelay},
    {"openAd", &FireBaseRemoteConfig::openAd},
    {"OnNextAd", &FireBaseRemoteConfig::OnNextAd},
    {"Rwd2xPanel", &FireBaseRemoteConfig::Rwd2xPanel},
    {"maxAdmobAd", &FireBaseRemoteConfig::maxAdmobAd},
    {"bannerAd", &FireBaseRemoteConfig::bannerAd},
    {"RectBanner", &FireBaseRemoteConfig::RectBanner},
    {"WinLose", &FireBaseRemoteConfig::WinLose},
    {"levelWiseAd", &FireBaseRemoteConfig::levelWiseAd},
    {"AppSwitch", &FireBaseRemoteConfig::AppSwitch},
    {"resetTimer", &FireBaseRemoteConfig::resetTimer},
    {"interNetwork", &FireBaseRemoteConfig::interNetwork},
    {"rewardNetwork", &FireBaseRemoteConfig::rewardNetwork},
    {"openAdNetwork", &FireBaseRemoteConfig::openAdNetwork},
    {"smllBnrNetwork", &FireBaseRemoteConfig::smllBnrNetwork},
    {"rectBnrNetwork", &FireBaseRemoteConfig::rectBnrNetwork},
    {"levelWiseOpenAd", &FireBaseRemoteConfig::levelWiseOpenAd},
    {"removead", &FireBaseRemoteConfig::removead},
    {"mainrestart", &FireBaseRemoteConfig::mainrestart},
}};

const std::pair<const char*, SwitchField>& entry(AdSwitch s) {
    return kSwitchFields.at(static_cast<std::size_t>(s));
}

}  // namespace

std::string AdsManager::remoteSwitch(AdSwitch s) {
    const FireBaseRemoteConfig* rc = FireBaseRemoteConfig::instance;
    if (rc == nullptr) return {};
    return rc->*entry(s).second;
}

float AdsManager::parseSwitchFloat(AdSwitch s, float emptyValue) {
    const double d = remoteSwitchNumber(entry(s).first, remoteSwitch(s), emptyValue);
    // A finite double beyond float's range would become infinity.
    if (d > 1e30 || d < -1e30) return emptyValue;
    return static_cast<float>(d);
}

int AdsManager::parseSwitchInt(AdSwitch s, int emptyValue) {
    return remoteSwitchInt(entry(s).first, remoteSwitch(s), emptyValue);
}

void AdsManager::refetchRemoteSwitches() {
    if (FireBaseRemoteConfig* rc = FireBaseRemoteConfig::instance) rc->CheckRemoteConfigValues();
}

}  // namespace lr
