// The consent form and the review dialog: built once, hidden, and filled from the
// service's prompt whenever its texts change.
#include "platform/core/log.h"
#include "platform/services/consent.h"
#include "platform/services/detail/service_overlay_state.h"
#include "platform/services/review.h"

#include <fmt/format.h>

#include <algorithm>

namespace lr::detail {
namespace {

// The game's own dialog colours: a dark card, white titles, light body text, green for
// yes, slate for the quieter choice, amber stars with dark ink.
constexpr Rgba kInk{0.08f, 0.09f, 0.12f, 1};
constexpr Rgba kBody{0.86f, 0.88f, 0.93f, 1};
constexpr Rgba kGreen{0.20f, 0.70f, 0.32f, 1};
constexpr Rgba kSlate{0.24f, 0.27f, 0.34f, 1};
constexpr Rgba kAmber{1.0f, 0.72f, 0.10f, 1};
constexpr Rgba kWhite{1, 1, 1, 1};
constexpr float kLineFont = 40.f;
constexpr float kLineWidth = 840.f;
// Characters of kLineFont that fit kLineWidth, from DejaVu Sans's average advance.
constexpr std::size_t kLineChars = 38;
constexpr std::size_t kConsentLines = 6;
constexpr std::size_t kReviewLines = 2;
constexpr int kMaxStars = 10;

void buildLines(Object& panel, float top, std::size_t count, std::vector<UiText*>& pool) {
    for (std::size_t k = 0; k < count; ++k)
        pool.push_back(&overlayText(fmt::format("Line{}", k), panel, {0.5f, 1.f}, {kLineWidth, 56},
                                    {0, top - 62.f * static_cast<float>(k)}, kLineFont, kBody));
}

// Re-wraps only when the message really changed: a string compare, no allocation.
// True when it re-wrapped.
bool showMessage(OverlayState& s, const std::string& message, std::string& shown, const std::vector<UiText*>& pool) {
    if (message == shown && !shown.empty()) return false;
    shown.assign(message);
    overlayWrap(message, kLineChars, s.wrapped);
    overlayShowLines(s.wrapped, pool);
    return true;
}

void assignIfChanged(std::string& to, const std::string& from) {
    if (to != from) to.assign(from);
}

}  // namespace

void buildConsentDialog(OverlayState& s) {
    Object* panel = nullptr;
    s.consent = &overlayDialog("ConsentDialog", *s.root, {920, 900}, panel);
    s.consentPanel = panel->getComponent<UiRect>();
    s.consentTitle = &overlayText("Title", *panel, {0.5f, 1.f}, {kLineWidth, 90}, {0, -60}, 64, kWhite);
    buildLines(*panel, -170, kConsentLines, s.consentLines);
    s.consentYes = &overlayButton("Consent", *panel, {0.5f, 0.f}, {780, 120}, {0, 190}, kGreen, kWhite, 48,
                                  s.consentYesLabel);
    s.consentNo = &overlayButton("NoConsent", *panel, {0.5f, 0.f}, {780, 120}, {0, 45}, kSlate, kWhite, 44,
                                 s.consentNoLabel);
    s.consentYes->getComponent<UiButton>()->onClick.addListener([] { ConsentService::answerForm(true); });
    s.consentNo->getComponent<UiButton>()->onClick.addListener([] { ConsentService::answerForm(false); });
}

void syncConsentDialog(OverlayState& s) {
    const ConsentPrompt* p = ConsentService::pendingForm();
    overlaySetActive(*s.consent, p != nullptr);
    if (!p) return;
    assignIfChanged(s.consentTitle->text, p->title);
    if (showMessage(s, p->message, s.consentMessage, s.consentLines) && s.consentPanel) {
        // The panel grows with the message, so a short one leaves no gap above the buttons.
        const std::size_t lines = std::clamp<std::size_t>(s.wrapped.size(), 1, s.consentLines.size());
        s.consentPanel->sizeDelta.y = 170.f + 62.f * static_cast<float>(lines) + 360.f;
    }
    assignIfChanged(s.consentYesLabel->text, p->consentLabel);
    assignIfChanged(s.consentNoLabel->text, p->denyLabel);
}

void buildReviewDialog(OverlayState& s) {
    s.review = &overlayDialog("ReviewDialog", *s.root, {920, 640}, s.reviewPanel);
    s.reviewTitle = &overlayText("Title", *s.reviewPanel, {0.5f, 1.f}, {kLineWidth, 90}, {0, -60}, 64, kWhite);
    buildLines(*s.reviewPanel, -160, kReviewLines, s.reviewLines);
    UiText* label = nullptr;
    s.notNow = &overlayButton("NotNow", *s.reviewPanel, {0.5f, 0.f}, {400, 100}, {0, 45}, kSlate, kWhite, 44, label);
    label->text.assign("Not now");
    s.notNow->getComponent<UiButton>()->onClick.addListener([] { ReviewService::answerDialog(0); });
}

namespace {

// Lays out n star buttons in one row, making any that do not exist yet.
void layOutStars(OverlayState& s, int n) {
    Object& row = *s.reviewPanel;
    while (s.stars.size() < static_cast<std::size_t>(n)) {
        const int stars = static_cast<int>(s.stars.size()) + 1;
        UiText* label = nullptr;
        Object& b = overlayButton(fmt::format("Star{}", stars), row, {0.5f, 0.f}, {150, 150}, {0, 200},
                                  kAmber, kInk, 52, label);
        label->text = fmt::format("{} \xE2\x98\x85", stars);  // "n" and a black star
        b.getComponent<UiButton>()->onClick.addListener([stars] { ReviewService::answerDialog(stars); });
        s.stars.push_back(&b);
    }
    const float pitch = std::min(170.f, 860.f / static_cast<float>(n));
    for (std::size_t k = 0; k < s.stars.size(); ++k) {
        Object& b = *s.stars[k];
        const bool used = k < static_cast<std::size_t>(n);
        overlaySetActive(b, used);
        if (!used) continue;
        if (auto* r = b.getComponent<UiRect>()) {
            r->sizeDelta = {pitch - 20.f, 150.f};
            r->anchoredPosition = {(static_cast<float>(k) - static_cast<float>(n - 1) / 2.f) * pitch, 200.f};
        }
    }
}

}  // namespace

void syncReviewDialog(OverlayState& s) {
    const ReviewPrompt* p = ReviewService::pendingDialog();
    overlaySetActive(*s.review, p != nullptr);
    if (!p) return;
    assignIfChanged(s.reviewTitle->text, p->title);
    showMessage(s, p->message, s.reviewMessage, s.reviewLines);
    if (p->maxStars != s.shownStars) {
        int n = p->maxStars;
        if (n < 1 || n > kMaxStars) {
            Log::warning("review overlay: bad maxStars {}, using 5", n);
            n = 5;
        }
        s.shownStars = p->maxStars;
        layOutStars(s, n);
    }
}

}  // namespace lr::detail
