#pragma once
// The coins of this run: counted as the car collects them, some lost at each rear-end
// crash, shown on the run's screen. Starts the coin pool's cycle on its first frame.
#include "platform/core/object.h"

namespace lr {

class PickablePoolingManager;
class UiText;

class CoinsManager final : public Component {
public:
    static CoinsManager* instance;

    Weak<PickablePoolingManager> CoinsPickablePoolingManager;
    Weak<UiText> coinsCollectedText;
    /// Coins of this run (never below 0; saturates at the 32-bit top).
    int coinsCollected = 0;
    /// Coins lost per rear-end crash (scene value); negative counts as 0.
    int CoinsDroppedPerCrash = 0;

    void CollectCoin();
    /// Replays the car's coin-drop effect and takes CoinsDroppedPerCrash away.
    void DropCoins();

    void awake() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "CoinsManager"; }

private:
    void showCount();
};

}  // namespace lr
