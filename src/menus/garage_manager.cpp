/*
 * Keeps the garage's cars, lock icons and select buttons in step with the saved prefs. Each car's
 * unlock state sits in Prefs under its own lock key; a single-car unlock writes that key and then
 * redraws through UnlockCars, while currentCar holds the car on display until SetGaragePlayerPref
 * saves it. Video unlocks take two steps: a button method sets the reward type and asks AdsManager
 * for the ad, and the matching underscore method applies the grant. Separate car2 and car3 markers
 * tell checkCars when the menu's all-cars offer can go.
 */
#include "menus/garage_manager.h"

#include "ads/ads_manager.h"
#include "ads/version_code.h"
#include "menus/main_manager.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/saturating.h"
#include "platform/prefs/prefs.h"
#include "shell/coin_balance.h"

#include <algorithm>
#include <cstddef>

namespace lr {

GarageManager* GarageManager::instance = nullptr;
GarageManager* GarageManager::Instance = nullptr;


namespace {

void setActive(const Weak<Object>& o, bool active) {
    if (Object* p = o.get()) p->setActive(active);
}

void setEntry(const std::vector<Weak<Object>>& list, int car, bool active) {
    // Car 3 maps to index 2, so a list with two entries is left alone. Car 0 would wrap to a huge
    // index in this cast; the car >= 1 test turns it away as well.
    const auto at = static_cast<std::size_t>(car - 1);
    if (car >= 1 && at < list.size()) setActive(list[at], active);
}

// The menu's parts the garage reaches; a garage without its menu (a bare test scene)
// simply skips them.
void showNotEnoughCoins(MainManager* menu, bool on) {
    if (menu) menu->ShowNotEnoughCoinsPanel(on);
}

}  // namespace

void GarageManager::awake() { publishInstance(instance, this); }

void GarageManager::onDestroy() {
    unpublishInstance(instance, this);
    unpublishInstance(Instance, this);
}

void GarageManager::start() {
    publishInstance(Instance, this);
    // Car 1 is free: its key must be written before UnlockCars reads the keys, or a first run
    // would draw it locked.
    Prefs::setInt(lockKey(1), 1);
    // Runs before UnlockCars because that method ends by displaying currentCar, which is set here.
    ShowSelectedCar();
    UnlockCars();
    // UnlockCars loops over Cars, so with an empty list it touches no button; car 1's buttons are
    // switched on here regardless.
    setEntry(SelectButtons, 1, true);
    setEntry(SelectGlowButtons, 1, true);
}

void GarageManager::ShowSelectedCar() {
    const int saved = Prefs::getInt(CURRENT_CAR_STR, 1);
    if (saved >= 1 && saved <= carCount()) {
        currentCar = saved;
    } else {
        Log::info("GarageManager: CurrentCar {} is not a car 1..{}; showing car 1", saved, carCount());
        currentCar = 1;
    }
    SetCar(currentCar);
}

void GarageManager::SetCar(int choice) {
    // Returns before anything is hidden, so a bad number leaves the present car on screen.
    if (choice < 1 || choice > carCount()) return;
    for (const auto& car : Cars) setActive(car, false);
    for (const auto& panel : CarPanels) setActive(panel, false);
    setEntry(Cars, choice, true);
    setEntry(CarPanels, choice, true);
    if (CarPanels.empty()) {
        setEntry(SelectButtons, 1, true);
        setEntry(SelectGlowButtons, 1, true);
    }
}

void GarageManager::ChangeCar(int choice) {
    // With 3 cars, +1 from car 3 gives 4 and wraps to 1, and -1 from car 1 gives 0 and wraps to 3.
    // A larger step past the end also lands on car 1, not on a remainder.
    currentCar = saturatingAdd(currentCar, choice);
    if (currentCar > carCount()) currentCar = 1;
    if (currentCar <= 0) currentCar = carCount();
    SetCar(currentCar);
}

void GarageManager::SetGaragePlayerPref() {
    Prefs::setInt(CURRENT_CAR_STR, currentCar);
    if (VersionCode* reporter = VersionCode::instance) reporter->ModeScreen();
}

void GarageManager::UnlockCars() {
    for (int n = 1; n <= carCount(); ++n) {
        setEntry(CarPanels, n, false);
        const bool unlocked = Prefs::getInt(lockKey(n), 0) == 1;
        setEntry(CarLocks, n, !unlocked);
        setEntry(SelectButtons, n, unlocked);
        setEntry(SelectGlowButtons, n, unlocked);
        // Switches on the panel of each unlocked car for a moment only: the SetCar call that
        // follows hides all panels except the displayed car's, so it has to stay after this line.
        if (unlocked) setEntry(CarPanels, n, true);
        SetCar(currentCar);
    }
}

void GarageManager::BuyCar(int choice) {
    // The bound is the price list, not the number of cars, because the price is what gets indexed
    // below.
    if (choice < 1 || static_cast<std::size_t>(choice) > CarPrices.size()) {
        Log::info("GarageManager: BuyCar {} has no price; nothing bought", choice);
        return;
    }
    const int balance = Prefs::getInt(COINS_STR, 0);
    const int price = CarPrices[static_cast<std::size_t>(choice) - 1];
    // A balance equal to the price is enough: 500 coins buy a car priced 500 and leave 0.
    if (balance < price) {
        Log::write("Not enough Coins");
        showNotEnoughCoins(MainManager::instance, true);
        return;
    }
    Prefs::setInt(lockKey(choice), 1);
    UnlockCars();
    Prefs::setInt("car3", 3);
    checkCars();
    // Widened to 64 bits before the sign is flipped, so the negation cannot overflow. The labels
    // are refreshed afterwards because they re-read the balance.
    changeCoinBalance(-static_cast<std::int64_t>(price));
    if (MainManager* menu = MainManager::instance) menu->RefreshCoins();
}

void GarageManager::Car2UnlockWithRewarded() {
    if (AdsManager* ads = AdsManager::Instance) {
        ads->rewardType = 5;
        ads->ShowRewardedAd();
    }
}

void GarageManager::Car3UnlockWithRewarded() {
    if (AdsManager* ads = AdsManager::Instance) {
        ads->rewardType = 6;
        ads->ShowRewardedAd();
    }
}

void GarageManager::_Car2UnlockWithRewarded() {
    if (UiText* text = rewardedText.get()) text->text = kCar2MessageText;
    count = saturatingAdd(count, 1);
    // The saved number is overwritten from count, not added to: the first grant stores 1 and stops
    // at the test below, the second stores 2 and unlocks the car.
    Prefs::setInt("Car2WatchTime", count);
    if (Prefs::getInt("Car2WatchTime", 0) >= 2) {
        Prefs::setInt(lockKey(2), 1);
        UnlockCars();
        // The marker has to be saved before checkCars, which reads it back from Prefs.
        Prefs::setInt("car2", 2);
        checkCars();
    }
}

void GarageManager::_Car3UnlockWithRewarded() {
    Prefs::setInt(lockKey(3), 1);
    UnlockCars();
    if (MainManager* menu = MainManager::instance) setActive(menu->NotEnoughCoins, false);
    Prefs::setInt("car3", 3);
    checkCars();
}

void GarageManager::_BuyCarWithAd(int choice) {
    Prefs::setInt(lockKey(choice), 1);
    UnlockCars();
}

void GarageManager::checkCars() {
    // Tests the two markers, not the lock keys, so a car whose lock key alone is set does not
    // count here.
    if (Prefs::getInt("car2", 0) != 2 || Prefs::getInt("car3", 0) != 3) return;
    if (MainManager* menu = MainManager::instance) setActive(menu->UnlockAllCarsGarage, false);
    Prefs::setInt("carsunlocked", 1);
    Prefs::setInt("carsunlockingarage", 1);
}

void GarageManager::UnlockAllCars() {
    // Updates the widgets directly instead of calling UnlockCars; no car or panel changes, so the
    // display stays on the same car.
    for (int n = 1; n <= carCount(); ++n) {
        Prefs::setInt(lockKey(n), 1);
        Prefs::setInt("carsunlocked", 1);
        setEntry(CarLocks, n, false);
        setEntry(SelectButtons, n, true);
        setEntry(SelectGlowButtons, n, true);
    }
}

// Pairs members with text names. The strings do not follow a rename of the C++ member, so change
// both together.
LR_REFLECT(GarageManager, &GarageManager::instance,
           staticField("CURRENT_CAR_STR", &GarageManager::CURRENT_CAR_STR),
           staticField("CAR_LOCK_STR", &GarageManager::CAR_LOCK_STR),
           staticField("COINS_STR", &GarageManager::COINS_STR),
           field("Cars", &GarageManager::Cars),
           field("CarPanels", &GarageManager::CarPanels),
           field("CarLocks", &GarageManager::CarLocks),
           field("SelectButtons", &GarageManager::SelectButtons),
           field("SelectGlowButtons", &GarageManager::SelectGlowButtons),
           field("CarPrices", &GarageManager::CarPrices),
           field("currentCar", &GarageManager::currentCar),
           field("rewardedText", &GarageManager::rewardedText),
           field("count", &GarageManager::count),
           op("UnlockCars", &GarageManager::UnlockCars),
           op("UnlockAllCars", &GarageManager::UnlockAllCars),
           op("ShowSelectedCar", &GarageManager::ShowSelectedCar),
           op("_Car2UnlockWithRewarded", &GarageManager::_Car2UnlockWithRewarded),
           op("_Car3UnlockWithRewarded", &GarageManager::_Car3UnlockWithRewarded),
           op("SetCar", &GarageManager::SetCar),
           op("ChangeCar", &GarageManager::ChangeCar),
           op("BuyCar", &GarageManager::BuyCar),
           op("SetGaragePlayerPref", &GarageManager::SetGaragePlayerPref),
           op("Car2UnlockWithRewarded", &GarageManager::Car2UnlockWithRewarded),
           op("Car3UnlockWithRewarded", &GarageManager::Car3UnlockWithRewarded),
           op("_BuyCarWithAd", &GarageManager::_BuyCarWithAd),
           op("checkCars", &GarageManager::checkCars));

}  // namespace lr
