#pragma once
// Scene objects, their transforms and components, and the lifecycle hooks.
//
// Lifecycle (enforced by Engine):
//  - awake: once, when the object is first active in the hierarchy (at creation if
//    created active, else at its first activation); then onEnable.
//  - onEnable / onDisable: at every activation / deactivation in the hierarchy, and
//    when the component itself is enabled / disabled; onDisable also at unload.
//  - start: once, before the component's first fixedUpdate or update.
//  - each frame: update, then routines and tweens advance, then lateUpdate.
//  - each physics step: fixedUpdate, then contacts (onTriggerEnter, onCollisionEnter).
//  - onDestroy: at the end of the frame the object (or component) was destroyed in.
//  Order between components is (executionPriority, creation order).
//  Objects created inside a ConstructionScope get their awake/onEnable when the
//  outermost scope closes, so a factory can add every component first.
#include "platform/core/handle.h"
#include "platform/core/recycler.h"
#include "platform/core/routine.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace lr {

class Object;
class Component;
class Collider;
struct Collision;
class Engine;

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

/// Euler angles in degrees, applied z, then x, then y.
Quat quatFromEuler(const Vec3& degrees);
/// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 eulerFromQuat(const Quat& q);
/// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float a);

enum class Space { Self, World };

/// A world position, rotation and scale, folded from the root down.
struct WorldPose {
    Vec3 pos{0};
    Quat rot{1, 0, 0, 0};
    Vec3 scale{1};
};

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(const Vec3& p) {
        noteStepMove();
        if (sameBits(localPos_, p)) return;
        localPos_ = p;
        changed();
    }
    Vec3 position() const;
    void setPosition(const Vec3& p);

    Quat localRotation() const { return localRot_; }
    void setLocalRotation(const Quat& q);
    /// The authored local Euler angles (degrees), not a read-back from the quaternion.
    Vec3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(const Vec3& e);
    Quat rotation() const;
    void setRotation(const Quat& q);
    /// World Euler angles; equal to the authored local angles when no ancestor rotates.
    Vec3 eulerAngles() const;
    void setEulerAngles(const Vec3& e);

    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        if (sameBits(localScale_, s)) return;
        localScale_ = s;
        changed();
    }
    /// Product of the scales down the chain.
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    /// Moves by d, in the object's own axes (Self) or the world's.
    void translate(const Vec3& d, Space space = Space::Self);
    /// Adds Euler degrees to the authored angles (Self) or pre-multiplies (World).
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    Vec3 transformPoint(const Vec3& local) const;
    /// World to local; a zero scale on any axis maps that axis to 0, never NaN.
    Vec3 inverseTransformPoint(const Vec3& world) const;

    /// World position, rotation and scale at once (one fold instead of three). The
    /// reference stays valid while the transform lives; it changes in place.
    const WorldPose& world() const { return dirty_ ? refold() : world_; }
    /// Changes whenever world() does (and sometimes when a change left it the same).
    std::uint64_t worldStamp() const {
        world();
        return stamp_;
    }

    Object& gameObject() const { return *owner_; }
    Transform* parent() const;

    // Watching: a watched transform is listed in the watch list (if one is set) every time
    // its world pose goes stale, i.e. when it or an ancestor changes after the pose was
    // last read. A reader that reads every watched pose after draining the list sees each
    // change, and needs to look at nothing else (the physics world re-reads only the
    // colliders that moved). Counted, as one object may carry several watchers.
    void watch() { ++watchers_; }
    /// Drops one watch; the last one also takes the transform off the list.
    void unwatch();
    static void setWatchList(std::vector<Transform*>* list) { watchList_ = list; }
    static std::vector<Transform*>* watchList() { return watchList_; }
    /// Moves on whenever an existing object gets another parent (re-parented, or
    /// detached by a destroy); while it stands, every chain of parents stands.
    static std::uint64_t linkChanges() { return links_; }

private:
    friend class Object;
    friend class Engine;
    // Drawn poses: while the engine runs a frame's last physics step, the first move of
    // each transform keeps where it was, so a frame drawn between steps can put it part
    // of the way (Engine::drawnOffset). A test and a number when not recording.
    void noteStepMove() {
        if (stepRecording_ && moveSerial_ != stepSerial_) beginStepMove();
    }
    void beginStepMove();
    static inline bool stepRecording_ = false;
    static inline std::uint64_t stepSerial_ = 0;  // the step being recorded
    Vec3 stepFrom_{0};
    Vec3 stepTo_{0};
    std::uint64_t moveSerial_ = 0;  // the step stepFrom_ and stepTo_ are of

    // A set that leaves the numbers as they were (a tween holding a value, a follower
    // that stands still) changes no pose: nothing below it is marked, no watcher told.
    template <class T>
    static bool sameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    // A transform whose world pose may be stale is dirty, and every transform below a
    // dirty one is dirty too. So a change marks only the part of the subtree that was
    // read since the last change (the rest is dirty already), a read of a clean pose
    // costs one test, and a dirty one folds from its parent's pose: the same fold,
    // root down, whoever asks first.
    void changed() {
        if (!dirty_) dirtySubtree();
    }
    // The parent link changed (re-parented, or detached by a destroy).
    void linkChanged() {
        ++links_;
        changed();
    }
    void dirtySubtree();
    const WorldPose& refold() const;

    static inline std::vector<Transform*>* watchList_ = nullptr;
    static inline std::uint64_t stamps_ = 0;  // hands out pose stamps
    static inline std::uint64_t links_ = 0;
    Object* owner_;
    Vec3 localPos_{0};
    Quat localRot_{1, 0, 0, 0};
    Vec3 localEuler_{0};
    Vec3 localScale_{1};
    mutable WorldPose world_;
    mutable std::uint64_t stamp_ = 0;  // the fold world_ holds; 0: never folded
    mutable bool dirty_ = true;
    // Some child may be clean. Only those need marking, and most children (the road's
    // paint under each piece) are never read headless, so a mark skips them all.
    mutable bool cleanBelow_ = false;
    std::uint16_t watchers_ = 0;
};

namespace detail {
/// A dense number for a component class, from 1, the same for the process's lifetime.
std::uint32_t componentClassId(const std::type_info& type);

// What getComponent<T> learned about each component class: 0 not asked yet, 1 not a
// T, 2 a T. A dynamic_cast that fails walks the whole class graph comparing type
// names, and most of getComponent's casts fail, so each (class, T) is asked once.
template <class T>
inline std::vector<std::uint8_t> componentIsA;
}  // namespace detail

class Component : public Entity {
public:
    Component() = default;
    ~Component() override;

    Object& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    template <class T>
    T* getComponent() const;

    /// Lower runs first among components of any object; ties keep creation order.
    virtual int executionPriority() const { return 0; }

    // The engine never calls the frame's three per-component hooks of a class that does
    // not declare them (addComponent sees that from the class itself): most components
    // have none, and the calls were a large part of a frame. The bodies here do nothing,
    // so an override may call them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*c*/) {}

    /// Starts a routine on this host; does nothing (and logs) if the host object is
    /// inactive. Runs it at once up to its first wait.
    RoutineId startRoutine(Routine r);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    /// The class name the developer panel and driver show; set by registration.
    virtual std::string_view typeName() const { return "Component"; }

    /// This component as a T, or null; what dynamic_cast answers, remembered per class.
    template <class T>
    T* as() {
        if constexpr (std::is_same_v<T, Component>) {
            return this;
        } else {
            auto& known = detail::componentIsA<T>;
            if (classId_ < known.size() && known[classId_] != 0) {
                if (known[classId_] == 1) return nullptr;
                if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(this);
                else return dynamic_cast<T*>(this);
            }
            T* t = dynamic_cast<T*>(this);
            if (classId_ != 0) {
                if (classId_ >= known.size()) known.resize(classId_ + 1, 0);
                known[classId_] = t ? 2 : 1;
            }
            return t;
        }
    }

private:
    friend class Object;
    friend class Engine;
    friend class ConstructionScope;
    static constexpr std::uint8_t kNoUpdate = 1, kNoLateUpdate = 2, kNoFixedUpdate = 4;
    Object* owner_ = nullptr;
    std::uint64_t seq_ = 0;
    std::uint32_t classId_ = 0;  // set when attached; 0 asks dynamic_cast every time
    std::uint8_t emptyHooks_ = 0;
    int priority_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable delivered and not yet matched by onDisable
    bool destroyPending_ = false;
    bool freeing_ = false;  // its object is being freed: the engine drops it from its lists
};

class Object final : public Entity {
public:
    /// Creates an object (active by default) at the end of parent's children; its
    /// transform is local to the parent.
    static Object& create(std::string_view name, Object* parent = nullptr, bool active = true);
    ~Object() override;

    /// In recycled storage, as the object is: it compares with any string or view, and
    /// std::string(name) copies it out.
    RecycledString name;
    std::string tag = "Untagged";
    Transform transform{*this};

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    Object* parent() const { return parent_; }
    const RecycledVector<Object*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Object* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    /// Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void setParent(Object* p, bool worldPositionStays = true);
    /// First descendant (depth-first, in child order) with the name, or null.
    Object* find(std::string_view childName) const;

    template <class T, class... A>
    T& addComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *owned;
        owned->emptyHooks_ = emptyHooksOf<T>();
        attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = c->template as<T>(); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = c->template as<T>(); t && !c->destroyPending_) out.push_back(t);
        for (auto* ch : children_) ch->getComponentsInChildren(out, includeInactive);
    }
    const RecycledVector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Destroys at the end of this frame, or after delay seconds of scaled time.
    /// Children die with their parent.
    void destroy(float delaySeconds = 0);
    bool destroyPending() const { return destroyPending_; }
    /// Keeps this root object (and its children) across scene loads.
    void dontDestroyOnLoad();
    bool persistent() const;
    Object& root();
    std::uint64_t creationOrder() const { return seq_; }
    /// The path of names from the root, joined by "/", with "[k]" among same-named siblings.
    std::string path() const;

private:
    friend class Engine;
    friend class Component;
    friend class ConstructionScope;
    Object() = default;
    void attach(std::unique_ptr<Component> c);
    // A hook T leaves as Component's own: name lookup from T finds Component's
    // declaration. One that T or a class between declares, private or protected
    // included (taking its address then fails), has a body and is called.
    template <class T>
    static constexpr std::uint8_t emptyHooksOf() {
        using Hook = void (Component::*)();
        std::uint8_t empty = 0;
        if constexpr (requires { requires std::is_same_v<decltype(&T::update), Hook>; })
            empty |= Component::kNoUpdate;
        if constexpr (requires { requires std::is_same_v<decltype(&T::lateUpdate), Hook>; })
            empty |= Component::kNoLateUpdate;
        if constexpr (requires { requires std::is_same_v<decltype(&T::fixedUpdate), Hook>; })
            empty |= Component::kNoFixedUpdate;
        return empty;
    }
    void propagateActive(bool parentActive);
    void markActive(bool parentActive);
    void runMarkedHooks();
    void activateHooks();
    void deactivateHooks();

    Object* parent_ = nullptr;
    RecycledVector<Object*> children_;
    RecycledVector<std::unique_ptr<Component>> components_;
    std::uint64_t seq_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool constructing_ = false;
    bool persistentRoot_ = false;
    bool destroyPending_ = false;
    bool freeing_ = false;  // being freed: the engine drops it from its lists in one pass
    std::int8_t pendingHooks_ = 0;  // +1 enable, -1 disable: set for a whole subtree first
};

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

// Asked of every component the draw list and the contact delivery look at: inlined.
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy_ && !owner_->constructing_;
}

/// While one is open, new objects hold back their awake/onEnable until the outermost
/// scope closes; scene builders and template factories open one.
class ConstructionScope {
public:
    ConstructionScope();
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

// Reaching another controller. A controller publishes itself in its class-wide reference
// (`instance`; `Instance` for the ad facade) at awake and clears it at onDestroy, with the
// two helpers below. Game code reaches another controller only through that reference,
// read where it is used and tested there, because the other one may belong to a scene
// that is not loaded:
//     if (AdsManager* ads = AdsManager::Instance) ads->ShowRewardedAd();
// Nothing searches the scene for a controller. A reference the scene hands over (a pool,
// a panel) is a Weak<> field that the builder sets.

/// Publishes a controller in its class-wide reference.
template <class T>
void publishInstance(T*& slot, T* self) {
    slot = self;
}
/// Clears a class-wide reference on destroy, only if it still names this object.
template <class T>
void unpublishInstance(T*& slot, const T* self) {
    if (slot == self) slot = nullptr;
}

}  // namespace lr
