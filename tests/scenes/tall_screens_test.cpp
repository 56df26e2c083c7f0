// Phones from 9:16 to 9:21 held upright: the picture fills the whole screen (no bars),
// the reference space stays 1080 wide and grows in height, and what sits at the top or
// the bottom edge of a 9:16 screen sits at that edge of every taller one.
#include "platform/render/render.h"
#include "platform/render/screen.h"
#include "platform/backends/software/software_renderer.h"
#include "run/level_manager.h"
#include "shell/flow_world.h"

#include <map>

namespace lr::test {
namespace {

struct Shape {
    const char* name;
    int w, h;  // a phone's pixels, scaled down for the renderer
    float refHeight;
};
const Shape kShapes[] = {{"9:16", 360, 640, 1920.f}, {"9:19.5", 360, 780, 2340.f}, {"9:21", 360, 840, 2520.f}};

TEST(TallScreenTest, ThePictureFillsEveryPortraitShapeFrom9By16To9By21) {
    for (const Shape& s : kShapes) {
        Screen::setSize(s.w, s.h);
        EXPECT_FLOAT_EQ(Screen::refHeight(), s.refHeight) << s.name;
        DrawList dl;
        DrawCmd& clear = dl.push();
        clear.kind = DrawKind::Clear;
        clear.color = {0.2f, 0.6f, 0.4f, 1};
        SoftwareRenderer r(s.w, s.h);
        ASSERT_TRUE(r.ok()) << r.error();
        r.draw(dl);
        for (const auto& [x, y] : {std::pair{0, 0}, {s.w - 1, 0}, {s.w / 2, 2}, {0, s.h - 1}, {s.w - 1, s.h - 1}}) {
            const Rgba8 p = r.pixel(x, y);
            EXPECT_EQ(p.g, 153) << s.name << ": a bar at (" << x << ", " << y << ")";
        }
    }
    Screen::reset();
}

class TallSceneTest : public FlowTest {
protected:
    // Every drawn rect of the screens shown now, by object.
    static std::map<const Object*, Vec4> shownRects() {
        std::map<const Object*, Vec4> out;
        for (const Object* o : Engine::current().objects()) {
            const UiRect* rect = o->getComponent<UiRect>();
            if (!rect || !o->activeInHierarchy() || uiZeroScale(*o)) continue;
            const UiImage* img = o->getComponent<UiImage>();
            const UiText* text = o->getComponent<UiText>();
            const bool drawn = (img && img->color.a > 0.01f) || (text && !text->text.empty() && text->color.a > 0.01f);
            if (drawn) out[o] = rect->screenRect();
        }
        return out;
    }

    // What hugs the top or the bottom edge at 9:16 hugs it at every taller shape; what is
    // on a 9:16 screen is on the taller one.
    void expectEdgesFollow(const char* where) {
        // Nearer an edge than this: a bar, a heading or a button held to it.
        constexpr float kHug = 260;
        int atTop = 0, atBottom = 0;
        Screen::setSize(1080, 1920);
        const auto base = shownRects();
        ASSERT_FALSE(base.empty()) << where;
        for (const Shape& s : kShapes) {
            Screen::setSize(s.w, s.h);
            const float H = Screen::refHeight();
            const auto now = shownRects();
            for (const auto& [o, r0] : base) {
                const auto found = now.find(o);
                if (found == now.end()) continue;
                const Vec4 r = found->second;
                const float top0 = r0.y, bottom0 = 1920 - (r0.y + r0.w);
                if (r0.w >= 1900) {  // a backdrop: it covers the taller screen too
                    EXPECT_LE(r.y, 0.5f) << where << " " << s.name << ": " << o->path() << " stops short of the top";
                    EXPECT_GE(r.y + r.w, H - 0.5f) << where << " " << s.name << ": " << o->path()
                                                   << " stops short of the bottom";
                    continue;
                }
                if (top0 >= 0 && top0 < kHug) {
                    ++atTop;
                    EXPECT_NEAR(r.y, top0, 1) << where << " " << s.name << ": " << o->path() << " left the top edge";
                }
                if (bottom0 >= 0 && bottom0 < kHug) {
                    ++atBottom;
                    EXPECT_NEAR(H - (r.y + r.w), bottom0, 1)
                        << where << " " << s.name << ": " << o->path() << " left the bottom edge";
                }
                if (top0 >= 0 && bottom0 >= 0) {
                    EXPECT_TRUE(r.y >= -0.5f && r.y + r.w <= H + 0.5f)
                        << where << " " << s.name << ": " << o->path() << " goes off the screen";
                }
            }
        }
        EXPECT_GT(atTop, 0) << where << ": nothing at the top edge to follow";
        EXPECT_GT(atBottom, 0) << where << ": nothing at the bottom edge to follow";
        Screen::reset();
    }
};

TEST_F(TallSceneTest, TheMenuAndTheRunKeepTheirEdgesOnTallScreens) {
    Prefs::setInt("dailyon", 1);
    Prefs::setInt("FirstTime", 2);
    engine.loadSceneImmediate(kSceneMainMenu);
    advance(0.5);
    expectEdgesFollow("menu");

    LevelManager::isrestart = false;
    engine.loadSceneImmediate(kSceneGameplay);
    advance(5);  // through the intro and the count-down
    expectEdgesFollow("run");
}

}  // namespace
}  // namespace lr::test
