#include "support/screen_walk.h"

#include "platform/core/reflect.h"
#include "platform/services/ad_network.h"
#include "platform/services/consent.h"
#include "platform/services/review.h"
#include "platform/services/service_overlay.h"
#include "vehicle/fuel_manager.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <stdexcept>

namespace lr::test {
namespace {

constexpr std::string_view kOverlay = "ServiceOverlay/";
// A step of the walk that touches nothing: the screen moves on by itself (a pop-up's
// seconds, a count-down) and what it shows then is walked too.
constexpr std::string_view kWait = "(5 s pass)";

bool inOverlay(const ReachableButton& b) { return std::string_view(b.path).starts_with(kOverlay); }

}  // namespace

ScreenWalkTest::ScreenWalkTest() {
    // A phone's services: the player closes ads and answers dialogs.
    AdNetwork::setAutoClose(false);
    ReviewService::setAutoComplete(false);
    ConsentService::setAutoAnswer(false);
    ServiceOverlay::install();
}

std::vector<ReachableButton> ScreenWalkTest::gameButtons() {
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

bool ScreenWalkTest::waitForWayOn() {
    const int start = scene();
    for (int step = 0; step <= 40; ++step) {
        if (scene() != start || !gameButtons().empty()) return true;
        advance(0.25);
    }
    return false;
}

void ScreenWalkTest::walk(const std::string& name, const std::function<void()>& enter, std::size_t depth) {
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
        const bool deeper = touches.size() < depth && seen.insert(signature).second;
        atScreen(where);
        if (!deeper) continue;
        std::vector<std::string> steps{std::string(kWait)};
        for (const ReachableButton& b : buttons) steps.push_back(b.path);
        for (const std::string& step : steps) {
            std::vector<std::string> next = touches;
            next.push_back(step);
            todo.push_back(std::move(next));
        }
    }
}

LevelManager& ScreenWalkTest::enterRun(int level) {
    Prefs::setInt("CurrentLevel", level);
    engine.loadSceneImmediate(kSceneGameplay);
    frames(1);
    if (!LevelManager::instance) throw std::runtime_error("no LevelManager");
    advance(4.5);
    // An ad on the way in, or a restart's shorter way, moves the count-down: the run is
    // under way once the fuel drains (an end before that would meet the count-down coming
    // up over the end screen, which no run can do).
    for (int i = 0; i < 40 && !(FuelManager::instance && FuelManager::instance->consumeFuel); ++i) {
        gameButtons();
        advance(0.25);
    }
    gameButtons();
    return *LevelManager::instance;
}

void ScreenWalkTest::returningPlayer() {
    Prefs::setInt("dailyon", 1);
    Prefs::setInt("FirstTime", 2);
    Prefs::setInt("isTutorial", 2);
    Prefs::setInt(LevelManager::_CURRENTMODE, 2);
}

void ScreenWalkTest::walkEveryScreen() {
    // The splash of a first launch moves on to the menu by itself.
    engine.loadSceneImmediate(kSceneSplash);
    frames(1);
    for (int i = 0; i < 120 && scene() == kSceneSplash; ++i) {
        if (!waitForWayOn()) {
            ADD_FAILURE() << "splash: no way on";
            return;
        }
        if (i % 4 == 0) atScreen("splash");
        advance(0.25);
    }
    if (scene() != kSceneMainMenu) {
        ADD_FAILURE() << "the splash did not open the menu";
        return;
    }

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
}

void ScreenWalkTest::walkFirstClear() {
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
        if (!(FTUEManager::instance && FTUEManager::instance->hasMovedLeft))
            throw std::runtime_error("the tutorial's prompts never came");
        if (Prefs::getInt("isTutorial") != 0 || Prefs::getInt("dailyon") != 0)
            throw std::runtime_error("the first run is not a first launch's");
        lm.startLevelClear();
    }, 3);
}

}  // namespace lr::test
