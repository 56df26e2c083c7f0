// The small panel components: the bonus multiplier picker, the 5 s countdown label and
// the panel that hides itself a set time after it shows.
#include "ads/ads_manager.h"
#include "menus/disable_me.h"
#include "menus/reward_index.h"
#include "menus/time_counter.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "scenes/ads_manager_object.h"
#include "support/world.h"

#include <string>

namespace lr::test {
namespace {

// Frames of 1/16 s add up exactly, so each case's frame is known to the bit.
constexpr double kFrame = 1.0 / 16;

// Preferences are reset on both sides of each test, so no case reads what an earlier one stored or
// leaves anything behind for the next.
class SmallPanelsTest : public WorldTest {
protected:
    SmallPanelsTest() { Prefs::resetForTests(); }
    ~SmallPanelsTest() override { Prefs::resetForTests(); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }
    static std::string textOf(const Weak<UiText>& t) {
        const UiText* p = t.get();
        return p ? p->text : "<none>";
    }
    static UiText& label(const std::string& name) { return Object::create(name).addComponent<UiText>(); }
};

TEST_F(SmallPanelsTest, TheCountdownShowsFiveUntilFourAndAHalfRemainAndEndsOnZero) {
    // Created inactive so that the counter's hooks wait for setActive(true), when timerText is
    // already set.
    Object& panel = Object::create("Offer", nullptr, false);
    auto& counter = panel.addComponent<TimeCounter>();
    UiText& text = label("TimerText");
    counter.timerText = &text;
    panel.setActive(true);
    EXPECT_FLOAT_EQ(counter.timeLeft, 5);
    EXPECT_TRUE(counter.decreaseTimer);
    // Frame 8 leaves 5 - 8/16 = 4.5 s and still reads 5; frame 9 leaves 4.4375 and reads 4. At
    // frame 79, 0.0625 s is left: the text is already 0 but the timer still runs. Frame 80 reaches
    // zero and stops it.
    struct Step {
        int frame;  // frames of 1/16 s since the panel showed
        const char* text;
        bool running;
    };
    // 4.5 left is a half: it rounds away from zero, to 5.
    const Step steps[] = {{1, "5", true},  {8, "5", true},  {9, "4", true},  {24, "4", true}, {25, "3", true},
                          {40, "3", true}, {41, "2", true}, {56, "2", true}, {57, "1", true}, {72, "1", true},
                          {73, "0", true}, {79, "0", true}, {80, "0", false}, {96, "0", false}};
    int at = 0;
    for (const Step& s : steps) {
        // Only the difference from the last row is ticked, so rows must stay in ascending frame
        // order.
        ticks(s.frame - at);
        at = s.frame;
        SCOPED_TRACE(testing::Message() << "frame " << s.frame << ", " << counter.timeLeft << " s left");
        EXPECT_EQ(text.text, s.text);
        EXPECT_EQ(counter.decreaseTimer, s.running);
    }
    // Sixteen frames pass after the timer stops; had it gone on counting, it would stand near -1
    // here.
    EXPECT_LE(counter.timeLeft, 0.f);
    EXPECT_GT(counter.timeLeft, -0.01f) << "it stopped counting at zero";

    // Scaled time: nothing passes at scale 0; showing the panel again starts over.
    panel.setActive(false);
    panel.setActive(true);
    engine.setTimeScale(0);
    ticks(40);
    EXPECT_FLOAT_EQ(counter.timeLeft, 5);
    engine.setTimeScale(1);
    // Nine frames from the fresh 5 s leave 4.4375, so the text can read 4 only if the earlier
    // count was dropped and the frozen frames took nothing.
    ticks(9);
    EXPECT_EQ(text.text, "4");
}

TEST_F(SmallPanelsTest, APanelHidesItselfItsTimeInScaledSecondsAfterItShows) {
    struct Case {
        float time;
        float scale;
        double realSeconds;  // when it is gone
    };
    // The real time is the panel's time divided by the scale: 3 s at half speed takes 6 s, and 1.5
    // s at double speed takes 0.75 s.
    for (const Case c : {Case{3, 1, 3}, Case{3, 0.5f, 6}, Case{1.5f, 2, 0.75}}) {
        SCOPED_TRACE(testing::Message() << c.time << " s at scale " << c.scale);
        engine.setTimeScale(c.scale);
        Object& panel = Object::create("Congo", nullptr, false);
        auto& closer = panel.addComponent<DisableMe>();
        closer.panel = &panel;
        closer.time = c.time;
        panel.setActive(true);
        EXPECT_EQ(DisableMe::instance, &closer);
        // For the three cases this gives 48, 96 and 12 frames. The checks fall two frames before
        // and one frame after, so the exact frame of hiding is left open by a frame either way.
        const int frames = static_cast<int>(c.realSeconds / kFrame);
        ticks(frames - 2);
        EXPECT_TRUE(panel.activeSelf()) << "shown until its time";
        ticks(3);
        EXPECT_FALSE(panel.activeSelf()) << "hidden once its time has passed";
        panel.destroy();
        ticks(1);
    }
}

TEST_F(SmallPanelsTest, ThePickerShowsTwoHundredCoinsPerStepAndNothingBeforeAChoice) {
    Object& offer = Object::create("TwoXRewardPanel");
    auto& picker = offer.addComponent<RewardIndex>();
    EXPECT_EQ(RewardIndex::instance, &picker);
    picker.RewardText = &label("RewardText");
    picker.RewardText2 = &label("RewardText2");
    EXPECT_EQ(picker.RewardValue, 0);

    // Before any choice the bonus video still asks, for 0 coins, as type 17.
    AdsManager::rewardType = 0;
    // The type was set to 0 just above, so the 17 checked below must come from this call.
    picker.updateReward();
    EXPECT_EQ(textOf(picker.RewardText), "GET REWARD    0");
    EXPECT_EQ(textOf(picker.RewardText2), "COINS 0");
    EXPECT_EQ(AdsManager::rewardType, 17);

    struct Case {
        void (RewardIndex::*choose)();
        int value;
        const char* claim;
        const char* coins;
    };
    // Each step is worth 200 coins, so 2 gives 400. Going from 4 back to 3 shows that a choice
    // replaces the one before instead of adding to it. No updateReward call follows: the choice
    // itself rewrites both labels.
    const Case cases[] = {{&RewardIndex::Index2, 2, "GET REWARD    400", "COINS 400"},
                          {&RewardIndex::Index4, 4, "GET REWARD    800", "COINS 800"},
                          {&RewardIndex::Index3, 3, "GET REWARD    600", "COINS 600"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        (picker.*c.choose)();
        EXPECT_EQ(picker.RewardValue, c.value);
        EXPECT_EQ(textOf(picker.RewardText), c.claim);
        EXPECT_EQ(textOf(picker.RewardText2), c.coins);
    }
    // Destruction waits for the end of the frame, so the tick has to come before the instance is
    // seen cleared.
    offer.destroy();
    ticks(1);
    EXPECT_EQ(RewardIndex::instance, nullptr);
}

TEST_F(SmallPanelsTest, ThePickersSkipHidesTheFacadesBonusPanel) {
    makeAdsManager({});
    ticks(1);
    AdsManager& ads = *AdsManager::Instance;
    Object& bonus = Object::create("Reward2xPanel");
    // The panel is handed to the facade alone; the picker gets no reference of its own and has to
    // reach it through AdsManager.
    ads.Reward2xPanel = &bonus;
    auto& picker = Object::create("Picker").addComponent<RewardIndex>();
    picker.skipReward2xPanel();
    EXPECT_FALSE(bonus.activeSelf());
}

}  // namespace
}  // namespace lr::test
