/*
 * Builds small widget trees, turns them into a draw list with buildUiDrawList and reads the
 * commands back. Commands are found by index, so the expectations depend on the order in which
 * widgets are created and on hidden ones adding no command. Positions are in reference screen
 * units, 1080 wide and 1920 high, with y down.
 */
#include "ui_fixture.h"

namespace lr::test {
namespace {

using UiDrawTest = UiTest;

// Compares with a tolerance because a drawn colour can be a product of the widget's colour and a
// tint.
void expectRgba(const Rgba& got, const Rgba& want) {
    EXPECT_NEAR(got.r, want.r, 1e-4f);
    EXPECT_NEAR(got.g, want.g, 1e-4f);
    EXPECT_NEAR(got.b, want.b, 1e-4f);
    EXPECT_NEAR(got.a, want.a, 1e-4f);
}

TEST_F(UiDrawTest, APanelDrawsInHierarchyOrderWithFillAlphaAndTint) {
    UiRoot& root = makeRoot("root");
    UiRect& panel = makeRect("panel", &root.gameObject(), {0, 0});
    panel.stretchToParent();
    auto& bg = panel.gameObject().addComponent<UiImage>();
    bg.color = {0, 0, 1, 1};
    bg.setAlpha(0.5f);

    UiRect& bar = makeRect("bar", &panel.gameObject(), {400, 40}, {0, 0}, {0, 1});  // top-left
    auto& fill = bar.gameObject().addComponent<UiImage>();
    fill.setFillAmount(0.25f);
    UiRect& gauge = makeRect("gauge", &panel.gameObject(), {200, 20}, {0, 0}, {0, 1});
    auto& sprite = gauge.gameObject().addComponent<UiImage>();
    sprite.sprite = "gauge";
    sprite.setFillAmount(0.5f);

    Counted* b = makeButton("button", &panel.gameObject(), {200, 100});
    b->button->getComponent<UiImage>()->color = {1, 0.5f, 0, 1};
    b->button->interactable = false;
    UiRect& label = makeRect("label", &b->button->gameObject(), {200, 100});
    auto& text = label.gameObject().addComponent<UiText>();
    text.text = "PLAY";
    text.color = {1, 1, 1, 0.8f};

    makeRect("hidden", &panel.gameObject(), {10, 10}).gameObject().addComponent<UiImage>().gameObject().setActive(false);
    UiRect& shrunk = makeRect("shrunk", &panel.gameObject(), {10, 10});
    shrunk.gameObject().addComponent<UiImage>();
    shrunk.transform().setLocalScale({0, 0, 0});

    DrawList dl;
    buildUiDrawList(dl);
    // Seven widgets carry an image or text, but the inactive one and the zero-scaled one emit
    // nothing.
    ASSERT_EQ(dl.size(), 5u);
    const auto& c = dl.cmds();

    EXPECT_EQ(c[0].kind, DrawKind::Quad);
    expectRgba(c[0].color, {0, 0, 1, 0.5f});
    // A quad's corners run top-left, top-right, bottom-right, bottom-left as x, y pairs, so p[2]
    // is the right edge and p[5] the bottom.
    EXPECT_EQ(c[0].p[2], 1080.f);
    EXPECT_EQ(c[0].p[5], 1920.f);

    EXPECT_EQ(c[1].kind, DrawKind::Quad);
    EXPECT_FLOAT_EQ(c[1].fill, 0.25f);
    const float barQuad[8] = {0, 0, 100, 0, 100, 40, 0, 40};  // cut to a quarter of 400
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(c[1].p[i], barQuad[i]) << i;

    EXPECT_EQ(c[2].kind, DrawKind::Image);
    EXPECT_EQ(dl.string(c[2].textIndex), "gauge");
    EXPECT_FLOAT_EQ(c[2].fill, 0.5f);
    EXPECT_FLOAT_EQ(c[2].p[2], 200.f) << "the backend cuts sprites";

    EXPECT_EQ(c[3].kind, DrawKind::Quad);
    // The tint multiplies each channel: green 0.5 becomes 0.39 and alpha 1 becomes 0.5. The label
    // below keeps its own colour although its button is disabled.
    expectRgba(c[3].color, {0.78f, 0.39f, 0, 0.5f});  // disabled tint

    EXPECT_EQ(c[4].kind, DrawKind::Text);
    EXPECT_EQ(dl.string(c[4].textIndex), "PLAY");
    expectRgba(c[4].color, {1, 1, 1, 0.8f});
    // A 200 x 100 box centred on (540, 960) has its top-left corner at (440, 910).
    EXPECT_FLOAT_EQ(c[4].p[0], 440.f);
    EXPECT_FLOAT_EQ(c[4].p[1], 910.f);

    b->button->interactable = true;
    UiInput::press(b->button->gameObject());
    // Emptied first, so that index 3 means the button in the new build.
    dl.clear();
    buildUiDrawList(dl);
    expectRgba(dl.cmds()[3].color, {0.78f, 0.39f, 0, 1});  // pressed tint
}

TEST_F(UiDrawTest, RootsDrawInSortOrderAndCanBeSwitchedOff) {
    UiRoot& top = makeRoot("top", 10);
    UiRoot& bottom = makeRoot("bottom", -1);
    UiRoot& off = makeRoot("off", 0);
    makeRect("a", &top.gameObject(), {10, 10}).gameObject().addComponent<UiText>().text = "top";
    makeRect("b", &bottom.gameObject(), {10, 10}).gameObject().addComponent<UiText>().text = "bottom";
    makeRect("c", &off.gameObject(), {10, 10}).gameObject().addComponent<UiText>().text = "off";
    off.drawEnabled = false;
    UiRoot& nested = makeRoot("nested", -5);
    // A root under another root still sorts by its own order: -5 puts it before both others, not
    // with its parent at 10, and it is drawn once.
    nested.gameObject().setParent(&top.gameObject());
    makeRect("d", &nested.gameObject(), {10, 10}).gameObject().addComponent<UiText>().text = "nested";

    DrawList dl;
    buildUiDrawList(dl);
    std::vector<std::string> order;
    for (const DrawCmd& c : dl.cmds()) order.push_back(dl.string(c.textIndex));
    EXPECT_EQ(order, (std::vector<std::string>{"nested", "bottom", "top"}));
}

TEST_F(UiDrawTest, ScaledTextDrawsSmaller) {
    Object& root = makeRoot("root").gameObject();
    UiRect& r = makeRect("t", &root, {200, 100});
    auto& t = r.gameObject().addComponent<UiText>();
    t.text = "x";
    t.fontSize = 60;
    r.transform().setLocalScale({0.5f, 0.5f, 1});
    DrawList dl;
    buildUiDrawList(dl);
    ASSERT_EQ(dl.size(), 1u);
    EXPECT_FLOAT_EQ(dl.cmds()[0].fontSize, 30.f);
    // For text, p[2] is the width, 200 x 0.5, not a corner as in a quad; the right edge would be
    // 590.
    EXPECT_FLOAT_EQ(dl.cmds()[0].p[2], 100.f);
}

}  // namespace
}  // namespace lr::test
