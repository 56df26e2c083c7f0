#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "run/level_manager.h"
#include "scenes/scene_widgets.h"

namespace lr {

using namespace scene;

void buildGameplayScene() {
    Object& root = Object::create("Gameplay");
    auto& level = root.addComponent<LevelManager>();

    Object& screen = makeScreen("Canvas", 0, &root);
    makeImage("Grass", screen, Place::fill(), colours::kGrass);
    UiImage& road = makeImage("Road", screen, Place{{0.12f, 0}, {0.88f, 1}, {0, 0}, {0, 0}}, colours::kAsphalt);
    for (int lane = 1; lane < 5; ++lane)
        for (int dash = 0; dash < 8; ++dash)
            makeImage("LaneMark", road.gameObject(),
                      Place::at({0.2f * static_cast<float>(lane), 0.0625f + 0.125f * static_cast<float>(dash)},
                                {0, 0}, {12, 120}),
                      colours::kWhite);

    const bool endless = Prefs::getInt(LevelManager::_CURRENTMODE) == 1;
    Object& banner = makePanel("TopBar", screen, Place{{0, 1}, {1, 1}, {0, -110}, {0, 220}});
    makeImage("Backdrop", banner, Place::fill(), colours::kInk);
    makeText("ModeTitle", banner, Place::centre({-80, 0}, {560, 120}), endless ? "Endless" : "Level", 80,
             colours::kWhite);
    UiText& number = makeText("LevelNo", banner, Place::centre({190, 0}, {200, 120}), "", 80, colours::kAmber);
    if (endless) number.gameObject().setActive(false);
    level.levelNo = &number;
    makeButton("HomeButton", banner, Place::at({1, 0.5f}, {-130, 0}, {220, 140}), "HOME", colours::kRed,
               [&level] { level.Home(); }, &level);
}

}  // namespace lr
