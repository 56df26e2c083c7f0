/*
 * Runs a shop whose items are paid for by watching videos. A press stores the item in currentIndex
 * and asks the ads facade for a video; OnAdShown then raises that item's count, saves it and calls
 * GrantReward once the needed number is reached. The counts live in adsWatched, loaded at each
 * enable and written back on disable. Until shopStart has sized that list, every item counts as
 * off the list and a video counts toward nothing.
 */
#include "menus/shop_manager.h"

#include "ads/ads_manager.h"
#include "menus/main_manager.h"
#include "menus/reward_panel_manager.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"

#include "menus/garage_manager.h"

#include <array>
#include <cstddef>
#include <string>

namespace lr {

ShopManager* ShopManager::instance = nullptr;

namespace {

// Item 2 is saved under "AdsWatched_2". Changing the prefix would orphan the counts already
// stored.
std::string countKey(int i) { return "AdsWatched_" + std::to_string(i); }
// Separate from countKey(3), which is "AdsWatched_3": both keys concern item 3, but shopStart
// tests this one when it decides whether to switch the button off.
constexpr const char* kRemoveAdKey = "AdsWatched_RemoveAd";

struct Item {
    int rewardType;
    const char* message;
};
// Index = button index. The reward type is what the facade grants when a video asked for
// by that button opens; the item itself is granted by the shop's own count.
constexpr std::array<Item, ShopManager::kItemCount> kItems{{
    {1, "1000 coins!"},
    {1, "2000 coins!"},
    {1, "4000 coins!"},
    {4, "Ads have been removed!"},
    {6, "All levels have been unlocked!"},
    {5, "All cars have been unlocked!"},
}};
// Indexed by items 0 to 2 in GrantReward. The messages in kItems repeat these amounts as plain
// text, so change both together.
constexpr std::array<int, 3> kCoinPacks{1000, 2000, 4000};

// Scene references may be empty; one that yields null is skipped without a log.
void setActive(const Weak<Object>& o, bool on) {
    if (Object* p = o.get()) p->setActive(on);
}

}  // namespace

void ShopManager::awake() { publishInstance(instance, this); }

void ShopManager::onDestroy() { unpublishInstance(instance, this); }

// Reloading here replaces the counts in memory with the saved ones, which onDisable wrote when the
// shop last closed.
void ShopManager::onEnable() {
    shopmanager = true;
    publishInstance(instance, this);
    shopStart();
}

void ShopManager::start() { shopStart(); }

void ShopManager::onDisable() { ExitShopSaveValues(); }

// A negative i turns into a huge value in the cast, so the one comparison rejects both ends of the
// range and yields 1.
int ShopManager::needed(int i) const {
    const auto at = static_cast<std::size_t>(i);
    return at < adsToWatch.size() ? adsToWatch[at] : 1;
}

void ShopManager::shopStart() {
    const int n = static_cast<int>(watchVideoButtons.size());
    if (n != kItemCount) Log::info("ShopManager: {} watch-video buttons, {} expected", n, kItemCount);
    if (static_cast<int>(adsToWatch.size()) < n)
        Log::info("ShopManager: adsToWatch has {} entries for {} buttons; 1 used for the rest", adsToWatch.size(), n);
    // The list takes its size from the buttons, not from kItemCount, and isItem follows that size.
    // Surviving entries need no clearing because the next line overwrites each one from the store.
    if (static_cast<int>(adsWatched.size()) != n) adsWatched.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) adsWatched[static_cast<std::size_t>(i)] = Prefs::getInt(countKey(i), 0);

    const int a = Prefs::getInt("ShopManagerActive", 0);
    // Any stored value other than 1 is read as false and written back as 0, so the key holds 0 or
    // 1 afterwards.
    ShopManagerActive = a == 1;
    Prefs::setInt("ShopManagerActive", a == 1 ? 1 : 0);
    Prefs::flush();

    // Owned items, counted from the end of the list as the scene lays them out.
    if (Prefs::getInt("UnlockEverything", 0) >= 20) {
        // With six buttons, n - 1 is 5 (all cars) and n - 2 is 4 (all levels).
        disableButton(n - 1);
        disableButton(n - 2);
    }
    // The same counting gives n - 3 = 3, the ad removal. These checks only switch buttons off, so
    // several may hit the same button in any order.
    if (Prefs::getInt("WatchVideoToUnlockAllCars", 0) > 9) disableButton(n - 1);
    if (Prefs::getInt(kRemoveAdKey, 0) > 9) disableButton(n - 3);
    if (Prefs::getInt("carsunlockingarage", 0) == 1) disableButton(n - 1);

    registerButtons();
    // Both pop-ups are hidden at each enable, so one left open on the last visit does not greet
    // the player.
    setActive(rewardpopPanel, false);
    setActive(congratulatoryPanel, false);
    refreshProgress();
}

void ShopManager::registerButtons() {
    // The shop owns these buttons' clicks: each enable replaces the registrations, so a
    // shop opened many times still asks for one video per press.
    for (std::size_t i = 0; i < watchVideoButtons.size(); ++i) {
        UiButton* button = watchVideoButtons[i].get();
        if (!button) continue;
        button->onClick.removeAllListeners();
        // The index is copied into the listener, so each button keeps its own item number after
        // the loop has moved on.
        button->onClick.addListener([this, index = static_cast<int>(i)] { StartWatchingAds(index); }, this);
    }
    if (UiButton* again = watchAgainButton.get()) {
        again->onClick.removeAllListeners();
        again->onClick.addListener([this] { ContinueWatchingAds(); }, this);
    }
}

// The range test lets shopStart count back from a short list: with two buttons, n - 3 is -1 and
// nothing happens.
void ShopManager::disableButton(int button) {
    if (button < 0 || button >= static_cast<int>(watchVideoButtons.size())) return;
    if (UiButton* b = watchVideoButtons[static_cast<std::size_t>(button)].get()) b->interactable = false;
}

// Stores the count plus one, not the count itself: with 4 videos counted it writes 5. The isItem
// test keeps a list shorter than four entries from being read past its end; 1 is written then.
void ShopManager::writeRemoveAdCount() {
    Prefs::setInt(kRemoveAdKey, saturatingAdd(isItem(3) ? adsWatched[3] : 0, 1));
    Prefs::flush();
}

// Stops at the shorter of the two lists. With 4 videos counted out of 10 the label reads "4/10".
void ShopManager::refreshProgress() {
    for (std::size_t i = 0; i < progressTexts.size() && i < adsWatched.size(); ++i)
        if (UiText* t = progressTexts[i].get())
            t->text = std::to_string(adsWatched[i]) + "/" + std::to_string(needed(static_cast<int>(i)));
}

int ShopManager::GetRewardTypeForIndex(int index) {
    if (index < 0 || index >= kItemCount) return 0;
    return kItems[static_cast<std::size_t>(index)].rewardType;
}

// The reward type and the flag are both set before the facade is called, so a video that reports
// back during the call already finds them in place.
void ShopManager::requestVideo(int index) {
    AdsManager::rewardType = GetRewardTypeForIndex(index);
    videoRequested = true;
    if (AdsManager* ads = AdsManager::Instance)
        ads->ShowRewardedAd();
    else
        Log::write("AdsManager is Null");
}

void ShopManager::StartWatchingAds(int index) {
    if (RewardPanelManager* daily = RewardPanelManager::instance) daily->RewardPanelManagerCheck = false;
    // Stored before the range test, so that OnAdShown rejects an unlisted index too instead of
    // crediting the item pressed before it.
    currentIndex = index;
    if (!isItem(index)) {
        // Off the list: the video grants nothing and counts toward nothing.
        Log::info("ShopManager: item {} is not in the shop", index);
        requestVideo(index);
        return;
    }
    if (index == 3) writeRemoveAdCount();

    auto& count = adsWatched[static_cast<std::size_t>(index)];
    // Asking does not count: the number rises only in OnAdShown, so pressing again after a failed
    // video costs the player nothing.
    if (count < needed(index)) {
        requestVideo(index);
    } else if (index != 0) {
        Log::write("Already watched the required number of ads.");
    } else {
        // The first coin pack is earned again and again. The restart asks once even when
        // the pack needs no video at all, rather than starting over for ever.
        count = 0;
        refreshProgress();
        requestVideo(0);
    }
}

// Takes the item from currentIndex, so it continues whichever item was pressed last. The adshown
// flag set here is cleared by OnAdShown or OnAdShownFail.
void ShopManager::ContinueWatchingAds() {
    adshown = true;
    if (currentIndex == 3) writeRemoveAdCount();
    StartWatchingAds(currentIndex);
}

// Credits the video to currentIndex. Each way out clears adshown, and the request flag is dropped
// first so that one request is counted once.
void ShopManager::OnAdShown() {
    videoRequested = false;
    ShopManagerActive = true;
    if (RewardPanelManager* daily = RewardPanelManager::instance) daily->RewardPanel = false;
    adshown = true;
    const int i = currentIndex;
    if (!isItem(i)) {
        Log::info("ShopManager: a video for item {} counts toward nothing", i);
        adshown = false;
        return;
    }
    auto& count = adsWatched[static_cast<std::size_t>(i)];
    // A count that is already full adds nothing and grants nothing a second time.
    if (count < needed(i)) {
        ++count;
        // Saved at once rather than when the shop closes, so a watched video is kept even if
        // onDisable never runs.
        Prefs::setInt(countKey(i), count);
        Prefs::flush();
        if (count < needed(i)) {
            // Shows what is left, not what is done: after the third of 10 videos the text is "7".
            if (UiText* t = rewardPopText.get()) t->text = std::to_string(needed(i) - count);
            setActive(rewardpopPanel, true);
        } else {
            GrantReward(i);
            setActive(rewardpopPanel, false);
            setActive(congratulatoryPanel, true);
            // The saved count keeps its value until the shop next saves.
            count = 0;
            // Items 3 to 5 are bought once. The coin packs 0 to 2 stay pressable, and the count
            // set to 0 above lets them be earned anew.
            if (i >= 3) disableButton(i);
            if (i == 5)
                if (MainManager* menu = MainManager::instance) setActive(menu->UnlockAllCarsGarage, false);
            if (i == 3) writeRemoveAdCount();
        }
    }
    refreshProgress();
    adshown = false;
}

void ShopManager::OnAdShownFail() {
    videoRequested = false;
    adshown = false;
    Log::write("Ad failed to show.");
}

// Leaves the counts alone; OnAdShown looks after those. It is also registered as an op below, so
// it must cope with any index: one outside the list falls through the switch and empties the
// message text.
void ShopManager::GrantReward(int index) {
    MainManager* menu = MainManager::instance;
    switch (index) {
        case 0:
        case 1:
        case 2:
            if (menu)
                menu->_GiveCoinsOnShopAd(kCoinPacks[static_cast<std::size_t>(index)]);
            else
                Log::write("MainManager is Null");
            break;
        case 3:
            Log::write("Ads removed!");
            // Not flushed here. When the grant comes from OnAdShown, the flush inside
            // writeRemoveAdCount follows shortly after.
            Prefs::setInt("ADSUNLOCK", 1);
            break;
        case 4:
            if (!menu) {
                Log::write("MainManager is Null");
                break;
            }
            // The levels panel is opened for the unlock and closed again by the timer in
            // waitforsec; without that call it would stay open over the shop.
            setActive(menu->LevelsPanel, true);
            menu->UnlockAllLevelsShop();
            Log::write("Levels unlocked!");
            waitforsec();
            break;
        case 5:
            if (GarageManager* garage = GarageManager::instance) {
                garage->UnlockAllCars();
                Log::write("Cars unlocked!");
            } else {
                Log::write("GarageManager is Null");
            }
            break;
        default:
            break;
    }
    const bool listed = index >= 0 && index < kItemCount;
    if (UiText* t = congratulatoryrewardText.get()) t->text = listed ? kItems[static_cast<std::size_t>(index)].message : "";
    setActive(congratulatoryPanel, true);
}

void ShopManager::waitforsec() {
    // The callback looks the menu up when it fires instead of keeping a pointer from now, so a
    // menu that has gone within that second is skipped.
    tween::timer(*this, 1).onComplete([] {
        if (MainManager* menu = MainManager::instance) setActive(menu->LevelsPanel, false);
    });
}

void ShopManager::ExitShopSaveValues() {
    videoRequested = false;
    if (adsWatched.empty()) {
        Log::info("ShopManager: no counts to save");
    } else {
        // Writes the counts as they stand in memory, so the 0 of an item just granted now replaces
        // the full count saved by OnAdShown.
        for (std::size_t i = 0; i < adsWatched.size(); ++i) Prefs::setInt(countKey(static_cast<int>(i)), adsWatched[i]);
    }
    Prefs::flush();
    if (RewardPanelManager* daily = RewardPanelManager::instance) daily->OnExitSaveValues();
    shopmanager = false;
}

LR_REFLECT(ShopManager, &ShopManager::instance,
           field("watchVideoButtons", &ShopManager::watchVideoButtons),
           field("adsToWatch", &ShopManager::adsToWatch),
           field("adsWatched", &ShopManager::adsWatched),
           field("currentIndex", &ShopManager::currentIndex),
           field("rewardpopPanel", &ShopManager::rewardpopPanel),
           field("rewardPopText", &ShopManager::rewardPopText),
           field("congratulatoryPanel", &ShopManager::congratulatoryPanel),
           field("congratulatoryrewardText", &ShopManager::congratulatoryrewardText),
           field("watchAgainButton", &ShopManager::watchAgainButton),
           field("progressTexts", &ShopManager::progressTexts),
           field("shopmanager", &ShopManager::shopmanager),
           field("adshown", &ShopManager::adshown),
           field("ShopManagerActive", &ShopManager::ShopManagerActive),
           field("videoRequested", &ShopManager::videoRequested),
           op("StartWatchingAds", &ShopManager::StartWatchingAds),
           op("ContinueWatchingAds", &ShopManager::ContinueWatchingAds),
           op("OnAdShown", &ShopManager::OnAdShown),
           op("OnAdShownFail", &ShopManager::OnAdShownFail),
           op("GrantReward", &ShopManager::GrantReward),
           op("ExitShopSaveValues", &ShopManager::ExitShopSaveValues),
           op("waitforsec", &ShopManager::waitforsec));

}  // namespace lr
