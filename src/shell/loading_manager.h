#pragma once
// The loading scene's controller. A caller sets one route flag and loads scene 2; at
// the scene's start the flag picks the route: banners, an interstitial, fixed waits in
// scaled time, then the next scene (the next-level route leaves the move to the ad
// facade). A route clears its own flag, so one visit consumes it.
#include "platform/core/object.h"

#include <string_view>

namespace lr {

class LoadingManager final : public Component {
public:
    static LoadingManager* instance;

    // Route flags: process-wide, never saved; a flag left set stays set until a visit.
    static bool Mainmenuloading;
    static bool Endlessloading;
    static bool Gameplayloading;
    static bool Skiploading;
    static bool Gameplayloading2;

    void awake() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "LoadingManager"; }

private:
    Routine MenuToCampaign();
    Routine MenuToEndless();
    Routine NextCampaignLevel();
    Routine SkippedLevel();
    Routine TutorialToMenu();
};

}  // namespace lr
