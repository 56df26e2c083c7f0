/*
 * Checks the cross-promotion links and the panels around them. Managers share the static hasShown
 * flag, so the first one to start behaves differently from a later one, and the order of creation
 * matters. Opened pages are read back from Application::openedUrls().
 */
#include "ads/utm_manager.h"

#include "platform/core/application.h"
#include "support/world.h"

namespace lr::test {
namespace {

class UtmTest : public WorldTest {
protected:
    // The flag outlives each test's world, so it is cleared on both sides to keep tests
    // independent of their order.
    UtmTest() { UTMManager::hasShown = false; }
    ~UtmTest() override { UTMManager::hasShown = false; }
};

TEST_F(UtmTest, StoreLinkNamesThePromotedGameAndThisOne) {
    const std::string own = Application::packageId();
    EXPECT_EQ(crossPromotionStoreUrl("com.other.racer"),
              "https://play.google.com/store/apps/details?id=com.other.racer&referrer=utm_source%3D" + own);
    // Malformed identifiers cannot add query keys or cut the address.
    EXPECT_EQ(crossPromotionStoreUrl("a&b=c#d e"),
              "https://play.google.com/store/apps/details?id=a%26b%3Dc%23d%20e&referrer=utm_source%3D" + own);
    EXPECT_EQ(percentEncode("Az09-._~"), "Az09-._~");
    // Encoding works byte by byte: the two UTF-8 bytes of one letter become two escapes.
    EXPECT_EQ(percentEncode("\xC3\xA9/?"), "%C3%A9%2F%3F");
}

TEST_F(UtmTest, PanelsAndLinks) {
    Object& main = Object::create("MainPanel");
    Object& promo = Object::create("CrossPromotionPanel");
    auto make = [&] {
        auto& u = Object::create("UTM").addComponent<UTMManager>();
        u.MainPanel = &main;
        u.CrossPromotionPanel = &promo;
        return &u;
    };
    UTMManager* first = make();
    frames(1);
    EXPECT_FALSE(main.activeSelf());
    EXPECT_FALSE(promo.activeSelf());
    EXPECT_TRUE(UTMManager::hasShown);

    make();
    frames(1);
    EXPECT_TRUE(main.activeSelf()) << "a later manager shows its main panel at start";
    EXPECT_FALSE(promo.activeSelf());

    // Both panels start opposite to the expected result, so the checks show that UTM() switches
    // each of them.
    promo.setActive(true);
    main.setActive(false);
    first->UTM("com.other.racer");
    EXPECT_FALSE(promo.activeSelf());
    EXPECT_TRUE(main.activeSelf());
    ASSERT_FALSE(Application::openedUrls().empty());
    EXPECT_EQ(Application::openedUrls().back(), crossPromotionStoreUrl("com.other.racer"));

    promo.setActive(true);
    first->CloseUTMCrossPromotion();
    EXPECT_FALSE(promo.activeSelf());

    auto& link = Object::create("Link").addComponent<UTMCrossPromotionManager>();
    EXPECT_EQ(UTMCrossPromotionManager::instance, &link);
    link.OpenLinkUTM("com.third.game");
    EXPECT_EQ(Application::openedUrls().back(), crossPromotionStoreUrl("com.third.game"));
    const auto before = Application::openedUrls().size();
    link.OpenLinkUTM("");
    EXPECT_EQ(Application::openedUrls().size(), before) << "no page for an empty identifier";
}

TEST_F(UtmTest, MissingPanelsAndShowOnceOff) {
    auto& u = Object::create("UTM").addComponent<UTMManager>();
    // Set before the first frame, when start-up reads it; hasShown then stays false.
    u.isShowOnce = false;
    frames(1);
    EXPECT_FALSE(UTMManager::hasShown);
    u.UTM("com.other.racer");
    u.CloseUTMCrossPromotion();
    // With no panels assigned the link still opens, and closing adds no second page.
    EXPECT_EQ(Application::openedUrls().size(), 1u);
}

}  // namespace
}  // namespace lr::test
