/*
 * Listens for claimed prizes between onEnable and onDisable and logs each one. The component
 * subscribed to is remembered, so prize lookup and listener removal go to that same one even if
 * dailyRewards is reassigned meanwhile.
 */
#include "menus/integration_timed_rewards.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace lr {

void IntegrationTimedRewards::onEnable() {
    DailyRewards* d = dailyRewards.get();
    if (!d) d = DailyRewards::instance;
    // Nothing is subscribed in this case, and the search is not repeated until the next enable.
    if (!d) {
        Log::info("IntegrationTimedRewards: no DailyRewards to listen to");
        return;
    }
    subscribed_ = d;
    listener_ = d->onPrizeClaimed.addListener([this](int index) { OnClaimPrizeTimedRewards(index); }, this);
}

void IntegrationTimedRewards::onDisable() {
    // If the source has already been destroyed there is no listener left to remove.
    if (DailyRewards* d = subscribed_.get()) d->onPrizeClaimed.removeListener(listener_);
    subscribed_ = nullptr;
    listener_ = 0;
}

void IntegrationTimedRewards::OnClaimPrizeTimedRewards(int index) {
    DailyRewards* d = subscribed_.get();
    const auto prize = d ? d->prizeOf(index) : std::nullopt;
    if (!prize) {
        Log::info("IntegrationTimedRewards: prize {} is not on the list", index);
        return;
    }
    Log::info("Timed reward claimed: {} {}", prize->unit, prize->amount);
}

LR_REFLECT(IntegrationTimedRewards, nullptr,
           field("dailyRewards", &IntegrationTimedRewards::dailyRewards),
           op("OnClaimPrizeTimedRewards", &IntegrationTimedRewards::OnClaimPrizeTimedRewards));

}  // namespace lr
