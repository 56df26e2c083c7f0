/*
 * Turns the route flag set before the scene load into one coroutine that shows ads, waits in
 * scaled time and then changes scene. start() picks the routine from the static flags, and each
 * routine clears its own flag so that the next visit does not repeat it. The ad facade is looked
 * up again after a wait, since it may have gone meanwhile; without it, the routes that load a
 * scene themselves just skip their ad steps.
 */
#include "shell/loading_manager.h"

#include "ads/ads_manager.h"
#include "ads/fire_base_remote_config.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "run/level_manager.h"

#include <string>

namespace lr {

LoadingManager* LoadingManager::instance = nullptr;
// Static, so a caller can set one before this scene's component exists.
bool LoadingManager::Mainmenuloading = false;
bool LoadingManager::Endlessloading = false;
bool LoadingManager::Gameplayloading = false;
bool LoadingManager::Skiploading = false;
bool LoadingManager::Gameplayloading2 = false;


void LoadingManager::awake() { publishInstance(instance, this); }

void LoadingManager::onDestroy() { unpublishInstance(instance, this); }

void LoadingManager::start() {
    if (AdsManager* ads = AdsManager::Instance) {
        ads->HideLargeBanner();
        ads->HideSmallBanner();
    }
    // The menu's flag is tested on its own: with another flag also set, two routes run
    // and the first scene load asked for wins.
    if (Mainmenuloading) startRoutine(MenuToCampaign());
    // These four exclude each other, in this order: with Gameplayloading and Skiploading both set,
    // only the first route runs and Skiploading stays set for a later visit.
    if (Gameplayloading)
        startRoutine(NextCampaignLevel());
    else if (Gameplayloading2)
        startRoutine(TutorialToMenu());
    else if (Skiploading)
        startRoutine(SkippedLevel());
    else if (Endlessloading)
        startRoutine(MenuToEndless());
}

Routine LoadingManager::MenuToCampaign() {
    Mainmenuloading = false;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowLargeBanner(1);
    co_await waitSeconds(1);
    if (AdsManager* ads = AdsManager::Instance) {
        ads->HideLargeBanner();
        ads->showInterstitialAd(1, 3);
    }
    // With the first wait this makes 7 s before scene 3 is asked for, whether or not the facade is
    // alive.
    co_await waitSeconds(6);
    SceneManager::loadScene(3);
}

Routine LoadingManager::MenuToEndless() {
    if (AdsManager* ads = AdsManager::Instance) ads->ShowLargeBanner(1);
    co_await waitSeconds(1);
    // Read after the wait and copied; a value outside "0" to "5" leaves both banners hidden and
    // asks for no ad.
    std::string choice;
    if (const FireBaseRemoteConfig* config = FireBaseRemoteConfig::instance) choice = config->maxAdmobAd;
    if (AdsManager* ads = AdsManager::Instance) {
        ads->HideLargeBanner();
        ads->HideSmallBanner();
        if (choice == "0" || choice == "1")
            ads->ShowLargeBanner(1);
        else if (choice == "2")
            ads->showInterstitialAd(2, 10000);
        else if (choice == "3" || choice == "4" || choice == "5")
            ads->showInterstitialAd(1, 3);
    }
    co_await waitSeconds(6);
    SceneManager::loadScene(3);
    // Cleared after asking for the load: the load itself happens at the frame's end.
    Endlessloading = false;
}

Routine LoadingManager::NextCampaignLevel() {
    Gameplayloading = false;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowLargeBanner(2);
    co_await waitSeconds(3);
    // The facade's next-level routine makes the move (to scene 3, or the menu when its
    // switch says so); this scene loads nothing on this route.
    if (AdsManager* ads = AdsManager::Instance) ads->showInterstitialAd(3, LevelManager::CurrentLevel);
}

Routine LoadingManager::SkippedLevel() {
    Skiploading = false;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowLargeBanner(2);
    co_await waitSeconds(7);
    SceneManager::loadScene(3);
}

Routine LoadingManager::TutorialToMenu() {
    Gameplayloading2 = false;
    // Written before the wait, so the store already holds 2 while the banner is up.
    Prefs::setInt("isTutorial", 2);
    if (AdsManager* ads = AdsManager::Instance) ads->ShowLargeBanner(2);
    co_await waitSeconds(7);
    if (AdsManager* ads = AdsManager::Instance) ads->HideLargeBanner();
    SceneManager::loadScene(1);
}

LR_REFLECT(LoadingManager, &LoadingManager::instance,
           staticField("Mainmenuloading", &LoadingManager::Mainmenuloading),
           staticField("Endlessloading", &LoadingManager::Endlessloading),
           staticField("Gameplayloading", &LoadingManager::Gameplayloading),
           staticField("Skiploading", &LoadingManager::Skiploading),
           staticField("Gameplayloading2", &LoadingManager::Gameplayloading2));

}  // namespace lr
