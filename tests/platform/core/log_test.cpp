#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lr {
namespace {

// The capture keeps the last 20,000 lines in a ring: past the end the oldest go, and
// what is read back is still oldest first.
TEST(LogTest, TheCaptureKeepsTheNewestLinesInOrderAcrossTheRingsWrap) {
    const bool was = Log::enabled();
    Log::setEnabled(false);
    Log::clearCapture();
    constexpr int kLimit = 20000;
    for (int i = 0; i < kLimit + 7; ++i) Log::info("line {}", i);
    EXPECT_EQ(Log::count(), static_cast<std::size_t>(kLimit + 7));
    const auto last = Log::lastLines(3);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0], "line 20004");
    EXPECT_EQ(last[2], "line 20006");
    EXPECT_EQ(Log::lastLines(kLimit + 100).front(), "line 7") << "the seven oldest are gone";
    EXPECT_TRUE(Log::contains("line 20006"));

    Log::clearCapture();
    EXPECT_EQ(Log::count(), 0u);
    EXPECT_TRUE(Log::lastLines(5).empty());
    EXPECT_FALSE(Log::contains("line"));
    Log::write("after the clear");
    EXPECT_EQ(Log::lastLines(5), std::vector<std::string>{"after the clear"});
    Log::clearCapture();
    Log::setEnabled(was);
}

// Each line keeps its own level beside its text, through the ring's wrap, and the text
// is written as given: no level word is added to it.
TEST(LogTest, EachLineKeepsItsLevelBesideItsTextAcrossTheWrap) {
    const bool was = Log::enabled();
    Log::setEnabled(false);
    Log::clearCapture();
    constexpr Log::Level kCycle[] = {Log::Level::info, Log::Level::warning, Log::Level::error};
    constexpr int kLines = 20000 + 5;  // past the ring's count, so the records wrap
    for (int i = 0; i < kLines; ++i) Log::write(fmt::format("line {}", i), kCycle[i % 3]);
    const auto lines = Log::lastLines(4);
    const auto levels = Log::lastLevels(4);
    ASSERT_EQ(levels.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const int i = kLines - 4 + k;
        EXPECT_EQ(lines[k], fmt::format("line {}", i));
        EXPECT_EQ(levels[k], kCycle[i % 3]) << i;
    }
    Log::warning("value {} refused", 3);
    Log::error("store {} lost", "x");
    EXPECT_EQ(Log::lastLines(2), (std::vector<std::string>{"value 3 refused", "store x lost"}));
    EXPECT_EQ(Log::lastLevels(2), (std::vector<Log::Level>{Log::Level::warning, Log::Level::error}));
    EXPECT_EQ(Log::lastLevels(kLines + 10).size(), Log::lastLines(kLines + 10).size());
    EXPECT_EQ(Log::levelName(Log::Level::info), "info");
    EXPECT_EQ(Log::levelName(Log::Level::warning), "warning");
    EXPECT_EQ(Log::levelName(Log::Level::error), "error");
    Log::clearCapture();
    Log::setEnabled(was);
}

// Long lines fill the ring's text before its count: the oldest give way, the text
// starts again at the front, and every line kept reads back whole and in order.
TEST(LogTest, LongLinesWrapTheTextAndNoKeptLineIsTorn) {
    const bool was = Log::enabled();
    Log::setEnabled(false);
    Log::clearCapture();
    const auto lineOf = [](int i) {
        const auto length = static_cast<std::size_t>(200 + (i * 37) % 1500);
        return std::to_string(i) + ":" + std::string(length, static_cast<char>('a' + i % 26));
    };
    constexpr int kLines = 40000;  // about 38 MB of text: the ring's text wraps again and again
    for (int i = 0; i < kLines; ++i) Log::write(lineOf(i));
    const auto kept = Log::lastLines(kLines);
    ASSERT_GT(kept.size(), 1000u);
    ASSERT_LT(kept.size(), static_cast<std::size_t>(kLines)) << "the oldest gave way";
    const int firstKept = kLines - static_cast<int>(kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k) ASSERT_EQ(kept[k], lineOf(firstKept + static_cast<int>(k))) << k;
    Log::write("");
    EXPECT_EQ(Log::lastLines(1).front(), "");
    Log::clearCapture();
    Log::setEnabled(was);
}

}  // namespace
}  // namespace lr
