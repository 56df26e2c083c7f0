// Saved data no writer produces: every key of the catalogue set to a bad value (the
// limits of a 32-bit int, zero, minus one, a value of the other type, text that is no
// date-time), then the game played from it as a player would: the menu with each of
// its panels, a campaign level and an endless run under the autopilot. Nothing may
// crash or read outside an array (the sanitizer build runs these too), counters must
// not wrap past the 32-bit limits, and opening panels grants nothing.
#include "app/autopilot.h"
#include "menus/fortune_wheel_manager.h"
#include "menus/garage_manager.h"
#include "menus/main_manager.h"
#include "menus/reward_panel_manager.h"
#include "menus/shop_manager.h"
#include "run/level_manager.h"
#include "scenes/app_services.h"
#include "shell/flow_world.h"

#include <cctype>
#include <climits>
#include <string>
#include <vector>

namespace lr::test {
namespace {

// Integer keys of the catalogue, with the indexed families written out a little past
// their ends (a stray index key is just as much bad data).
std::vector<std::string> intKeys() {
    std::vector<std::string> keys = {
        "Coins", "UnlockedLevels", "CurrentLevel", "CurrentMode", "bestscore", "TimesPlayed",
        "levelWiseIndex", "endless", "firstTime", "isFirstSession", "dailyon", "FirstTime",
        "isTutorial", "FirstTimeMainMenu", "CurrentCar", "car2", "car3", "carsunlocked",
        "carsunlockingarage", "Car2WatchTime", "CurrentBike", "UnlockEverything",
        "WatchVideoToUnlockAllCars", "LastTwoButtonsInteractable", "LastButtonInteractable",
        "AdsWatched_RemoveAd", "ShopManagerActive", "ADSUNLOCK", "removeAd", "levelCompleted",
        "isTimer", "ActiveClaimButtonIndex", "CurrentIndex", "AdShown", "Sound", "Music",
        "SoundVolume", "MusicVolume", "ActiveWord", "ActiveLetter", "PlayCount", "MainScreen",
        "modeScreen", "levelScreen", "levelScreena", "GerageScreen", "GamePlayStart"};
    for (int n = 1; n <= 4; ++n) keys.push_back("CarLock" + std::to_string(n));
    for (int i = 0; i <= 6; ++i) keys.push_back("AdsWatched_" + std::to_string(i));
    for (int i = 0; i <= 7; ++i) {
        keys.push_back("RewardClaimed_" + std::to_string(i));
        keys.push_back("WatchVideoActive_" + std::to_string(i));
    }
    return keys;
}

std::vector<std::string> stringKeys() {
    std::vector<std::string> keys = {"LastFreeTurnTimeTicks"};
    for (int i = 0; i <= 7; ++i) keys.push_back("RewardClaimTime_" + std::to_string(i));
    return keys;
}

// Keys whose value the menu walk itself must never raise: unlocks and the balance.
const char* const kGrantKeys[] = {"Coins", "CarLock2", "CarLock3", "car2", "car3", "carsunlocked",
                                  "ADSUNLOCK", "UnlockEverything"};

struct BadValue {
    std::string key;
    bool isText = false;
    int number = 0;
    std::string text;
};

std::string caseName(const BadValue& v) {
    std::string s = v.key + "_";
    if (v.isText) {
        s += "text";
        for (char c : v.text) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    } else {
        s += v.number < 0 ? "minus" + std::to_string(-static_cast<long long>(v.number)) : std::to_string(v.number);
    }
    return s;
}

std::vector<BadValue> badValues() {
    std::vector<BadValue> out;
    for (const std::string& k : intKeys()) {
        for (int n : {INT_MIN, -1, 0, 41, INT_MAX}) out.push_back({k, false, n, {}});
        out.push_back({k, true, 0, "lots"});  // text where an int is read
    }
    const char* const texts[] = {"", "soon", "-1", "9223372036854775807", "-9223372036854775808",
                                 "99999999999999999999", "12 34", "0x10"};
    for (const std::string& k : stringKeys()) {
        for (const char* t : texts) out.push_back({k, true, 0, t});
        out.push_back({k, false, INT_MAX, {}});  // an int where text is read
    }
    return out;
}

class SavedDataTest : public FlowTest, public ::testing::WithParamInterface<BadValue> {
protected:
    void plant(const BadValue& v) {
        if (v.isText)
            Prefs::setString(v.key, v.text);
        else
            Prefs::setInt(v.key, v.number);
    }

    // Every panel the menu has, opened and closed again as a player would.
    void walkMenu() {
        engine.loadSceneImmediate(kSceneMainMenu);
        advance(0.5);
        ASSERT_NE(MainManager::instance, nullptr);
        MainManager& menu = *MainManager::instance;
        menu.RefreshCoins();
        menu.ShowModesPanel(true);
        menu.SelectMode(2);
        menu.ShowLevelsPanel(true);
        advance(0.3);
        menu.LevelBack();
        menu.ShowGaragePanel(true);
        if (GarageManager::instance) {
            GarageManager::instance->ShowSelectedCar();
            GarageManager::instance->ChangeCar(1);
            GarageManager::instance->ChangeCar(-1);
        }
        advance(0.3);
        menu._Btn_GarageBack();
        menu.SpinPanel();
        advance(0.5);
        if (FortuneWheelManager::instance) FortuneWheelManager::instance->BackSpin();
        menu.ShopManagerpanel();
        advance(0.3);
        menu.ShopQuit();
        if (RewardPanelManager::instance) {
            RewardPanelManager::instance->LoadRewardsData();
            RewardPanelManager::instance->OnExitSaveValues();
        }
        menu.Dailyrewards_back();
        menu._Btn_Setting();
        advance(0.2);
        menu._Btn_SettingBack();
        advance(0.5);
    }

    void playRun(int mode, double seconds) {
        Prefs::setInt("CurrentMode", mode);
        engine.loadSceneImmediate(kSceneGameplay);
        engine.system<Autopilot>().setPlaying(true);
        advance(seconds);
        engine.system<Autopilot>().setPlaying(false);
    }
};

TEST_P(SavedDataTest, TheGamePlaysOnFromIt) {
    const BadValue& v = GetParam();
    Prefs::setInt("dailyon", 1);
    Prefs::setInt("firstTime", 1);
    Prefs::setInt("FirstTime", 0);
    Prefs::setInt("isTutorial", 1);
    plant(v);
    buildAppServices();
    advance(1);

    std::vector<int> before;
    for (const char* k : kGrantKeys) before.push_back(Prefs::getInt(k));
    walkMenu();
    for (std::size_t i = 0; i < std::size(kGrantKeys); ++i) {
        if (kGrantKeys[i] == v.key) continue;  // the planted key itself may be clamped
        EXPECT_LE(Prefs::getInt(kGrantKeys[i]), before[i]) << kGrantKeys[i] << " rose in the menu walk";
    }

    // The run reads the key again at its start; plant it once more in case the menu
    // mended it, then a campaign level and an endless run.
    plant(v);
    playRun(2, 4);
    plant(v);
    playRun(1, 4);
    engine.loadSceneImmediate(kSceneMainMenu);
    advance(0.5);

    // A counter planted at the top of the range must not wrap to a negative number.
    if (!v.isText && v.number == INT_MAX && Prefs::typeOf(v.key) == PrefType::Int) {
        EXPECT_GE(Prefs::getInt(v.key), 0) << v.key << " wrapped";
    }
    for (const char* k : {"Coins", "TimesPlayed", "PlayCount", "bestscore"}) {
        if (v.key != k) {
            EXPECT_GE(Prefs::getInt(k), 0) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKey, SavedDataTest, ::testing::ValuesIn(badValues()),
                         [](const ::testing::TestParamInfo<BadValue>& i) { return caseName(i.param); });

// Grants on a balance already at the limit saturate instead of wrapping, through each
// place coins are granted.
class SavedLimitsTest : public FlowTest {};

TEST_F(SavedLimitsTest, CoinGrantsAtTheLimitSaturate) {
    Prefs::setInt("dailyon", 1);
    Prefs::setInt("Coins", INT_MAX - 5);
    buildAppServices();
    advance(1);
    engine.loadSceneImmediate(kSceneMainMenu);
    advance(0.5);
    ASSERT_NE(MainManager::instance, nullptr);
    MainManager::instance->_GiveCoinsOnAd(2000);
    EXPECT_EQ(Prefs::getInt("Coins"), INT_MAX);
    MainManager::instance->_GiveCoinsOnShopAd(2000);
    EXPECT_EQ(Prefs::getInt("Coins"), INT_MAX);
    ASSERT_NE(FortuneWheelManager::instance, nullptr);
    FortuneWheelManager::instance->RewardCoins(INT_MAX);
    FortuneWheelManager::instance->Claim();
    advance(2);
    EXPECT_EQ(Prefs::getInt("Coins"), INT_MAX);

    Prefs::setInt("CurrentMode", 2);
    engine.loadSceneImmediate(kSceneGameplay);
    advance(0.5);
    ASSERT_NE(LevelManager::instance, nullptr);
    LevelManager::instance->GiveCoins(INT_MAX);
    EXPECT_EQ(Prefs::getInt("Coins"), INT_MAX);
}

}  // namespace
}  // namespace lr::test
