// The physics step: bodies move, shapes are gathered, pairs found and compared with
// the last step's, and the resulting events delivered once detection is over.
#include "platform/core/log.h"
#include "platform/physics/detail/physics_state.h"
#include "platform/physics/physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <functional>

namespace lr {
namespace {

using detail::ContactEvent;
using detail::ContactEventKind;
using detail::ContactRecord;

bool keyLess(std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
    return a1 != a2 ? a1 < a2 : b1 < b2;
}

// Hands one side's event to every active, enabled component of obj. Handlers may
// add components, deactivate objects or (through a flush) free them; every use is
// re-checked through the handles.
template <class F>
void sendTo(const Weak<Object>& obj, const Weak<Collider>& other, F&& call) {
    for (std::size_t i = 0;; ++i) {
        Object* o = obj.get();
        if (!o || !other || i >= o->components().size()) return;
        Component* c = o->components()[i].get();
        if (c->isActiveAndEnabled()) call(*c);
    }
}

}  // namespace

PhysicsWorld::PhysicsWorld() : s_(std::make_unique<detail::PhysicsState>()) { Transform::setWatchList(&s_->moved); }

PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : s_->colliders) {
        c->contactId_ = 0;
        c->transform().unwatch();
    }
    if (Transform::watchList() == &s_->moved) Transform::setWatchList(nullptr);
}

std::size_t PhysicsWorld::colliderCount() const { return s_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return s_->bodies.size(); }
std::size_t PhysicsWorld::contactCount() const { return s_->contacts.size(); }

// ---- Registration ----

void PhysicsWorld::addCollider(Collider& c) {
    if (c.contactId_ != 0) return;
    c.contactId_ = s_->nextId++;
    c.index_ = static_cast<std::uint32_t>(s_->colliders.size());
    s_->colliders.push_back(&c);  // the newest id: the vector stays in id order
    c.transform().watch();
    detail::PoseCache& k = s_->poses.emplace_back();
    // Pooled objects come and go all through a run: their chains' buffers are reused.
    if (!s_->spareChains.empty()) {
        k.chain = std::move(s_->spareChains.back());
        s_->spareChains.pop_back();
    }
    s_->proxiesDirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (c.contactId_ == 0) return;
    c.contactId_ = 0;
    c.transform().unwatch();
    auto& cs = s_->colliders;
    const auto it = std::find(cs.begin(), cs.end(), &c);
    if (it == cs.end()) return;
    const auto at = s_->poses.begin() + (it - cs.begin());
    at->chain.clear();
    s_->spareChains.push_back(std::move(at->chain));
    s_->poses.erase(at);
    for (auto later = cs.erase(it); later != cs.end(); ++later) --(*later)->index_;
    s_->proxiesDirty = true;
}

void PhysicsWorld::shapeChanged(Collider& c) { s_->moved.push_back(&c.transform()); }

void PhysicsWorld::addBody(Rigidbody& b) {
    if (std::find(s_->bodies.begin(), s_->bodies.end(), &b) != s_->bodies.end()) return;
    s_->bodies.push_back(&b);
    s_->bodyIndexDirty = true;
    ++s_->bodyGeneration;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    if (std::erase(s_->bodies, &b) > 0) {
        s_->bodyIndexDirty = true;
        ++s_->bodyGeneration;
    }
}

Rigidbody* PhysicsWorld::bodyOf(const Object& o) {
    auto& idx = s_->bodyIndex;
    if (s_->bodyIndexDirty) {
        idx.clear();
        for (Rigidbody* b : s_->bodies) idx.emplace_back(&b->gameObject(), b);
        // Stable: with two bodies on one object the first registered wins. An insertion
        // sort, as a run has a few dozen bodies, and std::stable_sort takes a scratch
        // buffer from the heap each time bodies come and go (pooled traffic, all run long).
        const std::less<const Object*> before;
        for (std::size_t i = 1; i < idx.size(); ++i) {
            const auto e = idx[i];
            std::size_t j = i;
            for (; j > 0 && before(e.first, idx[j - 1].first); --j) idx[j] = idx[j - 1];
            idx[j] = e;
        }
        s_->bodyIndexDirty = false;
    }
    if (idx.empty()) return nullptr;
    auto it = std::lower_bound(idx.begin(), idx.end(), &o, [](const auto& e, const Object* key) {
        return std::less<const Object*>()(e.first, key);
    });
    return it != idx.end() && it->first == &o ? it->second : nullptr;
}

// ---- The step ----

void PhysicsWorld::fixedStep() {
    integrate();
    gather();
    findPairs();
    diffContacts();
    deliver();
}

void PhysicsWorld::integrate() {
    const auto dt = static_cast<float>(Engine::kFixedStep);
    for (Rigidbody* b : s_->bodies) {
        if (!b->kinematic_) {
            if (b->useGravity_) b->velocity_ += gravity * dt;
            b->velocity_ *= 1.f / (1.f + b->drag_ * dt);
            if (b->velocity_ != Vec3(0)) b->transform().setPosition(b->transform().position() + b->velocity_ * dt);
        }
        if (b->hasMove_) {
            b->hasMove_ = false;
            b->transform().setPosition(b->pendingMove_);
        }
    }
}

namespace {

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

Vec3 shapeSize(const Collider& c, bool box) {
    return box ? static_cast<const BoxCollider&>(c).size() : Vec3(static_cast<const SphereCollider&>(c).radius(), 0, 0);
}

}  // namespace

// Builds the collider's shape again from its object's world pose w (stamp); k.usable
// says whether it takes part in contacts.
void PhysicsWorld::reshape(Collider& c, detail::PoseCache& k, const Vec3& size, const WorldPose& w,
                           std::uint64_t stamp) {
    auto& st = *s_;
    // What the last shape was made of, before the cache is overwritten.
    const bool wasValid = k.valid;
    const bool sameSize = wasValid && sameBits(k.size, size);
    bool sameLinks = wasValid && k.bodyGeneration == st.bodyGeneration;
    k.valid = true;
    k.bodyGeneration = st.bodyGeneration;
    k.center = c.center_;
    k.size = size;
    k.stamp = stamp;
    if (!wasValid || k.links != Transform::linkChanges()) {
        k.links = Transform::linkChanges();
        std::size_t n = 0;
        for (const Object* o = &c.gameObject(); o; o = o->parent(), ++n) {
            if (n == k.chain.size()) {
                sameLinks = false;
                k.chain.push_back(o);
            } else if (k.chain[n] != o) {
                sameLinks = false;
                k.chain[n] = o;
            }
        }
        if (n != k.chain.size()) {
            sameLinks = false;
            k.chain.resize(n);
        }
    }
    if (!sameLinks) {
        // The nearest body from the collider's own object up.
        k.body = nullptr;
        for (const Object* o : k.chain)
            if ((k.body = bodyOf(*o))) break;
    }

    detail::Proxy& p = k.proxy;
    // A shape that only moved keeps its axes, half sizes or radius, and unpadded extent:
    // a sphere's turn moves its centre only.
    const bool onlyMoved = wasValid && sameSize && sameBits(k.scale, w.scale) &&
                           p.shape.kind == (c.box_ ? detail::ShapeKind::Box : detail::ShapeKind::Sphere) &&
                           (!c.box_ || sameBits(k.rotation, w.rot));
    if (onlyMoved) {
        p.shape.center = detail::shapeCenter(w.pos, w.rot, w.scale, c.center_);
    } else {
        p.shape = c.box_ ? detail::boxShape(w.pos, w.rot, w.scale, c.center_, size)
                         : detail::sphereShape(w.pos, w.rot, w.scale, c.center_, size.x);
        k.extent = detail::extentOf(p.shape);
        k.empty = detail::isEmpty(p.shape);
    }
    k.rotation = w.rot;
    k.scale = w.scale;
    p.box = detail::boundsAround(p.shape.center, k.extent);
    p.object = &c.gameObject();
    p.body = k.body;
    const bool finite = detail::isFinite(p.box);
    k.usable = finite && !k.empty;
    if (!c.warnedBadPose_ && !finite) {
        Log::warning("Collider on '{}' has a non-finite position or size; it takes no part in contacts",
                     c.gameObject().name);
        c.warnedBadPose_ = true;
    }
}

// Re-reads collider ci's shape if anything it is made of changed; says whether the set
// of usable proxies changed (or must be rebuilt anyway, as rebuild says).
bool PhysicsWorld::gatherOne(std::size_t ci, bool rebuild) {
    auto& st = *s_;
    Collider* c = st.colliders[ci];
    detail::PoseCache& k = st.poses[ci];
    const Vec3 size = shapeSize(*c, c->box_);
    // The world pose is kept by the transform and folded at most once per change
    // for every reader (shared ancestors once for all their colliders); its stamp
    // says whether it moved.
    const Transform& t = c->gameObject().transform;
    const WorldPose& w = t.world();
    const std::uint64_t stamp = t.worldStamp();
    if (k.valid && k.stamp == stamp && k.bodyGeneration == st.bodyGeneration && sameBits(k.center, c->center_) &&
        sameBits(k.size, size))
        return rebuild;
    const bool wasUsable = k.valid && k.usable;
    reshape(*c, k, size, w, stamp);
    if (k.usable != wasUsable) return true;
    if (!k.usable || rebuild) return rebuild;
    if (st.pairsStale) {
        // Every pair is looked for afresh anyway: what changed does not matter.
        st.proxies[k.slot] = k.proxy;
        st.proxyBody[k.slot] = k.body;
    } else if (!detail::sameProxy(st.proxies[k.slot], k.proxy)) {
        st.proxies[k.slot] = k.proxy;
        st.proxyBody[k.slot] = k.body;
        if (!st.slotChanged[k.slot]) {
            st.slotChanged[k.slot] = 1;
            st.changedSlots.push_back(k.slot);
            // Past a quarter of them one sweep of all costs less than the mending.
            if (4 * st.changedSlots.size() > st.proxies.size()) st.pairsStale = true;
        }
    }
    return rebuild;
}

void PhysicsWorld::gather() {
    auto& st = *s_;
    bool rebuild = st.proxiesDirty;
    // With most of them moved (a road full of cars) one pass over all costs less than
    // finding the moved ones' colliders.
    if (rebuild || st.gatheredGeneration != st.bodyGeneration || 2 * st.moved.size() > st.colliders.size()) {
        // Everything is read: afterwards every collider's pose is fresh, so from here on
        // each change of one lists its transform.
        for (std::size_t ci = 0; ci < st.colliders.size(); ++ci) rebuild = gatherOne(ci, rebuild);
    } else {
        // Only the colliders on the transforms that went stale, in registration order
        // (as a read of all of them would meet them).
        auto& idx = st.movedColliders;
        idx.clear();
        for (Transform* t : st.moved)
            for (const auto& comp : t->gameObject().components()) {
                const auto* c = comp->as<Collider>();
                if (c && c->contactId_ != 0 && c->index_ < st.colliders.size() && st.colliders[c->index_] == c)
                    idx.push_back(c->index_);
            }
        std::sort(idx.begin(), idx.end());
        idx.erase(std::unique(idx.begin(), idx.end()), idx.end());
        for (std::uint32_t ci : idx) rebuild = gatherOne(ci, rebuild);
    }
    st.moved.clear();
    st.gatheredGeneration = st.bodyGeneration;
    st.proxiesDirty = false;
    if (!rebuild) return;
    st.pairsStale = true;
    st.proxies.clear();
    st.proxyCollider.clear();
    st.proxyBody.clear();
    for (std::size_t ci = 0; ci < st.colliders.size(); ++ci) {
        detail::PoseCache& k = st.poses[ci];
        if (!k.usable) continue;
        k.slot = static_cast<std::uint32_t>(st.proxies.size());
        st.proxies.push_back(k.proxy);
        st.proxyCollider.push_back(st.colliders[ci]);
        st.proxyBody.push_back(k.body);
    }
    st.changedSlots.clear();
    st.slotChanged.assign(st.proxies.size(), 0);
}

void PhysicsWorld::findPairs() {
    auto& st = *s_;
    if (broadphase_ == Broadphase::BruteForce) {
        detail::pairsBruteForce(st.proxies, st.pairs);
        st.pairsStale = true;
    } else if (st.pairsStale) {
        st.sweep.find(st.proxies, st.pairs);
        st.pairsStale = false;
    } else {
        // The last step's pairs, mended where a few proxies changed.
        st.sweep.update(st.proxies, st.changedSlots, st.pairs);
    }
    for (std::uint32_t slot : st.changedSlots) st.slotChanged[slot] = 0;
    st.changedSlots.clear();
}

void PhysicsWorld::diffContacts() {
    auto& st = *s_;
    st.next.clear();
    for (const auto& pr : st.pairs) {
        Collider* a = st.proxyCollider[pr.a];
        Collider* b = st.proxyCollider[pr.b];
        st.next.push_back({a->contactId_, b->contactId_, a, b, !a->trigger_ && !b->trigger_});
    }
    // Proxies follow registration order, so the pairs come sorted by id already.
    assert(std::is_sorted(st.next.begin(), st.next.end(),
                          [](const ContactRecord& x, const ContactRecord& y) {
                              return keyLess(x.idA, x.idB, y.idA, y.idB);
                          }) &&
           "contact pairs must come out in registration order");

    st.events.clear();
    auto bodyOfCollider = [&](std::uint32_t proxy) { return Weak<Rigidbody>(st.proxyBody[proxy]); };
    std::size_t i = 0;
    std::size_t j = 0;
    const auto& old = st.contacts;
    const auto& now = st.next;
    while (i < old.size() || j < now.size()) {
        const bool takeNew =
            i == old.size() || (j < now.size() && keyLess(now[j].idA, now[j].idB, old[i].idA, old[i].idB));
        const bool takeOld =
            j == now.size() || (i < old.size() && keyLess(old[i].idA, old[i].idB, now[j].idA, now[j].idB));
        if (takeNew) {
            const ContactRecord& r = now[j];
            st.events.push_back({r.solid ? ContactEventKind::CollisionEnter : ContactEventKind::TriggerEnter, r.idA,
                                 r.idB, r.a, r.b, bodyOfCollider(st.pairs[j].a), bodyOfCollider(st.pairs[j].b)});
            ++j;
        } else if (takeOld) {
            const ContactRecord& r = old[i];
            // A side that was disabled since keeps no overlaps and hears no exit.
            const Collider* a = r.a.get();
            const Collider* b = r.b.get();
            if (!r.solid && a && b && a->contactId_ == r.idA && b->contactId_ == r.idB)
                st.events.push_back({ContactEventKind::TriggerExit, r.idA, r.idB, r.a, r.b, {}, {}});
            ++i;
        } else {
            ++i;
            ++j;
        }
    }
    std::swap(st.contacts, st.next);
}

void PhysicsWorld::deliver() {
    auto& events = s_->events;
    for (std::size_t k = 0; k < events.size(); ++k) {
        const ContactEvent ev = events[k];
        Collider* a = ev.a.get();
        Collider* b = ev.b.get();
        // Checked once per event, so both sides hear it even if the first side's
        // handler switches its own trigger off (the usual pickup).
        if (!a || !b || a->contactId_ != ev.idA || b->contactId_ != ev.idB) continue;
        const Weak<Object> objA(&a->gameObject());
        const Weak<Object> objB(&b->gameObject());
        Rigidbody* rbA = ev.kind == ContactEventKind::TriggerExit ? a->attachedRigidbody() : ev.bodyA.get();
        Rigidbody* rbB = ev.kind == ContactEventKind::TriggerExit ? b->attachedRigidbody() : ev.bodyB.get();
        const Weak<Object> bodyObjA(rbA && &rbA->gameObject() != &a->gameObject() ? &rbA->gameObject() : nullptr);
        const Weak<Object> bodyObjB(rbB && &rbB->gameObject() != &b->gameObject() ? &rbB->gameObject() : nullptr);
        const Weak<Rigidbody> wRbA(rbA);
        const Weak<Rigidbody> wRbB(rbB);

        auto side = [&](const Weak<Object>& own, const Weak<Object>& bodyObj, const Weak<Collider>& other,
                        const Weak<Rigidbody>& otherBody) {
            auto call = [&](Component& c) {
                Collider* o = other.get();
                switch (ev.kind) {
                    case ContactEventKind::TriggerEnter: c.onTriggerEnter(*o); break;
                    case ContactEventKind::TriggerExit: c.onTriggerExit(*o); break;
                    case ContactEventKind::CollisionEnter: {
                        const Collision col{o, &o->gameObject(), otherBody.get()};
                        c.onCollisionEnter(col);
                        break;
                    }
                }
            };
            sendTo(own, other, call);
            if (!bodyObj.empty()) sendTo(bodyObj, other, call);
        };
        side(objA, bodyObjA, ev.b, wRbB);
        side(objB, bodyObjB, ev.a, wRbA);
    }
}

// ---- Queries ----

void PhysicsWorld::queryPairs(std::vector<ColliderPair>& out) {
    out.clear();
    gather();
    findPairs();
    for (const auto& pr : s_->pairs) out.push_back({s_->proxyCollider[pr.a], s_->proxyCollider[pr.b]});
}

void PhysicsWorld::overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out) {
    out.clear();
    if (!(radius > 0) || !std::isfinite(radius)) return;
    detail::WorldShape probe;
    probe.kind = detail::ShapeKind::Sphere;
    probe.center = center;
    probe.radius = radius;
    gather();
    for (std::size_t i = 0; i < s_->proxies.size(); ++i)
        if (detail::overlaps(probe, s_->proxies[i].shape)) out.push_back(s_->proxyCollider[i]);
}

}  // namespace lr
