#pragma once
// The slide-out that opens the level-start count-down, and a button handler that
// shows or hides any object.
#include "platform/core/object.h"

namespace lr {

class UiImage;
class UiRect;

class AnimationManager final : public Component {
public:
    static AnimationManager* instance;

    Weak<UiRect> LevelStartMissionsPanelBGPanel;
    Weak<UiImage> LevelStartMissionsPanelBGPanelImage;
    Weak<UiRect> EnableCountDownButton;

    /// Slides the mission panel and the count-down button away (1 s, scaled time); when
    /// the button is gone the run's mission panel closes and its count-down panel opens.
    void ShowEnableCountDownButtonAnimation();
    /// Activates gb when can is true, deactivates it otherwise; null does nothing.
    void SetObject(Object* gb, bool can);

    void awake() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "AnimationManager"; }

private:
    void OpenCountDown();
};

}  // namespace lr
