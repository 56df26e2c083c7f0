#pragma once
// The remote switches: string values fetched from the remote configuration service at
// start-up (and again by the ad facade's watchdog). Readers compare or parse a switch
// at the moment they decide; nothing caches them. Lives on an object kept across scene
// loads (see scenes/app_services.h).
#include "platform/core/engine.h"
#include "platform/services/remote_config.h"

#include <span>
#include <string>
#include <string_view>

namespace lr {

/// The state of a fetch when its continuation runs.
struct FetchTask {
    bool IsCompleted = false;
};

class FireBaseRemoteConfig final : public Component {
public:
    static FireBaseRemoteConfig* instance;

    // One field per switch, named like its key; empty text is an undefined key.
    std::string adDelay;
    std::string openAd;
    std::string OnNextAd;
    std::string Rwd2xPanel;
    std::string maxAdmobAd;
    std::string bannerAd;
    std::string RectBanner;
    std::string WinLose;
    std::string levelWiseAd;
    std::string AppSwitch;
    std::string resetTimer;
    std::string interNetwork;
    std::string rewardNetwork;
    std::string openAdNetwork;
    std::string smllBnrNetwork;
    std::string rectBnrNetwork;
    std::string levelWiseOpenAd;
    std::string removead;
    std::string mainrestart;

    void awake() override;
    void onDestroy() override;

    /// Starts a fetch (cache expiry zero); it completes on a later frame.
    void CheckRemoteConfigValues();
    /// The fetch's continuation, on the main thread.
    void FetchComplete(FetchTask task);

    std::string_view typeName() const override { return "FireBaseRemoteConfig"; }

private:
    void readActivatedValues();
};

/// One remote switch: its key and the field of the same name it fills.
struct RemoteSwitchField {
    const char* key;
    std::string FireBaseRemoteConfig::*field;
};
/// Every switch, in the order an activation reads them (the facade's AdSwitch order).
std::span<const RemoteSwitchField> remoteSwitchFields();

/// The game's own switch values, built in from data/remote_switch_defaults.json.
std::string_view embeddedSwitchDefaultsText();
/// Reads switch defaults: a JSON object whose every value is a string. Anything else
/// (empty, not JSON, another shape) is logged with origin and the error and gives no
/// defaults at all, so every switch keeps its empty meaning.
RemoteConfigService::Values parseSwitchDefaults(std::string_view origin, std::string_view text);
/// The same for a file (a replacement of the built-in defaults, for tests).
RemoteConfigService::Values readSwitchDefaultsFile(const std::string& path);
/// Makes values the current engine's in-app defaults: read for every key until a fetch
/// answers and for every key an answer lacks, and what the simulated server answers
/// until it is told otherwise.
void installSwitchDefaults(const RemoteConfigService::Values& values);

/// A switch parsed as a decimal number; empty text gives emptyMeaning, and text that is
/// not a finite number is logged under the switch's name and gives emptyMeaning too.
double remoteSwitchNumber(std::string_view name, const std::string& value, double emptyMeaning);
/// A switch parsed as a whole number, with the same fallbacks.
int remoteSwitchInt(std::string_view name, const std::string& value, int emptyMeaning);
/// A network switch: "2" or the empty text select the ad network, anything else is off.
inline bool remoteNetworkOn(const std::string& value) { return value.empty() || value == "2"; }

}  // namespace lr
