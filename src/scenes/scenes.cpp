/*
 * Ties each scene index to a name and a builder function; only the function is handed to the
 * engine, so no scene is built here.
 */
#include "scenes/scenes.h"

#include "platform/core/engine.h"

namespace lr {

void buildSplashScene();
void buildMainMenuScene();
void buildLoadingScene();
void buildGameplayScene();

void registerScenes(Engine& engine) {
    engine.registerScene(kSceneSplash, "Splash", buildSplashScene);
    engine.registerScene(kSceneMainMenu, "MainMenu", buildMainMenuScene);
    engine.registerScene(kSceneLoading, "Loading", buildLoadingScene);
    engine.registerScene(kSceneGameplay, "Gameplay", buildGameplayScene);
}

}  // namespace lr
