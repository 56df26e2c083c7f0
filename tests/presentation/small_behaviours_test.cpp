// The small display behaviours: the gloss sweep on real time, the road clamp and the
// centre line, the rigid follow, the alpha pulse, the texture scroll, the icon on a
// bar's edge, and what a pause stops.
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "presentation/clamp_x_position.h"
#include "presentation/fix_x_position.h"
#include "presentation/follow_position.h"
#include "presentation/gloss_time_script.h"
#include "presentation/left_right_fade.h"
#include "presentation/level_clear_panel.h"
#include "presentation/moving_arrow.h"
#include "presentation/progress_follow_icon.h"
#include "support/world.h"

#include <algorithm>
#include <memory>
#include <set>

namespace lr::test {
namespace {

class SmallBehaviourTest : public WorldTest {};

TEST_F(SmallBehaviourTest, TheGlossClimbsOnRealTimeShowsOneValuePast2Point5ThenLoopsFrom0Point95) {
    auto owned = std::make_shared<Material>();
    // The component holds the same material through the shared pointer, so this reference sees
    // each value it writes.
    const Material& mat = *owned;
    auto& g = Object::create("Gloss").addComponent<GlossTimeScript>();
    g.glossMaterial = owned;
    engine.setTimeScale(0);  // real time drives it
    float seenMax = 0, seenMinAfterWrap = 10;
    bool wrapped = false;
    for (int i = 0; i < 2000; ++i) {  // 200 s of real time
        // The time only climbs between wraps, so a drop across one tick marks the wrap.
        const float before = g.glossTime;
        engine.tick(0.1);
        const float shown = mat.getFloat("_GlossTime");
        seenMax = std::max(seenMax, shown);
        if (g.glossTime < before) {
            wrapped = true;
            // The material is written before the time is set back, so on this frame the two
            // disagree.
            EXPECT_GT(shown, 2.5f);  // the material kept the value past the edge for that frame
            EXPECT_FLOAT_EQ(g.glossTime, 0.95f);
            // At 0.02 per second a 0.1 s tick adds 0.002, so a climb from 0 to 2.5 takes about
            // 1250 ticks; 1240 leaves a little slack.
            if (i < 1240) ADD_FAILURE() << "wrapped before 2.5 at frame " << i;
        } else if (wrapped) {
            // The wrapping frame itself is left out, since it still shows the value past the edge.
            seenMinAfterWrap = std::min(seenMinAfterWrap, shown);
        }
    }
    EXPECT_TRUE(wrapped);
    // The overshoot is at most one tick's step, 0.002, plus rounding.
    EXPECT_LT(seenMax, 2.5f + 0.1f * 0.02f + 1e-4f);
    EXPECT_GE(seenMinAfterWrap, 0.95f);
}

TEST_F(SmallBehaviourTest, TheClampPutsTheObjectBackOnTheRoadAndLeavesTheEdgesAlone) {
    const struct {
        // The road runs from -6 to 6. Values on the edge or inside must come back unchanged, and y
        // and z are never touched.
        float x, after;
    } cases[] = {{6.5f, 6}, {6, 6}, {-7, -6}, {-6, -6}, {2.5f, 2.5f}};
    for (const auto& c : cases) {
        Object& o = Object::create("Clamped");
        o.transform.setPosition({c.x, 1, 9});
        o.addComponent<ClampXPosition>();
        frames(2);
        EXPECT_EQ(o.transform.position(), Vec3(c.after, 1, 9)) << c.x;
        o.destroy();
    }
}

TEST_F(SmallBehaviourTest, TheCentreLineHoldsLocalXAndTheDrawStaysWithinFiveLanes) {
    Object& parent = Object::create("Parent");
    // With the parent at x = 3, holding local x at 0 differs from holding world x at 0, so the two
    // cannot be confused.
    parent.transform.setPosition({3, 0, 0});
    Object& o = Object::create("Fixed", &parent);
    o.transform.setLocalPosition({2, 4, 5});
    auto& f = o.addComponent<FixXPosition>();
    frames(2);
    EXPECT_EQ(o.transform.localPosition(), Vec3(0, 4, 5));
    std::set<int> drawn;
    // Two hundred draws from five values must repeat, so the draw is not unique across calls. If
    // the draws are even, the chance of missing a value is about 2 in 10^19.
    for (int i = 0; i < 200; ++i) drawn.insert(f.GetRandomUniquenumber());
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(SmallBehaviourTest, TheFollowerSitsAtItsOffsetFromTheTargetEveryFrame) {
    Object& target = Object::create("Target");
    auto& f = Object::create("Follower").addComponent<FollowPosition>();
    f.target = Weak<Object>(&target);
    f.offset = {0, 2, -5};
    target.transform.setPosition({3, 0, 40});
    frames(1);
    // The target at (3, 0, 40) plus the offset (0, 2, -5) gives (3, 2, 35).
    EXPECT_EQ(f.transform().position(), Vec3(3, 2, 35));
    target.destroy();
    frames(2);  // a lost target leaves it where it was
    EXPECT_EQ(f.transform().position(), Vec3(3, 2, 35));
}

TEST_F(SmallBehaviourTest, TheFadeFollowsACosineOfGameTimeNegativesIncludedAndStopsWhilePaused) {
    Object& still = Object::create("Still");
    auto& stillImage = still.addComponent<UiImage>();
    // Left at its default speed, this fade must hold alpha at 1, the cosine of zero.
    still.addComponent<LeftRightFade>();
    Object& pulse = Object::create("Pulse");
    auto& image = pulse.addComponent<UiImage>();
    auto& fade = pulse.addComponent<LeftRightFade>();
    fade.Xspeed = 2;
    float lowest = 1;
    for (int i = 0; i < 200; ++i) {
        engine.tick(1.0 / 60);
        lowest = std::min(lowest, image.alpha());
        EXPECT_FLOAT_EQ(stillImage.alpha(), 1);
    }
    // The alpha is not clamped at 0: the cosine's negative half reaches the image as it is.
    EXPECT_LT(lowest, -0.9f);
    // The fade was given no image, so it has to find the one on its own object.
    EXPECT_EQ(fade.image.get(), &image);
    engine.setTimeScale(0);
    const float held = image.alpha();
    advance(2);
    EXPECT_FLOAT_EQ(image.alpha(), held);
}

TEST_F(SmallBehaviourTest, TheArrowScrollsItsOwnCopyOfASharedMaterial) {
    auto shared = std::make_shared<Material>();
    const Material& sharedMat = *shared;
    Object& arrow = Object::create("Arrow");
    arrow.addComponent<Visual>().sharedMaterial = shared;
    Object& other = Object::create("Other");
    Visual& otherBody = other.addComponent<Visual>();
    otherBody.sharedMaterial = shared;
    auto& m = arrow.addComponent<MovingArrow>();
    advance(1);
    const double t = Time::timeAsDouble();
    // The arrow scrolls a private copy; writing to the shared material would move the texture on
    // the other object as well.
    const Material* copy = m.arrowScrollMaterial.get();
    ASSERT_NE(copy, nullptr);
    const Vec2 off = copy->getTextureOffset("_MainTex");
    // At 3 units per second a tolerance of 0.07 allows the offset to lag the clock by about 0.023
    // s.
    EXPECT_NEAR(off.x, -3 * t, 0.07);  // as of the last physics step
    EXPECT_NEAR(off.y, -3 * t, 0.07);
    EXPECT_EQ(sharedMat.getTextureOffset("_MainTex"), Vec2(0, 0));
    EXPECT_EQ(otherBody.sharedMaterial.get(), &sharedMat);
}

TEST_F(SmallBehaviourTest, TheIconRidesOnTheBarsEdgeAtItsUpperAnchorsHeight) {
    Object& bar = Object::create("Bar");
    auto& fill = bar.addComponent<UiImage>();
    Object& icon = Object::create("Icon");
    auto& rect = icon.addComponent<UiRect>();
    rect.anchorMin = {0.1f, 0.2f};
    rect.anchorMax = {0.3f, 0.7f};
    rect.anchoredPosition = {12, -4};
    auto& follow = Object::create("Follow").addComponent<ProgressFollowIcon>();
    follow.fillAmountImage = Weak<UiImage>(&fill);
    follow.edgeRect = Weak<UiRect>(&rect);
    fill.setFillAmount(0.4f);
    frames(1);
    // Both anchors collapse to one point: x is the fill amount 0.4 and y the old upper anchor's
    // 0.7. The lower anchor's 0.2 is dropped, and the zeroed offset puts the icon exactly on that
    // point.
    EXPECT_EQ(rect.anchorMin, Vec2(0.4f, 0.7f));
    EXPECT_EQ(rect.anchorMax, Vec2(0.4f, 0.7f));
    EXPECT_EQ(rect.anchoredPosition, Vec2(0, 0));
    EXPECT_FLOAT_EQ(follow.fillAmount, 0.4f);
}

TEST_F(SmallBehaviourTest, ThePanelsPublishThemselvesWhileTheyLive) {
    Object& o = Object::create("LevelClearPanel");
    auto& p = o.addComponent<LevelClearPanel>();
    auto& clamp = o.addComponent<ClampXPosition>();
    frames(1);
    EXPECT_EQ(LevelClearPanel::instance, &p);
    EXPECT_EQ(ClampXPosition::instance, &clamp);
    o.destroy();
    // Both components share one object, so a single destroy must clear both instances by the next
    // frame.
    frames(1);
    EXPECT_EQ(LevelClearPanel::instance, nullptr);
    EXPECT_EQ(ClampXPosition::instance, nullptr);
}

}  // namespace
}  // namespace lr::test
