// The overlay's lifetime, its cover rule, the banners and the full-screen ad. The
// dialogs are in detail/service_overlay_dialogs.cpp.
#include "platform/services/service_overlay.h"

#include "platform/core/engine.h"
#include "platform/services/ad_network.h"
#include "platform/services/detail/service_overlay_state.h"
#include "platform/ui/ui.h"

#include <fmt/format.h>

#include <cassert>
#include <cmath>
#include <iterator>

namespace lr {
namespace {

// The overlay is per engine, like every service's state.
class OverlaySlot final : public EngineSystem {
public:
    // Weak, so once the overlay object is destroyed this reads as null and install() can build a
    // new one.
    Weak<ServiceOverlay> overlay;
};

constexpr float kBannerHeight = 170.f;         // the anchored adaptive strip, reference units
constexpr Vec2 kMediumRectangle{750.f, 625.f};  // 300 x 250 dp at 2.5 units a dp
constexpr Rgba kBannerGrey{0.62f, 0.62f, 0.62f, 1};
constexpr Rgba kAdBadge{0.98f, 0.78f, 0.12f, 1};
constexpr Rgba kInk{0.08f, 0.08f, 0.08f, 1};
constexpr Rgba kWhite{1, 1, 1, 1};

// ---- banners ----

detail::OverlayBanner makeBanner(detail::OverlayState& s) {
    detail::OverlayBanner b;
    // The caller appends the banner afterwards, so the current size is the index it will get: the
    // first is Banner0.
    b.obj = &Object::create(fmt::format("Banner{}", s.banners.size()), s.bannerLayer, false);
    b.rect = &b.obj->addComponent<UiRect>();
    b.obj->addComponent<UiImage>().color = kBannerGrey;
    Object& badge = detail::overlayPanel("Badge", *b.obj, {0.f, 1.f}, {96, 60}, {16, -16}, kAdBadge);
    detail::overlayText("Label", badge, {0.5f, 0.5f}, {96, 60}, {0, 0}, 40, kInk, "Ad");
    // A dark rule along each long edge keeps the strip apart from the game beside it.
    for (const float y : {0.f, 1.f}) {
        Object& rule = Object::create(y > 0 ? "RuleTop" : "RuleBottom", b.obj);
        auto& rr = rule.addComponent<UiRect>();
        // The anchors run the strip's full width along one edge. With the pivot on that same edge,
        // the 6 units of thickness grow into the strip.
        rr.anchorMin = {0.f, y};
        rr.anchorMax = {1.f, y};
        rr.pivot = {0.5f, y};
        rr.sizeDelta = {0.f, 6.f};
        auto& ri = rule.addComponent<UiImage>();
        ri.color = {0.25f, 0.25f, 0.28f, 1};
        ri.raycastTarget = false;
    }
    Object& label = Object::create("Label", b.obj);
    label.addComponent<UiRect>().stretchToParent();
    auto& t = label.addComponent<UiText>();
    t.fontSize = 52;
    t.color = kInk;
    b.label = &t;
    return b;
}

void placeBanner(detail::OverlayBanner& b, const BannerInfo& info) {
    // Unchanged banners skip the layout and text writes. The placed flag is needed because a new
    // banner's kind and position could happen to equal the ones asked for.
    if (b.placed && b.kind == info.size && b.position == info.position) return;
    b.placed = true;
    b.kind = info.size;
    b.position = info.position;
    UiRect& r = *b.rect;
    const bool top = info.position == AdPosition::Top;
    r.anchoredPosition = {0, 0};
    if (info.size == AdSize::Kind::AnchoredAdaptive) {
        // Full width wherever it is asked to sit: a strip has no corner to go to.
        r.anchorMin = {0.f, top ? 1.f : 0.f};
        r.anchorMax = {1.f, top ? 1.f : 0.f};
        r.pivot = {0.5f, top ? 1.f : 0.f};
        r.sizeDelta = {0.f, kBannerHeight};
        b.label->text.assign("Banner");
    } else {
        const float x = info.position == AdPosition::BottomRight ? 1.f : 0.5f;
        // Anchor and pivot share one point, which sets the box flush with the screen edge:
        // BottomRight gives {1, 0}, Top gives {0.5, 1}.
        r.anchorMin = r.anchorMax = r.pivot = {x, top ? 1.f : 0.f};
        r.sizeDelta = kMediumRectangle;
        b.label->text.assign("Banner 300 x 250");
    }
}

// Widgets pair with the network's banners by index and are added but not removed. After a drop
// from three banners to one, the second and third widgets are just hidden.
void syncBanners(detail::OverlayState& s) {
    const auto& infos = s.ads.banners;
    while (s.banners.size() < infos.size()) s.banners.push_back(makeBanner(s));
    for (std::size_t k = 0; k < s.banners.size(); ++k) {
        detail::OverlayBanner& b = s.banners[k];
        // The index test comes first, since there can be more widgets than infos.
        const bool shown = k < infos.size() && infos[k].visible && infos[k].hasAd;
        if (shown) placeBanner(b, infos[k]);
        detail::overlaySetActive(*b.obj, shown);
    }
}

// ---- the full-screen ad ----

const char* formatTitle(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded video";
        case AdFormat::AppOpen: return "App open";
        case AdFormat::Banner: return "Banner";
    }
    return "Ad";
}

// Builds the widgets once and keeps pointers to those that syncFullScreenAd updates later.
void buildFullScreenAd(detail::OverlayState& s) {
    Object& ad = Object::create("FullScreenAd", s.root, false);
    ad.addComponent<UiRect>().stretchToParent();
    ad.addComponent<UiImage>().color = {0.10f, 0.11f, 0.13f, 1};
    s.ad = &ad;
    detail::overlayText("Marker", ad, {0.f, 1.f}, {600, 110}, {50, -50}, 56, {0.85f, 0.85f, 0.85f, 1}, "Advertisement")
        .align = TextAlign::Left;
    UiText* closeLabel = nullptr;
    s.adClose = &detail::overlayButton("Close", ad, {1.f, 1.f}, {280, 110}, {-40, -50}, {0.92f, 0.92f, 0.92f, 1}, kInk,
                                       48, closeLabel);
    closeLabel->text.assign("X  Close");
    // The button only tells AdNetwork; the ad leaves the screen when a refresh finds showing
    // empty.
    s.adClose->getComponent<UiButton>()->onClick.addListener([] { AdNetwork::closeShowing(); });
    Object& creative = detail::overlayPanel("Creative", ad, {0.5f, 0.5f}, {940, 900}, {0, 80}, {0.30f, 0.33f, 0.40f, 1});
    // A play mark over the creative, a triangle of bars, so it reads as a video at a glance.
    Object& play = detail::overlayPanel("PlayMark", creative, {0.5f, 0.5f}, {180, 180}, {0, 260}, {1, 1, 1, 0.15f});
    for (int i = 0; i < 8; ++i) {
        // Heights fall from 120 at the first bar to 15 at the eighth. The bars are 11 wide and 11
        // apart, so they touch and form one triangle pointing right.
        const float h = 120.f * (1.f - static_cast<float>(i) / 8.f);
        Object& bar = detail::overlayPanel("Bar", play, {0.5f, 0.5f}, {11, h}, {-35.f + 11.f * static_cast<float>(i), 0},
                                           kWhite);
        if (UiImage* img = bar.getComponent<UiImage>()) img->raycastTarget = false;
    }
    if (UiImage* img = play.getComponent<UiImage>()) img->raycastTarget = false;
    s.adFormat = &detail::overlayText("Format", creative, {0.5f, 0.5f}, {900, 160}, {0, 60}, 100, kWhite);
    detail::overlayText("Note", creative, {0.5f, 0.5f}, {900, 80}, {0, -90}, 46, {0.80f, 0.82f, 0.88f, 1},
                        "A simulated ad");
    s.adCountdown = &detail::overlayText("Countdown", ad, {0.5f, 0.f}, {1000, 100}, {0, 260}, 64, {1, 0.85f, 0.3f, 1});
}

// What the countdown line says; kept in shownPhase so that the text is rewritten only on a change.
enum Phase { Counting, Earned, Finished };

void syncFullScreenAd(detail::OverlayState& s) {
    const auto& showing = s.ads.showing;
    detail::overlaySetActive(*s.ad, showing.has_value());
    if (!showing) return;
    const int format = static_cast<int>(showing->format);
    const bool formatChanged = format != s.shownFormat;
    if (formatChanged) {
        s.shownFormat = format;
        s.adFormat->text.assign(formatTitle(showing->format));
    }
    // Rounds up, so 2.3 seconds left shows as 3. The small subtraction keeps a float error just
    // above 3 from showing as 4, and the clamp keeps a negative rest at 0.
    const int secs = static_cast<int>(std::ceil(std::max(0.0, showing->secondsLeft) - 1e-6));
    const bool rewarded = showing->format == AdFormat::Rewarded;
    // An earned reward wins over any seconds still left. A rewarded ad that runs out without one
    // counts as Finished.
    const int phase = rewarded && showing->rewardEarned ? Earned : secs > 0 ? Counting : Finished;
    // A format change must get past this test even when phase and seconds match: "Ends in 5 s" has
    // to become "Reward in 5 s".
    if (!formatChanged && phase == s.shownPhase && secs == s.shownSeconds) return;
    s.shownPhase = phase;
    s.shownSeconds = secs;
    std::string& t = s.adCountdown->text;
    // Clearing and appending reuses the string's buffer instead of building a new string each
    // second.
    t.clear();
    if (phase == Earned)
        t.append("Reward earned");
    else if (phase == Finished)
        t.append("Ad finished");
    else if (rewarded)
        fmt::format_to(std::back_inserter(t), "Reward in {} s", secs);
    else
        fmt::format_to(std::back_inserter(t), "Ends in {} s", secs);
}

}  // namespace

ServiceOverlay::ServiceOverlay() : s_(std::make_unique<detail::OverlayState>()) {}
// Defined here, where OverlayState is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ServiceOverlay::~ServiceOverlay() = default;

ServiceOverlay& ServiceOverlay::install() {
    auto& slot = Engine::current().system<OverlaySlot>();
    if (ServiceOverlay* o = slot.overlay.get()) return *o;
    Object& root = Object::create("ServiceOverlay");
    root.dontDestroyOnLoad();
    root.addComponent<UiRoot>().sortOrder = kServiceOverlaySortOrder;
    auto& overlay = root.addComponent<ServiceOverlay>();
    detail::OverlayState& s = *overlay.s_;
    s.root = &root;
    // Children in drawing order: the full-screen ad last, so it lies over a dialog.
    s.bannerLayer = &Object::create("Banners", &root);
    detail::buildConsentDialog(s);
    detail::buildReviewDialog(s);
    buildFullScreenAd(s);
    // current() reads this slot, and the cover check below finds the overlay through it.
    slot.overlay = &overlay;
    // Looks the overlay up on each call instead of capturing it, so the check can outlast the
    // overlay or its engine.
    UiInput::setCoverCheck([] {
        ServiceOverlay* o = ServiceOverlay::current();
        if (!o) return false;
        // Asks the network again at the time of the touch, so an ad opened since the last refresh
        // already covers the game. It uses its own buffer and leaves the snapshot in ads alone.
        AdNetwork::info(o->s_->coverAds);
        return o->s_->coverAds.showing.has_value();
    });
    // Without the exemption the ad's own close button would be refused too.
    UiInput::setCoverExemptRoot(&root);
    overlay.refresh();
    return overlay;
}

ServiceOverlay* ServiceOverlay::current() {
    if (!Engine::exists()) return nullptr;
    OverlaySlot* slot = Engine::current().findSystem<OverlaySlot>();
    return slot ? slot->overlay.get() : nullptr;
}

void ServiceOverlay::refresh() {
    detail::OverlayState& s = *s_;
    assert(s.root && "ServiceOverlay: made outside install(), so it has no widgets");
    if (!s.root) return;
    // Must come first: the banners and the full-screen ad are both drawn from this snapshot.
    AdNetwork::info(s.ads);
    syncBanners(s);
    detail::syncConsentDialog(s);
    detail::syncReviewDialog(s);
    syncFullScreenAd(s);
}

Object* ServiceOverlay::closeButton() const { return s_->adClose; }

Object* ServiceOverlay::consentButton(bool consent) const { return consent ? s_->consentYes : s_->consentNo; }

Object* ServiceOverlay::reviewButton(int stars) const {
    if (stars == 0) return s_->notNow;
    // Negative numbers are refused before the cast to an unsigned type. With five buttons, 5 gives
    // index 4 and 6 gives null.
    if (stars < 1 || static_cast<std::size_t>(stars) > s_->stars.size()) return nullptr;
    return s_->stars[static_cast<std::size_t>(stars) - 1];
}

}  // namespace lr
