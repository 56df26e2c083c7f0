/*
 * Decides once, at start, whether the level hints show; if they do, it shrinks its own object over
 * one second and then selects the unlocked level.
 */
#include "menus/first_time_manager.h"

#include "menus/main_manager.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"

#include <cstddef>

namespace lr {

FirstTimeManager* FirstTimeManager::instance = nullptr;

void FirstTimeManager::awake() { publishInstance(instance, this); }

void FirstTimeManager::onDestroy() { unpublishInstance(instance, this); }

void FirstTimeManager::start() {
    const bool neverOpened = Prefs::getInt(MainManager::CURRENTLEVEL_LEVELS_STR) <= 0;
    for (std::size_t i = 0; i < firstTimePanel.size(); ++i) {
        if (Object* hint = firstTimePanel[i].get()) hint->setActive(neverOpened);
        // The hand is switched inside the loop, so a list of fewer than four hints leaves it as
        // the scene has it.
        if (i == 3)
            if (Object* hand = handonlevelPanel.get()) hand->setActive(neverOpened);
    }
    if (!neverOpened) return;

    const int unlocked = Prefs::getInt(MainManager::UNLOCKED_LEVELS_STR, 1);
    // The level is read before the tween and captured by value; the menu is looked up only at the
    // end, when it may be gone.
    tween::scale(*this, transform(), 0.f, 1.f).onComplete([unlocked] {
        if (MainManager* menu = MainManager::instance) menu->SelectLevel(unlocked);
    });
    Prefs::setInt("FirstTimeMainMenu", 1);
}

LR_REFLECT(FirstTimeManager, &FirstTimeManager::instance,
           field("firstTimePanel", &FirstTimeManager::firstTimePanel),
           field("handonlevelPanel", &FirstTimeManager::handonlevelPanel));

}  // namespace lr
