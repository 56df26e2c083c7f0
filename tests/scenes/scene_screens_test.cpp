// What each scene puts on the screen, drawn offscreen at phone size: the splash, the
// loading screen, the menu and the run each show their own colours. Set
// LR_SCREENSHOT_DIR to keep the pictures.
#include "platform/frame/frame_draw_list.h"
#include "platform/render/render.h"
#include "platform/backends/software/software_renderer.h"
#include "shell/flow_world.h"

#include <cstdlib>
#include <filesystem>

namespace lr::test {
namespace {

class SceneScreenTest : public FlowTest {
protected:
    Rgba8 drawAndSample(const std::string& shotName, int x, int y) {
        DrawList dl;
        buildDrawList(dl);
        SoftwareRenderer r(540, 960);
        EXPECT_TRUE(r.ok()) << r.error();
        r.draw(dl);
        if (const char* dir = std::getenv("LR_SCREENSHOT_DIR")) {
            std::string error;
            EXPECT_TRUE(r.savePng((std::filesystem::path(dir) / shotName).string(), error)) << error;
        }
        return r.pixel(x, y);
    }
};

// Within a few steps of the scene's own colour (the renderer may round).
void expectNear(Rgba8 got, Rgba want, const char* where) {
    auto close = [](std::uint8_t g, float w) { return std::abs(int(g) - int(w * 255.f + 0.5f)) <= 3; };
    EXPECT_TRUE(close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b))
        << where << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
}

TEST_F(SceneScreenTest, EachSceneShowsItsOwnScreen) {
    engine.loadSceneImmediate(kSceneSplash);
    frames(2);
    expectNear(drawAndSample("splash.png", 20, 20), {0.13f, 0.45f, 0.85f, 1}, "splash sky");

    // With the daily rewards on, their panel opens over the menu.
    Prefs::setInt("dailyon", 0);
    engine.loadSceneImmediate(kSceneMainMenu);
    frames(2);
    expectNear(drawAndSample("menu.png", 20, 20), {0.13f, 0.45f, 0.85f, 1}, "menu background");

    engine.loadSceneImmediate(kSceneLoading);
    frames(2);
    expectNear(drawAndSample("loading.png", 20, 20), {0.07f, 0.10f, 0.20f, 1}, "loading background");

    Prefs::setInt("CurrentLevel", 3);
    engine.loadSceneImmediate(kSceneGameplay);
    frames(2);
    // Low on the screen, beside the car and below the objective's intro: the road near it.
    expectNear(drawAndSample("gameplay.png", 150, 800), {0.22f, 0.23f, 0.26f, 1}, "the road");
}

}  // namespace
}  // namespace lr::test
