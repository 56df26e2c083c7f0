#include "scenes/gameplay_tutorial.h"

#include "platform/core/engine.h"
#include "run/ftue_manager.h"
#include "scenes/gameplay_pickups.h"
#include "scenes/gameplay_layout.h"
#include "scenes/scene_widgets.h"

#include <cmath>
#include <string>

namespace lr {

using namespace scene;

namespace {

// The lane buttons' centres in the in-run panel.
constexpr float kButtonCentreY = run_layout::kLaneButtonCentreY;
constexpr float kButtonInset = run_layout::kLaneButtonInset;
constexpr float kHandAboveButton = 300;
// Far enough that a can or a coin placed now is still ahead after the 1.5 s before the
// prompt and the lane change after it.
constexpr float kFuelAhead = 60;
constexpr float kCoinAhead = 55;
constexpr float kNitroAhead = 110;

// Bobs a hand towards its button on the real clock: the world stands nearly still while
// a prompt waits, the hand must not.
class HandBob final : public Component {
public:
    Vec2 rest{0, 0};
    float amplitude = 28;
    float perSecond = 2.2f;

    void awake() override {
        if (UiRect* r = getComponent<UiRect>()) rest = r->anchoredPosition;
    }
    void update() override {
        if (UiRect* r = getComponent<UiRect>()) {
            const double phase = Time::unscaledTime() * perSecond * 6.283185307;
            r->anchoredPosition = rest - Vec2(0, amplitude * static_cast<float>(0.5 + 0.5 * std::sin(phase)));
        }
    }
    std::string_view typeName() const override { return "HandBob"; }
};

// A hand over one lane button with its prompt across the middle of the screen; hidden
// until the tutorial shows it.
Object& makeHand(const char* name, Object& screen, bool right, const char* prompt) {
    Object& hand = makePanel(name, screen, Place::fill(), false);

    UiImage& banner = makeImage("PromptBanner", hand, Place::centre({0, -10}, {960, 190}), Rgba{0, 0, 0, 0.72f});
    banner.raycastTarget = false;
    makeText("PromptText", banner.gameObject(), Place::centre({0, 30}, {940, 100}), prompt, 66, colours::kAmber);
    makeText("PromptHint", banner.gameObject(), Place::centre({0, -50}, {940, 70}), "The road waits for you", 42,
             colours::kWhite);

    const float x = right ? -kButtonInset : kButtonInset;
    UiImage& pointer = makeImage("Hand", hand, Place::at({right ? 1.f : 0.f, 0}, {x, kButtonCentreY + kHandAboveButton},
                                                         {300, 200}),
                                 colours::kAmber);
    pointer.raycastTarget = false;
    makeText("HandText", pointer.gameObject(), Place::centre({0, 35}, {290, 100}), "TAP", 84, colours::kInk);
    // A finger's arrow pointing down at the button: a stem and a head of bars narrowing
    // to the tip, drawn with quads; the badge gets the house edge.
    Object& arrow = makePanel("HandArrow", pointer.gameObject(), Place::centre({0, -55}, {290, 90}));
    makeImage("Stem", arrow, Place::centre({0, 25}, {36, 40}), colours::kInk).raycastTarget = false;
    for (int i = 0; i < 6; ++i)
        makeImage("Head", arrow, Place::centre({0, 2.f - 8.f * static_cast<float>(i)}, {110.f - 18.f * static_cast<float>(i), 9}),
                  colours::kInk)
            .raycastTarget = false;
    decorateCard(pointer, 6.f, Rgba{0.55f, 0.33f, 0.02f, 1});
    pointer.gameObject().addComponent<HandBob>();
    return hand;
}

void bindPress(UiButton& button, void (FTUEManager::*op)(), FTUEManager& ftue) {
    // Bound after the lane change's own listener, so the car moves first.
    button.onPress.addListener([op] {
        if (FTUEManager* f = FTUEManager::instance) (f->*op)();
    }, &ftue);
}

}  // namespace

void buildGameplayTutorial(const GameplayParts& parts) {
    constexpr const char* kPart = "buildGameplayTutorial";
    Object& sceneRoot = need(parts.root, kPart, "scene root");
    Object& panel = need(parts.panel, kPart, "GameplayPanel");
    UiButton& right = need(parts.controls.rightButton, kPart, "RightButton");
    UiButton& left = need(parts.controls.leftButton, kPart, "LeftButton");
    ConstructionScope scope;
    Object& o = Object::create("FTUEManager", &sceneRoot);
    auto& ftue = o.addComponent<FTUEManager>();
    ftue.Fuel = pickup_templates::makeFuelCopy;
    ftue.Coins = pickup_templates::makeCoinCopy;
    ftue.Nitro = pickup_templates::makeNitroCopy;
    ftue.FuelDistanceToPlayer = kFuelAhead;
    ftue.CoinDistanceToPlayer = kCoinAhead;
    ftue.NitroDistanceToPlayer = kNitroAhead;

    Object& screen = makePanel("TutorialHands", panel, Place::fill());
    ftue.FTUEHAND1 = &makeHand("FTUEHAND1", screen, true, "Tap RIGHT to change lane");
    ftue.FTUEHAND2 = &makeHand("FTUEHAND2", screen, false, "Now tap LEFT");
    bindPress(right, &FTUEManager::MoveRightFirstTime, ftue);
    bindPress(left, &FTUEManager::MoveLeftFirstTime, ftue);
}

}  // namespace lr
