#pragma once
// A world with helpers to put widgets on a screen root.
#include "platform/ui/ui.h"
#include "support/world.h"

#include <string>

namespace lr::test {

class UiTest : public WorldTest {
public:  // table cases build through these
    /// A screen root object (no rect of its own: it spans the reference screen).
    UiRoot& makeRoot(const std::string& name, int sortOrder = 0) {
        Object& o = Object::create(name);
        auto& r = o.addComponent<UiRoot>();
        r.sortOrder = sortOrder;
        return r;
    }
    /// A rect of size w x h; anchors and pivot at `anchor`, placed at pos (y up).
    UiRect& makeRect(const std::string& name, Object* parent, Vec2 size, Vec2 pos = {0, 0},
                     Vec2 anchor = {0.5f, 0.5f}) {
        Object& o = Object::create(name, parent);
        auto& r = o.addComponent<UiRect>();
        r.anchorMin = r.anchorMax = r.pivot = anchor;
        r.sizeDelta = size;
        r.anchoredPosition = pos;
        return r;
    }
    /// A button with an image, counting its events.
    struct Counted {
        UiButton* button;
        int presses = 0, releases = 0, clicks = 0;
    };
    Counted* makeButton(const std::string& name, Object* parent, Vec2 size, Vec2 pos = {0, 0}) {
        UiRect& r = makeRect(name, parent, size, pos);
        r.gameObject().addComponent<UiImage>();
        auto& b = r.gameObject().addComponent<UiButton>();
        counters_.push_back(std::make_unique<Counted>());
        Counted* c = counters_.back().get();
        c->button = &b;
        b.onPress.addListener([c] { ++c->presses; });
        b.onRelease.addListener([c] { ++c->releases; });
        b.onClick.addListener([c] { ++c->clicks; });
        return c;
    }

    std::vector<std::unique_ptr<Counted>> counters_;
};

/// Centre of a rect in screen units, for pointer tests.
inline Vec2 centreOf(const UiRect& r) {
    const Vec4 s = r.screenRect();
    return {s.x + s.z / 2, s.y + s.w / 2};
}

}  // namespace lr::test
