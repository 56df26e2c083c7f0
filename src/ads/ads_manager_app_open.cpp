// App-open ads at start-up and the ad shown when the player returns to the app, with the
// two flags that keep them from showing at the wrong time (noAppOpen, isOpenAdAllow).
#include "ads/ads_manager.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/attribution.h"

namespace lr {

namespace {
// Loads app-open ads and shows them either as soon as they arrive at start-up or when the app
// regains focus. startUpAppOpenAds picks the loads from the openAd switch; the load callbacks
// subscribe to the ad, store it and, on the start-up path, try to show it at once.
// onApplicationFocus later chooses by AppSwitch between the ad kept in appOpen and the facade's
// interstitial. noAppOpen, isOpenAdAllow and showTime are shared by these paths, so the order in
// which they are written and tested matters.
std::string errorText(const std::optional<AdError>& e) { return e ? e->message : std::string("no ad"); }
}  // namespace

// Reads the level threshold first: with levelWiseOpenAd at 3, a player with 2 completed levels
// gets no load and one with 3 does. An empty switch gives 0, which lets everyone through.
void AdsManager::startUpAppOpenAds() {
    levelWiseOpenAdIndex = parseSwitchInt(AdSwitch::levelWiseOpenAd, 0);
    if (levelsCompleted() < levelWiseOpenAdIndex) return;
    const std::string open = remoteSwitch(AdSwitch::openAd);
    if (open == "1" || open.empty()) {
        LoadShowAppOpenAd_Admob();
    } else if (open == "2") {
        LoadShowAppOpenAd_Admob();
        LoadShowAppOpenAd2_Admob();
    } else if (open == "3" && remoteSwitch(AdSwitch::AppSwitch) == "1") {
        // Needs AppSwitch to be exactly "1"; an empty AppSwitch does not count here, although
        // onApplicationFocus treats it like "1".
        LoadAppOpenAd_Admob();
    }
}

void AdsManager::subscribeAppOpen1(const std::shared_ptr<AppOpenAd>& ad) {
    // The handlers carry a plain pointer to tell releaseShown which ad is meant. A shared_ptr
    // captured in the ad's own handlers would make the ad keep itself alive.
    const FullScreenAd* raw = ad.get();
    ad->onPaid(this, [](const AdValue& v) { Log::info("App open ad paid {} {}.", v.valueMicros, v.currencyCode); });
    ad->onOpened(this, [this] { fullScreenOpened(); });
    ad->onClosed(this, [this, raw] {
        releaseShown(raw);
        fullScreenClosed();
        Log::write("App open ad full screen content closed.");
    });
    // An ad that fails to open is released like a closed one, but fullScreenClosed is left out
    // because no full-screen content was opened.
    ad->onFailedToOpen(this, [this, raw](const AdError& e) {
        releaseShown(raw);
        Log::info("App open ad failed to open full screen content with error : {}", e.message);
    });
}

void AdsManager::LoadShowAppOpenAd_Admob() {
    if (!IsInitialize || adsRemoved() || !Application::internetReachable()) return;
    Log::write("Loading app open ad 1.");
    AppOpenAd::load(admob_AppOpenID, AdRequest{}, this,
                    [this](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                        if (!ad) {
                            Log::info("app open1 ad failed to load an ad with error : {}", errorText(error));
                            return;
                        }
                        Log::info("App open ad loaded with response : {}", ad->responseInfo());
                        subscribeAppOpen1(ad);
                        // Must be stored before ShowAppOpenAd_Admob runs, since that method shows
                        // whatever appOpen holds. If noAppOpen blocks the show, the ad stays here
                        // for a later return to the app.
                        appOpen = ad;
                        Attribution::instance(attributionKey).subscribeImpressions(ad, admob_AppOpenID);
                        ShowAppOpenAd_Admob();
                    });
}

// With openAd "2" this request goes out right after ad 1's without waiting for it, so the two may
// arrive in either order.
void AdsManager::LoadShowAppOpenAd2_Admob() {
    if (!IsInitialize || adsRemoved() || !Application::internetReachable()) return;
    Log::write("Loading app open ad 2.");
    AppOpenAd::load(admob_AppOpenID, AdRequest{}, this,
                    [this](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                        if (!ad) {
                            Log::info("app open2 ad failed to load an ad with error : {}", errorText(error));
                            return;
                        }
                        Log::info("App open ad loaded with response : {}", ad->responseInfo());
                        const FullScreenAd* raw = ad.get();
                        // Ad 2 never lets the return-to-app ad in, but while it shows no
                        // earlier ad's allow routine may either.
                        ad->onOpened(this, [this] { fullScreenOpened(); });
                        ad->onClosed(this, [this, raw] { releaseShown(raw); });
                        ad->onFailedToOpen(this, [this, raw](const AdError&) { releaseShown(raw); });
                        appOpen2 = ad;
                        Attribution::instance(attributionKey).subscribeImpressions(ad, admob_AppOpenID);
                        // Tested again because the load takes time: ads may have been removed, or
                        // noAppOpen set, since the request was made.
                        if (!adsRemoved() && !noAppOpen) {
                            Log::write("Showing app open ad 2.");
                            showFullScreen(ad);
                        }
                    });
}

// Fills appOpen without showing it; the ad waits for the next focus that reaches
// ShowAppOpenAd_Admob.
void AdsManager::LoadAppOpenAd_Admob() {
    if (adsRemoved() || !Application::internetReachable()) return;
    Log::write("Loading the app open ad.");
    AppOpenAd::load(admob_AppOpenID, AdRequest{}, this,
                    [this](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                        if (!ad) {
                            Log::info("app open1 ad failed to load an ad with error : {}", errorText(error));
                            return;
                        }
                        Log::info("App open ad loaded with response : {}", ad->responseInfo());
                        subscribeAppOpen1(ad);
                        appOpen = ad;
                    });
}

void AdsManager::ShowAppOpenAd_Admob() {
    if (!adsRemoved() && appOpen && !noAppOpen) {
        Log::write("Showing app open ad 1.");
        ResetTime();
        showFullScreen(appOpen);
    }
    // Runs even when nothing was shown, so a return that finds appOpen empty still fetches an ad
    // for the next one. An empty AppSwitch starts no reload.
    if (remoteSwitch(AdSwitch::AppSwitch) == "1") startRoutine(reloadAppOpenLater());
}

Routine AdsManager::reloadAppOpenLater() {
    co_await waitSeconds(1);
    LoadAppOpenAd_Admob();
}

// Shows the timed interstitial, not an app-open ad, and only for openAd "3". The threshold is
// parsed again so that a switch fetched since start-up takes effect.
void AdsManager::ShowAppOpenAd() {
    levelWiseOpenAdIndex = parseSwitchInt(AdSwitch::levelWiseOpenAd, 0);
    if (levelsCompleted() < levelWiseOpenAdIndex) return;
    if (remoteSwitch(AdSwitch::openAd) == "3") ShowInterstitial_withTimer_AtSwitch();
}

void AdsManager::onApplicationFocus(bool focused) {
    if (!focused || duplicate_ || !isOpenAdAllow) return;
    // Offline nothing could show; the start-up window stays as it was.
    if (!Application::internetReachable()) return;
    // Has to precede the choice below, because ShowAppOpenAd_Admob refuses to show while this flag
    // is set. It is cleared even when AppSwitch then selects no ad.
    noAppOpen = false;
    const std::string sw = remoteSwitch(AdSwitch::AppSwitch);
    if (sw == "1" || sw.empty()) {
        if (!adsRemoved() && networkOn(AdSwitch::openAdNetwork)) ShowAppOpenAd_Admob();
    } else if (sw == "2") {
        ShowInterstitial_withTimer_AtSwitch();
    } else if (sw == "3") {
        ShowInterstitial_AtSwitch();
    }
}

// Does not test showTime, so it can show an interstitial during the cool-down. The load routine
// starts whether or not an ad was stored.
void AdsManager::ShowInterstitial_AtSwitch() {
    if (!commonGate() || !networkOn(AdSwitch::interNetwork)) return;
    if (interstitial) {
        InterstitalRequest_Insession = false;
        ResetTime();
        showFullScreen(interstitial);
    }
    startRoutine(loadInter_Admob());
}

void AdsManager::ShowInterstitial_withTimer_AtSwitch() {
    if (!commonGate()) return;
    adDelay = parseSwitchFloat(AdSwitch::adDelay, 5);
    // With showTime at 1.5 the method ends here and starts no load either; at 0 it goes on.
    if (showTime > 0 || !networkOn(AdSwitch::interNetwork)) return;
    Log::write("Switch interstitial starts.");
    if (interstitial) {
        InterstitalRequest_Insession = false;
        // The cool-down starts only when an ad is really there to show: with an empty adDelay
        // switch showTime becomes 5, while a missing ad leaves it unchanged.
        showTime = adDelay;
        showFullScreen(interstitial);
    }
    startRoutine(loadInter_Admob());
}

}  // namespace lr
