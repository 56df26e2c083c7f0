/*
 * Maps a number set on the component to one direct call on whichever live controller pays that
 * reward. GiveReward() does the choosing and onLive() skips the call, with a log line, when the
 * controller's instance is null.
 */
#include "menus/rewarder_ads.h"

#include "menus/detail/garage_reach.h"
#include "menus/main_manager.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "run/level_manager.h"

namespace lr {

namespace {
// The controller a grant needs may belong to another scene: skip that grant, say so.
template <class T, class F>
void onLive(T* target, const char* name, F&& grant) {
    if (target)
        grant(*target);
    else
        Log::info("RewarderAds: no {} to grant to", name);
}
}  // namespace

void RewarderAds::GiveReward() {
    switch (option) {
        case 1:
            onLive(MainManager::instance, "MainManager", [](MainManager& m) { m._GiveCoinsOnAd(2000); });
            break;
        case 2:
            onLive(LevelManager::instance, "LevelManager", [](LevelManager& l) { l._Get2xReward(); });
            break;
        case 3:
            onLive(LevelManager::instance, "LevelManager", [](LevelManager& l) { l._LevelSkip(); });
            break;
        // The garage call is compiled only where LR_MENU_HAS_GARAGE is set; other builds log the
        // missing controller instead.
        case 5:
#if LR_MENU_HAS_GARAGE
            onLive(GarageManager::instance, "GarageManager", [](GarageManager& g) { g._Car2UnlockWithRewarded(); });
#else
            Log::write("RewarderAds: no GarageManager to grant to");
#endif
            break;
        // Values without a case, such as 0 or 4, end here without a log line.
        default:
            break;
    }
}

LR_REFLECT(RewarderAds, nullptr,
           field("option", &RewarderAds::option),
           op("GiveReward", &RewarderAds::GiveReward));

}  // namespace lr
