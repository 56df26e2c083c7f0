/*
 * Puts up a screen with a title, a caption and the shared loading bar, then creates a
 * LoadingManager on an object of its own, outside the screen, so hiding the screen leaves it
 * running.
 */
#include "platform/core/engine.h"
#include "scenes/loading_bar_widget.h"
#include "scenes/scene_widgets.h"
#include "shell/loading_manager.h"

namespace lr {

using namespace scene;

void buildLoadingScene() {
    Object& screen = makeScreen("LoadingScreen", 0);
    makeImage("Background", screen, Place::fill(), colours::kNight);
    makeText("Title", screen, Place::centre({0, 420}, {1000, 200}), "Lane Rush", 130, colours::kWhite);
    makeText("LoadingText", screen, Place::centre({0, 0}, {900, 120}), "Loading...", 80, colours::kAmber);
    buildLoadingBar(screen);

    Object::create("LoadingManager").addComponent<LoadingManager>();
}

}  // namespace lr
