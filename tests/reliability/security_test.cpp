// What the game hands to the outside: links go only to web pages or the store, the
// cross-promotion address is built from plain package names only, and the data folder
// the front end creates is its user's alone.
#include "ads/ads_manager.h"
#include "ads/link_guard.h"
#include "ads/utm_manager.h"
#include "menus/main_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "shell/flow_world.h"
#include "support/launch.h"
#include "support/temp_dir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace lr::test {
namespace {

namespace fs = std::filesystem;

TEST(LinkGuardTest, OnlyWebPagesAndTheStoreSchemeAreOpenable) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.com/privacy", true},   {"http://example.com", true},
        {"market://details?id=com.a.b", true},   {"https:/example.com", false},
        {"https://", false},                     {"HTTPS://example.com", false},
        {"file:///etc/passwd", false},           {"javascript:alert(1)", false},
        {"intent://scan#Intent;end", false},     {"xdg-open https://a.b", false},
        {"https://a.b/x y", false},              {"https://a.b/\nrm -rf", false},
        {"", false},                             {" https://a.b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isOpenableLink(c.url), c.ok) << c.url;
}

TEST(LinkGuardTest, PackageNamesArePlain) {
    EXPECT_TRUE(isPlainPackageName("com.other.racer"));
    EXPECT_TRUE(isPlainPackageName("com.Other_2.racer"));
    for (const char* bad : {"", "com.a&id=evil", "com/a", "com.a b", "com.a#x", "com.a?x", "../x", "com.a\n"})
        EXPECT_FALSE(isPlainPackageName(bad)) << bad;
}

class OpenerTest : public FlowTest {
protected:
    std::size_t opened() const { return Application::openedUrls().size(); }
};

// Every opener of the game, handed a link it must not open, opens nothing and says so.
TEST_F(OpenerTest, EveryOpenerRefusesOtherSchemes) {
    Prefs::setInt("dailyon", 1);
    engine.loadSceneImmediate(kSceneMainMenu);
    frames(2);
    ASSERT_NE(MainManager::instance, nullptr);

    Log::clearCapture();
    MainManager::instance->OpenLink("file:///home/user/.ssh/id_rsa");
    EXPECT_EQ(opened(), 0u);
    EXPECT_TRUE(Log::contains("refusing to open link"));
    MainManager::instance->OpenPrivacyPolicy();
    EXPECT_EQ(opened(), 1u) << "the game's own links still open";
    for (const auto& u : Application::openedUrls()) EXPECT_TRUE(isOpenableLink(u)) << u;

    Object& o = Object::create("Promo");
    UTMCrossPromotionManager& promo = o.addComponent<UTMCrossPromotionManager>();
    promo.OpenLinkUTM("com.a&referrer=evil");
    promo.OpenLinkUTM("com.a b");
    EXPECT_EQ(opened(), 1u) << "a package identifier that is not plain opens nothing";
    promo.OpenLinkUTM("com.other.racer");
    EXPECT_EQ(opened(), 2u);
    EXPECT_EQ(Application::openedUrls().back(), crossPromotionStoreUrl("com.other.racer"));

    if (AdsManager* ads = AdsManager::Instance) {
        const std::size_t before = opened();
        const std::string keep = ads->privacy_Policy;
        ads->privacy_Policy = "javascript:alert(1)";
        ads->privacyPolicy();
        EXPECT_EQ(opened(), before);
        ads->privacy_Policy = keep;
    }
}

// The front end makes the data folder for the store, the analytics and the crash logs:
// only its user may read it.
TEST(DataFolderTest, TheFrontEndCreatesItForItsUserOnly) {
    const TempDir tmp("lr_security_");
    const fs::path& dir = tmp.path();
    const fs::path data = dir / "nested" / "data";
    ASSERT_EQ(launchBinary(dir, "--headless --drive --data-dir '" + data.string() + "'", "advance 1\nquit\n").status, 0);
    for (const fs::path& p : {data, data.parent_path()}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p << " mode " << std::oct << (st.st_mode & 0777);
    }
    // And every file the run wrote in it (store, analytics, the crash report kept open).
    int files = 0;
    for (const auto& e : fs::directory_iterator(data)) {
        if (!e.is_regular_file()) continue;
        ++files;
        struct stat st {};
        ASSERT_EQ(::stat(e.path().c_str(), &st), 0) << e.path();
        EXPECT_EQ(st.st_mode & 0077, 0u) << e.path() << " mode " << std::oct << (st.st_mode & 0777);
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace lr::test
