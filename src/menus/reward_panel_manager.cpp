/*
 * Runs the daily-reward panel: one claim button, watch-video button and tick mark per day, with a
 * single countdown text shared by the days. start() sizes the per-day state, loads it from Prefs
 * and sets the buttons to match; update() then counts down 24 hours from each claim and offers the
 * next day's video. Claiming a day stores the claim, pays coins through MainManager and opens the
 * congratulation panel, from which the same amount can be paid once more for a video. A day
 * reached by video passes through CurrentIndexKey in Prefs: WatchVideoToClaimReward writes the
 * index and OnAdShown reads it back to show that day's claim button.
 */
#include "menus/reward_panel_manager.h"

#include "ads/ads_manager.h"
#include "menus/date_time_text.h"
#include "menus/main_manager.h"
#include "menus/shop_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"

#include <fmt/format.h>

namespace lr {

RewardPanelManager* RewardPanelManager::instance = nullptr;

namespace {

// One day in ticks, 86,400 seconds' worth. The LL literal keeps the product in 64 bits.
constexpr std::int64_t kDayTicks = 24LL * 3600 * kTicksPerSecond;

/// The entry of a scene list, or null off the list or once gone.
Object* at(const std::vector<Weak<Object>>& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(i)].get();
}

// An index off the list or a destroyed object is skipped, so callers can pass lists that are
// shorter than the number of days.
void setShown(const std::vector<Weak<Object>>& list, int i, bool on) {
    if (Object* o = at(list, i)) o->setActive(on);
}

/// Countdown texts and the congratulation panel read the active flag; the countdown
/// asks whether the player can see the button.
bool shownInScene(const std::vector<Weak<Object>>& list, int i) {
    const Object* o = at(list, i);
    return o && o->activeInHierarchy();
}

// Reads the object's own flag and ignores its parents, so a button still counts as shown while the
// panel around it is closed.
bool shownItself(const std::vector<Weak<Object>>& list, int i) {
    const Object* o = at(list, i);
    return o && o->activeSelf();
}

// The sign is tested before any cast to size_t, since a negative index would turn into a huge
// unsigned one.
template <class V>
bool inRange(const V& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size());
}

// Uses the shop variant because it leaves RewardPanel as it is. Without a menu the amount is only
// logged, and a claim already recorded stays recorded.
void giveCoins(int amount) {
    if (MainManager* menu = MainManager::instance)
        menu->_GiveCoinsOnShopAd(amount);
    else
        Log::info("RewardPanelManager: no MainManager; {} coins not paid", amount);
}

}  // namespace

// The vectors must be sized before LoadRewardsData, which writes the claim state by day without
// checking bounds and takes its number of video flags from watchVideoButtonsActive.
void RewardPanelManager::start() {
    instance = this;
    const int n = dayCount();
    rewardClaimTimes.assign(static_cast<std::size_t>(n), 0);
    rewardsClaimed.assign(static_cast<std::size_t>(n), false);
    watchVideoButtonsActive.assign(watchVideoToClaimButtons.size(), false);
    LoadRewardsData();

    for (int i = 0; i < n; ++i) {
        const bool claimed = rewardsClaimed[static_cast<std::size_t>(i)];
        if (claimed) {
            setShown(rewardClaimButtons, i, false);
            setShown(tickMarkButtons, i, true);
            if (i + 1 < n && inRange(watchVideoButtonsActive, i + 1))
                setShown(watchVideoToClaimButtons, i + 1,
                         watchVideoButtonsActive[static_cast<std::size_t>(i + 1)]);
        } else if (i > 0) {
            setShown(rewardClaimButtons, i, false);
            if (inRange(watchVideoButtonsActive, i))
                setShown(watchVideoToClaimButtons, i, watchVideoButtonsActive[static_cast<std::size_t>(i)]);
        } else {
            setShown(rewardClaimButtons, 0, true);
            setShown(watchVideoToClaimButtons, 0, false);
        }
    }

    // The loop above hides every claim button except an unclaimed day 0, so a later day whose
    // video was already watched gets its button back only here. If the saved day is already
    // claimed, update() hides the button again while its 24 hours run.
    const int active = Prefs::getInt(ActiveClaimButtonIndexKey, 0);
    if (active >= 0 && active < n)
        setShown(rewardClaimButtons, active, true);
    else if (active != 0)
        Log::info("RewardPanelManager: {} = {} is off the {} days; no claim button shown for it",
                  ActiveClaimButtonIndexKey, active, n);

    // The panel opens by itself while the claimed days add up to the saved claim index.
    Object* panel = MainManager::instance ? MainManager::instance->DailyRewardPanel.get() : nullptr;
    // The sum grows as the loop runs and the panel is set on each pass, so the last day decides.
    // With day 0 claimed and day 1's button saved as active, sum and index are both 1 and the
    // panel opens, provided "dailyon" is above 0. With day 0 claimed and the index still 0, it is
    // closed.
    int claimedSum = 0;
    for (int i = 0; i < n; ++i) {
        claimedSum += Prefs::getInt(RewardClaimedKeyPrefix + std::to_string(i), 0);
        if (!panel) continue;
        if (claimedSum == active) {
            if (Prefs::getInt("dailyon") > 0) panel->setActive(true);
        } else {
            panel->setActive(false);
        }
    }
}

// Another instance's start() may have taken over the pointer; that one must not be cleared.
void RewardPanelManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

// Needs rewardsClaimed and rewardClaimTimes to hold dayCount() entries already. An empty time is
// normal for a day not yet claimed and is not logged; it becomes 0 ticks, which the countdown
// treats as long expired.
void RewardPanelManager::LoadRewardsData() {
    const int n = dayCount();
    for (int i = 0; i < n; ++i) {
        const std::string idx = std::to_string(i);
        const auto day = static_cast<std::size_t>(i);
        rewardsClaimed[day] = Prefs::getInt(RewardClaimedKeyPrefix + idx, 0) == 1;
        const std::string key = RewardClaimTimeKeyPrefix + idx;
        const std::string text = Prefs::getString(key, "");
        const auto ticks = decodeClaimTime(text);
        if (!ticks && !text.empty())
            Log::info("RewardPanelManager: {} holds \"{}\", not a date-time; counted as never claimed", key, text);
        rewardClaimTimes[day] = ticks.value_or(0);
    }
    for (int i = 0; i < static_cast<int>(watchVideoButtonsActive.size()); ++i) {
        const bool on = Prefs::getInt(WatchVideoActiveKeyPrefix + std::to_string(i), 0) == 1;
        watchVideoButtonsActive[static_cast<std::size_t>(i)] = on;
        setShown(watchVideoToClaimButtons, i, on);
    }
}

// Days outside the vectors are stored as unclaimed with time 0. The video flag comes from the
// button object and not from watchVideoButtonsActive, so callers must set the button before
// saving.
void RewardPanelManager::SaveRewardsData() {
    const int n = dayCount();
    for (int i = 0; i < n; ++i) {
        const std::string idx = std::to_string(i);
        const auto day = static_cast<std::size_t>(i);
        const bool claimed = inRange(rewardsClaimed, i) && rewardsClaimed[day];
        const std::int64_t ticks = inRange(rewardClaimTimes, i) ? rewardClaimTimes[day] : 0;
        Prefs::setInt(RewardClaimedKeyPrefix + idx, claimed ? 1 : 0);
        Prefs::setString(RewardClaimTimeKeyPrefix + idx, encodeClaimTime(ticks));
        // The button's own flag: a save made while the panel is shut keeps what it holds.
        Prefs::setInt(WatchVideoActiveKeyPrefix + idx, shownItself(watchVideoToClaimButtons, i) ? 1 : 0);
    }
    Prefs::flush();
}

// Stores the first day whose claim button is on; if none is, the previous index stays in Prefs.
// This comes before SaveRewardsData so that its flush covers the index too.
void RewardPanelManager::OnExitSaveValues() {
    for (int i = 0; i < dayCount(); ++i)
        if (shownItself(rewardClaimButtons, i)) {
            Prefs::setInt(ActiveClaimButtonIndexKey, i);
            break;
        }
    SaveRewardsData();
}

// Pads each part to two digits: 23 hours, 5 minutes and 9 seconds read 23:05:09.
void RewardPanelManager::showTimer(std::int64_t ticks) {
    UiText* t = timerText1.get();
    if (!t) return;
    const DurationParts p = durationParts(ticks);
    t->text = fmt::format("{:02}:{:02}:{:02}", p.hours, p.minutes, p.seconds);
}

// The days write to the same timerText1 in turn, so the last write stands. timeRemaining is a
// member and carries over between days: a hidden, unclaimed day shows the value left by the
// claimed day before it.
void RewardPanelManager::update() {
    const int n = std::min(dayCount(), static_cast<int>(rewardsClaimed.size()));
    // This is the device's local clock, so changing the device time moves the countdown.
    const std::int64_t now = WallClock::nowLocalTicks();
    for (int i = 0; i < n; ++i) {
        const auto day = static_cast<std::size_t>(i);
        if (shownInScene(rewardClaimButtons, i)) {
            if (rewardsClaimed[day]) {
                // A day claimed one hour ago has 23 hours left: its button is hidden, the text
                // reads 23:00:00 and the next day's video is offered. At zero or below, the button
                // stays visible.
                timeSinceClaim = now - rewardClaimTimes[day];
                timeRemaining = kDayTicks - timeSinceClaim;
                if (timeRemaining > 0) {
                    if (i + 1 < n) {
                        setShown(watchVideoToClaimButtons, i + 1, true);
                        if (inRange(watchVideoButtonsActive, i + 1))
                            watchVideoButtonsActive[static_cast<std::size_t>(i + 1)] = true;
                    }
                    showTimer(timeRemaining);
                    setShown(rewardClaimButtons, i, false);
                }
            } else if (UiText* t = timerText1.get()) {
                t->text = "00:00:00";
            }
        } else {
            // A claimed day keeps its countdown running while its button is hidden, so
            // the label moves with the clock instead of freezing at the last shown value.
            if (rewardsClaimed[day]) {
                timeSinceClaim = now - rewardClaimTimes[day];
                timeRemaining = kDayTicks - timeSinceClaim;
            }
            if (timeRemaining > 0)
                showTimer(timeRemaining);
            else if (UiText* t = timerText1.get())
                t->text = "00:00:00";
        }
    }
}

void RewardPanelManager::ClaimReward(int index) {
    if (index < 0 || index >= dayCount() || !inRange(rewardsClaimed, index) || !inRange(rewardAmounts, index)) {
        Log::info("RewardPanelManager: ClaimReward({}) is off the {} days; nothing claimed", index, dayCount());
        return;
    }
    const auto day = static_cast<std::size_t>(index);
    rewardsClaimed[day] = true;
    rewardClaimTimes[day] = WallClock::nowLocalTicks();
    if (UiButton* b = Btn2X.get()) b->interactable = true;

    setShown(rewardClaimButtons, index, false);
    setShown(tickMarkButtons, index, true);
    rewardno = index;

    // Saved after this day's button is hidden, so the day just claimed is not stored as the active
    // one, and before the coins are paid.
    OnExitSaveValues();
    const int amount = rewardAmounts[day];
    giveCoins(amount);

    if (UiText* t = congoPanelText.get()) t->text = std::to_string(amount);
    if (Object* p = congratulationPanel.get()) p->setActive(true);

    if (index + 1 < dayCount()) {
        setShown(watchVideoToClaimButtons, index + 1, true);
        if (inRange(watchVideoButtonsActive, index + 1))
            watchVideoButtonsActive[static_cast<std::size_t>(index + 1)] = true;
    }
}

// Only requests the video; the second payment is made in _Reward2X.
void RewardPanelManager::Reward2X() {
    AdsManager::rewardType = 7;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowRewardedAd();
}

// Pays the amount of the day in rewardno a second time, ClaimReward having paid it once. For 200
// coins it adds 200 more and the text shows the total, 400. The button is then disabled until the
// next claim enables it.
void RewardPanelManager::_Reward2X() {
    if (!inRange(rewardAmounts, rewardno)) {
        Log::info("RewardPanelManager: rewardno {} is off the {} amounts; nothing paid", rewardno,
                  rewardAmounts.size());
        return;
    }
    const int amount = rewardAmounts[static_cast<std::size_t>(rewardno)];
    giveCoins(amount);
    if (UiText* t = congoPanelText.get()) t->text = std::to_string(saturatingAdd(amount, amount));
    if (UiButton* b = Btn2X.get()) b->interactable = false;
}

// The index is stored before the video is requested because OnAdShown takes no argument and reads
// it from Prefs. It is not checked here; OnAdShown rejects one that is out of range.
void RewardPanelManager::WatchVideoToClaimReward(int index) {
    if (ShopManager* shop = ShopManager::instance) shop->ShopManagerActive = false;
    Prefs::setInt(CurrentIndexKey, index);
    AdsManager::rewardType = 16;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowRewardedAd();
    OnExitSaveValues();
}

void RewardPanelManager::OnAdShown() {
    Prefs::setInt(AdShownKey, 1);
    const int idx = Prefs::getInt(CurrentIndexKey, 0);
    if (!inRange(watchVideoToClaimButtons, idx) || !inRange(watchVideoButtonsActive, idx) ||
        !inRange(rewardClaimTimes, idx) || !inRange(rewardsClaimed, idx)) {
        Log::info("Invalid index {} in OnAdShown.", idx);
        return;
    }
    const auto day = static_cast<std::size_t>(idx);
    // Both buttons change before SaveRewardsData, which reads the video button's own flag and so
    // stores 0 for it.
    setShown(watchVideoToClaimButtons, idx, false);
    setShown(rewardClaimButtons, idx, true);
    watchVideoButtonsActive[day] = false;
    // Dating the claim a full day back makes the elapsed time equal kDayTicks, leaving nothing to
    // wait for.
    rewardClaimTimes[day] = WallClock::nowLocalTicks() - kDayTicks;
    rewardsClaimed[day] = false;
    SaveRewardsData();
}

// Clears only the flag; the stored index and the day's buttons stay as they were.
void RewardPanelManager::OnAdShownFail() { Prefs::setInt(AdShownKey, 0); }

// The name strings are separate from the C++ identifiers, so renaming a member does not change the
// name it is registered under.
LR_REFLECT(RewardPanelManager, &RewardPanelManager::instance,
           staticField("RewardClaimedKeyPrefix", &RewardPanelManager::RewardClaimedKeyPrefix),
           staticField("RewardClaimTimeKeyPrefix", &RewardPanelManager::RewardClaimTimeKeyPrefix),
           staticField("WatchVideoActiveKeyPrefix", &RewardPanelManager::WatchVideoActiveKeyPrefix),
           staticField("AdShownKey", &RewardPanelManager::AdShownKey),
           staticField("CurrentIndexKey", &RewardPanelManager::CurrentIndexKey),
           staticField("ActiveClaimButtonIndexKey", &RewardPanelManager::ActiveClaimButtonIndexKey),
           field("rewardClaimButtons", &RewardPanelManager::rewardClaimButtons),
           field("watchVideoToClaimButtons", &RewardPanelManager::watchVideoToClaimButtons),
           field("tickMarkButtons", &RewardPanelManager::tickMarkButtons),
           field("timerText1", &RewardPanelManager::timerText1),
           field("Btn2X", &RewardPanelManager::Btn2X),
           field("congoPanelText", &RewardPanelManager::congoPanelText),
           field("congratulationPanel", &RewardPanelManager::congratulationPanel),
           field("rewardAmounts", &RewardPanelManager::rewardAmounts),
           field("rewardClaimTimes", &RewardPanelManager::rewardClaimTimes),
           field("rewardsClaimed", &RewardPanelManager::rewardsClaimed),
           field("watchVideoButtonsActive", &RewardPanelManager::watchVideoButtonsActive),
           field("rewardno", &RewardPanelManager::rewardno),
           field("timeSinceClaim", &RewardPanelManager::timeSinceClaim),
           field("timeRemaining", &RewardPanelManager::timeRemaining),
           field("adshown", &RewardPanelManager::adshown),
           field("RewardPanel", &RewardPanelManager::RewardPanel),
           field("RewardPanelManagerCheck", &RewardPanelManager::RewardPanelManagerCheck),
           op("ClaimReward", &RewardPanelManager::ClaimReward),
           op("Reward2X", &RewardPanelManager::Reward2X),
           op("_Reward2X", &RewardPanelManager::_Reward2X),
           op("WatchVideoToClaimReward", &RewardPanelManager::WatchVideoToClaimReward),
           op("OnAdShown", &RewardPanelManager::OnAdShown),
           op("OnAdShownFail", &RewardPanelManager::OnAdShownFail),
           op("OnExitSaveValues", &RewardPanelManager::OnExitSaveValues),
           op("SaveRewardsData", &RewardPanelManager::SaveRewardsData),
           op("LoadRewardsData", &RewardPanelManager::LoadRewardsData));

}  // namespace lr
