/*
 * Drives the consent flow through simulated services and checks whether ads start, how many forms
 * appear and which stage is reached. Each test sets the region, answer or failure it needs, adds
 * the component, and uses frames(1) to let the request go out, since nothing is asked at creation.
 * Then advance() carries the flow through the form and its answer. Ads end up started after
 * consent, outside the region, or when the update or form load fails; a refusal or failed
 * dismissal leaves them off.
 */
#include "ads/gdpr.h"

#include "platform/services/ad_network.h"
#include "platform/services/consent.h"
#include "support/world.h"

#include "ads/ads_manager.h"
#include "scenes/ads_manager_object.h"

namespace lr::test {
namespace {

class GdprTest : public WorldTest {
protected:
    GDPR& create() { return Object::create("Consent").addComponent<GDPR>(); }
    // Runs the flow in the region with one failure knob on; the time scale is lowered
    // on the way, so the flow's restore of it shows.
    void runWithFailure(void (*knob)(bool)) {
        ConsentService::setRegion(ConsentRegion::Eea);
        // The knob must be on before the first frame, because that frame already sends the consent
        // request.
        knob(true);
        frames(1);
        // 0.25 differs from the 1.0 the tests expect afterwards, so a flow that never wrote the
        // time scale would fail them.
        engine.setTimeScale(0.25f);
        advance(3);
    }
};

TEST_F(GdprTest, RequestCarriesTheTestDeviceDebugSettings) {
    auto& g = create();
    EXPECT_EQ(GDPR::instance, &g);
    EXPECT_FALSE(ConsentService::lastRequest()) << "asked on the first frame, not at creation";
    frames(1);
    const auto req = ConsentService::lastRequest();
    ASSERT_TRUE(req);
    EXPECT_FALSE(req->tagForUnderAgeOfConsent);
    EXPECT_EQ(req->debugSettings.geography, DebugGeography::Eea);
    ASSERT_EQ(req->debugSettings.testDeviceHashedIds.size(), 1u);
    const std::string id = req->debugSettings.testDeviceHashedIds[0];
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
    EXPECT_EQ(g.stage(), GDPR::Stage::Asked);
}

TEST_F(GdprTest, OutsideTheRegionTheAdsStartWithoutAForm) {
    auto& g = create();
    // With time stopped the flow must still finish, so its waits cannot depend on scaled game
    // time.
    engine.setTimeScale(0);
    frames(1);
    advance(0.5);
    EXPECT_TRUE(g.adsStarted());
    EXPECT_EQ(ConsentService::formsShown(), 0);
    EXPECT_EQ(engine.timeScale(), 1.0f);
    EXPECT_EQ(g.stage(), GDPR::Stage::Done);
}

TEST_F(GdprTest, TheTestDeviceIsTreatedAsInsideTheRegion) {
    // No region is set here: matching the device id to the one in the request is what makes the
    // debug geography apply.
    ConsentService::setDeviceHashedId(GDPR::kTestDeviceHashedId);
    auto& g = create();
    frames(1);
    advance(0.5);
    EXPECT_EQ(ConsentService::effectiveRegion(), ConsentRegion::Eea);
    advance(0.5);
    EXPECT_EQ(ConsentService::formsShown(), 1);
    EXPECT_FALSE(g.adsStarted()) << "the form is still up";
}

TEST_F(GdprTest, FormAnsweredWithConsentStartsTheAds) {
    ConsentService::setRegion(ConsentRegion::Eea);
    auto& g = create();
    frames(1);
    // 0.7 s lands while the form is up and unanswered; one more second brings the simulated
    // consent.
    advance(0.7);
    EXPECT_EQ(ConsentService::formsShown(), 1);
    EXPECT_TRUE(g._consentForm);
    EXPECT_EQ(g.stage(), GDPR::Stage::FormShown);
    EXPECT_FALSE(g.adsStarted());
    advance(1);
    EXPECT_EQ(ConsentService::status(), ConsentStatus::Obtained);
    EXPECT_TRUE(g.adsStarted());
}

TEST_F(GdprTest, FormDismissedWithoutConsentLeavesTheAdsOffForTheLaunch) {
    ConsentService::setRegion(ConsentRegion::Eea);
    // Without this call the simulated user consents, as the test above relies on.
    ConsentService::setHeadlessAnswer(false);
    auto& g = create();
    frames(1);
    advance(5);
    EXPECT_EQ(ConsentService::formsShown(), 1) << "nothing asks again";
    EXPECT_EQ(ConsentService::status(), ConsentStatus::Required);
    EXPECT_FALSE(g.adsStarted());
    EXPECT_EQ(g.stage(), GDPR::Stage::Done);
    EXPECT_FALSE(AdNetwork::initialized());
}

TEST_F(GdprTest, UpdateFailureStartsTheAdsAnyway) {
    auto& g = create();
    runWithFailure(&ConsentService::setFailUpdate);
    EXPECT_TRUE(g.adsStarted());
    EXPECT_EQ(ConsentService::formsShown(), 0);
    EXPECT_TRUE(Log::contains("GDPR: consent information update failed"));
    EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(GdprTest, FormLoadFailureStartsTheAdsAnyway) {
    auto& g = create();
    runWithFailure(&ConsentService::setFailLoad);
    EXPECT_TRUE(g.adsStarted());
    EXPECT_EQ(ConsentService::formsShown(), 0);
    EXPECT_TRUE(Log::contains("GDPR: consent form failed to load"));
    EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(GdprTest, DismissalFailureRestoresTimeButLeavesTheAdsOff) {
    auto& g = create();
    runWithFailure(&ConsentService::setFailDismiss);
    // The count of one separates this case from the update and load failures, where no form
    // appears.
    EXPECT_EQ(ConsentService::formsShown(), 1);
    EXPECT_FALSE(g.adsStarted());
    EXPECT_TRUE(Log::contains("GDPR: consent form dismissal failed"));
    EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(GdprTest, ConsentObtainedRunsTheFacadeStartUpOnTheConsentObject) {
    ConsentService::setRegion(ConsentRegion::Eea);
    makeAdsManager(AdsManagerSettings{});
    auto& g = create();
    frames(1);
    advance(1.2);
    ASSERT_TRUE(g.adsStarted());
    // adsStarted() turns true when the start is handed over, before the network itself is
    // initialized.
    EXPECT_FALSE(AdNetwork::initialized()) << "the start-up waits 2 s first";
    advance(3);
    EXPECT_TRUE(AdNetwork::initialized());
}

}  // namespace
}  // namespace lr::test
