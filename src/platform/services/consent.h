#pragma once
// The simulated user-consent service of the advertising network. The player's device
// is inside the consent region ("eea") or not ("other", the default). Inside, a consent
// form is available and the status is "required" until the player consents.
//
// The form is an in-game dialog with a consent and a no-consent choice. Headless runs
// answer it themselves after a short real delay (consent by default); the window turns
// that off, draws pendingForm() and calls answerForm(). A player who declines stays
// "required", so the ads stay off for that launch.
//
// Callbacks arrive through ServiceQueue on a later frame, tied to a receiver when one is
// given. State and knobs belong to the live Engine.
#include "platform/core/handle.h"
#include "platform/core/object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
/// "unknown", "required", "notrequired", "obtained".
std::string_view toString(ConsentStatus s);

enum class ConsentRegion { Eea, Other };
/// "eea" or "other"; nullopt for anything else.
std::optional<ConsentRegion> parseConsentRegion(std::string_view name);
std::string_view toString(ConsentRegion r);

enum class DebugGeography { Disabled, Eea, NotEea };

struct ConsentDebugSettings {
    /// Honoured only on a listed test device (see ConsentService::setDeviceHashedId).
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

struct FormError {
    int code = 0;
    std::string message;
};

using ConsentCallback = std::function<void(std::optional<FormError> error)>;

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
public:
    /// Puts the dialog up; onDismissed follows the player's answer. A second form while
    /// one is up is dismissed at once with an error.
    void show(Weak<Component> receiver, ConsentCallback onDismissed);
};

/// What the window draws for the pending form.
struct ConsentPrompt {
    std::string title = "Your privacy";
    std::string message = "We and our partners use data to show you ads that fit. You can change your mind later.";
    std::string consentLabel = "Consent";
    std::string denyLabel = "Do not consent";
};

class ConsentService {
public:
    /// Updates status and form availability after the latency; an error leaves both.
    static void requestInfoUpdate(const ConsentRequestParameters& params, Weak<Component> receiver,
                                  ConsentCallback done);
    static ConsentStatus status();
    static bool isFormAvailable();
    /// Obtained or not required.
    static bool canRequestAds();
    static void loadForm(Weak<Component> receiver,
                         std::function<void(std::shared_ptr<ConsentForm> form, std::optional<FormError> error)> done);

    /// The dialog on screen, or null.
    static const ConsentPrompt* pendingForm();
    /// The player's answer to the pending form; false when none is up.
    static bool answerForm(bool consent);

    // For tests and tools.
    static std::optional<ConsentRequestParameters> lastRequest();
    static int formsShown();
    /// The region the last update used (debug geography applied).
    static ConsentRegion effectiveRegion();

    // Knobs.
    static void setRegion(ConsentRegion r);
    /// The headless answer: consent (default) or decline.
    static void setHeadlessAnswer(bool consent);
    /// Off in the window, where the player answers.
    static void setAutoAnswer(bool on);
    /// Real seconds before a headless answer; default 0.5.
    static void setAnswerDelay(double seconds);
    /// Real seconds before an update or a form load answers; default 0.3.
    static void setLatency(double seconds);
    static void setFailUpdate(bool on);
    static void setFailLoad(bool on);
    static void setFailDismiss(bool on);
    /// This device's hashed id, matched against the debug settings' test devices.
    static void setDeviceHashedId(std::string id);
};

}  // namespace lr
