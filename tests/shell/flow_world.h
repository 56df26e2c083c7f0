#pragma once
// A world with the four real scenes registered, an empty in-memory store and the
// loading route flags down, for tests that walk the scenes as the player does.
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "run/ftue_manager.h"
#include "run/level_manager.h"
#include "scenes/scenes.h"
#include "shell/loading_manager.h"
#include "support/world.h"

#include <stdexcept>
#include <string>

namespace lr::test {

inline void lowerRouteFlags() {
    // The tutorial's scale lasts the process, as the loading flags do; a test that left
    // a prompt behind must not slow the next one's scenes a thousandfold.
    FTUEManager::MytimeScale = 1;
    LoadingManager::Mainmenuloading = false;
    LoadingManager::Endlessloading = false;
    LoadingManager::Gameplayloading = false;
    LoadingManager::Skiploading = false;
    LoadingManager::Gameplayloading2 = false;
}

/// The referent of a handle; throws (failing the test) when it is gone.
template <class T>
T& live(const Weak<T>& w) {
    T* p = w.get();
    if (!p) throw std::runtime_error("a handle the test needs is empty");
    return *p;
}

class FlowTest : public WorldTest {
protected:
    FlowTest() {
        Prefs::resetForTests();
        lowerRouteFlags();
        registerScenes(engine);
    }
    ~FlowTest() override {
        lowerRouteFlags();
        Prefs::resetForTests();
    }

    int scene() const { return engine.activeSceneIndex(); }

    /// A returning player's store set for a campaign run of `level`: the daily panel and
    /// the tutorial done, no restart pending. 37 is a long drive with no tank of its own,
    /// so neither a clear nor a permanent tank cuts into what a test watches.
    void prepareCampaignRun(int level = 37) {
        Prefs::setInt("dailyon", 1);
        Prefs::setInt("FirstTime", 2);
        Prefs::setInt("CurrentMode", 2);
        Prefs::setInt("CurrentLevel", level);
        LevelManager::isrestart = false;
    }

    /// The only live object with this name; fails the test when there is none.
    Object& only(const std::string& name) {
        auto all = engine.findAll(name);
        EXPECT_EQ(all.size(), 1u) << name;
        if (all.empty()) throw std::runtime_error("no object " + name);
        return *all.front();
    }
    /// The text of the only live object with this name.
    std::string textOf(const std::string& name) {
        const UiText* t = only(name).getComponent<UiText>();
        return t ? t->text : "<no text>";
    }
    /// Taps a button by object name and expects it to be taken.
    void tapOn(const std::string& name) {
        EXPECT_EQ(UiInput::tap(only(name)), TapRefusal::None) << name;
    }
};

}  // namespace lr::test
