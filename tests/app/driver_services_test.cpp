/*
 * Sends text commands to a driver living in the test's own process and checks the JSON replies
 * against the state of the remote configuration, consent, ad and analytics services behind them.
 * Commands sent before the first frames set the services up; advance or frames then starts scene 0
 * and lets pending work finish, so most checks follow the pattern of set, advance, read. Each
 * group of commands also has a list of malformed lines that must be refused with a typed error.
 */
#include "app/desktop/driver.h"

#include "ads/fire_base_remote_config.h"
#include "ads/gdpr.h"
#include "ads/version_code.h"
#include "app/reflected_classes.h"
#include "platform/prefs/prefs.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/consent.h"
#include "platform/services/remote_config.h"
#include "support/world.h"

namespace lr::test {
namespace {

// The driver's service commands against a scene 0 that holds the remote switches, the
// consent flow and the analytics reporter.
class DriverServicesTest : public WorldTest {
protected:
    DriverServicesTest() {
        // The store is static and outlives a test, so it is emptied here and again in the
        // destructor; a value left behind could otherwise change how the next test's scene starts.
        Prefs::resetForTests();
        registerReflectedClasses(ReflectRegistry::global());
        // This just registers the recipe for scene 0. The components come into being when the
        // scene loads, which is why tests can still send settings first.
        engine.registerScene(0, "Splash", [] {
            Object& services = Object::create("Services");
            services.addComponent<FireBaseRemoteConfig>();
            services.addComponent<GDPR>();
            services.addComponent<VersionCode>();
        });
        driver = std::make_unique<Driver>(engine);
    }
    ~DriverServicesTest() override { Prefs::resetForTests(); }

    // A reply that is not valid JSON makes parse throw, which fails the test at once.
    Json send(const std::string& line) { return Json::parse(driver->handle(line)); }
    // Returns the reply even when the check fails, so callers can index into it. A reply without
    // an ok field counts as a failure.
    Json ok(const std::string& line) {
        Json r = send(line);
        EXPECT_EQ(r.value("ok", false), true) << line << " -> " << r.dump();
        return r;
    }
    // The default for ok is true here, the reverse of the helper above, so a reply lacking the
    // field cannot pass as a refusal. The type and a non-empty error text are required too.
    void refused(const std::string& line, const char* type = "badArgument") {
        const Json r = send(line);
        EXPECT_EQ(r.value("ok", true), false) << line << " -> " << r.dump();
        EXPECT_EQ(r.value("type", ""), type) << line << " -> " << r.dump();
        EXPECT_FALSE(r.value("error", "").empty()) << line;
    }

    std::unique_ptr<Driver> driver;
};

TEST_F(DriverServicesTest, SettingsBeforeTheFirstAdvanceReachStartUp) {
    // None of these lines may start the game, not even the query for events; the started() check
    // below depends on it.
    for (const char* line : {"remote set openAd 3", "remote set maxAdmobAd 5", "consent region eea",
                             "consent answer denied", "ads latency init 0.25", "events"})
        ok(line);
    EXPECT_FALSE(driver->started());
    ok("advance 3");
    // Remote values are held as text, so 3 is compared as a string. bannerAd was not set on the
    // server and reads as empty.
    EXPECT_EQ(ok("field FireBaseRemoteConfig.openAd")["value"], "3");
    EXPECT_EQ(ok("field FireBaseRemoteConfig.maxAdmobAd")["value"], "5");
    EXPECT_EQ(ok("field FireBaseRemoteConfig.bannerAd")["value"], "");
    EXPECT_EQ(ConsentService::formsShown(), 1);
    EXPECT_EQ(ok("field GDPR.adsStarted")["value"], false) << "the player said no";
}

TEST_F(DriverServicesTest, RemoteServerKnobsAndFetch) {
    // The value is the rest of the line, spaces included. A key with nothing after it, with or
    // without a trailing space, is stored with an empty value rather than refused.
    ok("remote set adDelay 7 and a half");
    ok("remote set bannerAd");
    ok("remote set RectBanner ");
    EXPECT_EQ(RemoteConfigService::serverValues(),
              (RemoteConfigService::Values{{"RectBanner", ""}, {"adDelay", "7 and a half"}, {"bannerAd", ""}}));
    ok("remote unset bannerAd");
    EXPECT_EQ(RemoteConfigService::serverValues().count("bannerAd"), 0u);

    // Before start-up there is no controller: the service fetches and activates itself.
    EXPECT_EQ(ok("remote fetch")["via"], "service");
    // A fetch does not finish inside its own command: the value stays empty until the advance
    // below gives it 0.2 s of frames.
    EXPECT_EQ(RemoteConfigService::getString("adDelay"), "");
    ok("advance 0.2");
    EXPECT_EQ(RemoteConfigService::getString("adDelay"), "7 and a half");

    // The advance above has started the scene, so from here a fetch goes through the component,
    // and its field keeps the old value until frames have run.
    ok("remote set adDelay 4");
    EXPECT_EQ(ok("remote fetch")["via"], "FireBaseRemoteConfig");
    EXPECT_EQ(ok("field FireBaseRemoteConfig.adDelay")["value"], "7 and a half") << "completes on a later frame";
    ok("advance 0.2");
    EXPECT_EQ(ok("field FireBaseRemoteConfig.adDelay")["value"], "4");

    // With the server at 9 and fetches failing, the field must stay at 4; once failure is switched
    // off, the same server value arrives with the next fetch.
    ok("remote set adDelay 9");
    ok("remote fail on");
    ok("remote fetch");
    ok("advance 0.2");
    EXPECT_EQ(ok("field FireBaseRemoteConfig.adDelay")["value"], "4");
    EXPECT_TRUE(Log::contains("FetchComplete was unsuccessful"));
    ok("remote fail off");
    ok("remote fetch");
    ok("advance 0.2");
    EXPECT_EQ(ok("field FireBaseRemoteConfig.adDelay")["value"], "9");

    for (const char* line : {"remote", "remote get adDelay", "remote set", "remote unset", "remote unset a b",
                             "remote fetch now", "remote fail", "remote fail yes"})
        refused(line);
}

TEST_F(DriverServicesTest, ConsentKnobs) {
    ok("consent region eea");
    ok("consent answer obtained");
    ok("advance 3");
    EXPECT_EQ(ConsentService::status(), ConsentStatus::Obtained);
    EXPECT_EQ(ok("field GDPR.adsStarted")["value"], true);

    // These are checked for being accepted and no more: no frame runs after them, so they have no
    // visible effect in this test.
    ok("consent fail update on");
    ok("consent fail load on");
    ok("consent fail dismiss on");
    ok("consent fail update off");
    ok("consent region other");
    for (const char* line : {"consent", "consent region", "consent region us", "consent answer yes",
                             "consent fail update", "consent fail form on", "consent fail load maybe",
                             "consent ask"})
        refused(line);
}

TEST_F(DriverServicesTest, AdsStateFollowsTheNetwork) {
    const Json before = ok("ads state");
    // The whole reply is compared, so adding, renaming or dropping a field in ads state breaks
    // this check.
    EXPECT_EQ(before, Json::parse(R"({"ok":true,"initialized":false,
        "smallBanner":{"exists":false,"visible":false,"position":null},
        "largeBanner":{"exists":false,"visible":false},"fullScreen":null,
        "shows":{"interstitial":0,"rewarded":0,"appopen":0},"adMightAppear":false,"notAvailable":false})"));

    // Zero latency lets the load complete within the three frames below, and hold keeps the shown
    // ad up until ads close, so the state can be read after six seconds.
    ok("ads latency all 0");
    ok("ads hold on");
    AdNetwork::initialize({}, {});
    auto small = BannerView::create("small", AdSize::anchoredAdaptiveFullWidth(), AdPosition::Top);
    // Hidden right after creation, to show that exists and visible are reported separately.
    auto large = BannerView::create("large", AdSize::mediumRectangle(), AdPosition::BottomRight);
    large->hide();
    std::shared_ptr<InterstitialAd> inter;
    // The callback writes to inter by reference on a later frame, so the variable must outlive the
    // load, and it has to be checked before show() uses it.
    InterstitialAd::load("inter", {}, {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) { inter = ad; });
    ok("frames 3");
    ASSERT_TRUE(inter);
    inter->show();
    ok("advance 6");

    Json s = ok("ads state");
    EXPECT_EQ(s["initialized"], true);
    EXPECT_EQ(s["smallBanner"], Json::parse(R"({"exists":true,"visible":true,"position":"top"})"));
    EXPECT_EQ(s["largeBanner"], Json::parse(R"({"exists":true,"visible":false})"));
    EXPECT_EQ(s["fullScreen"], Json::parse(R"({"format":"interstitial"})")) << "held past its countdown";
    EXPECT_EQ(s["shows"]["interstitial"], 1);

    EXPECT_EQ(ok("ads close")["closed"], true);
    ok("frames 2");
    EXPECT_EQ(ok("ads state")["fullScreen"], nullptr);
    // With nothing left to close the command still succeeds; closed tells whether there was an ad.
    EXPECT_EQ(ok("ads close")["closed"], false);
    // The test still holds its pointer to the banner, so exists follows destroy() and not the
    // pointer's lifetime.
    small->destroy();
    EXPECT_EQ(ok("ads state")["smallBanner"]["exists"], false);
}

TEST_F(DriverServicesTest, AdsFillAndFailOpenKnobs) {
    ok("ads latency interstitial 0");
    ok("ads fill interstitial off");
    std::optional<AdError> loadError;
    InterstitialAd::load("inter", {}, {}, [&](std::shared_ptr<InterstitialAd>, std::optional<AdError> e) { loadError = e; });
    ok("frames 2");
    ASSERT_TRUE(loadError);
    EXPECT_EQ(loadError->message, "No fill.");

    // Filling must be back on first: fail-open concerns an ad that loads and then cannot be shown,
    // so the load itself has to succeed.
    ok("ads fill all on");
    ok("ads fail-open interstitial on");
    std::shared_ptr<InterstitialAd> inter;
    InterstitialAd::load("inter", {}, {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) { inter = ad; });
    ok("frames 2");
    ASSERT_TRUE(inter);
    bool failed = false;
    inter->onFailedToOpen({}, [&](const AdError&) { failed = true; });
    inter->show();
    ok("frames 3");
    EXPECT_TRUE(failed);
    // A show that failed to open is not counted.
    EXPECT_EQ(ok("ads state")["shows"]["interstitial"], 0);

    // The accepted names differ by command: init has a latency, but neither fill nor fail-open
    // takes it, and fail-open refuses banner as well.
    for (const char* line : {"ads", "ads status", "ads state now", "ads close all", "ads fill init on",
                             "ads fill video on", "ads fill banner", "ads fill banner yes", "ads fail-open banner on",
                             "ads fail-open init on", "ads latency rewarded", "ads latency rewarded -1",
                             "ads latency rewarded soon", "ads latency car 1", "ads hold", "ads hold 1"})
        refused(line);
}

TEST_F(DriverServicesTest, EventsListTheLastOnesOldestFirst) {
    // Starting the scene creates VersionCode::instance and reports the Splash event, which is
    // therefore the oldest of the three below.
    ok("advance 0.1");
    ASSERT_TRUE(VersionCode::instance);
    VersionCode::instance->MainMenu();
    VersionCode::instance->ClassicLevelEnd(4);
    const Json all = ok("events");
    EXPECT_EQ(all["events"], Json::parse(R"([
        {"kind":"progression","status":"complete","part1":"Splash_V10","part2":"count_1"},
        {"kind":"design","id":"MainMenu_V10"},
        {"kind":"progression","status":"complete","part1":"GameEnd_V10","part2":"Level_4"}])"));
    // The number picks from the newest end, so 1 gives Level_4 alone, and 0 gives an empty list
    // rather than the full one.
    EXPECT_EQ(ok("events 1")["events"].size(), 1u);
    EXPECT_EQ(ok("events 1")["events"][0]["part2"], "Level_4");
    EXPECT_EQ(ok("events 0")["events"].size(), 0u);
    for (const char* line : {"events -1", "events x", "events 1 2", "events 100001"}) refused(line);
}

}  // namespace
}  // namespace lr::test
