#include "scenes/gameplay_controls.h"

#include "scenes/game_sounds.h"
#include "scenes/gameplay_layout.h"
#include "scenes/scene_widgets.h"
#include "vehicle/controller_manager.h"
#include "vehicle/dashboard_display.h"
#include "vehicle/show_gameplay_buttons.h"

#include <string>

namespace lr {

using namespace scene;

namespace {

// Big enough for a thumb on a phone held in one hand (over a third of the width), and
// low on the screen, where the thumbs rest.
using run_layout::kLaneButtonSize;
// Light enough that the car shows through when it drives in an outer lane; the tints
// scale this alpha, so a held button lights up the way a finger on glass does.
constexpr Rgba kLaneButtonColour{0.10f, 0.12f, 0.20f, 0.80f};
constexpr Rgba kLaneNormalTint{1, 1, 1, 0.45f};
constexpr Rgba kLanePressedTint{2.2f, 2.2f, 2.2f, 0.95f};
constexpr Rgba kArrowColour{1, 1, 1, 0.85f};
constexpr Rgba kRimColour{1, 1, 1, 0.55f};

UiImage& dressing(const char* name, Object& parent, const Place& place, Rgba colour) {
    UiImage& img = makeImage(name, parent, place, colour);
    img.raycastTarget = false;
    return img;
}

// A big arrow of quads pointing outward: a shaft and a head of stacked bars that
// shorten toward the tip, so it reads as a triangle at a glance.
void makeArrowShape(Object& button, bool right) {
    Object& arrow = makePanel("ArrowShape", button, Place::fill());
    const float dir = right ? 1.f : -1.f;
    dressing("Shaft", arrow, Place::centre({-40 * dir, 0}, {130, 56}), kArrowColour);
    constexpr int kBars = 9;
    constexpr float kBarWidth = 14.f;
    for (int i = 0; i < kBars; ++i) {
        const float h = 190.f * (1.f - static_cast<float>(i) / kBars);
        dressing("Head", arrow, Place::centre({(30 + i * kBarWidth) * dir, 0}, {kBarWidth + 1, h}), kArrowColour);
    }
}

void makeRim(Object& button) {
    constexpr float w = 8.f;
    dressing("RimTop", button, Place{{0, 1}, {1, 1}, {0, -w / 2}, {-40, w}}, kRimColour);
    dressing("RimBottom", button, Place{{0, 0}, {1, 0}, {0, w / 2}, {-40, w}}, kRimColour);
    dressing("RimLeft", button, Place{{0, 0}, {0, 1}, {w / 2, 0}, {w, -40}}, kRimColour);
    dressing("RimRight", button, Place{{1, 0}, {1, 1}, {-w / 2, 0}, {w, -40}}, kRimColour);
}

UiButton& makeLaneButton(const char* name, Object& parent, bool right, const std::string& sprite,
                         ControllerManager& controls) {
    const float x = run_layout::kLaneButtonInset * (right ? -1.f : 1.f);
    UiImage& image = makeImage(name, parent, Place::at({right ? 1.f : 0.f, 0.5f}, {x, 0}, kLaneButtonSize),
                               kLaneButtonColour);
    image.sprite = sprite;
    auto& button = image.gameObject().addComponent<UiButton>();
    button.normalColor = kLaneNormalTint;
    button.pressedColor = kLanePressedTint;
    makeRim(image.gameObject());
    makeArrowShape(image.gameObject(), right);
    ControllerManager* c = &controls;
    if (right) {
        button.onPress.addListener([c] { c->IncreaseX(true); }, c);
        button.onRelease.addListener([c] { c->IncreaseX(false); }, c);
    } else {
        button.onPress.addListener([c] { c->DecreaseX(true); }, c);
        button.onRelease.addListener([c] { c->DecreaseX(false); }, c);
    }
    return button;
}

// One figure of the dashboard: a small caption over the value the display writes, in
// a quarter of the HUD's row.
UiText& makeFigure(const char* name, const char* caption, Object& strip, float x, bool shown) {
    Object& cell = makePanel(std::string(name) + "Cell", strip, Place{{x - 0.125f, 0}, {x + 0.125f, 1}, {0, 0}, {-10, 0}},
                             shown);
    makeText("Caption", cell, Place{{0, 1}, {1, 1}, {0, -20.5f}, {0, 41}}, caption, 34, colours::kAmber);
    UiText& value = makeText(name, cell, Place{{0, 0}, {1, 0}, {0, 27}, {0, 54}}, "0", 44, colours::kWhite);
    value.bestFit = true;
    value.bestFitMinSize = 34;
    return value;
}

}  // namespace

GameplayControls buildGameplayControls(Object& canvas) {
    GameplayControls made;
    // Inside the controls' own parent; the scene may move it under its sound holder.
    made.sound = &makeSoundManager(&canvas);

    Object& controlsObject = Object::create("ControllerManager", &canvas);
    auto& controls = controlsObject.addComponent<ControllerManager>();
    controls.BTN_Next = "btn_next";
    controls.BTN_NextPressed = "btn_next_pressed";
    controls.BTN_Previous = "btn_previous";
    controls.BTN_PreviousPressed = "btn_previous_pressed";
    // The car rests at Euler (270, 0, 0), where z turns it about the vertical: a slight
    // turn toward the held side, and straight up the road at rest.
    controls.currentAngle = {270, 0, 0};
    controls.rightTargetAngle = {270, 0, 6};
    controls.leftTargetAngle = {270, 0, -6};

    // The lane buttons live in the gameplay buttons panel, so they take no touch (and no
    // key) until the run's start grows the panel into view.
    // Its bottom edge clears the small banner that the run shows along the screen's foot.
    UiImage& panel = makeImage("GameplayButtons", canvas,
                               Place{{0, 0}, {1, 0}, {0, run_layout::kLaneButtonCentreY}, {0, kLaneButtonSize.y}},
                               {1, 1, 1, 0});
    panel.raycastTarget = false;
    panel.transform().setLocalScale(Vec3(0));
    made.rightButton = &makeLaneButton("RightButton", panel.gameObject(), true, controls.BTN_Next, controls);
    made.leftButton = &makeLaneButton("LeftButton", panel.gameObject(), false, controls.BTN_Previous, controls);
    controls.RightOwn = made.rightButton->tintedImage();
    controls.LeftOwn = made.leftButton->tintedImage();

    // A row of the top bar, on its backdrop.
    Object& strip = makePanel("Dashboard", canvas, run_layout::row(run_layout::kFiguresTop, run_layout::kFiguresHeight));
    auto& dash = strip.addComponent<DashboardDisplay>();
    made.dashboard = &dash;
    dash.GameplayButtons = &panel;
    dash.score = &makeFigure("Score", "SCORE", strip, 0.125f, true);
    dash.speed = &makeFigure("Speed", "KM/H", strip, 0.375f, true);
    dash.distance = &makeFigure("Distance", "KM", strip, 0.625f, true);
    dash.combo = &makeFigure("Combo", "COMBO", strip, 0.875f, true);
    // The kit's other figures belong to modes this game does not use; kept for them.
    dash.highSpeed = &makeFigure("HighSpeed", "HIGH SPEED", strip, 0.125f, false);
    dash.oppositeDirection = &makeFigure("OppositeDirection", "ONCOMING", strip, 0.375f, false);
    dash.timeLeft = &makeFigure("TimeLeft", "TIME", strip, 0.625f, false);

    UiImage& bomb = makeImage("BombSlider", strip, Place::at({0.5f, 0}, {0, 6}, {700, 12}), colours::kRed);
    bomb.raycastTarget = false;
    auto& bombSlider = bomb.gameObject().addComponent<UiSlider>();
    bombSlider.interactable = false;
    bombSlider.setRange(0, 1);
    bombSlider.setValue(1);
    bomb.gameObject().setActive(false);
    dash.bombSlider = &bombSlider;

    Object& bridge = Object::create("ShowGameplayButtons", &canvas);
    bridge.addComponent<ShowGameplayButtons>().dashboardDisplay = &dash;
    return made;
}

}  // namespace lr
