// The loading scene's routes, entered as the callers enter it: a flag, then scene 2.
// No services live here, so the routes run without ads; their waits and loads must
// not depend on them.
#include "shell/flow_world.h"

#include "run/level_manager.h"

namespace lr::test {
namespace {

class LoadingRouteTest : public FlowTest {
protected:
    void enterLoading() {
        engine.loadSceneImmediate(kSceneLoading);
        frames(1);
    }
};

struct Route {
    const char* name;
    bool* flag;
    double seconds;   // scaled seconds from entry to the load
    int nextScene;
    bool clearedAtOnce;
};

TEST_F(LoadingRouteTest, EachRouteWaitsItsTimeThenLoadsItsSceneAndConsumesItsFlag) {
    const Route routes[] = {
        {"Mainmenuloading", &LoadingManager::Mainmenuloading, 7, kSceneGameplay, true},
        {"Endlessloading", &LoadingManager::Endlessloading, 7, kSceneGameplay, false},
        {"Skiploading", &LoadingManager::Skiploading, 7, kSceneGameplay, true},
        {"Gameplayloading2", &LoadingManager::Gameplayloading2, 7, kSceneMainMenu, true},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        lowerRouteFlags();
        *r.flag = true;
        enterLoading();
        EXPECT_EQ(*r.flag, !r.clearedAtOnce);
        advance(r.seconds - 0.1);
        EXPECT_EQ(scene(), kSceneLoading);
        EXPECT_EQ(*r.flag, !r.clearedAtOnce) << "the endless route clears its flag only when it loads";
        advance(0.15);
        EXPECT_EQ(scene(), r.nextScene);
        EXPECT_FALSE(*r.flag);
    }
}

TEST_F(LoadingRouteTest, TheTutorialRouteMarksTheTutorialAsLeft) {
    LoadingManager::Gameplayloading2 = true;
    enterLoading();
    EXPECT_EQ(Prefs::getInt("isTutorial", -1), 2);
}

TEST_F(LoadingRouteTest, WaitsAreInScaledTime) {
    LoadingManager::Skiploading = true;
    enterLoading();
    engine.setTimeScale(0);
    advance(20);
    EXPECT_EQ(scene(), kSceneLoading);
    engine.setTimeScale(1);
    advance(7.05);
    EXPECT_EQ(scene(), kSceneGameplay);
}

TEST_F(LoadingRouteTest, WithNoFlagTheScreenStays) {
    enterLoading();
    advance(30);
    EXPECT_EQ(scene(), kSceneLoading);
    EXPECT_EQ(textOf("LoadingText"), "Loading...");
}

TEST_F(LoadingRouteTest, TheNextLevelRouteLoadsNothingItself) {
    LoadingManager::Gameplayloading = true;
    enterLoading();
    EXPECT_FALSE(LoadingManager::Gameplayloading);
    advance(30);
    EXPECT_EQ(scene(), kSceneLoading);
}

TEST_F(LoadingRouteTest, TheMenuFlagRunsBesideAnotherRouteAndTheOtherFlagsWaitTheirTurn) {
    // The menu's flag is tested on its own, so the next-level route runs as well.
    LoadingManager::Mainmenuloading = true;
    LoadingManager::Gameplayloading = true;
    enterLoading();
    EXPECT_FALSE(LoadingManager::Mainmenuloading);
    EXPECT_FALSE(LoadingManager::Gameplayloading);
    advance(7.1);
    EXPECT_EQ(scene(), kSceneGameplay);

    // Only the first of the others runs; a flag left set stays set for a later visit.
    lowerRouteFlags();
    LoadingManager::Skiploading = true;
    LoadingManager::Endlessloading = true;
    enterLoading();
    EXPECT_FALSE(LoadingManager::Skiploading);
    advance(7.1);
    EXPECT_EQ(scene(), kSceneGameplay);
    EXPECT_TRUE(LoadingManager::Endlessloading);
}

}  // namespace
}  // namespace lr::test
