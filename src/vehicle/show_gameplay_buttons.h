#pragma once
// The bridge from the count-down animation to the run: its two handlers are what the
// animation fires, by name, near its end.
#include "platform/core/object.h"

#include <string_view>

namespace lr {

class DashboardDisplay;

class ShowGameplayButtons final : public Component {
public:
    static ShowGameplayButtons* instance;

    Weak<DashboardDisplay> dashboardDisplay;

    /// Plays the "Go" effect (clip 1).
    void PlayGoSound();
    /// Grows the gameplay buttons into view, then starts the run; the only way a run starts.
    void DoShowGameplayButtons();

    void awake() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "ShowGameplayButtons"; }
};

}  // namespace lr
