#pragma once
// The splash scene's controller: hides itself, shows the splash image, waits, records
// the first-run keys and opens the main menu.
#include "platform/core/object.h"

#include <string_view>

namespace lr {

class SplashScreen final : public Component {
public:
    static SplashScreen* instance;

    /// Shown for the whole splash; must not be a child of this object (it is scaled to zero).
    Weak<Object> SplashImage;
    /// Seconds of scaled time before the consent wait.
    float loadingTime = 6.f;
    /// Seconds of scaled time after loadingTime, before the first-run keys are written.
    float loadingTimeGdpr = 1.f;

    void awake() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "SplashScreen"; }

private:
    Routine Splash();
};

}  // namespace lr
