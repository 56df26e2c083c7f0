/*
 * Simulates the consent flow: an info update decides the region and whether a form exists,
 * loadForm hands out a form, show() makes it pending, and answerForm settles it. All of it works
 * on one ConsentSystem per engine, which holds both the test knobs and the resulting state. A form
 * is answered either by an outside call to answerForm or by the delayed automatic answer, and both
 * take the same path. Results reach the caller through ServiceQueue, after the state has been
 * changed.
 */
#include "platform/services/consent.h"

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/ad_network.h"
#include "platform/services/service_queue.h"

#include <algorithm>
#include <cmath>

namespace lr {
namespace {

// The first group of fields holds the knobs, the second what updates and answers have produced.
// Setting a knob does not touch the second group by itself.
class ConsentSystem final : public EngineSystem {
public:
    ConsentRegion region = ConsentRegion::Other;
    bool headlessConsent = true;
    bool autoAnswer = true;
    double answerDelay = 0.5;
    double latency = 0.3;
    bool failUpdate = false;
    bool failLoad = false;
    bool failDismiss = false;
    std::string deviceId = "00000000000000000000000000000000";

    ConsentStatus status = ConsentStatus::Unknown;
    bool formAvailable = false;
    ConsentRegion lastRegion = ConsentRegion::Other;
    std::optional<ConsentRequestParameters> lastRequest;
    int formsShown = 0;

    // The form now on screen. The serial tells it apart from earlier ones, so that a late
    // automatic answer cannot settle the wrong form.
    struct Pending {
        std::uint64_t serial;
        Weak<Component> receiver;
        ConsentCallback done;
    };
    std::optional<Pending> pending;
    std::uint64_t nextSerial = 1;
    ConsentPrompt prompt;
};

ConsentSystem& consent() { return Engine::current().system<ConsentSystem>(); }

// NaN, infinity and negative numbers are logged under the knob's name and become 0.
double safeSeconds(std::string_view knob, double s) {
    if (std::isfinite(s) && s >= 0) return s;
    Log::warning("consent: bad {} {}, using 0", knob, s);
    return 0;
}

// The debug geography counts only when this device's id is in the request's test list. With the
// region knob at Eea, a listed device asking for NotEea gets Other, while an unlisted one stays
// Eea.
ConsentRegion regionFor(const ConsentRequestParameters& p) {
    const auto& c = consent();
    const auto& ids = p.debugSettings.testDeviceHashedIds;
    const bool testDevice = std::find(ids.begin(), ids.end(), c.deviceId) != ids.end();
    if (testDevice && p.debugSettings.geography == DebugGeography::Eea) return ConsentRegion::Eea;
    if (testDevice && p.debugSettings.geography == DebugGeography::NotEea) return ConsentRegion::Other;
    return c.region;
}

}  // namespace

std::string_view toString(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::Unknown: return "unknown";
        case ConsentStatus::Required: return "required";
        case ConsentStatus::NotRequired: return "notrequired";
        case ConsentStatus::Obtained: return "obtained";
    }
    return "?";
}

std::optional<ConsentRegion> parseConsentRegion(std::string_view name) {
    if (name == "eea") return ConsentRegion::Eea;
    if (name == "other") return ConsentRegion::Other;
    return std::nullopt;
}

std::string_view toString(ConsentRegion r) { return r == ConsentRegion::Eea ? "eea" : "other"; }

void ConsentService::requestInfoUpdate(const ConsentRequestParameters& params, Weak<Component> receiver,
                                       ConsentCallback done) {
    auto& c = consent();
    c.lastRequest = params;
    // Connectivity is sampled now and again when the update runs; being offline at either moment
    // fails it.
    const bool offlineAtCall = !Application::internetReachable();
    ServiceQueue::post(
        [params, offlineAtCall, receiver, done = std::move(done)] {
            auto& s = consent();
            std::optional<FormError> err;
            if (offlineAtCall || !Application::internetReachable())
                err = FormError{2, "Network error: the consent information could not be updated."};
            else if (s.failUpdate)
                err = FormError{1, "Consent information update failed."};
            // A failed update leaves region, form availability and status as they were.
            if (!err) {
                s.lastRegion = regionFor(params);
                s.formAvailable = s.lastRegion == ConsentRegion::Eea;
                // Within the Eea, consent already obtained survives another update. An update that
                // lands in Other overwrites it with NotRequired, so a later Eea update starts
                // again at Required.
                if (s.lastRegion == ConsentRegion::Other)
                    s.status = ConsentStatus::NotRequired;
                else if (s.status != ConsentStatus::Obtained)
                    s.status = ConsentStatus::Required;
            }
            if (done) detail::postServiceCallback(receiver, [done, err] { done(err); });
        },
        c.latency);
}

ConsentStatus ConsentService::status() { return consent().status; }
bool ConsentService::isFormAvailable() { return consent().formAvailable; }

bool ConsentService::canRequestAds() {
    const auto s = consent().status;
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

// The knobs and form availability are read when the latency has passed, not at the call, so an
// info update finishing in between counts. The forced failure is checked before availability.
void ConsentService::loadForm(Weak<Component> receiver,
                              std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) {
    if (!done) return;
    detail::postServiceCallback(
        receiver,
        [done] {
            const auto& s = consent();
            if (s.failLoad)
                done(nullptr, FormError{3, "Consent form failed to load."});
            else if (!s.formAvailable)
                done(nullptr, FormError{4, "No consent form is available."});
            else
                done(std::make_shared<ConsentForm>(), std::nullopt);
        },
        consent().latency);
}

void ConsentForm::show(Weak<Component> receiver, ConsentCallback onDismissed) {
    auto& c = consent();
    // One form at a time: a second show gets error 5, is not counted in formsShown and leaves the
    // first form pending.
    if (c.pending) {
        if (onDismissed)
            detail::postServiceCallback(receiver, [onDismissed] { onDismissed(FormError{5, "A consent form is already showing."}); });
        return;
    }
    const auto serial = c.nextSerial++;
    c.pending = ConsentSystem::Pending{serial, receiver, std::move(onDismissed)};
    ++c.formsShown;
    // Decided at show time: turning automatic answers on later does not schedule one for a form
    // already up, which then waits for answerForm.
    if (c.autoAnswer) {
        ServiceQueue::post(
            [serial] {
                // For example, form 1 is answered by hand and form 2 opens before the delay ends;
                // the answer queued for serial 1 then finds serial 2 and does nothing.
                auto& s = consent();
                // Left alone if the window's player answered (or a new form came up).
                if (s.autoAnswer && s.pending && s.pending->serial == serial) ConsentService::answerForm(s.headlessConsent);
            },
            c.answerDelay);
    }
}

// The pointer refers to the engine's own prompt object, so ask again rather than keep it; null
// means no form is waiting.
const ConsentPrompt* ConsentService::pendingForm() {
    auto& c = consent();
    return c.pending ? &c.prompt : nullptr;
}

// Returns false when no form is pending. A refusal leaves the status unchanged and reports no
// error; a forced dismissal failure also leaves it unchanged, even when consent was given.
bool ConsentService::answerForm(bool consentGiven) {
    auto& c = consent();
    if (!c.pending) return false;
    auto p = std::move(*c.pending);
    // Moving the contents out does not empty the optional, so it is reset here. By the time done
    // runs, the slot is free and the handler can show another form.
    c.pending.reset();
    std::optional<FormError> err;
    if (c.failDismiss)
        err = FormError{6, "Consent form dismissal failed."};
    else if (consentGiven)
        c.status = ConsentStatus::Obtained;
    Log::info("consent: form answered, {}", err ? "dismissal failed" : consentGiven ? "consent" : "no consent");
    if (p.done) detail::postServiceCallback(p.receiver, [done = p.done, err] { done(err); });
    return true;
}

std::optional<ConsentRequestParameters> ConsentService::lastRequest() { return consent().lastRequest; }
int ConsentService::formsShown() { return consent().formsShown; }
// The region the last successful update arrived at, which can differ from the knob set by
// setRegion until another update runs.
ConsentRegion ConsentService::effectiveRegion() { return consent().lastRegion; }

void ConsentService::setRegion(ConsentRegion r) { consent().region = r; }
// Read when the automatic answer fires, so a change still affects a form already on screen.
void ConsentService::setHeadlessAnswer(bool consentGiven) { consent().headlessConsent = consentGiven; }
void ConsentService::setAutoAnswer(bool on) { consent().autoAnswer = on; }
// Applies to forms shown from now on; an answer already queued keeps its delay.
void ConsentService::setAnswerDelay(double seconds) { consent().answerDelay = safeSeconds("answer delay", seconds); }
void ConsentService::setLatency(double seconds) { consent().latency = safeSeconds("latency", seconds); }
void ConsentService::setFailUpdate(bool on) { consent().failUpdate = on; }
void ConsentService::setFailLoad(bool on) { consent().failLoad = on; }
void ConsentService::setFailDismiss(bool on) { consent().failDismiss = on; }
void ConsentService::setDeviceHashedId(std::string id) { consent().deviceId = std::move(id); }

}  // namespace lr
