/*
 * Works out from three stored values whether a prize is due, which day it belongs to and whether
 * it was already doubled. A claim records the time and moves the day on before it raises the
 * event, so the stored day is the next one to pay and doubling has to step back by one. Nothing is
 * cached between calls; each query reads the store and the clock afresh.
 */
#include "platform/services/daily_rewards.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"

#include <charconv>
#include <string>

namespace lr {

DailyRewards* DailyRewards::instance = nullptr;

namespace {

int dayCountOf(const DailyRewards& d) { return static_cast<int>(d.prizes.size()); }

/// The saved last-claim ticks; nullopt when never claimed. A damaged text is logged and
/// counts as never claimed.
std::optional<std::int64_t> lastClaim() {
    if (!Prefs::hasKey(DailyRewards::kLastClaimKey)) return std::nullopt;
    const std::string text = Prefs::getString(DailyRewards::kLastClaimKey);
    std::int64_t ticks = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // The number must fill the whole text, so "12x" is refused, as are negative and too large
    // values.
    if (ec != std::errc{} || end != text.data() + text.size() || ticks < 0 || ticks > kMaxTicks) {
        Log::warning("DailyRewards: {} holds \"{}\", not a time; counted as never claimed",
                     DailyRewards::kLastClaimKey, text);
        return std::nullopt;
    }
    return ticks;
}

}  // namespace

void DailyRewards::awake() { instance = this; }

void DailyRewards::onDestroy() {
    // A newer component may have taken the pointer over in awake; destroying the older one must
    // not clear it.
    if (instance == this) instance = nullptr;
}

int DailyRewards::currentDay() const {
    const int day = Prefs::getInt(kDayKey, 0);
    if (day < 0 || day >= dayCountOf(*this)) {
        // Day 0 with an empty prize list also lands here and is normal, so it stays quiet.
        if (day != 0)
            Log::warning("DailyRewards: {} = {} is off the {} days; day 0 used", kDayKey, day, prizes.size());
        return 0;
    }
    return day;
}

std::int64_t DailyRewards::ticksUntilClaim() const {
    const auto last = lastClaim();
    if (!last) return 0;
    const std::int64_t since = WallClock::nowLocalTicks() - *last;
    // Twenty hours after a claim this gives 4 h. With the clock one hour before the claim, since
    // is -1 h and the wait is 25 h.
    return since >= kWaitTicks ? 0 : kWaitTicks - since;
}

// Without prizes the wait can still be 0, so the list is checked as well.
bool DailyRewards::canClaim() const { return !prizes.empty() && ticksUntilClaim() == 0; }

std::optional<DailyPrize> DailyRewards::prizeOf(int day) const {
    if (day < 0 || day >= dayCountOf(*this)) return std::nullopt;
    return prizes[static_cast<std::size_t>(day)];
}

void DailyRewards::ClaimPrize() {
    if (prizes.empty()) {
        Log::info("DailyRewards: no prizes; nothing to claim");
        return;
    }
    if (!canClaim()) {
        Log::info("DailyRewards: next prize in {} s", ticksUntilClaim() / kTicksPerSecond);
        return;
    }
    // Read before the store moves on, because currentDay would give the next day afterwards.
    const int day = currentDay();
    Prefs::setString(kLastClaimKey, std::to_string(WallClock::nowLocalTicks()));
    // With seven prizes, day 6 wraps to (6 + 1) % 7 = 0.
    Prefs::setInt(kDayKey, (day + 1) % dayCountOf(*this));
    Prefs::setInt(kDoubledKey, 0);
    Prefs::flush();
    onPrizeClaimed.invoke(day);
}

// The stored day stays as it is, so the prize now due is the one currentDay already named.
void DailyRewards::AdvanceDay() {
    // Backdating the last claim by the whole wait makes the next day due now; a day
    // never claimed is due already.
    if (!lastClaim()) return;
    Prefs::setString(kLastClaimKey, std::to_string(WallClock::nowLocalTicks() - kWaitTicks));
    Prefs::flush();
}

void DailyRewards::DoubleReward() {
    const auto last = lastClaim();
    if (!last || prizes.empty() || Prefs::getInt(kDoubledKey) == 1) {
        Log::info("DailyRewards: no claimed prize to double");
        return;
    }
    const int n = dayCountOf(*this);
    // Adding n keeps the sum from going negative: with seven prizes, stored day 0 gives (0 + 7 -
    // 1) % 7 = 6.
    const int claimed = (currentDay() + n - 1) % n;
    // Marked before the event, so a listener that calls DoubleReward again is turned away.
    Prefs::setInt(kDoubledKey, 1);
    Prefs::flush();
    onPrizeClaimed.invoke(claimed);
}

LR_REFLECT(DailyRewards, &DailyRewards::instance,
           op("ClaimPrize", &DailyRewards::ClaimPrize),
           op("AdvanceDay", &DailyRewards::AdvanceDay),
           op("DoubleReward", &DailyRewards::DoubleReward),
           op("canClaim", &DailyRewards::canClaim),
           op("currentDay", &DailyRewards::currentDay),
           op("ticksUntilClaim", &DailyRewards::ticksUntilClaim));

}  // namespace lr
