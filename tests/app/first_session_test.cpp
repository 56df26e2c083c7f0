// A new player's first session through the front door, as a phone would see it: a fresh
// store, the real binary on the driver's pipe, every menu and end-screen action a touch
// where a finger lands, every ad closed by its own close button. The autopilot drives
// the road only, after the tutorial's prompts have been answered by touch.
#include "app/player_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

namespace lr::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPlay = "^MainMenu/Canvas/MainPanel/PlayButton$";
constexpr const char* kCampaign = "^MainMenu/Canvas/ModesPanel/CampaignButton$";
constexpr const char* kModesNext = "^MainMenu/Canvas/ModesPanel/NextButton$";
constexpr const char* kStart = "^MainMenu/Canvas/LevelsPanel/StartButton$";
constexpr const char* kReady = "/LevelStartMissionsPanel/EnableCountDownButton$";
constexpr const char* kRight = "/GameplayButtons/RightButton$";
constexpr const char* kLeft = "/GameplayButtons/LeftButton$";
constexpr const char* kNext = "/LevelClearPanel/nextButton$";
constexpr const char* kHome = "/LevelClearPanel/HomeButton$";
// The first clear's own panel, and its way forward.
constexpr const char* kWellDone = "/FirstTimeTutorialCampaign/";
// The clear screen's pop-ups and what a player touches to be rid of each.
constexpr const char* kClearPopups =
    "/FirstTimeTutorialCampaign/|/TwoXRewardPanel/SkipButton$|/RewardedPanel/RewardedOkButton$|"
    "^Gameplay/Canvas/RemoveAdPanel/RemoveAdCloseButton$|/congratulationPanelRemoveAd/RemoveAdDoneButton$";
// The menu's pop-ups (an offer on leaving a panel, a reward) and their ways out.
constexpr const char* kMenuPopups =
    "^MainMenu/Canvas/(RemoveAdPanel/RemoveAdCloseButton|RewardPanel/RewardOkButton|"
    "NotEnoughCoins/NotEnoughCoinsOkButton)$";
// A menu panel's way back.
constexpr const char* kBack = "(BackButton|CloseButton|backBnt|QuitNoButton)$";

// Game seconds: generous bounds, every wait ends as soon as its screen shows.
constexpr double kScreenBound = 30;
constexpr double kLevelBound = 300;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string templ = (fs::temp_directory_path() / "lr_first_session_XXXXXX").string();
        if (!mkdtemp(templ.data())) throw SessionFailure("mkdtemp failed");
        path = templ;
    }
    ~TempDir() {
        // LR_FIRST_SESSION_SHOTS=DIR keeps the screenshots for a look.
        if (const char* keep = std::getenv("LR_FIRST_SESSION_SHOTS"); keep && *keep) {
            std::error_code ec;
            fs::create_directories(keep, ec);
            for (const auto& e : fs::directory_iterator(path / "data", ec))
                if (e.path().extension() == ".png") fs::copy_file(e.path(), fs::path(keep) / e.path().filename(),
                                                                  fs::copy_options::overwrite_existing, ec);
        }
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void screenshot(PlayerSession& p, const fs::path& data, const std::string& name) {
    p.game().ok("screenshot " + (data / (name + ".png")).string());
}

// From the grid's START to the road: the loading screen, the mission card's READY
// when a finger can reach it, until the run's lane buttons are up or `until` holds.
void enterRun(PlayerSession& p, const std::function<bool()>& until) {
    p.waitUntil("the run", kScreenBound * 2, [&] {
        if (p.sceneIndex() != 3) return false;
        if (auto ready = p.find(kReady)) p.touch(*ready);
        return until();
    });
}

// The clear screen: its pop-ups answered by touch as they come, until `target` is
// reachable; then the touch on it. Returns whether the first clear's panel was left by
// a touch of its own.
bool leaveClear(PlayerSession& p, const std::string& target) {
    bool wellDoneLeft = false;
    // The clear has settled when its pop-up has gone and NEXT shows: a touch before
    // that on HOME, right after the first clears, loads the menu at once and drops the
    // clear's pay and unlock.
    p.waitUntil("a way on from the clear screen to " + target, kScreenBound * 2, [&] {
        if (p.find(target) && p.find(kNext)) return true;
        if (auto pop = p.find(kClearPopups)) {
            p.touch(*pop);
            wellDoneLeft |= pop->path.find("FirstTimeTutorialCampaign") != std::string::npos;
        }
        return false;
    });
    p.touchAndLeave(target, kScreenBound);
    return wellDoneLeft;
}

void playCleared(PlayerSession& p, int level) {
    p.waitUntil("level " + std::to_string(level) + " cleared", kLevelBound,
                [&] { return p.field("LevelManager.isLevelCleared") == true; });
}

void openAndLeaveMenuPanels(PlayerSession& p) {
    // Each opener of the main panel that opens a panel of the menu; each panel is left
    // by its own back, close or no button.
    const std::vector<std::string> openers = {
        "MainPanel/SettingsButton", "MainPanel/GarageButton", "MainPanel/ShopButton",
        "MainPanel/SpinButton",     "MainPanel/DailyButton",          "MainPanel/RemoveAdsButton",
        "MainPanel/ExitButton",     "MainPanel/CrossPromotionButton"};
    for (const std::string& opener : openers) {
        SCOPED_TRACE(opener);
        p.touch(p.waitFor("^MainMenu/Canvas/" + opener + "$", kScreenBound));
        // The panel just opened may be one of the pop-ups: it is left by hand here.
        const auto popups = std::move(p.popups);
        p.popups.clear();
        p.waitUntil("the way back from the panel " + opener + " opened", kScreenBound,
                    [&] { return !p.find(kPlay) && p.find(kBack); });
        const ScreenButton back = *p.find(kBack);
        EXPECT_EQ(back.path.find("/MainPanel/"), std::string::npos) << back.path;
        p.touch(back);
        p.popups = popups;
        p.waitUntil("the main panel again after " + back.path, kScreenBound, [&] { return p.find(kPlay).has_value(); });
    }
}

TEST(FirstSessionTest, ANewPlayerTouchesThroughTheTutorialThreeLevelsTheMenuAndASecondLaunch) {
    TempDir dir;
    const fs::path data = dir.path / "data";
    try {
        {
            DriverProcess game(data, {"--seed", "1"});
            PlayerSession p(game);
            // Ads wait for their close button, as on a phone.
            game.ok("ads hold on");
            p.popups = {std::regex(kMenuPopups)};

            // The splash, the start-up ads and the consent form as they come, the menu.
            p.waitFor(kPlay, kScreenBound * 2);
            p.touchAndLeave(kPlay);
            p.touch(p.waitFor(kCampaign, kScreenBound));  // picks the mode; NEXT goes on
            p.touchAndLeave(kModesNext);
            p.touchAndLeave(kStart);

            // Level 1 and its tutorial: the lane buttons show only when a prompt asks.
            enterRun(p, [&] { return p.find(kRight).has_value(); });
            EXPECT_FALSE(p.find(kLeft)) << "the left button shows before its prompt";
            p.touch(*p.find(kRight));
            p.touch(p.waitFor(kLeft, kScreenBound));
            EXPECT_EQ(game.ok("prefs get FirstTime").value("value", -1), 0) << "the tutorial is not done";
            p.step = 0.5;  // the road: coarser looks, still well inside an ad's patience
            game.ok("autoplay on");
            playCleared(p, 1);
            const Json beforeFirstClear = p.adsState().at("shows");
            // A new player meets no full-screen ad before the first clear (its own comes after).
            EXPECT_EQ(beforeFirstClear.value("appopen", -1), 0) << beforeFirstClear.dump();
            EXPECT_EQ(beforeFirstClear.value("interstitial", -1), 0) << beforeFirstClear.dump();

            // The clear, its pop-ups, the first clear's own panel and its way forward.
            p.step = 0.1;
            p.waitUntil("the first clear's panel", kScreenBound, [&] { return p.find(kWellDone).has_value(); });
            screenshot(p, data, "first_clear_well_done");
            EXPECT_TRUE(leaveClear(p, kNext)) << "the first clear's panel was not left by a touch of its own";

            // Levels 2 and 3, the road to the autopilot.
            for (int level : {2, 3}) {
                SCOPED_TRACE("level " + std::to_string(level));
                enterRun(p, [&] { return p.find(kRight) && p.find(kLeft); });
                EXPECT_EQ(p.field("LevelManager.CurrentLevel"), level);
                p.step = 0.5;
                playCleared(p, level);
                p.step = 0.1;
                EXPECT_FALSE(leaveClear(p, level == 3 ? kHome : kNext)) << "the first clear's panel again";
            }
            EXPECT_EQ(game.ok("prefs get UnlockedLevels").value("value", 0), 4);

            // Home, every menu panel opened and left.
            p.waitFor(kPlay, kScreenBound * 2);
            openAndLeaveMenuPanels(p);
            game.ok("autoplay off");
            const SessionTally& t = p.tally();
            const Json shows = p.adsState().at("shows");
            const int shown = shows.value("interstitial", 0) + shows.value("appopen", 0) + shows.value("rewarded", 0);
            EXPECT_EQ(t.adsClosed, shown) << "every full-screen ad closed by its own close button";
            std::cout << "first-session: full-screen ads in the first launch " << shows.dump() << ", closed by touch "
                      << t.adsClosed << ", consent forms " << t.consentAnswered << ", review dialogs "
                      << t.reviewsAnswered << "\n";
            EXPECT_EQ(game.quit(), 0);
        }

        // The second launch: its daily reward, claimed by touch.
        DriverProcess game(data, {"--seed", "2"});
        PlayerSession p(game);
        game.ok("ads hold on");
        p.popups = {std::regex(kMenuPopups)};
        const ScreenButton claim = p.waitFor("/DailyRewardPanel/Day1/ClaimButton$", kScreenBound * 2);
        const int coins = game.ok("prefs get Coins").value("value", 0);
        screenshot(p, data, "second_launch_daily_reward");
        p.touch(claim);
        p.touchAndLeave("/DailyRewardPanel/CongratulationPanel/CongoCloseButton$", kScreenBound);
        p.waitUntil("more coins after the claim", kScreenBound,
                    [&] { return game.ok("prefs get Coins").value("value", 0) > coins; });
        p.touchAndLeave("^MainMenu/Canvas/DailyRewardPanel/BackButton$", kScreenBound);
        p.waitFor(kPlay, kScreenBound);
        EXPECT_EQ(p.tally().adsClosed, p.adsState().at("shows").value("appopen", 0) +
                                           p.adsState().at("shows").value("interstitial", 0));
        EXPECT_EQ(game.quit(), 0);
    } catch (const SessionFailure& e) {
        FAIL() << e.what();
    }
}

}  // namespace
}  // namespace lr::test
