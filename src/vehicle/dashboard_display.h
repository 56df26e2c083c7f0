#pragma once
// The run's dashboard: texts refreshed from the racing kit's player record every
// 0.04 s of scaled time, the bomb slider of the kit's bomb mode, and the panel of
// gameplay buttons grown into view when the run starts.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <string>
#include <string_view>

namespace lr {

class PlayerHandler;

class DashboardDisplay final : public Component {
public:
    /// Holds the gameplay buttons; the scene gives it a scale of 0 until the run starts.
    Weak<UiImage> GameplayButtons;
    /// The kit's player record, from its player-spawned notification (none until then).
    Weak<PlayerHandler> player;
    Weak<UiText> score, speed, distance, highSpeed, oppositeDirection, timeLeft, combo;
    /// Shown only in the kit's bomb mode.
    Weak<UiSlider> bombSlider;
    Weak<UiRect> bombRect;
    /// The bomb slider's anchored position at creation.
    Vec2 bombDefPos{0, 0};

    /// Logs "ShowGameplayButtonsCalled" and grows GameplayButtons to full size in 0.5 s.
    void ShowGameplayButtons();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "DashboardDisplay"; }

private:
    Routine Refresh();
    void writeTexts();
    ListenerId spawned_ = 0;
};


}  // namespace lr
