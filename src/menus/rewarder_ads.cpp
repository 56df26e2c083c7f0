/*
 * Turns the option number into one immediate grant on the controller that owns it. Controllers are
 * reached through their static instances, so a grant whose controller is absent is logged and
 * dropped, not kept for later. GiveReward holds no state of its own: calling it twice grants
 * twice.
 */
#include "menus/rewarder_ads.h"

#include "menus/garage_manager.h"
#include "menus/main_manager.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "run/level_manager.h"

namespace lr {

namespace {
// The controller a grant needs may belong to another scene: that grant is skipped.
void noTarget(const char* name) { Log::info("RewarderAds: no {} to grant to", name); }
}  // namespace

void RewarderAds::GiveReward() {
    switch (option) {
        case 1:
            if (MainManager* m = MainManager::instance)
                m->_GiveCoinsOnAd(2000);
            else
                noTarget("MainManager");
            break;
        case 2:
            if (LevelManager* l = LevelManager::instance)
                l->_Get2xReward();
            else
                noTarget("LevelManager");
            break;
        case 3:
            if (LevelManager* l = LevelManager::instance)
                l->_LevelSkip();
            else
                noTarget("LevelManager");
            break;
        case 5:
            if (GarageManager* g = GarageManager::instance)
                g->_Car2UnlockWithRewarded();
            else
                noTarget("GarageManager");
            break;
        // Option 4 and the initial 0 end up here, so a component left unset grants nothing and
        // logs nothing.
        default:
            break;
    }
}

LR_REFLECT(RewarderAds, nullptr,
           field("option", &RewarderAds::option),
           op("GiveReward", &RewarderAds::GiveReward));

}  // namespace lr
