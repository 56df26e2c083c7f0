// The platform daily-rewards component: one prize per 24 h of wall clock, its own saved
// entries, the skip and double operations, and the two scene helpers around it.
#include "platform/services/daily_rewards.h"

#include "menus/integration_timed_rewards.h"
#include "menus/my_claim.h"
#include "platform/prefs/prefs.h"
#include "support/world.h"

#include <cstdint>
#include <vector>

namespace lr::test {
namespace {

// Wires a rewards component and the logger that listens to it to a clock set to noon, and collects
// the day index of each payment in paid.
class DailyRewardsTest : public WorldTest {
protected:
    DailyRewardsTest() {
        Prefs::resetForTests();
        WallClock::setLocal(2024, 3, 15, 12, 0, 0);
        Object& host = Object::create("DailyRewards");
        rewards = &host.addComponent<DailyRewards>();
        integration = &host.addComponent<IntegrationTimedRewards>();
        integration->dailyRewards = rewards;
        frames(1);
        rewards->onPrizeClaimed.addListener([this](int day) { paid.push_back(day); });
    }
    // Saved entries and the wall clock are static and would leak into later tests.
    ~DailyRewardsTest() override {
        Prefs::resetForTests();
        WallClock::resetToReal();
    }

    DailyRewards* rewards = nullptr;
    IntegrationTimedRewards* integration = nullptr;
    std::vector<int> paid;
};

TEST_F(DailyRewardsTest, OnePrizePerDaySkippedDaysAndOneDoublePerClaim) {
    EXPECT_TRUE(rewards->canClaim());
    rewards->ClaimPrize();
    EXPECT_EQ(paid, (std::vector<int>{0}));
    EXPECT_TRUE(Log::contains("Timed reward claimed: Coins 50"));
    EXPECT_EQ(rewards->currentDay(), 1);

    rewards->ClaimPrize();  // too soon
    EXPECT_EQ(paid.size(), 1u);
    // The clock has not moved since the claim, so the whole wait is left.
    EXPECT_EQ(rewards->ticksUntilClaim(), DailyRewards::kWaitTicks);

    // The double repeats the day last claimed, 0, although currentDay() is already 1, and the
    // second call finds it used up.
    rewards->DoubleReward();
    rewards->DoubleReward();
    EXPECT_EQ(paid, (std::vector<int>{0, 0})) << "the double pays day 0 once";

    // Skipping the wait leaves the day alone: the next claim pays day 1.
    rewards->AdvanceDay();  // the reward video that skips the wait
    EXPECT_TRUE(rewards->canClaim());
    rewards->ClaimPrize();
    EXPECT_EQ(paid.back(), 1);
    EXPECT_TRUE(Log::contains("Timed reward claimed: Coins 100"));

    // The claim of day 1 began a new wait. A step of exactly 24 hours is enough, so the loop pays
    // days 2 to 6 and the last claim wraps to 0.
    WallClock::advance(24.0 * 3600);
    for (int d = 2; d < 7; ++d) {
        rewards->ClaimPrize();
        WallClock::advance(24.0 * 3600);
    }
    EXPECT_EQ(paid.back(), 6);
    EXPECT_EQ(rewards->currentDay(), 0) << "the ring starts over after the last day";
}

TEST_F(DailyRewardsTest, TheNextPrizeWaitsTwentyFourHoursToTheSecond) {
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    rewards->ClaimPrize();
    EXPECT_EQ(rewards->ticksUntilClaim(), 24 * 3600 * kTicksPerSecond);
    WallClock::advance(23.0 * 3600);
    EXPECT_EQ(rewards->ticksUntilClaim(), 3600 * kTicksPerSecond);
    WallClock::advance(3599);
    EXPECT_FALSE(rewards->canClaim()) << "a second short of a day";
    rewards->ClaimPrize();
    EXPECT_EQ(paid.size(), 1u);
    WallClock::advance(1);
    EXPECT_TRUE(rewards->canClaim());
    rewards->ClaimPrize();
    EXPECT_EQ(paid, (std::vector<int>{0, 1}));
}

TEST_F(DailyRewardsTest, AClockSetBackLengthensTheWaitAndNeverPays) {
    rewards->ClaimPrize();
    WallClock::setLocal(2024, 3, 15, 10, 0, 0);
    // Claimed at 12:00 with the clock then set back to 10:00, the next prize is 26 hours away
    // instead of 24.
    EXPECT_GT(rewards->ticksUntilClaim(), DailyRewards::kWaitTicks);
    rewards->ClaimPrize();
    EXPECT_EQ(paid.size(), 1u);
}

TEST_F(DailyRewardsTest, DamagedSavedEntriesFallBackToSafeValuesWithALogLine) {
    struct Case {
        const char* lastClaim;
        int day;
        int expectedDay;
    };
    // The two entries are judged apart: a bad time does not spoil a good day such as 3 or 6, while
    // 99 and -1 fall outside 0 to 6 and become 0. The long number exceeds 64 bits, and 12x is
    // refused for its trailing letter.
    const Case cases[] = {{"abc", 3, 3}, {"-5", 99, 0}, {"99999999999999999999", -1, 0}, {"12x", 6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastClaim);
        Log::clearCapture();
        Prefs::setString(DailyRewards::kLastClaimKey, c.lastClaim);
        Prefs::setInt(DailyRewards::kDayKey, c.day);
        EXPECT_TRUE(rewards->canClaim()) << "a damaged time counts as never claimed";
        EXPECT_TRUE(Log::contains(std::string("holds \"") + c.lastClaim + "\""));
        EXPECT_EQ(rewards->currentDay(), c.expectedDay);
        paid.clear();
        rewards->ClaimPrize();
        EXPECT_EQ(paid, (std::vector<int>{c.expectedDay}));
    }
    EXPECT_FALSE(rewards->prizeOf(7));
    EXPECT_FALSE(rewards->prizeOf(-1));
}

TEST_F(DailyRewardsTest, MyClaimsButtonsDriveTheComponentAndTheLoggerStopsWhenDisabled) {
    Object& host = Object::create("Buttons");
    auto& claimBtn = Object::create("claimbtn", &host).addComponent<UiButton>();
    auto& advanceBtn = Object::create("AdvanceDay", &host).addComponent<UiButton>();
    auto& claim = host.addComponent<myClaim>();
    claim.claimbtn = &claimBtn;
    claim.AdvanceDay = &advanceBtn;
    frames(1);
    claimBtn.onClick.invoke();
    EXPECT_EQ(paid, (std::vector<int>{0}));
    advanceBtn.onClick.invoke();
    claimBtn.onClick.invoke();
    EXPECT_EQ(paid, (std::vector<int>{0, 1}));

    integration->setEnabled(false);
    Log::clearCapture();
    rewards->DoubleReward();
    EXPECT_FALSE(Log::contains("Timed reward claimed"));
    // Payment does not depend on the logger; the double still adds a third entry.
    EXPECT_EQ(paid.size(), 3u);
}

}  // namespace
}  // namespace lr::test
