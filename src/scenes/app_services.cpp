#include "scenes/app_services.h"

#include "ads/fire_base_crashlytic.h"
#include "ads/fire_base_remote_config.h"
#include "ads/gdpr.h"
#include "ads/in_game_reviews_manager.h"
#include "ads/utm_manager.h"
#include "ads/version_code.h"
#include "platform/core/engine.h"
#include "platform/services/remote_config.h"

#include "ads/ads_manager.h"
#include "scenes/ads_manager_object.h"

namespace lr {
namespace {

// Handles, not flags: a fresh engine (a test, a second run in one process) builds anew.
Weak<Object> g_services;
Weak<Object> g_facade;

// The switches before the first fetch: the game's in-app defaults where it has any (the
// front end installs them), else the empty text of the key, so a launch without network
// behaves as the server would answer.
void setSceneSwitchValues(FireBaseRemoteConfig& config) {
    const RemoteConfigService::Values defaults = RemoteConfigService::defaults();
    for (const RemoteSwitchField& f : remoteSwitchFields()) {
        const auto it = defaults.find(f.key);
        config.*f.field = it == defaults.end() ? std::string() : it->second;
    }
}

void buildFacade() {
    if (AdsManager::Instance || g_facade) return;
    AdsManagerSettings settings;  // the facade's own scene values: unit ids, privacy page
    settings.isTestAds = false;
    g_facade = &makeAdsManager(settings);
}

}  // namespace

Object* appServicesObject() { return g_services.get(); }

void buildAppServices() {
    ConstructionScope scope;
    buildFacade();
    if (g_services || FireBaseRemoteConfig::instance || GDPR::instance || VersionCode::instance) return;

    Object& services = Object::create("AppServices");
    services.dontDestroyOnLoad();
    // The switches first: the facade's decisions read them from its first frame on.
    setSceneSwitchValues(services.addComponent<FireBaseRemoteConfig>());
    services.addComponent<VersionCode>();
    services.addComponent<FireBaseCrashlytic>();
    // Hosts the 2 s ads start-up routine, so it must outlive the splash.
    services.addComponent<GDPR>();
    // The level clear asks for a review; kept here it is reachable from every scene.
    services.addComponent<InGameReviewsManager>();
    services.addComponent<UTMCrossPromotionManager>();
    g_services = &services;
}

}  // namespace lr
