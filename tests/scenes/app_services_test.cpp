/*
 * Checks that the app services live on one object that is built on the first splash visit and
 * survives later scene changes. The splash's builder runs on scene entry, the services register
 * themselves through static instance pointers, and a later return to the splash must find the same
 * object with its launch count unchanged.
 */
#include "scenes/app_services.h"

#include "ads/fire_base_remote_config.h"
#include "ads/gdpr.h"
#include "ads/in_game_reviews_manager.h"
#include "ads/utm_manager.h"
#include "ads/version_code.h"
#include "platform/prefs/prefs.h"
#include "support/world.h"

namespace lr::test {
namespace {

class AppServicesTest : public WorldTest {
protected:
    AppServicesTest() {
        // The store is cleared before and after each test, so the play count asserted below starts
        // from 0.
        Prefs::resetForTests();
        engine.registerScene(0, "Splash", [] { buildAppServices(); });
        engine.registerScene(1, "Menu", [] { Object::create("Menu"); });
    }
    ~AppServicesTest() override { Prefs::resetForTests(); }
};

TEST_F(AppServicesTest, BuiltOnceAndKeptAcrossScenes) {
    engine.loadSceneImmediate(0);
    Object* services = appServicesObject();
    ASSERT_TRUE(services);
    EXPECT_TRUE(services->persistent());
    ASSERT_TRUE(FireBaseRemoteConfig::instance);
    EXPECT_EQ(FireBaseRemoteConfig::instance->openAd, "") << "scene values are the empty text";
    EXPECT_TRUE(GDPR::instance);
    EXPECT_TRUE(VersionCode::instance);
    EXPECT_TRUE(InGameReviewsManager::instance);
    EXPECT_TRUE(UTMCrossPromotionManager::instance);
    advance(1);
    EXPECT_EQ(Prefs::getInt("PlayCount", 0), 1);

    engine.loadScene(1);
    // The frames let the requested scene change take place before the next one is asked for.
    frames(2);
    engine.loadScene(0);
    frames(2);
    EXPECT_EQ(appServicesObject(), services) << "a second visit of the splash builds nothing new";
    EXPECT_EQ(engine.findAll("AppServices").size(), 1u);
    EXPECT_EQ(Prefs::getInt("PlayCount", 0), 1) << "one launch counted";
    EXPECT_EQ(FireBaseRemoteConfig::instance, services->getComponent<FireBaseRemoteConfig>());
}

}  // namespace
}  // namespace lr::test
