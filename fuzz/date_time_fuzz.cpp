// The saved date-time texts ("RewardClaimTime_" + i, "LastFreeTurnTimeTicks") come from
// the store, which anyone with the data folder can edit. Each decoder must refuse or
// read any text without undefined behaviour, and what it accepts must stay in range
// and survive a write and a read back.
#include "menus/date_time_text.h"
#include "platform/core/application.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

// West of Greenwich the local offset is negative: the far end of the tick range is where
// a conversion could pass the 64-bit limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "America/New_York", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto plain = lr::decodePlainTicks(text)) {
        check(*plain >= 0 && *plain <= lr::kMaxTicks);
        check(lr::decodePlainTicks(lr::encodePlainTicks(*plain)) == plain);
        (void)lr::durationParts(*plain);
    }
    if (const auto local = lr::decodeClaimTime(text)) {
        // A decoded claim time is written back by the next save: that text must decode.
        check(lr::decodeClaimTime(lr::encodeClaimTime(*local)).has_value());
        (void)lr::durationParts(*local);
    }
    // The countdowns take differences of two such times, which may be any 64-bit word.
    if (size >= sizeof(std::int64_t)) {
        std::int64_t ticks = 0;
        std::memcpy(&ticks, data, sizeof ticks);
        const lr::DurationParts p = lr::durationParts(ticks);
        check(p.hours > -24 && p.hours < 24 && p.minutes > -60 && p.minutes < 60 && p.seconds > -60 &&
              p.seconds < 60);
        (void)lr::encodeClaimTime(ticks);
    }
    return 0;
}
