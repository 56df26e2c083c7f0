/*
 * Runs a timed fill on an image and lets the rest of the screen follow its progress. start()
 * launches the tween, update() reads the fill back for the label and the single ad request, and
 * the tween's completion calls filled(), which starts the closing wait. Without fillBar none of
 * this happens.
 */
#include "shell/loading_bar.h"

#include "ads/ads_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/ui/ui_tweens.h"

#include <cmath>

namespace lr {

LoadingBar* LoadingBar::instance = nullptr;

std::string loadingPercentText(float fill) {
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    const float percent = std::nearbyint(fill * 100.f);
    return std::to_string(static_cast<int>(percent)) + " %";
}

void LoadingBar::awake() { publishInstance(instance, this); }

void LoadingBar::onDestroy() { unpublishInstance(instance, this); }

void LoadingBar::start() {
    UiImage* bar = fillBar.get();
    if (!bar) {
        Log::info("LoadingBar.fillBar is Null");
        return;
    }
    tween::fillAmount(*this, *bar, 1.f, kFillSeconds).onComplete([this] { filled(); });
}

void LoadingBar::filled() {
    if (Object* o = loadingBar.get()) o->setActive(false);
    startRoutine(closeAppOpenWindow());
}

Routine LoadingBar::closeAppOpenWindow() {
    co_await waitSeconds(kAppOpenWindowSeconds);
    // Looked up only after the wait, so no pointer is held across those seconds.
    if (AdsManager* ads = AdsManager::Instance) ads->noAppOpen = true;
    Log::write("Appopenkill");
}

void LoadingBar::update() {
    const UiImage* bar = fillBar.get();
    if (!bar) return;
    const float fill = bar->fillAmount();
    if (UiText* text = percentText.get()) text->text = loadingPercentText(fill);
    // Tested again each frame, so a fill already past 80 still gets its request if IsInitialize
    // turns true later.
    if (fill * 100.f >= 80.f && AdsManager::IsInitialize && !isAppOpen) {
        isAppOpen = true;
        if (AdsManager* ads = AdsManager::Instance) ads->ShowAppOpenAd();
    }
}

LR_REFLECT(LoadingBar, &LoadingBar::instance,
           field("fillBar", &LoadingBar::fillBar),
           field("percentText", &LoadingBar::percentText),
           field("loadingBar", &LoadingBar::loadingBar),
           field("isAppOpen", &LoadingBar::isAppOpen));

}  // namespace lr
