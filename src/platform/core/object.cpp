#include "platform/core/object.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace lr {
namespace {

constexpr float kDeg = 3.14159265358979323846f / 180.f;

// For a unit quaternion q and -q are the same turn, so the sign of w is ignored. As w is the
// cosine of half the angle, the tolerance lets turns up to about 0.16 degrees pass as none.
bool nearlyIdentity(const Quat& q) { return std::abs(std::abs(q.w) - 1.f) < 1e-6f; }

float safeDiv(float a, float b) { return b == 0.f ? 0.f : a / b; }

// A pose that neither turns nor scales. Most are exactly the identity, which a test of
// the bits settles at once; the comparisons decide the rest (a zero of either sign).
const WorldPose kIdentity;

bool plain(const WorldPose& w) {
    if (std::memcmp(&w.rot, &kIdentity.rot, sizeof(Quat)) == 0 &&
        std::memcmp(&w.scale, &kIdentity.scale, sizeof(Vec3)) == 0)
        return true;
    return w.rot.w == 1.f && w.rot.x == 0.f && w.rot.y == 0.f && w.rot.z == 0.f && w.scale.x == 1.f &&
           w.scale.y == 1.f && w.scale.z == 1.f;
}

using TRS = WorldPose;

const TRS& worldTRS(const Transform* t) { return t->world(); }

// Undoes a fold in reverse order: move, turn, then scale. With no turn, a parent at x = 10 with
// scale 2 maps world x = 14 to local 2.
Vec3 inverseOf(const TRS& w, const Vec3& world) {
    const Vec3 d = glm::inverse(w.rot) * (world - w.pos);
    return {safeDiv(d.x, w.scale.x), safeDiv(d.y, w.scale.y), safeDiv(d.z, w.scale.z)};
}

}  // namespace

float wrapDegrees(float a) {
    if (!std::isfinite(a)) return 0.f;
    float r = std::fmod(a, 360.f);
    if (r < 0) r += 360.f;
    // A tiny negative angle can round up to exactly 360 in the line above; this brings it to 0 and
    // keeps the range half open. -90 simply becomes 270.
    if (r >= 360.f) r -= 360.f;
    return r;
}

Quat quatFromEuler(const Vec3& e) {
    // An axis turned by 0 is the identity, and most turns are about one axis (a spinning
    // pickup, a steering wheel): leaving it out saves its sine and product and changes
    // no value (at most the sign of a zero).
    Quat q(1, 0, 0, 0);
    // The products build Y * X * Z, and the rightmost factor acts on a vector first. eulerFromQuat
    // extracts in the same YXZ order, so the two must change together.
    if (e.y != 0) q = glm::angleAxis(e.y * kDeg, Vec3(0, 1, 0));
    if (e.x != 0) q = q * glm::angleAxis(e.x * kDeg, Vec3(1, 0, 0));
    if (e.z != 0) q = q * glm::angleAxis(e.z * kDeg, Vec3(0, 0, 1));
    return glm::normalize(q);
}

Vec3 eulerFromQuat(const Quat& q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    return {wrapDegrees(x / kDeg), wrapDegrees(y / kDeg), wrapDegrees(z / kDeg)};
}

// ---- Transform ----

Transform* Transform::parent() const {
    Object* p = owner_->parent();
    return p ? &p->transform : nullptr;
}

void Transform::dirtySubtree() {
    dirty_ = true;
    if (watchers_ != 0 && watchList_) watchList_->push_back(this);
    if (!cleanBelow_) return;
    cleanBelow_ = false;
    for (Object* c : owner_->children())
        if (!c->transform.dirty_) c->transform.dirtySubtree();
}

void Transform::unwatch() {
    if (watchers_ == 0) return;
    if (--watchers_ == 0 && watchList_) std::erase(*watchList_, this);
}

const WorldPose& Transform::refold() const {
    const Transform* par = parent();
    static const WorldPose kRoot;
    const WorldPose& above = par ? par->world() : kRoot;
    if (par) par->cleanBelow_ = true;
    // Most parents neither turn nor scale (the road, the pools, the scene roots): their
    // fold is a sum, equal to the full one but for the sign of a zero.
    if (plain(above)) {
        world_.pos = above.pos + localPos_;
        world_.rot = localRot_;
        world_.scale = localScale_;
    } else {
        world_.pos = above.pos + above.rot * (above.scale * localPos_);
        world_.rot = above.rot * localRot_;
        world_.scale = above.scale * localScale_;
    }
    stamp_ = ++stamps_;
    dirty_ = false;
    return world_;
}

// Out of line on purpose: inlined into callers that hold a pointer the compiler cannot
// prove non-null, the dirty test trips -Wnull-dereference there.
Vec3 Transform::position() const { return world().pos; }
Quat Transform::rotation() const { return world().rot; }
Vec3 Transform::lossyScale() const { return world().scale; }

void Transform::setPosition(const Vec3& p) {
    noteStepMove();
    const Transform* par = parent();
    Vec3 local = p;
    if (par) {
        const WorldPose& w = par->world();
        // Under a parent that neither turns nor scales (the usual case) the inverse is a
        // difference: the same value, without the quaternion's inverse and divisions.
        if (plain(w))
            local = p - w.pos;
        else
            local = inverseOf(w, p);
    }
    if (sameBits(localPos_, local)) return;
    localPos_ = local;
    changed();
}

void Transform::setLocalRotation(const Quat& q) {
    const Quat r = glm::normalize(q);
    const bool same = sameBits(localRot_, r);
    localRot_ = r;
    localEuler_ = eulerFromQuat(localRot_);
    if (!same) changed();
}

void Transform::setLocalEulerAngles(const Vec3& e) {
    const Quat r = quatFromEuler(e);
    const bool same = sameBits(localRot_, r);
    localEuler_ = e;
    localRot_ = r;
    if (!same) changed();
}

void Transform::setRotation(const Quat& q) {
    const Transform* par = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left. The stored
    // angles are then a read-back, which is why setEulerAngles avoids this path when the parent
    // does not turn.
    setLocalRotation(par ? glm::inverse(worldTRS(par).rot) * q : q);
}

Vec3 Transform::eulerAngles() const {
    const Transform* par = parent();
    if (!par || nearlyIdentity(worldTRS(par).rot)) return localEulerAngles();
    return eulerFromQuat(rotation());
}

void Transform::setEulerAngles(const Vec3& e) {
    const Transform* par = parent();
    if (!par || nearlyIdentity(worldTRS(par).rot)) {
        setLocalEulerAngles(e);
        return;
    }
    setRotation(quatFromEuler(e));
}

void Transform::translate(const Vec3& d, Space space) {
    if (space == Space::World) {
        setPosition(position() + d);
    } else {
        noteStepMove();
        localPos_ += localRot_ * d;
        changed();
    }
}

namespace {

// A spinning part adds the same turn every step (its speed times the fixed step), so
// the turns' quaternions are kept, a few of them, by the angles' bits.
Quat turnOf(const Vec3& e) {
    struct Kept {
        Vec3 e;
        Quat q;
    };
    thread_local std::array<Kept, 4> kept{};
    thread_local std::size_t used = 0;
    thread_local std::size_t next = 0;
    for (std::size_t i = 0; i < used; ++i)
        if (std::memcmp(&kept[i].e, &e, sizeof(Vec3)) == 0) return kept[i].q;
    Kept& k = kept[next];
    next = (next + 1) % kept.size();
    used = std::max(used, next == 0 ? kept.size() : next);
    k = {e, quatFromEuler(e)};
    return k.q;
}

}  // namespace

void Transform::rotate(const Vec3& e, Space space) {
    const Quat turn = turnOf(e);
    const Quat next = space == Space::Self ? localRot_ * turn : turn * localRot_;
    // Keep authored angles when simply adding them describes the same rotation
    // (turning about one axis, the common case); otherwise read them back.
    const Vec3 summed = localEuler_ + e;
    localRot_ = glm::normalize(next);
    if (std::abs(glm::dot(quatFromEuler(summed), localRot_)) > 0.999999f)
        localEuler_ = {wrapDegrees(summed.x), wrapDegrees(summed.y), wrapDegrees(summed.z)};
    else
        localEuler_ = eulerFromQuat(localRot_);
    changed();
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    const TRS w = worldTRS(this);
    return w.pos + w.rot * (w.scale * local);
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return inverseOf(worldTRS(this), world);
}

// ---- Component ----

std::uint32_t detail::componentClassId(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::uint32_t> ids;
    // The size is read before the insertion, so the first class gets 1 and 0 stays free for a
    // component not yet attached. A known class keeps its number, since entries are never removed.
    const auto [it, added] = ids.try_emplace(std::type_index(type), static_cast<std::uint32_t>(ids.size() + 1));
    return it->second;
}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform; }


void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already stored, so nothing is lost by returning: activation or the scope's close
    // reads it when it delivers the hooks that are still due.
    if (!owner_->activeInHierarchy_ || owner_->constructing_ || !awoken_) return;
    if (on) {
        if (!enableCalled_) {
            // Set before the call, so a hook that toggles the component again finds the state
            // current and onEnable is not delivered twice.
            enableCalled_ = true;
            onEnable();
        }
        Engine::current().startsPending_ = true;
    } else if (enableCalled_) {
        enableCalled_ = false;
        onDisable();
    }
}

RoutineId Component::startRoutine(Routine r) { return Engine::current().startRoutine(*this, std::move(r)); }
void Component::stopRoutine(RoutineId id) { Engine::current().stopRoutine(id); }
void Component::stopAllRoutines() { Engine::current().stopRoutinesOf(*this); }

// ---- Object ----

Object& Object::create(std::string_view name, Object* parent, bool active) {
    auto* o = new Object();
    o->name = name;
    o->activeSelf_ = active;
    o->parent_ = parent;
    if (parent) parent->children_.push_back(o);
    Engine& e = Engine::current();
    e.registerObject(o);
    // Set directly, with no hooks to run, because the object has no components yet. An object
    // created active under an inactive parent starts inactive in the hierarchy.
    o->activeInHierarchy_ = active && (!parent || parent->activeInHierarchy_);
    if (e.constructionDepth_ > 0) {
        o->constructing_ = true;
        e.pendingActivation_.push_back(o);
    }
    return *o;
}

Object::~Object() = default;

void Object::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    // typeid of the dereferenced pointer gives the most derived class, the key under which as()
    // remembers its answers.
    raw->classId_ = detail::componentClassId(typeid(*raw));
    raw->priority_ = raw->executionPriority();
    components_.push_back(std::move(c));
    Engine& e = Engine::current();
    e.registerComponent(raw);
    if (constructing_) return;  // the scope's close runs its hooks
    // The object is not under construction itself but a scope is open, so only this component
    // waits for the close.
    if (e.constructionDepth_ > 0) {
        e.pendingAwake_.push_back(raw);
        return;
    }
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->awake();
        // awake may have deactivated the object, disabled the component or already caused its
        // onEnable, so all three are tested afterwards.
        if (raw->enabled_ && activeInHierarchy_ && !raw->enableCalled_) {
            raw->enableCalled_ = true;
            raw->onEnable();
        }
        e.startsPending_ = true;
    }
}

void Object::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    propagateActive(!parent_ || parent_->activeInHierarchy_);
}

// The whole subtree takes its new state before any hook runs, so an enable hook sees its
// children active (and a disable hook sees them inactive), as components expect.
void Object::propagateActive(bool parentActive) {
    markActive(parentActive);
    runMarkedHooks();
}

void Object::markActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // A child's state depends on its parent's only through this value, so an unchanged object ends
    // the walk. A child switched off by itself stays off, with its whole subtree, when the parent
    // is activated.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    pendingHooks_ = now ? 1 : -1;
    // Routines stop during the marking walk, before any onDisable of this change runs.
    if (!now) Engine::current().stopRoutinesOfObject(*this);
    for (Object* c : children_) c->markActive(now);
}

void Object::runMarkedHooks() {
    // The mark is taken before any hook runs, so a nested walk started by a hook cannot deliver it
    // a second time.
    const std::int8_t pending = std::exchange(pendingHooks_, 0);
    if (pending == 0) return;  // unchanged here, so unchanged below
    // A hook earlier in this walk may have changed the state again; the later change ran
    // its own hooks, so only a mark that still matches the state is delivered.
    if (pending > 0 && activeInHierarchy_ && !constructing_) activateHooks();
    if (pending < 0 && !activeInHierarchy_ && !constructing_) deactivateHooks();
    // Index loop: a hook may add children.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->runMarkedHooks();
}

void Object::activateHooks() {
    // The size is read on each pass because a hook may add components, and the loop ends as soon
    // as a hook deactivates the object.
    for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component* c = components_[i].get();
        if (c->destroyPending_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
        if (c->enabled_ && !c->enableCalled_ && activeInHierarchy_) {
            c->enableCalled_ = true;
            c->onEnable();
        }
    }
    Engine::current().startsPending_ = true;
}

void Object::deactivateHooks() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Only a delivered onEnable is matched. enabled_ is left alone, so the next activation
        // enables the component again.
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->onDisable();
        }
    }
}

void Object::setParent(Object* p, bool worldPositionStays) {
    if (p == parent_) return;
    for (Object* a = p; a; a = a->parent_) {
        if (a == this) {
            Log::warning("setParent: '{}' cannot become a child of its own descendant '{}'", name, p->name);
            return;
        }
    }
    const Vec3 wPos = transform.position();
    const Quat wRot = transform.rotation();
    const Vec3 wEuler = transform.eulerAngles();
    const Vec3 wScale = transform.lossyScale();

    if (parent_) std::erase(parent_->children_, this);
    parent_ = p;
    if (p) p->children_.push_back(this);
    transform.linkChanged();

    if (worldPositionStays) {
        transform.setPosition(wPos);
        transform.setRotation(wRot);
        if (!p || nearlyIdentity(p->transform.rotation())) transform.setLocalEulerAngles(wEuler);
        const Vec3 ps = p ? p->transform.lossyScale() : Vec3(1);
        // A zero parent scale cannot be undone; keep the local scale rather than divide.
        transform.setLocalScale({ps.x == 0 ? transform.localScale().x : wScale.x / ps.x,
                                 ps.y == 0 ? transform.localScale().y : wScale.y / ps.y,
                                 ps.z == 0 ? transform.localScale().z : wScale.z / ps.z});
    }
    propagateActive(!p || p->activeInHierarchy_);
}

Object* Object::find(std::string_view childName) const {
    for (Object* c : children_) {
        if (c->name == childName) return c;
        if (Object* f = c->find(childName)) return f;
    }
    return nullptr;
}

void Object::destroy(float delaySeconds) {
    Engine& e = Engine::current();
    if (delaySeconds > 0) {
        // Held weakly because the object may die by other means before the delay runs out.
        e.delayed_.push_back({Weak<Object>(this), e.frameTime() + delaySeconds});
        return;
    }
    e.markDestroy(*this);
}

void Object::dontDestroyOnLoad() {
    if (parent_) {
        Log::warning("dontDestroyOnLoad only works for root objects ('{}' has a parent); keeping its root", name);
        root().persistentRoot_ = true;
        return;
    }
    persistentRoot_ = true;
}

bool Object::persistent() const {
    const Object* o = this;
    while (o->parent_) o = o->parent_;
    // Only the root's flag counts, so an object moved under another root takes on that root's
    // persistence.
    return o->persistentRoot_;
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

std::string Object::path() const {
    std::string segment(name);
    int k = 0;
    if (parent_) {
        for (Object* s : parent_->children_) {
            if (s == this) break;
            if (s->name == name) ++k;
        }
    } else {
        for (Object* s : Engine::current().objects()) {
            if (s == this) break;
            if (s && !s->parent_ && s->name == name && s->persistentRoot_ == persistentRoot_) ++k;
        }
    }
    if (k > 0) {
        // Appended piece by piece: g++ 12 at -O3 reads "[" + to_string(k) as a copy of
        // unbounded length (a false stringop-overflow) and fails the -Werror build.
        segment += '[';
        segment += std::to_string(k);
        segment += ']';
    }
    return parent_ ? parent_->path() + "/" + segment : segment;
}

// ---- ConstructionScope ----

ConstructionScope::ConstructionScope() { ++Engine::current().constructionDepth_; }

ConstructionScope::~ConstructionScope() {
    Engine& e = Engine::current();
    if (--e.constructionDepth_ > 0) return;
    // Hooks may open new scopes and create more objects; drain until quiet.
    std::vector<Object*> objs;
    std::vector<Component*> comps;
    // Reuses the capacity of earlier drains. A hook can open and close a scope during this drain,
    // and that nested drain takes lists of its own.
    if (!e.spareObjectLists_.empty()) {
        objs.swap(e.spareObjectLists_.back());
        e.spareObjectLists_.pop_back();
    }
    if (!e.spareComponentLists_.empty()) {
        comps.swap(e.spareComponentLists_.back());
        e.spareComponentLists_.pop_back();
    }
    while (!e.pendingActivation_.empty() || !e.pendingAwake_.empty()) {
        objs.clear();
        // Swapping empties the engine's queue, so objects created by hooks gather there for the
        // next pass and do not disturb the loops over this batch.
        objs.swap(e.pendingActivation_);
        // Cleared for the whole batch before any hook runs, so a hook that looks at another object
        // of the batch does not find it still under construction.
        for (Object* o : objs) o->constructing_ = false;
        for (Object* o : objs)
            if (o->activeInHierarchy_ && !o->destroyPending_) o->activateHooks();
        comps.clear();
        comps.swap(e.pendingAwake_);
        for (Component* c : comps) {
            Object& o = c->gameObject();
            if (!o.activeInHierarchy_ || c->destroyPending_) continue;
            // The component may have been awakened already, by an activation of its object since
            // it was queued; the flags keep each hook from running twice.
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
            if (c->enabled_ && !c->enableCalled_ && o.activeInHierarchy_) {
                c->enableCalled_ = true;
                c->onEnable();
            }
        }
        e.startsPending_ = true;
    }
    // Emptied before they go back, so the spares keep their capacity but no pointers to objects
    // that may die.
    objs.clear();
    comps.clear();
    e.spareObjectLists_.push_back(std::move(objs));
    e.spareComponentLists_.push_back(std::move(comps));
}

}  // namespace lr
