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

}  // namespace
}  // namespace lr
