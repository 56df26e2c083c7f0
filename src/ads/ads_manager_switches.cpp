// How the facade reads the remote switches: at the moment of each decision, through the
// live FireBaseRemoteConfig; while it is absent every switch reads as its empty text.
#include "ads/ads_manager.h"

#include "ads/fire_base_remote_config.h"

#include <cstddef>

namespace lr {

namespace {

// AdSwitch follows the order of the switch table; the test of the facade pins it.
const RemoteSwitchField& entry(AdSwitch s) { return remoteSwitchFields()[static_cast<std::size_t>(s)]; }

}  // namespace

std::string AdsManager::remoteSwitch(AdSwitch s) {
    const FireBaseRemoteConfig* rc = FireBaseRemoteConfig::instance;
    if (rc == nullptr) return {};
    return rc->*entry(s).field;
}

float AdsManager::parseSwitchFloat(AdSwitch s, float emptyValue) {
    const double d = remoteSwitchNumber(entry(s).key, remoteSwitch(s), emptyValue);
    // A finite double beyond float's range would become infinity.
    if (d > 1e30 || d < -1e30) return emptyValue;
    return static_cast<float>(d);
}

int AdsManager::parseSwitchInt(AdSwitch s, int emptyValue) {
    return remoteSwitchInt(entry(s).key, remoteSwitch(s), emptyValue);
}

void AdsManager::refetchRemoteSwitches() {
    if (FireBaseRemoteConfig* rc = FireBaseRemoteConfig::instance) rc->CheckRemoteConfigValues();
}

}  // namespace lr
