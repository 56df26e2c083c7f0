#pragma once
// The simulated mobile advertising network: initialisation, banner views and the
// full-screen formats (interstitial, rewarded, app-open).
//
// Every callback reaches the game through ServiceQueue on a later frame, never inside
// the call that caused it; a callback given a receiver is dropped once the receiver is
// gone. Latencies, countdowns and delays are seconds of REAL time, so a paused game
// (time scale 0) still gets its ads.
//
// A full-screen show takes the app's focus: Application::notifyFocus(false), then the
// opened event (and paid); at its end the closed event, then notifyFocus(true). The
// network keeps a shown ad alive until it closes or fails, whatever the game holds.
//
// State and knobs belong to the live Engine: a fresh engine starts with the defaults.
#include "platform/core/handle.h"
#include "platform/core/object.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
inline constexpr std::size_t kAdFormatCount = 4;
/// "banner", "interstitial", "rewarded", "appopen".
std::string_view toString(AdFormat f);

/// What a knob applies to: one format, all four, or (latency only) initialisation.
enum class AdKnobTarget { Banner, Interstitial, Rewarded, AppOpen, All, Init };
/// Parses the names of toString(AdFormat) plus "all" and "init"; nullopt otherwise.
std::optional<AdKnobTarget> parseAdKnobTarget(std::string_view name);

enum class AdPosition { Top, Bottom, BottomRight };
/// "top", "bottom", "bottomright".
std::string_view toString(AdPosition p);

struct AdSize {
    enum class Kind { AnchoredAdaptive, MediumRectangle };
    Kind kind = Kind::AnchoredAdaptive;
    int width = 0;   ///< density-independent pixels; 0 on an adaptive size means full width
    int height = 0;
    /// The anchored adaptive banner for the full screen width.
    static AdSize anchoredAdaptiveFullWidth() { return {Kind::AnchoredAdaptive, 0, 50}; }
    static AdSize mediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
};
/// "adaptive" or "mrec".
std::string_view toString(AdSize::Kind k);

struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdError {
    enum Code { Internal = 0, InvalidRequest = 1, Network = 2, NoFill = 3, ShowFailed = 4, AlreadyUsed = 5 };
    int code = Internal;
    std::string message;  ///< the printable text, e.g. "No fill."
};

struct AdValue {
    std::int64_t valueMicros = 0;  ///< value in millionths of the currency unit
    std::string currencyCode = "USD";
};

struct AdReward {
    std::string type;
    int amount = 0;
};

/// One subscription list; the receiver, when given, must still live at delivery.
template <class... Args>
class AdEvent {
public:
    void add(Weak<Component> receiver, std::function<void(Args...)> fn);
    /// Calls the subscribers whose receiver lives, now. Only from code the service
    /// queue is running, so the game is still reached through the queue.
    void fireNow(Args... args) const;
    bool empty() const { return subs_.empty(); }

private:
    struct Sub {
        Weak<Component> receiver;
        std::function<void(Args...)> fn;
    };
    std::vector<Sub> subs_;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    /// A new view is visible at once (the caller hides it if it wants it hidden).
    /// The unit id is replaced by the test id while the test-id switch is on.
    static std::shared_ptr<BannerView> create(std::string unitId, AdSize size, AdPosition position);

    /// Loaded or failed-to-load arrives after the banner latency.
    void load(const AdRequest& request);
    void show();
    void hide();
    void setPosition(AdPosition p);
    /// Removes the view from the screen and the network; every later call does nothing.
    void destroy();

    void onLoaded(Weak<Component> receiver, std::function<void()> fn) { loaded_.add(receiver, std::move(fn)); }
    void onFailedToLoad(Weak<Component> receiver, std::function<void(const AdError&)> fn) {
        failed_.add(receiver, std::move(fn));
    }
    /// One paid event per loaded ad, at its first moment on screen.
    void onPaid(Weak<Component> receiver, std::function<void(const AdValue&)> fn) { paid_.add(receiver, std::move(fn)); }
    /// Platform services only (attribution): called synchronously at each impression.
    void addImpressionObserver(std::function<void(const AdValue&)> fn) { observers_.push_back(std::move(fn)); }

    const std::string& unitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool visible() const { return visible_; }
    bool hasAd() const { return hasAd_; }
    bool exists() const { return !destroyed_; }
    /// The last load's response text; empty before any load completed.
    const std::string& responseInfo() const { return response_; }

    BannerView(std::string unitId, AdSize size, AdPosition position);

private:
    friend struct AdNetworkAccess;

    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool visible_ = true;
    bool hasAd_ = false;
    bool impressionDone_ = false;
    bool destroyed_ = false;
    std::string response_;
    AdEvent<> loaded_;
    AdEvent<const AdError&> failed_;
    AdEvent<const AdValue&> paid_;
    std::vector<std::function<void(const AdValue&)>> observers_;
};

/// What the interstitial, rewarded and app-open ads share.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;

    /// Opens after a frame (or after the ad on screen closes). An ad opens once: a
    /// second show, a destroyed ad or the fail-to-open knob give failed-to-open.
    void show();
    /// Frees the ad; an ad on screen finishes its show first.
    void destroy();

    void onPaid(Weak<Component> receiver, std::function<void(const AdValue&)> fn) { paid_.add(receiver, std::move(fn)); }
    void onOpened(Weak<Component> receiver, std::function<void()> fn) { opened_.add(receiver, std::move(fn)); }
    void onClosed(Weak<Component> receiver, std::function<void()> fn) { closed_.add(receiver, std::move(fn)); }
    void onFailedToOpen(Weak<Component> receiver, std::function<void(const AdError&)> fn) {
        failedToOpen_.add(receiver, std::move(fn));
    }
    /// Platform services only (attribution): called synchronously at the impression.
    void addImpressionObserver(std::function<void(const AdValue&)> fn) { observers_.push_back(std::move(fn)); }

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    const std::string& responseInfo() const { return response_; }
    bool shown() const { return consumed_; }
    bool destroyed() const { return destroyed_; }

    FullScreenAd(AdFormat format, std::string unitId, std::string response);

protected:
    void showWithReward(Weak<Component> receiver, std::function<void(const AdReward&)> onEarned);

private:
    friend struct AdNetworkAccess;

    AdFormat format_;
    std::string unitId_;
    std::string response_;
    bool consumed_ = false;
    bool destroyed_ = false;
    bool destroyAfterShow_ = false;
    bool isOpen_ = false;
    bool rewardEarned_ = false;
    double openedAt_ = 0;  // real seconds
    AdEvent<const AdValue&> paid_;
    AdEvent<> opened_;
    AdEvent<> closed_;
    AdEvent<const AdError&> failedToOpen_;
    AdEvent<const AdReward&> earned_;
    std::vector<std::function<void(const AdValue&)>> observers_;
};

class InterstitialAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
    /// The callback gets the ad, or null and the error, after the interstitial latency.
    static void load(const std::string& unitId, const AdRequest& request, Weak<Component> receiver, LoadCallback done);
    using FullScreenAd::FullScreenAd;
};

class AppOpenAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
    static void load(const std::string& unitId, const AdRequest& request, Weak<Component> receiver, LoadCallback done);
    using FullScreenAd::FullScreenAd;
};

class RewardedAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;
    static void load(const std::string& unitId, const AdRequest& request, Weak<Component> receiver, LoadCallback done);
    /// As FullScreenAd::show; onEarned arrives when the video's countdown ends, and not
    /// at all if it is closed before.
    void show(Weak<Component> receiver, std::function<void(const AdReward&)> onEarned) {
        showWithReward(receiver, std::move(onEarned));
    }
    void show() { showWithReward({}, {}); }
    using FullScreenAd::FullScreenAd;
};

struct ShowingAdInfo {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    bool opened = false;        ///< the opened event has been delivered
    double secondsLeft = 0;     ///< of the countdown, real seconds; 0 once it ended
    bool rewardEarned = false;
};

struct BannerInfo {
    std::string unitId;
    AdSize::Kind size = AdSize::Kind::AnchoredAdaptive;
    AdPosition position = AdPosition::Top;
    bool visible = false;
    bool hasAd = false;
};

struct AdNetworkInfo {
    bool initialized = false;
    std::optional<ShowingAdInfo> showing;
    std::size_t queuedShows = 0;                 ///< shows waiting for the ad on screen
    std::array<int, kAdFormatCount> shows{};     ///< opened events per format (by AdFormat)
    std::vector<BannerInfo> banners;             ///< the views that exist, in creation order
};

class AdNetwork {
public:
    /// Completion after the init latency; every call gets its own completion.
    static void initialize(Weak<Component> receiver, std::function<void()> onComplete);
    static bool initialized();

    /// Closes the full-screen ad on screen (the driver's "ads close", the window's close
    /// button); false when none shows.
    static bool closeShowing();
    /// A full-screen ad is on screen (as info().showing, without building the rest).
    static bool showing();
    /// Opened events so far per format (by AdFormat), as info().shows.
    static std::array<int, kAdFormatCount> shows();
    static AdNetworkInfo info();
    /// As info(), written into `out` reusing its buffers: a poll every frame allocates
    /// nothing once warm.
    static void info(AdNetworkInfo& out);
    /// The views that exist, for the window to draw.
    static std::vector<std::shared_ptr<BannerView>> banners();

    /// The network's own test unit id of a format.
    static std::string testUnitId(AdFormat f);
    /// The id a load or a view really uses: the test id while the switch is on.
    static std::string effectiveUnitId(const std::string& unitId, AdFormat f);

    // Knobs (tests, the driver, the window). A target a knob does not apply to is
    // refused with false; a bad number is logged and replaced by 0.
    /// Load (or init) latency, real seconds; All sets init too. Defaults: init 0.5,
    /// banner 0.5, others 1.
    static bool setLatency(AdKnobTarget t, double seconds);
    /// Without fill, loads fail with "No fill.". Default on.
    static bool setFill(AdKnobTarget t, bool on);
    /// Shows fail to open with an error text. Default off.
    static bool setFailToOpen(AdKnobTarget t, bool on);
    /// Countdown of a full-screen format, real seconds: interstitial 5, app-open 3, rewarded 15.
    static bool setCountdown(AdKnobTarget t, double seconds);
    /// While on, a full-screen ad stays up after its countdown until closeShowing().
    static void setHold(bool on);
    /// Off in the window, where the player closes the ad; on headless (default).
    static void setAutoClose(bool on);
    /// Replaces every unit id by the format's test id. Default off.
    static void setUseTestUnitIds(bool on);
    /// The reward a rewarded ad earns. Default "coins", 10.
    static void setReward(std::string type, int amount);
    /// The value each impression pays (micros), per format.
    static bool setPaidValue(AdKnobTarget t, std::int64_t micros);
};

// ---- template members ----

template <class... Args>
void AdEvent<Args...>::add(Weak<Component> receiver, std::function<void(Args...)> fn) {
    if (fn) subs_.push_back({receiver, std::move(fn)});
}

namespace detail {
/// Posts through ServiceQueue, tied to the receiver when one was given.
void postServiceCallback(const Weak<Component>& receiver, std::function<void()> fn, double delaySeconds = 0);
}  // namespace detail

template <class... Args>
void AdEvent<Args...>::fireNow(Args... args) const {
    const auto subs = subs_;  // a handler may subscribe again
    for (const auto& s : subs)
        if (s.receiver.empty() || s.receiver) s.fn(args...);
}

}  // namespace lr
