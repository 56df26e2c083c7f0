#pragma once
// A world with the four scenes registered, the remote switches and the ad facade built
// the way the app builds them, and helpers that read what the player would see.
#include "ads/ads_manager.h"
#include "ads/fire_base_remote_config.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/services/ad_network.h"
#include "scenes/ads_manager_object.h"
#include "support/world.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lr::test {

class AdsManagerTest : public WorldTest {
protected:
    AdsManagerTest() {
        Prefs::resetForTests();
        for (int i = 0; i < 4; ++i) engine.registerScene(i, "scene" + std::to_string(i), [] {});
        engine.loadSceneImmediate(2);
        // Built offline so its own start-up fetch cannot overwrite the values a test sets.
        Application::setInternetReachable(false);
        Object& o = Object::create("FireBaseRemoteConfig");
        rc = &o.addComponent<FireBaseRemoteConfig>();
        o.dontDestroyOnLoad();
        Application::setInternetReachable(true);
        // Start-up app-open ads would cover most tests; the tests of them switch them on.
        rc->openAd = "0";
    }
    ~AdsManagerTest() override { Prefs::resetForTests(); }

    AdsManager& build(const AdsManagerSettings& s = {}) {
        makeAdsManager(s);
        frames(1);
        return *AdsManager::Instance;
    }
    /// Builds the facade and starts the ads as the consent flow does; everything has loaded.
    AdsManager& buildStarted() {
        AdsManager& a = build();
        a.startRoutine(a.Initailize_Ad());
        advance(4);
        return a;
    }

    static int shows(AdFormat f) { return AdNetwork::info().shows[static_cast<std::size_t>(f)]; }
    static bool showing() { return AdNetwork::info().showing.has_value(); }
    static std::optional<BannerInfo> banner(std::string_view unit) {
        for (const auto& b : AdNetwork::info().banners)
            if (b.unitId == unit) return b;
        return std::nullopt;
    }
    static std::optional<BannerInfo> small() { return banner(AdsManagerSettings{}.admob_BannerID); }
    static std::optional<BannerInfo> large() { return banner(AdsManagerSettings{}.admob_LargeBannerID); }
    static bool smallVisible() { return small() && small()->visible; }
    static bool largeVisible() { return large() && large()->visible; }
    static bool active(const Weak<Object>& o) {
        const Object* p = o.get();
        return p != nullptr && p->activeSelf();
    }
    static int countLines(std::string_view text) {
        int n = 0;
        for (const auto& l : Log::lastLines(Log::count()))
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }

    FireBaseRemoteConfig* rc = nullptr;
};

}  // namespace lr::test
