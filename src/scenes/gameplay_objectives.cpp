#include "scenes/gameplay_objectives.h"

#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/render/screen.h"
#include "run/detail/level_table.h"
#include "run/level_manager.h"
#include "run/level_progress_manager.h"
#include "scenes/gameplay_layout.h"
#include "scenes/scene_widgets.h"
#include "vehicle/dashboard_display.h"

#include <stdexcept>
#include <string>

namespace lr {

using namespace scene;

namespace {

constexpr Rgba kDim{0, 0, 0, 0.7f};
constexpr Rgba kBannerInk{0.08f, 0.09f, 0.12f, 0.85f};
constexpr Rgba kBarBack{0, 0, 0, 0.55f};
// The count-down panel's clip; its end starts play.
constexpr const char* kCountDownState = "CountDown";
constexpr const char* kPart = "buildGameplayObjectives";

// The objective's strip hangs under the HUD's rows and covers no road; its text rests in
// the strip's upper part, over a thin progress bar. The objective starts below the
// count-down's number, over the road near the car, this much larger, and moves up into
// the strip when play has begun.
const Place kStripPlace = run_layout::row(run_layout::kStripTop, run_layout::kStripHeight);
constexpr float kBarShare = 0.22f;  // of the strip's height, at its foot
// The count-down's number stands at the screen's middle, which moves down as a tall phone
// adds height, so the objective's start keeps to the middle too: this far below it.
constexpr float kIntroBelowMiddle = 170;
constexpr float kTextCentreFromTop =
    run_layout::kStripTop + run_layout::kStripHeight * (1 - kBarShare) / 2;
constexpr float kObjectiveStartScale = 1.25f;
// Behind the objective where it starts.
const Place kBackdropPlace = Place::centre({0, -kIntroBelowMiddle}, {1040, 200});

// From the strip to the start below the count-down, on the screen the scene is built for.
Vec2 objectiveStartOffset() {
    const float introCentreFromTop = Screen::refHeight() / 2 + kIntroBelowMiddle;
    return {0, -(introCentreFromTop - kTextCentreFromTop)};
}

Animator& countDownClip(const LevelManager& level) {
    Object& countDown = need(level.CountDownPanel.get(), kPart, "CountDownPanel");
    Animator* anim = countDown.getComponent<Animator>();
    if (!anim || !anim->hasState(kCountDownState))
        throw std::logic_error(std::string(kPart) + ": the count-down panel has no count-down animation");
    return *anim;
}

// Play starts where the count-down ends: level 1's start settings (its object shrinks,
// then a ramp is sent) begin there, after the run's own start. An endless run plays no
// level, whatever level is saved.
void bindLevelStartSettings(Animator& countDown, LevelProgressManager& progress) {
    countDown.addEvent(kCountDownState, 1.0f, "LevelStartSettings");
    LevelProgressManager* p = &progress;
    countDown.setHandler("LevelStartSettings", [p] {
        if (Prefs::getInt(LevelManager::_CURRENTMODE, 1) != 1) p->LevelStartSettings();
    }, &progress);
}

}  // namespace

void buildGameplayObjectives(const GameplayParts& parts) {
    Object& sceneRoot = need(parts.root, kPart, "scene root");
    Object& screen = need(parts.panel, kPart, "GameplayPanel");
    DashboardDisplay& dashboard = need(parts.controls.dashboard, kPart, "DashboardDisplay");
    Animator& countDown = countDownClip(need(parts.level, kPart, "LevelManager"));
    ConstructionScope scope;

    Object& holder = Object::create("LevelProgressManager", &sceneRoot);
    auto& progress = holder.addComponent<LevelProgressManager>();
    progress.LevelObjectivesStrings = level_table::objectiveTexts();
    progress.dashboardDisplay = &dashboard;
    bindLevelStartSettings(countDown, progress);

    // The whole screen, so the backdrop can sit where the objective starts; hidden with
    // the banner wherever a run has no objective.
    Object& panel = makePanel("CurrentLevelPanel", screen, Place::fill());
    progress.CurrentLevelPanel = &panel;
    UiImage& bg = makeImage("CurrentObjectiveBG", panel, kBackdropPlace, kDim);
    bg.raycastTarget = false;
    progress.CurrentObjectiveBG = &bg;

    Object& banner = makePanel("ObjectiveBanner", panel, kStripPlace);
    makeImage("Backdrop", banner, Place::fill(), kBannerInk).raycastTarget = false;
    UiText& text = makeText("CurrentLevelObjectiveText", banner, Place{{0, kBarShare}, {1, 1}, {0, 0}, {-240, 0}}, "",
                            40, colours::kWhite);
    text.bestFit = true;
    text.bestFitMinSize = 34;
    progress.CurrentLevelObjectiveText = &text;
    UiRect* rect = text.getComponent<UiRect>();
    rect->anchoredPosition = objectiveStartOffset();
    text.transform().setLocalScale(Vec3(kObjectiveStartScale));
    progress.ObjectiveText = rect;

    const Place barPlace{{0, 0.06f}, {1, kBarShare}, {0, 0}, {-40, 0}};
    makeImage("CurrentLevelProgressBarBack", banner, barPlace, kBarBack).raycastTarget = false;
    UiImage& bar = makeImage("CurrentLevelProgressBar", banner, barPlace, colours::kGreen);
    bar.raycastTarget = false;
    bar.setFillAmount(0);
    progress.CurrentLevelProgressBar = &bar;
}

}  // namespace lr
