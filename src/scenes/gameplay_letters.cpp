#include "scenes/gameplay_letters.h"

#include "hazards/letter.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "scenes/detail/scene_parts.h"

#include <string>

namespace lr::heli_templates {

namespace {

// White letters read best on a deep board; the yellow frame and the striped canopy
// mark it out from every other thing on the road.
constexpr Rgba kBoard{0.1f, 0.12f, 0.42f, 1};
constexpr Rgba kFrame{1.0f, 0.82f, 0.15f, 1};
constexpr Rgba kCanopyRed{0.95f, 0.25f, 0.2f, 1};
constexpr Rgba kCanopyWhite{0.96f, 0.96f, 0.96f, 1};
constexpr Rgba kCord{0.85f, 0.85f, 0.8f, 1};

Visual& look(Object& o, const Vec3& at, const Rgba& colour, const Vec3& size) {
    o.transform.setLocalPosition(at);
    return scene::box(o, colour, size);
}

// The parachute the letter drifts down under: two stripes of canopy and four cords,
// high enough above the board that they never hide its letter.
void addCanopy(Object& pickup) {
    Object& chute = Object::create("LetterParachute", &pickup);
    chute.transform.setLocalPosition({0, 3.4f, 0});
    for (int i = 0; i < 3; ++i)
        look(Object::create("Canopy", &chute), {(static_cast<float>(i) - 1) * 0.7f, 0, 0},
             i == 1 ? kCanopyWhite : kCanopyRed, {0.7f, 0.35f, 1.4f});
    for (float x : {-0.9f, 0.9f})
        for (float z : {-0.6f, 0.6f})
            look(Object::create("Cord", &chute), {x * 0.8f, -1.1f, z * 0.8f}, kCord, {0.05f, 2.0f, 0.05f});
}

}  // namespace

// Each word hints at the power it grants, in the order the powers go by word index.
std::vector<Word> defaultWords() {
    return {{"FLY", 0}, {"UFO", 0}, {"TURBO", 0}, {"FIRE", 0}, {"RAM", 0}, {"NITRO", 0}, {"CHAMPION", 0}};
}

Object& makeLetterPickup(Object* parent, int k) {
    if (k < 0 || k >= 26) {
        Log::info("makeLetterPickup letter index {} outside A-Z; A used", k);
        k = 0;
    }
    const std::string name(1, static_cast<char>('A' + k));
    ConstructionScope scope;
    Object& pickup = Object::create("Letter" + name, parent);
    pickup.addComponent<lr::Letter>();
    auto& trigger = pickup.addComponent<BoxCollider>(Vec3(2.2f, 2.0f, 2.2f), true);
    trigger.setCenter({0, 1.0f, 0});
    look(Object::create("Frame", &pickup), {0, 0.95f, 0}, kFrame, {2.1f, 0.3f, 2.1f});
    Object& board = Object::create("Board", &pickup);
    look(board, {0, 1.0f, 0}, kBoard, {1.8f, 0.3f, 1.8f}).label = name;
    addCanopy(pickup);
    return pickup;
}

std::vector<ObjectTemplate> letterTemplates() {
    std::vector<ObjectTemplate> out;
    out.reserve(26);
    for (int k = 0; k < 26; ++k) out.emplace_back([k](Object* parent) -> Object& { return makeLetterPickup(parent, k); });
    return out;
}

}  // namespace lr::heli_templates
