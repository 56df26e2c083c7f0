#pragma once
// The first-time tutorial inside the first campaign level of a fresh install: fuel cans,
// a stop until the right lane button is pressed, coins, a stop until the left one is
// pressed, a field of nitro bottles, then the controls are the player's.
//
// Clocks: every wait is a tween in scaled time. A prompt sets the time scale (and
// MytimeScale, which the gameplay controller re-applies at every physics step while the
// tutorial is pending) to 0.001, so nothing moves on until the press lifts it.
#include "platform/core/object.h"
#include "platform/core/object_template.h"

#include <string>
#include <string_view>

namespace lr {

class FTUEManager final : public Component {
public:
    static FTUEManager* instance;
    /// The tutorial's time scale: 0.001 while a prompt waits for a press, else 1. Kept
    /// for the process, so a scene reload does not reset it.
    static float MytimeScale;
    static inline const std::string _FIRSTIME = "FirstTime";
    static inline const std::string _CURRENTMODE = "CurrentMode";
    /// The time scale of a prompt.
    static constexpr float kPromptTimeScale = 0.001f;

    // ---- Scene objects and tuning ----
    /// Pointing hands over the right and the left lane button.
    Weak<Object> FTUEHAND1, FTUEHAND2;
    /// The same makers the pickup pools use.
    ObjectTemplate Fuel, Coins, Nitro;
    /// World units ahead of the car (z) of the fuel cans, the first coin, the first nitro row.
    float FuelDistanceToPlayer = 60;
    float CoinDistanceToPlayer = 60;
    float NitroDistanceToPlayer = 110;

    // ---- Progress flags, all false when the tutorial starts ----
    bool canInstantitatedFuel = false;
    bool canmovedRightFirstTime = false;
    bool hasMovedRight = false;
    bool canShowCoins = false;
    bool canMoveLeftFirstTime = false;
    bool hasMovedLeft = false;
    bool canShowNitro = false;
    /// The timers' tweened value; only its tween's length matters.
    float a = 0;

    /// Starts the tutorial; the run's start calls it while the tutorial is pending.
    void StartFTUE();
    void InstantitateFuel();
    void ShowRightButton();
    /// The right lane button's press; only the first press after its prompt counts.
    void MoveRightFirstTime();
    void ShowCoins();
    void ShowLeftButton();
    /// The left lane button's press; only the first press after its prompt counts.
    void MoveLeftFirstTime();
    void ShowNitro();
    void TutorialEnd();

    void awake() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "FTUEManager"; }

private:
    /// Calls `next` once `seconds` of scaled time have passed.
    void wait(float seconds, void (FTUEManager::*next)());
    /// A new copy of `item` at world (x, 1, car z + ahead).
    void place(const ObjectTemplate& item, const char* what, float x, float ahead);
    static void setTimeScale(float scale);
    static bool campaignTutorialPending();
};

}  // namespace lr
