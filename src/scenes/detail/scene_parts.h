#pragma once
// The two makers every scene part builds its looks from: a child placed in its parent's
// frame, and a visual on it.
#include "platform/core/object.h"
#include "platform/render/render.h"

#include <string>
#include <utility>

namespace lr::scene {

/// A visual of this colour, size (metres, in the object's frame), label and shape.
inline Visual& box(Object& o, const Rgba& color, const Vec3& size, std::string label = {},
                   VisualShape shape = VisualShape::Box) {
    auto& v = o.addComponent<Visual>();
    v.color = color;
    v.size = size;
    v.label = std::move(label);
    v.shape = shape;
    return v;
}

/// A child at a local position.
inline Object& part(const std::string& name, Object& parent, const Vec3& at, bool active = true) {
    Object& o = Object::create(name, &parent, active);
    o.transform.setLocalPosition(at);
    return o;
}

}  // namespace lr::scene
