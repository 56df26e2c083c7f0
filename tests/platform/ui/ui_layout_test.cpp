/*
 * Checks how a UiRect becomes a screen rectangle from its anchors, pivot, size, offset, parents
 * and scale. Offsets are given with y up, but screenRect answers with y down on a 1080 x 1920
 * reference screen, so a top edge is measured from above. Most cases sit in one table, each built
 * under its own root; the last two tests cover the unscaled size and the zero-scale check.
 */
#include "ui_fixture.h"

#include <functional>

namespace lr::test {
namespace {

using UiLayoutTest = UiTest;

struct RectCase {
    const char* name;
    // Returns the rect to measure, which may be a child of others. The lambdas spell out the
    // reference return type because a deduced one would be a copy.
    std::function<UiRect&(UiTest&, Object& root)> build;
    Vec4 expected;  // x, y, w, h on screen (y down)
};

UiRect& rectOf(UiTest& t, const std::string& n, Object* p, Vec2 size, Vec2 pos = {0, 0}, Vec2 anchor = {0.5f, 0.5f}) {
    return t.makeRect(n, p, size, pos, anchor);
}

TEST_F(UiLayoutTest, RectsResolveAgainstAnchorsPivotParentsAndScale) {
    const RectCase cases[] = {
        {"centred", [](UiTest& t, Object& root) -> UiRect& { return rectOf(t, "a", &root, {100, 100}); },
         {490, 910, 100, 100}},
        {"stretched over the screen",
         [](UiTest& t, Object& root) -> UiRect& {
             UiRect& r = rectOf(t, "a", &root, {0, 0});
             r.stretchToParent();
             return r;
         },
         {0, 0, 1080, 1920}},
        {"top-left corner, y up moves down on screen",
         [](UiTest& t, Object& root) -> UiRect& { return rectOf(t, "a", &root, {200, 100}, {10, -20}, {0, 1}); },
         {10, 20, 200, 100}},
        {"bottom bar stretched across with inset",
         [](UiTest& t, Object& root) -> UiRect& {
             // Anchors at x 0 and 1 span the full width and the size is added to it: 1080 - 100 =
             // 980, leaving 50 on each side. The y anchors coincide, so 80 is the plain height and
             // the top is 1920 - 80 = 1840.
             UiRect& r = rectOf(t, "a", &root, {-100, 80});
             r.anchorMin = {0, 0};
             r.anchorMax = {1, 0};
             r.pivot = {0.5f, 0};
             return r;
         },
         {50, 1840, 980, 80}},
        {"half scale about the centre",
         [](UiTest& t, Object& root) -> UiRect& {
             UiRect& r = rectOf(t, "a", &root, {200, 200});
             r.transform().setLocalScale({0.5f, 0.5f, 1});
             return r;
         },
         {490, 910, 100, 100}},
        {"double scale about a bottom-left pivot",
         [](UiTest& t, Object& root) -> UiRect& {
             // The pivot corner stays at the screen's bottom-left while the rect grows up and
             // right, so the top is 1920 - 400 = 1520.
             UiRect& r = rectOf(t, "a", &root, {200, 200}, {0, 0}, {0, 0});
             r.transform().setLocalScale({2, 2, 1});
             return r;
         },
         {0, 1520, 400, 400}},
        {"child in the top-right of a moved parent",
         [](UiTest& t, Object& root) -> UiRect& {
             // The parent spans x 440 to 840 with its top at 860; the child's top-right corner
             // sits there, so its left is 840 - 50 = 790.
             UiRect& p = rectOf(t, "p", &root, {400, 200}, {100, 0});
             return rectOf(t, "c", &p.gameObject(), {50, 50}, {0, 0}, {1, 1});
         },
         {790, 860, 50, 50}},
        {"child of a half-scaled parent shrinks toward the parent's pivot",
         [](UiTest& t, Object& root) -> UiRect& {
             // At half scale the parent spans x 540 to 740 with its top at 910, and the child
             // shrinks to 25, so its left is 715.
             UiRect& p = rectOf(t, "p", &root, {400, 200}, {100, 0});
             p.transform().setLocalScale({0.5f, 0.5f, 1});
             return rectOf(t, "c", &p.gameObject(), {50, 50}, {0, 0}, {1, 1});
         },
         {715, 910, 25, 25}},
        {"an object without a rect passes its parent's rect through",
         [](UiTest& t, Object& root) -> UiRect& {
             UiRect& p = rectOf(t, "p", &root, {400, 200}, {100, 0});
             Object& mid = Object::create("mid", &p.gameObject());
             return rectOf(t, "c", &mid, {50, 50}, {0, 0}, {1, 1});
         },
         {790, 860, 50, 50}},
        {"a zero-scaled ancestor collapses the rect",
         [](UiTest& t, Object& root) -> UiRect& {
             // Everything shrinks into the parent's pivot at (540, 960); the child's offset of 30
             // is scaled away too.
             UiRect& p = rectOf(t, "p", &root, {400, 200});
             p.transform().setLocalScale({0, 0, 0});
             return rectOf(t, "c", &p.gameObject(), {50, 50}, {30, 0});
         },
         {540, 960, 0, 0}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object& root = makeRoot(std::string("root ") + c.name).gameObject();
        const Vec4 got = c.build(*this, root).screenRect();
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f);
        EXPECT_NEAR(got.w, c.expected.w, 1e-3f);
        root.destroy();
        // Removes this case's root fully before the next one is built.
        engine.flushDestroyed();
    }
}

TEST_F(UiLayoutTest, SizeIsTheLayoutSizeWithoutScale) {
    Object& root = makeRoot("root").gameObject();
    UiRect& bar = makeRect("bar", &root, {-100, 80});
    bar.anchorMin = {0, 0};
    bar.anchorMax = {1, 0};
    bar.transform().setLocalScale({0.5f, 0.5f, 1});
    // The layout width is 1080 - 100 = 980; the half scale appears only in the screen width of
    // 490.
    EXPECT_EQ(bar.size(), Vec2(980, 80));
    EXPECT_NEAR(bar.screenRect().z, 490, 1e-3f);
}

TEST_F(UiLayoutTest, ZeroScaleOnAnyAxisOfAnyAncestorCounts) {
    Object& root = makeRoot("root").gameObject();
    UiRect& panel = makeRect("panel", &root, {400, 400});
    UiRect& leaf = makeRect("leaf", &panel.gameObject(), {10, 10});
    EXPECT_FALSE(uiZeroScale(leaf.gameObject()));
    panel.transform().setLocalScale({1, 0, 1});
    EXPECT_TRUE(uiZeroScale(leaf.gameObject()));
    panel.transform().setLocalScale({1, 1, 0});  // depth does not flatten a flat widget
    EXPECT_FALSE(uiZeroScale(leaf.gameObject()));
}

}  // namespace
}  // namespace lr::test
