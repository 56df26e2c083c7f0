// Every parachuted letter must read at a glance from the game's camera: the drawn frame
// holds its letter, in white on a board dark enough for it, and nothing of the pickup
// (canopy, cords, frame) is drawn over the letter afterwards.
#include "platform/render/draw_list.h"
#include "platform/render/render.h"
#include "scenes/gameplay_letters.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <string>

namespace lr::test {
namespace {

class LetterLookTest : public WorldTest {
protected:
    LetterLookTest() {
        RenderSettings::reset();
        // Behind and above, looking down the road, as the car's camera does.
        Object& cam = Object::create("MainCamera");
        cam.transform.setPosition({0, 14, -22});
        cam.transform.setEulerAngles({30, 0, 0});
        cam.addComponent<Camera>();
    }
    ~LetterLookTest() override { RenderSettings::reset(); }
};

// Is (x, y) inside the convex quad of a command (either winding)?
bool inside(const DrawCmd& q, float x, float y) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const float ax = q.p[2 * i], ay = q.p[2 * i + 1];
        const float bx = q.p[2 * ((i + 1) % 4)], by = q.p[2 * ((i + 1) % 4) + 1];
        const float c = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        const int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
        if (s == 0) continue;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return true;
}

float luminance(const Rgba& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

TEST_F(LetterLookTest, EveryLetterIsDrawnLastOnADarkBoard) {
    for (int k = 0; k < 26; ++k) {
        const std::string letter(1, static_cast<char>('A' + k));
        SCOPED_TRACE(letter);
        Object& pickup = heli_templates::makeLetterPickup(nullptr, k);
        pickup.transform.setPosition({0, 0, 10});
        frames(1);

        const Visual* board = nullptr;
        for (const Visual* v : Visual::all())
            if (v->label == letter) board = v;
        ASSERT_NE(board, nullptr) << "no visual of the pickup carries its letter";
        EXPECT_LT(luminance(board->color), 0.35f) << "white letters need a dark board";

        DrawList dl;
        buildWorldDrawList(dl);
        int textAt = -1;
        for (std::size_t i = 0; i < dl.cmds().size(); ++i)
            if (dl.cmds()[i].kind == DrawKind::Text && dl.string(dl.cmds()[i].textIndex) == letter)
                textAt = static_cast<int>(i);
        ASSERT_GE(textAt, 0) << "the letter is not in the drawn frame";
        const DrawCmd& text = dl.cmds()[static_cast<std::size_t>(textAt)];
        EXPECT_GE(text.fontSize, 20.f) << "too small to read from the camera";
        const float cx = text.p[0] + text.p[2] * 0.5f, cy = text.p[1] + text.p[3] * 0.5f;
        for (std::size_t i = static_cast<std::size_t>(textAt) + 1; i < dl.cmds().size(); ++i) {
            const DrawCmd& c = dl.cmds()[i];
            EXPECT_FALSE(c.kind == DrawKind::Quad && c.color.a > 0.3f && inside(c, cx, cy))
                << "a part drawn after the letter covers it (command " << i << ")";
        }
        pickup.destroy();
        frames(1);
    }
}

}  // namespace
}  // namespace lr::test
