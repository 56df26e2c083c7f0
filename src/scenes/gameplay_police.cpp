#include "scenes/gameplay_police.h"

#include "hazards/back_collision.h"
#include "hazards/police_car.h"
#include "hazards/police_car_manager.h"
#include "platform/kits/racing.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "scenes/detail/scene_parts.h"

#include <string>
#include <utility>

namespace lr {

using scene::box;
using scene::part;

namespace {

constexpr Rgba kPoliceBlue{0.1f, 0.2f, 0.75f, 1};
constexpr Rgba kPoliceWhite{0.95f, 0.95f, 0.97f, 1};
constexpr Rgba kLampRed{1, 0.15f, 0.15f, 1};
constexpr Rgba kLampBlue{0.2f, 0.45f, 1, 1};
constexpr Rgba kBeam{0.75f, 0.85f, 1, 0.18f};
constexpr Rgba kSparks{1, 0.8f, 0.3f, 1};
constexpr Rgba kGlass{0.06f, 0.08f, 0.12f, 1};
constexpr Rgba kTyre{0.05f, 0.05f, 0.05f, 1};
constexpr Rgba kTailLamp{0.9f, 0.05f, 0.05f, 1};
constexpr Rgba kHeadLamp{1, 0.97f, 0.8f, 1};
constexpr Rgba kBarBase{0.12f, 0.12f, 0.14f, 1};
constexpr Rgba kDimRed{0.35f, 0.05f, 0.05f, 1};
constexpr Rgba kDimBlue{0.05f, 0.1f, 0.35f, 1};

// The chase rides with its origin 0.855 m under the car's centre, about the road's
// surface: bodies stand on it.
constexpr Vec3 kBodySize{2.0f, 1.4f, 4.6f};
constexpr float kBodyLift = 0.75f;
// The chase rides 10.04 m ahead of the car. The trigger covers the police car's nose
// (it rams the traffic it catches up with) and reaches back to just behind the player
// car's front bumper, much narrower than a lane: a car left in the police car's lane is
// caught, one a lane away is not, and the catch comes when the police car is about
// 1.45 m off the car's centre.
constexpr float kTriggerTail = -8.3f;
constexpr float kTriggerNose = 2.3f;
constexpr float kTriggerWidth = 0.8f;
// The chase is a threat a player who reacts can escape. The chase's time counts from
// the send, approach included; the follow closes a quarter of the sideways gap a second,
// and the catch comes once the gap is under 1.45 m. From the middle it reaches a car
// left one lane off about 3.9 s after the send (2.9 s from the second chase on, whose
// approach already follows) but one in an edge lane only after 5.7 s or more, past the
// 4.5 s the chase lasts. So a car that leaves the middle during the approach and moves
// on to an edge lane once the police car drifts in gets away; crossing the police car's
// lane is always caught.
constexpr float kFollowRate = 0.25f;
constexpr float kChaseSeconds = 4.5f;
constexpr float kTriggerHeight = 1.5f;
constexpr float kTriggerLift = 0.855f;

// Alternates the light bar's two lamps with each half of the bar's flash: a look only.
class LampFlash final : public Component {
public:
    Weak<Visual> red, blue;
    void update() override {
        const Effect* flash = gameObject().getComponent<Effect>();
        const bool redTurn = !flash || flash->duration <= 0 || flash->time() < flash->duration * 0.5f ||
                             flash->time() >= flash->duration;
        if (Visual* r = red.get()) r->color = redTurn ? kLampRed : kDimRed;
        if (Visual* b = blue.get()) b->color = redTurn ? kDimBlue : kLampBlue;
    }
    std::string_view typeName() const override { return "LampFlash"; }
};

// Seen from above and behind: a navy body with white doors and roof, dark glass, four
// tyres, red tail lamps and the name on the boot, under a flashing red and blue bar.
void dressPoliceBody(Object& hull) {
    const Vec3 h = kBodySize * 0.5f;
    box(part("Windscreen", hull, Vec3(0, 0.75f, 1.05f)), kGlass, Vec3(1.6f, 0.3f, 0.5f));
    box(part("RearWindow", hull, Vec3(0, 0.75f, -1.55f)), kGlass, Vec3(1.6f, 0.3f, 0.4f));
    box(part("Boot", hull, Vec3(0, h.y + 0.01f, -1.95f)), kPoliceBlue, Vec3(1.7f, 0.02f, 0.6f), "POLICE",
        VisualShape::Flat);
    for (float x : {-1.f, 1.f}) {
        box(part("TailLamp", hull, Vec3(x * 0.72f, 0.3f, -h.z - 0.02f)), kTailLamp, Vec3(0.45f, 0.22f, 0.06f))
            .emissive = true;
        box(part("HeadLamp", hull, Vec3(x * 0.72f, 0.3f, h.z + 0.02f)), kHeadLamp, Vec3(0.45f, 0.2f, 0.06f))
            .emissive = true;
        for (float z : {-1.45f, 1.45f})
            box(part("Tyre", hull, Vec3(x * (h.x + 0.02f), -h.y + 0.3f, z)), kTyre, Vec3(0.3f, 0.7f, 0.7f), {},
                VisualShape::Cylinder);
    }
}

PoliceCar& makePoliceParts(Object* parent) {
    ConstructionScope scope;
    Object& police = Object::create("PoliceCar", parent, false);
    police.tag = "Police";

    // First child: the trigger. Its own body keeps it apart from the car body it rides
    // under, whose colliders would otherwise never meet it.
    const float length = kTriggerNose - kTriggerTail;
    Object& trigger = part("PoliceCarCollider", police, Vec3(0, kTriggerLift, (kTriggerNose + kTriggerTail) * 0.5f));
    trigger.tag = "Police";
    trigger.addComponent<BoxCollider>(Vec3(kTriggerWidth, kTriggerHeight, length), true);
    auto& body = police.addComponent<Rigidbody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    auto& chase = police.addComponent<PoliceCar>();
    chase.speed = kFollowRate;

    Object& hull = part("PoliceCarBody", police, Vec3(0, kBodyLift, 0));
    box(hull, kPoliceBlue, kBodySize);
    Object& doors = part("Doors", hull, Vec3(0, 0.1f, 0.2f));
    box(doors, kPoliceWhite, Vec3(kBodySize.x + 0.04f, 0.5f, 1.8f));
    Object& roof = part("Roof", hull, Vec3(0, 0.9f, -0.3f));
    box(roof, kPoliceWhite, Vec3(1.7f, 0.4f, 2.2f));
    dressPoliceBody(hull);

    Object& bar = part("PoliceLightBar", roof, Vec3(0, 0.3f, 0));
    auto& flash = bar.addComponent<Effect>();
    flash.duration = 0.5f;
    flash.loop = true;
    box(part("BarBase", bar, Vec3(0, -0.08f, 0)), kBarBase, Vec3(1.7f, 0.12f, 0.45f));
    auto& lampRed = box(part("LampRed", bar, Vec3(-0.45f, 0, 0)), kLampRed, Vec3(0.75f, 0.25f, 0.4f));
    auto& lampBlue = box(part("LampBlue", bar, Vec3(0.45f, 0, 0)), kLampBlue, Vec3(0.75f, 0.25f, 0.4f));
    lampRed.emissive = lampBlue.emissive = true;
    auto& flasher = bar.addComponent<LampFlash>();
    flasher.red = &lampRed;
    flasher.blue = &lampBlue;

    // The light bar's glow on the road shows how far back the police car reaches.
    const float glowFront = -kBodySize.z * 0.5f;
    Object& glow = part("PoliceLightGlow", police, Vec3(0, 0.02f, (glowFront + kTriggerTail) * 0.5f));
    box(glow, kBeam, Vec3(kTriggerWidth, 0.01f, glowFront - kTriggerTail), {}, VisualShape::Flat);
    return chase;
}

}  // namespace

void buildGameplayPolice(const GameplayParts& parts) {
    Object& sceneRoot = need(parts.root, "buildGameplayPolice", "scene root");
    ConstructionScope scope;
    Object& managerObject = Object::create("PoliceCarManager", &sceneRoot);
    auto& manager = managerObject.addComponent<PoliceCarManager>();
    manager.PoliceCarTime = kChaseSeconds;
    PoliceCar& chase = makePoliceParts(&sceneRoot);
    manager.PoliceCarObject = &chase.gameObject();
    manager.policeCar = &chase;
}

void attachBackCollision(TrafficCar& car) {
    ConstructionScope scope;
    Object& rear = car.rearTrigger();
    auto& hit = rear.addComponent<BackCollision>();
    hit.Parchute = &car.parachute();
    Object& sparks = Object::create("BackCollisionSparks", &rear, false);
    box(sparks, kSparks, Vec3(1.6f, 0.01f, 0.8f), {}, VisualShape::Flat);
    auto& effect = sparks.addComponent<Effect>();
    effect.duration = 0.4f;
    hit.BackCollisionSparks = &effect;
}

}  // namespace lr
