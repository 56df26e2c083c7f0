// The one writer of the coin balance: grants and payments near the int range's ends stay
// at the end instead of wrapping, and a missing balance reads as the caller's default.
#include "platform/prefs/prefs.h"
#include "shell/coin_balance.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace lr::test {
namespace {

class CoinBalanceTest : public ::testing::Test {
protected:
    CoinBalanceTest() { Prefs::resetForTests(); }
    ~CoinBalanceTest() override { Prefs::resetForTests(); }
};

TEST_F(CoinBalanceTest, ChangesSaturateAndAMissingBalanceReadsAsTheCallersDefault) {
    struct Case {
        std::optional<int> saved;
        long long delta;
        int missingAs;
        int after;
    };
    for (const Case c : {Case{1000, 2000, 0, 3000}, Case{1000, -1500, 0, -500},
                         Case{INT_MAX - 10, 2000, 0, INT_MAX}, Case{INT_MAX, 1, 0, INT_MAX},
                         Case{INT_MIN + 10, -2000, 0, INT_MIN}, Case{-500, 1LL << 40, 0, INT_MAX},
                         Case{std::nullopt, 300, 0, 300}, Case{std::nullopt, 300, 1, 301},
                         Case{7, 300, 1, 307}}) {
        SCOPED_TRACE(::testing::Message() << (c.saved ? *c.saved : -1) << " + " << c.delta);
        Prefs::resetForTests();
        if (c.saved) Prefs::setInt("Coins", *c.saved);
        EXPECT_EQ(changeCoinBalance(c.delta, c.missingAs), c.after);
        EXPECT_EQ(Prefs::getInt("Coins"), c.after);
        EXPECT_EQ(coinBalance(), c.after);
    }
}

}  // namespace
}  // namespace lr::test
