#include "menus/date_time_text.h"
#include "platform/core/application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

namespace lr {
namespace {

// Fixes the process's zone for one test and puts the previous one back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TZ")) saved_ = old, hadZone_ = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (hadZone_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::string saved_;
    bool hadZone_ = false;
};

TEST(DateTimeText, ClaimTimeIsUtcTicksUnderTheLocalKindBit) {
    ZoneScope zone("UTC-2");  // POSIX sign: two hours east of Greenwich
    // 2024-03-15 12:00:00 local at UTC+2.
    const std::int64_t local = 638461008000000000;
    // Two hours are 72000000000 ticks, so UTC is 638460936000000000. Setting the top bit of the
    // signed value subtracts 9223372036854775808, which gives this text.
    EXPECT_EQ(encodeClaimTime(local), "-8584911100854775808");
    EXPECT_EQ(decodeClaimTime("-8584911100854775808"), local);
}

TEST(DateTimeText, NeverClaimedIsZeroBothWays) {
    EXPECT_EQ(encodeClaimTime(0), "0");
    EXPECT_EQ(decodeClaimTime("0"), 0);
}

TEST(DateTimeText, TextsNoWriterProducesReadAsAbsent) {
    // The last text is kMaxTicks plus one; the one before it does not fit in 64 bits.
    for (const char* text : {"", " 5", "5 ", "12abc", "1e9", "--1", "99999999999999999999",
                             "3155378976000000000"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeClaimTime(text), std::nullopt);
        EXPECT_EQ(decodePlainTicks(text), std::nullopt);
    }
    EXPECT_EQ(decodePlainTicks("-1"), std::nullopt);
    EXPECT_EQ(decodePlainTicks("3155378975999999999"), kMaxTicks);
    // Ticks past the largest date-time under a kind bit.
    EXPECT_EQ(decodeClaimTime(std::to_string(static_cast<std::int64_t>(0xBFFF'FFFF'FFFF'FFFFull))), std::nullopt);
}

TEST(DateTimeText, DurationComponentsTruncateAndDropDays) {
    struct Case {
        std::int64_t seconds;
        DurationParts parts;
    };
    for (const Case& c : {Case{0, {0, 0, 0}}, Case{59, {0, 0, 59}}, Case{3661, {1, 1, 1}},
                          Case{86400 + 7200, {2, 0, 0}}, Case{-61, {0, -1, -1}}}) {
        SCOPED_TRACE(c.seconds);
        const DurationParts p = durationParts(c.seconds * kTicksPerSecond);
        EXPECT_EQ(p.hours, c.parts.hours);
        EXPECT_EQ(p.minutes, c.parts.minutes);
        EXPECT_EQ(p.seconds, c.parts.seconds);
    }
    // Just under one second left is zero whole seconds.
    EXPECT_EQ(durationParts(kTicksPerSecond - 1).seconds, 0);
}

// A saved text or a countdown's difference can be any 64-bit word; west of Greenwich
// the offset is negative and a conversion at the top of the range used to wrap round
// to a date before year 1 (and the claim time written from it read as "never").
TEST(DateTimeText, ConversionsAtTheEndsOfTheTickRangeSaturate) {
    ZoneScope zone("EST5EDT");
    constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kBottom = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(WallClock::localToUtc(kTop), kTop);
    EXPECT_GT(WallClock::localToUtc(kTop - 1), kMaxTicks);
    EXPECT_EQ(WallClock::utcToLocal(kBottom), kBottom);
    EXPECT_EQ(encodeClaimTime(kTop), encodeClaimTime(kMaxTicks + 5 * 3600 * kTicksPerSecond));
    EXPECT_NE(encodeClaimTime(kTop), "0");
}

}  // namespace
}  // namespace lr
