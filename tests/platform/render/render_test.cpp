/*
 * Checks the drawing of a world into a list of commands, together with the camera, light, fog,
 * material, effect and animator behaviour that the drawing and the game's timing rest on. The
 * drawing tests place a camera and labelled boxes, build the list and read it back, taking the
 * text commands as the record of what was drawn and in which order. Fog, ambient light and the fog
 * switch are static settings shared by the whole process, so the fixture restores them around each
 * test. The animator tests use a fixture of their own, which records handler calls while time is
 * moved forward in known steps.
 */
#include "platform/render/render.h"

#include "support/world.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lr {
namespace {

class RenderTest : public test::WorldTest {
protected:
    // The settings are static, so a fog or ambient value written by one test would tint the next
    // one. Resetting on the way in and on the way out keeps the tests independent of their order.
    RenderTest() { RenderSettings::reset(); }
    ~RenderTest() override { RenderSettings::reset(); }

    /// The game's view: above and behind, looking forward along +z and a little down.
    Camera& makeCamera(float far = 200) {
        Object& o = Object::create("Main Camera");
        o.transform.setPosition({0, 6, -10});
        o.transform.setLocalEulerAngles({20, 0, 0});
        auto& cam = o.addComponent<Camera>();
        cam.setFarClipPlane(far);
        cam.backgroundColor = {0.1f, 0.2f, 0.3f, 1};
        return cam;
    }
    // The label is set to the object's name, so each box that gets drawn leaves a text command by
    // which drawnLabels can tell it from the others.
    Visual& makeBox(const std::string& name, Vec3 at, Rgba color = {1, 0, 0, 1}) {
        Object& o = Object::create(name);
        o.transform.setPosition(at);
        auto& v = o.addComponent<Visual>();
        v.color = color;
        v.label = name;
        return v;
    }
    /// Labels of the boxes drawn, in draw order.
    std::vector<std::string> drawnLabels() {
        // Clearing first makes the list describe this one build. It stays filled after the return,
        // so a test can go on to inspect the quads of the same drawing.
        dl.clear();
        buildWorldDrawList(dl);
        std::vector<std::string> out;
        for (const auto& c : dl.cmds())
            if (c.kind == DrawKind::Text) out.push_back(dl.string(c.textIndex));
        return out;
    }
    DrawList dl;
};

TEST_F(RenderTest, ProjectionCullsBehindCameraAndPastFarClipAndDrawsBackToFront) {
    makeCamera(200);
    struct Case {
        const char* name;
        Vec3 at;
        bool drawn;
    };
    // The camera stands at z -10 with a far plane of 200, tilted 20 degrees, so depth is about
    // 0.94 times the z distance plus 2. That puts "ahead" near 21, "left-lane" near 30,
    // "far-but-inside" near 152 and "past-far-clip" near 387, while "behind" comes out negative.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"far-but-inside", {0, 0, 150}, true},
        {"behind", {0, 0, -30}, false},
        {"past-far-clip", {0, 0, 400}, false},
        {"left-lane", {-3, 0, 20}, true},
    };
    for (const auto& c : cases) makeBox(c.name, c.at);
    engine.tick(1.0 / 60);
    const auto labels = drawnLabels();
    for (const auto& c : cases) {
        const bool found = std::find(labels.begin(), labels.end(), c.name) != labels.end();
        EXPECT_EQ(found, c.drawn) << c.name;
    }
    // Back to front: the farthest first, the nearest last.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels.front(), "far-but-inside");
    EXPECT_EQ(labels.back(), "ahead");

    ASSERT_FALSE(dl.cmds().empty());
    // The background is a command of its own and has to come first, or it would wipe out what was
    // drawn before it. Its blue of 0.3 is the one makeCamera sets.
    EXPECT_EQ(dl.cmds().front().kind, DrawKind::Clear);
    EXPECT_FLOAT_EQ(dl.cmds().front().color.b, 0.3f);
}

TEST_F(RenderTest, ProjectedPointsLandWhereThePerspectiveSays) {
    Camera& cam = makeCamera();
    // Straight ahead along the view axis lands at the screen centre.
    const Vec3 ahead = cam.transform().position() + cam.transform().forward() * 10.f;
    const Projected c = projectPoint(cam, ahead);
    ASSERT_TRUE(c.visible);
    EXPECT_NEAR(c.x, kRefWidth / 2, 0.01);
    EXPECT_NEAR(c.y, Screen::refHeight() / 2, 0.01);
    EXPECT_NEAR(c.depth, 10, 1e-4);
    // Right in the world is right on the screen; up is up (smaller y).
    EXPECT_GT(projectPoint(cam, ahead + cam.transform().right()).x, c.x);
    EXPECT_LT(projectPoint(cam, ahead + cam.transform().up()).y, c.y);
    // A wider field of view draws the same offset closer to the centre.
    const float narrow = projectPoint(cam, ahead + cam.transform().right()).x - c.x;
    cam.setFieldOfView(90);
    // The earlier c.x still serves as the centre, because a point on the view axis stays in the
    // middle whatever the field of view. Only the sideways offset shrinks, in proportion to 1 /
    // tan(half the angle).
    const float wide = projectPoint(cam, ahead + cam.transform().right()).x - c.x;
    EXPECT_LT(wide, narrow);
}

TEST_F(RenderTest, FarClipOfOneDrawsOnlyTheBackground) {
    Camera& cam = makeCamera();
    makeBox("car", {0, 0, 5});
    engine.tick(1.0 / 60);
    // The box lies about 16 deep, far beyond a clip distance of 1. A distance of 1 is still
    // positive, so it is accepted rather than replaced, and the clear command is all that remains.
    cam.setFarClipPlane(1);
    dl.clear();
    buildWorldDrawList(dl);
    ASSERT_EQ(dl.size(), 1u);
    EXPECT_EQ(dl.cmds()[0].kind, DrawKind::Clear);
}

// Both objects carry the same name, so the choice rests on creation order and on state. Disabling
// the component and deactivating its object each take a camera out of the running, and with none
// left the result is null.
TEST_F(RenderTest, MainCameraIsTheFirstEnabledOnAnActiveObject) {
    Camera& a = makeCamera();
    Camera& b = makeCamera();
    EXPECT_EQ(Camera::main(), &a);
    a.setEnabled(false);
    EXPECT_EQ(Camera::main(), &b);
    b.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    a.setEnabled(true);
    EXPECT_EQ(Camera::main(), &a);
}

TEST_F(RenderTest, BadCameraValuesAreLoggedAndReplaced) {
    Camera& cam = makeCamera();
    cam.setFieldOfView(0);
    EXPECT_FLOAT_EQ(cam.fieldOfView(), 60);
    // makeCamera had set 200, so reading 1000 shows that a refused value falls back to a fixed
    // default and does not keep the previous distance.
    cam.setFarClipPlane(-5);
    EXPECT_FLOAT_EQ(cam.farClipPlane(), 1000);
    EXPECT_TRUE(Log::contains("fieldOfView 0"));
}

// A refused value is a warning, and the level stays out of the line's words.
TEST_F(RenderTest, ABadValueIsLoggedAtWarningWithItsTextAsItStands) {
    Camera& cam = makeCamera();
    cam.setFarClipPlane(-5);
    ASSERT_EQ(Log::lastLines(1), std::vector<std::string>{"Camera farClipPlane -5 is not positive; using 1000"});
    EXPECT_EQ(Log::lastLevels(1), std::vector<Log::Level>{Log::Level::warning});
    Log::info("a plain line");
    // Levels come back oldest first, so the warning from the camera precedes the plain line.
    EXPECT_EQ(Log::lastLevels(2), (std::vector<Log::Level>{Log::Level::warning, Log::Level::info}));
}

TEST_F(RenderTest, FogTintsWithDistanceTowardTheFogColour) {
    RenderSettings::fogEnabled = true;
    RenderSettings::fogColor = {0, 0, 1, 1};
    RenderSettings::fogStart = 10;
    RenderSettings::fogEnd = 110;
    const Rgba red{1, 0, 0, 1};
    struct Case {
        float depth, red, blue;
    };
    // The tint is (depth - 10) / (110 - 10), held between 0 and 1. Depth 60 gives 0.5, half red
    // and half blue; 5 lies before the start and stays pure red; 500 lies past the end and is no
    // bluer than 110.
    for (const Case c : {Case{5, 1, 0}, Case{60, 0.5f, 0.5f}, Case{110, 0, 1}, Case{500, 0, 1}}) {
        const Rgba s = shadeColor(red, c.depth);
        EXPECT_NEAR(s.r, c.red, 1e-4) << c.depth;
        EXPECT_NEAR(s.b, c.blue, 1e-4) << c.depth;
        EXPECT_FLOAT_EQ(s.a, 1);
    }
    RenderSettings::fogEnabled = false;
    EXPECT_FLOAT_EQ(shadeColor(red, 500).r, 1);
}

TEST_F(RenderTest, SunAndAmbientShadeAndDissolveFades) {
    makeCamera();
    Visual& box = makeBox("car", {0, 0, 10}, {1, 1, 1, 1});
    Object& sunObj = Object::create("Sun");
    Light& sun = sunObj.addComponent<Light>();
    EXPECT_EQ(Light::sun(), &sun);
    // Default ambient and a white sun leave colours as authored.
    EXPECT_NEAR(shadeColor({1, 1, 1, 1}, 1).g, 1, 1e-5);
    sun.color = {0, 0, 0, 1};
    RenderSettings::ambientLight = {0.25f, 0.25f, 0.25f, 1};
    // With a black sun the ambient light is the only term left, so white comes out at exactly the
    // ambient 0.25.
    EXPECT_NEAR(shadeColor({1, 1, 1, 1}, 1).g, 0.25f, 1e-5);

    // A full dissolve drops the label along with the faces, which is why an empty label list is
    // enough to show that the box is gone.
    box.material.setFloat("_DissolveAmount", 1);
    EXPECT_TRUE(drawnLabels().empty());
    box.material.setFloat("_DissolveAmount", 0.5f);
    ASSERT_EQ(drawnLabels().size(), 1u);
    // This reads the list left behind by the drawnLabels call just above. The box has alpha 1, so
    // half dissolved its faces carry 1 - 0.5 = 0.5.
    for (const auto& c : dl.cmds()) {
        if (c.kind == DrawKind::Quad) {
            EXPECT_NEAR(c.color.a, 0.5f, 1e-5);
        }
    }
}

TEST_F(RenderTest, MaterialValuesByName) {
    Material m;
    // The second argument is what comes back for a name that was never set.
    EXPECT_FLOAT_EQ(m.getFloat("_DissolveAmount", 7), 7);
    m.setFloat("_DissolveAmount", 0.25f);
    EXPECT_TRUE(m.hasFloat("_DissolveAmount"));
    EXPECT_FLOAT_EQ(m.getFloat("_DissolveAmount"), 0.25f);
    m.setTextureOffset("_MainTex", {-3, 1.5f});
    EXPECT_EQ(m.getTextureOffset("_MainTex"), Vec2(-3, 1.5f));
    EXPECT_EQ(m.getTextureOffset("_Other"), Vec2(0));
}

TEST_F(RenderTest, EffectPlaysFromItsStartAtEveryActivation) {
    Object& o = Object::create("CoinCollectingParticles");
    auto& fx = o.addComponent<Effect>();
    fx.duration = 0.5f;
    // Two steps of 0.3 s make 0.6 s, so the first ends inside the 0.5 s duration and the second
    // beyond it.
    advance(0.3);
    EXPECT_TRUE(fx.isPlaying());
    advance(0.3);
    EXPECT_FALSE(fx.isPlaying());
    // The replay idiom: deactivate, then activate at once.
    o.setActive(false);
    EXPECT_FALSE(fx.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_FLOAT_EQ(fx.time(), 0);
    // Scaled time: a frozen world freezes the effect.
    engine.setTimeScale(0);
    // A full second is twice the duration, so the effect would have ended had it run on unscaled
    // time.
    advance(1);
    EXPECT_TRUE(fx.isPlaying());
}

// A spent one-shot leaves nothing on the screen (it once left the coin plate standing
// over the car for the rest of the run); a looping one keeps showing; a replay shows
// the one-shot again, its parts and children included.
TEST_F(RenderTest, AOneShotEffectsLookEndsWithItsPlayAndComesBackWithTheReplay) {
    makeCamera();
    Visual& plate = makeBox("CoinDropppingParticles", {0, 0, 10});
    Object& o = plate.gameObject();
    auto& fx = o.addComponent<Effect>();
    fx.duration = 0.5f;
    Visual& spark = makeBox("Spark", {1, 0, 10});
    // The spark has no effect of its own, so it must vanish and return with the effect on its
    // parent.
    spark.gameObject().setParent(&o);
    Visual& flame = makeBox("NitroParticles", {-2, 0, 10});
    flame.gameObject().addComponent<Effect>().loop = true;
    advance(0.3);
    EXPECT_EQ(drawnLabels().size(), 3u);
    advance(0.3);
    EXPECT_EQ(drawnLabels(), std::vector<std::string>{"NitroParticles"});
    EXPECT_TRUE(o.activeSelf()) << "the object stays as the game left it";
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(drawnLabels().size(), 3u);
}

// Only a visual with an outline colour gets the band round its shape, and the band lies
// outside the shape: the faces keep their own colour.
TEST_F(RenderTest, AnOutlineIsABandRoundTheShapesSilhouette) {
    makeCamera();
    Visual& plain = makeBox("Plain", {-2, 0, 10});
    Visual& outlined = makeBox("Outlined", {2, 0, 10});
    const Rgba band{1, 1, 1, 0.9f};
    outlined.outlineColor = band;
    outlined.outlineWidth = 8;
    (void)plain;
    dl.clear();
    buildWorldDrawList(dl);
    int bands = 0;
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& c : dl.cmds()) {
        if (c.kind != DrawKind::Quad) continue;
        // An exact match works because the band is drawn in its authored colour, without shading.
        // The boxes themselves are red, so none of their faces can be counted as a band.
        if (c.color.r == band.r && c.color.g == band.g && c.color.b == band.b && c.color.a == band.a) {
            ++bands;
            for (int k = 0; k < 4; ++k) {
                minX = std::min(minX, c.p[2 * k]);
                maxX = std::max(maxX, c.p[2 * k]);
            }
        }
    }
    EXPECT_GE(bands, 4) << "a band for each edge of the silhouette";
    const Projected centre = projectPoint(*Camera::main(), {2, 0, 10});
    EXPECT_LT(minX, centre.x);
    EXPECT_GT(maxX, centre.x);
    // The plain box stands at x -2, left of the middle, so a band round it would pull minX below
    // the half width.
    EXPECT_GT(minX, kRefWidth * 0.5f) << "round the outlined box only, right of the middle";
}

// A label's letters in their own colour and, for a big sign, bigger than the usual cap.
TEST_F(RenderTest, ALabelTakesItsColourAndHeight) {
    makeCamera();
    Visual& sign = makeBox("BUSTED", {0, 0, 10});
    sign.labelColor = {1, 0.5f, 0, 1};
    sign.labelHeight = 1.5f;
    Visual& small = makeBox("small", {3, 0, 10});
    dl.clear();
    buildWorldDrawList(dl);
    float big = 0, usual = 0;
    for (const auto& c : dl.cmds())
        if (c.kind == DrawKind::Text) {
            if (dl.string(c.textIndex) == "BUSTED") {
                big = c.fontSize;
                EXPECT_FLOAT_EQ(c.color.g, 0.5f);
            } else {
                usual = c.fontSize;
                // The box is red with no green, so a green of 1 shows that an unset label colour
                // does not follow the colour of the body.
                EXPECT_FLOAT_EQ(c.color.g, 1);
            }
        }
    (void)small;
    EXPECT_GT(big, 72.f);
    EXPECT_LE(usual, 72.f);
    EXPECT_GT(big, usual * 2);
}

// Holds one animator with a 2 s state. Event times are fractions of the state's length, so 0.75 is
// due at 1.5 s and 1.0 at its very end. The handlers append to calls, which lets a test check both
// the number and the order of events.
class AnimatorTest : public test::WorldTest {
protected:
    AnimatorTest() {
        Object& o = Object::create("CountDownPanel");
        anim = &o.addComponent<Animator>();
        anim->addState("countdown", 2.0f);
        anim->addEvent("countdown", 0.75f, "PlayGoSound");
        anim->addEvent("countdown", 1.0f, "DoShowGameplayButtons");
        anim->setHandler("PlayGoSound", [this] { calls.push_back("go@" + std::to_string(engine.frameCount())); });
        anim->setHandler("DoShowGameplayButtons", [this] { calls.push_back("show"); });
    }
    Animator* anim = nullptr;
    std::vector<std::string> calls;
};

TEST_F(AnimatorTest, EventsFireOnceAtTheirTimesInScaledTime) {
    advance(1.4);
    EXPECT_TRUE(calls.empty());
    advance(0.2);  // passes 1.5 s = 0.75 of 2 s
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].substr(0, 3), "go@");
    advance(1.0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "show");
    // By now 2.6 s have passed in a 2 s state, and the time is held at 1 instead of running on.
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1);
    advance(2.0);
    EXPECT_EQ(calls.size(), 2u) << "a finished state raises nothing more";

    // Speed scales the advance; a time scale of 0 holds it.
    anim->play("countdown", 0);
    anim->speed = 2;
    advance(0.8);
    // At speed 2, 0.8 s count as 1.6 s, which is 0.8 of the 2 s state. The tolerance leaves room
    // for advancing in whole frames.
    EXPECT_NEAR(anim->normalizedTime(), 0.8, 0.02);
    engine.setTimeScale(0);
    advance(1);
    EXPECT_NEAR(anim->normalizedTime(), 0.8, 0.02);
}

TEST_F(AnimatorTest, EventsFireInTimeOrderAndTiesInTheOrderAdded) {
    anim->addEvent("countdown", 0.5f, "Second");
    anim->addEvent("countdown", 0.2f, "First");
    anim->addEvent("countdown", 0.5f, "Third");
    for (const char* name : {"First", "Second", "Third"})
        anim->setHandler(name, [this, name] { calls.emplace_back(name); });
    // Stopping at 0.6 keeps short of the fixture's own events at 0.75 and 1.0, so calls holds just
    // the three names. Being added out of order, they show the sorting by time, and the two at 0.5
    // show how ties are settled.
    anim->advance(1.2f);  // to 0.6 of the 2 s state, past all three in one step
    EXPECT_EQ(calls, (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST_F(AnimatorTest, ReactivationReplaysTheDefaultStateFromTheStart) {
    advance(3);
    ASSERT_EQ(calls.size(), 2u);
    anim->gameObject().setActive(false);
    anim->gameObject().setActive(true);
    EXPECT_EQ(anim->currentState(), "countdown");
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0);
    advance(3);
    // Two events per run: reactivation arms them again as well as rewinding the time.
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(AnimatorTest, MissingHandlerLogsOnceAndDeadOwnerCountsAsMissing) {
    anim->addEvent("countdown", 0.1f, "Nobody");
    advance(3);
    anim->play("countdown", 0);
    advance(3);
    std::size_t lines = 0;
    for (const auto& l : Log::lastLines(100))
        if (l.find("Nobody") != std::string::npos) ++lines;
    // The event came due in both runs, yet it is reported a single time, so a missing handler does
    // not flood the log.
    EXPECT_EQ(lines, 1u);

    Object& owner = Object::create("ShowGameplayButtons");
    auto& host = owner.addComponent<Effect>();
    int hits = 0;
    // The last argument ties the handler to a component, and the handler stops counting once that
    // component is gone. It also takes the place of the fixture's handler of the same name, which
    // is not fallen back on later.
    anim->setHandler("DoShowGameplayButtons", [&hits] { ++hits; }, &host);
    owner.destroy();
    engine.tick(1.0 / 60);  // destruction is flushed at the end of the frame
    // From 0.9 the end of the state is 0.2 s away, so the event at 1.0 falls due within the second
    // that follows.
    anim->play("countdown", 0.9f);
    advance(1);
    EXPECT_EQ(hits, 0);
    EXPECT_TRUE(Log::contains("event DoShowGameplayButtons has no handler"));
}

TEST_F(AnimatorTest, PlayAtANormalisedTimeAndLoopingStates) {
    anim->addState("loading", 1.0f, true);
    anim->addEvent("loading", 0.0f, "Lap");
    int laps = 0;
    anim->setHandler("Lap", [&laps] { ++laps; });
    anim->play("loading", 0);
    advance(2.5);
    EXPECT_EQ(laps, 3) << "laps start at 0, 1 and 2 s";
    EXPECT_NEAR(anim->normalizedTime(), 0.5, 0.02);
    // The length is that of the state added first, countdown, even while loading is the one
    // playing.
    EXPECT_FLOAT_EQ(anim->firstClipLength(), 2.0f);

    // Stepped by hand, as a loading overlay does: speed 0 and play at a time.
    anim->speed = 0;
    anim->play("countdown", 0.8f);
    advance(1);
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.8f);
    // An unknown name is ignored and the current state stays.
    anim->play("nope");
    EXPECT_EQ(anim->currentState(), "countdown");
}

}  // namespace
}  // namespace lr
