#pragma once
// Small builders for the screens the scene builders lay out: roots, panels, images,
// texts and buttons. Layout values are in the parent rect's frame, y up (see ui.h).
#include "platform/ui/ui.h"

#include <functional>
#include <string>

namespace lr::scene {

/// Where a widget sits in its parent: anchors (pivot at their centre) plus an offset
/// and a size beyond the anchors' span, in reference units.
struct Place {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pos{0, 0};
    Vec2 size{100, 100};

    /// Fills the parent exactly.
    static Place fill() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}}; }
    /// A size x size box whose centre sits at the parent's point `anchor`, moved by pos.
    static Place at(Vec2 anchor, Vec2 pos, Vec2 size) { return {anchor, anchor, pos, size}; }
    /// A box centred in the parent, moved by pos.
    static Place centre(Vec2 pos, Vec2 size) { return at({0.5f, 0.5f}, pos, size); }
};

/// A screen root (no rect of its own: it spans the reference screen).
Object& makeScreen(const std::string& name, int sortOrder = 0, Object* parent = nullptr);
/// An object with a rect and nothing else (a panel that only groups).
Object& makePanel(const std::string& name, Object& parent, const Place& place, bool active = true);
UiImage& makeImage(const std::string& name, Object& parent, const Place& place, Rgba colour);
UiText& makeText(const std::string& name, Object& parent, const Place& place, const std::string& text,
                 float fontSize, Rgba colour);
/// A coloured button with a centred label child ("Label"); onClick runs while `guard` lives.
/// An opaque colour gets the house bevel (a light top, a dark lip, a dark edge), drawn by
/// children that take no touches; a see-through one stays flat.
UiButton& makeButton(const std::string& name, Object& parent, const Place& place, const std::string& label,
                     Rgba colour, std::function<void()> onClick, const Entity* guard);
/// A button as makeButton makes it, and its label.
struct LabelledButton {
    UiButton& button;
    UiText& label;
};
/// makeButton, handing back the label too, for a scene that restyles or rewrites it.
LabelledButton makeLabelledButton(const std::string& name, Object& parent, const Place& place,
                                  const std::string& label, Rgba colour, std::function<void()> onClick,
                                  const Entity* guard);

/// Dresses a flat rect as a card: a dark edge `edge` units wide and a light band along its
/// top. The pieces are children named "Edge*"/"Shine" that take no touches; call it after
/// the rect's own children so they draw over its face but under nothing important.
void decorateCard(UiImage& face, float edge = 6.f, Rgba edgeColour = {0, 0, 0, 0.45f});
/// A coin drawn with quads (a gold disc look: square rim, lighter face, a stroke), centred
/// at `pos` of its parent and `size` wide. Takes no touches.
Object& makeCoinIcon(const std::string& name, Object& parent, const Place& place);

namespace colours {
inline constexpr Rgba kWhite{1, 1, 1, 1};
inline constexpr Rgba kInk{0.08f, 0.09f, 0.12f, 1};
inline constexpr Rgba kSky{0.13f, 0.45f, 0.85f, 1};
inline constexpr Rgba kNight{0.07f, 0.10f, 0.20f, 1};
inline constexpr Rgba kAmber{1.0f, 0.72f, 0.10f, 1};
inline constexpr Rgba kGreen{0.20f, 0.70f, 0.32f, 1};
inline constexpr Rgba kRed{0.86f, 0.24f, 0.22f, 1};
inline constexpr Rgba kAsphalt{0.22f, 0.23f, 0.26f, 1};
inline constexpr Rgba kGrass{0.24f, 0.55f, 0.25f, 1};
inline constexpr Rgba kPanel{1, 1, 1, 0.12f};
// The card behind dialogs and the dark veil over what a dialog covers.
inline constexpr Rgba kCard{0.11f, 0.13f, 0.20f, 0.97f};
inline constexpr Rgba kVeil{0.02f, 0.03f, 0.07f, 0.88f};
inline constexpr Rgba kGold{1.0f, 0.80f, 0.18f, 1};
inline constexpr Rgba kGoldDark{0.80f, 0.52f, 0.05f, 1};
inline constexpr Rgba kShadow{0, 0, 0, 0.45f};
}  // namespace colours

}  // namespace lr::scene
