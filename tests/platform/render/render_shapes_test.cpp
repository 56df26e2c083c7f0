#include "platform/render/render.h"

#include "support/world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace lr {
namespace {

class RenderShapesTest : public test::WorldTest {
protected:
    // Light and fog settings are static, so they are reset on both sides of a test; otherwise the
    // night light set in one would darken the next.
    RenderShapesTest() { RenderSettings::reset(); }
    ~RenderShapesTest() override { RenderSettings::reset(); }

    // Stands 6 up and 10 back, tilted down by 20 degrees, so the view axis meets the ground about
    // 6 / tan(20) = 16.5 ahead, near z = 6.5.
    Camera& makeCamera() {
        Object& o = Object::create("Main Camera");
        o.transform.setPosition({0, 6, -10});
        o.transform.setLocalEulerAngles({20, 0, 0});
        auto& cam = o.addComponent<Camera>();
        cam.setFarClipPlane(300);
        return cam;
    }
    // The new object belongs to the world; the reference lets a test change the visual afterwards
    // and draw it again.
    Visual& make(const std::string& name, Vec3 at, Vec3 size, VisualShape shape = VisualShape::Box,
                 Rgba color = {1, 1, 1, 1}) {
        Object& o = Object::create(name);
        o.transform.setPosition(at);
        auto& v = o.addComponent<Visual>();
        v.size = size;
        v.shape = shape;
        v.color = color;
        return v;
    }
    // Rebuilds the list at each call and returns copies, so a result stays usable after later
    // draws. Filtering keeps the painting order.
    std::vector<DrawCmd> quads() {
        dl.clear();
        buildWorldDrawList(dl);
        std::vector<DrawCmd> out;
        for (const auto& c : dl.cmds())
            if (c.kind == DrawKind::Quad) out.push_back(c);
        return out;
    }
    // Shoelace formula over the four corners, stored as x, y pairs; j wraps round to close the
    // outline. A 2 by 3 rectangle sums to 12 and halves to 6. The absolute value makes the winding
    // direction irrelevant.
    static float area(const DrawCmd& c) {
        float a = 0;
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            a += c.p[2 * i] * c.p[2 * j + 1] - c.p[2 * j] * c.p[2 * i + 1];
        }
        return std::abs(a) * 0.5f;
    }
    // Screen y grows downwards, so the largest y is the lowest point on the screen.
    static float maxY(const DrawCmd& c) { return std::max({c.p[1], c.p[3], c.p[5], c.p[7]}); }
    // Compares the colour channels only; alpha is left out.
    static bool same(const Rgba& a, const Rgba& b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
    }
    DrawList dl;
};

TEST_F(RenderShapesTest, EachShapeDrawsOnlyTheFacesTurnedToTheCamera) {
    makeCamera();
    // Fixed counts use the same minimum and maximum. Cylinder and Column get a range because the
    // number of side faces in view depends on how the round part is divided.
    struct Case {
        VisualShape shape;
        Vec3 at;
        int minQuads, maxQuads;
    };
    // Straight ahead of the camera the sides of a box are edge-on or turned away; off to
    // the right its left side shows as well.
    const Case cases[] = {
        {VisualShape::Box, {0, 0.5f, 10}, 2, 2},      {VisualShape::Box, {6, 0.5f, 10}, 3, 3},
        {VisualShape::Flat, {0, 0, 10}, 1, 1},         {VisualShape::Wedge, {0, 0.5f, 10}, 1, 1},
        {VisualShape::Disc, {0, 0, 10}, 7, 7},         {VisualShape::Cylinder, {0, 0.5f, 10}, 4, 8},
        {VisualShape::Column, {0, 0.5f, 10}, 5 + 4, 5 + 8},
    };
    for (const auto& c : cases) {
        Visual& v = make("shape", c.at, {1, 1, 1}, c.shape);
        const auto q = quads();
        EXPECT_GE(static_cast<int>(q.size()), c.minQuads) << static_cast<int>(c.shape);
        EXPECT_LE(static_cast<int>(q.size()), c.maxQuads) << static_cast<int>(c.shape);
        // Rules out slivers: a face seen edge-on would have almost no area and should not have
        // been drawn.
        for (const auto& cmd : q) EXPECT_GT(area(cmd), 1.f) << static_cast<int>(c.shape);
        // Hidden before the next case, whose count would otherwise include this shape.
        v.gameObject().setActive(false);
    }
}

TEST_F(RenderShapesTest, TopsAreLighterThanSidesAndEmissiveIgnoresTheLight) {
    makeCamera();
    Object& sunObj = Object::create("Sun");
    sunObj.addComponent<Light>();
    make("box", {4, 1, 12}, {2, 2, 2}, VisualShape::Box, {0.8f, 0.8f, 0.8f, 1});
    auto q = quads();
    ASSERT_EQ(q.size(), 3u);
    // Top, back (towards the camera) and left side: three different shades, the top
    // brightest at exactly the plain shade of its colour.
    std::sort(q.begin(), q.end(), [](const DrawCmd& a, const DrawCmd& b) { return a.color.r > b.color.r; });
    // The list is in painting order, so the sort above is what makes the first entry the top.
    // Depth 0 keeps fog out of the expected shade.
    EXPECT_NEAR(q[0].color.r, shadeColor({0.8f, 0.8f, 0.8f, 1}, 0).r, 1e-4);
    EXPECT_LT(q[1].color.r, q[0].color.r - 0.05f);
    EXPECT_LT(q[2].color.r, q[1].color.r - 0.02f);
    EXPECT_FALSE(same(q[0].color, q[1].color) && same(q[1].color, q[2].color)) << "every face the same shade";
    // With the last argument at 1 a face keeps the plain shade; at 0 it is clearly darker, as the
    // next check shows.
    EXPECT_NEAR(shadeFace({1, 1, 1, 1}, 1, 1).g, shadeColor({1, 1, 1, 1}, 1).g, 1e-6);
    EXPECT_LT(shadeFace({1, 1, 1, 1}, 1, 0).g, 0.75f);

    // At night the lamp stays its own colour while the body goes dark.
    RenderSettings::ambientLight = {0.1f, 0.1f, 0.1f, 1};
    sunObj.getComponent<Light>()->color = {0.1f, 0.1f, 0.2f, 1};
    Visual& lamp = make("lamp", {-4, 1, 12}, {1, 1, 1}, VisualShape::Box, {1, 0.9f, 0.5f, 1});
    lamp.emissive = true;
    q = quads();
    bool lampSeen = false;
    for (const auto& c : q) {
        // Every face that is not exactly the lamp's colour must be dark, so a lamp face dimmed
        // only a little would also fail here.
        if (same(c.color, lamp.color)) lampSeen = true;
        else EXPECT_LT(c.color.r, 0.3f);
    }
    EXPECT_TRUE(lampSeen);
    EXPECT_TRUE(same(fogColor({0.2f, 0.4f, 0.6f, 0.5f}, 100), {0.2f, 0.4f, 0.6f, 0.5f})) << "no fog, no tint";
}

TEST_F(RenderShapesTest, FarFacesNeverDrawOverNearOnesAndTheGroundGoesFirst) {
    makeCamera();
    // Created near-first, so creation order would get it wrong.
    make("lane-mark", {0, 0.02f, 10}, {0.3f, 0, 40}, VisualShape::Flat, {1, 1, 1, 1});
    // The car spans z 6 to 10 and the truck 12 to 20, so they never overlap in depth and one
    // correct order exists.
    make("near-car", {0, 0.75f, 8}, {2, 1.5f, 4}, VisualShape::Box, {1, 0, 0, 1});
    make("far-truck", {0, 1.5f, 16}, {2.5f, 3, 8}, VisualShape::Box, {0, 1, 0, 1});
    make("shadow", {0, 0.01f, 8}, {2.4f, 1, 4.4f}, VisualShape::Disc, {0, 0, 0, 1});
    // A road piece under everything, centred nearer than the truck and made last.
    make("asphalt", {0, 0, 4}, {15, 0, 60}, VisualShape::Flat, {0.2f, 0.2f, 0.2f, 1});
    const auto q = quads();
    // Gives the last position of a matching quad, or -1 when there is none, which would satisfy a
    // less-than check by itself; presence therefore has to be proved separately.
    auto lastIndex = [&](auto pred) {
        int last = -1;
        for (std::size_t i = 0; i < q.size(); ++i)
            if (pred(q[i].color)) last = static_cast<int>(i);
        return last;
    };
    auto firstOf = [&](auto pred) {
        for (std::size_t i = 0; i < q.size(); ++i)
            if (pred(q[i].color)) return static_cast<int>(i);
        return -1;
    };
    // The solids are told apart by hue, because shading darkens a face but leaves its zero
    // channels at zero. The flat pieces can be matched closely, since upward faces keep their
    // plain shade.
    auto isRed = [](const Rgba& c) { return c.r > 0.3f && c.g < 0.1f; };
    auto isGreen = [](const Rgba& c) { return c.g > 0.3f && c.r < 0.1f; };
    auto isAsphalt = [](const Rgba& c) { return std::abs(c.r - 0.2f) < 1e-4f && std::abs(c.b - 0.2f) < 1e-4f; };
    auto isMark = [](const Rgba& c) { return c.r > 0.9f && c.g > 0.9f; };
    auto isShadow = [](const Rgba& c) { return c.r < 0.01f && c.g < 0.01f && c.b < 0.01f; };
    // Without these two checks, a missing truck would give -1 below and pass as correctly ordered.
    ASSERT_GE(firstOf(isRed), 0);
    ASSERT_GE(firstOf(isGreen), 0);
    EXPECT_LT(lastIndex(isGreen), firstOf(isRed)) << "a far face over the near car";
    EXPECT_EQ(firstOf(isAsphalt), 0);
    // A missing shadow gives -1 on the right and fails. The heights 0, 0.01 and 0.02 set the order
    // of the three flat pieces.
    EXPECT_LT(lastIndex(isAsphalt), firstOf(isShadow));
    EXPECT_LT(lastIndex(isShadow), firstOf(isMark)) << "lower ground first: asphalt, shadow, mark";
    EXPECT_LT(lastIndex(isMark), firstOf(isGreen)) << "ground before solids";
}

TEST_F(RenderShapesTest, DissolveFadesAndBreaksTheBodyUp) {
    makeCamera();
    Visual& body = make("body", {0, 0.75f, 10}, {2, 1.5f, 4});
    // Draws again at every call, so it reflects the material value set just before.
    auto total = [&] {
        float a = 0;
        for (const auto& c : quads()) a += area(c);
        return a;
    };
    const float whole = total();
    // The body must cover a real part of the screen for the ratios below to mean anything.
    ASSERT_GT(whole, 100.f);
    auto material = std::make_shared<Material>();
    body.sharedMaterial = material;
    // Changed through the test's own pointer after being assigned, so the visual has to read the
    // shared material at drawing time.
    material->setFloat("_DissolveAmount", 0.5f);
    const float half = total();
    for (const auto& c : quads()) EXPECT_NEAR(c.color.a, 0.5f, 1e-5);
    // Fading alone would leave the area unchanged; a drop of more than a quarter shows that the
    // faces also shrink.
    EXPECT_LT(half, whole * 0.75f) << "faces shrink as they go";
    EXPECT_GT(half, 0.f);
    material->setFloat("_DissolveAmount", 1);
    // A fully dissolved body yields no quads at all, not transparent ones.
    EXPECT_TRUE(quads().empty());
    material->setFloat("_DissolveAmount", -3);  // out of range reads as shown
    EXPECT_NEAR(total(), whole, whole * 1e-4f);
}

TEST_F(RenderShapesTest, GroundUnderTheCameraIsClippedNotDropped) {
    makeCamera();
    // A road piece from behind the camera to well ahead: its near part crosses the
    // camera's plane, yet the ground must still reach the bottom of the screen.
    make("road", {0, 0, 0}, {15, 0, 40}, VisualShape::Flat, {0.3f, 0.3f, 0.3f, 1});
    const auto q = quads();
    ASSERT_FALSE(q.empty());
    float bottom = 0;
    for (const auto& c : q) bottom = std::max(bottom, maxY(c));
    EXPECT_GE(bottom, Screen::refHeight());
}

TEST_F(RenderShapesTest, ALabelIsWrittenOverEveryFaceOfItsOwnVisual) {
    makeCamera();
    // A sign standing up: its face towards the camera is nearer than its top.
    Visual& sign = make("sign", {0, 1, 10}, {2, 2, 0.3f}, VisualShape::Box, {0.1f, 0.1f, 0.3f, 1});
    sign.label = "A";
    dl.clear();
    buildWorldDrawList(dl);
    // Both hold the last index of their kind, so the final comparison covers all faces of the sign
    // at once.
    int text = -1, lastQuad = -1;
    for (std::size_t i = 0; i < dl.cmds().size(); ++i) {
        if (dl.cmds()[i].kind == DrawKind::Text) text = static_cast<int>(i);
        if (dl.cmds()[i].kind == DrawKind::Quad) lastQuad = static_cast<int>(i);
    }
    ASSERT_GE(text, 0);
    EXPECT_GT(text, lastQuad);
}

TEST_F(RenderShapesTest, AVisualMovedTurnedOrResizedDrawsAsANewOneThere) {
    makeCamera();
    Visual& kept = make("kept", {1, 0.5f, 12}, {1, 1, 2}, VisualShape::Column);
    // This first draw matters: without it no older geometry would exist that a later change could
    // wrongly reuse.
    quads();  // its geometry is kept from here on
    struct Change {
        Vec3 at;
        Vec3 euler;
        Vec3 size;
    };
    // The steps build on each other, and the first three each alter one property, so a failure
    // points to the change that went unnoticed.
    const Change changes[] = {
        {{-2, 0.5f, 14}, {0, 0, 0}, {1, 1, 2}},   // moved only
        {{-2, 0.5f, 14}, {0, 40, 0}, {1, 1, 2}},  // turned
        {{-2, 0.5f, 14}, {0, 40, 0}, {2, 1, 1}},  // resized
        {{3, 0.5f, 60}, {0, 40, 0}, {2, 1, 1}},   // far: fewer sides
    };
    for (const auto& c : changes) {
        kept.transform().setPosition(c.at);
        kept.transform().setLocalEulerAngles(c.euler);
        kept.size = c.size;
        const auto moved = quads();
        // Only one of the two is active at each draw, so the two lists can be compared quad by
        // quad.
        kept.gameObject().setActive(false);
        Visual& fresh = make("fresh", c.at, c.size, VisualShape::Column);
        fresh.transform().setLocalEulerAngles(c.euler);
        const auto made = quads();
        // Equal counts come first, because the loop below indexes both lists with the same i.
        ASSERT_EQ(moved.size(), made.size());
        for (std::size_t i = 0; i < made.size(); ++i)
            for (int k = 0; k < 8; ++k) EXPECT_NEAR(moved[i].p[k], made[i].p[k], 0.01f) << i << " " << k;
        fresh.gameObject().setActive(false);
        // Back in view for the next change, still carrying whatever geometry it kept from this
        // one.
        kept.gameObject().setActive(true);
    }
}

// The backends clip every command to the screen, so what lies wholly past one of its
// edges is left out of the list; a shape any corner of which reaches in is drawn whole,
// and a label (its text is wider than its shape) stays.
TEST_F(RenderShapesTest, WhatLiesWhollyPastAnEdgeOfTheScreenAddsNoCommand) {
    const Camera& cam = makeCamera();
    // Where a unit box's centre, 20 ahead of the camera, projects just past the right edge.
    float edge = 0;
    while (projectPoint(cam, {edge, 0.5f, 10}).x < kRefWidth + 10) edge += 0.01f;
    struct Case {
        const char* what;
        Vec3 at;
        const char* label;
        bool drawn;
    };
    const Case cases[] = {
        {"far right", {20, 0.5f, 10}, "", false},
        {"far left", {-20, 0.5f, 10}, "", false},
        {"high above", {0, 40, 10}, "", false},
        {"reaching in at the right", {edge, 0.5f, 10}, "", true},
        {"far right with a label", {20, 0.5f, 10}, "SIGN", true},
    };
    for (const auto& c : cases) {
        Visual& v = make(c.what, c.at, {1, 1, 1});
        v.label = c.label;
        dl.clear();
        buildWorldDrawList(dl);
        // Every corner past the edge, or some corner on the screen.
        bool cornerIn = false;
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner = c.at + Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
            const Projected p = projectPoint(cam, corner);
            cornerIn = cornerIn ||
                       (p.visible && p.x >= 0 && p.x <= kRefWidth && p.y >= 0 && p.y <= Screen::refHeight());
        }
        EXPECT_EQ(cornerIn, std::string(c.what) == "reaching in at the right") << c.what;
        EXPECT_EQ(dl.cmds().size() > 1, c.drawn) << c.what << ": " << dl.cmds().size() << " commands";
        v.gameObject().setActive(false);
    }
}

TEST_F(RenderShapesTest, RoundShapesTakeFewerSidesAsTheyShrinkOnScreen) {
    makeCamera();
    Visual& wheel = make("wheel", {0, 0.5f, 6}, {0.4f, 1, 1}, VisualShape::Cylinder);
    wheel.transform().setLocalEulerAngles({0, 60, 0});  // its round side and a cap in view
    // Starting values above anything a wheel can produce, so the nearest position passes and sets
    // the mark for the next.
    std::size_t last = 1000;
    float lastArea = 1e9f;
    // All three distances lie within the far clip of 300, so the wheel gets smaller but is never
    // culled. The count must fall at both steps, not just overall.
    for (float z : {6.f, 60.f, 150.f}) {
        wheel.transform().setPosition({0, 0.5f, z});
        const auto q = quads();
        float a = 0;
        for (const auto& c : q) a += area(c);
        EXPECT_LT(q.size(), last) << "at " << z;
        EXPECT_LT(a, lastArea) << "at " << z;
        EXPECT_GT(a, 0.f) << "at " << z;
        last = q.size();
        lastArea = a;
    }
}

}  // namespace
}  // namespace lr
