// The game's own switch defaults: read before the first fetch and for every key an
// answer lacks; refused whole, with a logged reason, when the text is not an object of
// strings.
#include "support/temp_dir.h"
#include "ads/fire_base_remote_config.h"

#include "platform/prefs/prefs.h"
#include "platform/services/remote_config.h"
#include "scenes/app_services.h"
#include "support/world.h"

#include <filesystem>
#include <fstream>

namespace lr::test {
namespace {

namespace fs = std::filesystem;

class SwitchDefaultsTest : public WorldTest {
protected:
    SwitchDefaultsTest() {
        Prefs::resetForTests();
        dir = tmp.path();
        engine.registerScene(0, "Splash", [] { buildAppServices(); });
    }
    ~SwitchDefaultsTest() override {
        Prefs::resetForTests();
    }
    std::string file(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    FireBaseRemoteConfig& launch() {
        engine.loadSceneImmediate(0);
        if (!FireBaseRemoteConfig::instance) throw std::runtime_error("no remote configuration controller");
        return *FireBaseRemoteConfig::instance;
    }

    TempDir tmp{"lr_switch_defaults_"};
    fs::path dir;
};

TEST_F(SwitchDefaultsTest, BadFilesAreLoggedWithTheirPathAndGiveTheEmptyMeanings) {
    const struct {
        const char* name;
        const char* text;  // null: no file at all
        const char* why;
    } cases[] = {
        {"missing.json", nullptr, "cannot open it"},
        {"empty.json", "", "the text is empty"},
        {"blank.json", " \n\t ", "the text is empty"},
        {"prose.json", "adDelay = 600", "not JSON"},
        {"cut.json", "{\"adDelay\": \"600\"", "not JSON"},
        {"list.json", "[\"adDelay\", \"600\"]", "not a JSON object but array"},
        {"text.json", "\"600\"", "not a JSON object but string"},
        {"number.json", "{\"WinLose\": \"1\", \"adDelay\": 600}", "the value of \"adDelay\" is number"},
        {"null.json", "{\"openAd\": null}", "the value of \"openAd\" is null"},
    };
    for (const auto& c : cases) {
        Log::clearCapture();
        const std::string path = c.text ? file(c.name, c.text) : (dir / c.name).string();
        EXPECT_TRUE(readSwitchDefaultsFile(path).empty()) << c.name;
        EXPECT_TRUE(Log::contains("Switch defaults " + path + ": " + c.why)) << c.name;
    }

    // The game then runs on the empty meanings: nothing installed, every scene value empty.
    installSwitchDefaults(readSwitchDefaultsFile(file("number2.json", "{\"adDelay\": 600}")));
    FireBaseRemoteConfig& config = launch();
    for (const RemoteSwitchField& f : remoteSwitchFields()) EXPECT_EQ(config.*f.field, "") << f.key;
    advance(0.5);
    for (const RemoteSwitchField& f : remoteSwitchFields()) EXPECT_EQ(config.*f.field, "") << f.key;
}

TEST_F(SwitchDefaultsTest, DefaultsHoldBeforeTheFetchAndFillEveryKeyTheAnswerLacks) {
    installSwitchDefaults(readSwitchDefaultsFile(
        file("ours.json", R"({"adDelay": "600", "WinLose": "2", "openAd": "0", "extra": "x"})")));
    EXPECT_TRUE(Log::contains("\"extra\" is no switch of this game"));
    FireBaseRemoteConfig& config = launch();
    EXPECT_EQ(config.adDelay, "600") << "scene values are the defaults";
    EXPECT_EQ(config.WinLose, "2");
    EXPECT_EQ(config.bannerAd, "") << "a key the defaults leave out is empty text";

    advance(0.5);  // the simulated server answers with the defaults
    EXPECT_EQ(RemoteConfigService::lastFetchStatus(), FetchStatus::Success);
    EXPECT_EQ(config.adDelay, "600");
    EXPECT_EQ(config.openAd, "0");

    // An answer that lacks a key leaves its default; one that names it wins.
    RemoteConfigService::unsetServerValue("adDelay");
    RemoteConfigService::setServerValue("openAd", "3");
    RemoteConfigService::setServerValue("bannerAd", "1");
    config.CheckRemoteConfigValues();
    advance(0.5);
    EXPECT_EQ(config.adDelay, "600");
    EXPECT_EQ(config.openAd, "3");
    EXPECT_EQ(config.bannerAd, "1");
    EXPECT_EQ(config.WinLose, "2");

    // A file answer that names one key: the rest are the defaults, not empty text.
    RemoteConfigService::setSource(file("answer.json", R"({"WinLose": "5"})"));
    config.CheckRemoteConfigValues();
    advance(0.5);
    EXPECT_EQ(config.WinLose, "5");
    EXPECT_EQ(config.adDelay, "600");
    EXPECT_EQ(config.openAd, "0");
    EXPECT_EQ(config.bannerAd, "");
}

TEST_F(SwitchDefaultsTest, TheBuiltInDefaultsAreCleanAndNameEverySwitch) {
    const RemoteConfigService::Values values = parseSwitchDefaults("(built in)", embeddedSwitchDefaultsText());
    EXPECT_FALSE(Log::contains("Switch defaults")) << "no refusal and no unknown key";
    for (const RemoteSwitchField& f : remoteSwitchFields()) {
        const auto it = values.find(f.key);
        ASSERT_NE(it, values.end()) << f.key << " is left to its empty meaning";
        EXPECT_FALSE(it->second.empty()) << f.key;
    }
}

}  // namespace
}  // namespace lr::test
