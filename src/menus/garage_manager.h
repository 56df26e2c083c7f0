#pragma once
// The garage of the main menu: the row of cars the player browses, each car's lock, the
// car chosen to drive ("CurrentCar"), and the ways to unlock cars (two videos for car 2,
// coins or one video for car 3, everything at once from the menu's offers and the shop).
// Unlocks are permanent; the only in-memory state is the displayed car and the car-2
// video count, which starts at 0 with every menu scene.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace lr {

class GarageManager final : public Component {
public:
    /// Set when the garage is created.
    static GarageManager* instance;
    /// Set when the garage starts (its first frame).
    static GarageManager* Instance;

    static inline const std::string CURRENT_CAR_STR = "CurrentCar";
    static inline const std::string CAR_LOCK_STR = "CarLock";
    static inline const std::string COINS_STR = "Coins";

    static inline const std::string kCar2MessageText = "Watch 1 More Video to Unlock this Car";

    // One entry per car, index = car number - 1; Cars' length is the number of cars.
    std::vector<Weak<Object>> Cars;
    std::vector<Weak<Object>> CarPanels;
    std::vector<Weak<Object>> CarLocks;
    std::vector<Weak<Object>> SelectButtons;
    std::vector<Weak<Object>> SelectGlowButtons;
    /// Coin price of each car; 0 for a car not sold for coins.
    std::vector<int> CarPrices;

    /// The car on display, 1-based.
    int currentCar = 1;
    /// The message under car 2's video button.
    Weak<UiText> rewardedText;
    /// Car-2 videos counted since this menu scene was loaded.
    int count = 0;

    /// Shows each car's lock state (and keeps only the displayed car's panel visible).
    void UnlockCars();
    /// Unlocks every car; writes "carsunlocked" but not "car2"/"car3".
    void UnlockAllCars();
    /// Displays the saved car, not the one last browsed (out-of-range saved values: car 1).
    void ShowSelectedCar();
    /// The reward type 5 grant: counts a car-2 video; the second in this scene unlocks it.
    void _Car2UnlockWithRewarded();
    /// The reward type 6 grant: unlocks car 3.
    void _Car3UnlockWithRewarded();
    /// Displays car `choice` (1-based); out of range is ignored.
    void SetCar(int choice);
    /// Browses by `choice` (-1 or +1), wrapping at both ends; saves nothing.
    void ChangeCar(int choice);
    /// Buys car `choice` with coins, or opens the not-enough-coins panel and changes nothing.
    void BuyCar(int choice);
    /// Saves the displayed car as the one to drive.
    void SetGaragePlayerPref();
    /// Car 2's video button: asks for reward type 5.
    void Car2UnlockWithRewarded();
    /// Car 3's video button: asks for reward type 6.
    void Car3UnlockWithRewarded();
    /// Unlocks car `choice` outright.
    void _BuyCarWithAd(int choice);
    /// Records that cars 2 and 3 are both unlocked, and hides the menu's all-cars offer.
    void checkCars();

    void awake() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "GarageManager"; }

private:
    int carCount() const { return static_cast<int>(Cars.size()); }
    static std::string lockKey(int car) { return CAR_LOCK_STR + std::to_string(car); }
};

}  // namespace lr
