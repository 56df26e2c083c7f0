#pragma once
// The main menu scene's controller: its panels, the choice of game mode, the campaign
// level chosen on the grid, and the hand-over to the loading scene.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace lr {

class MainManager final : public Component {
public:
    static MainManager* instance;

    static inline const std::string COINS_STR = "Coins";
    static inline const std::string UNLOCKED_LEVELS_STR = "UnlockedLevels";
    static inline const std::string CURRENTLEVEL_LEVELS_STR = "CurrentLevel";
    static inline const std::string _CURRENTMODE = "CurrentMode";

    /// The number of campaign levels, and of level buttons on the grid.
    static constexpr int kLevelCount = 40;

    // Panels.
    Weak<Object> MainPanel;
    Weak<Object> GaragePanel;
    Weak<Object> ModesPanel;
    Weak<Object> LevelsPanel;
    Weak<Object> OpenLevelPanel;
    Weak<Object> GarageAndCarsMenu;

    // Level grid: one entry per level, index = level number - 1.
    std::vector<Weak<Object>> Levels;
    std::vector<std::string> LevelsObjectives;
    Weak<UiText> LevelObjectivesTexts;
    Weak<UiText> levelNo;
    Weak<UiScrollView> horizontalLevelScroll;
    /// The start button's image; shaken when a level is selected.
    Weak<UiImage> LevelStartButton;

    /// The level the start button opens, 1..40; "UnlockedLevels" when the menu is enabled.
    int SelectedLevel = 0;
    /// The mode chosen on the modes panel: 1 endless, 2 campaign, 0 none yet.
    int modeIndex = 0;

    void _Btn_Play();
    void ShowLevelsPanel(bool can);
    void SelectMode(int i);
    void OnModeNext();
    void ShowLevelsPanelOrGarage(int mode);
    void LoadNextScene();
    /// Sets the campaign route unless the mode is endless, loads scene 2, waits 0.1 s.
    Routine LoadSceneNow();
    /// Highlights level `index` and selects it, or the level before it when it is locked.
    void SelectLevel(int index);
    /// The start button: opens SelectedLevel if it is unlocked.
    void OpenLevel();

    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "MainManager"; }

private:
    static void setPanel(const Weak<Object>& panel, bool active);
};

}  // namespace lr
