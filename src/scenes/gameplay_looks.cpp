#include "scenes/gameplay_looks.h"

#include "platform/render/render.h"
#include "presentation/hit_feedback.h"
#include "scenes/detail/scene_parts.h"
#include "scenes/gameplay_parts.h"
#include "scenes/hit_sounds.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace lr {

using scene::box;
using scene::part;

namespace {

constexpr float kWordHeight = 1.5f;  // metres: some 80-100 px tall from the chase camera
// Nearly opaque: the word's letters take the plate's alpha.
constexpr Rgba kPlate{0.05f, 0.05f, 0.08f, 0.92f};
// The lost coins' count starts low beside the car, under the crash's word, and flies off.
constexpr float kCoinsLift = 0.6f;

struct Burst {
    const char* name;
    Vec3 at;
    Vec3 size;
    Rgba colour;
    VisualShape shape;
    float turn;  // degrees about the vertical
};

// Police lights wheeling round the car with a white flash at its heart.
constexpr Burst kCatchBurst[] = {
    {"Flash", {0, 1.2f, 0}, {2.6f, 2.4f, 2.6f}, {0.85f, 0.92f, 1, 0.65f}, VisualShape::Column, 0},
    {"Red", {-2.4f, 1.0f, 0.6f}, {1.1f, 0.5f, 1.1f}, {1, 0.15f, 0.15f, 1}, VisualShape::Box, 20},
    {"Blue", {2.4f, 1.0f, 0.6f}, {1.1f, 0.5f, 1.1f}, {0.2f, 0.45f, 1, 1}, VisualShape::Box, -20},
    {"Red", {1.4f, 1.4f, -2.2f}, {0.9f, 0.45f, 0.9f}, {1, 0.15f, 0.15f, 1}, VisualShape::Box, 45},
    {"Blue", {-1.4f, 1.4f, -2.2f}, {0.9f, 0.45f, 0.9f}, {0.2f, 0.45f, 1, 1}, VisualShape::Box, -45},
    {"Red", {-1.2f, 1.6f, 2.6f}, {0.8f, 0.4f, 0.8f}, {1, 0.15f, 0.15f, 1}, VisualShape::Box, 60},
    {"Blue", {1.2f, 1.6f, 2.6f}, {0.8f, 0.4f, 0.8f}, {0.2f, 0.45f, 1, 1}, VisualShape::Box, -60},
};

// A train's blow: fire from a red rim to a white core, smoke above, debris thrown out.
constexpr Burst kTrainBurst[] = {
    {"Fire", {0, 0.8f, 0}, {4.2f, 2.6f, 4.2f}, {1, 0.45f, 0.05f, 0.9f}, VisualShape::Column, 0},
    {"FireCore", {0, 1.3f, 0}, {2.6f, 3.0f, 2.6f}, {1, 0.8f, 0.15f, 1}, VisualShape::Column, 0},
    {"HotCore", {0, 1.8f, 0}, {1.2f, 2.6f, 1.2f}, {1, 1, 0.85f, 1}, VisualShape::Column, 0},
    {"Smoke", {-1.4f, 3.4f, 0.8f}, {2.2f, 1.4f, 2.2f}, {0.14f, 0.13f, 0.12f, 0.8f}, VisualShape::Box, 15},
    {"Smoke", {1.5f, 3.8f, -0.4f}, {1.8f, 1.2f, 1.8f}, {0.2f, 0.19f, 0.18f, 0.75f}, VisualShape::Box, -25},
    {"Debris", {-3.0f, 1.2f, -1.0f}, {0.5f, 0.5f, 0.5f}, {0.1f, 0.1f, 0.1f, 1}, VisualShape::Box, 30},
    {"Debris", {2.8f, 1.6f, 1.4f}, {0.45f, 0.45f, 0.45f}, {0.85f, 0.16f, 0.14f, 1}, VisualShape::Box, 60},
    {"Debris", {0.6f, 2.2f, -3.0f}, {0.4f, 0.4f, 0.4f}, {0.9f, 0.3f, 0.05f, 1}, VisualShape::Box, 10},
};

// Sparks fanned out where the bumpers met.
constexpr Burst kCrashBurst[] = {
    {"Flash", {0, 0.9f, 0}, {1.6f, 1.4f, 1.6f}, {1, 0.97f, 0.8f, 0.8f}, VisualShape::Column, 0},
    {"Spark", {-1.3f, 1.0f, -0.3f}, {1.6f, 0.12f, 0.12f}, {1, 0.8f, 0.25f, 1}, VisualShape::Box, 25},
    {"Spark", {1.3f, 1.1f, -0.3f}, {1.6f, 0.12f, 0.12f}, {1, 0.8f, 0.25f, 1}, VisualShape::Box, -25},
    {"Spark", {-0.8f, 1.5f, -1.0f}, {1.2f, 0.1f, 0.1f}, {1, 0.95f, 0.6f, 1}, VisualShape::Box, 60},
    {"Spark", {0.8f, 1.4f, -1.1f}, {1.2f, 0.1f, 0.1f}, {1, 0.95f, 0.6f, 1}, VisualShape::Box, -60},
    {"Spark", {0, 1.8f, -1.3f}, {0.1f, 0.1f, 1.4f}, {1, 0.7f, 0.2f, 1}, VisualShape::Box, 0},
};

// The lost coins, spread under their count; they fly with it.
constexpr Burst kCoinsBurst[] = {
    {"Coin", {-1.1f, -0.9f, 0}, {0.8f, 0.16f, 0.8f}, {1, 0.82f, 0.1f, 1}, VisualShape::Column, 0},
    {"Coin", {0, -1.2f, 0.3f}, {0.8f, 0.16f, 0.8f}, {1, 0.82f, 0.1f, 1}, VisualShape::Column, 0},
    {"Coin", {1.1f, -0.8f, -0.2f}, {0.8f, 0.16f, 0.8f}, {1, 0.82f, 0.1f, 1}, VisualShape::Column, 0},
    {"Coin", {0.5f, -0.4f, 0.6f}, {0.7f, 0.14f, 0.7f}, {0.95f, 0.72f, 0.08f, 1}, VisualShape::Column, 0},
};

template <std::size_t N>
HitFeedback::Sign makeSign(Object& parent, const std::string& name, const std::string& word, const Rgba& ink,
                           const Burst (&parts)[N], ClipRef sound, bool burstStays) {
    auto look = std::make_shared<Material>();
    look->name = name + "Dissolve";
    look->setFloat("_DissolveAmount", 0);
    Object& sign = part(name, parent, Vec3(0), false);
    // The word on a dark plate seen from above, so it reads over road and sky alike.
    Visual& plate = box(sign, kPlate, Vec3(0.9f * kWordHeight * static_cast<float>(word.size()), 0.02f, kWordHeight),
                        word);
    plate.labelColor = ink;
    plate.labelHeight = kWordHeight;
    plate.sharedMaterial = look;
    Object& burst = part("Burst", sign, Vec3(0));
    for (const Burst& b : parts) {
        Object& o = part(b.name, burst, b.at);
        o.transform.setLocalEulerAngles({0, b.turn, 0});
        Visual& v = box(o, b.colour, b.size, {}, b.shape);
        // Fire and lights glow whatever the light; smoke and debris take the sun.
        v.emissive = b.colour.r + b.colour.g + b.colour.b > 1.2f;
        v.sharedMaterial = look;
    }
    HitFeedback::Sign s;
    s.look = &sign;
    s.sound = std::move(sound);
    s.burstStays = burstStays;
    return s;
}

}  // namespace

const std::vector<Rgba>& trafficPalette() {
    // Green, white, purple, graphite, teal, silver, brown, pink: away from the garage's
    // red, blue and yellow (checked by a test against the car list).
    static const std::vector<Rgba> palette{
        {0.20f, 0.62f, 0.30f, 1}, {0.90f, 0.90f, 0.90f, 1}, {0.52f, 0.30f, 0.72f, 1}, {0.25f, 0.25f, 0.28f, 1},
        {0.12f, 0.62f, 0.50f, 1}, {0.62f, 0.64f, 0.68f, 1}, {0.48f, 0.32f, 0.20f, 1}, {0.92f, 0.55f, 0.72f, 1},
    };
    return palette;
}

HitFeedback& buildHitFeedback(const GameplayParts& parts) {
    Object& sceneRoot = need(parts.root, "buildHitFeedback", "scene root");
    Object& car = need(parts.car, "buildHitFeedback", "car");
    ConstructionScope scope;
    Object& root = Object::create("HitFeedback", &sceneRoot);
    auto& feedback = root.addComponent<HitFeedback>();
    feedback.Car = &car;
    const HitSounds& sounds = hitSounds();
    feedback.CatchSign = makeSign(root, "CatchSign", "BUSTED", {0.75f, 0.88f, 1, 1}, kCatchBurst, sounds.busted, true);
    feedback.TrainHitSign =
        makeSign(root, "TrainHitSign", "WRECKED", {1, 0.62f, 0.15f, 1}, kTrainBurst, sounds.wrecked, true);
    // A crash into traffic already sounds: the hit from behind of the effect table.
    feedback.CrashSign = makeSign(root, "CrashSign", "CRASH", {1, 0.9f, 0.25f, 1}, kCrashBurst, {}, true);
    feedback.CoinsLostSign =
        makeSign(root, "CoinsLostSign", "-0", {1, 0.85f, 0.2f, 1}, kCoinsBurst, sounds.coinsLost, false);
    feedback.CoinsLostSign.lift = kCoinsLift;
    return feedback;
}

}  // namespace lr
