#include "run/level_manager.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"

namespace lr {

LevelManager* LevelManager::instance = nullptr;
LevelManager* LevelManager::Instance = nullptr;
int LevelManager::CurrentLevel = 0;

void LevelManager::awake() {
    publishInstance(instance, this);
    publishInstance(Instance, this);
}

void LevelManager::onDestroy() {
    unpublishInstance(instance, this);
    unpublishInstance(Instance, this);
}

void LevelManager::start() {
    Time::setTimeScale(1);
    SetLevel();
    if (UiText* t = levelNo.get()) t->text = std::to_string(CurrentLevel);
}

void LevelManager::SetLevel() { CurrentLevel = Prefs::getInt(CURRENTLEVEL_LEVELS_STR, 1); }

void LevelManager::Home() { SceneManager::loadScene(1); }

LR_REFLECT(LevelManager, &LevelManager::instance,
           staticField("CurrentLevel", &LevelManager::CurrentLevel),
           staticField("UNLOCKED_LEVELS_STR", &LevelManager::UNLOCKED_LEVELS_STR),
           staticField("CURRENTLEVEL_LEVELS_STR", &LevelManager::CURRENTLEVEL_LEVELS_STR),
           staticField("COINS_STR", &LevelManager::COINS_STR),
           staticField("_CURRENTMODE", &LevelManager::_CURRENTMODE),
           staticField("_FIRSTIME", &LevelManager::_FIRSTIME),
           field("levelNo", &LevelManager::levelNo),
           op("Home", &LevelManager::Home));

}  // namespace lr
