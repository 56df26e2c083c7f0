#include "menus/main_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui_tweens.h"
#include "shell/detail/services_reach.h"
#include "shell/loading_manager.h"

#include <algorithm>
#include <cstddef>

namespace lr {

MainManager* MainManager::instance = nullptr;

using detail::withAds;
using detail::withReporter;

namespace {
// A saved or requested level outside the grid is bad data: keep it on the grid.
int clampLevel(const char* what, int level) {
    const int clamped = std::clamp(level, 1, MainManager::kLevelCount);
    if (clamped != level) Log::info("MainManager: {} {} is off the level grid; using {}", what, level, clamped);
    return clamped;
}
}  // namespace

void MainManager::awake() { publishInstance(instance, this); }

void MainManager::onDestroy() { unpublishInstance(instance, this); }

void MainManager::onEnable() {
    // A fresh install has no key (a plain read gives 0): level 1, and nothing to report.
    SelectedLevel = Prefs::hasKey(UNLOCKED_LEVELS_STR) ? clampLevel("UnlockedLevels", Prefs::getInt(UNLOCKED_LEVELS_STR))
                                                      : 1;
}

void MainManager::setPanel(const Weak<Object>& panel, bool active) {
    if (Object* o = panel.get()) o->setActive(active);
}

void MainManager::_Btn_Play() {
    setPanel(MainPanel, false);
    setPanel(GaragePanel, false);
    setPanel(ModesPanel, true);
    withAds([](auto& ads) { ads.showInterstitialAd(1, 1); });
    withReporter([](auto& reporter) { reporter.ModeScreen(); });
}

void MainManager::ShowLevelsPanel(bool can) {
    if (!LevelsPanel) {
        Log::write("LevelsPanel is Null");
        return;
    }
    setPanel(GarageAndCarsMenu, false);
    setPanel(LevelsPanel, can);
    setPanel(ModesPanel, false);
}

void MainManager::SelectMode(int i) {
    Prefs::setInt(_CURRENTMODE, i);
    modeIndex = i;
}

void MainManager::OnModeNext() {
    switch (modeIndex) {
        case 0:
            Prefs::setInt(_CURRENTMODE, 2);
            modeIndex = 2;
            [[fallthrough]];
        case 2:
            ShowLevelsPanelOrGarage(2);
            withAds([](auto& ads) { ads.showInterstitialAd(1, 2); });
            break;
        case 1:
            LoadingManager::Endlessloading = true;
            Prefs::setInt(_CURRENTMODE, 1);
            ShowLevelsPanelOrGarage(1);
            break;
        default:
            break;
    }
    withReporter([](auto& reporter) { reporter.LevelScreen(); });
}

void MainManager::ShowLevelsPanelOrGarage(int mode) {
    if (mode != 1) {
        ShowLevelsPanel(true);
        return;
    }
    Prefs::setInt("endless", 1);
    LoadNextScene();
}

void MainManager::LoadNextScene() {
    setPanel(ModesPanel, false);
    withReporter([](auto& reporter) { reporter.LevelClicked(); });
    startRoutine(LoadSceneNow());
}

Routine MainManager::LoadSceneNow() {
    if (modeIndex != 1) LoadingManager::Mainmenuloading = true;
    SceneManager::loadScene(2);
    co_await waitSeconds(0.1);
}

void MainManager::SelectLevel(int index) {
    const int x = clampLevel("level", index);
    for (std::size_t i = 0; i < Levels.size(); ++i)
        if (Object* button = Levels[i].get())
            button->transform.setLocalScale(static_cast<int>(i) + 1 == x ? Vec3(1.2f, 1.2f, 1) : Vec3(1));

    const int unlocked = clampLevel("UnlockedLevels", Prefs::getInt(UNLOCKED_LEVELS_STR, 1));
    const int s = (x != 1 && unlocked < x) ? x - 1 : x;
    SelectedLevel = s;

    if (UiScrollView* scroll = horizontalLevelScroll.get()) {
        const float buttons = Levels.empty() ? static_cast<float>(kLevelCount) : static_cast<float>(Levels.size());
        tween::scrollHorizontal(*this, *scroll, static_cast<float>(x) / buttons - 0.05f, 0.65f);
    }
    if (UiText* objective = LevelObjectivesTexts.get()) {
        const auto at = static_cast<std::size_t>(s - 1);
        objective->text = at < LevelsObjectives.size() ? LevelsObjectives[at] : std::string();
    }
    if (UiText* number = levelNo.get()) number->text = "LEVEL NO " + std::to_string(s);
    setPanel(OpenLevelPanel, true);

    if (UiImage* start = LevelStartButton.get())
        if (auto* rect = start->getComponent<UiRect>())
            tween::shakeAnchorPos(*this, *rect, 0.25f, {10, 15}, 25, 90, false, true);
}

void MainManager::OpenLevel() {
    const int unlocked = clampLevel("UnlockedLevels", Prefs::getInt(UNLOCKED_LEVELS_STR, 1));
    if (unlocked < SelectedLevel) return;
    Prefs::setInt(CURRENTLEVEL_LEVELS_STR, SelectedLevel);
    LoadNextScene();
}

LR_REFLECT(MainManager, &MainManager::instance,
           staticField("COINS_STR", &MainManager::COINS_STR),
           staticField("UNLOCKED_LEVELS_STR", &MainManager::UNLOCKED_LEVELS_STR),
           staticField("CURRENTLEVEL_LEVELS_STR", &MainManager::CURRENTLEVEL_LEVELS_STR),
           staticField("_CURRENTMODE", &MainManager::_CURRENTMODE),
           field("MainPanel", &MainManager::MainPanel),
           field("GaragePanel", &MainManager::GaragePanel),
           field("ModesPanel", &MainManager::ModesPanel),
           field("LevelsPanel", &MainManager::LevelsPanel),
           field("OpenLevelPanel", &MainManager::OpenLevelPanel),
           field("GarageAndCarsMenu", &MainManager::GarageAndCarsMenu),
           field("Levels", &MainManager::Levels),
           field("LevelsObjectives", &MainManager::LevelsObjectives),
           field("LevelObjectivesTexts", &MainManager::LevelObjectivesTexts),
           field("levelNo", &MainManager::levelNo),
           field("horizontalLevelScroll", &MainManager::horizontalLevelScroll),
           field("LevelStartButton", &MainManager::LevelStartButton),
           field("SelectedLevel", &MainManager::SelectedLevel),
           field("modeIndex", &MainManager::modeIndex),
           op("_Btn_Play", &MainManager::_Btn_Play),
           op("ShowLevelsPanel", &MainManager::ShowLevelsPanel),
           op("SelectMode", &MainManager::SelectMode),
           op("OnModeNext", &MainManager::OnModeNext),
           op("ShowLevelsPanelOrGarage", &MainManager::ShowLevelsPanelOrGarage),
           op("LoadNextScene", &MainManager::LoadNextScene),
           routine("LoadSceneNow", &MainManager::LoadSceneNow),
           op("SelectLevel", &MainManager::SelectLevel),
           op("OpenLevel", &MainManager::OpenLevel));

}  // namespace lr
