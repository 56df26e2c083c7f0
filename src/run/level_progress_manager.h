#pragma once
// The objective of a campaign level: shown on a banner at the scene's entry, measured
// at every physics step against the level's target (run/detail/level_table.h), drawn
// as a progress bar, and handed to the run's level clear once met. Endless runs and
// level numbers outside 1..40 run no check.
//
// Clocks: the checks run in the physics step (a time scale of 0 holds them); the entry
// animation runs in scaled time; the nitro objective's short wait before the clear is
// real time.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace lr {

class DashboardDisplay;

class LevelProgressManager final : public Component {
public:
    static LevelProgressManager* instance;
    static inline const std::string CURRENTLEVEL_LEVELS_STR = "CurrentLevel";

    /// Entry n - 1 is the objective text of level n (1..40).
    std::vector<std::string> LevelObjectivesStrings;
    /// The objective banner.
    Weak<Object> CurrentLevelPanel;
    Weak<UiText> CurrentLevelObjectiveText;
    /// Starts larger and away from its place; the entry moves it onto the banner.
    Weak<UiRect> ObjectiveText;
    /// Behind the objective at the entry; faded out, then switched off.
    Weak<UiImage> CurrentObjectiveBG;
    /// Fill 0..1.
    Weak<UiImage> CurrentLevelProgressBar;
    /// The last progress drawn, 0..1.
    float Progress = 0;
    /// Its player record gives the distance driven, km.
    Weak<DashboardDisplay> dashboardDisplay;
    /// The checks run only while this is set.
    bool checkPorgress = false;
    /// Set by every coin picked up; no objective reads it.
    bool coinCollected = false;

    /// Shows the level's objective and switches the checks on; the run calls it at its
    /// entry into a campaign level. Above 40 it hides the next-level button instead.
    void SetCurrentLevelObjective();
    /// Level 1 only: this object's scale goes to 0 over 4 s (scaled), then a ramp is sent.
    void LevelStartSettings();

    // The checks; each takes the level's target and starts the clear once it is met.
    /// Target in km.
    void CheckForDistanceCovered(int x);
    /// Target in km; coins picked up on the way do not matter.
    void CheckForDriveWithoutCollectingCoins(float x);
    /// Target in seconds of the run clock.
    void CheckForTimeSpent(int x);
    void CheckForCoinsCollected(int x);
    /// Draws the bar at every step; the clear follows 0.1 s of real time after it is met.
    void ChekcForUseNitroXTimes(int x);
    void CheckForTankMission(int x);
    /// Waits 0.1 s of real time, then starts the clear unless one has begun.
    Routine NitroLevelClearWait();

    /// The objective text of `level` from LevelObjectivesStrings, or a stand-in text
    /// where there is no entry (the failure line shows it too).
    std::string objectiveTextOf(int level) const;

    /// Runs before the run controller's entry, whose set-up this first frame must not wipe.
    int executionPriority() const override { return -10; }
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "LevelProgressManager"; }

private:
    void runLevelChecks(int level);
    /// True once met; otherwise draws `progress` on the bar.
    bool metOrDraw(bool met, float progress);
    void drawProgress(float progress);
    void startLevelClear();
    float distanceKm() const;
    void hideNextButton();
    void sendRamp();

    bool missingScheduleLogged_ = false;
};

}  // namespace lr
