#pragma once
// The consent flow: asks the player for advertising consent through the ad network's
// consent service on its first frame, and only then starts the ads. It hosts the ads
// start-up routine, so it lives on an object kept across scene loads.
#include "platform/core/engine.h"
#include "platform/services/consent.h"

#include <memory>
#include <string_view>

namespace lr {

class GDPR final : public Component {
public:
    static GDPR* instance;

    /// The hashed id of the one test device whose consent region the debug settings set
    /// to the European Economic Area.
    static constexpr const char* kTestDeviceHashedId = "6B3F1C9A0D2E4F5A8B7C6D5E4F3A2B1C";

    /// The loaded consent form; null until loaded.
    std::shared_ptr<ConsentForm> _consentForm;

    enum class Stage { NotAsked, Asked, FormLoaded, FormShown, Done };

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// Where the flow stands (for tools and tests).
    Stage stage() const { return stage_; }
    /// True once this flow has started the ads start-up routine.
    bool adsStarted() const { return adsStarted_; }

    /// The request settings the flow sends: EEA debug geography for the test device.
    static ConsentRequestParameters requestParameters();

    std::string_view typeName() const override { return "GDPR"; }

private:
    void onInfoUpdated(const std::optional<FormError>& error);
    void onFormLoaded(std::shared_ptr<ConsentForm> form, const std::optional<FormError>& error);
    void onFormDismissed(const std::optional<FormError>& error);
    void startAds();

    Stage stage_ = Stage::NotAsked;
    bool adsStarted_ = false;
};

}  // namespace lr
