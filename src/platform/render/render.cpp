#include "platform/render/render.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui.h"

namespace lr {
namespace {

// Registries instead of scene searches: main() and the draw list are called every
// frame and must not walk every object with a cast.
std::vector<Camera*>& cameras() {
    static std::vector<Camera*> v;
    return v;
}
std::vector<Light*>& lights() {
    static std::vector<Light*> v;
    return v;
}
std::vector<Visual*>& visuals() {
    static std::vector<Visual*> v;
    return v;
}

template <class T>
void unregister(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

bool finite(float v) { return std::isfinite(v); }

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

Rgba lerp(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

}  // namespace

// ---- Camera, Light, settings -------------------------------------------------------

Camera::Camera() { cameras().push_back(this); }
Camera::~Camera() { unregister(cameras(), this); }

void Camera::setFieldOfView(float degrees) {
    if (!finite(degrees) || degrees <= 0.5f || degrees >= 179.5f) {
        Log::info("Camera fieldOfView {} is out of range (0.5 .. 179.5); using 60", degrees);
        degrees = 60;
    }
    fieldOfView_ = degrees;
}

void Camera::setFarClipPlane(float distance) {
    if (!finite(distance) || distance <= 0) {
        Log::info("Camera farClipPlane {} is not positive; using 1000", distance);
        distance = 1000;
    }
    farClipPlane_ = distance;
}

void Camera::setNearClipPlane(float distance) {
    if (!finite(distance) || distance <= 0) {
        Log::info("Camera nearClipPlane {} is not positive; using 0.3", distance);
        distance = 0.3f;
    }
    nearClipPlane_ = distance;
}

Camera* Camera::main() {
    for (Camera* c : cameras())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

Light::Light() { lights().push_back(this); }
Light::~Light() { unregister(lights(), this); }

Light* Light::sun() {
    for (Light* l : lights())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void RenderSettings::reset() {
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogEnabled = false;
    fogStart = 20;
    fogEnd = 200;
    ambientLight = {0.5f, 0.5f, 0.5f, 1};
}

// ---- Material, Visual, Effect ------------------------------------------------------

float Material::getFloat(std::string_view property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}
void Material::setFloat(const std::string& property, float value) {
    if (!finite(value)) {
        Log::info("Material {} float {} = {} is not finite; using 0", name, property, value);
        value = 0;
    }
    floats_[property] = value;
}
bool Material::hasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }
const std::string* Material::keyOf(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? nullptr : &it->first;
}
Vec2 Material::getTextureOffset(std::string_view texture) const {
    auto it = offsets_.find(texture);
    return it == offsets_.end() ? Vec2(0) : it->second;
}
void Material::setTextureOffset(const std::string& texture, Vec2 offset) { offsets_[texture] = offset; }

Visual::Visual() { visuals().push_back(this); }
Visual::~Visual() { unregister(visuals(), this); }
const std::vector<Visual*>& Visual::all() { return visuals(); }

bool Effect::isPlaying() const { return isActiveAndEnabled() && (loop || time_ < duration); }

void Effect::update() {
    time_ += Time::deltaTime();
    if (loop && duration > 0 && time_ >= duration) time_ = std::fmod(time_, duration);
}

// ---- Animator ----------------------------------------------------------------------

Animator::State* Animator::find(const std::string& name) {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}
const Animator::State* Animator::find(const std::string& name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::addState(const std::string& name, float lengthSeconds, bool loop) {
    if (!finite(lengthSeconds) || lengthSeconds <= 0) {
        Log::info("Animator state {} length {} is not positive; using 1", name, lengthSeconds);
        lengthSeconds = 1;
    }
    if (State* s = find(name)) {
        s->length = lengthSeconds;
        s->loop = loop;
        return;
    }
    states_.push_back({name, lengthSeconds, loop, {}});
    if (current_ < 0) current_ = 0;
}

void Animator::addEvent(const std::string& state, float normalizedTime, const std::string& handler) {
    State* s = find(state);
    if (!s) {
        Log::info("Animator event {} names a missing state {}; ignored", handler, state);
        return;
    }
    s->events.push_back({clamp01(normalizedTime), handler});
    std::stable_sort(s->events.begin(), s->events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
}

void Animator::setHandler(const std::string& name, std::function<void()> fn, Component* owner) {
    Handler h;
    h.fn = std::move(fn);
    h.owner = owner;
    h.owned = owner != nullptr;
    handlers_[name] = std::move(h);
}

void Animator::play(const std::string& state, float normalizedTime) {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == state) {
            current_ = static_cast<int>(i);
            normalized_ = finite(normalizedTime) ? std::max(0.f, normalizedTime) : 0.f;
            fromInclusive_ = true;
            ++playGeneration_;
            return;
        }
    }
    Log::info("Animator on {}: no state named {}", gameObject().name, state);
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ < 0 ? none : states_[static_cast<std::size_t>(current_)].name;
}

float Animator::firstClipLength() const { return states_.empty() ? 0.f : states_.front().length; }

float Animator::stateLength(const std::string& state) const {
    const State* s = find(state);
    return s ? s->length : 0.f;
}
bool Animator::hasState(const std::string& state) const { return find(state) != nullptr; }

void Animator::onEnable() {
    if (!states_.empty()) {
        current_ = 0;
        normalized_ = 0;
        fromInclusive_ = true;
    }
}

void Animator::update() { advance(Time::deltaTime() * speed); }

void Animator::raise(const Event& e) {
    auto it = handlers_.find(e.handler);
    if (it == handlers_.end() || (it->second.owned && !it->second.owner)) {
        if (std::find(warnedMissing_.begin(), warnedMissing_.end(), e.handler) == warnedMissing_.end()) {
            warnedMissing_.push_back(e.handler);
            Log::info("Animator on {}: event {} has no handler", gameObject().name, e.handler);
        }
        return;
    }
    if (it->second.fn) it->second.fn();
}

void Animator::raiseBetween(const State& s, float from, float to, bool inclusiveFrom) {
    const std::uint64_t gen = playGeneration_;
    for (std::size_t i = 0; i < s.events.size(); ++i) {
        const Event& e = s.events[i];
        const bool after = inclusiveFrom ? e.at >= from : e.at > from;
        if (after && e.at <= to) raise(e);
        if (playGeneration_ != gen) return;  // a handler jumped elsewhere: the rest is moot
    }
}

void Animator::advance(float dt) {
    if (current_ < 0 || !(dt > 0) || !finite(dt)) return;
    const auto index = static_cast<std::size_t>(current_);
    const float length = states_[index].length;
    const float from = normalized_;
    float to = from + dt / length;
    const bool inclusive = fromInclusive_;
    fromInclusive_ = false;
    const std::uint64_t gen = ++playGeneration_;
    if (!states_[index].loop) {
        if (from >= 1) return;
        to = std::min(to, 1.f);
        normalized_ = to;
        raiseBetween(states_[index], from, to, inclusive);
        return;
    }
    // A looping state raises each event once per lap crossed (a long frame crosses
    // several; beyond a few they are dropped rather than stalling the frame).
    normalized_ = to - std::floor(to);
    float lap = std::floor(from);
    float localFrom = from - lap;
    bool inc = inclusive;
    for (int laps = 0; laps < 8; ++laps) {
        raiseBetween(states_[index], localFrom, std::min(1.f, to - lap), inc);
        if (playGeneration_ != gen) return;
        lap += 1;
        if (lap > to) break;
        localFrom = 0;
        inc = true;
    }
}

// ---- Projection and the draw list --------------------------------------------------

Projected projectPoint(const Camera& cam, const Vec3& world) {
    const Transform& t = cam.transform();
    const Vec3 v = glm::inverse(t.rotation()) * (world - t.position());
    Projected p;
    p.depth = v.z;
    if (v.z <= cam.nearClipPlane()) return p;
    const float f = (kRefHeight * 0.5f) / std::tan(glm::radians(cam.fieldOfView()) * 0.5f);
    p.x = kRefWidth * 0.5f + v.x / v.z * f;
    p.y = kRefHeight * 0.5f - v.y / v.z * f;
    p.visible = v.z <= cam.farClipPlane();
    return p;
}

Rgba shadeColor(const Rgba& c, float depth) {
    Rgba out = c;
    // Unlit without a sun: a scene with no light still shows its own colours.
    if (const Light* sun = Light::sun()) {
        const Rgba& amb = RenderSettings::ambientLight;
        const float k = 0.5f * sun->intensity;
        out.r *= std::clamp(amb.r + sun->color.r * k, 0.f, 1.f);
        out.g *= std::clamp(amb.g + sun->color.g * k, 0.f, 1.f);
        out.b *= std::clamp(amb.b + sun->color.b * k, 0.f, 1.f);
    }
    if (RenderSettings::fogEnabled) {
        const float span = RenderSettings::fogEnd - RenderSettings::fogStart;
        const float f = span > 0 ? clamp01((depth - RenderSettings::fogStart) / span)
                                 : (depth >= RenderSettings::fogEnd ? 1.f : 0.f);
        out = lerp(out, RenderSettings::fogColor, f);
    }
    return out;
}

namespace {

struct DrawItem {
    const Visual* v;
    float depth;
};

Rgba darker(Rgba c, float k) {
    c.r *= k;
    c.g *= k;
    c.b *= k;
    return c;
}

void addQuad(DrawList& dl, const Projected* q, const Rgba& c) {
    DrawCmd cmd;
    cmd.kind = DrawKind::Quad;
    cmd.color = c;
    for (int i = 0; i < 4; ++i) {
        cmd.p[2 * i] = q[i].x;
        cmd.p[2 * i + 1] = q[i].y;
    }
    dl.add(cmd);
}

void drawVisual(DrawList& dl, const Camera& cam, const Visual& vis, float depth) {
    const Transform& t = vis.transform();
    const Vec3 h = vis.size * 0.5f;
    auto corner = [&](float x, float y, float z) {
        return projectPoint(cam, t.transformPoint(Vec3(x * h.x, y * h.y, z * h.z)));
    };
    const float top = vis.shape == VisualShape::Flat ? 0.f : 1.f;
    // Top face, far edge first so the quad winds consistently on screen.
    Projected topFace[4] = {corner(-1, top, 1), corner(1, top, 1), corner(1, top, -1), corner(-1, top, -1)};
    for (const auto& p : topFace)
        if (p.depth <= cam.nearClipPlane()) return;  // straddles the camera: skip, never smear

    Rgba c = shadeColor(vis.color, depth);
    c.a *= 1.f - clamp01(vis.activeMaterial().getFloat("_DissolveAmount", 0));
    if (c.a <= 0.004f) return;

    if (vis.shape == VisualShape::Box) {
        Projected front[4] = {corner(-1, 1, -1), corner(1, 1, -1), corner(1, -1, -1), corner(-1, -1, -1)};
        bool ok = true;
        for (const auto& p : front) ok = ok && p.depth > cam.nearClipPlane();
        if (ok) addQuad(dl, front, darker(c, 0.62f));
    }
    addQuad(dl, topFace, c);

    if (!vis.label.empty()) {
        const Projected mid = projectPoint(cam, t.transformPoint(Vec3(0, top * h.y, 0)));
        const float f = (kRefHeight * 0.5f) / std::tan(glm::radians(cam.fieldOfView()) * 0.5f);
        const float size = std::clamp(0.6f * f / std::max(mid.depth, 0.01f), 14.f, 72.f);
        DrawCmd txt;
        txt.kind = DrawKind::Text;
        txt.color = {1, 1, 1, c.a};
        txt.fontSize = size;
        txt.p[0] = mid.x - 300;
        txt.p[1] = mid.y - size * 0.6f;
        txt.p[2] = 600;
        txt.p[3] = size * 1.2f;
        txt.align = TextAlign::Center;
        txt.textIndex = dl.addString(vis.label);
        dl.add(txt);
    }
}

std::vector<DrawItem>& scratch() {
    static std::vector<DrawItem> v;
    return v;
}

}  // namespace

void buildWorldDrawList(DrawList& dl) {
    const Camera* cam = Camera::main();
    DrawCmd clear;
    clear.kind = DrawKind::Clear;
    clear.color = cam ? cam->backgroundColor : Rgba{0, 0, 0, 1};
    dl.add(clear);
    if (!cam) return;

    auto& items = scratch();
    items.clear();
    for (const Visual* v : Visual::all()) {
        if (!v->isActiveAndEnabled()) continue;
        const Projected p = projectPoint(*cam, v->transform().position());
        if (p.depth <= cam->nearClipPlane() || p.depth > cam->farClipPlane()) continue;
        items.push_back({v, p.depth});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    for (const auto& it : items) drawVisual(dl, *cam, *it.v, it.depth);
}

void buildDrawList(DrawList& dl) {
    buildWorldDrawList(dl);
    buildUiDrawList(dl);
}

}  // namespace lr
