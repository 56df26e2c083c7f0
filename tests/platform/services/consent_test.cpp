/*
 * Plays the consent flow from update to dismissal against the static ConsentService and compares
 * the stage where each flow stops. runFlow nests the callbacks, so a stage starts when the one
 * before it has succeeded, and simulated time carries them forward. Region, answer and failure
 * knobs steer the outcome and stay set from one flow to the next within a test, so the order of
 * cases matters.
 */
#include "platform/services/consent.h"

#include "support/world.h"

#include <string>

namespace lr {
namespace {

class ConsentTest : public test::WorldTest {
protected:
    ConsentTest() : host(Object::create("consent host").addComponent<Component>()) {}

    // Runs the flow the game runs (update, load when available, show when required)
    // and tells where it ended: "update", "no form", "load", "not required",
    // "dismissed" or "pending".
    std::string runFlow(ConsentRequestParameters params = {}) {
        // Set before the request, so a flow whose last callback has not come within the two
        // seconds reads as pending, not as the previous flow's ending.
        end = "pending";
        ConsentService::requestInfoUpdate(params, &host, [this](std::optional<FormError> e) {
            if (e) {
                end = "update: " + e->message;
                return;
            }
            if (!ConsentService::isFormAvailable()) {
                end = "no form";
                return;
            }
            ConsentService::loadForm(&host, [this](std::shared_ptr<ConsentForm> form, std::optional<FormError> le) {
                if (le) {
                    end = "load: " + le->message;
                    return;
                }
                // After an earlier consent a form still loads, but the status is already Obtained,
                // so the flow stops here without showing it.
                if (ConsentService::status() != ConsentStatus::Required) {
                    end = "not required";
                    return;
                }
                form->show(&host, [this](std::optional<FormError> de) { end = de ? "dismissed: " + de->message : "dismissed"; });
            });
        });
        advance(2.0);
        return end;
    }

    Component& host;
    std::string end;  // outlives a flow left pending
};

TEST_F(ConsentTest, TheRegionAndTheAnswerDecideTheStatus) {
    struct Case {
        const char* name;
        ConsentRegion region;
        bool consent;
        const char* end;
        ConsentStatus status;
        bool canRequestAds;
    };
    // In this order: an answer given holds for the rest of the launch.
    const Case cases[] = {
        {"outside", ConsentRegion::Other, true, "no form", ConsentStatus::NotRequired, true},
        {"inside, declines", ConsentRegion::Eea, false, "dismissed", ConsentStatus::Required, false},
        {"inside, consents", ConsentRegion::Eea, true, "dismissed", ConsentStatus::Obtained, true},
    };
    // Before the first update nothing is known about the user, and ads are held back.
    EXPECT_EQ(ConsentService::status(), ConsentStatus::Unknown);
    EXPECT_FALSE(ConsentService::canRequestAds());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentService::setRegion(c.region);
        ConsentService::setHeadlessAnswer(c.consent);
        // A refusal leaves the status at Required, so the third case gets the form again. The
        // first case shows no form, so its prepared consent does not count as an answer and the
        // second case can still end at Required.
        EXPECT_EQ(runFlow(), c.end);
        EXPECT_EQ(ConsentService::status(), c.status);
        EXPECT_EQ(ConsentService::canRequestAds(), c.canRequestAds);
    }
}

TEST_F(ConsentTest, EachFailureKnobStopsTheFlowWhereItActs) {
    struct Case {
        const char* name;
        void (*knob)();
        const char* end;
    };
    const Case cases[] = {
        {"update", [] { ConsentService::setFailUpdate(true); }, "update: Consent information update failed."},
        {"offline", [] { Application::setInternetReachable(false); },
         "update: Network error: the consent information could not be updated."},
        {"load", [] { ConsentService::setFailLoad(true); }, "load: Consent form failed to load."},
        {"dismiss", [] { ConsentService::setFailDismiss(true); }, "dismissed: Consent form dismissal failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentService::setRegion(ConsentRegion::Eea);
        // Knobs set by the case before are switched off first, so that one failure acts at a time.
        ConsentService::setFailUpdate(false);
        ConsentService::setFailLoad(false);
        ConsentService::setFailDismiss(false);
        Application::setInternetReachable(true);
        c.knob();
        EXPECT_EQ(runFlow(), c.end);
        // A failed dismissal does not count as consent either, and none of these failures leaves a
        // form waiting for an answer.
        EXPECT_NE(ConsentService::status(), ConsentStatus::Obtained);
        EXPECT_EQ(ConsentService::pendingForm(), nullptr);
    }
}

TEST_F(ConsentTest, TheWindowAnswersThePendingFormItself) {
    ConsentService::setRegion(ConsentRegion::Eea);
    ConsentService::setAutoAnswer(false);
    EXPECT_FALSE(ConsentService::answerForm(true));  // nothing up yet
    EXPECT_EQ(runFlow(), "pending");
    // Waiting longer does not answer the form; with automatic answers off it stays up until
    // answerForm is called.
    advance(10);
    const ConsentPrompt* prompt = ConsentService::pendingForm();
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->consentLabel.empty());
    EXPECT_EQ(ConsentService::formsShown(), 1);
    EXPECT_TRUE(ConsentService::answerForm(true));
    // The answer takes effect inside the call, with no frame in between.
    EXPECT_EQ(ConsentService::pendingForm(), nullptr);
    EXPECT_EQ(ConsentService::status(), ConsentStatus::Obtained);
    // An answer given once holds for the launch: a later update keeps it.
    EXPECT_EQ(runFlow(), "not required");
    EXPECT_EQ(ConsentService::status(), ConsentStatus::Obtained);
}

TEST_F(ConsentTest, DebugGeographyIsRecordedAndHonouredOnlyOnAListedTestDevice) {
    ConsentRequestParameters params;
    params.debugSettings.geography = DebugGeography::Eea;
    params.debugSettings.testDeviceHashedIds = {"0123456789ABCDEF0123456789ABCDEF"};
    EXPECT_EQ(runFlow(params), "no form");  // this device is not the listed one
    ASSERT_TRUE(ConsentService::lastRequest().has_value());
    // The request is kept as given even though its geography was not applied.
    EXPECT_EQ(ConsentService::lastRequest()->debugSettings.testDeviceHashedIds, params.debugSettings.testDeviceHashedIds);
    EXPECT_EQ(ConsentService::lastRequest()->debugSettings.geography, DebugGeography::Eea);

    ConsentService::setDeviceHashedId("0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(runFlow(params), "dismissed");
    EXPECT_EQ(ConsentService::effectiveRegion(), ConsentRegion::Eea);
    EXPECT_EQ(parseConsentRegion("eea"), ConsentRegion::Eea);
    // An unknown name gives no value instead of a default region.
    EXPECT_FALSE(parseConsentRegion("EU").has_value());
}

}  // namespace
}  // namespace lr
