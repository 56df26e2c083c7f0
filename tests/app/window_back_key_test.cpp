// Escape as Back: the topmost way back a finger could tap, and nothing when none shows.
#include "app/screen_buttons.h"
#include "platform/ui/key_input.h"
#include "platform/ui/ui_fixture.h"

#include <algorithm>

namespace lr::test {
namespace {

class WindowBackKeyTest : public UiTest {
protected:
    // A menu panel with a play and a back button, and a closed pop-up over it.
    WindowBackKeyTest() {
        Object& root = makeRoot("Canvas").gameObject();
        panel = &makeRect("Panel", &root, {1080, 1920}).gameObject();
        play = makeButton("PlayButton", panel, {400, 150}, {0, 300});
        back = makeButton("LevelsBackButton", panel, {400, 150}, {0, -600});
        UiRect& pop = makeRect("PopUp", &root, {1080, 1920});
        pop.gameObject().addComponent<UiImage>();  // blocks what lies beneath
        popUp = &pop.gameObject();
        close = makeButton("PopCloseButton", popUp, {300, 120}, {0, -600});
        popUp->setActive(false);
        installBackKey();
    }
    void backKey() {
        KeyInput::deliver(Key::Back, true);
        KeyInput::deliver(Key::Back, false);
    }
    Object* panel = nullptr;
    Object* popUp = nullptr;
    Counted* play = nullptr;
    Counted* back = nullptr;
    Counted* close = nullptr;
};

TEST_F(WindowBackKeyTest, TapsTheVisibleBackButtonOncePerPress) {
    backKey();
    EXPECT_EQ(back->clicks, 1);
    EXPECT_EQ(play->clicks, 0);
    KeyInput::deliver(Key::Back, true);
    KeyInput::deliver(Key::Back, true);  // a held key's repeat is not a second press
    EXPECT_EQ(back->clicks, 2);
}

TEST_F(WindowBackKeyTest, AnOpenPopUpClosesFirstAndCoversThePanelsButtons) {
    popUp->setActive(true);
    EXPECT_EQ(backTarget(), &close->button->gameObject());
    backKey();
    EXPECT_EQ(close->clicks, 1);
    EXPECT_EQ(back->clicks, 0);
    const auto buttons = reachableButtons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].path, "Canvas/PopUp/PopCloseButton");
}

TEST_F(WindowBackKeyTest, NothingToGoBackWithDoesNothing) {
    back->button->interactable = false;
    EXPECT_EQ(backTarget(), nullptr);
    EXPECT_FALSE(pressBack());
    panel->setActive(false);
    backKey();
    EXPECT_EQ(back->clicks + play->clicks + close->clicks, 0);
    EXPECT_TRUE(reachableButtons().empty());
}

TEST_F(WindowBackKeyTest, ReportsReachableButtonsWithTheirScreenPlaces) {
    const auto buttons = reachableButtons();
    ASSERT_EQ(buttons.size(), 2u);
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                   [](const ReachableButton& b) { return b.path == "Canvas/Panel/PlayButton"; });
    ASSERT_NE(found, buttons.end());
    // 400 x 150 centred 300 above the middle of a 1080 x 1920 screen, y down.
    EXPECT_FLOAT_EQ(found->rect.x, 340.f);
    EXPECT_FLOAT_EQ(found->rect.y, 960.f - 300.f - 75.f);
    EXPECT_FLOAT_EQ(found->rect.z, 400.f);
    EXPECT_FLOAT_EQ(found->rect.w, 150.f);
}

}  // namespace
}  // namespace lr::test
