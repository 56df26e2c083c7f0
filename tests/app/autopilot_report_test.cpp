// The autopilot's run summary: what it says of coins a run stopped by its time limit.
#include "app/detail/autopilot_report.h"

#include <gtest/gtest.h>

namespace lr::autopilot {
namespace {

// Only a run's own end pays its coins into the balance; a run the autopilot stops
// never gets there, so its count must not read as earned.
TEST(AutopilotReport, ARunStoppedByTheTimeLimitSaysItsCoinsWereNotCredited) {
    RunSummary s;
    s.level = 3;
    s.coins = 41;
    s.timedOut = true;
    const std::string stopped = formatSummary(s, 1);
    EXPECT_NE(stopped.find("coins: 41\n"), std::string::npos) << stopped;
    EXPECT_NE(stopped.find("note: stopped by the autopilot's time limit; its 41 coins were not credited\n"),
              std::string::npos)
        << stopped;

    s.timedOut = false;
    EXPECT_EQ(formatSummary(s, 1).find("credited"), std::string::npos);
}

}  // namespace
}  // namespace lr::autopilot
