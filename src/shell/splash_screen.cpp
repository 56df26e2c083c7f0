#include "shell/splash_screen.h"

#include "ads/ads_manager.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"

#include <cmath>

namespace lr {

SplashScreen* SplashScreen::instance = nullptr;

namespace {
// A wait that never ends (NaN) or runs backwards would strand the player on the splash.
double safeWait(const char* name, float seconds) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    Log::info("SplashScreen.{} = {} is not a wait; using 0", name, seconds);
    return 0;
}
}  // namespace

void SplashScreen::awake() { publishInstance(instance, this); }

void SplashScreen::onDestroy() { unpublishInstance(instance, this); }

void SplashScreen::start() {
    Time::setTimeScale(1);
    Application::setVSyncCount(0);
    Application::setTargetFrameRate(60);
    transform().setLocalScale(Vec3(0));
    if (Object* image = SplashImage.get()) image->setActive(true);
    startRoutine(Splash());
}

Routine SplashScreen::Splash() {
    co_await waitSeconds(safeWait("loadingTime", loadingTime));
    co_await waitSeconds(safeWait("loadingTimeGdpr", loadingTimeGdpr));
    // Written only now, so quitting during the splash leaves the next launch a first one.
    Prefs::setInt("isFirstSession", 1);
    if (Prefs::getInt("firstTime") != 0) {
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("FirstTime", 2);
    } else {
        Prefs::setInt("firstTime", 1);
        Prefs::setInt("dailyon", 0);
    }
    // The splash's loading ends here, long before its bar would fill (13 s): the start-up
    // app-open window closes now, so an app-open ad that loads later is kept for a return
    // to the app instead of covering the menu or a run.
    if (AdsManager* ads = AdsManager::Instance) ads->noAppOpen = true;
    SceneManager::loadScene(1);
}

LR_REFLECT(SplashScreen, &SplashScreen::instance,
           field("SplashImage", &SplashScreen::SplashImage),
           field("loadingTime", &SplashScreen::loadingTime),
           field("loadingTimeGdpr", &SplashScreen::loadingTimeGdpr));

}  // namespace lr
