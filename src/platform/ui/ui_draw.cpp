// The UI's part of the draw list: roots in sort order, widgets in hierarchy order.
#include "platform/ui/detail/ui_system.h"

#include <cmath>

namespace lr {
namespace {

// Multiplies each channel, alpha included: an image at alpha 0.5 under a tint at alpha 0.5 is
// drawn at 0.25.
Rgba times(const Rgba& a, const Rgba& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

DrawCmd imageCmd(const UiImage& img, const Vec4& r) {
    DrawCmd c;
    c.color = img.color;
    if (const UiButton* b = img.getComponent<UiButton>()) c.color = times(c.color, b->currentTint());
    c.fill = img.fillAmount();
    if (img.sprite.empty()) {
        // A flat rect: the cut is made here, since quads carry no fill of their own.
        const float x1 = r.x + r.z * c.fill;
        c.kind = DrawKind::Quad;
        const float q[8] = {r.x, r.y, x1, r.y, x1, r.y + r.w, r.x, r.y + r.w};
        for (int i = 0; i < 8; ++i) c.p[i] = q[i];
    } else {
        c.kind = DrawKind::Image;
        c.p[0] = r.x, c.p[1] = r.y, c.p[2] = r.z, c.p[3] = r.w;
    }
    return c;
}

DrawCmd textCmd(const UiText& t, const Vec4& r, float scaleY) {
    DrawCmd c;
    c.kind = DrawKind::Text;
    c.color = t.color;
    c.p[0] = r.x, c.p[1] = r.y, c.p[2] = r.z, c.p[3] = r.w;
    c.fontSize = t.resolvedFontSize() * std::fabs(scaleY);
    c.align = t.align;
    return c;
}

// One walk for the draw list and for those who ask what it draws: `sink.image(img, cmd)`
// and `sink.text(text, cmd)` in drawing order.
template <class Sink>
void drawWalk(const Object& o, const detail::UiResolved& parent, bool top, Sink& sink) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    if (!top && o.getComponent<UiRoot>()) return;  // drawn in its own turn
    const detail::UiResolved here = detail::uiStep(o, parent);
    if (here.collapsed) return;
    if (o.getComponent<UiRect>()) {
        const Vec4 r = detail::uiToScreen(here.toRoot, here.layout);
        if (const UiImage* img = o.getComponent<UiImage>(); img && img->enabled()) sink.image(*img, imageCmd(*img, r));
        if (const UiText* t = o.getComponent<UiText>(); t && t->enabled() && !t->text.empty())
            sink.text(*t, textCmd(*t, r, here.toRoot.scale.y));
    }
    for (const Object* ch : o.children()) drawWalk(*ch, here, false, sink);
}

template <class Sink>
void walkRoots(Sink& sink) {
    for (const UiRoot* root : detail::uiSystem().sortedRoots()) {
        if (!root->drawEnabled) continue;
        const Object& ro = root->gameObject();
        const detail::UiResolved frame = ro.parent() ? detail::uiResolve(*ro.parent()) : detail::uiScreenFrame();
        drawWalk(ro, frame, true, sink);
    }
}

struct ListSink {
    DrawList& out;
    void image(const UiImage& img, DrawCmd c) {
        if (c.kind == DrawKind::Image) c.textIndex = out.addString(img.sprite);
        out.add(c);
    }
    void text(const UiText& t, DrawCmd c) {
        c.textIndex = out.addString(t.text);
        out.add(c);
    }
};

struct WidgetSink {
    std::vector<DrawnWidget>& out;
    void image(const UiImage& img, const DrawCmd& c) { out.push_back({&img.gameObject(), nullptr, &img, c}); }
    void text(const UiText& t, const DrawCmd& c) { out.push_back({&t.gameObject(), &t, nullptr, c}); }
};

}  // namespace

void buildUiDrawList(DrawList& out) {
    ListSink sink{out};
    walkRoots(sink);
}

std::vector<DrawnWidget> drawnWidgets() {
    std::vector<DrawnWidget> out;
    WidgetSink sink{out};
    walkRoots(sink);
    return out;
}

}  // namespace lr
