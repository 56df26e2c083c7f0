/*
 * Checks how the remote switch controller fills its string fields from the remote config service,
 * and how those strings are turned into numbers and on/off choices. Creating the controller starts
 * a fetch if the network is reachable; the result arrives on a later frame and overwrites every
 * switch, or none of them if the fetch failed. The tests therefore set server values first, create
 * the controller, advance time and then compare fields and log lines.
 */
#include "ads/fire_base_remote_config.h"

#include "platform/core/application.h"
#include "platform/services/remote_config.h"
#include "support/world.h"

#include <algorithm>
#include <utility>

namespace lr::test {
namespace {

using SwitchField = std::string FireBaseRemoteConfig::*;

// Pairs each server key with its field through a member pointer, so that one loop can preset or
// check them all. A switch missing from this list would go unchecked in those loops.
const std::pair<const char*, SwitchField> kAll[] = {
    {"adDelay", &FireBaseRemoteConfig::adDelay},
    {"openAd", &FireBaseRemoteConfig::openAd},
    {"OnNextAd", &FireBaseRemoteConfig::OnNextAd},
    {"Rwd2xPanel", &FireBaseRemoteConfig::Rwd2xPanel},
    {"maxAdmobAd", &FireBaseRemoteConfig::maxAdmobAd},
    {"bannerAd", &FireBaseRemoteConfig::bannerAd},
    {"RectBanner", &FireBaseRemoteConfig::RectBanner},
    {"WinLose", &FireBaseRemoteConfig::WinLose},
    {"levelWiseAd", &FireBaseRemoteConfig::levelWiseAd},
    {"AppSwitch", &FireBaseRemoteConfig::AppSwitch},
    {"resetTimer", &FireBaseRemoteConfig::resetTimer},
    {"interNetwork", &FireBaseRemoteConfig::interNetwork},
    {"rewardNetwork", &FireBaseRemoteConfig::rewardNetwork},
    {"openAdNetwork", &FireBaseRemoteConfig::openAdNetwork},
    {"smllBnrNetwork", &FireBaseRemoteConfig::smllBnrNetwork},
    {"rectBnrNetwork", &FireBaseRemoteConfig::rectBnrNetwork},
    {"levelWiseOpenAd", &FireBaseRemoteConfig::levelWiseOpenAd},
    {"removead", &FireBaseRemoteConfig::removead},
    {"mainrestart", &FireBaseRemoteConfig::mainrestart},
};

class RemoteSwitchesTest : public WorldTest {
protected:
    // A controller whose scene values are "scene-<key>", so a switch that the fetch
    // overwrote is told apart from one it left alone.
    FireBaseRemoteConfig& create() {
        ConstructionScope scope;
        auto& c = Object::create("Remote").addComponent<FireBaseRemoteConfig>();
        for (const auto& [key, field] : kAll) c.*field = std::string("scene-") + key;
        return c;
    }
    std::size_t linesContaining(std::string_view text) {
        // Asks for far more lines than a test writes, so that none are cut off. A line that holds
        // the text twice still counts once.
        const auto lines = Log::lastLines(100000);
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
    }
};

TEST_F(RemoteSwitchesTest, ServerWithoutKeysEmptiesEverySwitchOnALaterFrame) {
    auto& c = create();
    EXPECT_EQ(FireBaseRemoteConfig::instance, &c);
    EXPECT_TRUE(Log::contains("Fetching data..."));
    EXPECT_EQ(c.adDelay, "scene-adDelay") << "scene values hold until the fetch completes";
    advance(0.5);
    // A key that the server lacks becomes an empty string. The scene value does not survive a
    // successful fetch, so empty text needs a meaning of its own wherever a switch is read.
    for (const auto& [key, field] : kAll) EXPECT_EQ(c.*field, "") << key;
    EXPECT_TRUE(Log::contains("Remote data loaded and ready for use. Last fetch time "));
    EXPECT_TRUE(Log::contains("adDelay: "));
    EXPECT_TRUE(Log::contains("mainrestart: "));
    EXPECT_EQ(linesContaining("Key :"), 0u) << "the server holds no pair to list";
}

TEST_F(RemoteSwitchesTest, ServerValuesArriveAfterTheFetchAndAreListed) {
    RemoteConfigService::setServerValue("adDelay", "7.5");
    RemoteConfigService::setServerValue("bannerAd", "0");
    RemoteConfigService::setServerValue("levelWiseOpenAd", "3");
    // Matches no switch, yet it must still be listed: the log shows every pair the server holds,
    // which makes four "Key :" lines for the four values set here.
    RemoteConfigService::setServerValue("unknownKey", "x");
    auto& c = create();
    frames(0);
    EXPECT_EQ(c.bannerAd, "scene-bannerAd") << "a fetch never completes inside its call";
    advance(0.5);
    EXPECT_EQ(c.adDelay, "7.5");
    EXPECT_EQ(c.bannerAd, "0");
    EXPECT_EQ(c.levelWiseOpenAd, "3");
    EXPECT_EQ(c.openAd, "");
    EXPECT_TRUE(Log::contains("adDelay: 7.5"));
    EXPECT_TRUE(Log::contains("bannerAd: 0"));
    EXPECT_TRUE(Log::contains("Key :unknownKey"));
    EXPECT_TRUE(Log::contains("Value: x"));
    EXPECT_EQ(linesContaining("Key :"), 4u);
}

TEST_F(RemoteSwitchesTest, FailedFetchKeepsValuesAndLogsTheStatus) {
    RemoteConfigService::setServerValue("adDelay", "9");
    auto& c = create();
    advance(0.5);
    // A first good fetch brings in 9, so that the failed one has a value to keep which differs
    // from both the scene text and the server's new 1.
    ASSERT_EQ(c.adDelay, "9");

    RemoteConfigService::setServerValue("adDelay", "1");
    // Holds for one fetch only, which is why the last fetch succeeds without resetting it.
    RemoteConfigService::setFailNextFetch(true);
    c.CheckRemoteConfigValues();
    advance(0.5);
    EXPECT_EQ(c.adDelay, "9");
    EXPECT_TRUE(Log::contains("FetchComplete was unsuccessful\nLastFetchStatus: failure"));

    // A later successful fetch (the facade's watchdog) overwrites them.
    c.CheckRemoteConfigValues();
    advance(0.5);
    EXPECT_EQ(c.adDelay, "1");
}

TEST_F(RemoteSwitchesTest, UnfinishedTaskIsRefused) {
    auto& c = create();
    advance(0.5);
    // The fetch made at creation has already logged its success, and that line would spoil the
    // check that nothing was loaded.
    Log::clearCapture();
    c.FetchComplete(FetchTask{false});
    EXPECT_TRUE(Log::contains("Retrieval hasn't finished."));
    EXPECT_FALSE(Log::contains("Remote data loaded"));
}

TEST_F(RemoteSwitchesTest, NoNetworkAtCreationMeansNoFetch) {
    Application::setInternetReachable(false);
    RemoteConfigService::setServerValue("openAd", "3");
    auto& c = create();
    // Twice the time that a fetch gets in the other tests, so a fetch that was merely late would
    // show up.
    advance(1);
    EXPECT_FALSE(Log::contains("Fetching data..."));
    EXPECT_EQ(RemoteConfigService::lastFetchStatus(), FetchStatus::NoFetchYet);
    EXPECT_EQ(c.openAd, "scene-openAd");
}

TEST_F(RemoteSwitchesTest, ControllerGoneBeforeCompletionIsLeftAlone) {
    auto& c = create();
    // The fetch is still in flight and c dangles from here on. The completion has to find out that
    // the controller is gone before it writes any field.
    c.gameObject().destroy();
    advance(0.5);
    EXPECT_EQ(FireBaseRemoteConfig::instance, nullptr);
    EXPECT_FALSE(Log::contains("Remote data loaded"));
}

TEST(RemoteSwitchNumbers, EmptyAndBadTextFallBackToTheEmptyMeaning) {
    EXPECT_DOUBLE_EQ(remoteSwitchNumber("adDelay", "", 5), 5);
    EXPECT_DOUBLE_EQ(remoteSwitchNumber("adDelay", "2.5", 5), 2.5);
    // The whole text has to be a finite number: "3s" and " 3" are refused although a lenient
    // parser would read 3 from both.
    for (const char* bad : {"abc", "1e999", "nan", "inf", "3s", " 3"})
        EXPECT_DOUBLE_EQ(remoteSwitchNumber("adDelay", bad, 5), 5) << bad;
    EXPECT_EQ(remoteSwitchInt("WinLose", "", 1), 1);
    EXPECT_EQ(remoteSwitchInt("WinLose", "-3", 1), -3);
    // "1.5" is not rounded, and "99999999999" is beyond the largest 32-bit int, 2147483647. Both
    // give the fallback instead of a cut-off value.
    for (const char* bad : {"1.5", "99999999999", "x"}) EXPECT_EQ(remoteSwitchInt("WinLose", bad, 1), 1) << bad;
    EXPECT_TRUE(Log::contains("remote switch WinLose = 'x' is not a whole number; using 1"));
    EXPECT_TRUE(remoteNetworkOn(""));
    EXPECT_TRUE(remoteNetworkOn("2"));
    EXPECT_FALSE(remoteNetworkOn("1"));
    // "02" is off while "2" is on, so the text itself is compared and not the number it stands
    // for.
    EXPECT_FALSE(remoteNetworkOn("02"));
}

}  // namespace
}  // namespace lr::test
