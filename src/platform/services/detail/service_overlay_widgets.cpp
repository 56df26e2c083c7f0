// Small builders for the overlay's widgets, and the text wrapping its dialogs need
// (the draw list has no line breaking of its own).
#include "platform/services/detail/service_overlay_state.h"

namespace lr::detail {

UiRect& overlayRect(Object& o, Vec2 anchor, Vec2 size, Vec2 pos) {
    auto& r = o.addComponent<UiRect>();
    // With both anchors on one point, sizeDelta is the full size, and pos runs from that point of
    // the parent to the same point of this rect. Anchor {0.5, 1} with pos {0, -60} puts the top
    // edge 60 below the parent's top, centred.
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

namespace {

// Drawn, never hit: a touch on the dressing still reaches the widget under it.
void dressing(const char* name, Object& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size, Rgba color) {
    Object& o = Object::create(name, &parent);
    auto& r = o.addComponent<UiRect>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = pos;
    // On an axis where the anchors differ, size is added to the parent's extent, so -12 makes the
    // strip 12 shorter than the parent; where they coincide it is the strip's own size.
    r.sizeDelta = size;
    auto& img = o.addComponent<UiImage>();
    img.color = color;
    img.raycastTarget = false;
}

// Four strips along the inside of the parent's edges, as the game's cards and buttons have.
void edges(Object& parent, float w, Rgba color) {
    // The pivot is central, so an offset of half the width keeps the strip inside: w = 6 is
    // centred 3 below the top edge and covers 0 to 6.
    dressing("EdgeTop", parent, {0, 1}, {1, 1}, {0, -w / 2}, {0, w}, color);
    dressing("EdgeBottom", parent, {0, 0}, {1, 0}, {0, w / 2}, {0, w}, color);
    // The sides are 2 * w shorter than the parent, leaving the corners to the top and bottom
    // strips; overlapping translucent strips would show darker or brighter corners.
    dressing("EdgeLeft", parent, {0, 0}, {0, 1}, {w / 2, 0}, {w, -2 * w}, color);
    dressing("EdgeRight", parent, {1, 0}, {1, 1}, {-w / 2, 0}, {w, -2 * w}, color);
}

}  // namespace

Object& overlayButton(std::string name, Object& parent, Vec2 anchor, Vec2 size, Vec2 pos, Rgba color,
                      Rgba textColor, float fontSize, UiText*& label) {
    Object& b = overlayPanel(std::move(name), parent, anchor, size, pos, color);
    b.addComponent<UiButton>();
    // A shine along the top and a darker lip along the bottom: the game's raised buttons.
    const float h = size.y;
    // Both strips scale with the height and touch their edge: at h = 120 the shine is 21.6 high,
    // centred 10.8 below the top, and the lip is 14.4 high.
    dressing("Shine", b, {0, 1}, {1, 1}, {0, -h * 0.09f}, {-12, h * 0.18f}, {1, 1, 1, 0.20f});
    dressing("Lip", b, {0, 0}, {1, 0}, {0, h * 0.06f}, {-12, h * 0.12f}, {0, 0, 0, 0.25f});
    edges(b, 5.f, {0, 0, 0, 0.55f});
    Object& l = Object::create("Label", &b);
    l.addComponent<UiRect>().stretchToParent();
    auto& t = l.addComponent<UiText>();
    t.fontSize = fontSize;
    t.color = textColor;
    label = &t;
    return b;
}

Object& overlayDialog(std::string name, Object& parent, Vec2 panelSize, Object*& panel) {
    // Starts hidden; the dialog's sync function shows it through overlaySetActive while a prompt
    // is pending.
    Object& d = Object::create(std::move(name), &parent, false);
    d.addComponent<UiRect>().stretchToParent();
    // The dimmed backdrop is an image, so a pointer touch beside the panel stops here.
    d.addComponent<UiImage>().color = {0.02f, 0.03f, 0.07f, 0.7f};
    panel = &overlayPanel("Panel", d, {0.5f, 0.5f}, panelSize, {0, 0}, {0.11f, 0.13f, 0.20f, 0.97f});
    edges(*panel, 6.f, {1, 1, 1, 0.18f});
    return d;
}

void overlaySetActive(Object& o, bool on) {
    if (o.activeSelf() != on) o.setActive(on);
}

// Greedy wrapping: each word joins the current line if it fits, else starts the next. With width
// 5, "ab cd efg" gives "ab cd" (2 + 1 + 2) and "efg". Runs of spaces collapse to one, and empty or
// all-space text leaves no lines.
void overlayWrap(std::string_view text, std::size_t width, std::vector<std::string>& lines) {
    if (width == 0) width = 1;
    std::size_t used = 0;
    // Hands out the next line, reusing an old string and its buffer where there is one. Growing
    // the vector can move its strings, so earlier references die here; the caller replaces cur
    // with the result at once.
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
            // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte
            // letter counts once.
            if ((static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) ++wordLen;  // code points
            ++j;
        }
        // The extra 1 is the joining space. A word is never cut, so one wider than the limit
        // overruns it on its own line.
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
    // Drops lines left from a longer earlier text, so the size is the real line count, which
    // syncConsentDialog uses for the panel height.
    lines.resize(used);
}

void overlayShowLines(const std::vector<std::string>& lines, const std::vector<UiText*>& pool) {
    for (std::size_t k = 0; k < pool.size(); ++k) {
        std::string& t = pool[k]->text;
        // Clearing every pool text first removes what a longer earlier message left in the unused
        // ones.
        t.clear();
        if (k < lines.size()) t.append(lines[k]);
        if (k + 1 == pool.size())
            for (std::size_t rest = pool.size(); rest < lines.size(); ++rest) t.append(" ").append(lines[rest]);
    }
}

}  // namespace lr::detail
