// Every screen the game shows leaves a finger a way on: a button it can reach, or a
// screen that moves on by itself within 10 s of game time. Walked from a first launch's
// splash through the real scenes, each screen opened the way the game opens it (its
// button, or the controller operation the game calls), the ads and dialogs on the way
// closed or declined with their own buttons.
#include "app/screen_buttons.h"
#include "platform/core/reflect.h"
#include "platform/services/ad_network.h"
#include "platform/services/consent.h"
#include "platform/services/review.h"
#include "platform/services/service_overlay.h"
#include "run/level_manager.h"
#include "shell/flow_world.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

namespace lr::test {
namespace {

constexpr std::string_view kOverlay = "ServiceOverlay/";
// A step of the walk that touches nothing: the screen moves on by itself (a pop-up's
// seconds, a count-down) and what it shows then must leave a way on too.
constexpr std::string_view kWait = "(5 s pass)";

class NoDeadEndTest : public FlowTest {
protected:
    NoDeadEndTest() {
        // A phone's services: the player closes ads and answers dialogs.
        AdNetwork::setAutoClose(false);
        ReviewService::setAutoComplete(false);
        ConsentService::setAutoAnswer(false);
        ServiceOverlay::install();
    }

    static bool inOverlay(const ReachableButton& b) { return std::string_view(b.path).starts_with(kOverlay); }

    /// The game's own reachable buttons, after the ads and dialogs over them are gone.
    std::vector<ReachableButton> gameButtons() {
        for (int guard = 0; guard < 20; ++guard) {
            const std::vector<ReachableButton> all = reachableButtons();
            const ReachableButton* service = nullptr;
            for (const ReachableButton& b : all)
                if (inOverlay(b) && (b.path.ends_with("/Close") || b.path.ends_with("/NotNow") ||
                                     b.path.ends_with("Consent") || !service))
                    service = &b;
            if (!service) return all;
            touchObject(*service->object);
            frames(1);
        }
        ADD_FAILURE() << "the services' screens keep coming back";
        return {};
    }

    /// Runs until the screen offers a button or another scene has loaded; false when
    /// neither happens within 10 s.
    bool waitForWayOn() {
        const int start = scene();
        for (int step = 0; step <= 40; ++step) {
            if (scene() != start || !gameButtons().empty()) return true;
            advance(0.25);
        }
        return false;
    }

    /// Walks every screen reachable from the one `enter` brings up, `depth` steps deep
    /// (a touch, or 5 s passing), each screen once; a step that loads another scene ends
    /// its branch.
    void walk(const std::string& name, const std::function<void()>& enter, std::size_t depth) {
        std::deque<std::vector<std::string>> todo{{}};
        std::set<std::set<std::string>> seen;
        while (!todo.empty()) {
            const std::vector<std::string> touches = todo.front();
            todo.pop_front();
            std::string where = name;
            for (const std::string& t : touches) where += " > " + t;
            enter();
            const int sceneAtStart = scene();
            bool reached = true;
            for (const std::string& path : touches) {
                if (!waitForWayOn() || scene() != sceneAtStart) {
                    reached = false;
                    break;
                }
                if (path == kWait) {
                    advance(5);
                    continue;
                }
                Object* o = objectAtPath(path);
                if (!o || !touchObject(*o).ok()) {
                    reached = false;  // the screen differs on a replay (a timed step): skip it
                    break;
                }
                frames(2);
            }
            if (!reached) continue;
            if (std::getenv("LR_WALK_LOG")) std::fprintf(stderr, "walk: %s\n", where.c_str());
            if (!waitForWayOn()) {
                ADD_FAILURE() << where << ": no button a finger can reach, and the screen stays so for 10 s";
                continue;
            }
            if (scene() != sceneAtStart) continue;
            std::set<std::string> signature;
            const std::vector<ReachableButton> buttons = gameButtons();
            for (const ReachableButton& b : buttons) signature.insert(b.path);
            reachedButtons.insert(signature.begin(), signature.end());
            if (touches.size() >= depth || !seen.insert(signature).second) continue;
            std::vector<std::string> steps{std::string(kWait)};
            for (const ReachableButton& b : buttons) steps.push_back(b.path);
            for (const std::string& step : steps) {
                std::vector<std::string> next = touches;
                next.push_back(step);
                todo.push_back(std::move(next));
            }
        }
    }

    /// The gameplay scene at a level, past its count-down, on the store as it stands.
    LevelManager& enterRun(int level) {
        Prefs::setInt("CurrentLevel", level);
        engine.loadSceneImmediate(kSceneGameplay);
        frames(1);
        if (!LevelManager::instance) throw std::runtime_error("no LevelManager");
        advance(4.5);
        gameButtons();
        return *LevelManager::instance;
    }

    static void returningPlayer() {
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("FirstTime", 2);
        Prefs::setInt("isTutorial", 2);
        Prefs::setInt(LevelManager::_CURRENTMODE, 2);
    }

    /// Every button the walk found reachable, to show it got where it should.
    std::set<std::string> reachedButtons;
};

TEST_F(NoDeadEndTest, EveryScreenOfAFirstLaunchAndAReturningPlayerHasAWayOn) {
    // The splash of a first launch moves on to the menu by itself.
    engine.loadSceneImmediate(kSceneSplash);
    frames(1);
    for (int i = 0; i < 120 && scene() == kSceneSplash; ++i) {
        ASSERT_TRUE(waitForWayOn()) << "splash";
        advance(0.25);
    }
    ASSERT_EQ(scene(), kSceneMainMenu);

    // The remove-ads offer opens over whatever the menu shows a second after it starts,
    // and looks the same over every screen: it is walked on its own, and closed with its
    // own button for the walk of the screens beneath it.
    const auto menuWithOffer = [this] {
        engine.loadSceneImmediate(kSceneMainMenu);
        frames(2);
        advance(1.1);
    };
    const auto menu = [&] {
        menuWithOffer();
        gameButtons();
        if (Object* close = objectAtPath("MainMenu/Canvas/RemoveAdPanel/RemoveAdCloseButton");
            close && close->activeInHierarchy())
            touchObject(*close);
        frames(2);
    };
    walk("first launch: menu, the remove-ads offer", menuWithOffer, 1);
    walk("first launch: menu", menu, 3);
    returningPlayer();
    walk("menu", menu, 3);

    walk("loading", [this] {
        LoadingManager::Gameplayloading = true;
        engine.loadSceneImmediate(kSceneLoading);
        frames(1);
    }, 0);
    lowerRouteFlags();

    walk("level 3", [this] { enterRun(3); }, 2);
    walk("level 3 cleared", [this] {
        returningPlayer();
        enterRun(3).startLevelClear();
    }, 3);
    walk("level 3 failed", [this] { enterRun(3).LevelFailed(); }, 2);
    walk("endless over", [this] {
        Prefs::setInt(LevelManager::_CURRENTMODE, 1);
        enterRun(1).GameOver();
        Prefs::setInt(LevelManager::_CURRENTMODE, 2);
    }, 2);
    for (const char* panel : {"MainMenu/Canvas/SettingsPanel/CloseButton", "MainMenu/Canvas/LevelsPanel/StartButton",
                              "MainMenu/Canvas/RemoveAdPanel/RemoveAdCloseButton",
                              "MainMenu/Canvas/QuitPanel/QuitNoButton", "MainMenu/Canvas/ShopPanel/ShopCloseButton",
                              "Gameplay/Canvas/PausePanel/ResumeButton", "Gameplay/Canvas/LevelClearPanel/nextButton",
                              "Gameplay/Canvas/LevelClearPanel/TwoXRewardPanel/ClaimButton",
                              "Gameplay/Canvas/LevelFailPanel/RestartButton", "Gameplay/Canvas/LevelEndedPanel/HomeButton"})
        EXPECT_TRUE(reachedButtons.count(panel)) << "the walk never reached " << panel;
}

TEST_F(NoDeadEndTest, TheFirstClearOfAFirstLaunchLeavesTheClearScreenUsable) {
    walk("first launch: level 1 cleared", [this] {
        Prefs::resetForTests();
        lowerRouteFlags();
        LevelManager& lm = enterRun(1);
        // The tutorial's two prompts, answered with the lane buttons they point at.
        for (int step = 0; step < 240 && !(FTUEManager::instance && FTUEManager::instance->hasMovedLeft); ++step) {
            for (const auto& [hand, lane] : {std::pair{"FTUEHAND1", "RightButton"}, std::pair{"FTUEHAND2", "LeftButton"}}) {
                Object* prompt = objectAtPath(std::string("Gameplay/GameplayPanel/TutorialHands/") + hand);
                Object* button = objectAtPath(std::string("Gameplay/GameplayPanel/GameplayButtons/") + lane);
                if (prompt && prompt->activeInHierarchy() && button) touchObject(*button);
            }
            advance(0.25);
        }
        ASSERT_TRUE(FTUEManager::instance && FTUEManager::instance->hasMovedLeft) << "the tutorial's prompts came";
        ASSERT_EQ(Prefs::getInt("isTutorial"), 0);
        ASSERT_EQ(Prefs::getInt("dailyon"), 0);
        lm.startLevelClear();
    }, 3);
    EXPECT_EQ(Prefs::getInt("isTutorial"), 1) << "the first clear ever";
    EXPECT_TRUE(reachedButtons.count("Gameplay/Canvas/LevelClearPanel/nextButton")) << "NEXT under the first-time panel";
}

}  // namespace
}  // namespace lr::test
