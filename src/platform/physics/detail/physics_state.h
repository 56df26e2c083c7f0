#pragma once
// What PhysicsWorld keeps between steps. Every vector is reused, so a warm step
// allocates nothing.
#include "platform/physics/detail/shapes.h"
#include "platform/physics/physics.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace lr::detail {

// A pair overlapping at the end of a step, named by the colliders' registration ids:
// a collider that was disabled and enabled again has a new id, so its old pairs can
// never match and simply lapse.
struct ContactRecord {
    std::uint64_t idA = 0;
    std::uint64_t idB = 0;
    Weak<Collider> a;
    Weak<Collider> b;
    bool solid = false;
};

enum class ContactEventKind : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter };

struct ContactEvent {
    ContactEventKind kind = ContactEventKind::TriggerEnter;
    std::uint64_t idA = 0;
    std::uint64_t idB = 0;
    Weak<Collider> a;
    Weak<Collider> b;
    Weak<Rigidbody> bodyA;
    Weak<Rigidbody> bodyB;
};

struct PhysicsState {
    std::uint64_t nextId = 1;
    std::vector<Collider*> colliders;  // registered; ascending ids, so registration order
    std::vector<Rigidbody*> bodies;    // registered, in registration order
    std::vector<std::pair<const Object*, Rigidbody*>> bodyIndex;  // by object address
    bool bodyIndexDirty = false;

    std::vector<Proxy> proxies;             // this step's colliders with a usable shape
    std::vector<Collider*> proxyCollider;   // parallel to proxies
    std::vector<Rigidbody*> proxyBody;      // parallel to proxies
    SweepAndPrune sweep;
    std::vector<IndexPair> pairs;

    std::vector<ContactRecord> contacts;  // sorted by (idA, idB)
    std::vector<ContactRecord> next;
    std::vector<ContactEvent> events;
};

}  // namespace lr::detail
