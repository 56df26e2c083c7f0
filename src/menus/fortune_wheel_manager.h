#pragma once
// The menu's fortune wheel: equal sectors with a coin prize and a weight each, a free
// turn every TimerMax interval (the last one saved as plain local ticks in
// "LastFreeTurnTimeTicks"), paid turns for TurnCost coins and video turns for nothing.
// A turn draws a sector by weight at once and spins the Circle to it for 4 s of scaled
// frame time; the sector's callback pays the prize when the wheel stops, and a further
// video doubles it. The panel is hidden by a zero scale, so this controller keeps
// running (and its timer counting) while the panel is out of sight.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

/// One sector of the wheel, in order of increasing angle.
struct FortuneWheelSector {
    /// The label on the sector; shows RewardValue.
    Weak<Object> ValueTextObject;
    int RewardValue = 100;
    /// Weight in the draw; negative weights count as 0.
    int Probability = 100;
    /// Run when the wheel stops on this sector (the scene pays RewardValue through it).
    std::function<void()> RewardCallback;
};

class FortuneWheelManager final : public Component {
public:
    static FortuneWheelManager* instance;

    static inline const std::string LAST_FREE_TURN_TIME_NAME = "LastFreeTurnTimeTicks";
    static inline const std::string COINS_STR = "Coins";
    /// Seconds of scaled frame time a spin lasts.
    static constexpr float kSpinSeconds = 4.f;
    /// Five extra full turns before the wheel reaches the drawn sector.
    static constexpr int kExtraTurnDegrees = 1800;

    std::vector<FortuneWheelSector> Sectors;
    /// The rotating wheel; its z angle (degrees) is set directly.
    Weak<Object> Circle;

    int TurnCost = 500;
    bool IsPaidTurnEnabled = true;
    bool IsFreeTurnEnabled = true;
    int TimerMaxHours = 0;
    int TimerMaxMinutes = 0;
    int TimerMaxSeconds = 10;

    Weak<UiButton> PaidTurnButton;
    Weak<UiButton> FreeTurnButton;
    Weak<Object> adBtn;
    Weak<Object> backBnt;
    Weak<UiText> DeltaCoinsText;
    Weak<UiText> CurrentCoinsText;
    Weak<Object> NextTurnTimerWrapper;
    Weak<UiText> NextFreeTurnTimerText;
    Weak<Object> SpinPanel;
    Weak<UiText> amountText;
    Weak<Object> adPanel;
    Weak<Object> claimPanel;

    bool _isStarted = false;
    float _finalAngle = 0;
    float _startAngle = 0;
    /// Seconds of scaled frame time since the spin began.
    float _currentLerpRotationTime = 0;
    int _timerRemainingHours = 0;
    int _timerRemainingMinutes = 0;
    int _timerRemainingSeconds = 0;
    /// Local ticks at which the next free turn becomes available.
    std::int64_t _nextFreeTurnTime = 0;
    bool _isFreeTurnAvailable = false;
    /// Index into Sectors of the current turn's sector; -1 before the first turn.
    int _finalSector = -1;
    int addedCoins = 0;

    /// The turn button: a free turn if one is ready, else a paid one if affordable.
    void TurnWheelButtonClick();
    void TurnWheelForFree();
    void TurnWheelForCoins();
    /// Draws a sector and starts the spin; a paid turn takes TurnCost coins at once.
    void TurnWheel(bool isFree);
    /// Asks for reward type 19 (a video turn).
    void WatchAdToSpin();
    /// A turn for no coins.
    void SpinWheel();
    /// Pays a prize (saturating) and offers to double it.
    void RewardCoins(int awardCoins);
    void Claim();
    /// Asks for reward type 20 (the doubled prize).
    void DoubleONAd();
    /// The reward type 20 grant: the last prize is added once more.
    void Doubled();
    /// Hides the panel (zero scale) and starts the facade's timed interstitial.
    void BackSpin();
    /// Deletes "LastFreeTurnTimeTicks".
    void ResetTimer();
    void SetNextFreeTime();
    void EnableFreeTurnButton();
    void DisableFreeTurnButton();
    void EnablePaidTurnButton();
    void DisablePaidTurnButton();

    /// Degrees the wheel stands at when sector `index` (0-based) of `count` is drawn,
    /// before the extra turns: (360 / count, whole) x (index + 1).
    static int sectorAngle(int index, int count);
    /// The sector the draw r (1 <= r < total weight) picks: the first whose running sum of
    /// weights reaches r; sector 0 when none does.
    static int sectorForDraw(const std::vector<FortuneWheelSector>& sectors, long long r);
    /// smootherstep of t, clamped to 0..1.
    static float smootherstep(float t);

    void awake() override;
    void update() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "FortuneWheelManager"; }

private:
    std::int64_t intervalTicks() const;
    void updateButtons();
    void updateTimer();
    void updateSpin();
    void setShown(const Weak<Object>& o, bool on) const;
    void showDelta(const std::string& text);
    void refreshMenuCoins() const;
    Routine hideDeltaLater();
    Routine followCoins();
    static void enableButton(UiButton* b);
    static void disableButton(UiButton* b);
    bool panelShown_ = false;
};

}  // namespace lr
