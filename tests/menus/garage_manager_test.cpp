// The garage in the real menu scene: what a player sees of each car's lock, browsing,
// choosing the car to drive, and the three ways to unlock cars.
#include "app/reflected_classes.h"
#include "menus/garage_manager.h"
#include "menus/main_manager.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "scenes/menu_garage.h"
#include "shell/flow_world.h"

#include <limits>

namespace lr::test {
namespace {

// Drives the garage both by taps on the menu's buttons and by direct calls, then compares what is
// on show with what is saved. Locks, the chosen car and coins live in Prefs and outlast a reload,
// while the car being browsed and the video count belong to the manager and start over with each
// openGarage. Tests that need a fresh player in a loop therefore reset Prefs before opening the
// garage again. Cars are numbered from 1, and the helpers turn that into list positions.
class GarageTest : public FlowTest {
protected:
    // The menu scene with its garage (built here while the scene does not build it yet).
    GarageManager& openGarage() {
        // Loads the scene anew on each call, so a second call in one test stands for the next
        // visit. Use the reference it returns from then on, not one from an earlier call.
        engine.loadSceneImmediate(kSceneMainMenu);
        frames(1);
        MainManager& menu = *MainManager::instance;
        Object& root = only("MainMenu");
        Object* canvas = root.find("Canvas");
        EXPECT_NE(canvas, nullptr);
        // A panel the scene already has is kept, so there are never two garages competing for the
        // Instance pointer.
        if (!canvas->find("GaragePanel")) buildMenuGarage(*canvas, root, menu);
        // A stand-in while the menu does not build its not-enough-coins panel itself.
        if (!menu.NotEnoughCoins) menu.NotEnoughCoins = &Object::create("NotEnoughCoins", canvas, false);
        frames(1);
        EXPECT_NE(GarageManager::Instance, nullptr);
        return *GarageManager::Instance;
    }
    // Looks the menu up on each use, so it follows a reload instead of holding on to the earlier
    // menu.
    MainManager& menu() { return *MainManager::instance; }

    // Shown within the garage (the stage and panels sit in the garage panel).
    static bool shown(const Weak<Object>& o) { return live(o).activeSelf(); }
    static bool carShown(GarageManager& g, int car) { return shown(g.Cars[static_cast<std::size_t>(car - 1)]); }
    static bool panelShown(GarageManager& g, int car) {
        return shown(g.CarPanels[static_cast<std::size_t>(car - 1)]);
    }
    static bool locked(GarageManager& g, int car) { return live(g.CarLocks[static_cast<std::size_t>(car - 1)]).activeSelf(); }
    // Choosing a car has a button and a glow beside it, and both must be on: one without the other
    // counts as not selectable.
    static bool selectable(GarageManager& g, int car) {
        const auto at = static_cast<std::size_t>(car - 1);
        return live(g.SelectButtons[at]).activeSelf() && live(g.SelectGlowButtons[at]).activeSelf();
    }
    // The one car model on the stage, or 0 when none or several are shown.
    static int displayed(GarageManager& g) {
        // Holds 0 until a car is found, then its number, and -1 from the second one on. With cars
        // 1 and 3 both shown it goes 0, 1, -1, and the result is 0, so a stale model left on the
        // stage fails the comparison.
        int shownCar = 0;
        for (int car = 1; car <= static_cast<int>(g.Cars.size()); ++car)
            if (carShown(g, car)) shownCar = shownCar == 0 ? car : -1;
        return shownCar < 0 ? 0 : shownCar;
    }
    // Returns nothing because ASSERT_TRUE leaves its function by a plain return. It ends this
    // helper only, and the calling test goes on.
    void openGaragePanel() {
        tapOn("GarageButton");
        frames(1);
        ASSERT_TRUE(live(menu().GaragePanel).activeSelf());
    }
};

TEST_F(GarageTest, AFreshPlayerHasOnlyCarOneUnlockedAndShown) {
    GarageManager& g = openGarage();
    EXPECT_EQ(Prefs::getInt("CarLock1"), 1);
    // A lock with no saved key counts as locked, so a new player needs no entries for cars 2 and
    // 3.
    EXPECT_FALSE(Prefs::hasKey("CarLock2"));
    EXPECT_FALSE(Prefs::hasKey("CurrentCar")) << "showing a car saves nothing";
    EXPECT_EQ(g.currentCar, 1);
    EXPECT_EQ(displayed(g), 1);
    EXPECT_FALSE(locked(g, 1));
    EXPECT_TRUE(selectable(g, 1));
    for (int car : {2, 3}) {
        EXPECT_TRUE(locked(g, car)) << car;
        EXPECT_FALSE(selectable(g, car)) << car;
    }
    EXPECT_EQ(g.CarPrices, (std::vector<int>{0, 0, 1500}));
    EXPECT_EQ(menu().garagemngr.get(), &g);
}

TEST_F(GarageTest, ASavedCarOutsideTheRowIsShownAsCarOneWithALogLine) {
    struct Case {
        int saved;
        int shown;
        bool logged;
    };
    for (const Case c : {Case{1, 1, false}, Case{2, 2, false}, Case{3, 3, false}, Case{0, 1, true},
                         Case{4, 1, true}, Case{-7, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "CurrentCar " << c.saved);
        // Both resets come before the garage opens. Otherwise locks from the last case would
        // remain, and its log line could satisfy this case's check.
        Prefs::resetForTests();
        Log::clearCapture();
        Prefs::setInt("CurrentCar", c.saved);
        GarageManager& g = openGarage();
        EXPECT_EQ(g.currentCar, c.shown);
        EXPECT_EQ(displayed(g), c.shown);
        EXPECT_TRUE(panelShown(g, c.shown));
        EXPECT_EQ(Log::contains("CurrentCar " + std::to_string(c.saved) + " is not a car"), c.logged);
        EXPECT_EQ(Prefs::getInt("CurrentCar"), c.saved) << "the bad value is not rewritten by looking";
        // Browsing from a clamped car stays on the row.
        g.ChangeCar(-1);
        // The step left starts from the car on show, not from the saved number. A saved 4 shows
        // car 1, and left of that is car 3; a saved 3 leads to car 2.
        EXPECT_EQ(g.currentCar, c.shown == 1 ? 3 : c.shown - 1);
    }
}

TEST_F(GarageTest, BrowsingWrapsAtBothEndsShowsLockedCarsAndSavesOnlyOnSelect) {
    GarageManager& g = openGarage();
    openGaragePanel();
    tapOn("LeftButton");
    EXPECT_EQ(g.currentCar, 3);
    EXPECT_EQ(displayed(g), 3);
    EXPECT_TRUE(panelShown(g, 3));
    EXPECT_FALSE(panelShown(g, 1));
    EXPECT_TRUE(locked(g, 3)) << "a locked car can be looked at";
    tapOn("RightButton");
    EXPECT_EQ(displayed(g), 1);
    g.ChangeCar(1);
    g.ChangeCar(1);
    EXPECT_EQ(displayed(g), 3);
    g.ChangeCar(1);
    EXPECT_EQ(displayed(g), 1) << "right from the last car is car 1";
    EXPECT_FALSE(Prefs::hasKey("CurrentCar"));

    // 0 and 4 lie just outside the row on each side. Unlike ChangeCar, which wraps, SetCar leaves
    // the stage as it is.
    g.SetCar(0);
    g.SetCar(4);
    EXPECT_EQ(displayed(g), 1) << "a car number off the row is ignored";

    // Choose car 2 after unlocking it, browse away, and leave: the saved car is back on stage.
    Prefs::setInt("CarLock2", 1);
    // The key was written behind the manager's back, so the locks on show must be brought in line
    // with it before car 2 can be chosen.
    g.UnlockCars();
    g.ChangeCar(1);
    ASSERT_TRUE(selectable(g, 2));
    // Each car has its own button of this name, so a search by name alone would not say which one
    // is meant. Position 1 is car 2.
    const auto cars = engine.findAll("SelectButton");
    ASSERT_EQ(cars.size(), 3u);
    EXPECT_EQ(UiInput::tap(*cars[1]), TapRefusal::None);
    EXPECT_EQ(Prefs::getInt("CurrentCar"), 2);
    // Car 3 is only looked at, so the saved choice stays at 2. Leaving the garage has to put that
    // car back, or the main menu would show one the player did not choose.
    g.ChangeCar(1);
    EXPECT_EQ(displayed(g), 3);
    Object* back = live(menu().GaragePanel).find("BackButton");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(UiInput::tap(*back), TapRefusal::None);
    EXPECT_FALSE(live(menu().GaragePanel).activeSelf());
    EXPECT_TRUE(live(menu().MainPanel).activeSelf());
    EXPECT_EQ(displayed(g), 2);
}

// The driver's `call` hands these operations any 32-bit number: the ends of the range
// browse and buy as any far-off number does, with no overflow on the way.
TEST_F(GarageTest, CarNumbersAtTheEndsOfTheIntRangeBrowseAndBuyWithoutOverflow) {
    // The registry can find GarageManager and its operations by name only after they are
    // registered, so this comes before the first call.
    registerReflectedClasses();
    GarageManager& g = openGarage();
    constexpr int kTop = std::numeric_limits<int>::max();
    constexpr int kBottom = std::numeric_limits<int>::min();
    const auto call = [](const char* op, int n) {
        const ReflectReply r = ReflectRegistry::global().call("GarageManager", op, Json::array({n}));
        EXPECT_TRUE(r.ok()) << op << " " << n << ": " << r.message;
    };
    struct Case {
        int from;
        int step;
        int shown;
    };
    // A step past either end lands on the car at the other end, however long it is; it is not
    // taken modulo 3. The largest int leaves remainder 1, which would lead from car 1 to car 2,
    // yet car 1 is expected. A plain int sum such as 3 + kTop would overflow, which is undefined
    // in C++.
    const Case cases[] = {{1, kTop, 1}, {3, kTop, 1}, {1, kBottom, 3}, {3, kBottom, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.step);
        g.SetCar(c.from);
        // Sets the number as well as the model, so each case starts from a known car whatever the
        // case before it left behind.
        g.currentCar = c.from;
        call("ChangeCar", c.step);
        EXPECT_EQ(g.currentCar, c.shown);
        EXPECT_EQ(displayed(g), c.shown);
    }

    // 5000 covers the highest price, so a shortage of coins cannot be what refuses these
    // purchases. The lowest int also tests the step from car number to list position, where
    // subtracting 1 would overflow.
    Prefs::setInt("Coins", 5000);
    for (int n : {kBottom, kBottom + 1, -1, 0, 4, kTop}) call("BuyCar", n);
    EXPECT_EQ(Prefs::getInt("Coins"), 5000) << "no car has those numbers";
    for (int car : {2, 3}) EXPECT_FALSE(Prefs::hasKey("CarLock" + std::to_string(car)));

    // The video count saturates too, and a count at the top still unlocks car 2.
    g.count = kTop;
    EXPECT_TRUE(ReflectRegistry::global().call("GarageManager", "_Car2UnlockWithRewarded", Json::array()).ok());
    EXPECT_EQ(g.count, kTop);
    EXPECT_EQ(Prefs::getInt("CarLock2"), 1);
}

// Car2WatchTime records the count but does not restore it: after one video and a reload the next
// video writes 1, not 2. Only the second video within a visit opens the lock, and car2 is written
// along with it.
TEST_F(GarageTest, CarTwoNeedsTwoVideosInOneVisitOfTheMenu) {
    GarageManager& g = openGarage();
    g._Car2UnlockWithRewarded();
    EXPECT_EQ(Prefs::getInt("Car2WatchTime"), 1);
    EXPECT_EQ(live(g.rewardedText).text, "Watch 1 More Video to Unlock this Car");
    EXPECT_TRUE(locked(g, 2));
    EXPECT_FALSE(Prefs::hasKey("car2"));

    // A reload of the menu starts the count again: the next video writes 1 again.
    GarageManager& again = openGarage();
    EXPECT_EQ(again.count, 0);
    again._Car2UnlockWithRewarded();
    EXPECT_EQ(Prefs::getInt("Car2WatchTime"), 1);
    EXPECT_TRUE(locked(again, 2));
    again._Car2UnlockWithRewarded();
    EXPECT_EQ(Prefs::getInt("Car2WatchTime"), 2);
    EXPECT_EQ(Prefs::getInt("CarLock2"), 1);
    EXPECT_EQ(Prefs::getInt("car2"), 2);
    EXPECT_FALSE(locked(again, 2));
    EXPECT_TRUE(selectable(again, 2));
    EXPECT_FALSE(Prefs::hasKey("carsunlocked")) << "car 3 is still locked";
}

TEST_F(GarageTest, CarThreeIsBoughtWithItsExactPriceAndRefusedOneCoinShort) {
    struct Case {
        long long coins;
        bool bought;
    };
    // The cases sit on both sides of the price: 1500 leaves exactly 0 and 1499 is refused. A
    // negative balance is refused like an empty one, and the largest int checks that the
    // comparison and the subtraction hold at the top.
    for (const Case c : {Case{1500, true}, Case{1499, false}, Case{0, false}, Case{-500, false},
                         Case{std::numeric_limits<int>::max(), true}}) {
        SCOPED_TRACE(testing::Message() << "Coins " << c.coins);
        Prefs::resetForTests();
        Log::clearCapture();
        Prefs::setInt("Coins", static_cast<int>(c.coins));
        GarageManager& g = openGarage();
        // Starts the panel hidden, so whether it shows at the end is decided by this purchase
        // alone.
        live(menu().NotEnoughCoins).setActive(false);
        openGaragePanel();
        // Taken before browsing, so the later comparison covers both the step to car 3 and the
        // refused purchase. It compares key names only, which is why the coins are checked
        // separately.
        const auto before = Prefs::keys();
        // One step left from car 1 wraps to car 3, the car whose buy button is tapped next.
        g.ChangeCar(-1);
        tapOn("BuyButton");
        if (c.bought) {
            EXPECT_EQ(Prefs::getInt("Coins"), static_cast<int>(c.coins - 1500));
            EXPECT_EQ(Prefs::getInt("car3"), 3);
            EXPECT_EQ(Prefs::getInt("CarLock3"), 1);
            EXPECT_FALSE(locked(g, 3));
            EXPECT_FALSE(live(menu().NotEnoughCoins).activeSelf());
        } else {
            EXPECT_TRUE(Log::contains("Not enough Coins"));
            EXPECT_TRUE(live(menu().NotEnoughCoins).activeSelf());
            EXPECT_EQ(Prefs::keys(), before) << "nothing is written";
            EXPECT_EQ(Prefs::getInt("Coins"), static_cast<int>(c.coins));
            EXPECT_TRUE(locked(g, 3));
        }
    }
}

TEST_F(GarageTest, CarsTwoAndThreeInEitherOrderHideTheOfferAndRecordIt) {
    for (const bool twoFirst : {true, false}) {
        SCOPED_TRACE(twoFirst ? "car 2 first" : "car 3 first");
        Prefs::resetForTests();
        GarageManager& g = openGarage();
        Object& offer = live(menu().UnlockAllCarsGarage);
        // Switched on by hand so that its disappearance can be seen. It must outlast the first
        // car, whichever that is, and go with the second.
        offer.setActive(true);
        auto car2 = [&g] {
            g._Car2UnlockWithRewarded();
            g._Car2UnlockWithRewarded();
        };
        auto car3 = [&g] { g._Car3UnlockWithRewarded(); };
        twoFirst ? car2() : car3();
        EXPECT_TRUE(offer.activeSelf());
        EXPECT_FALSE(Prefs::hasKey("carsunlocked"));
        twoFirst ? car3() : car2();
        EXPECT_FALSE(offer.activeSelf());
        EXPECT_EQ(Prefs::getInt("carsunlocked"), 1);
        EXPECT_EQ(Prefs::getInt("carsunlockingarage"), 1);
        for (int car = 1; car <= 3; ++car) EXPECT_FALSE(locked(g, car)) << car;
    }
}

// A failed purchase opens the panel, and the video then unlocks the same car, so the message no
// longer applies. No Coins key appears, which shows that neither the refusal nor the video touched
// the balance.
TEST_F(GarageTest, TheCarThreeVideoClosesTheNotEnoughCoinsPanel) {
    GarageManager& g = openGarage();
    g.BuyCar(3);
    ASSERT_TRUE(live(menu().NotEnoughCoins).activeSelf());
    g._Car3UnlockWithRewarded();
    EXPECT_FALSE(live(menu().NotEnoughCoins).activeSelf());
    EXPECT_EQ(Prefs::getInt("car3"), 3);
    EXPECT_FALSE(Prefs::hasKey("Coins"));
}

TEST_F(GarageTest, UnlockingAllCarsOpensEveryLockButLeavesTheGarageRecords) {
    GarageManager& g = openGarage();
    // Opens the locks on show at once, with no reload or frame needed. It sets carsunlocked as the
    // separate unlocks do, but not the three keys that record cars gained one by one in the
    // garage.
    g.UnlockAllCars();
    for (int car = 1; car <= 3; ++car) {
        EXPECT_EQ(Prefs::getInt("CarLock" + std::to_string(car)), 1);
        EXPECT_FALSE(locked(g, car));
        EXPECT_TRUE(selectable(g, car));
    }
    EXPECT_EQ(Prefs::getInt("carsunlocked"), 1);
    EXPECT_FALSE(Prefs::hasKey("car2"));
    EXPECT_FALSE(Prefs::hasKey("car3"));
    EXPECT_FALSE(Prefs::hasKey("carsunlockingarage"));

    // And the next visit of the menu shows them unlocked.
    GarageManager& again = openGarage();
    for (int car = 1; car <= 3; ++car) EXPECT_FALSE(locked(again, car));
}

}  // namespace
}  // namespace lr::test
