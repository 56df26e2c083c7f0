#pragma once
// Reflected controllers of this area: one X(ClassName) per line (see
// src/app/reflected_classes.cpp).

// Menu controllers.
#define LR_REFLECTED_MENUS(X) \
    X(MainManager)            \
    X(RewardIndex)            \
    X(TimeCounter)            \
    X(DisableMe)              \
    X(FirstTimeManager)       \
    X(RewarderAds)            \
    X(ShareNetwork)           \
    X(GarageManager)          \
    X(FortuneWheelManager)    \
    X(ShopManager)            \
    X(RewardPanelManager)     \
    X(myClaim)                \
    X(IntegrationTimedRewards) \
    X(DailyRewards)
