// Render tweens: getters and setters that hold their component by handle, so one
// removed on its own leaves its tween writing nothing.
#include "platform/render/render_tweens.h"

#include "platform/core/log.h"

namespace lr::tween {
namespace {

// Makes the tween for a value that sits on a component. The closures run after this call has
// returned, so they hold the handle and copies of get and set, not the reference c.
template <class T, class C, class Get, class Set>
Tween componentValue(Component& owner, C& c, const T& end, float duration, Get get, Set set) {
    Weak<C> h(&c);
    auto getter = [h, get]() {
        C* p = h.get();
        // With the component gone there is nothing to read: the tween gets a default T (0 for a
        // float), and the setter drops whatever is worked out from it.
        return p ? get(*p) : T{};
    };
    auto setter = [h, set](const T& v) {
        if (C* p = h.get()) set(*p, v);
    };
    // Settled at compile time: an Rgba goes to color, a float to to. The branch not taken is never
    // instantiated, so a T has to suit only its own call.
    if constexpr (std::is_same_v<T, Rgba>)
        return color(owner, getter, setter, end, duration).target(c.gameObject());
    else
        return to(owner, getter, setter, end, duration).target(c.gameObject());
}

}  // namespace

Tween lightColor(Component& owner, Light& light, const Rgba& end, float duration) {
    return componentValue<Rgba>(owner, light, end, duration, [](Light& l) { return l.color; },
                                [](Light& l, const Rgba& v) { l.color = v; });
}

Tween fogColor(Component& owner, const Rgba& end, float duration) {
    // A static setting, not a component's value, so there is no handle to check and no target to
    // set.
    return color(owner, [] { return RenderSettings::fogColor; }, [](const Rgba& v) { RenderSettings::fogColor = v; },
                 end, duration);
}

Tween ambientLight(Component& owner, const Rgba& end, float duration) {
    return color(owner, [] { return RenderSettings::ambientLight; },
                 [](const Rgba& v) { RenderSettings::ambientLight = v; }, end, duration);
}

Tween cameraBackground(Component& owner, Camera& camera, const Rgba& end, float duration) {
    return componentValue<Rgba>(owner, camera, end, duration, [](Camera& c) { return c.backgroundColor; },
                                [](Camera& c, const Rgba& v) { c.backgroundColor = v; });
}

Tween fieldOfView(Component& owner, Camera& camera, float end, float duration) {
    return componentValue<float>(owner, camera, end, duration, [](Camera& c) { return c.fieldOfView(); },
                                 [](Camera& c, const float& v) { c.setFieldOfView(v); });
}

Tween farClipPlane(Component& owner, Camera& camera, float end, float duration) {
    return componentValue<float>(owner, camera, end, duration, [](Camera& c) { return c.farClipPlane(); },
                                 [](Camera& c, const float& v) { c.setFarClipPlane(v); });
}

Tween materialFloat(Component& owner, Visual& visual, const std::string& property, float end, float duration) {
    Weak<Visual> h(&visual);
    // The property name lives in the material's own key set, so the captures stay small.
    visual.material.setFloat(property, visual.material.getFloat(property, 0));
    // Taken after the write above, which stores the property even where it had no value (it then
    // starts from 0). The material owns the key, so the closures follow the pointer only once the
    // handle has given a live visual.
    const RecycledString* key = visual.material.keyOf(property);
    return to(
               owner,
               [h, key]() {
                   Visual* v = h.get();
                   return v ? v->material.getFloat(*key, 0) : 0.f;
               },
               [h, key](float x) {
                   if (Visual* v = h.get()) v->material.setFloat(*key, x);
               },
               end, duration)
        .target(visual.gameObject());
}

Tween materialFloat(Component& owner, const std::shared_ptr<Material>& material, const std::string& property,
                    float end, float duration) {
    // A null material still gives a tween of the full duration, so whatever waits for its end
    // keeps its timing.
    if (!material) {
        Log::info("materialFloat {}: no material; the tween only waits", property);
        return timer(owner, duration);
    }
    material->setFloat(property, material->getFloat(property, 0));
    const RecycledString* key = material->keyOf(property);
    // Copied because the parameter is only a reference; held by both closures, it also keeps the
    // key's owner alive.
    std::shared_ptr<Material> m = material;
    return to(
        owner, [m, key]() { return m->getFloat(*key, 0); }, [m, key](float x) { m->setFloat(*key, x); }, end,
        duration);
}

}  // namespace lr::tween
