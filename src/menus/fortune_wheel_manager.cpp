/*
 * Drives the fortune wheel from button press to payout. `TurnWheel` settles the sector and target
 * angle at once and books the turn, either by saving the free-turn time or by taking coins;
 * `update` then only animates toward that result, and the sector's callback runs when the spin
 * time is over. Button states and the countdown are recomputed from the shared flags `_isStarted`
 * and `_isFreeTurnAvailable` in each frame. The stored coin balance is the source for the coin
 * label, which is reread after changes and when the panel opens.
 */
#include "menus/fortune_wheel_manager.h"

#include "ads/ads_manager.h"
#include "menus/date_time_text.h"
#include "menus/main_manager.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/saturating.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "shell/coin_balance.h"

#include <algorithm>
#include <cmath>

namespace lr {

FortuneWheelManager* FortuneWheelManager::instance = nullptr;


namespace {

constexpr Rgba kEnabledTint{1, 1, 1, 1};
constexpr Rgba kDisabledTint{1, 1, 1, 0.5f};

// The saved time of the last free turn; absent or unreadable text counts as now.
std::int64_t lastFreeTurnTicks(std::int64_t now) {
    const std::string& key = FortuneWheelManager::LAST_FREE_TURN_TIME_NAME;
    if (!Prefs::hasKey(key)) return now;
    const std::string text = Prefs::getString(key);
    if (const auto ticks = decodePlainTicks(text)) return *ticks;
    Log::info("{} \"{}\" is not a time; counting it as now", key, text);
    return now;
}

// Tells a usable saved time from a missing or damaged one, a difference that `lastFreeTurnTicks`
// hides by answering "now" for both.
bool readable(const std::string& key) {
    return Prefs::hasKey(key) && decodePlainTicks(Prefs::getString(key)).has_value();
}

}  // namespace

// With 8 sectors the step is 45 degrees: index 0 stands at 45 and index 7 at 360. A count of zero
// or less gives 0 instead of a division by zero.
int FortuneWheelManager::sectorAngle(int index, int count) {
    if (count <= 0) return 0;
    return (360 / count) * (index + 1);
}

// For weights 100, 0, 50 a draw of 100 picks index 0 and a draw of 101 picks index 2. A sector of
// weight 0 does not raise the sum, so it cannot be the first to reach r. This needs r to be at
// least 1, as a draw of 0 would match index 0 whatever its weight.
int FortuneWheelManager::sectorForDraw(const std::vector<FortuneWheelSector>& sectors, long long r) {
    long long sum = 0;
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        sum += std::max(0, sectors[i].Probability);
        if (sum >= r) return static_cast<int>(i);
    }
    return 0;
}

// The slope is zero at both ends, so the wheel starts and stops gently. Half the time gives half
// the way: 0.125 * (0.5 * -12 + 10) = 0.5. The clamp catches rounding and values of t outside
// 0..1.
float FortuneWheelManager::smootherstep(float t) {
    const float s = t * t * t * (t * (6 * t - 15) + 10);
    return std::clamp(s, 0.f, 1.f);
}

// The hours and minutes are widened before multiplying, so large scene values do not overflow an
// int. The default of 10 s gives 100,000,000 ticks of 100 ns.
std::int64_t FortuneWheelManager::intervalTicks() const {
    const std::int64_t seconds = static_cast<std::int64_t>(TimerMaxHours) * 3600 +
                                 static_cast<std::int64_t>(TimerMaxMinutes) * 60 + TimerMaxSeconds;
    return seconds * kTicksPerSecond;
}

// ---- creation ----

void FortuneWheelManager::awake() {
    publishInstance(instance, this);
    if (UiText* t = CurrentCoinsText.get()) t->text = std::to_string(Prefs::getInt(COINS_STR, 0));
    for (const FortuneWheelSector& s : Sectors)
        if (Object* o = s.ValueTextObject.get())
            if (UiText* t = o->getComponent<UiText>()) t->text = std::to_string(s.RewardValue);
    // With free turns off, the saved time is neither read nor written here, and `update` skips the
    // countdown.
    if (!IsFreeTurnEnabled) {
        setShown(NextTurnTimerWrapper, false);
        return;
    }
    // This must come before the "dailyon" test, because it clears `_isFreeTurnAvailable` and would
    // undo the turn granted there.
    SetNextFreeTime();
    // An absent key counts as 1, so a new player starts with a free turn ready.
    if (Prefs::getInt("dailyon", 1) == 1) {
        _isFreeTurnAvailable = true;
        _nextFreeTurnTime = 0;
        Prefs::setInt("dailyon", 1);
    }
    // A damaged text is replaced too, so the interval restarts from a real time.
    if (!readable(LAST_FREE_TURN_TIME_NAME))
        Prefs::setString(LAST_FREE_TURN_TIME_NAME, encodePlainTicks(WallClock::nowLocalTicks()));
}

void FortuneWheelManager::onDestroy() { unpublishInstance(instance, this); }

// Works out the next free turn from the saved time and marks the turn as not ready. With a 10 s
// interval and a last turn 4 s ago, the wait is 6 s. If the interval has already passed, the
// result lies in the past and `updateTimer` declares the turn ready when it next runs.
void FortuneWheelManager::SetNextFreeTime() {
    _timerRemainingHours = TimerMaxHours;
    _timerRemainingMinutes = TimerMaxMinutes;
    _timerRemainingSeconds = TimerMaxSeconds;
    const std::int64_t now = WallClock::nowLocalTicks();
    std::int64_t last = lastFreeTurnTicks(now);
    // A last turn "in the future" means the clock went back: wait one interval from now,
    // never longer than an interval and never less.
    if (last > now) {
        Log::info("{} lies after now ({} > {}); counting it as now", LAST_FREE_TURN_TIME_NAME, last, now);
        last = now;
    }
    // The cap keeps the sum within the range of valid date-times even for a very long interval.
    _nextFreeTurnTime = std::min(last + intervalTicks(), kMaxTicks);
    _isFreeTurnAvailable = false;
}

// ---- turns ----

void FortuneWheelManager::TurnWheelButtonClick() {
    // A second turn while the wheel turns would drop the first turn's prize.
    if (_isStarted) return;
    if (_isFreeTurnAvailable) {
        setShown(adBtn, false);
        setShown(backBnt, false);
        if (UiButton* b = PaidTurnButton.get()) b->gameObject().setActive(false);
        TurnWheel(true);
    } else if (IsPaidTurnEnabled) {
        // The price is set again here because `SpinWheel` leaves `TurnCost` at 0.
        TurnCost = 500;
        // The balance is compared here because `TurnWheel` takes the cost without looking at it.
        // With too few coins nothing happens and the buttons stay as they are.
        if (Prefs::getInt(COINS_STR, 0) >= TurnCost) {
            TurnWheel(false);
            setShown(adBtn, false);
            setShown(backBnt, false);
            if (UiButton* b = PaidTurnButton.get()) b->gameObject().setActive(false);
        }
    }
}

void FortuneWheelManager::TurnWheelForFree() { TurnWheel(true); }
void FortuneWheelManager::TurnWheelForCoins() { TurnWheel(false); }

// Goes through the paid path at a price of 0, so a video turn leaves the saved free-turn time and
// the running countdown untouched.
void FortuneWheelManager::SpinWheel() {
    TurnCost = 0;
    TurnWheel(false);
}

// The result is fixed before the wheel moves. A caller must make sure that no spin is running,
// since a new call overwrites the pending sector and restarts the clock.
void FortuneWheelManager::TurnWheel(bool isFree) {
    if (Sectors.empty()) {
        Log::write("FortuneWheelManager has no sectors; no turn");
        return;
    }
    _currentLerpRotationTime = 0;
    const int n = static_cast<int>(Sectors.size());
    std::int64_t sum = 0;
    // Negative weights are dropped just as in `sectorForDraw`, so the total and its running sum
    // agree. The sum is 64-bit and is then capped to int for the random range.
    for (const FortuneWheelSector& s : Sectors) sum += std::max(0, s.Probability);
    const int total = saturateToInt(sum);
    // A total of 0 or 1 leaves no range to draw from, so r is 1. With a total of 1 that picks the
    // sector holding the weight; with 0 no sum reaches it and index 0 is used.
    const long long r = total <= 1 ? 1 : Random::global().range(1, total);
    const int chosen = sectorForDraw(Sectors, r);
    _finalSector = chosen;
    // With 8 sectors and index 2 the target is 135 + 1800 = 1935 degrees. The wheel starts from
    // `_startAngle`, so from 90 it travels 1845 degrees.
    _finalAngle = static_cast<float>(sectorAngle(chosen, n) + kExtraTurnDegrees);
    _isStarted = true;
    if (isFree) {
        // The new time has to be saved first, because `SetNextFreeTime` reads it back to compute
        // the next wait.
        Prefs::setString(LAST_FREE_TURN_TIME_NAME, encodePlainTicks(WallClock::nowLocalTicks()));
        SetNextFreeTime();
    } else {
        // The cost leaves the balance when the spin starts, while the prize is paid when it stops.
        // Widening before the negation avoids overflow at the lowest int.
        changeCoinBalance(-static_cast<std::int64_t>(TurnCost));
        showDelta("-" + std::to_string(TurnCost));
        startRoutine(hideDeltaLater());
        startRoutine(followCoins());
        refreshMenuCoins();
    }
}

void FortuneWheelManager::WatchAdToSpin() {
    // The reward type is set before the video is requested, so it is in place by the time a reward
    // can be granted.
    AdsManager::rewardType = 19;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowRewardedAd();
}

void FortuneWheelManager::DoubleONAd() {
    AdsManager::rewardType = 20;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowRewardedAd();
}

// ---- prizes ----

void FortuneWheelManager::RewardCoins(int awardCoins) {
    // Brings back the controls that the turn button hid when the spin began.
    setShown(adBtn, true);
    setShown(backBnt, true);
    if (UiButton* b = PaidTurnButton.get()) b->gameObject().setActive(true);
    // `Claim` takes the amount from this field, so it has to be set before the call.
    addedCoins = awardCoins;
    Claim();
    showDelta("+" + std::to_string(awardCoins));
    startRoutine(followCoins());
}

// Shows the offer and adds `addedCoins` to the balance. The field is kept afterwards, because
// `Doubled` adds the same amount again: a prize of 100 then comes to 200.
void FortuneWheelManager::Claim() {
    if (UiText* t = amountText.get())
        t->text = "You Got " + std::to_string(addedCoins) + " Coins Watch ad to Double your Reward!";
    setShown(adPanel, true);
    changeCoinBalance(addedCoins);
    refreshMenuCoins();
}

void FortuneWheelManager::Doubled() {
    setShown(claimPanel, true);
    changeCoinBalance(addedCoins);
    if (UiText* t = CurrentCoinsText.get()) t->text = std::to_string(Prefs::getInt(COINS_STR, 0));
    refreshMenuCoins();
}

void FortuneWheelManager::BackSpin() {
    if (Object* panel = SpinPanel.get()) panel->transform.setLocalScale(Vec3(0, 0, 0));
    // The routine is started on the ads manager, so its life is tied to that component and not to
    // the wheel.
    if (AdsManager* ads = AdsManager::Instance) ads->startRoutine(ads->ShowInterstitial_withTimer(1));
}

// Only the saved text goes. A countdown already running keeps its `_nextFreeTurnTime` until
// `SetNextFreeTime` is called, which counts the missing text as now.
void FortuneWheelManager::ResetTimer() { Prefs::deleteKey(LAST_FREE_TURN_TIME_NAME); }

// ---- every frame ----

void FortuneWheelManager::update() {
    // The balance moves while the wheel is put away (a claim, a purchase, a video's
    // coins): the wheel reads it again each time it opens.
    const Object* panel = SpinPanel.get();
    const bool shown = panel && !uiZeroScale(*panel);
    // Acts only on the change from hidden to shown, so the label is not rewritten in each frame
    // the panel stays open.
    if (shown && !panelShown_)
        if (UiText* t = CurrentCoinsText.get()) t->text = std::to_string(Prefs::getInt(COINS_STR, 0));
    panelShown_ = shown;
    // Buttons come before the timer, so a turn that becomes ready in this frame shows on the
    // buttons in the next one.
    updateButtons();
    if (IsFreeTurnEnabled) updateTimer();
    if (_isStarted) updateSpin();
}

void FortuneWheelManager::updateButtons() {
    UiButton* paid = PaidTurnButton.get();
    UiButton* free = FreeTurnButton.get();
    auto show = [](UiButton* b, bool on) {
        if (b) b->gameObject().setActive(on);
    };
    // A ready free turn takes precedence over a paid one. If neither kind is on offer, the free
    // button is shown greyed out and the paid button's visibility is left as it was.
    if (_isFreeTurnAvailable) {
        show(free, true);
        show(paid, false);
        enableButton(free);
    } else if (IsPaidTurnEnabled) {
        show(paid, true);
        show(free, false);
        if (_isStarted)
            disableButton(paid);
        else
            enableButton(paid);
    } else {
        show(free, true);
        disableButton(free);
    }
}

void FortuneWheelManager::updateTimer() {
    if (_isFreeTurnAvailable) return;
    // The countdown uses the wall clock, unlike the spin, so waiting time also passes while the
    // game is paused or closed.
    const std::int64_t now = WallClock::nowLocalTicks();
    // The clock went back while counting: the wait starts again from now, never longer.
    if (_nextFreeTurnTime - now > intervalTicks()) _nextFreeTurnTime = now + intervalTicks();
    const std::int64_t remaining = _nextFreeTurnTime - now;
    // A remainder of 3725 s splits into 1, 2 and 5 and is shown as 01:02:05.
    const DurationParts parts = durationParts(remaining);
    _timerRemainingHours = static_cast<int>(parts.hours);
    _timerRemainingMinutes = static_cast<int>(parts.minutes);
    _timerRemainingSeconds = static_cast<int>(parts.seconds);
    UiText* text = NextFreeTurnTimerText.get();
    // Hours are shown without days, so readiness looks at the whole remainder: whole days
    // left must not read as "Ready!".
    if (remaining < kTicksPerSecond) {
        // Less than a second left would read 00:00:00, so the turn is granted then. A negative
        // remainder, after the wait ran out while the game was closed, also ends up here.
        if (text) text->text = "Ready!";
        // Once set, this stops the countdown until a free turn is taken and `SetNextFreeTime`
        // clears it.
        _isFreeTurnAvailable = true;
    } else if (text) {
        text->text = fmt::format("{:02}:{:02}:{:02}", parts.hours, parts.minutes, parts.seconds);
    }
}

void FortuneWheelManager::updateSpin() {
    _currentLerpRotationTime += Time::deltaTime();
    Object* circle = Circle.get();
    // The read-back angle lies in [0, 360) and the target beyond 1800, so the spin ends on
    // its time alone.
    const float angleNow = circle ? wrapDegrees(circle->transform.localEulerAngles().z) : _startAngle;
    if (_currentLerpRotationTime <= kSpinSeconds && angleNow != _finalAngle) {
        // The angle is computed from the fixed start and the elapsed time, not added to the
        // current angle, so frame rate does not change the path. From 0 to 1935, the wheel stands
        // at 967.5 after 2 s.
        const float s = smootherstep(_currentLerpRotationTime / kSpinSeconds);
        if (circle) circle->transform.setLocalEulerAngles(Vec3(0, 0, _startAngle + (_finalAngle - _startAngle) * s));
        return;
    }
    _currentLerpRotationTime = kSpinSeconds;
    // The spin state is settled before the callback runs, so a turn started inside the callback is
    // not overwritten afterwards.
    _isStarted = false;
    // Drops the full turns: 1935 becomes 135, the same position on the wheel.
    _startAngle = std::fmod(_finalAngle, 360.f);
    // Stop exactly on the drawn sector (the last frame leaves it a hair short), at the angle
    // the next spin starts from.
    if (circle) circle->transform.setLocalEulerAngles(Vec3(0, 0, _startAngle));
    // The index is checked again because `Sectors` is public and may have shrunk during the spin.
    if (_finalSector >= 0 && _finalSector < static_cast<int>(Sectors.size())) {
        // The callback may rebuild Sectors; hold a copy of it.
        const auto callback = Sectors[static_cast<std::size_t>(_finalSector)].RewardCallback;
        if (callback) callback();
    }
    // Clears the prize label a second after the stop; `RewardCoins` shows it without starting a
    // hide of its own.
    startRoutine(hideDeltaLater());
}

// ---- helpers ----

void FortuneWheelManager::setShown(const Weak<Object>& o, bool on) const {
    if (Object* p = o.get()) p->setActive(on);
}

void FortuneWheelManager::showDelta(const std::string& text) {
    if (UiText* t = DeltaCoinsText.get()) {
        t->text = text;
        t->gameObject().setActive(true);
    }
}

void FortuneWheelManager::refreshMenuCoins() const {
    if (MainManager* menu = MainManager::instance) menu->RefreshCoins();
}

Routine FortuneWheelManager::hideDeltaLater() {
    co_await waitSeconds(1);
    if (UiText* t = DeltaCoinsText.get()) t->gameObject().setActive(false);
}

// Rereads the stored balance for half a second of scaled time, so a change that lands shortly
// after the call still reaches the label. The last read after the loop leaves it on the final
// value.
Routine FortuneWheelManager::followCoins() {
    float elapsed = 0;
    while (elapsed < 0.5f) {
        co_await nextFrame();
        elapsed += Time::deltaTime();
        if (UiText* t = CurrentCoinsText.get()) t->text = std::to_string(Prefs::getInt(COINS_STR, 0));
    }
    if (UiText* t = CurrentCoinsText.get()) t->text = std::to_string(Prefs::getInt(COINS_STR, 0));
}

// Sets clickability and tint together so the two agree; a button without a tinted image still
// changes its clickability.
void FortuneWheelManager::enableButton(UiButton* b) {
    if (!b) return;
    b->interactable = true;
    if (UiImage* img = b->tintedImage()) img->color = kEnabledTint;
}

void FortuneWheelManager::disableButton(UiButton* b) {
    if (!b) return;
    b->interactable = false;
    if (UiImage* img = b->tintedImage()) img->color = kDisabledTint;
}

void FortuneWheelManager::EnableFreeTurnButton() { enableButton(FreeTurnButton.get()); }
void FortuneWheelManager::DisableFreeTurnButton() { disableButton(FreeTurnButton.get()); }
void FortuneWheelManager::EnablePaidTurnButton() { enableButton(PaidTurnButton.get()); }
void FortuneWheelManager::DisablePaidTurnButton() { disableButton(PaidTurnButton.get()); }

namespace {
// Builds a fresh list in sector order. Index i here and in `sectorWeights` is the same sector.
std::vector<int> sectorValues(FortuneWheelManager& w) {
    std::vector<int> v;
    for (const auto& s : w.Sectors) v.push_back(s.RewardValue);
    return v;
}
std::vector<int> sectorWeights(FortuneWheelManager& w) {
    std::vector<int> v;
    for (const auto& s : w.Sectors) v.push_back(s.Probability);
    return v;
}
}  // namespace

// Sectors hold callbacks and object links, so their prizes and weights are exposed as two parallel
// lists of numbers, with no setter given.
LR_REFLECT(FortuneWheelManager, &FortuneWheelManager::instance,
           staticField("LAST_FREE_TURN_TIME_NAME", &FortuneWheelManager::LAST_FREE_TURN_TIME_NAME),
           property<std::vector<int>, FortuneWheelManager>("SectorRewardValues", &sectorValues, nullptr),
           property<std::vector<int>, FortuneWheelManager>("SectorProbabilities", &sectorWeights, nullptr),
           field("Circle", &FortuneWheelManager::Circle),
           field("TurnCost", &FortuneWheelManager::TurnCost),
           field("IsPaidTurnEnabled", &FortuneWheelManager::IsPaidTurnEnabled),
           field("IsFreeTurnEnabled", &FortuneWheelManager::IsFreeTurnEnabled),
           field("TimerMaxHours", &FortuneWheelManager::TimerMaxHours),
           field("TimerMaxMinutes", &FortuneWheelManager::TimerMaxMinutes),
           field("TimerMaxSeconds", &FortuneWheelManager::TimerMaxSeconds),
           field("PaidTurnButton", &FortuneWheelManager::PaidTurnButton),
           field("FreeTurnButton", &FortuneWheelManager::FreeTurnButton),
           field("adBtn", &FortuneWheelManager::adBtn),
           field("backBnt", &FortuneWheelManager::backBnt),
           field("DeltaCoinsText", &FortuneWheelManager::DeltaCoinsText),
           field("CurrentCoinsText", &FortuneWheelManager::CurrentCoinsText),
           field("NextTurnTimerWrapper", &FortuneWheelManager::NextTurnTimerWrapper),
           field("NextFreeTurnTimerText", &FortuneWheelManager::NextFreeTurnTimerText),
           field("SpinPanel", &FortuneWheelManager::SpinPanel),
           field("amountText", &FortuneWheelManager::amountText),
           field("adPanel", &FortuneWheelManager::adPanel),
           field("claimPanel", &FortuneWheelManager::claimPanel),
           field("_isStarted", &FortuneWheelManager::_isStarted),
           field("_finalAngle", &FortuneWheelManager::_finalAngle),
           field("_startAngle", &FortuneWheelManager::_startAngle),
           field("_currentLerpRotationTime", &FortuneWheelManager::_currentLerpRotationTime),
           field("_timerRemainingHours", &FortuneWheelManager::_timerRemainingHours),
           field("_timerRemainingMinutes", &FortuneWheelManager::_timerRemainingMinutes),
           field("_timerRemainingSeconds", &FortuneWheelManager::_timerRemainingSeconds),
           field("_nextFreeTurnTime", &FortuneWheelManager::_nextFreeTurnTime),
           field("_isFreeTurnAvailable", &FortuneWheelManager::_isFreeTurnAvailable),
           field("_finalSector", &FortuneWheelManager::_finalSector),
           field("addedCoins", &FortuneWheelManager::addedCoins),
           op("TurnWheelButtonClick", &FortuneWheelManager::TurnWheelButtonClick),
           op("TurnWheelForFree", &FortuneWheelManager::TurnWheelForFree),
           op("TurnWheelForCoins", &FortuneWheelManager::TurnWheelForCoins),
           op("TurnWheel", &FortuneWheelManager::TurnWheel),
           op("WatchAdToSpin", &FortuneWheelManager::WatchAdToSpin),
           op("SpinWheel", &FortuneWheelManager::SpinWheel),
           op("RewardCoins", &FortuneWheelManager::RewardCoins),
           op("Claim", &FortuneWheelManager::Claim),
           op("DoubleONAd", &FortuneWheelManager::DoubleONAd),
           op("Doubled", &FortuneWheelManager::Doubled),
           op("BackSpin", &FortuneWheelManager::BackSpin),
           op("ResetTimer", &FortuneWheelManager::ResetTimer),
           op("SetNextFreeTime", &FortuneWheelManager::SetNextFreeTime),
           op("EnableFreeTurnButton", &FortuneWheelManager::EnableFreeTurnButton),
           op("DisableFreeTurnButton", &FortuneWheelManager::DisableFreeTurnButton),
           op("EnablePaidTurnButton", &FortuneWheelManager::EnablePaidTurnButton),
           op("DisablePaidTurnButton", &FortuneWheelManager::DisablePaidTurnButton));

}  // namespace lr
