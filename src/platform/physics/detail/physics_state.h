#pragma once
// What PhysicsWorld keeps between steps. Every vector is reused, so a warm step
// allocates nothing.
#include "platform/physics/detail/shapes.h"
#include "platform/core/recycler.h"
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

// What a collider's shape was made from at the last gather: its object's world pose
// (named by the transform's stamp), its shape's own numbers and the body index it was
// looked up in. While all of them are the same, the shape comes out the same, and most
// colliders (parked pickups, the car's parts between moves) do not move.
struct PoseCache {
    // The objects from the collider's own up to its root: the body depends on them only.
    // They are compared again only when some parent link changed since (links).
    RecycledVector<const Object*> chain;
    std::uint64_t links = 0;
    std::uint64_t stamp = 0;
    Vec3 center{0};
    Vec3 size{0};  // a box's size, or a sphere's radius in x
    std::uint64_t bodyGeneration = 0;
    bool valid = false;
    bool usable = false;  // the shape had a finite pose and some volume
    Proxy proxy;
    Rigidbody* body = nullptr;  // the proxy's body, typed
    // A shape that only moved keeps its axes and extent: the world rotation and scale
    // it was made with, and the bounds' unpadded half size.
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    Vec3 extent{0};
    bool empty = true;  // the shape has no volume; a move keeps that
    std::uint32_t slot = 0;  // index in PhysicsState::proxies while usable
};

struct PhysicsState {
    std::uint64_t nextId = 1;
    std::vector<Collider*> colliders;  // registered; ascending ids, so registration order
    std::vector<Rigidbody*> bodies;    // registered, in registration order
    std::vector<std::pair<const Object*, Rigidbody*>> bodyIndex;  // by object address
    bool bodyIndexDirty = false;
    std::uint64_t bodyGeneration = 1;  // moves on whenever the set of bodies changes
    std::vector<PoseCache> poses;      // parallel to colliders
    std::vector<RecycledVector<const Object*>> spareChains;  // from removed colliders, for new ones

    // The watched transforms of the registered colliders whose world pose went stale since
    // the last gather (the transform lists them): a gather re-reads only their colliders,
    // unless everything must be read again (the proxies or the set of bodies changed).
    std::vector<Transform*> moved;
    std::vector<std::uint32_t> movedColliders;  // their indices, sorted: gather's own list
    std::uint64_t gatheredGeneration = 0;       // bodyGeneration at the last gather

    // The colliders with a usable shape, in registration order. Rebuilt only when that
    // set changes; a moved collider's entry is written in place.
    bool proxiesDirty = true;
    std::vector<Proxy> proxies;
    std::vector<Collider*> proxyCollider;   // parallel to proxies
    std::vector<Rigidbody*> proxyBody;      // parallel to proxies
    SweepAndPrune sweep;
    std::vector<IndexPair> pairs;
    // What changed in proxies since the last sweep: the slots whose entry differs (each
    // once, flagged in slotChanged), or everything (pairsStale: renumbered, or the pairs
    // were found otherwise).
    bool pairsStale = true;
    std::vector<std::uint32_t> changedSlots;
    std::vector<std::uint8_t> slotChanged;

    std::vector<ContactRecord> contacts;  // sorted by (idA, idB)
    std::vector<ContactRecord> next;
    std::vector<ContactEvent> events;
};

}  // namespace lr::detail
