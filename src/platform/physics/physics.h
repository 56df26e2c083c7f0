#pragma once
// Colliders, trigger volumes and rigid bodies, and the world that steps them.
//
// Contacts (found once per physics step, after every component's fixedUpdate):
//  - A pair of overlapping colliders is a trigger pair when either side is a trigger,
//    else a solid pair. A trigger pair raises onTriggerEnter once when the overlap
//    begins and onTriggerExit when it ends; a solid pair raises onCollisionEnter once.
//    Colliders need no rigid body to take part; there is no physical response (solid
//    contacts are reported, never pushed apart).
//  - Each side's event reaches every active, enabled component of the collider's own
//    object and, when the collider's rigid body sits on an ancestor, of that object too.
//  - Colliders of one object, or of one rigid body, never pair with each other. A child
//    that must sense its own parent body (a police car riding under the car) needs its
//    own Rigidbody (kinematic).
//  - Only active, enabled colliders take part. Deactivating or disabling a collider
//    forgets its overlaps without an exit, so enabling it again inside a volume raises a
//    new enter. A collider of zero size (zero scale, zero radius) touches nothing.
//  - Events are collected during detection and delivered after it, in a fixed order (by
//    when the colliders were enabled), whichever broadphase found them. A handler may
//    switch, move or destroy anything: later events re-check both colliders.
//  - Touching is not overlapping (strict tests); solid contacts have no exit event.
//
// Bodies (each step, in enable order, before contacts): non-kinematic ones take
// v += gravity x dt (if useGravity), v *= 1 / (1 + drag x dt), x += v x dt; then any
// pending movePosition puts the body where it was asked, kinematic or not.
//
// Shapes: spheres (radius x the largest axis of the lossy scale) and boxes (size x lossy
// scale, oriented by the world rotation; exact oriented-box tests by separating axes).
#include "platform/core/engine.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lr {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on) { trigger_ = on; }
    /// Shape centre in the object's own (scaled, rotated) frame.
    Vec3 center() const { return center_; }
    void setCenter(const Vec3& c);
    /// The nearest active, enabled Rigidbody on this object or an ancestor, or null.
    Rigidbody* attachedRigidbody() const;
    /// The tag of this collider's own object.
    const std::string& tag() const { return gameObject().tag; }
    bool compareTag(std::string_view t) const { return gameObject().tag == t; }
    std::string_view name() const { return gameObject().name; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    explicit Collider(bool box) : box_(box) {}

private:
    friend class PhysicsWorld;
    friend class BoxCollider;
    void shapeChanged();
    Vec3 center_{0};
    bool box_;
    std::uint64_t contactId_ = 0;  // non-zero while registered; new at every enable
    std::uint32_t index_ = 0;      // in the world's registration-ordered lists, while registered
    bool trigger_ = false;
    bool warnedBadPose_ = false;
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(false) {}
    explicit SphereCollider(float radius, bool trigger = false);
    /// Radius in the object's own units; negative or non-finite values are logged and
    /// replaced by 0.
    float radius() const { return radius_; }
    std::string_view typeName() const override { return "SphereCollider"; }

private:
    float radius_ = 0.5f;
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(true) {}
    explicit BoxCollider(const Vec3& size, bool trigger = false);
    /// Full edge lengths in the object's own units; bad values are logged, replaced by 0.
    Vec3 size() const { return size_; }
    void setSize(const Vec3& s);
    std::string_view typeName() const override { return "BoxCollider"; }

private:
    Vec3 size_{1};
};

class Rigidbody final : public Component {
public:
    bool isKinematic() const { return kinematic_; }
    /// A kinematic body ignores its velocity, drag and gravity; movePosition still moves it.
    void setKinematic(bool on) { kinematic_ = on; }
    /// Per second; each step velocity *= 1 / (1 + drag x step). Negative is logged, 0 used.
    float drag() const { return drag_; }
    void setDrag(float d);
    /// World units per second.
    Vec3 velocity() const { return velocity_; }
    void setVelocity(const Vec3& v);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on) { useGravity_ = on; }
    /// World position now (the transform's).
    Vec3 position() const { return transform().position(); }
    /// Moves to the world position p at the next physics step, before contacts are found.
    void movePosition(const Vec3& p);
    bool hasPendingMove() const { return hasMove_; }
    std::string_view typeName() const override { return "Rigidbody"; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    Vec3 velocity_{0};
    Vec3 pendingMove_{0};
    float drag_ = 0;
    bool kinematic_ = false;
    bool useGravity_ = false;
    bool hasMove_ = false;
};

/// What onCollisionEnter receives: the other side. Valid during the call only.
struct Collision {
    Collider* collider = nullptr;
    Object* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
};

enum class Broadphase {
    SweepAndPrune,  // sorted along z, the road's axis
    BruteForce,     // every pair; the reference the other must match
};

/// Two colliders that overlap, the earlier enabled one first.
struct ColliderPair {
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool operator==(const ColliderPair&) const = default;
};

namespace detail {
struct PhysicsState;
struct PoseCache;
}

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void setBroadphase(Broadphase b) { broadphase_ = b; }
    Broadphase broadphase() const { return broadphase_; }
    /// World units per second squared, for bodies with useGravity.
    Vec3 gravity{0, -9.81f, 0};

    /// Integrates bodies, applies move-positions, then finds and delivers contacts.
    /// The engine calls it once per physics step (0.02 s).
    void fixedStep() override;

    /// Pairs overlapping at the current transforms, sorted; raises no event (tools, tests).
    void queryPairs(std::vector<ColliderPair>& out);
    /// Active colliders overlapping the sphere (world units) at the current transforms,
    /// triggers included, in the order they were enabled. out is cleared first.
    void overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out);
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    /// Pairs overlapping at the end of the last step (trigger and solid).
    std::size_t contactCount() const;

    // Registration, driven by the components' enable and disable hooks.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    /// A registered collider's centre or size changed: its shape is read again.
    void shapeChanged(Collider& c);

private:
    void integrate();
    void gather();
    void reshape(Collider& c, detail::PoseCache& k, const Vec3& size, const WorldPose& w, std::uint64_t stamp);
    bool gatherOne(std::size_t ci, bool rebuild);
    void findPairs();
    void diffContacts();
    void deliver();
    Rigidbody* bodyOf(const Object& o);

    Broadphase broadphase_ = Broadphase::SweepAndPrune;
    std::unique_ptr<detail::PhysicsState> s_;
};

}  // namespace lr
