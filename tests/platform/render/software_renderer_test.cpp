#include "platform/backends/software/software_renderer.h"

#include "platform/render/render.h"
#include "support/world.h"

#include <SDL_image.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>

namespace lr {
namespace {

DrawCmd rect(float x, float y, float w, float h, Rgba c) {
    DrawCmd q;
    q.kind = DrawKind::Quad;
    q.color = c;
    const float p[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    std::copy(p, p + 8, q.p);
    return q;
}

TEST(SoftwareRendererTest, DrawsQuadsAndTextIntoPixelsWithLetterbox) {
    // 600 x 600 holds a 1080 x 1920 screen as a 337.5 x 600 column: bars left and right.
    SoftwareRenderer r(600, 600);
    ASSERT_TRUE(r.ok()) << r.error();
    DrawList dl;
    DrawCmd clear;
    clear.kind = DrawKind::Clear;
    clear.color = {0, 0, 1, 1};
    dl.add(clear);
    dl.add(rect(0, 0, 540, 960, {1, 0, 0, 1}));          // top-left quarter of the screen
    dl.add(rect(540, 960, 540, 960, {0, 1, 0, 0.5f}));   // half-transparent over blue
    DrawCmd text;
    text.kind = DrawKind::Text;
    text.color = {1, 1, 1, 1};
    text.fontSize = 200;
    text.p[0] = 0;
    text.p[1] = 1300;
    text.p[2] = 1080;
    text.p[3] = 300;
    text.textIndex = dl.addString("WWWW");
    dl.add(text);
    r.draw(dl);

    const int left = static_cast<int>((600 - 1080 * (600.0 / 1920)) / 2);  // 131
    auto near = [](std::uint8_t v, int want) { return std::abs(int(v) - want) <= 3; };
    const Rgba8 bar = r.pixel(10, 300);
    EXPECT_TRUE(near(bar.r, 0) && near(bar.g, 0) && near(bar.b, 0)) << "letterbox bars are black";
    const Rgba8 red = r.pixel(left + 40, 60);
    EXPECT_TRUE(near(red.r, 255) && near(red.g, 0) && near(red.b, 0));
    const Rgba8 blue = r.pixel(left + 40, 400);
    EXPECT_TRUE(near(blue.b, 255) && near(blue.r, 0));
    const Rgba8 mix = r.pixel(600 - left - 40, 400);
    EXPECT_TRUE(near(mix.g, 128) && near(mix.b, 127)) << int(mix.g) << "," << int(mix.b);

    // Some white text pixels appear in the text band, none outside it.
    int white = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = left; x < 600 - left; ++x) {
            const Rgba8 p = r.pixel(x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) {  // NOLINT
                ++white;
                EXPECT_GE(y, 1300 * 600 / 1920 - 2);
                EXPECT_LE(y, 1600 * 600 / 1920 + 2);
            }
        }
    EXPECT_GT(white, 200);
}

// Where one text command's ink lands: its bounding box in reference units and the
// number of separate bands of inked rows (one per drawn line).
struct Ink {
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    int bands = 0;
};

Ink drawText(const std::string& s, float fontSize, float x, float y, float w, float h) {
    SoftwareRenderer r(540, 960);  // half the reference size: one pixel is two units
    EXPECT_TRUE(r.ok()) << r.error();
    DrawList dl;
    DrawCmd clear;
    clear.kind = DrawKind::Clear;
    clear.color = {0, 0, 0, 1};
    dl.add(clear);
    DrawCmd text;
    text.kind = DrawKind::Text;
    text.color = {1, 1, 1, 1};
    text.fontSize = fontSize;
    text.p[0] = x;
    text.p[1] = y;
    text.p[2] = w;
    text.p[3] = h;
    text.textIndex = dl.addString(s);
    dl.add(text);
    r.draw(dl);
    Ink ink;
    bool inBand = false;
    for (int py = 0; py < 960; ++py) {
        bool any = false;
        for (int px = 0; px < 540; ++px)
            if (r.pixel(px, py).r > 100) {
                any = true;
                ink.left = std::min(ink.left, px * 2.f);
                ink.right = std::max(ink.right, px * 2.f + 2);
                ink.top = std::min(ink.top, py * 2.f);
                ink.bottom = std::max(ink.bottom, py * 2.f + 2);
            }
        if (any && !inBand) ++ink.bands;
        inBand = any;
    }
    return ink;
}

TEST(SoftwareRendererTest, TextFitsItsRectLineByLine) {
    struct Case {
        const char* text;
        float fontSize, x, y, w, h;
        int lines;
    };
    const Case cases[] = {
        {"WATCH VIDEO\nTO UNLOCK", 60, 140, 400, 800, 300, 2},  // room enough: two lines at full size
        {"WWWWWWWWWWWWWWWWWWWW", 120, 340, 800, 400, 200, 1},    // far too wide: shrinks to the width
        {"ONE\nTWO\nTHREE\nFOUR", 200, 240, 600, 600, 300, 4},   // far too tall: shrinks to the height
        {"W\n\nW", 80, 0, 1200, 1080, 400, 2},                  // an empty line keeps its space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Ink ink = drawText(c.text, c.fontSize, c.x, c.y, c.w, c.h);
        EXPECT_EQ(ink.bands, c.lines);
        EXPECT_GE(ink.left, c.x - 2);
        EXPECT_LE(ink.right, c.x + c.w + 2);
        EXPECT_GE(ink.top, c.y - 2);
        EXPECT_LE(ink.bottom, c.y + c.h + 2);
        // Centred both ways (glyph bearings leave a few units of slack).
        EXPECT_NEAR((ink.left + ink.right) * 0.5f, c.x + c.w * 0.5f, 12);
        EXPECT_NEAR((ink.top + ink.bottom) * 0.5f, c.y + c.h * 0.5f, 0.08f * c.h + 8);
    }
    // A text that fits keeps its size: the two lines of the first case stand a font's height apart.
    const Ink roomy = drawText("WATCH VIDEO\nTO UNLOCK", 60, 140, 400, 800, 300);
    EXPECT_GT(roomy.bottom - roomy.top, 100);
    const Ink wide = drawText("WWWWWWWWWWWWWWWWWWWW", 120, 340, 800, 400, 200);
    EXPECT_GT(wide.right - wide.left, 360) << "shrunk to the width, not below it";
}

class ScreenshotTest : public test::WorldTest {};

TEST_F(ScreenshotTest, WritesAPngOfTheRequestedSizeThatReadsBack) {
    Object& camObj = Object::create("Main Camera");
    camObj.transform.setPosition({0, 6, -10});
    camObj.transform.setLocalEulerAngles({20, 0, 0});
    camObj.addComponent<Camera>().backgroundColor = {0.2f, 0.6f, 0.2f, 1};
    Object& car = Object::create("PlayerCar");
    car.transform.setPosition({0, 0, 8});
    auto& v = car.addComponent<Visual>();
    v.color = {0.9f, 0.1f, 0.1f, 1};
    v.size = {1.6f, 1, 3};
    v.label = "PlayerCar";
    engine.tick(1.0 / 60);

    const auto path = (std::filesystem::temp_directory_path() / "lr_screenshot_test.png").string();
    std::string error;
    ASSERT_TRUE(saveScreenshotPng(path, 270, 480, error)) << error;
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 270);
    EXPECT_EQ(s->h, 480);
    SDL_FreeSurface(s);
    std::remove(path.c_str());

    EXPECT_FALSE(saveScreenshotPng(path, 0, 480, error));
    EXPECT_NE(error.find("out of range"), std::string::npos);
    EXPECT_FALSE(saveScreenshotPng("/nonexistent-dir/x.png", 100, 100, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace lr
