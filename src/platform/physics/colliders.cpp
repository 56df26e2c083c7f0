// The collider and rigid body components: validated settings and registration with
// the world, which follows the enable and disable hooks.
#include "platform/core/log.h"
#include "platform/physics/physics.h"

#include <cmath>

namespace lr {
namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// NaN fails the >= 0 comparison and so takes the warning path along with negatives and infinities.
float nonNegative(float v, const Component& owner, const char* what) {
    if (v >= 0 && std::isfinite(v)) return v;
    Log::warning("{} on '{}' is {}; using 0", what, owner.gameObject().name, v);
    return 0;
}

}  // namespace

// ---- Collider ----

void Collider::setCenter(const Vec3& c) {
    // One bad component discards the whole vector, so the centre never mixes old and new values.
    if (!finite(c)) {
        Log::warning("Collider center on '{}' is ({}, {}, {}); using (0, 0, 0)", gameObject().name, c.x, c.y, c.z);
        center_ = Vec3(0);
        shapeChanged();
        return;
    }
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    // With contactId_ at 0 the world is not notified; the new values simply stay in the fields.
    if (contactId_ == 0) return;
    if (auto* w = Engine::current().findSystem<PhysicsWorld>()) w->shapeChanged(*this);
}

// Searches from the collider's own object upward, and the nearest active, enabled body wins. A
// disabled body does not end the search. A traffic car's "BackCollision" box has no body of its
// own, so it resolves to the car's while that one is enabled.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Object* o = &gameObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::onEnable() { Engine::current().system<PhysicsWorld>().addCollider(*this); }

void Collider::onDisable() {
    if (auto* w = Engine::current().findSystem<PhysicsWorld>()) w->removeCollider(*this);
}

// If the disable hook has already run, this asks for removal a second time, so removeCollider has
// to accept a collider it no longer holds.
void Collider::onDestroy() { onDisable(); }

SphereCollider::SphereCollider(float radius, bool trigger) : Collider(false) {
    // Writing the test as !(radius >= 0) rather than radius < 0 also catches NaN.
    if (!(radius >= 0) || !std::isfinite(radius)) {
        Log::warning("SphereCollider radius {} given at creation; using 0", radius);
        radius = 0;
    }
    radius_ = radius;
    setTrigger(trigger);
}


BoxCollider::BoxCollider(const Vec3& size, bool trigger) : Collider(true) {
    // One bad side empties the whole box here, whereas setSize() replaces only the bad side: (2,
    // -1, 4) gives (0, 0, 0) at creation but (2, 0, 4) through the setter.
    if (!(size.x >= 0 && size.y >= 0 && size.z >= 0) || !finite(size)) {
        Log::warning("BoxCollider size ({}, {}, {}) given at creation; using (0, 0, 0)", size.x, size.y, size.z);
        size_ = Vec3(0);
    } else {
        size_ = size;
    }
    setTrigger(trigger);
}

void BoxCollider::setSize(const Vec3& s) {
    size_ = {nonNegative(s.x, *this, "BoxCollider size x"), nonNegative(s.y, *this, "BoxCollider size y"),
             nonNegative(s.z, *this, "BoxCollider size z")};
    shapeChanged();
}

// ---- Rigidbody ----

void Rigidbody::setDrag(float d) { drag_ = nonNegative(d, *this, "Rigidbody drag"); }

void Rigidbody::setVelocity(const Vec3& v) {
    // A bad velocity stops the body rather than leaving it at its old speed, and keeps NaN from
    // reaching later position sums.
    if (!finite(v)) {
        Log::warning("Rigidbody velocity on '{}' is ({}, {}, {}); using (0, 0, 0)", gameObject().name, v.x, v.y, v.z);
        velocity_ = Vec3(0);
        return;
    }
    velocity_ = v;
}

// Only records a target and leaves the transform alone. A second call before the target is
// consumed replaces the first, while a rejected one leaves an earlier target pending.
void Rigidbody::movePosition(const Vec3& p) {
    if (!finite(p)) {
        Log::warning("Rigidbody movePosition on '{}' is ({}, {}, {}); ignored", gameObject().name, p.x, p.y, p.z);
        return;
    }
    pendingMove_ = p;
    hasMove_ = true;
}

void Rigidbody::onEnable() { Engine::current().system<PhysicsWorld>().addBody(*this); }

void Rigidbody::onDisable() {
    // Drops a move still waiting, so re-enabling the body later cannot jump it to an outdated
    // target.
    hasMove_ = false;
    if (auto* w = Engine::current().findSystem<PhysicsWorld>()) w->removeBody(*this);
}

void Rigidbody::onDestroy() { onDisable(); }

}  // namespace lr
