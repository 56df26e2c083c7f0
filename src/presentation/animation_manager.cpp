/*
 * Plays the slide-out of the level-start mission panel, then swaps that panel for the count-down.
 * ShowEnableCountDownButtonAnimation starts the tweens and hands OpenCountDown to the completion
 * of the one-second one, so the swap waits for the button's slide or, without a button, for a
 * plain timer. The scene references are weak and checked at use, so a missing one skips only its
 * own step.
 */
#include "presentation/animation_manager.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/ui/ui_tweens.h"
#include "run/level_manager.h"

namespace lr {

AnimationManager* AnimationManager::instance = nullptr;

namespace {

void setActiveOf(Object* o, bool on) {
    if (o) o->setActive(on);
}
void setActiveOf(const Weak<Object>& o, bool on) { setActiveOf(o.get(), on); }

}  // namespace

void AnimationManager::awake() { publishInstance(instance, this); }

void AnimationManager::onDestroy() { unpublishInstance(instance, this); }

void AnimationManager::ShowEnableCountDownButtonAnimation() {
    if (UiRect* bg = LevelStartMissionsPanelBGPanel.get()) tween::anchorPos(*this, *bg, {-1317, 0}, 0.5f);
    if (UiImage* img = LevelStartMissionsPanelBGPanelImage.get()) tween::fade(*this, *img, 0, 0.5f);
    if (UiRect* button = EnableCountDownButton.get()) {
        // The panel's slide and fade last half as long as this tween, so both have run out before
        // OpenCountDown deactivates the mission panel.
        tween::anchorPos(*this, *button, {1000, 0}, 1).ease(Ease::InBack).onComplete([this] { OpenCountDown(); });
    } else {
        // Without the button the count-down still has to open, on the same beat.
        Log::info("EnableCountDownButton is Null");
        tween::timer(*this, 1).onComplete([this] { OpenCountDown(); });
    }
}

// Looks the run up when the tween ends, not when it starts; with no run at that moment neither
// panel changes.
void AnimationManager::OpenCountDown() {
    LevelManager* run = LevelManager::instance;
    if (!run) return;
    setActiveOf(run->LevelStartMissionsPanel, false);
    setActiveOf(run->CountDownPanel, true);
}

void AnimationManager::SetObject(Object* gb, bool can) { setActiveOf(gb, can); }

LR_REFLECT(AnimationManager, &AnimationManager::instance,
           field("LevelStartMissionsPanelBGPanel", &AnimationManager::LevelStartMissionsPanelBGPanel),
           field("LevelStartMissionsPanelBGPanelImage", &AnimationManager::LevelStartMissionsPanelBGPanelImage),
           field("EnableCountDownButton", &AnimationManager::EnableCountDownButton),
           op("ShowEnableCountDownButtonAnimation", &AnimationManager::ShowEnableCountDownButtonAnimation),
           op("SetObject", &AnimationManager::SetObject));

}  // namespace lr
