#include "platform/physics/physics.h"

#include "support/world.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace lr {
namespace {

// Writes every contact it hears as "<kind> <own object> <- <other object>/<other tag>".
class Listener final : public Component {
public:
    // Every listener of a test points at the same vector, so the log shows delivery order across
    // objects and not just per object.
    explicit Listener(std::vector<std::string>& log) : log_(&log) {}
    void onTriggerEnter(Collider& other) override {
        write("enter", other);
        // Called after the line is written, so the log keeps the event even if the callback
        // destroys objects.
        if (onEnter) onEnter(other);
    }
    void onTriggerExit(Collider& other) override { write("exit", other); }
    void onCollisionEnter(const Collision& c) override {
        write("hit", *c.collider);
        EXPECT_EQ(c.gameObject, &c.collider->gameObject());
        // Null when the other side has no body, as with a static wall.
        lastHitBody = c.rigidbody;
    }
    std::function<void(Collider&)> onEnter;
    Rigidbody* lastHitBody = nullptr;

private:
    void write(const char* kind, Collider& other) {
        log_->push_back(std::string(kind) + " " + std::string(gameObject().name) + " <- " +
                        std::string(other.gameObject().name) + "/" + other.tag());
    }
    std::vector<std::string>* log_;
};

// Moves its body by movePosition each step, as the tank's bullet does.
class Mover final : public Component {
public:
    explicit Mover(Vec3 perStep) : perStep_(perStep) {}
    void fixedUpdate() override {
        auto* rb = getComponent<Rigidbody>();
        // The move is requested in fixedUpdate and carried out later in the same step, before
        // contacts are looked for.
        rb->movePosition(rb->position() + perStep_);
    }

private:
    Vec3 perStep_;
};

class PhysicsTriggers : public test::WorldTest {
protected:
    // Tag and position are set before a caller adds any collider, so the collider starts in its
    // final place. The position is in world space, also for a child: a child put at -50 under a
    // parent at -50 sits on it.
    Object& make(const std::string& name, Vec3 at, Object* parent = nullptr, const std::string& tag = "Untagged") {
        Object& o = Object::create(name, parent);
        o.tag = tag;
        o.transform.setPosition(at);
        o.addComponent<Listener>(log);
        return o;
    }
    Object& sphere(const std::string& name, Vec3 at, float r, bool trigger, Object* parent = nullptr,
                   const std::string& tag = "Untagged") {
        Object& o = make(name, at, parent, tag);
        o.addComponent<SphereCollider>(r, trigger);
        return o;
    }
    // The box is solid and spans 2 m either way along z, a figure the distances in the tests rely
    // on. The body is on the same object.
    Object& car(Vec3 at) {
        Object& o = make("Car", at, nullptr, "Player");
        o.addComponent<Rigidbody>();
        o.addComponent<BoxCollider>(Vec3(2, 1, 4));
        return o;
    }
    // One frame of exactly one fixed step, so n frames mean n rounds of contact detection.
    void step(int n = 1) { frames(n, Engine::kFixedStep); }
    // Leaves an empty log behind, so the next check sees only what happened since.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    PhysicsWorld& world() { return engine.system<PhysicsWorld>(); }

    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

template <class T>
T& the(const Object& o) {
    // The function must return a reference, so after reporting a failure it has nothing valid to
    // give back and stops the program.
    T* c = o.getComponent<T>();
    if (!c) {
        ADD_FAILURE() << "'" << o.name << "' lacks a component";
        std::abort();
    }
    return *c;
}

TEST_F(PhysicsTriggers, EnterOncePerOverlapAndExitWhenItEnds) {
    sphere("Coin", {0, 0, 10}, 0.5f, true, nullptr, "Coin");
    Object& c = car({0, 0, 0});
    step();
    EXPECT_TRUE(take().empty());

    // The car now spans z 6 to 10 and the coin starts at 9.5. At the origin the car ended at 2,
    // well short of it.
    c.transform.setPosition({0, 0, 8});
    step();
    // The coin's collider was enabled before the car's, so the coin hears first; exits keep the
    // same order.
    EXPECT_EQ(take(), (Lines{"enter Coin <- Car/Player", "enter Car <- Coin/Coin"}));
    step(3);
    EXPECT_TRUE(take().empty()) << "a lasting overlap enters once";

    c.transform.setPosition({0, 0, 20});
    step();
    EXPECT_EQ(take(), (Lines{"exit Coin <- Car/Player", "exit Car <- Coin/Coin"}));
    c.transform.setPosition({0, 0, 10});
    step();
    EXPECT_EQ(take().size(), 2u) << "coming back is a new overlap";
}

// The magnet: a trigger sphere on a child of the car (whose body is on the root)
// against coin triggers that sit on children of pooled objects.
TEST_F(PhysicsTriggers, TriggerAgainstTriggerReachesTheBodyObjectAndUsesOwnTags) {
    Object& pooled = make("Pooled", {0, 0, 5});
    sphere("CoinChild", {0, 0, 5}, 0.5f, true, &pooled, "Coin");
    Object& c = car({0, 0, -50});
    sphere("MagnetSphere", {0, 0, -50}, 6, true, &c, "Magnet");
    step();
    EXPECT_TRUE(take().empty()) << "the magnet and the car's own collider share a body: no pair";

    // Only the magnet touches the coin: it reaches z 6, the coin starts at 4.5, and the car's own
    // box ends at 2. The car hears of it because it holds the body, and the coin sees the tag
    // Magnet, not the root's Player.
    c.transform.setPosition({0, 0, 0});
    step();
    EXPECT_EQ(take(), (Lines{"enter CoinChild <- MagnetSphere/Magnet", "enter MagnetSphere <- CoinChild/Coin",
                             "enter Car <- CoinChild/Coin"}))
        << "the pooled parent has no body and hears nothing";

    c.transform.setPosition({0, 0, 50});
    step();
    EXPECT_EQ(take(), (Lines{"exit CoinChild <- MagnetSphere/Magnet", "exit MagnetSphere <- CoinChild/Coin",
                             "exit Car <- CoinChild/Coin"}));
}

TEST_F(PhysicsTriggers, SolidPairsCollideOnceOnBothSides) {
    Object& wall = make("Wall", {0, 0, 3}, nullptr, "Traffic");
    wall.addComponent<BoxCollider>(Vec3(2, 2, 1));
    Object& bullet = make("Bullet", {0, 0, 0}, nullptr, "Bullet");
    auto& rb = bullet.addComponent<Rigidbody>();
    // A kinematic body is moved by request alone, yet must still report a hit on a solid collider
    // that has no body.
    rb.setKinematic(true);
    bullet.addComponent<SphereCollider>(0.25f);
    bullet.addComponent<Mover>(Vec3(0, 0, 0.5f));

    step(4);  // z 2.0: the sphere reaches 2.25, the wall starts at 2.5
    EXPECT_TRUE(take().empty());
    step();   // moved in this very step, before detection
    EXPECT_EQ(take(), (Lines{"hit Wall <- Bullet/Bullet", "hit Bullet <- Wall/Traffic"}));
    EXPECT_EQ(the<Listener>(wall).lastHitBody, &rb);
    EXPECT_EQ(the<Listener>(bullet).lastHitBody, nullptr);
    // At z 3.5 the bullet spans 3.25 to 3.75 and is still inside the wall, which ends at 3.5. The
    // silence shows that a lasting contact is reported once.
    step(2);
    EXPECT_TRUE(take().empty());
}

struct SwitchCase {
    const char* what;
    // Gets the coin in each case and picks what to switch: the coin itself, its parent or just its
    // collider.
    std::function<void(Object& coin, bool on)> flip;
};

// Pooled coins re-placed, the magnet switched on, a respawned car: switching a
// collider off inside a trigger forgets the overlap, switching it on enters again.
TEST_F(PhysicsTriggers, SwitchingOffForgetsOverlapsAndSwitchingOnEntersAgain) {
    const SwitchCase cases[] = {
        {"object deactivated", [](Object& o, bool on) { o.setActive(on); }},
        {"parent deactivated", [](Object& o, bool on) { o.parent()->setActive(on); }},
        {"collider disabled", [](Object& o, bool on) { the<SphereCollider>(o).setEnabled(on); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Object& holder = make("Holder", {0, 0, 0});
        Object& coin = sphere("Coin", {0, 0, 0}, 0.5f, true, &holder, "Coin");
        Object& c = car({0, 0, 0});
        step();
        EXPECT_EQ(take().size(), 2u);

        k.flip(coin, false);
        step(2);
        EXPECT_TRUE(take().empty()) << "no exit for a switched-off collider";
        k.flip(coin, true);
        step();
        // The coin is now the later enabled of the two, so the car hears first.
        EXPECT_EQ(take(), (Lines{"enter Car <- Coin/Coin", "enter Coin <- Car/Player"}));

        // Off and on again between two steps still counts as a new overlap.
        k.flip(coin, false);
        k.flip(coin, true);
        step();
        EXPECT_EQ(take().size(), 2u);

        // Destroying the holder takes the coin with it. The step and the emptied log keep anything
        // this case leaves behind out of the next one.
        holder.destroy();
        c.destroy();
        step();
        take();
    }
}

TEST_F(PhysicsTriggers, InactiveAndDisabledCollidersTakePartInNothing) {
    // Created inactive, so its listener and collider are added while it sleeps and join the world
    // only at setActive(true).
    Object& sleeping = Object::create("Sleeping", nullptr, false);
    sleeping.transform.setPosition({0, 0, -1.5f});
    sleeping.addComponent<Listener>(log);
    sleeping.addComponent<SphereCollider>(0.4f, true);
    Object& off = sphere("Off", {0, 0, 1.5f}, 0.4f, true);
    the<SphereCollider>(off).setEnabled(false);
    Object& c = car({0, 0, 0});
    // With radius 1 at the car's centre it would certainly overlap; only its zero scale keeps it
    // silent, although it still counts as a registered collider.
    Object& flat = sphere("Flat", {0, 0, 0}, 1, true);
    flat.transform.setLocalScale(Vec3(0));
    step(2);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(world().colliderCount(), 2u) << "the car and the zero-scale one";

    sleeping.setActive(true);
    step();
    // The sleeper's collider was enabled last, so the car hears first.
    EXPECT_EQ(take(), (Lines{"enter Car <- Sleeping/Untagged", "enter Sleeping <- Car/Player"}));

    // A disabled listener on the car's object hears nothing either.
    the<Listener>(c).setEnabled(false);
    the<SphereCollider>(off).setEnabled(true);
    step();
    // Only the probe side is left to hear it. The overlap with Sleeping goes on and adds no line.
    EXPECT_EQ(take(), (Lines{"enter Off <- Car/Player"}));
}

TEST_F(PhysicsTriggers, ChildrenFollowParentScaleAndZeroScaleGivesNoNaN) {
    // The train: a box of local depth 1 on a track of z scale 400 spans +-200.
    Object& track = make("Track", {0, 0, 0});
    track.transform.setLocalScale({1, 1, 400});
    Object& train = make("Train", {0, 0, 0}, &track);
    train.addComponent<BoxCollider>(Vec3(1), true);
    Object& c = car({0, 0, 150});
    step();
    EXPECT_EQ(take().size(), 2u);

    // Shrinking to nothing ends the overlap as moving away would, so both sides get an exit,
    // unlike a collider that is switched off.
    track.transform.setLocalScale({0, 0, 0});  // rolled up
    step();
    EXPECT_EQ(take(), (Lines{"exit Train <- Car/Player", "exit Car <- Train/Untagged"}));
    std::vector<Collider*> hits;
    // The rolled-up train lies at the centre of this huge sphere, so its absence from the hits
    // shows that a shape of zero size is never found.
    world().overlapSphere({0, 0, 0}, 1000, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(&hits[0]->gameObject(), &c);
    EXPECT_FALSE(Log::contains("non-finite"));

    // A broken pose is reported once and kept out; the rest goes on.
    sphere("Lost", {std::nanf(""), 0, 150}, 1, true);
    // The car leaves z 150, where the broken sphere is, and meets a good coin at the origin: one
    // bad collider must not stop other contacts. Three steps with a single log entry show that the
    // report is not repeated.
    c.transform.setPosition({0, 0, 0});
    Object& coin = sphere("Coin", {0, 0, 0}, 0.5f, true);
    step(3);
    EXPECT_EQ(take(), (Lines{"enter Car <- Coin/Untagged", "enter Coin <- Car/Player"}));
    EXPECT_EQ(Log::count(), 1u);
    EXPECT_TRUE(Log::contains("Collider on 'Lost' has a non-finite position or size"));
    (void)coin;
}

TEST_F(PhysicsTriggers, TurnedBoxesUseTheirOwnAxes) {
    Object& gate = make("Gate", {0, 0, 0});
    gate.addComponent<BoxCollider>(Vec3(2, 2, 2), true);
    // Turned by 45 degrees, the box has its tips at 1.41 on x and z. The probe at (1.3, 1.3) is
    // 1.84 from the centre along a face's normal, so 0.84 off the face and beyond its radius of
    // 0.3. At (1.6, 0) it is only 0.19 from a tip.
    gate.transform.setLocalEulerAngles({0, 45, 0});
    Object& probe = sphere("Probe", {1.3f, 0, 1.3f}, 0.3f, false);  // inside the bounds, outside the box
    probe.addComponent<Rigidbody>();
    step();
    EXPECT_TRUE(take().empty());
    probe.transform.setPosition({1.6f, 0, 0});
    step();
    EXPECT_EQ(take().size(), 2u);
}

TEST_F(PhysicsTriggers, DestroyedDuringDeliveryDoesNotBreakTheRest) {
    std::vector<Object*> coins;
    for (int i = 0; i < 3; ++i) coins.push_back(&sphere("Coin" + std::to_string(i), {0, 0, 0}, 0.5f, true));
    Object& bystander = sphere("Bystander", {0, 0, 0}, 0.5f, true);
    car({0, 0, 0});
    // The first coin frees the other coins at once (a flush inside a handler).
    bool done = false;
    the<Listener>(*coins[0]).onEnter = [&](Collider&) {
        // The car is not the only possible caller, and by a second call the other coins are
        // already freed, so destroying them again would touch dead objects.
        if (std::exchange(done, true)) return;
        coins[1]->destroy();
        coins[2]->destroy();
        engine.flushDestroyed();
    };
    step();
    const Lines got = take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "enter Bystander <- Car/Player"), 1);
    // The pair of Coin1 and the car existed when the step began its deliveries, but its target is
    // gone by its turn and must be skipped.
    EXPECT_EQ(std::count(got.begin(), got.end(), "enter Coin1 <- Car/Player"), 0);
    // The first coin, the bystander and the car remain.
    EXPECT_EQ(world().colliderCount(), 3u);
    step();
    // The freed coins bring no late exits, and the overlaps that remain are not entered anew.
    EXPECT_TRUE(take().empty());
    (void)bystander;
}

struct BodyCase {
    const char* what;
    std::function<void(Rigidbody&)> setUp;
    int steps;
    Vec3 expected;
};

TEST_F(PhysicsTriggers, BodiesIntegrateVelocityDragAndMovePosition) {
    const float dt = static_cast<float>(Engine::kFixedStep);
    // Drag acts on the velocity before the move: 10 / 1.04 = 9.615, which covers 0.1923 m in a
    // 0.02 s step. Moving first would give 0.2, well outside the tolerance.
    const float dragged = 10.f / (1.f + 2.f * dt);
    // Gravity is likewise added to the velocity before the move, so a single step already drops
    // the body by 9.81 * 0.02 * 0.02 = 0.0039 m; the other order would leave it at 0.
    const BodyCase cases[] = {
        {"velocity", [](Rigidbody& b) { b.setVelocity({0, 0, 10}); }, 5, {0, 0, 1}},
        {"drag damps first", [](Rigidbody& b) { b.setVelocity({0, 0, 10}); b.setDrag(2); }, 1, {0, 0, dragged * dt}},
        {"kinematic ignores velocity", [](Rigidbody& b) { b.setVelocity({0, 0, 10}); b.setKinematic(true); }, 3,
         {0, 0, 0}},
        {"gravity is off by default", [](Rigidbody&) {}, 3, {0, 0, 0}},
        {"gravity when asked", [](Rigidbody& b) { b.setUseGravity(true); }, 1, {0, -9.81f * dt * dt, 0}},
        {"movePosition at the next step", [](Rigidbody& b) { b.setKinematic(true); b.movePosition({1, 2, 3}); }, 1,
         {1, 2, 3}},
        {"negative drag is refused", [](Rigidbody& b) { b.setVelocity({0, 0, 10}); b.setDrag(-5); }, 5, {0, 0, 1}},
    };
    for (const auto& k : cases) {
        Object& o = Object::create(k.what);
        auto& rb = o.addComponent<Rigidbody>();
        k.setUp(rb);
        step(k.steps);
        const Vec3 p = rb.position();
        EXPECT_NEAR(p.x, k.expected.x, 1e-5f) << k.what;
        EXPECT_NEAR(p.y, k.expected.y, 1e-5f) << k.what;
        EXPECT_NEAR(p.z, k.expected.z, 1e-4f) << k.what;
        o.destroy();
    }
    // The name of the case is also the object's name, which is how it comes to appear in the
    // message.
    EXPECT_TRUE(Log::contains("Rigidbody drag on 'negative drag is refused' is -5; using 0"));

    Object& o = Object::create("Later");
    auto& rb = o.addComponent<Rigidbody>();
    rb.movePosition({0, 0, 4});
    EXPECT_EQ(rb.position(), Vec3(0)) << "not before the step";
    EXPECT_TRUE(rb.hasPendingMove());
}

// A whole world of real objects: nested, scaled, turned, some moving bodies. Both
// broadphases must name the same pairs step after step.
TEST_F(PhysicsTriggers, BroadphasesAgreeOnRandomWorlds) {
    // A fixed seed builds the same world on each run, so a failing step can be reproduced.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> lane(-5, 5);
    std::uniform_real_distribution<float> road(0, 120);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Rigidbody*> movers;
    for (int i = 0; i < 240; ++i) {
        Object& root = Object::create("Item");
        root.transform.setPosition({lane(rng), 0, road(rng)});
        root.transform.setLocalScale(Vec3(0.5f + unit(rng)));
        // About half of the colliders go on a turned child of a scaled root. A body added below
        // always goes on the root, so it also moves colliders that sit one level down.
        Object& holder = unit(rng) < 0.5f ? root : Object::create("Child", &root);
        if (&holder != &root) holder.transform.setLocalEulerAngles({0, 360 * unit(rng), 0});
        if (unit(rng) < 0.6f)
            holder.addComponent<SphereCollider>(0.3f + unit(rng), unit(rng) < 0.8f);
        else
            holder.addComponent<BoxCollider>(Vec3(0.5f + 2 * unit(rng), 1, 0.5f + 3 * unit(rng)), unit(rng) < 0.5f);
        if (unit(rng) < 0.1f) {
            auto& rb = root.addComponent<Rigidbody>();
            rb.setVelocity({0, 0, 5 + 20 * unit(rng)});
            movers.push_back(&rb);
        }
    }
    std::vector<ColliderPair> swept;
    std::vector<ColliderPair> brute;
    std::size_t total = 0;
    for (int s = 0; s < 40; ++s) {
        step();
        // No step runs between the two queries, so both broadphases see the same poses. The
        // comparison is of whole vectors, so they must agree on order as well as content.
        world().setBroadphase(Broadphase::SweepAndPrune);
        world().queryPairs(swept);
        world().setBroadphase(Broadphase::BruteForce);
        world().queryPairs(brute);
        ASSERT_EQ(swept, brute) << "step " << s;
        total += swept.size();
    }
    // Two empty lists are equal too; this makes sure there were pairs to disagree about.
    EXPECT_GT(total, 200u);
}

// The random worlds of the cached-shape tests: `count` trigger items, each a root with
// chance `rootChance` or else a child of an earlier one, and a holder without a shape
// with chance `holderChance` (no draw is made for it when that is 0).
struct RandomItems {
    std::vector<Object*> objects;
    std::vector<Collider*> colliders;
};

RandomItems randomItems(std::mt19937& rng, int count, float rootChance, float holderChance) {
    std::uniform_real_distribution<float> unit(0, 1);
    RandomItems w;
    for (int i = 0; i < count; ++i) {
        Object* parent = w.objects.empty() || unit(rng) < rootChance ? nullptr : w.objects[rng() % w.objects.size()];
        Object& o = Object::create("Item", parent);
        o.transform.setLocalPosition({4 * unit(rng) - 2, 0, 10 * unit(rng)});
        w.objects.push_back(&o);
        if (holderChance > 0 && unit(rng) < holderChance) continue;
        if (unit(rng) < 0.5f)
            w.colliders.push_back(&o.addComponent<SphereCollider>(0.2f + unit(rng), true));
        else
            w.colliders.push_back(&o.addComponent<BoxCollider>(Vec3(0.5f + unit(rng), 1, 0.5f + 2 * unit(rng)), true));
    }
    return w;
}

// A new parent drawn from `objects`, or none where that would make a ring.
void reparentAtRandom(std::mt19937& rng, Object& o, const std::vector<Object*>& objects) {
    Object* p = objects[rng() % objects.size()];
    bool cycle = false;
    for (Object* a = p; a; a = a->parent()) cycle = cycle || a == &o;
    o.setParent(cycle ? nullptr : p);
}

// The pairs of shapes built from nothing: switching every collider off and on drops
// whatever the world kept of them.
const std::vector<ColliderPair>& freshPairs(PhysicsWorld& world, const std::vector<Collider*>& colliders,
                                            std::vector<ColliderPair>& out) {
    for (Collider* c : colliders) c->setEnabled(false);
    for (Collider* c : colliders) c->setEnabled(true);
    world.queryPairs(out);
    return out;
}

// Each step's cached shapes must give the pairs that shapes built from nothing give,
// whatever changed: a move, a turn or a scale at any level, a re-parent, a value set
// to itself, a body added.
TEST_F(PhysicsTriggers, CachedShapesFollowEveryChange) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0, 1);
    const auto [objects, colliders] = randomItems(rng, 60, 0.3f, 0.0f);
    std::vector<ColliderPair> cached;
    std::vector<ColliderPair> fresh;
    for (int s = 0; s < 60; ++s) {
        for (int m = 0; m < 6; ++m) {
            Object& o = *objects[rng() % objects.size()];
            Transform& t = o.transform;
            switch (rng() % 6) {
                case 0: t.setLocalPosition(t.localPosition() + Vec3(0, 0, unit(rng) - 0.5f)); break;
                case 1: t.setLocalEulerAngles({0, 360 * unit(rng), 0}); break;
                case 2: t.setLocalScale(Vec3(0.5f + unit(rng), 1, 0.5f + unit(rng))); break;
                case 3: t.setLocalPosition(t.localPosition()); break;
                case 4: reparentAtRandom(rng, o, objects); break;
                case 5:
                    if (!o.getComponent<Rigidbody>()) o.addComponent<Rigidbody>().setKinematic(true);
                    break;
            }
        }
        step();
        world().queryPairs(cached);
        ASSERT_EQ(cached, freshPairs(world(), colliders, fresh)) << "step " << s;
    }
}

// The warm path over several steps: shapes are read again only where something changed
// (an ancestor's move, a centre or size, a new parent, a new body), so a change it missed
// stays wrong until everything is read afresh, which here happens every fourth step only.
TEST_F(PhysicsTriggers, CachedShapesFollowChangesOverWarmSteps) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> unit(0, 1);
    // Some are holders only: their children's shapes move with them.
    const auto [objects, colliders] = randomItems(rng, 50, 0.4f, 0.3f);
    std::vector<ColliderPair> cached;
    std::vector<ColliderPair> fresh;
    for (int s = 0; s < 120; ++s) {
        for (int m = 0; m < 3; ++m) {
            Object& o = *objects[rng() % objects.size()];
            Transform& t = o.transform;
            Collider* c = o.getComponent<Collider>();
            switch (rng() % 6) {
                case 0: t.setLocalPosition(t.localPosition() + Vec3(0, 0, unit(rng) - 0.5f)); break;
                case 1: t.setLocalEulerAngles({0, 360 * unit(rng), 0}); break;
                case 2:
                    if (c) c->setCenter({0, 0, 2 * unit(rng) - 1});
                    break;
                case 3:
                    if (auto* b = o.getComponent<BoxCollider>()) b->setSize(Vec3(0.5f + unit(rng), 1, 3 * unit(rng)));
                    break;
                case 4: reparentAtRandom(rng, o, objects); break;
                case 5:
                    if (!o.getComponent<Rigidbody>()) o.addComponent<Rigidbody>().setKinematic(true);
                    break;
            }
        }
        step();
        if (s % 4 != 3) continue;
        world().queryPairs(cached);
        ASSERT_EQ(cached, freshPairs(world(), colliders, fresh)) << "step " << s;
    }
}

}  // namespace
}  // namespace lr
