#pragma once
// The fuel: drains each physics step while consumeFuel is set, faster above 110 km/h;
// ends the run when it reaches 5; shows the gauge, the percentage and the low-fuel
// warning; and decides when the fuel pool sends cans and how far ahead.
#include "platform/core/object.h"

namespace lr {

class Animator;
class PickablePoolingManager;
class UiImage;
class UiText;

class FuelManager final : public Component {
public:
    static FuelManager* instance;

    /// At or below this the tank is empty and the run ends.
    static constexpr float kEmpty = 5;
    /// A can's refill, capped at full.
    static constexpr float kRefill = 65;
    static constexpr float kFull = 100;
    /// What each collected can takes off minimumFuelAmountToSent.
    static constexpr float kThresholdDropPerCan = 10;
    static constexpr float kThresholdMin = 40;
    static constexpr float kThresholdMax = 80;
    /// Fuel at or below this shows the low-fuel warning.
    static constexpr float kLowFuel = 20;
    /// Vehicle speed (km/h) above which the high drain rate applies.
    static constexpr float kHighSpeed = 110;

    /// Percent; 100 at the first frame.
    float fuel = 100;
    /// Fuel drains only while set.
    bool consumeFuel = false;
    /// Percent per second of scaled time.
    float LowSpeedConsumtionRate = 0.1f;
    float HighSpeedConsumtionRate = 0.5f;
    /// The rate in force; 0 until the first physics step picks one.
    float fuelConsumtionRate = 0;
    /// Below this fuel level the fuel pool sends cans; kept within 40..80.
    float minimumFuelAmountToSent = 80;
    Weak<PickablePoolingManager> FuelPickablePoolingManager;
    Weak<UiText> FuelAmountText;
    /// The gauge; its fill is fuel / 100.
    Weak<UiImage> FuelImage;
    Weak<UiImage> LowFuelIndication;
    Weak<Animator> lowfuelAnimator;

    /// fuel = min(100, fuel + 65).
    void RefillFuel();
    void StartConsumingFuel();
    void StopConsumingFuel();

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "FuelManager"; }

private:
    void runOutOfFuel();
    void steerFuelPool();
    void showLowFuelWarning();
};

}  // namespace lr
