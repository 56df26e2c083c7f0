#pragma once
// The gameplay scene's controller. The run itself (objectives, controls, ends) grows
// here; for now it settles the level number at entry and leads back to the menu.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <string>
#include <string_view>

namespace lr {

class LevelManager final : public Component {
public:
    static LevelManager* instance;
    static LevelManager* Instance;
    /// The campaign level of this run, 1..40; re-read from "CurrentLevel" at every entry
    /// and kept for the process (the loading scene's next-level route reads it).
    static int CurrentLevel;

    static inline const std::string UNLOCKED_LEVELS_STR = "UnlockedLevels";
    static inline const std::string CURRENTLEVEL_LEVELS_STR = "CurrentLevel";
    static inline const std::string COINS_STR = "Coins";
    static inline const std::string _CURRENTMODE = "CurrentMode";
    static inline const std::string _FIRSTIME = "FirstTime";

    /// Shows the level number of the run.
    Weak<UiText> levelNo;

    /// Back to the main menu.
    void Home();

    void awake() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "LevelManager"; }

private:
    void SetLevel();
};

}  // namespace lr
