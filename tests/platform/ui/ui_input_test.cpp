/*
 * Checks both ways of touching the UI. canTouch, tap, press and release name an object and answer
 * with a TapRefusal, while hitTest and the pointer calls start from a screen position and must
 * first find the widget there. A press marks the button as held, and the matching release clears
 * that mark and adds a click if the button can still be touched and the pointer is still on it.
 * Buttons from makeButton count their events, which shows whether handlers really ran.
 */
#include "ui_fixture.h"

#include <functional>

namespace lr::test {
namespace {

using UiInputTest = UiTest;

// One reason for refusal: arrange applies it to an otherwise working button, reaching the panel
// through the button's parent.
struct RefusalCase {
    const char* name;
    std::function<void(UiButton& button, UiRoot& root)> arrange;
    TapRefusal expected;
};

TEST_F(UiInputTest, TapRefusalsLeaveHandlersUnrun) {
    const RefusalCase cases[] = {
        {"ok", [](UiButton&, UiRoot&) {}, TapRefusal::None},
        {"inactive itself", [](UiButton& b, UiRoot&) { b.gameObject().setActive(false); }, TapRefusal::Inactive},
        {"inactive parent", [](UiButton& b, UiRoot&) { b.gameObject().parent()->setActive(false); },
         TapRefusal::Inactive},
        {"destroyed this frame", [](UiButton& b, UiRoot&) { b.gameObject().parent()->destroy(); }, TapRefusal::Inactive},
        {"not interactable", [](UiButton& b, UiRoot&) { b.interactable = false; },
         TapRefusal::NotInteractable},
        {"button component disabled",
         [](UiButton& b, UiRoot&) { b.setEnabled(false); },
         TapRefusal::NotInteractable},
        {"zero scale itself", [](UiButton& b, UiRoot&) { b.transform().setLocalScale({0, 0, 0}); },
         TapRefusal::ZeroScale},
        {"zero scale ancestor", [](UiButton& b, UiRoot&) { b.gameObject().parent()->transform.setLocalScale({0, 1, 1}); },
         TapRefusal::ZeroScale},
        {"root input off", [](UiButton&, UiRoot& r) { r.inputEnabled = false; }, TapRefusal::RootInputOff},
        {"covered", [](UiButton&, UiRoot&) { UiInput::setCoverCheck([] { return true; }); },
         TapRefusal::Covered},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh tree, so one case's changes cannot cause the refusal in another.
        UiRoot& root = makeRoot("root");
        Object& panel = makeRect("panel", &root.gameObject(), {500, 500}).gameObject();
        Counted* b = makeButton("button", &panel, {100, 100});
        Object& bo = b->button->gameObject();
        c.arrange(*b->button, root);
        EXPECT_EQ(UiInput::canTouch(bo), c.expected);
        EXPECT_EQ(UiInput::tap(bo), c.expected);
        // An accepted tap runs each event once and a refused one runs none. The separate press and
        // release then add a second click, so the ok case ends at 2 and the rest stay at 0.
        const int n = c.expected == TapRefusal::None ? 1 : 0;
        EXPECT_EQ(b->presses, n);
        EXPECT_EQ(b->releases, n);
        EXPECT_EQ(b->clicks, n);
        EXPECT_EQ(UiInput::press(bo), c.expected);
        EXPECT_EQ(UiInput::release(bo), c.expected);
        EXPECT_EQ(b->clicks, 2 * n) << "a press then a release is a click";
        // The cover check belongs to UiInput, not to the tree, so destroying the root would not
        // remove it.
        UiInput::setCoverCheck({});
        root.gameObject().destroy();
        // A destroyed object stays readable until this flush, which is why the destroyed case
        // could still be asked and answered Inactive.
        engine.flushDestroyed();
    }
}

TEST_F(UiInputTest, AnObjectWithoutAButtonIsRefusedForEveryTouch) {
    Object& root = makeRoot("root").gameObject();
    Object& label = makeRect("label", &root, {100, 100}).gameObject();
    label.addComponent<UiText>().text = "hi";
    EXPECT_EQ(UiInput::canTouch(label), TapRefusal::NotAButton);
    EXPECT_EQ(UiInput::tap(label), TapRefusal::NotAButton);
    EXPECT_EQ(UiInput::press(label), TapRefusal::NotAButton);
    EXPECT_EQ(UiInput::release(label), TapRefusal::NotAButton);
    EXPECT_EQ(tapRefusalName(TapRefusal::NotAButton), "NotAButton");
}

TEST_F(UiInputTest, TapRunsPressReleaseClickInOrderBeforeReturning) {
    Object& root = makeRoot("root").gameObject();
    Counted* b = makeButton("b", &root, {100, 100});
    std::string order;
    b->button->onPress.addListener([&] { order += "P"; });
    b->button->onRelease.addListener([&] { order += "R"; });
    b->button->onClick.addListener([&] { order += "C"; });
    // The order is checked straight after the call, with no frame in between, so the events cannot
    // have been queued.
    ASSERT_EQ(UiInput::tap(b->button->gameObject()), TapRefusal::None);
    EXPECT_EQ(order, "PRC");
    EXPECT_FALSE(b->button->pressed());
}

TEST_F(UiInputTest, AHoldEndsEvenWhenTheButtonTurnsUninteractable) {
    Object& root = makeRoot("root").gameObject();
    Counted* b = makeButton("b", &root, {100, 100});
    Object& bo = b->button->gameObject();
    ASSERT_EQ(UiInput::press(bo), TapRefusal::None);
    EXPECT_TRUE(b->button->pressed());
    b->button->interactable = false;
    // The return value tells whether the button may be touched, not whether a handler ran: a held
    // button gets its release event even when refused, but no click. A button that was not held
    // gets no release event on refusal, as the table above checks.
    EXPECT_EQ(UiInput::release(bo), TapRefusal::NotInteractable);
    EXPECT_EQ(b->releases, 1);
    EXPECT_EQ(b->clicks, 0);
    EXPECT_FALSE(b->button->pressed());
    // A release of a button never pressed is only a release.
    b->button->interactable = true;
    EXPECT_EQ(UiInput::release(bo), TapRefusal::None);
    EXPECT_EQ(b->releases, 2);
    EXPECT_EQ(b->clicks, 0);
}

TEST_F(UiInputTest, ListenersMayChangeTheListOrDestroyTheButtonMidEvent) {
    Object& root = makeRoot("root").gameObject();
    Counted* b = makeButton("b", &root, {100, 100});
    UiButton& btn = *b->button;
    std::string log;
    // Captured by reference because the id is known only after addListener returns, while the
    // listener needs it later to remove itself.
    ListenerId self = 0;
    self = btn.onClick.addListener([&] {
        log += "1";
        btn.onClick.removeListener(self);
        btn.onClick.addListener([&] { log += "late"; });
    });
    ListenerId second = btn.onClick.addListener([&] { log += "2"; });
    btn.onClick.addListener([&] {
        log += "3";
        btn.gameObject().destroy();
    });
    // Runs after the button was destroyed by the listener before it, so destruction does not cut
    // the event short. The listener removed here has already had its turn, and the order stays
    // intact.
    btn.onClick.addListener([&] { btn.onClick.removeListener(second); log += "4"; });
    // The answer is None although a listener destroys the button, since the refusal is decided
    // before the events run. The next tap finds it Inactive.
    ASSERT_EQ(UiInput::tap(btn.gameObject()), TapRefusal::None);
    EXPECT_EQ(log, "1234") << "added listeners wait for the next event";
    EXPECT_EQ(UiInput::tap(btn.gameObject()), TapRefusal::Inactive);
    engine.flushDestroyed();
}

TEST_F(UiInputTest, GuardedListenersDropWithTheirGuard) {
    Object& root = makeRoot("root").gameObject();
    Counted* b = makeButton("b", &root, {100, 100});
    Object& listener = Object::create("listener");
    auto& guard = listener.addComponent<UiRect>();
    int heard = 0;
    // The second argument ties the listener to a component's lifetime. Once that component is gone
    // the listener is dropped, while the unguarded counter goes on to 2.
    b->button->onClick.addListener([&heard] { ++heard; }, &guard);
    UiInput::tap(b->button->gameObject());
    listener.destroy();
    engine.flushDestroyed();
    UiInput::tap(b->button->gameObject());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(b->clicks, 2);
}

TEST_F(UiInputTest, PointerHitsTheTopmostWidgetOfTheHighestRoot) {
    UiRoot& low = makeRoot("low", 0);
    UiRoot& high = makeRoot("high", 5);
    Counted* under = makeButton("under", &low.gameObject(), {300, 300});
    Counted* first = makeButton("first", &high.gameObject(), {200, 200});
    Counted* later = makeButton("later", &high.gameObject(), {100, 100});
    const Vec2 centre{540, 960};
    EXPECT_EQ(UiInput::hitTest(centre).target, &later->button->gameObject()) << "later sibling draws on top";
    // All three buttons are centred on x 540 with half widths 150, 100 and 50. So 460 lies in
    // first but outside later, which starts at 490, and 410 lies in under alone, since first
    // starts at 440.
    EXPECT_EQ(UiInput::hitTest({540 - 80, 960}).target, &first->button->gameObject());
    EXPECT_EQ(UiInput::hitTest({540 - 130, 960}).target, &under->button->gameObject());
    EXPECT_EQ(UiInput::hitTest({10, 10}).target, nullptr);

    high.inputEnabled = false;  // touches fall through to the root below
    EXPECT_EQ(UiInput::hitTest(centre).target, &under->button->gameObject());
    high.inputEnabled = true;
    later->button->transform().setLocalScale({0, 0, 0});  // hidden by scale: passes touches on
    EXPECT_EQ(UiInput::hitTest(centre).target, &first->button->gameObject());
}

TEST_F(UiInputTest, PanelsBlockAndLabelsBubbleToTheirButton) {
    Object& root = makeRoot("root").gameObject();
    Counted* b = makeButton("b", &root, {200, 200});
    UiRect& label = makeRect("label", &b->button->gameObject(), {200, 200});
    label.gameObject().addComponent<UiText>().raycastTarget = true;
    // The label takes the hit but is no button, so the target becomes the button above it in the
    // hierarchy.
    EXPECT_EQ(UiInput::hitTest({540, 960}).target, &b->button->gameObject());

    UiRect& panel = makeRect("panel", &root, {0, 0});
    panel.stretchToParent();
    // Created after the button, the panel covers it. It has no button of its own or above it, so
    // it stays the target and swallows the touch instead of passing it down.
    panel.gameObject().addComponent<UiImage>();
    const PointerHit hit = UiInput::pointerDown({540, 960});
    EXPECT_EQ(hit.target, &panel.gameObject());
    EXPECT_EQ(hit.refusal, TapRefusal::NotAButton);
    UiInput::pointerUp({540, 960});
    EXPECT_EQ(b->presses, 0);
}

TEST_F(UiInputTest, PointerClicksOnlyWhenReleasedOnTheSameButton) {
    Object& root = makeRoot("root").gameObject();
    Counted* b = makeButton("b", &root, {200, 200});
    EXPECT_EQ(UiInput::pointerDown({540, 960}).refusal, TapRefusal::None);
    EXPECT_TRUE(b->button->pressed());
    // Moving 5 units stays inside the button, which spans x 440 to 640, so this still counts as a
    // click.
    UiInput::pointerUp({545, 965});
    EXPECT_EQ(b->clicks, 1);

    UiInput::pointerDown({540, 960});
    // The held button gets its release even though the pointer is no longer over it; only the
    // click is lost.
    UiInput::pointerUp({10, 10});  // slid off
    EXPECT_EQ(b->presses, 2);
    EXPECT_EQ(b->releases, 2);
    EXPECT_EQ(b->clicks, 1);

    UiInput::setCoverCheck([] { return true; });
    EXPECT_EQ(UiInput::pointerDown({540, 960}).refusal, TapRefusal::Covered);
    UiInput::pointerUp({540, 960});
    EXPECT_EQ(b->presses, 2);
}

TEST_F(UiInputTest, PointerDragsASlider) {
    Object& root = makeRoot("root").gameObject();
    UiRect& r = makeRect("slider", &root, {1000, 50});  // spans x 40..1040
    auto& s = r.gameObject().addComponent<UiSlider>();
    s.setRange(0, 10);
    s.wholeNumbers = true;
    std::vector<float> seen;
    s.onValueChanged.addListener([&](float v) { seen.push_back(v); });
    // The press itself already sets the value: 300 of 1000 units across a range of 10 gives 3. At
    // 320 the 3.2 rounds to 3 again, and 2000 is held to the maximum of 10.
    UiInput::pointerDown({40 + 300, 960});
    UiInput::pointerMove({40 + 320, 960});  // still 3: no event
    UiInput::pointerMove({40 + 2000, 960});
    UiInput::pointerUp({40 + 2000, 960});
    // Position 40 is the slider's left end, so a drag still in progress would add a 0 to the list.
    UiInput::pointerMove({40, 960});  // not dragging any more
    EXPECT_EQ(seen, (std::vector<float>{3, 10}));
}

TEST_F(UiInputTest, AZeroScaledPanelStaysActiveButTakesNoTouches) {
    struct Ticker : Component {
        int frames = 0;
        void update() override { ++frames; }
    };
    Object& root = makeRoot("root").gameObject();
    Counted* behind = makeButton("behind", &root, {300, 300});
    UiRect& panel = makeRect("SpinPanel", &root, {600, 600});
    auto& ticker = panel.gameObject().addComponent<Ticker>();
    Counted* spin = makeButton("spin", &panel.gameObject(), {300, 300});
    panel.transform().setLocalScale({0, 0, 0});
    frames(3);
    EXPECT_EQ(ticker.frames, 3);
    EXPECT_TRUE(spin->button->gameObject().activeInHierarchy());
    EXPECT_EQ(UiInput::tap(spin->button->gameObject()), TapRefusal::ZeroScale);
    // The hidden spin button lies over the same area as behind and was created later, so it would
    // win the touch if zero scale did not take it out.
    UiInput::pointerDown({540, 960});
    UiInput::pointerUp({540, 960});
    EXPECT_EQ(spin->clicks, 0);
    EXPECT_EQ(behind->clicks, 1);
}

}  // namespace
}  // namespace lr::test

namespace lr::test {
namespace {

TEST_F(UiInputTest, AHeldButtonHiddenMidHoldStillGetsItsRelease) {
    Object& root = makeRoot("root").gameObject();
    Counted* lane = makeButton("LeftButton", &root, {200, 200});
    UiInput::pointerDown({540, 960});
    // The button is held from pointerDown, so the release must reach it although it is now
    // inactive. Without that it would stay pressed for good.
    lane->button->gameObject().setActive(false);
    UiInput::pointerUp({540, 960});
    EXPECT_EQ(lane->releases, 1);
    EXPECT_EQ(lane->clicks, 0);
    EXPECT_FALSE(lane->button->pressed());
}

}  // namespace
}  // namespace lr::test
