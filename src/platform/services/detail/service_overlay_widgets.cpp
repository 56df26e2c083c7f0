// Small builders for the overlay's widgets, and the text wrapping its dialogs need
// (the draw list has no line breaking of its own).
#include "platform/services/detail/service_overlay_state.h"

namespace lr::detail {

UiRect& overlayRect(Object& o, Vec2 anchor, Vec2 size, Vec2 pos) {
    auto& r = o.addComponent<UiRect>();
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.sizeDelta = size;
    r.anchoredPosition = pos;
    return r;
}

Object& overlayPanel(std::string name, Object& parent, Vec2 anchor, Vec2 size, Vec2 pos, Rgba color) {
    Object& o = Object::create(std::move(name), &parent);
    overlayRect(o, anchor, size, pos);
    o.addComponent<UiImage>().color = color;
    return o;
}

UiText& overlayText(std::string name, Object& parent, Vec2 anchor, Vec2 size, Vec2 pos, float fontSize, Rgba color,
                    std::string_view text) {
    Object& o = Object::create(std::move(name), &parent);
    overlayRect(o, anchor, size, pos);
    auto& t = o.addComponent<UiText>();
    t.fontSize = fontSize;
    t.color = color;
    t.text.assign(text);
    return t;
}

Object& overlayButton(std::string name, Object& parent, Vec2 anchor, Vec2 size, Vec2 pos, Rgba color,
                      Rgba textColor, float fontSize, UiText*& label) {
    Object& b = overlayPanel(std::move(name), parent, anchor, size, pos, color);
    b.addComponent<UiButton>();
    Object& l = Object::create("Label", &b);
    l.addComponent<UiRect>().stretchToParent();
    auto& t = l.addComponent<UiText>();
    t.fontSize = fontSize;
    t.color = textColor;
    label = &t;
    return b;
}

Object& overlayDialog(std::string name, Object& parent, Vec2 panelSize, Object*& panel) {
    Object& d = Object::create(std::move(name), &parent, false);
    d.addComponent<UiRect>().stretchToParent();
    // The dimmed backdrop is an image, so a pointer touch beside the panel stops here.
    d.addComponent<UiImage>().color = {0, 0, 0, 0.55f};
    panel = &overlayPanel("Panel", d, {0.5f, 0.5f}, panelSize, {0, 0}, {0.97f, 0.97f, 0.97f, 1});
    return d;
}

void overlaySetActive(Object& o, bool on) {
    if (o.activeSelf() != on) o.setActive(on);
}

void overlayWrap(std::string_view text, std::size_t width, std::vector<std::string>& lines) {
    if (width == 0) width = 1;
    std::size_t used = 0;
    auto line = [&]() -> std::string& {
        if (used == lines.size()) lines.emplace_back();
        lines[used].clear();
        return lines[used++];
    };
    std::string* cur = nullptr;
    std::size_t curLen = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i == text.size()) break;
        std::size_t j = i;
        std::size_t wordLen = 0;
        while (j < text.size() && text[j] != ' ') {
            if ((static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) ++wordLen;  // code points
            ++j;
        }
        if (!cur || curLen + 1 + wordLen > width) {
            cur = &line();
            curLen = 0;
        } else {
            cur->push_back(' ');
            ++curLen;
        }
        cur->append(text.substr(i, j - i));
        curLen += wordLen;
        i = j;
    }
    lines.resize(used);
}

void overlayShowLines(const std::vector<std::string>& lines, const std::vector<UiText*>& pool) {
    for (std::size_t k = 0; k < pool.size(); ++k) {
        std::string& t = pool[k]->text;
        t.clear();
        if (k < lines.size()) t.append(lines[k]);
        if (k + 1 == pool.size())
            for (std::size_t rest = pool.size(); rest < lines.size(); ++rest) t.append(" ").append(lines[rest]);
    }
}

}  // namespace lr::detail
