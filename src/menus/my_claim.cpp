/*
 * Attaches a click listener to each of two optional buttons, one for claiming the prize and one
 * for advancing the day. Each click asks target() for the rewards component and forwards the call,
 * or logs that it was skipped when there is none.
 */
#include "menus/my_claim.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace lr {

// The reference set on this component wins over the shared instance. The result can still be null,
// so callers must test it.
DailyRewards* myClaim::target() const {
    if (DailyRewards* d = dailyRewards.get()) return d;
    return DailyRewards::instance;
}

void myClaim::start() {
    // The component is looked up at each click: it may be created or replaced later.
    if (UiButton* b = claimbtn.get())
        b->onClick.addListener(
            [this] {
                if (DailyRewards* d = target())
                    d->ClaimPrize();
                else
                    Log::info("myClaim: no DailyRewards; claim skipped");
            },
            this);
    if (UiButton* b = AdvanceDay.get())
        b->onClick.addListener(
            [this] {
                if (DailyRewards* d = target())
                    d->AdvanceDay();
                else
                    Log::info("myClaim: no DailyRewards; advance day skipped");
            },
            this);
}

LR_REFLECT(myClaim, nullptr,
           field("claimbtn", &myClaim::claimbtn),
           field("AdvanceDay", &myClaim::AdvanceDay),
           field("dailyRewards", &myClaim::dailyRewards));

}  // namespace lr
