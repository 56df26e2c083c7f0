/*
 * Checks when the engine calls component hooks and when objects really come and go. Most cases
 * attach Recorder components, which append to one shared list, then change an object or tick the
 * engine and compare the list with the expected order. Awake and enable run as soon as an active
 * object gets its component, outside any tick, while start, fixed, update and late belong to a
 * frame. Destruction is only requested by destroy() and is carried out by a later tick. The other
 * cases use small components and engine systems that count calls or note what they saw from inside
 * a hook.
 */
#include "support/world.h"

#include <string>
#include <vector>

namespace lr {
namespace {

using test::WorldTest;

std::vector<std::string> g_calls;

// Writes its tag and the hook's name for each call, so the order of entries is the order of calls
// across all the recorders in a test. A lower priority value runs earlier.
struct Recorder : Component {
    explicit Recorder(std::string tag, int priority = 0) : tag_(std::move(tag)), priority_(priority) {}
    int executionPriority() const override { return priority_; }
    void awake() override { g_calls.push_back(tag_ + ".awake"); }
    void onEnable() override { g_calls.push_back(tag_ + ".enable"); }
    void start() override { g_calls.push_back(tag_ + ".start"); }
    void update() override { g_calls.push_back(tag_ + ".update"); }
    void lateUpdate() override { g_calls.push_back(tag_ + ".late"); }
    void fixedUpdate() override { g_calls.push_back(tag_ + ".fixed"); }
    void onDisable() override { g_calls.push_back(tag_ + ".disable"); }
    void onDestroy() override { g_calls.push_back(tag_ + ".destroy"); }
    std::string tag_;
    int priority_;
};

class Lifecycle : public WorldTest {
protected:
    // The list is global and outlives each test, so every test has to begin by emptying it.
    Lifecycle() { g_calls.clear(); }
    // Hands over the calls and leaves the list empty, so each expectation covers only what
    // happened since the previous take().
    std::vector<std::string> take() { return std::exchange(g_calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(Lifecycle, HooksOfOneFrameComeInEngineOrder) {
    Object::create("a").addComponent<Recorder>("a");
    EXPECT_EQ(take(), (Calls{"a.awake", "a.enable"}));
    // A tick of exactly one physics step gives exactly one fixed call; a shorter frame might give
    // none.
    engine.tick(Engine::kFixedStep);
    EXPECT_EQ(take(), (Calls{"a.start", "a.fixed", "a.update", "a.late"}));
}

TEST_F(Lifecycle, ScopeHoldsBackAwakeUntilEveryComponentIsThere) {
    {
        ConstructionScope scope;
        auto& o = Object::create("a");
        o.addComponent<Recorder>("first");
        EXPECT_TRUE(take().empty());
        o.addComponent<Recorder>("second");
    }
    // Hooks run component by component, not phase by phase: the first is enabled before the second
    // has woken. What the scope guarantees is that both are already attached by then.
    EXPECT_EQ(take(), (Calls{"first.awake", "first.enable", "second.awake", "second.enable"}));
}

TEST_F(Lifecycle, ObjectCreatedInactiveWakesAtFirstActivationAndEnablesEveryTime) {
    auto& o = Object::create("a", nullptr, false);
    o.addComponent<Recorder>("a");
    frames(2);
    EXPECT_TRUE(take().empty());
    o.setActive(true);
    EXPECT_EQ(take(), (Calls{"a.awake", "a.enable"}));
    o.setActive(false);
    o.setActive(true);
    // No second awake: it runs once in a component's life, while enable and disable follow each
    // change.
    EXPECT_EQ(take(), (Calls{"a.disable", "a.enable"}));
}

TEST_F(Lifecycle, InactiveParentSilencesChildrenAndDisabledComponents) {
    auto& parent = Object::create("p");
    auto& child = Object::create("c", &parent);
    child.addComponent<Recorder>("c");
    auto& other = Object::create("o").addComponent<Recorder>("o");
    engine.tick(Engine::kFixedStep);
    take();
    parent.setActive(false);
    other.setEnabled(false);
    // The child's own flag stays true under an inactive parent; only the hierarchy's answer
    // changes. That is why activeSelf() can't tell whether its hooks run.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(take(), (Calls{"c.disable", "o.disable"}));
    frames(3);
    EXPECT_TRUE(take().empty());
}

TEST_F(Lifecycle, StartWaitsForEnableAndRunsByPriority) {
    // Created first but expected second: priority -10 goes ahead of creation order.
    Object::create("late").addComponent<Recorder>("late", 0);
    auto& early = Object::create("early").addComponent<Recorder>("early", -10);
    auto& off = Object::create("off").addComponent<Recorder>("off");
    off.setEnabled(false);
    take();
    engine.tick(Engine::kFixedStep);
    const Calls first = take();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], "early.start");
    EXPECT_EQ(first[1], "late.start");
    EXPECT_EQ(std::count(first.begin(), first.end(), "off.start"), 0);
    off.setEnabled(true);
    engine.tick(Engine::kFixedStep);
    const Calls second = take();
    // Enabling calls onEnable at once, before the tick, so it leads the list; the start held back
    // so far comes in the tick that follows.
    EXPECT_EQ(second.front(), "off.enable");
    EXPECT_EQ(std::count(second.begin(), second.end(), "off.start"), 1);
    (void)early;
}

TEST_F(Lifecycle, DestroyWaitsForTheFrameEndAndTakesChildren) {
    auto& parent = Object::create("p");
    parent.addComponent<Recorder>("p");
    auto& child = Object::create("c", &parent);
    child.addComponent<Recorder>("c");
    Weak<Object> wp(&parent), wc(&child);
    engine.tick(Engine::kFixedStep);
    take();
    parent.destroy();
    EXPECT_TRUE(wp);  // still there until the frame ends
    engine.tick(Engine::kFixedStep);
    EXPECT_FALSE(wp);
    EXPECT_FALSE(wc);
    const Calls c = take();
    EXPECT_NE(std::find(c.begin(), c.end(), "p.destroy"), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), "c.destroy"), c.end());
    // A missing disable entry fails here too, as find would then give the end of the list, which
    // is not before the destroy entry.
    EXPECT_LT(std::find(c.begin(), c.end(), "c.disable"), std::find(c.begin(), c.end(), "c.destroy"));
}

TEST_F(Lifecycle, DelayedDestroyCountsScaledTime) {
    auto& o = Object::create("boom");
    Weak<Object> w(&o);
    // The delay is 1 s of scaled time: 0.9 s passes, the 5 s at scale 0 add nothing, and 0.2 s
    // more brings it to 1.1.
    o.destroy(1.0f);
    advance(0.9);
    EXPECT_TRUE(w);
    engine.setTimeScale(0);
    advance(5);
    EXPECT_TRUE(w);
    engine.setTimeScale(1);
    advance(0.2);
    EXPECT_FALSE(w);
}

// The latest component to wake takes the instance. On destroy it is cleared only if it still
// points at the component going away, so an older one can't wipe out its successor.
struct Published : Component {
    static inline Published* instance = nullptr;
    void awake() override { publishInstance(instance, this); }
    void onDestroy() override { unpublishInstance(instance, this); }
};

TEST_F(Lifecycle, ClassWideInstanceClearsOnlyForItsOwnObject) {
    auto& first = Object::create("first");
    first.addComponent<Published>();
    auto& second = Object::create("second");
    auto& p2 = second.addComponent<Published>();
    ASSERT_EQ(Published::instance, &p2);
    first.destroy();
    engine.tick(Engine::kFixedStep);
    EXPECT_EQ(Published::instance, &p2);
    second.destroy();
    engine.tick(Engine::kFixedStep);
    EXPECT_EQ(Published::instance, nullptr);
}

// Changes the world from inside the update pass: it asks for its own destruction and adds a new
// object while the engine is still going through the components.
struct SelfDestroying : Component {
    void update() override {
        gameObject().destroy();
        Object::create("spawned");
    }
};

TEST_F(Lifecycle, ChangesDuringAPassAreSafe) {
    // Each host is gone at the end of its first frame and so spawns once. The spawned objects
    // carry no component, so the count stays at 20 through the other two frames.
    for (int i = 0; i < 20; ++i) Object::create("x").addComponent<SelfDestroying>();
    frames(3);
    EXPECT_TRUE(engine.findAll("x").empty());
    EXPECT_EQ(engine.findAll("spawned").size(), 20u);
}

}  // namespace
}  // namespace lr

namespace lr {
namespace {

struct LateSystem : EngineSystem {
    int frames = 0;
    void beginFrame() override { ++frames; }
};
// Asks for the other system in every beginFrame; the first request creates it in the middle of
// that phase.
struct EagerSystem : EngineSystem {
    void beginFrame() override { Engine::current().system<LateSystem>(); }
};

TEST_F(Lifecycle, ASystemCreatedDuringAPhaseJoinsFromTheNextPhase) {
    engine.system<EagerSystem>();
    engine.tick(1.0 / 60);
    auto* late = engine.findSystem<LateSystem>();
    ASSERT_NE(late, nullptr);
    // Zero because the phase that created it does not call it as well; the next tick's beginFrame
    // is its first.
    EXPECT_EQ(late->frames, 0);
    engine.tick(1.0 / 60);
    EXPECT_EQ(late->frames, 1);
}

}  // namespace
}  // namespace lr

namespace lr {
namespace {

// Both flags start at the opposite of what the test expects, so a hook that never ran fails the
// test as surely as one that saw the wrong state.
struct SeesChildren : Component {
    Weak<Object> watched;
    bool childActiveAtEnable = false;
    bool childActiveAtDisable = true;
    void onEnable() override {
        if (Object* c = watched.get()) childActiveAtEnable = c->activeInHierarchy();
    }
    void onDisable() override {
        if (Object* c = watched.get()) childActiveAtDisable = c->activeInHierarchy();
    }
};

TEST_F(Lifecycle, HooksSeeTheWholeSubtreeInItsNewState) {
    auto& parent = Object::create("p", nullptr, false);
    auto& probe = parent.addComponent<SeesChildren>();
    auto& child = Object::create("c", &parent);
    child.addComponent<Recorder>("c");
    probe.watched = &child;
    parent.setActive(true);
    EXPECT_TRUE(probe.childActiveAtEnable);
    parent.setActive(false);
    EXPECT_FALSE(probe.childActiveAtDisable);
}


// An override that calls the base's (empty) hook, as a habit from other engines, is a
// component like any other: it keeps being called every frame.
struct CallsBaseHooks : Component {
    int updates = 0, lates = 0, fixeds = 0;
    void update() override {
        Component::update();
        ++updates;
    }
    void lateUpdate() override {
        Component::lateUpdate();
        ++lates;
    }
    void fixedUpdate() override {
        Component::fixedUpdate();
        ++fixeds;
    }
};

TEST_F(Lifecycle, AnOverrideCallingTheBaseHookKeepsRunning) {
    auto& c = Object::create("a").addComponent<CallsBaseHooks>();
    // One physics step per tick keeps the three counters equal.
    for (int i = 0; i < 3; ++i) engine.tick(Engine::kFixedStep);
    EXPECT_EQ(c.updates, 3);
    EXPECT_EQ(c.lates, 3);
    EXPECT_EQ(c.fixeds, 3);
}


// Reaching through a handle whose object is gone is the caller's mistake: the debug build
// stops there and says so. (Release builds keep the plain null.)
TEST_F(Lifecycle, ADeadWeakDereferencedAssertsInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out";
#else
    // The threadsafe style runs the test binary again for the dying child instead of going on from
    // a bare fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Weak<Object> gone = &Object::create("gone");
    gone->destroy();
    frames(1);
    // get() is the way to ask whether the object is still there: it returns null without
    // asserting, unlike the two operators below.
    ASSERT_EQ(gone.get(), nullptr);
    EXPECT_DEATH((void)gone->childCount(), "Weak: dereferenced with its object gone");
    EXPECT_DEATH((void)*gone, "Weak: dereferenced with its object gone");
#endif
}

}  // namespace
}  // namespace lr
