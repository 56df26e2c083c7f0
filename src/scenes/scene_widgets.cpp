/*
 * Turns a Place and a few style values into live UI objects. The panel, image and text builders
 * create an object, give it a rect through placeRect and add the component they are named for.
 * Buttons are layered on top of that: an image is the face, a text child is the label, and small
 * touch-free strips form the bevel. Children are added in drawing order, so moving a call can hide
 * one piece behind another.
 */
#include "scenes/scene_widgets.h"

#include <algorithm>
#include <utility>

namespace lr::scene {

namespace {
// The pivot is fixed at the centre, so pos moves the middle of the rect. The size is added to the
// anchors' span: zero with full anchors fills the parent, and a negative size insets it.
UiRect& placeRect(Object& o, const Place& place) {
    auto& r = o.addComponent<UiRect>();
    r.anchorMin = place.anchorMin;
    r.anchorMax = place.anchorMax;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = place.pos;
    r.sizeDelta = place.size;
    return r;
}
// A piece of dressing: drawn, never hit, so touches still reach the widget it sits on.
UiImage& decor(const std::string& name, Object& parent, const Place& place, Rgba colour);

// Four strips along the inside of the parent's edges.
void edges(Object& parent, float w, Rgba colour) {
    decor("EdgeTop", parent, Place{{0, 1}, {1, 1}, {0, -w / 2}, {0, w}}, colour);
    decor("EdgeBottom", parent, Place{{0, 0}, {1, 0}, {0, w / 2}, {0, w}}, colour);
    // The side strips are shortened by w at each end, because the top and bottom strips already
    // cover the corners and a see-through colour would show darker where two overlap.
    decor("EdgeLeft", parent, Place{{0, 0}, {0, 1}, {w / 2, 0}, {w, -2 * w}}, colour);
    decor("EdgeRight", parent, Place{{1, 0}, {1, 1}, {-w / 2, 0}, {w, -2 * w}}, colour);
}
}  // namespace

Object& makeScreen(const std::string& name, int sortOrder, Object* parent) {
    Object& o = Object::create(name, parent);
    o.addComponent<UiRoot>().sortOrder = sortOrder;
    return o;
}

Object& makePanel(const std::string& name, Object& parent, const Place& place, bool active) {
    Object& o = Object::create(name, &parent, active);
    placeRect(o, place);
    return o;
}

// The image keeps its default touch setting; callers that want touches to pass through clear
// raycastTarget afterwards.
UiImage& makeImage(const std::string& name, Object& parent, const Place& place, Rgba colour) {
    Object& o = Object::create(name, &parent);
    placeRect(o, place);
    auto& img = o.addComponent<UiImage>();
    img.color = colour;
    return img;
}

namespace {
UiImage& decor(const std::string& name, Object& parent, const Place& place, Rgba colour) {
    UiImage& img = makeImage(name, parent, place, colour);
    img.raycastTarget = false;
    return img;
}
}  // namespace

UiText& makeText(const std::string& name, Object& parent, const Place& place, const std::string& text,
                 float fontSize, Rgba colour) {
    Object& o = Object::create(name, &parent);
    placeRect(o, place);
    auto& t = o.addComponent<UiText>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = colour;
    return t;
}

// Font size, margin and bevel are all worked out from place.size, so the Place needs a real size
// of its own. One made by fill() has size 0 and would give a label with font size 0.
LabelledButton makeLabelledButton(const std::string& name, Object& parent, const Place& place,
                                  const std::string& label, Rgba colour, std::function<void()> onClick,
                                  const Entity* guard) {
    UiImage& img = makeImage(name, parent, place, colour);
    auto& b = img.gameObject().addComponent<UiButton>();
    // Dark ink on light faces (amber, white), white on the rest, so every label reads.
    const float luma = 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
    // Amber has a luma of about 0.73 and gets dark ink; green, at about 0.57, gets white. A face
    // with alpha under 0.9 gets white whatever its colour, since what lies behind it shows
    // through.
    const Rgba ink = colour.a >= 0.9f && luma > 0.62f ? colours::kInk : colours::kWhite;
    // Inside the bevel's edges, with a margin, so a long label never runs into them.
    const float margin = std::min(14.f, place.size.x * 0.08f);
    // A button 300 wide hits the 14 cap and one 150 wide gets 12; the margin is taken off both
    // sides. At 140 tall the font is 56, and the minimum set below is 28.
    UiText& text = makeText("Label", img.gameObject(), Place{{0, 0}, {1, 1}, {0, 0}, {-2 * margin, 0}}, label,
                            place.size.y * 0.40f, ink);
    // Long labels on narrow buttons shrink rather than spill past the edge.
    text.bestFit = true;
    text.bestFitMinSize = place.size.y * 0.2f;
    // Three cases by alpha: a solid face gets the bevel, a see-through one a thin light outline,
    // and one at 0.05 or less no dressing, which leaves a bare touch area with a label.
    if (colour.a >= 0.9f) {
        const float h = place.size.y;
        decor("Shine", img.gameObject(), Place{{0, 1}, {1, 1}, {0, -h * 0.09f}, {-12, h * 0.18f}}, {1, 1, 1, 0.20f});
        decor("Lip", img.gameObject(), Place{{0, 0}, {1, 0}, {0, h * 0.06f}, {-12, h * 0.12f}}, {0, 0, 0, 0.25f});
        edges(img.gameObject(), 5.f, {0, 0, 0, 0.55f});
    } else if (colour.a > 0.05f) {
        edges(img.gameObject(), 3.f, {1, 1, 1, 0.45f});
    }
    // An empty handler adds no listener, which lets a caller leave the click for other code to
    // register.
    if (onClick) b.onClick.addListener(std::move(onClick), guard);
    return {b, text};
}

UiButton& makeButton(const std::string& name, Object& parent, const Place& place, const std::string& label,
                     Rgba colour, std::function<void()> onClick, const Entity* guard) {
    return makeLabelledButton(name, parent, place, label, colour, std::move(onClick), guard).button;
}

void decorateCard(UiImage& face, float edge, Rgba edgeColour) {
    // The band is 12 tall and starts right below the top edge strip: with an edge of 6 it covers 6
    // to 18 units down. Its width stops at the side strips.
    decor("Shine", face.gameObject(), Place{{0, 1}, {1, 1}, {0, -edge - 6}, {-2 * edge, 12}}, {1, 1, 1, 0.10f});
    edges(face.gameObject(), edge, edgeColour);
}

Object& makeCoinIcon(const std::string& name, Object& parent, const Place& place) {
    Object& o = makePanel(name, parent, place);
    // Only the width sets the scale of the pieces; at 60 the wide rim bar is 60 by 36. Rims come
    // first, then faces, then the stroke, so each layer covers the one before.
    const float s = place.size.x;
    // An octagon-ish disc: a wide and a tall bar over each other read as round at this size.
    decor("RimWide", o, Place::centre({0, 0}, {s, s * 0.6f}), colours::kGoldDark);
    decor("RimTall", o, Place::centre({0, 0}, {s * 0.6f, s}), colours::kGoldDark);
    decor("RimMid", o, Place::centre({0, 0}, {s * 0.85f, s * 0.85f}), colours::kGoldDark);
    decor("FaceWide", o, Place::centre({0, 0}, {s * 0.8f, s * 0.46f}), colours::kGold);
    decor("FaceTall", o, Place::centre({0, 0}, {s * 0.46f, s * 0.8f}), colours::kGold);
    decor("FaceMid", o, Place::centre({0, 0}, {s * 0.66f, s * 0.66f}), colours::kGold);
    decor("Stroke", o, Place::centre({0, 0}, {s * 0.12f, s * 0.44f}), colours::kGoldDark);
    return o;
}

}  // namespace lr::scene
