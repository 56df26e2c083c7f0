#pragma once
// The overlay's widgets and what they show now, shared by its files. Not for callers
// outside platform/services.
//
// Every pointer names an object under the overlay's own root, so it lives as long as
// the overlay component that holds this state.
#include "platform/render/draw_list.h"
#include "platform/services/ad_network.h"
#include "platform/ui/ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace lr::detail {

// ---- widget helpers (service_overlay_widgets.cpp) ----

/// A rect whose anchors and pivot all sit at `anchor`, size w x h, placed at pos (y up).
UiRect& overlayRect(Object& o, Vec2 anchor, Vec2 size, Vec2 pos = {0, 0});
/// An object with a rect and a flat image.
Object& overlayPanel(std::string name, Object& parent, Vec2 anchor, Vec2 size, Vec2 pos, Rgba color);
/// A text object laid over the given place.
UiText& overlayText(std::string name, Object& parent, Vec2 anchor, Vec2 size, Vec2 pos, float fontSize, Rgba color,
                    std::string_view text = {});
/// A panel with a button and a label stretched over it; the label is returned in `label`.
Object& overlayButton(std::string name, Object& parent, Vec2 anchor, Vec2 size, Vec2 pos, Rgba color,
                      Rgba textColor, float fontSize, UiText*& label);
/// A full-screen dimmed backdrop that catches touches, with a centred white panel.
Object& overlayDialog(std::string name, Object& parent, Vec2 panelSize, Object*& panel);
/// Activates or deactivates only on a change (activation runs hooks).
void overlaySetActive(Object& o, bool on);
/// Splits text at spaces into lines of at most `width` code points (a longer word
/// keeps a line of its own) into `lines`, reusing its strings.
void overlayWrap(std::string_view text, std::size_t width, std::vector<std::string>& lines);
/// Shows the wrapped lines on the text pool; lines past the pool join the last one.
void overlayShowLines(const std::vector<std::string>& lines, const std::vector<UiText*>& pool);

// ---- state ----

struct OverlayBanner {
    Object* obj = nullptr;
    UiRect* rect = nullptr;
    UiText* label = nullptr;
    AdSize::Kind kind = AdSize::Kind::AnchoredAdaptive;
    AdPosition position = AdPosition::Top;
    bool placed = false;
};

struct OverlayState {
    Object* root = nullptr;
    AdNetworkInfo ads;       // polled every frame into the same buffers
    AdNetworkInfo coverAds;  // the cover check's own poll, made at touches

    Object* bannerLayer = nullptr;
    std::vector<OverlayBanner> banners;

    Object* ad = nullptr;
    UiText* adFormat = nullptr;
    UiText* adCountdown = nullptr;
    Object* adClose = nullptr;
    int shownFormat = -1;
    int shownSeconds = -1;
    int shownPhase = -1;

    Object* consent = nullptr;
    UiRect* consentPanel = nullptr;
    UiText* consentTitle = nullptr;
    std::vector<UiText*> consentLines;
    std::string consentMessage;  // the message the lines were wrapped from
    std::vector<std::string> wrapped;
    Object* consentYes = nullptr;
    UiText* consentYesLabel = nullptr;
    Object* consentNo = nullptr;
    UiText* consentNoLabel = nullptr;

    Object* review = nullptr;
    Object* reviewPanel = nullptr;
    UiText* reviewTitle = nullptr;
    std::vector<UiText*> reviewLines;
    std::string reviewMessage;
    std::vector<Object*> stars;  // stars[k] rates k + 1
    Object* notNow = nullptr;
    int shownStars = -1;
};

// ---- the dialogs (service_overlay_dialogs.cpp) ----

void buildConsentDialog(OverlayState& s);
void syncConsentDialog(OverlayState& s);
void buildReviewDialog(OverlayState& s);
void syncReviewDialog(OverlayState& s);

}  // namespace lr::detail
