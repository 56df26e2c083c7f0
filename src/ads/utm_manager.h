#pragma once
// Cross-promotion: opens the platform store's page of another game with a referrer
// that names this game, and the small panel that offers it.
#include "platform/core/engine.h"

#include <string>
#include <string_view>

namespace lr {

/// The store's app-details page of promotedPackage with this app's referrer. Both
/// package identifiers are percent-encoded; a well-formed identifier (letters, digits,
/// '.', '_') passes unchanged.
std::string crossPromotionStoreUrl(std::string_view promotedPackage);
/// Percent-encodes every byte outside the unreserved set (A-Z a-z 0-9 - . _ ~).
std::string percentEncode(std::string_view text);

class UTMManager final : public Component {
public:
    /// Process-wide: true once a UTMManager with isShowOnce has started.
    static bool hasShown;

    bool isShowOnce = true;
    Weak<Object> CrossPromotionPanel;
    Weak<Object> MainPanel;
    Weak<Object> GaragePanel;  // held for the scene; the behaviour never touches it

    void start() override;

    /// Opens the promoted game's store page and returns to the main panel.
    void UTM(std::string CossPromoPackageName);
    void CloseUTMCrossPromotion();

    std::string_view typeName() const override { return "UTMManager"; }
};

class UTMCrossPromotionManager final : public Component {
public:
    static UTMCrossPromotionManager* instance;

    void awake() override;
    void onDestroy() override;

    /// url is the package identifier of the promoted game.
    void OpenLinkUTM(std::string url);

    std::string_view typeName() const override { return "UTMCrossPromotionManager"; }
};

}  // namespace lr
