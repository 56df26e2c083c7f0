/*
 * Publishes the panel through the static instance in awake and withdraws it in onDestroy; it does
 * nothing else.
 */
#include "presentation/level_clear_panel.h"

#include "platform/core/reflect.h"

namespace lr {

LevelClearPanel* LevelClearPanel::instance = nullptr;

void LevelClearPanel::awake() { publishInstance(instance, this); }
void LevelClearPanel::onDestroy() { unpublishInstance(instance, this); }

LR_REFLECT(LevelClearPanel, &LevelClearPanel::instance);

}  // namespace lr
