/*
 * Two handlers, reachable by name through reflection: one plays a sound, the other brings in the
 * dashboard's buttons and then starts the run.
 */
#include "vehicle/show_gameplay_buttons.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "run/level_manager.h"
#include "shell/sound_manager.h"
#include "vehicle/dashboard_display.h"

namespace lr {

ShowGameplayButtons* ShowGameplayButtons::instance = nullptr;

void ShowGameplayButtons::awake() { publishInstance(instance, this); }

void ShowGameplayButtons::onDestroy() { unpublishInstance(instance, this); }

void ShowGameplayButtons::PlayGoSound() {
    if (SoundManager::instance) SoundManager::instance->PlayAudioSimple(1);
}

// The two steps do not depend on each other: without a dashboard the run still starts, and without
// a level manager the buttons still appear. Each absence is logged.
void ShowGameplayButtons::DoShowGameplayButtons() {
    if (DashboardDisplay* d = dashboardDisplay.get())
        d->ShowGameplayButtons();
    else
        Log::write("dashboardDisplay is Null");
    if (LevelManager::instance)
        LevelManager::instance->StartGame();
    else
        Log::write("ShowGameplayButtons: no LevelManager to start the run");
}

// The quoted names are what callers by name look up, so keep them when renaming a method.
LR_REFLECT(ShowGameplayButtons, &ShowGameplayButtons::instance,
           field("dashboardDisplay", &ShowGameplayButtons::dashboardDisplay),
           op("PlayGoSound", &ShowGameplayButtons::PlayGoSound),
           op("DoShowGameplayButtons", &ShowGameplayButtons::DoShowGameplayButtons));

}  // namespace lr
