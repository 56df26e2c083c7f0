#pragma once
// The main menu's shop: six items paid for with rewarded videos (three coin packs,
// removal of ads, all levels, all cars). The shop counts the videos per item, saves the
// counts under "AdsWatched_" + i, shows how many are still needed and grants the item
// when its count is reached.
//
// The facade grants a shop video's reward type when it opens like any other video; the
// shop's own counting runs when the facade, seeing `videoRequested`, calls OnAdShown().
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace lr {

class ShopManager final : public Component {
public:
    static ShopManager* instance;

    /// The number of items the shop is laid out for; the ownership checks at each enable
    /// count buttons from the end of the list, so the scene gives exactly this many.
    static constexpr int kItemCount = 6;

    // Scene values.
    std::vector<Weak<UiButton>> watchVideoButtons;
    /// Videos needed per item.
    std::vector<int> adsToWatch;
    Weak<Object> rewardpopPanel;
    Weak<UiText> rewardPopText;
    Weak<Object> congratulatoryPanel;
    Weak<UiText> congratulatoryrewardText;
    Weak<UiButton> watchAgainButton;
    /// Optional per-item labels showing "counted/needed"; empty entries are skipped.
    std::vector<Weak<UiText>> progressTexts;

    /// Videos counted per item, mirrored in "AdsWatched_" + i.
    std::vector<int> adsWatched;
    /// The item whose video was requested last.
    int currentIndex = 0;
    /// The shop panel is open.
    bool shopmanager = false;
    /// A shop video is being processed.
    bool adshown = false;
    /// Mirror of the saved "ShopManagerActive".
    bool ShopManagerActive = false;
    /// Set when the shop asks the facade for a video; cleared when that video is counted
    /// (OnAdShown), fails (OnAdShownFail) or the shop closes. The facade reads it to know
    /// that the video it has shown is the shop's.
    bool videoRequested = false;

    /// Watch-video button `index`: asks for a video for that item.
    void StartWatchingAds(int index);
    /// The pop panel's watch-again button: the next video for currentIndex.
    void ContinueWatchingAds();
    /// Counts one shown video for currentIndex and grants the item when complete.
    void OnAdShown();
    void OnAdShownFail();
    void GrantReward(int index);
    /// The reward type a video for item `index` asks the facade for; 0 off the list.
    static int GetRewardTypeForIndex(int index);
    /// Saves every count; runs when the shop is disabled.
    void ExitShopSaveValues();
    /// Hides the menu's levels panel after 1 s of scaled time (a timer owned by the shop,
    /// so closing the shop panel meanwhile does not stop it).
    void waitforsec();

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "ShopManager"; }

private:
    void shopStart();
    void registerButtons();
    void requestVideo(int index);
    void disableButton(int button);
    void writeRemoveAdCount();
    void refreshProgress();
    /// Videos item i needs; a missing scene value counts as 1 (logged at start).
    int needed(int i) const;
    bool isItem(int i) const { return i >= 0 && i < static_cast<int>(adsWatched.size()); }
};

}  // namespace lr
