/*
 * Keeps live cameras, lights and visuals in registries that their constructors and destructors
 * maintain, and steps the timed state of effects and animators. Objects enter at the back of their
 * registry, so a search returns the earliest created one that is active. Per frame, Effect::update
 * runs a play clock and hides or shows the visuals below it, while Animator::update feeds scaled
 * time to advance, which raises the events it passes through raiseBetween and raise. Handlers may
 * call back into the animator, so its position is stored before they run and a generation counter
 * tells the outer calls to stop. Projection reads the camera's checked lens values.
 */
#include "platform/render/render.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/detail/render_common.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The components a scene's renderable objects carry (camera, light, material, visual,
// effect, animator) and the camera's projection. The world's draw list, built from them
// each frame, is in world_draw_list.cpp; the shape tables it draws are in shapes.cpp.

namespace lr {
using namespace detail;

namespace {

// Registries instead of scene searches: main() and the draw list are called every
// frame and must not walk every object with a cast. Never destroyed (as the draw cache
// below): a component may outlive them when an engine is torn down at the program's exit.
std::vector<Camera*>& cameras() {
    static std::vector<Camera*>& v = *new std::vector<Camera*>;
    return v;
}
std::vector<Light*>& lights() {
    static std::vector<Light*>& v = *new std::vector<Light*>;
    return v;
}
std::vector<Visual*>& visuals() {
    static std::vector<Visual*>& v = *new std::vector<Visual*>;
    return v;
}

template <class T>
void unregister(std::vector<T*>& v, T* p) {
    // remove keeps the order of the remaining pointers, which the first-created rule of
    // Camera::main and Light::sun rests on. A pointer that is not in the list changes nothing.
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

bool finite(float v) { return std::isfinite(v); }

constexpr std::string_view kDissolveProperty = "_DissolveAmount";

}  // namespace

// ---- Camera, Light, settings -------------------------------------------------------

Camera::Camera() { cameras().push_back(this); }
Camera::~Camera() { unregister(cameras(), this); }

void Camera::setFieldOfView(float degrees) {
    // The finite test is needed because NaN fails both comparisons and would pass as in range. The
    // bounds keep the tangent in focalLength above zero and finite.
    if (!finite(degrees) || degrees <= 0.5f || degrees >= 179.5f) {
        Log::warning("Camera fieldOfView {} is out of range (0.5 .. 179.5); using 60", degrees);
        degrees = 60;
    }
    fieldOfView_ = degrees;
}

void Camera::setFarClipPlane(float distance) {
    if (!finite(distance) || distance <= 0) {
        Log::warning("Camera farClipPlane {} is not positive; using 1000", distance);
        distance = 1000;
    }
    farClipPlane_ = distance;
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
void Material::setFloat(std::string_view property, float value) {
    // Non-finite values are replaced before they are stored, so neither the table nor
    // dissolveAmount_ ever holds NaN.
    if (!finite(value)) {
        Log::warning("Material {} float {} = {} is not finite; using 0", name, property, value);
        value = 0;
    }
    // Looking up by view first means that overwriting a property builds no key string; only a new
    // property does.
    if (auto it = floats_.find(property); it != floats_.end()) it->second = value;
    else floats_.emplace(RecycledString(property), value);
    // Every write to the table must refresh this copy, since dissolveAmount() reads it and not the
    // table.
    if (property == kDissolveProperty) dissolveAmount_ = value;
}
bool Material::hasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }
const RecycledString* Material::keyOf(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? nullptr : &it->first;
}
Vec2 Material::getTextureOffset(std::string_view texture) const {
    auto it = offsets_.find(texture);
    return it == offsets_.end() ? Vec2(0) : it->second;
}
void Material::setTextureOffset(std::string_view texture, Vec2 offset) {
    if (auto it = offsets_.find(texture); it != offsets_.end()) it->second = offset;
    else offsets_.emplace(RecycledString(texture), offset);
}

Visual::Visual() { visuals().push_back(this); }
Visual::~Visual() {
    // The call is unconditional, so the release must also accept cacheSlot_ at its start value
    // 0xFFFFFFFF.
    releaseDrawCacheSlot(cacheSlot_);
    unregister(visuals(), this);
}
const std::vector<Visual*>& Visual::all() { return visuals(); }

bool Effect::isPlaying() const { return isActiveAndEnabled() && (loop || time_ < duration); }

void Effect::restart() {
    time_ = 0;
    // The walk over the children is needed only when a finished play had hidden them.
    if (ended_) showVisuals(true);
}

void Effect::update() {
    time_ += Time::deltaTime();
    // fmod keeps the overshoot, so loops do not drift: with duration 1, a time of 2.3 becomes 0.3.
    // The duration check matters because fmod by zero gives NaN.
    if (loop && duration > 0 && time_ >= duration) time_ = std::fmod(time_, duration);
    // A spent one-shot left its picture standing over whatever it played on (the coin
    // plate over the car's body after a hit): its play is over, so is its look.
    if (!loop && !ended_ && time_ >= duration) showVisuals(false);
}

void Effect::showVisuals(bool on) {
    ended_ = !on;
    static std::vector<Visual*> looks;  // main thread only; kept so a play's end allocates nothing
    looks.clear();
    gameObject().getComponentsInChildren(looks, true);
    // Marks the visuals found at this moment; one attached later starts out showing until the next
    // call.
    for (Visual* v : looks) v->effectEnded_ = !on;
}

// ---- Animator ----------------------------------------------------------------------

Animator::State* Animator::find(std::string_view name) {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}
const Animator::State* Animator::find(std::string_view name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::addState(std::string_view name, float lengthSeconds, bool loop) {
    // The length must stay positive because advance divides by it.
    if (!finite(lengthSeconds) || lengthSeconds <= 0) {
        Log::warning("Animator state {} length {} is not positive; using 1", name, lengthSeconds);
        lengthSeconds = 1;
    }
    // Replacing a state changes its length and loop flag only; its events and the current position
    // stay.
    if (State* s = find(name)) {
        s->length = lengthSeconds;
        s->loop = loop;
        return;
    }
    states_.push_back({RecycledString(name), lengthSeconds, loop, {}});
    if (current_ < 0) current_ = 0;
}

void Animator::addEvent(std::string_view state, float normalizedTime, std::string_view handler) {
    State* s = find(state);
    if (!s) {
        Log::warning("Animator event {} names a missing state {}; ignored", handler, state);
        return;
    }
    // After every event at the same time or earlier: events at one time keep their order.
    const float at = clamp01(normalizedTime);
    // The list stays sorted by time. With events at 0.2, 0.5 and 0.5, a new one at 0.5 goes in
    // last.
    const auto after = std::upper_bound(s->events.begin(), s->events.end(), at,
                                        [](float t, const Event& e) { return t < e.at; });
    s->events.insert(after, Event{at, RecycledString(handler)});
}

void Animator::setHandler(std::string_view name, std::function<void()> fn, Component* owner) {
    Handler h;
    h.fn = std::move(fn);
    h.owner = owner;
    // Remembers that an owner was given: once the owner is gone the weak reference reads null,
    // just as it does for a handler that never had one.
    h.owned = owner != nullptr;
    if (auto it = handlers_.find(name); it != handlers_.end()) it->second = std::move(h);
    else handlers_.emplace(RecycledString(name), std::move(h));
}

void Animator::play(std::string_view state, float normalizedTime) {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == state) {
            current_ = static_cast<int>(i);
            normalized_ = finite(normalizedTime) ? std::max(0.f, normalizedTime) : 0.f;
            // Lets the next advance raise an event lying exactly at the start time, such as one at
            // 0.
            fromInclusive_ = true;
            // Tells a raiseBetween or advance still running further up the stack, when a handler
            // called this, that its remaining events no longer apply.
            ++playGeneration_;
            return;
        }
    }
    Log::info("Animator on {}: no state named {}", gameObject().name, state);
}

std::string_view Animator::currentState() const {
    return current_ < 0 ? std::string_view() : std::string_view(states_[static_cast<std::size_t>(current_)].name);
}

float Animator::firstClipLength() const { return states_.empty() ? 0.f : states_.front().length; }

float Animator::stateLength(std::string_view state) const {
    const State* s = find(state);
    return s ? s->length : 0.f;
}
bool Animator::hasState(std::string_view state) const { return find(state) != nullptr; }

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
    // A handler whose owner has died counts as missing. The log line appears once per event name
    // on this animator, while a registered but empty function is skipped silently.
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
        // The start is normally excluded and the end included, so touching frames share no event:
        // one at 0.5 is raised by the step 0.2 to 0.5 and not again by 0.5 to 0.8.
        const bool after = inclusiveFrom ? e.at >= from : e.at > from;
        if (after && e.at <= to) raise(e);
        if (playGeneration_ != gen) return;  // a handler jumped elsewhere: the rest is moot
    }
}

void Animator::advance(float dt) {
    // Written as !(dt > 0) so that NaN is refused too; a zero or negative speed therefore holds
    // the animation still.
    if (current_ < 0 || !(dt > 0) || !finite(dt)) return;
    const auto index = static_cast<std::size_t>(current_);
    const float length = states_[index].length;
    const float from = normalized_;
    float to = from + dt / length;
    const bool inclusive = fromInclusive_;
    // Cleared before any handler runs, so that a play() made by a handler can set it again.
    fromInclusive_ = false;
    // Taking a new number here also stops an outer advance when a handler calls advance itself.
    const std::uint64_t gen = ++playGeneration_;
    if (!states_[index].loop) {
        if (from >= 1) return;
        to = std::min(to, 1.f);
        // Stored before raising, or the position set by a handler's play() would be overwritten.
        normalized_ = to;
        raiseBetween(states_[index], from, to, inclusive);
        return;
    }
    // A looping state raises each event once per lap crossed (a long frame crosses
    // several; beyond a few they are dropped rather than stalling the frame).
    normalized_ = to - std::floor(to);
    // Positions here count laps. Going from 0.8 to 2.3 raises the events after 0.8 up to 1, then 0
    // to 1 inclusive, then 0 to 0.3, and leaves normalized_ at 0.3.
    float lap = std::floor(from);
    float localFrom = from - lap;
    bool inc = inclusive;
    for (int laps = 0; laps < 8; ++laps) {
        raiseBetween(states_[index], localFrom, std::min(1.f, to - lap), inc);
        if (playGeneration_ != gen) return;
        lap += 1;
        // Strictly greater, so landing exactly on a lap's end still raises the events at 0 of the
        // next lap; the following advance starts at 0 exclusively and does not repeat them.
        if (lap > to) break;
        localFrom = 0;
        inc = true;
    }
}

// ---- Projection and the draw list --------------------------------------------------

float focalLength(const Camera& cam) {
    // Half the height over the tangent of half the angle: for 60 degrees and a height of 1920 this
    // is 960 / tan(30), about 1663.
    return (kRefHeightShortest * 0.5f) / std::tan(glm::radians(cam.fieldOfView()) * 0.5f);
}

Projected projectPoint(const Camera& cam, const Vec3& world) {
    const Transform& t = cam.transform();
    // The inverse rotation brings the offset into the camera's own axes, where z is the depth
    // along its view.
    const Vec3 v = glm::inverse(t.rotation()) * (world - t.position());
    Projected p;
    p.depth = v.z;
    // Returns with only depth filled in, which also keeps the divisions below away from zero and
    // negative depths.
    if (v.z <= cam.nearClipPlane()) return p;
    const float f = focalLength(cam);
    p.x = kRefWidth * 0.5f + v.x / v.z * f;
    // Subtracted because world y points up and screen y down.
    p.y = Screen::refHeight() * 0.5f - v.y / v.z * f;
    // Tests depth only: a point beyond the screen's edges still counts as visible, and one past
    // the far plane still gets its x and y.
    p.visible = v.z <= cam.farClipPlane();
    return p;
}

}  // namespace lr
