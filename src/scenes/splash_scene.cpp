#include "platform/core/engine.h"
#include "scenes/app_services.h"
#include "scenes/loading_bar_widget.h"
#include "scenes/scene_widgets.h"
#include "shell/splash_screen.h"

namespace lr {

using namespace scene;

namespace {
// The splash artwork: a sky-blue screen with the game's name over a strip of road.
Object& buildSplashImage() {
    Object& screen = makeScreen("SplashImage", 0);
    screen.setActive(false);  // the controller shows it when the splash starts
    makeImage("Background", screen, Place::fill(), colours::kSky);
    makeImage("Grass", screen, Place{{0, 0}, {1, 0.32f}, {0, 0}, {0, 0}}, colours::kGrass);
    UiImage& road = makeImage("Road", screen, Place{{0.2f, 0}, {0.8f, 0.32f}, {0, 0}, {0, 0}}, colours::kAsphalt);
    for (int i = 0; i < 4; ++i)
        makeImage("LaneMark", road.gameObject(),
                  Place::at({0.2f + 0.2f * static_cast<float>(i), 0.5f}, {0, 0}, {14, 160}), colours::kWhite);
    // A player's car on the road, seen from above: wheels, body, glass and a stripe.
    Object& car = makePanel("Car", road.gameObject(), Place::at({0.5f, 0.5f}, {0, -20}, {150, 260}));
    for (const Vec2 w : {Vec2(-78, 70), Vec2(78, 70), Vec2(-78, -75), Vec2(78, -75)})
        makeImage("Wheel", car, Place::centre(w, {26, 60}), colours::kInk);
    makeImage("Body", car, Place::fill(), colours::kRed);
    makeImage("Windscreen", car, Place::centre({0, 45}, {120, 55}), Rgba{0.55f, 0.80f, 0.95f, 1});
    makeImage("RearWindow", car, Place::centre({0, -85}, {110, 35}), Rgba{0.55f, 0.80f, 0.95f, 1});
    makeImage("Stripe", car, Place::centre({0, -20}, {22, 240}), colours::kWhite);
    makeText("Title", screen, Place::centre({0, 300}, {1000, 260}), "Lane Rush", 190, colours::kWhite);
    makeText("Tagline", screen, Place::centre({0, 130}, {1000, 90}), "five lanes, one road", 58, colours::kAmber);
    // Starts filling when the controller shows the image; the splash ends before 80 %.
    buildLoadingBar(screen);
    return screen;
}
}  // namespace

void buildSplashScene() {
    buildAppServices();
    Object& image = buildSplashImage();
    Object& controller = Object::create("SplashScreen");
    auto& splash = controller.addComponent<SplashScreen>();
    splash.SplashImage = Weak<Object>(&image);
}

}  // namespace lr
