#pragma once
// Reflected controllers of this area: one X(ClassName) per line (see
// src/app/reflected_classes.cpp).

// The ad facade.
#define LR_REFLECTED_ADS(X) \
    X(AdsManager)

// Remote switches, analytics, consent, review and attribution controllers.
#define LR_REFLECTED_ADS_SERVICES(X) \
    X(FireBaseRemoteConfig)          \
    X(VersionCode)                   \
    X(GDPR)                          \
    X(InGameReviewsManager)          \
    X(UTMManager)                    \
    X(UTMCrossPromotionManager)
