// The dashboard as the run shows it: figures from the kit's player record, the bomb
// slider of the kit's bomb mode, and the bridge from the count-down to the run.
#include "platform/core/log.h"
#include "platform/core/number_text.h"
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "vehicle/controls_fixture.h"

namespace lr::test {
namespace {

// A car with a PlayerHandler is spawned beside the dashboard, time is advanced, and the widgets'
// texts, slider and scale are compared with the record's own figures. The dashboard takes up a
// record at the moment it spawns, so it has to be active before driveCar runs. The last test needs
// no scene and checks the number formatting that the other expectations are built on.
class DashboardDisplayTest : public ControlsTest {
protected:
    // gameMode is static and outlives the test, so the bomb test's setting would otherwise leak
    // into whichever test runs next.
    ~DashboardDisplayTest() override { RacingKit::gameMode = RacingKit::kModeOneWay; }

    // A car driving up the road with its record beside it.
    PlayerHandler& driveCar(float kmh) {
        Object& car = Object::create("Car");
        auto& vehicle = car.addComponent<VehicleController>();
        vehicle.setTopSpeed(kmh);
        vehicle.setSpeed(kmh);
        return car.addComponent<PlayerHandler>();
    }
    DashboardDisplay& dash() { return part<DashboardDisplay>(named("Dashboard")); }
    std::string text(const char* name) { return part<UiText>(named(name)).text; }
};

TEST_F(DashboardDisplayTest, TextsFollowTheRecordAfterDriving) {
    PlayerHandler& record = driveCar(120);
    advance(3.0);
    EXPECT_TRUE(dash().player.is(&record));
    // Freeze the figures, then let one refresh write them.
    record.setEnabled(false);
    // The vehicle has to stop along with the record; both then hold still while the dashboard
    // catches up, and text and record can be compared exactly.
    part<VehicleController>(record.gameObject()).setEnabled(false);
    advance(0.1);
    EXPECT_GT(record.distance(), 0.05f);
    EXPECT_EQ(text("Score"), fixedText(record.score(), 0));
    EXPECT_EQ(text("Speed"), fixedText(record.speed(), 0));
    EXPECT_EQ(text("Distance"), fixedText(record.distance(), 2));
    EXPECT_EQ(text("HighSpeed"), fixedText(record.highSpeed(), 1));
    EXPECT_EQ(text("TimeLeft"), fixedText(record.timeLeft(), 1));
    EXPECT_EQ(text("Combo"), std::to_string(record.combo()));
    EXPECT_NE(text("Distance"), "0");
    // For a text such as "1.23" the point is at index 1, and 1 + 3 equals the size of 4.
    EXPECT_EQ(text("Distance").size(), text("Distance").find('.') + 3) << "two decimals: " << text("Distance");
}

TEST_F(DashboardDisplayTest, ARecordSpawnedWhileTheDashboardIsOffIsMissed) {
    named("Dashboard").setActive(false);
    driveCar(100);
    advance(0.5);
    named("Dashboard").setActive(true);
    // A whole second with the dashboard back on still leaves player empty: a record that already
    // exists is not searched for.
    advance(1.0);
    EXPECT_FALSE(dash().player);
    EXPECT_EQ(text("Score"), "0");
}

TEST_F(DashboardDisplayTest, BombSliderShowsOnlyInBombModeAndSlidesInWhenArmed) {
    RacingKit::gameMode = RacingKit::kModeBomb;
    PlayerHandler& record = driveCar(100);
    advance(2.0);
    Object& bomb = named("BombSlider");
    EXPECT_TRUE(bomb.activeSelf());
    ASSERT_TRUE(record.bombTriggered());
    EXPECT_NEAR(part<UiRect>(bomb).anchoredPosition.x, dash().bombDefPos.x, 1.f);
    // The slider runs from 0 to 1 and the health up to 100, so a health of 80 should read about
    // 0.8.
    EXPECT_NEAR(part<UiSlider>(bomb).value(), record.bombHealth() / 100.f, 0.05f);

    RacingKit::gameMode = RacingKit::kModeOneWay;
    // One frame is enough because the mode is looked at again while the run goes on, not just when
    // the record spawns.
    frames(1);
    EXPECT_FALSE(bomb.activeSelf());
}

TEST_F(DashboardDisplayTest, TheCountDownsEndGrowsTheButtonsAndPlaysGo) {
    Object& panel = named("GameplayButtons");
    // startRun is not called in this test, so the panel is still at the zero scale it was built
    // with.
    EXPECT_FLOAT_EQ(panel.transform.localScale().x, 0.f);
    ASSERT_NE(ShowGameplayButtons::instance, nullptr);
    ShowGameplayButtons::instance->PlayGoSound();
    ASSERT_EQ(SoundManager::lastEffects(1).size(), 1u);
    EXPECT_EQ(SoundManager::lastEffects(1).front().clip, 1);

    ShowGameplayButtons::instance->DoShowGameplayButtons();
    EXPECT_TRUE(Log::contains("ShowGameplayButtonsCalled"));
    advance(0.25);
    // The growth is gradual: partly open at 0.25 s, and at exactly full scale by 0.55 s, when the
    // button accepts a touch.
    EXPECT_GT(panel.transform.localScale().x, 0.2f);
    EXPECT_LT(panel.transform.localScale().x, 0.8f);
    advance(0.3);
    EXPECT_FLOAT_EQ(panel.transform.localScale().x, 1.f);
    EXPECT_EQ(UiInput::canTouch(right()), TapRefusal::None);
}

TEST(FormatFixed, RoundsExactHalvesAwayFromZero) {
    // The halves here (0.125, 2.5, 12.25, 0.5) are exact in binary, so they are true ties;
    // rounding ties to even would give 0.12, 2, 12.2 and 0 instead. 99.96 checks a carry that adds
    // a digit.
    struct Case {
        double v;
        int decimals;
        const char* want;
    } cases[] = {
        {0.125, 2, "0.13"}, {2.5, 0, "3"},     {12.25, 1, "12.3"}, {-0.5, 0, "-1"},
        {3.14159, 2, "3.14"}, {99.96, 1, "100.0"}, {0, 2, "0.00"},   {1234.4, 0, "1234"},
    };
    for (const auto& c : cases) EXPECT_EQ(fixedText(c.v, c.decimals), c.want) << c.v;
}

}  // namespace
}  // namespace lr::test
