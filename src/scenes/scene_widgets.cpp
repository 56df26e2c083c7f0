#include "scenes/scene_widgets.h"

#include <utility>

namespace lr::scene {

namespace {
UiRect& placeRect(Object& o, const Place& place) {
    auto& r = o.addComponent<UiRect>();
    r.anchorMin = place.anchorMin;
    r.anchorMax = place.anchorMax;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = place.pos;
    r.sizeDelta = place.size;
    return r;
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

UiImage& makeImage(const std::string& name, Object& parent, const Place& place, Rgba colour) {
    Object& o = Object::create(name, &parent);
    placeRect(o, place);
    auto& img = o.addComponent<UiImage>();
    img.color = colour;
    return img;
}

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

UiButton& makeButton(const std::string& name, Object& parent, const Place& place, const std::string& label,
                     Rgba colour, std::function<void()> onClick, const Entity* guard) {
    UiImage& img = makeImage(name, parent, place, colour);
    auto& b = img.gameObject().addComponent<UiButton>();
    makeText("Label", img.gameObject(), Place::fill(), label, place.size.y * 0.42f, colours::kWhite);
    if (onClick) b.onClick.addListener(std::move(onClick), guard);
    return b;
}

}  // namespace lr::scene
