/*
 * Checks how a Transform turns local position, rotation and scale into world values and back when
 * its parents are turned, scaled, moved or swapped. The tests build small trees of objects, write
 * a value at one level and read the result at another. The early ones pin single rules with worked
 * numbers. The later ones look at state held between reads: a world pose is kept until a change
 * makes it stale, a stamp tells whether it is still the same pose, and a watch list collects
 * watched transforms that went stale. That list is set through a static call, so the test that
 * swaps it puts the former one back.
 */
#include "support/world.h"

#include <cmath>
#include <functional>
#include <vector>

namespace lr {
namespace {

using test::WorldTest;

// Compares component by component with an absolute tolerance. A mismatch is recorded but does not
// stop the test, so loops over cases go on to the rest.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public WorldTest {};

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    struct Case {
        Vec3 euler;
        Vec3 in;
        Vec3 out;
    };
    // The last two rows fix the order, since another order gives another vector. For {90, 90, 0},
    // x leaves right alone and y then turns it to {0, 0, -1}; with y first, x would carry that on
    // to {0, 1, 0}.
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},     // turning right about y sends forward to the right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},    // pitching about x sends forward down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},     // rolling about z sends right up
        {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},   // x first, then y
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},    // z first: right goes up, then y leaves it
    };
    for (const auto& c : cases) {
        // A failure inside expectNear reports the helper's own line, so the trace is what names
        // the failing angles.
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        expectNear(quatFromEuler(c.euler) * c.in, c.out);
    }
}

TEST_F(TransformTest, AuthoredAnglesSurviveGimbalLock) {
    auto& o = Object::create("o");
    // At x = 270 the y and z turns share one axis, so a rotation alone cannot tell 40 and 10 from
    // other pairs with the same combined turn. Reading {270, 40, 10} back needs the angles to be
    // kept as they were written.
    o.transform.setLocalEulerAngles({270, 40, 10});
    expectNear(o.transform.localEulerAngles(), {270, 40, 10});
    expectNear(o.transform.eulerAngles(), {270, 40, 10});
    // The turn has to be added to the kept angles, 10 + 5 = 15 on z; working them out again from
    // the rotation could shift y as well.
    o.transform.rotate({0, 0, 5});
    expectNear(o.transform.localEulerAngles(), {270, 40, 15});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldTransform) {
    auto& parent = Object::create("p");
    parent.transform.setPosition({10, 0, 5});
    parent.transform.setLocalEulerAngles({0, 90, 0});
    parent.transform.setLocalScale({2, 2, 2});
    auto& o = Object::create("o");
    o.transform.setPosition({10, 0, 9});
    o.transform.setLocalEulerAngles({0, 90, 0});
    // The world pose stays and the local values are worked out anew. The offset from the parent is
    // {0, 0, 4}; undoing the 90 degree turn makes it {-4, 0, 0}, and undoing the scale of 2 makes
    // it {-2, 0, 0}. In the same way a world scale of 1 becomes 0.5.
    o.setParent(&parent);
    expectNear(o.transform.position(), {10, 0, 9});
    expectNear(o.transform.localPosition(), {-2, 0, 0});  // parent's frame is turned and doubled
    expectNear(o.transform.lossyScale(), {1, 1, 1});
    expectNear(o.transform.localScale(), {0.5f, 0.5f, 0.5f});
    // Detaching has to write the world values back into the local ones, or the object would jump
    // to {-2, 0, 0}.
    o.setParent(nullptr);
    expectNear(o.transform.position(), {10, 0, 9});
    expectNear(o.transform.eulerAngles(), {0, 90, 0});
}

TEST_F(TransformTest, ChildrenInheritScale) {
    auto& track = Object::create("track");
    track.transform.setLocalScale({1, 1, 400});
    auto& train = Object::create("train", &track);
    // The parent's scale stretches a child's offset too: 0.5 * 400 = 200.
    train.transform.setLocalPosition({0, 0, 0.5f});
    expectNear(train.transform.position(), {0, 0, 200});
}

TEST_F(TransformTest, ZeroScaleNeverGivesNaN) {
    auto& parent = Object::create("p");
    parent.transform.setLocalScale({0, 0, 0});
    auto& o = Object::create("o");
    o.transform.setPosition({3, 4, 5});
    // Keeping the world position means dividing by the parent's scale, which is 0 here. The checks
    // ask only for numbers that are not NaN and leave open which ones.
    o.setParent(&parent);
    for (float v : {o.transform.localPosition().x, o.transform.localScale().x, o.transform.position().x})
        EXPECT_FALSE(std::isnan(v));
    // Setting a world position below the flat parent meets the same division again, this time
    // without a change of parent.
    o.transform.setPosition({1, 1, 1});
    EXPECT_FALSE(std::isnan(o.transform.localPosition().y));
}

TEST_F(TransformTest, CreateAsChildTakesTheTransformAsLocal) {
    auto& parent = Object::create("p");
    parent.transform.setPosition({5, 0, 0});
    auto& c = Object::create("c", &parent);
    c.transform.setLocalPosition({1, 0, 0});
    expectNear(c.transform.position(), {6, 0, 0});
    EXPECT_EQ(parent.child(0), &c);
}

// World poses are kept between reads; whatever was read or left unread before a change
// anywhere above, the next read must equal a fresh fold of the local values.
TEST_F(TransformTest, KeptWorldPosesFollowEveryChangeAbove) {
    auto& root = Object::create("root");
    auto& mid = Object::create("mid", &root);
    auto& leaf = Object::create("leaf", &mid);
    auto& side = Object::create("side", &mid);
    auto& other = Object::create("other");
    leaf.transform.setLocalPosition({1, 2, 3});
    side.transform.setLocalPosition({-1, 0, 4});
    mid.transform.setLocalEulerAngles({0, 30, 0});
    other.transform.setLocalScale({2, 1, 1});
    // The fold root down, as the transform defines it (rotations and scales multiply).
    const auto fresh = [](const Object& o) {
        // The chain is gathered from the object upwards, then walked backwards, because the fold
        // has to start at the root.
        std::vector<const Object*> chain;
        for (const Object* a = &o; a; a = a->parent()) chain.push_back(a);
        WorldPose w;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Transform& t = (*it)->transform;
            // The position comes first: an object's offset is turned and scaled by what lies above
            // it, not by its own rotation and scale. With side directly under other, whose scale
            // is {2, 1, 1}, the offset {-1, 0, 4} becomes {-2, 0, 4}.
            w.pos = w.pos + w.rot * (w.scale * t.localPosition());
            w.rot = w.rot * t.localRotation();
            w.scale = w.scale * t.localScale();
        }
        return w.pos;
    };
    // The steps build on one another, so their order matters. Re-parenting with false keeps the
    // local numbers and lets the world pose jump; with true it keeps the world pose.
    const std::function<void()> steps[] = {
        [&] { root.transform.translate({0, 0, 0.1f}); },
        [&] { mid.transform.setLocalScale({1, 2, 1}); },
        [&] { root.transform.rotate({0, 10, 0}); },
        [&] { side.setParent(&other, false); },
        [&] { mid.setParent(&other, false); },
        [&] { root.transform.setPosition({5, 0, 0}); },
        [&] { mid.setParent(nullptr, true); },
        [&] { other.transform.setLocalPosition({0, 1, 0}); },
    };
    // The tree is not rebuilt for the second round, which starts with side under other and mid
    // without a parent.
    for (int readLeafFirst = 0; readLeafFirst < 2; ++readLeafFirst) {
        int n = 0;
        for (const auto& step : steps) {
            SCOPED_TRACE(testing::Message() << "step " << n++ << (readLeafFirst ? ", leaf read first" : ""));
            const std::uint64_t before = side.transform.worldStamp();
            const Vec3 was = side.transform.position();
            if (readLeafFirst) leaf.transform.position();
            else mid.transform.position();  // leaves the leaves unread below a clean parent
            step();
            for (const Object* o : {&leaf, &side, &mid}) {
                SCOPED_TRACE(o->name);
                expectNear(o->transform.position(), fresh(*o), 1e-5f);
            }
            const std::uint64_t after = side.transform.worldStamp();
            // Some steps do not reach side, such as a move of root once side hangs under other, so
            // a new stamp is demanded only when the position really differs.
            if (side.transform.position() != was) {
                EXPECT_NE(after, before) << "a moved pose has a new stamp";
            }
            // The position was read again just above, so this also shows that a read alone does
            // not renew the stamp.
            EXPECT_EQ(side.transform.worldStamp(), after) << "no change, the same stamp";
        }
    }
}

TEST_F(TransformTest, PathsNameSameNamedSiblingsByIndex) {
    auto& root = Object::create("Canvas");
    Object::create("Button", &root);
    // The index counts from 0, so the second Button gets [1], while Label, alone under its parent,
    // gets none.
    auto& second = Object::create("Button", &root);
    auto& deep = Object::create("Label", &second);
    auto& keep = Object::create("Canvas");
    keep.dontDestroyOnLoad();
    EXPECT_EQ(second.path(), "Canvas/Button[1]");
    EXPECT_EQ(deep.path(), "Canvas/Button[1]/Label");
    EXPECT_EQ(keep.path(), "Canvas");  // kept objects have their own roots
}

// A watched transform is listed each time its pose goes stale, whoever changed (itself or
// an ancestor), once until its pose is read again; a set that writes the numbers it
// already holds changes nothing, so neither lists it nor gives its pose a new stamp. The
// last unwatch takes it off the list.
TEST_F(TransformTest, WatchedTransformsAreListedWhenTheirPoseGoesStale) {
    std::vector<Transform*> list;
    // The former list is remembered because the new one is a local vector, which must not stay
    // registered after the test ends.
    std::vector<Transform*>* const kept = Transform::watchList();
    Transform::setWatchList(&list);
    auto& root = Object::create("Pool");
    auto& copy = Object::create("Copy", &root);
    auto& item = Object::create("Item", &copy);
    item.transform.setLocalPosition({1, 0, 0});
    item.transform.watch();
    // Setting the position left the pose stale, and a stale pose is not listed again. This read
    // makes it current, so the first case starts from a known state.
    item.transform.position();
    // The cases run on the same three objects and keep each other's changes. The last one is
    // listed although re-parenting with true keeps the world pose: going stale is what counts, not
    // ending up somewhere else.
    const struct {
        const char* what;
        std::function<void()> change;
        bool listed;
    } cases[] = {
        {"an ancestor's scale written over the same scale", [&] { root.transform.setLocalScale(Vec3(1)); }, false},
        {"the same local position", [&] { item.transform.setLocalPosition({1, 0, 0}); }, false},
        {"the same world position", [&] { copy.transform.setPosition(copy.transform.position()); }, false},
        {"the same Euler angles", [&] { copy.transform.setLocalEulerAngles(Vec3(0)); }, false},
        {"the same rotation", [&] { item.transform.setLocalRotation(Quat(1, 0, 0, 0)); }, false},
        {"an ancestor's new scale", [&] { root.transform.setLocalScale(Vec3(2)); }, true},
        {"a parent's move", [&] { copy.transform.setLocalPosition({0, 0, 3}); }, true},
        {"its own turn", [&] { item.transform.rotate({0, 10, 0}); }, true},
        {"a new parent", [&] { item.setParent(&root, true); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reading a pose does not empty the list, so that is done by hand; the read that closes
        // each round has already made the item current.
        list.clear();
        const std::uint64_t stamp = item.transform.worldStamp();
        c.change();
        EXPECT_EQ(list.size(), c.listed ? 1u : 0u);
        if (!c.listed) {
            EXPECT_EQ(item.transform.worldStamp(), stamp);
        }
        // Stale and not read again: a second change lists nothing more.
        root.transform.translate({0, 0, 1});
        // Both kinds of case end at one entry: after an unlisted change the translate adds it,
        // after a listed one the entry is already there and must not be doubled.
        EXPECT_EQ(list.size(), 1u);
        item.transform.position();
    }
    // Watches are counted. This makes two, so one unwatch still leaves the item watched.
    item.transform.watch();
    item.transform.unwatch();
    list.clear();
    root.transform.translate({0, 0, 1});
    ASSERT_EQ(list.size(), 1u) << "one watch is left";
    // The item is stale and on the list at this point, so the last unwatch has to remove an
    // existing entry as well as stop new ones.
    item.transform.unwatch();
    EXPECT_TRUE(list.empty()) << "the last unwatch takes it off the list";
    // Without this read the item would still be stale, and the empty list below would prove
    // nothing about the watch.
    item.transform.position();
    root.transform.translate({0, 0, 1});
    EXPECT_TRUE(list.empty());
    Transform::setWatchList(kept);
}

}  // namespace
}  // namespace lr
