// The small motion behaviours: sway and pulse ranges, steady turns, the pause, and the
// count-down slide-out.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "presentation/animation_manager.h"
#include "presentation/left_right_move.h"
#include "presentation/left_right_scale.h"
#include "presentation/rotate_around.h"
#include "support/world.h"

#include <algorithm>

namespace lr::test {
namespace {

class MotionTest : public WorldTest {};

TEST_F(MotionTest, TheSwayStaysWithinDeltaOfItsStartAndAStillAxisStaysStill) {
    Object& o = Object::create("Sway");
    o.transform.setLocalPosition({1, 2, 3});
    auto& m = o.addComponent<LeftRightMove>();
    m.Xspeed = 3;
    m.Yspeed = 0;
    m.Zspeed = 7;
    // The bounds start inside out, so the first sample replaces both.
    Vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 600; ++i) {
        engine.tick(1.0 / 60);
        lo = glm::min(lo, o.transform.localPosition());
        hi = glm::max(hi, o.transform.localPosition());
    }
    EXPECT_EQ(m.startPos, Vec3(1, 2, 3));
    // The test leaves delta at its default, and these bounds put it at 1.5 to each side, a full
    // sweep of 3. Asking for more than 2.9 shows that both ends are reached.
    EXPECT_GE(lo.x, 1 - 1.5f - 1e-4f);
    EXPECT_LE(hi.x, 1 + 1.5f + 1e-4f);
    EXPECT_GT(hi.x - lo.x, 2.9f);  // it really sweeps the whole range
    // A zero speed must give a zero offset, not merely a constant one: an axis parked at the end
    // of its swing would also be still, but away from 2.
    EXPECT_FLOAT_EQ(lo.y, 2);
    EXPECT_FLOAT_EQ(hi.y, 2);
    EXPECT_GT(hi.z - lo.z, 2.9f);
}

TEST_F(MotionTest, ThePulseScalesAroundItsStartScaleAndStopsWhilePaused) {
    Object& o = Object::create("Pulse");
    o.transform.setLocalScale(Vec3(2));
    auto& s = o.addComponent<LeftRightScale>();
    // Around a start scale of 2 this gives a range of 1.5 to 2.5.
    s.delta = 0.5f;
    s.Xspeed = s.Yspeed = s.Zspeed = 4;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 300; ++i) {
        engine.tick(1.0 / 60);
        lo = std::min(lo, o.transform.localScale().x);
        hi = std::max(hi, o.transform.localScale().x);
    }
    EXPECT_EQ(s.startScale, Vec3(2));
    EXPECT_GE(lo, 1.5f - 1e-4f);
    EXPECT_LE(hi, 2.5f + 1e-4f);
    EXPECT_GT(hi - lo, 0.95f);

    engine.setTimeScale(0);
    const Vec3 held = o.transform.localScale();
    advance(1);
    EXPECT_EQ(o.transform.localScale(), held);
}

TEST_F(MotionTest, TheTurnAddsItsRatePerStepOfGameTime) {
    Object& o = Object::create("Wheel");
    // The rate is in degrees per second, so a 0.02 s tick turns 1.8 degrees and 50 ticks make 90.
    // The small slack in the loop's limit keeps rounding in the summed time from adding another
    // tick, which would give 91.8.
    o.addComponent<RotateAround>().eular = Vec3(0, 90, 0);
    while (engine.time() < 1 - 1e-9) engine.tick(0.02);
    EXPECT_NEAR(wrapDegrees(o.transform.localEulerAngles().y), 90, 1e-2f);
    engine.setTimeScale(0);
    advance(1);
    EXPECT_NEAR(wrapDegrees(o.transform.localEulerAngles().y), 90, 1e-2f);
}

TEST_F(MotionTest, TheSlideOutMovesThePanelAndButtonAwayAndFadesTheBackground) {
    Object& canvas = Object::create("Canvas");
    canvas.addComponent<UiRoot>();
    Object& bg = Object::create("LevelStartMissionsPanelBGPanel", &canvas);
    auto& bgRect = bg.addComponent<UiRect>();
    auto& bgImage = bg.addComponent<UiImage>();
    Object& button = Object::create("EnableCountDownButton", &canvas);
    auto& buttonRect = button.addComponent<UiRect>();
    Object& host = Object::create("AnimationManager");
    auto& am = host.addComponent<AnimationManager>();
    am.LevelStartMissionsPanelBGPanel = &bgRect;
    am.LevelStartMissionsPanelBGPanelImage = &bgImage;
    am.EnableCountDownButton = &buttonRect;
    // The manager's instance is checked after one frame, with its handles already set.
    frames(1);
    EXPECT_EQ(AnimationManager::instance, &am);

    am.ShowEnableCountDownButtonAnimation();
    // The two moves end at different times: after 0.55 s the panel has arrived and its background
    // is clear, while the button is still short of 1000 and gets there by 1.05 s.
    advance(0.55);
    EXPECT_NEAR(bgRect.anchoredPosition.x, -1317, 1e-2f);
    EXPECT_NEAR(bgImage.alpha(), 0, 1e-4f);
    EXPECT_LT(buttonRect.anchoredPosition.x, 1000);
    advance(0.5);
    EXPECT_NEAR(buttonRect.anchoredPosition.x, 1000, 1e-2f);

    am.SetObject(&bg, false);
    EXPECT_FALSE(bg.activeSelf());
    am.SetObject(&bg, true);
    EXPECT_TRUE(bg.activeSelf());
    // A null object must be accepted, so callers may pass a handle that was never set.
    am.SetObject(nullptr, true);  // nothing to show: nothing happens

    host.destroy();
    // The instance is read a frame after the destroy call, by which time it must be null again.
    frames(1);
    EXPECT_EQ(AnimationManager::instance, nullptr);
}

}  // namespace
}  // namespace lr::test
