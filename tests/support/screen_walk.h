#pragma once
// A walk of every screen the game shows, from a first launch's splash through the real
// scenes: each screen opened the way the game opens it (its button, or the controller
// operation the game calls), the ads and dialogs on the way closed or declined with
// their own buttons. Tests that look at every screen derive from it and hear each one
// reached in atScreen().
#include "app/screen_buttons.h"
#include "run/level_manager.h"
#include "shell/flow_world.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lr::test {

class ScreenWalkTest : public FlowTest {
protected:
    ScreenWalkTest();

    /// The game's own reachable buttons, after the ads and dialogs over them are gone.
    std::vector<ReachableButton> gameButtons();

    /// Runs until the screen offers a button or another scene has loaded; false when
    /// neither happens within 10 s.
    bool waitForWayOn();

    /// Walks every screen reachable from the one `enter` brings up, `depth` steps deep
    /// (a touch, or 5 s passing), each screen once; a step that loads another scene ends
    /// its branch. A screen with no way on within 10 s fails the test.
    void walk(const std::string& name, const std::function<void()>& enter, std::size_t depth);

    /// The gameplay scene at a level, past its count-down, on the store as it stands.
    LevelManager& enterRun(int level);
    static void returningPlayer();

    /// The splash of a first launch, the menu of a first launch and of a returning
    /// player, the loading scene, a level run, its clear, its failure and an endless
    /// run's end.
    void walkEveryScreen();
    /// A first launch's first level, tutorial prompts answered, then its first clear.
    void walkFirstClear();

    /// Each screen the walk reaches, at the moment it offers its buttons (the services'
    /// screens closed), with the walk's name for it ("menu > MainMenu/Canvas/...").
    /// What it does to the screen does not reach the walk, which replays every branch.
    virtual void atScreen(const std::string& where) { (void)where; }

    /// Every button the walk found reachable, to show it got where it should.
    std::set<std::string> reachedButtons;
};

}  // namespace lr::test
