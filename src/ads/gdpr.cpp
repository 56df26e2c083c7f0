/*
 * Runs the consent flow as a chain of service callbacks and starts the ads at most once. The first
 * frame asks for updated consent information, then a form is loaded and, if consent is required,
 * shown. A step that fails or finds nothing to ask before the form is shown goes straight to
 * startAds; after the form is shown, only obtained consent does. The stage records progress for
 * observers, while a separate flag guards the start.
 */
#include "ads/gdpr.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"

#include "ads/ads_manager.h"

namespace lr {

GDPR* GDPR::instance = nullptr;

ConsentRequestParameters GDPR::requestParameters() {
    ConsentRequestParameters p;
    p.tagForUnderAgeOfConsent = false;
    p.debugSettings.geography = DebugGeography::Eea;
    p.debugSettings.testDeviceHashedIds = {kTestDeviceHashedId};
    return p;
}

void GDPR::awake() { publishInstance(instance, this); }

void GDPR::onDestroy() { unpublishInstance(instance, this); }

void GDPR::start() {
    const ConsentRequestParameters params = requestParameters();
    Log::info("GDPR: consent information update requested (debug geography EEA for test device {})",
              kTestDeviceHashedId);
    // Set before the request, so a callback that ran at once would not have its later stage
    // overwritten.
    stage_ = Stage::Asked;
    ConsentService::requestInfoUpdate(params, Weak<Component>(this),
                                      [this](std::optional<FormError> error) { onInfoUpdated(error); });
}

void GDPR::onInfoUpdated(const std::optional<FormError>& error) {
    if (error) {
        startAds();
        Log::info("GDPR: consent information update failed: {} {}", error->code, error->message);
        return;
    }
    if (!ConsentService::isFormAvailable()) {
        startAds();
        return;
    }
    ConsentService::loadForm(Weak<Component>(this),
                             [this](std::shared_ptr<ConsentForm> form, std::optional<FormError> loadError) {
                                 onFormLoaded(std::move(form), loadError);
                             });
}

void GDPR::onFormLoaded(std::shared_ptr<ConsentForm> form, const std::optional<FormError>& error) {
    // A null form without an error counts as a failure too; the log then gives code 0 and "no
    // form".
    if (error || !form) {
        startAds();
        Log::info("GDPR: consent form failed to load: {} {}", error ? error->code : 0,
                  error ? error->message : std::string("no form"));
        return;
    }
    // The member keeps the form alive after this callback returns, while it is on screen.
    _consentForm = std::move(form);
    stage_ = Stage::FormLoaded;
    // The form is loaded before this check, so a player who needs no consent goes from FormLoaded
    // to Done without seeing it.
    if (ConsentService::status() != ConsentStatus::Required) {
        startAds();
        return;
    }
    stage_ = Stage::FormShown;
    _consentForm->show(Weak<Component>(this), [this](std::optional<FormError> e) { onFormDismissed(e); });
}

void GDPR::onFormDismissed(const std::optional<FormError>& error) {
    stage_ = Stage::Done;
    if (error) {
        // This path does not reach startAds, so it has to restore the time scale itself.
        Time::setTimeScale(1);
        Log::info("GDPR: consent form dismissal failed: {} {}", error->code, error->message);
        return;
    }
    // Without consent the ads stay off until the next launch: nothing here retries.
    if (ConsentService::status() == ConsentStatus::Obtained) startAds();
}

void GDPR::startAds() {
    stage_ = Stage::Done;
    if (adsStarted_) return;
    // Set before the facade is looked up, so a missing facade also uses up the single attempt.
    adsStarted_ = true;
    Time::setTimeScale(1);
    if (AdsManager::Instance) {
        // The routine runs on this component, so it depends on this object staying alive.
        startRoutine(AdsManager::Instance->Initailize_Ad());
        return;
    }
    Log::write("GDPR: no ad facade to start");
}

LR_REFLECT(GDPR, &GDPR::instance,
    property<bool, GDPR>("_consentForm", [](GDPR& g) { return g._consentForm != nullptr; }, nullptr),
    property<int, GDPR>("stage", [](GDPR& g) { return static_cast<int>(g.stage()); }, nullptr),
    property<bool, GDPR>("adsStarted", [](GDPR& g) { return g.adsStarted(); }, nullptr))

}  // namespace lr
