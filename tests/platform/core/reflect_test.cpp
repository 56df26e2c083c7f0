/*
 * Drives a reflection registry against one probe controller: members are read and written as Json
 * under a class name and a member name, and operations are called with a Json array of arguments.
 * The fixture registers the probe class and puts one instance in the world, so a test can change a
 * member through the registry and check it on the instance, or the other way round. Refusals are
 * read from the reply's error and message. The later tests cover object paths, which are how
 * references travel as Json, and a class that has no members.
 */
#include "platform/core/reflect.h"

#include "app/probe_controller.h"
#include "support/world.h"

#include <cmath>

namespace lr::test {
namespace {

class ReflectTest : public WorldTest {
protected:
    // The registry is cleared before its one class goes in; a later test compares the whole list
    // of class names with that single entry.
    ReflectTest() {
        registry.clear();
        reflectClass_ProbeController(registry);
        probe = &Object::create("Probe").addComponent<ProbeController>();
    }

    // Both helpers fix the class name. Operations, and lookups under another class name, go to the
    // registry directly.
    ReflectReply get(const char* member) { return registry.get("ProbeController", member); }
    ReflectReply set(const char* member, const Json& v) { return registry.set("ProbeController", member, v); }

    ReflectRegistry registry;
    ProbeController* probe = nullptr;
};

TEST_F(ReflectTest, FieldsRoundTripThroughJsonInTheirOwnShapes) {
    struct Case {
        const char* member;
        Json value;
    };
    // The order matters: "doubled" comes after "count" and writes through to it. Setting doubled
    // to 10 leaves count at 5, which is what the check after the loop expects instead of the -12
    // written earlier.
    const Case cases[] = {
        {"flag", true},
        {"count", -12},
        {"speed", 2.5},
        {"distance", 1e12},
        {"label", "two words"},
        {"offset", Json::array({4.0, -5.0, 6.5})},
        {"tint", Json::array({0.25, 0.5, 0.75, 1.0})},
        {"list", Json::array({3, 4, 5})},
        {"mode", 3},
        {"doubled", 10},
        {"Counter", 9},
    };
    for (const auto& c : cases) {
        // The second set builds the failure message and runs only if the first was refused, since
        // the assertion evaluates what is streamed into it only on failure.
        ASSERT_TRUE(set(c.member, c.value).ok()) << c.member << ": " << set(c.member, c.value).message;
        const ReflectReply r = get(c.member);
        ASSERT_TRUE(r.ok()) << c.member;
        EXPECT_EQ(*r.value, c.value) << c.member;
    }
    EXPECT_EQ(probe->mode, ProbeMode::Busy);
    EXPECT_EQ(probe->count, 5);
    // Counter is a static, so the 9 outlives this fixture. A test that depends on its value has to
    // set it first, as the one on missing instances does.
    EXPECT_EQ(ProbeController::Counter, 9);
    EXPECT_EQ(probe->label, "two words");
}

// JSON has no way to write infinity or NaN. A lone number turns into null, while in a vector just
// the bad component does and its neighbours keep their values.
TEST_F(ReflectTest, NonFiniteNumbersReadAsNull) {
    EXPECT_TRUE(get("broken").value->is_null());
    probe->offset.y = INFINITY;
    EXPECT_EQ(get("offset").value->dump(), "[1.0,null,3.0]");
}

TEST_F(ReflectTest, WrongTypesAreRefusedWithTheFieldAndTheValue) {
    struct Case {
        const char* member;
        Json value;
    };
    // Each pair fails for its own reason. 2.5 has a fraction, 5e10 is whole but far above
    // 2,147,483,647, the top of a 32-bit int, the offset is one number short, and one bad element
    // spoils a whole list. "NoSuch" is a string, as a path should be, but names no object.
    const Case cases[] = {
        {"flag", 1},           {"count", 2.5},         {"count", 5e10},   {"count", "5"},
        {"speed", true},       {"label", 5},           {"offset", Json::array({1, 2})},
        {"tint", "red"},       {"list", Json::array({1, "x"})},          {"target", 3},
        {"target", "NoSuch"},  {"secret", 1},
    };
    for (const auto& c : cases) {
        const ReflectReply r = set(c.member, c.value);
        EXPECT_EQ(r.error, ReflectError::BadArgument) << c.member << " = " << c.value.dump();
        EXPECT_NE(r.message.find(c.member), std::string::npos) << r.message;
    }
    // A refused write must leave the field as it was: count is still 0 after three refused values.
    EXPECT_EQ(probe->count, 0);
    EXPECT_EQ(probe->secret, 7);
    EXPECT_TRUE(set("count", 4.0).ok()) << "an integral float is a fine integer";
}

TEST_F(ReflectTest, ReferencesAreObjectPaths) {
    Object& root = Object::create("Root");
    Object::create("Item", &root);
    Object& second = Object::create("Item", &root);
    EXPECT_TRUE(get("target").value->is_null());
    // Indices among same-named siblings start at 0, so Item[1] is the second Item under Root.
    ASSERT_TRUE(set("target", "Root/Item[1]").ok());
    EXPECT_EQ(probe->target, &second);
    EXPECT_EQ(*get("target").value, "Root/Item[1]");
    // A reference to a component is also given as an object's path; the component is then looked
    // up on that object. That is why "Root" is refused just below although the object exists.
    ASSERT_TRUE(set("peer", "Probe").ok());
    EXPECT_EQ(probe->peer, probe);
    EXPECT_EQ(set("peer", "Root").error, ReflectError::BadArgument) << "Root has no ProbeController";
    ASSERT_TRUE(set("target", nullptr).ok());
    EXPECT_EQ(probe->target, nullptr);
}

TEST_F(ReflectTest, UnknownNamesAndMissingInstancesAreTold) {
    EXPECT_EQ(registry.get("Nobody", "x").error, ReflectError::MemberNotFound);
    EXPECT_EQ(get("nothing").error, ReflectError::MemberNotFound);
    EXPECT_EQ(registry.call("ProbeController", "nothing", Json::array()).error, ReflectError::MemberNotFound);
    // Reading an operation as if it were a field fails, and the message points to the right way
    // in.
    EXPECT_NE(get("Bump").message.find("use call"), std::string::npos);

    probe->gameObject().destroy();
    // The flush carries out the destruction without running a frame. From here on probe no longer
    // points at a live controller, so the rest of the test goes through the registry and the
    // statics.
    engine.flushDestroyed();
    EXPECT_EQ(get("count").error, ReflectError::NoInstance);
    EXPECT_EQ(registry.call("ProbeController", "Bump", Json::array({1})).error, ReflectError::NoInstance);
    // Class-wide members need no instance.
    EXPECT_EQ(*get("Limit").value, 40);
    EXPECT_EQ(set("Limit", 3).error, ReflectError::BadArgument) << "a const static is read-only";
    ProbeController::Counter = 5;
    EXPECT_TRUE(registry.call("ProbeController", "ResetCounter", Json::array()).ok());
    EXPECT_EQ(ProbeController::Counter, 0);
}

TEST_F(ReflectTest, OperationsCheckTheirArgumentsAndReturnValues) {
    const ReflectReply bumped = registry.call("ProbeController", "Bump", Json::array({3}));
    EXPECT_TRUE(bumped.ok());
    EXPECT_FALSE(bumped.value.has_value()) << "a void operation has no value";
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(*registry.call("ProbeController", "Twice", Json::array({21})).value, 42);
    // The number 2.0 reaches the text as "2", without a fraction.
    EXPECT_EQ(*registry.call("ProbeController", "Describe", Json::array({"x", 2.0, true})).value, "x:2!");

    const ReflectReply few = registry.call("ProbeController", "Describe", Json::array({"x"}));
    EXPECT_EQ(few.error, ReflectError::BadArgument);
    // The message has to give both counts and the parameter types, so that a caller can correct
    // the call from the text alone.
    EXPECT_NE(few.message.find("takes 3 arguments, got 1"), std::string::npos) << few.message;
    EXPECT_NE(few.message.find("(string, number, bool)"), std::string::npos) << few.message;
    const ReflectReply wrong = registry.call("ProbeController", "Describe", Json::array({"x", "y", true}));
    EXPECT_EQ(wrong.error, ReflectError::BadArgument);
    // Arguments are counted from 1 in messages: "y" sits at index 1 of the array and is reported
    // as argument 2.
    EXPECT_NE(wrong.message.find("argument 2"), std::string::npos) << wrong.message;
    // Still the 3 that Bump left: neither refused call touched the probe.
    EXPECT_EQ(probe->count, 3);
}

TEST_F(ReflectTest, ARoutineOperationRunsOnItsController) {
    ASSERT_TRUE(registry.find("ProbeController")->op("FinishLater")->isRoutine);
    EXPECT_TRUE(registry.call("ProbeController", "FinishLater", Json::array()).ok());
    // The call returns as soon as the routine is started, leaving it alive on the engine. It is
    // unfinished after 0.5 s and done after 1.1 s in all.
    EXPECT_EQ(engine.liveRoutines(), 1u);
    advance(0.5);
    EXPECT_FALSE(probe->routineDone);
    advance(0.6);
    EXPECT_TRUE(probe->routineDone);
}

TEST_F(ReflectTest, RegisteringAgainReplacesTheClass) {
    // The fixture has already registered the class once, so this is the second time; the name must
    // still be listed once.
    reflectClass_ProbeController(registry);
    EXPECT_EQ(registry.classNames(), std::vector<std::string>{"ProbeController"});
}

TEST_F(ReflectTest, PathsResolveSameNamedSiblingsAndPersistentRoots) {
    Object& keep = Object::create("Shared");
    keep.dontDestroyOnLoad();
    Object& scene0 = Object::create("Shared");
    Object& scene1 = Object::create("Shared");
    Object& a = Object::create("Panel", &scene1);
    Object& b = Object::create("Panel", &scene1, false);
    // The name itself ends in a bracketed number, so the lookup must not take every such ending
    // for an index.
    Object& odd = Object::create("Odd[2]", &scene1);
    Object& leaf = Object::create("Leaf", &b);

    // scene0 is left out because its path is the same as keep's and resolves to keep, as checked
    // below.
    for (Object* o : {&keep, &scene1, &a, &b, &odd, &leaf})
        EXPECT_EQ(objectAtPath(o->path()), o) << o->path();
    // Persistent roots count apart from scene roots, so the first of each shares a path.
    EXPECT_EQ(scene0.path(), keep.path());
    EXPECT_EQ(scene1.path(), "Shared[1]");
    EXPECT_EQ(leaf.path(), "Shared[1]/Panel[1]/Leaf");
    EXPECT_EQ(objectAtPath("Shared"), &keep) << "the first created wins a shared path";
    // path() leaves out the index of the first sibling, but the lookup accepts a written [0] as
    // well.
    EXPECT_EQ(objectAtPath("Shared[1]/Panel[0]"), &a);
    // These cover an empty path, an unknown name, indices past the end, an empty last part, a Leaf
    // that is a grandchild and not a direct child, and an index that is no number.
    for (const char* missing : {"", "Nope", "Shared[3]", "Shared[1]/Panel[2]", "Shared/", "Shared[1]/Leaf", "Shared[x]"})
        EXPECT_EQ(objectAtPath(missing), nullptr) << missing;
}

}  // namespace
}  // namespace lr::test

namespace lr {
namespace {

// Nothing here sets the instance pointer, so registration has to work while it is null.
struct Bare : Component {
    static inline Bare* instance = nullptr;
};

}  // namespace

// A controller whose members arrive later still registers, with no members.
LR_REFLECT(Bare, &Bare::instance);

namespace {

TEST(ReflectEmptyClassTest, RegistersWithNoMembers) {
    ReflectRegistry r;
    // This function comes from the LR_REFLECT line above, which was given no members.
    reflectClass_Bare(r);
    EXPECT_NE(r.find("Bare"), nullptr);
}

}  // namespace
}  // namespace lr
