/*
 * Drives the UI tweens through simulated time and checks the values they write to widgets at
 * chosen moments. Each test builds a small widget tree under a root, starts tweens that share one
 * owner component, and steps the clock with advance before reading the widget back. Checks part
 * way through allow a tolerance, while a tweened value read after its end must equal the target
 * exactly.
 */
#include "platform/ui/ui_tweens.h"
#include "ui_fixture.h"

namespace lr::test {
namespace {

struct Owner : Component {};

class UiTweensTest : public UiTest {
protected:
    // The owner sits on an object apart from the widgets, so destroying a widget leaves it alive.
    UiTweensTest() : owner(Object::create("owner").addComponent<Owner>()) {}
    Owner& owner;
};

TEST_F(UiTweensTest, FadeAndFillFollowTheDefaultLinearCurve) {
    Object& root = makeRoot("root").gameObject();
    UiRect& r = makeRect("bar", &root, {100, 10});
    auto& img = r.gameObject().addComponent<UiImage>();
    auto& text = r.gameObject().addComponent<UiText>();
    img.setFillAmount(0);
    tween::fillAmount(owner, img, 1, 13);
    tween::fade(owner, img, 0, 2);
    tween::fade(owner, text, 0.5f, 2);
    advance(1.0);
    EXPECT_NEAR(img.alpha(), 0.5f, 0.02f);
    EXPECT_NEAR(text.alpha(), 0.75f, 0.02f);
    // This brings the total to 10.4 s of the 13 s fill, and 10.4 / 13 = 0.8.
    advance(10.4 - 1.0);
    EXPECT_NEAR(img.fillAmount(), 0.8f, 0.01f);
    advance(3);
    EXPECT_EQ(img.fillAmount(), 1.f);
    EXPECT_EQ(img.alpha(), 0.f);
}

TEST_F(UiTweensTest, AnchoredPositionMovesPerAxisAndShakesBackToStart) {
    Object& root = makeRoot("root").gameObject();
    UiRect& r = makeRect("WordComplete", &root, {100, 100}, {5, 7});
    tween::anchorPosX(owner, r, -600, 1);
    advance(1.05);
    EXPECT_EQ(r.anchoredPosition, Vec2(-600, 7));
    tween::anchorPosY(owner, r, 0, 0.5f);
    advance(0.55);
    EXPECT_EQ(r.anchoredPosition, Vec2(-600, 0));
    tween::anchorPos(owner, r, {10, 20}, 1);
    // Half way from -600 to 10 is -295.
    advance(0.5);
    EXPECT_NEAR(r.anchoredPosition.x, -295, 10);
    advance(0.55);
    EXPECT_EQ(r.anchoredPosition, Vec2(10, 20));

    bool moved = false;
    tween::shakeAnchorPos(owner, r, 0.25f, {10, 15}, 25, 90, false, true).onUpdate([&] {
        moved = moved || r.anchoredPosition != Vec2(10, 20);
    });
    advance(0.3);
    EXPECT_TRUE(moved);
    EXPECT_EQ(r.anchoredPosition, Vec2(10, 20));
}

TEST_F(UiTweensTest, ATweenDiesWithItsWidgetWithoutCompleting) {
    Object& root = makeRoot("root").gameObject();
    UiRect& r = makeRect("panel", &root, {100, 100});
    auto& img = r.gameObject().addComponent<UiImage>();
    bool completed = false;
    tween::fade(owner, img, 0, 1).onComplete([&] { completed = true; });
    advance(0.2);
    // The owner lives on and 1.7 s pass in all, longer than the 1 s fade, so the missing
    // completion comes from the widget's end.
    r.gameObject().destroy();
    advance(1.5);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tween::liveCount(), 0u);
}

TEST_F(UiTweensTest, ScrollTweenReachesAClampedTarget) {
    Object& root = makeRoot("root").gameObject();
    UiRect& view = makeRect("horizontalLevelScroll", &root, {1000, 300});
    auto& scroll = view.gameObject().addComponent<UiScrollView>();
    UiRect& content = makeRect("content", &view.gameObject(), {5000, 300});
    scroll.content = &content;
    scroll.setHorizontalNormalizedPosition(0.5f);
    // 1/40 - 0.05 is -0.025, below the range, so the scroll has to end at 0.
    tween::scrollHorizontal(owner, scroll, 1.0f / 40 - 0.05f, 0.65f);
    advance(0.7);
    EXPECT_EQ(scroll.horizontalNormalizedPosition(), 0.f);
    EXPECT_NEAR(content.screenRect().x, view.screenRect().x, 1e-2f);
}

}  // namespace
}  // namespace lr::test
