/*
 * Simulates an ad network inside the engine: loads answer after a set delay, full-screen ads open,
 * count down and close, and banners report paid impressions. Results reach the game through jobs
 * posted to the ServiceQueue, so load and show calls return before their callbacks run. One
 * full-screen ad holds the screen at a time; later requests wait in a queue, and the job that
 * reports a close starts the next. Ads, banners and the static AdNetwork calls share one
 * AdNetworkSystem, whose knobs decide delay, fill, failure, countdown and paid value. Its
 * per-frame tick ends countdowns and hands out rewards.
 */
#include "platform/services/ad_network.h"

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/service_queue.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <deque>

namespace lr {

namespace detail {
// An empty receiver picks the overload without one; otherwise the receiver goes to the queue along
// with the job.
void postServiceCallback(const Weak<Component>& receiver, std::function<void()> fn, double delaySeconds) {
    if (receiver.empty())
        ServiceQueue::post(std::move(fn), delaySeconds);
    else
        ServiceQueue::post(receiver, std::move(fn), delaySeconds);
}
}  // namespace detail

namespace {

// Settings for one ad format. Each is read at its own moment: latency and fill when a load is
// asked for, failToOpen when a show is asked for, paidMicros when a full-screen ad starts or a
// banner counts its impression, and countdown on every tick.
struct FormatKnobs {
    double latency;
    bool fill;
    bool failToOpen;
    double countdown;
    std::int64_t paidMicros;
};

// The network's state lives with the engine, so each test world starts clean.
class AdNetworkSystem final : public EngineSystem {
public:
    // After the service queue: a countdown that ends this frame posts its events for
    // the next drain, never into the one that just ran.
    int order() const override { return -90; }
    void beginFrame() override;

    double initLatency = 0.5;
    // Indexed through idx(), so the rows must stay in the order of the AdFormat values. Reading
    // the interstitial row: a load answers after 1 second with a fill, the ad may close 5 seconds
    // after opening, and it pays 20000 micros, which is 0.02 USD.
    std::array<FormatKnobs, kAdFormatCount> knobs{{
        {0.5, true, false, 0, 1000},     // banner
        {1.0, true, false, 5, 20000},    // interstitial
        {1.0, true, false, 15, 40000},   // rewarded
        {1.0, true, false, 3, 15000},    // app-open
    }};
    // Keeps an ad open past its countdown, as turning autoClose off does. The reward is still
    // earned on time, and once neither blocks it the ad closes on the next tick.
    bool hold = false;
    bool autoClose = true;
    bool testIds = false;
    AdReward reward{"coins", 10};

    bool initialized = false;
    // Set as soon as a show is accepted, before the ad has opened, and emptied as soon as a close
    // is asked for, before closed_ fires. Check isOpen_ to tell whether the opening job has run.
    std::shared_ptr<FullScreenAd> showing;
    // Accepted shows waiting for the screen, first come first served. The shared pointers keep a
    // waiting ad alive even if the game drops its own.
    std::deque<std::shared_ptr<FullScreenAd>> queued;
    std::array<int, kAdFormatCount> shows{};
    // Owns each view from create() until destroy(), so a banner outlives the caller's pointer.
    std::vector<std::shared_ptr<BannerView>> bannerViews;
    std::uint64_t responseSerial = 0;
};

// Looked up afresh on each call; posted jobs use it when they run instead of capturing a reference
// that might outlive its engine.
AdNetworkSystem& net() { return Engine::current().system<AdNetworkSystem>(); }

std::size_t idx(AdFormat f) { return static_cast<std::size_t>(f); }

double now() { return Engine::current().unscaledTime(); }

// Turns NaN, infinities and negatives into 0 with a warning, so -2 becomes 0 while 0 itself passes
// silently.
double safeSeconds(std::string_view knob, double s) {
    if (std::isfinite(s) && s >= 0) return s;
    Log::warning("ad network: bad {} {}, using 0", knob, s);
    return 0;
}

// The formats a knob target names; empty for Init.
std::vector<AdFormat> formatsOf(AdKnobTarget t) {
    switch (t) {
        case AdKnobTarget::Banner: return {AdFormat::Banner};
        case AdKnobTarget::Interstitial: return {AdFormat::Interstitial};
        case AdKnobTarget::Rewarded: return {AdFormat::Rewarded};
        case AdKnobTarget::AppOpen: return {AdFormat::AppOpen};
        case AdKnobTarget::All:
            return {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen};
        case AdKnobTarget::Init: return {};
    }
    return {};
}

// The serial is raised before use, so the first fill is sim-1. Banners and full-screen ads draw
// from the same counter, and failed loads use up no number.
std::string nextResponse(const std::string& unitId) {
    return fmt::format("Response id: sim-{}; adapter: simulated network; ad unit: {}", ++net().responseSerial,
                       unitId);
}

// Outcome of a load as it stands when asked; nullopt is a fill.
std::optional<AdError> loadOutcome(AdFormat f, const std::string& unitId) {
    if (!Application::internetReachable()) return AdError{AdError::Network, "Network error."};
    if (unitId.empty()) return AdError{AdError::InvalidRequest, "Invalid request: empty ad unit id."};
    if (!net().knobs[idx(f)].fill) return AdError{AdError::NoFill, "No fill."};
    return std::nullopt;
}

}  // namespace

// Everything that touches an ad's private show state.
struct AdNetworkAccess {
    // Checks run from most to least final, and even a refusal uses the ad up: after a failToOpen
    // error, a second show reports AlreadyUsed. onEarned is attached only once the show is
    // accepted, so a refused one leaves no callback behind.
    static void requestShow(const std::shared_ptr<FullScreenAd>& ad, Weak<Component> receiver,
                            std::function<void(const AdReward&)> onEarned) {
        auto& n = net();
        std::optional<AdError> err;
        if (ad->destroyed_)
            err = AdError{AdError::AlreadyUsed, "The ad was destroyed."};
        else if (ad->consumed_)
            err = AdError{AdError::AlreadyUsed, "The ad has already been shown."};
        else if (n.knobs[idx(ad->format_)].failToOpen)
            err = AdError{AdError::ShowFailed, "The ad failed to show full screen content."};
        if (err) {
            ad->consumed_ = true;
            ServiceQueue::post([ad, e = *err] { ad->failedToOpen_.fireNow(e); });
            return;
        }
        // Marked at the request, not at opening, so a second show() on an ad still waiting in the
        // queue is refused instead of queued twice.
        ad->consumed_ = true;
        ad->earned_.add(receiver, std::move(onEarned));
        if (n.showing)
            n.queued.push_back(ad);
        else
            start(ad);
    }

    static void start(const std::shared_ptr<FullScreenAd>& ad) {
        auto& n = net();
        // Claims the screen before the opening job runs; a second request in the same frame then
        // sees it taken and queues.
        n.showing = ad;
        const AdValue value{n.knobs[idx(ad->format_)].paidMicros, "USD"};
        ServiceQueue::post([ad, value] {
            Application::notifyFocus(false);
            // The countdown starts here rather than at the request, since tick() skips an ad until
            // this is set. Time spent waiting for the screen does not count.
            ad->isOpen_ = true;
            ad->openedAt_ = now();
            ++net().shows[idx(ad->format_)];
            ad->opened_.fireNow();
            for (const auto& o : ad->observers_) o(value);
            ad->paid_.fireNow(value);
        });
    }

    // Frees the screen at once and leaves the notifications to a job. A rewarded ad closed before
    // its countdown ends earns nothing, because tick() no longer sees it.
    static void close() {
        auto& n = net();
        auto ad = std::move(n.showing);
        n.showing.reset();
        ServiceQueue::post([ad] {
            ad->closed_.fireNow();
            Application::notifyFocus(true);
            // Carries out a destroy() that was put off while the ad was waiting or on screen.
            if (ad->destroyAfterShow_) ad->destroyed_ = true;
            auto& nn = net();
            // The screen may be taken again by now: a show requested since close(), or from a
            // closed_ listener, starts immediately. The queue then waits for that ad's own close.
            if (!nn.showing && !nn.queued.empty()) {
                auto next = std::move(nn.queued.front());
                nn.queued.pop_front();
                start(next);
            }
        });
    }

    static void tick(AdNetworkSystem& n) {
        const auto& ad = n.showing;
        if (!ad || !ad->isOpen_) return;
        // The small tolerance absorbs rounding in the subtraction: with a countdown of 5, an
        // elapsed 4.9999999999 counts as finished instead of costing another frame.
        if (now() - ad->openedAt_ < n.knobs[idx(ad->format_)].countdown - 1e-9) return;
        if (ad->format_ == AdFormat::Rewarded && !ad->rewardEarned_) {
            // Set before posting, so an ad kept open past its countdown earns once and not on
            // every frame. The reward is copied now; a later setReward() does not change it.
            ad->rewardEarned_ = true;
            ServiceQueue::post([ad, r = n.reward] { ad->earned_.fireNow(r); });
        }
        // Must stay the last step: ad is a reference to n.showing itself, which close() empties.
        if (n.autoClose && !n.hold) close();
    }

    // An ad on screen or in the queue is only marked, so its show still runs to the end; any other
    // ad is destroyed on the spot.
    static void destroy(FullScreenAd& ad) {
        auto& n = net();
        const bool busy = n.showing.get() == &ad ||
                          std::any_of(n.queued.begin(), n.queued.end(), [&](const auto& q) { return q.get() == &ad; });
        if (busy)
            ad.destroyAfterShow_ = true;
        else
            ad.destroyed_ = true;
    }

    // The caller must have checked that an ad is showing. Before opening, the full countdown is
    // reported; 4 seconds into a 15 second countdown it gives 11, and it stays at 0 if the ad is
    // held open longer.
    static void showingInfo(const AdNetworkSystem& n, ShowingAdInfo& s) {
        const auto& ad = *n.showing;
        s.format = ad.format_;
        s.unitId.assign(ad.unitId_);
        s.opened = ad.isOpen_;
        const double countdown = n.knobs[idx(ad.format_)].countdown;
        s.secondsLeft = ad.isOpen_ ? std::max(0.0, countdown - (now() - ad.openedAt_)) : countdown;
        s.rewardEarned = ad.rewardEarned_;
    }

    // Pays once per fill, and only while the banner is visible with an ad. The conditions are
    // checked again here because the view may have been hidden or destroyed since the job was
    // posted; show, hide, show can also post two jobs, and impressionDone_ stops the second.
    static void bannerImpression(BannerView& b) {
        if (b.destroyed_ || !b.visible_ || !b.hasAd_ || b.impressionDone_) return;
        b.impressionDone_ = true;
        const AdValue value{net().knobs[idx(AdFormat::Banner)].paidMicros, "USD"};
        for (const auto& o : b.observers_) o(value);
        b.paid_.fireNow(value);
    }

    static void bannerLoaded(BannerView& b, const std::optional<AdError>& err) {
        if (b.destroyed_) return;
        // A failed reload leaves hasAd_ and the old response alone, so a banner that already had
        // an ad keeps it.
        if (err) {
            b.failed_.fireNow(*err);
            return;
        }
        b.hasAd_ = true;
        // Each new fill can pay again, so reloading a visible banner brings another impression.
        b.impressionDone_ = false;
        b.response_ = nextResponse(b.unitId_);
        b.loaded_.fireNow();
        // Runs after the loaded_ listeners, so one that shows or hides the view decides whether
        // this impression counts.
        bannerImpression(b);
    }
};

void AdNetworkSystem::beginFrame() { AdNetworkAccess::tick(*this); }

namespace {

// Fixes the unit id, fill result and delay at the call, so later knob changes don't touch a load
// in flight; connectivity is tested again at the answer. A no-fill therefore turns into a network
// error if the connection drops meanwhile. With no callback, nothing is requested.
template <class T>
void loadFullScreen(AdFormat f, const std::string& unitId, Weak<Component> receiver,
                    std::function<void(std::shared_ptr<T>, std::optional<AdError>)> done) {
    if (!done) return;
    const std::string id = AdNetwork::effectiveUnitId(unitId, f);
    // Offline at the call or at the answer: either way the request never made it.
    const bool offlineAtCall = !Application::internetReachable();
    const auto fillAtCall = loadOutcome(f, id);
    detail::postServiceCallback(
        receiver,
        [f, id, offlineAtCall, fillAtCall, done] {
            std::optional<AdError> err = fillAtCall;
            if (offlineAtCall || !Application::internetReachable()) err = AdError{AdError::Network, "Network error."};
            if (err) {
                done(nullptr, err);
                return;
            }
            done(std::make_shared<T>(f, id, nextResponse(id)), std::nullopt);
        },
        net().knobs[idx(f)].latency);
}

}  // namespace

// ---- names ----

std::string_view toString(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::AppOpen: return "appopen";
    }
    return "?";
}

// Exact, case-sensitive match. The format names must agree with toString(AdFormat), so a new
// format needs an entry in both.
std::optional<AdKnobTarget> parseAdKnobTarget(std::string_view name) {
    if (name == "banner") return AdKnobTarget::Banner;
    if (name == "interstitial") return AdKnobTarget::Interstitial;
    if (name == "rewarded") return AdKnobTarget::Rewarded;
    if (name == "appopen") return AdKnobTarget::AppOpen;
    if (name == "all") return AdKnobTarget::All;
    if (name == "init") return AdKnobTarget::Init;
    return std::nullopt;
}

std::string_view toString(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::BottomRight: return "bottomright";
    }
    return "?";
}

std::string_view toString(AdSize::Kind k) { return k == AdSize::Kind::MediumRectangle ? "mrec" : "adaptive"; }

// ---- banner views ----

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {}

// The unit id is settled here, so switching test ids on later does not affect an existing view.
std::shared_ptr<BannerView> BannerView::create(std::string unitId, AdSize size, AdPosition position) {
    auto view = std::make_shared<BannerView>(AdNetwork::effectiveUnitId(unitId, AdFormat::Banner), size, position);
    net().bannerViews.push_back(view);
    return view;
}

// Needs a view owned by a shared_ptr; the job holds one, so destroying the view mid-load leaves a
// valid object that bannerLoaded() then ignores.
void BannerView::load(const AdRequest&) {
    if (destroyed_) return;
    const bool offlineAtCall = !Application::internetReachable();
    const auto fillAtCall = loadOutcome(AdFormat::Banner, unitId_);
    auto self = shared_from_this();
    ServiceQueue::post(
        [self, offlineAtCall, fillAtCall] {
            auto err = fillAtCall;
            if (offlineAtCall || !Application::internetReachable()) err = AdError{AdError::Network, "Network error."};
            AdNetworkAccess::bannerLoaded(*self, err);
        },
        net().knobs[idx(AdFormat::Banner)].latency);
}

void BannerView::show() {
    if (destroyed_ || visible_) return;
    visible_ = true;
    // Without an ad there is nothing to pay yet; bannerLoaded() counts the impression when the
    // fill arrives.
    if (hasAd_ && !impressionDone_) {
        auto self = shared_from_this();
        ServiceQueue::post([self] { AdNetworkAccess::bannerImpression(*self); });
    }
}

void BannerView::hide() {
    if (!destroyed_) visible_ = false;
}

void BannerView::setPosition(AdPosition p) {
    if (!destroyed_) position_ = p;
}

void BannerView::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    visible_ = false;
    auto& views = net().bannerViews;
    // Erasing may release the last owner of this view, so no member may be touched afterwards.
    views.erase(std::remove_if(views.begin(), views.end(), [this](const auto& v) { return v.get() == this; }),
                views.end());
}

// ---- full-screen ads ----

FullScreenAd::FullScreenAd(AdFormat format, std::string unitId, std::string response)
    : format_(format), unitId_(std::move(unitId)), response_(std::move(response)) {
    assert(format != AdFormat::Banner && "a banner is a BannerView, not a full-screen ad");
}

void FullScreenAd::show() { showWithReward({}, {}); }

void FullScreenAd::showWithReward(Weak<Component> receiver, std::function<void(const AdReward&)> onEarned) {
    AdNetworkAccess::requestShow(shared_from_this(), receiver, std::move(onEarned));
}

void FullScreenAd::destroy() {
    if (!destroyed_) AdNetworkAccess::destroy(*this);
}

void InterstitialAd::load(const std::string& unitId, const AdRequest&, Weak<Component> receiver, LoadCallback done) {
    loadFullScreen<InterstitialAd>(AdFormat::Interstitial, unitId, receiver, std::move(done));
}

void AppOpenAd::load(const std::string& unitId, const AdRequest&, Weak<Component> receiver, LoadCallback done) {
    loadFullScreen<AppOpenAd>(AdFormat::AppOpen, unitId, receiver, std::move(done));
}

void RewardedAd::load(const std::string& unitId, const AdRequest&, Weak<Component> receiver, LoadCallback done) {
    loadFullScreen<RewardedAd>(AdFormat::Rewarded, unitId, receiver, std::move(done));
}

// ---- the network ----

void AdNetwork::initialize(Weak<Component> receiver, std::function<void()> onComplete) {
    const double latency = net().initLatency;
    // Posted ahead of onComplete with the same delay; swapping them could let the callback find
    // initialized() still false.
    ServiceQueue::post([] { net().initialized = true; }, latency);
    if (onComplete) detail::postServiceCallback(receiver, std::move(onComplete), latency);
}

bool AdNetwork::initialized() { return net().initialized; }

// Closes whatever holds the screen, regardless of countdown, hold or autoClose. False means there
// was nothing to close.
bool AdNetwork::closeShowing() {
    if (!net().showing) return false;
    AdNetworkAccess::close();
    return true;
}

bool AdNetwork::showing() { return net().showing != nullptr; }

std::array<int, kAdFormatCount> AdNetwork::shows() { return net().shows; }

AdNetworkInfo AdNetwork::info() {
    AdNetworkInfo i;
    info(i);
    return i;
}

// Fills the caller's object in place, reusing its showing entry and banner slots, which suits
// polling with one object. Every field of a reused banner slot that is set here is overwritten.
void AdNetwork::info(AdNetworkInfo& out) {
    const auto& n = net();
    out.initialized = n.initialized;
    if (n.showing) {
        if (!out.showing) out.showing.emplace();
        AdNetworkAccess::showingInfo(n, *out.showing);
    } else {
        out.showing.reset();
    }
    out.queuedShows = n.queued.size();
    out.shows = n.shows;
    out.banners.resize(n.bannerViews.size());
    for (std::size_t k = 0; k < n.bannerViews.size(); ++k) {
        const BannerView& b = *n.bannerViews[k];
        BannerInfo& o = out.banners[k];
        o.unitId.assign(b.unitId());
        o.size = b.size().kind;
        o.position = b.position();
        o.visible = b.visible();
        o.hasAd = b.hasAd();
    }
}

// Hands out a copy of the list, so a caller can destroy views while looping over it.
std::vector<std::shared_ptr<BannerView>> AdNetwork::banners() { return net().bannerViews; }

std::string AdNetwork::testUnitId(AdFormat f) { return fmt::format("sim-test/{}", toString(f)); }

// With test ids on, the caller's id is replaced even when empty, so an empty rewarded id becomes
// sim-test/rewarded and passes the empty-id check.
std::string AdNetwork::effectiveUnitId(const std::string& unitId, AdFormat f) {
    return net().testIds ? testUnitId(f) : unitId;
}

// All also covers the initialization delay, which belongs to no format. Every target has a
// latency, so unlike the other knob setters this cannot return false.
bool AdNetwork::setLatency(AdKnobTarget t, double seconds) {
    seconds = safeSeconds("latency", seconds);
    auto& n = net();
    if (t == AdKnobTarget::Init || t == AdKnobTarget::All) n.initLatency = seconds;
    for (auto f : formatsOf(t)) n.knobs[idx(f)].latency = seconds;
    return true;
}

bool AdNetwork::setFill(AdKnobTarget t, bool on) {
    if (t == AdKnobTarget::Init) return false;
    for (auto f : formatsOf(t)) net().knobs[idx(f)].fill = on;
    return true;
}

// Banners never open full screen, so Banner alone is refused, while All applies to the other three
// formats and skips it.
bool AdNetwork::setFailToOpen(AdKnobTarget t, bool on) {
    if (t == AdKnobTarget::Init || t == AdKnobTarget::Banner) return false;
    for (auto f : formatsOf(t))
        if (f != AdFormat::Banner) net().knobs[idx(f)].failToOpen = on;
    return true;
}

// Also affects the ad on screen: cutting 15 to 5 when 8 seconds have passed ends the countdown on
// the next tick.
bool AdNetwork::setCountdown(AdKnobTarget t, double seconds) {
    if (t == AdKnobTarget::Init || t == AdKnobTarget::Banner) return false;
    seconds = safeSeconds("countdown", seconds);
    for (auto f : formatsOf(t))
        if (f != AdFormat::Banner) net().knobs[idx(f)].countdown = seconds;
    return true;
}

// A negative value is replaced by 0 and the call still returns true; false is kept for a target
// that has no paid value.
bool AdNetwork::setPaidValue(AdKnobTarget t, std::int64_t micros) {
    if (t == AdKnobTarget::Init) return false;
    if (micros < 0) {
        Log::warning("ad network: bad paid value {}, using 0", micros);
        micros = 0;
    }
    for (auto f : formatsOf(t)) net().knobs[idx(f)].paidMicros = micros;
    return true;
}

void AdNetwork::setHold(bool on) { net().hold = on; }
void AdNetwork::setAutoClose(bool on) { net().autoClose = on; }
void AdNetwork::setUseTestUnitIds(bool on) { net().testIds = on; }

// Applies to rewards earned from now on, including that of a rewarded ad whose countdown is still
// running.
void AdNetwork::setReward(std::string type, int amount) {
    if (amount < 0) {
        Log::warning("ad network: bad reward amount {}, using 0", amount);
        amount = 0;
    }
    net().reward = {std::move(type), amount};
}

}  // namespace lr
