/*
 * Turns a hit on a car's rear trigger into motion, sound and score. onTriggerEnter chooses by the
 * other collider's tag between shove and ThrowCarInSky; both make the parent's body kinematic,
 * move the car with tweens and add to the run's count. canTrigger ties the steps together: it is
 * cleared at the hit and set again in the completion of the last tween, so hits in between are
 * ignored. The parent car, its body, the parachute and the managers are looked up at each use, and
 * a step whose object is absent is skipped.
 */
#include "hazards/back_collision.h"

#include "hazards/detail/police_links.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/saturating.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "presentation/hit_feedback.h"
#include "run/level_manager.h"
#include "shell/sound_manager.h"
#include "vehicle/player_car.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace lr {

namespace {

constexpr float kDefaultExplosionSeconds = 1.5f;
constexpr float kExplosionSize = 4;

// The explosion's look swells and fades over its play: a look only, read from its effect.
class BlastSwell final : public Component {
public:
    // Progress t runs from 0 to 1 over the effect's duration. Halfway, t = 0.5 gives each layer a
    // scale of 0.6 + 0.4 = 1.0 and a dissolve of 0.25; the square keeps the layers solid early and
    // fades them late. The duration check also guards the division.
    void update() override {
        const Effect* e = gameObject().getComponent<Effect>();
        if (!e || e->duration <= 0) return;
        const float t = std::clamp(e->time() / e->duration, 0.f, 1.f);
        for (Object* layer : gameObject().children()) {
            layer->transform.setLocalScale(Vec3(0.6f + 0.8f * t));
            if (Visual* v = layer->getComponent<Visual>()) v->material.setFloat("_DissolveAmount", t * t);
        }
    }
    std::string_view typeName() const override { return "BlastSwell"; }
};

// One piece of the built-in blast. The size goes to the Visual and not to the transform, because
// BlastSwell overwrites the layer's local scale on each update.
struct BlastLayer {
    const char* name;
    Vec3 at;
    Vec3 size;
    Rgba colour;
};

// Fire in layers from a wide red rim to a white core, black smoke above, debris out.
constexpr BlastLayer kBlastLayers[] = {
    {"Fire", {0, 0.2f, 0}, {3.0f, 2.2f, 3.0f}, {1, 0.55f, 0.05f, 0.9f}},
    {"FireCore", {0, 0.5f, -0.1f}, {1.8f, 2.6f, 1.8f}, {1, 0.85f, 0.15f, 1}},
    {"HotCore", {0, 0.9f, -0.2f}, {0.8f, 2.2f, 0.8f}, {1, 1, 0.85f, 1}},
    {"Smoke", {-1.0f, 2.4f, 0.6f}, {1.6f, 1.0f, 1.6f}, {0.12f, 0.11f, 0.1f, 0.8f}},
    {"Smoke", {1.1f, 2.8f, 0.3f}, {1.3f, 0.9f, 1.3f}, {0.18f, 0.17f, 0.16f, 0.75f}},
    {"Debris", {-2.2f, 0.8f, -0.8f}, {0.35f, 0.35f, 0.35f}, {0.1f, 0.1f, 0.1f, 1}},
    {"Debris", {2.0f, 1.2f, -1.2f}, {0.3f, 0.3f, 0.3f}, {0.1f, 0.1f, 0.1f, 1}},
    {"Debris", {0.4f, 1.6f, -2.2f}, {0.3f, 0.3f, 0.3f}, {0.9f, 0.3f, 0.05f, 1}},
};

void addBlastLayers(Object& blast) {
    for (const BlastLayer& l : kBlastLayers) {
        Object& o = Object::create(l.name, &blast);
        o.transform.setLocalPosition(l.at);
        auto& v = o.addComponent<Visual>();
        v.color = l.colour;
        v.size = l.size;
        // Flames glow whatever the light; smoke and debris take the sun.
        v.emissive = l.colour.r > 0.5f;
        // The red threshold sorts by colour, not by name: the last debris piece has red 0.9, so it
        // glows as a column like the fire, while the two at 0.1 stay plain boxes.
        v.shape = v.emissive ? VisualShape::Column : VisualShape::Box;
    }
    blast.addComponent<BlastSwell>();
}

// Switching off first makes the second call a real change of state, even for an object still
// active from an earlier hit.
void replay(Object& o) {
    o.setActive(false);
    o.setActive(true);
}

}  // namespace

void BackCollision::start() { canTrigger = true; }

Object* BackCollision::trafficCar() const { return gameObject().parent(); }

Rigidbody* BackCollision::body() const {
    Object* car = trafficCar();
    return car ? car->getComponent<Rigidbody>() : nullptr;
}

// A collider that enters while canTrigger is false has no effect here, so a bullet arriving then
// is not destroyed by this trigger either.
void BackCollision::onTriggerEnter(Collider& other) {
    if (!canTrigger) return;
    if (other.compareTag("Player")) {
        // shove does not clear the flag itself, so it has to happen before the choice below. The
        // bullet and police branches rely on ThrowCarInSky to clear it.
        canTrigger = false;
        if (police_links::nitroRunning() || police_links::tankPowerOn()) ThrowCarInSky();
        else shove();
        if (Effect* sparks = BackCollisionSparks.get()) {
            replay(sparks->gameObject());
            // The effect's picture stays up once shown; put it away after one play.
            const Weak<Object> shown = &sparks->gameObject();
            // The callback holds the sparks weakly, since their object may be gone by the time the
            // timer ends.
            tween::timer(*this, sparks->duration).onComplete([shown] {
                if (Object* o = shown.get()) o->setActive(false);
            });
        }
        if (SoundManager* sound = SoundManager::instance) sound->PlayAudio(kHitSound);
    } else if (other.compareTag("Bullet")) {
        ThrowCarInSky();
        other.gameObject().destroy();
    } else if (other.compareTag("Police")) {
        ThrowCarInSky();
    }
}

// The gentle outcome of a player hit. The car slides ahead on a tween, and the trigger is armed
// again when that tween completes.
void BackCollision::shove() {
    if (HitFeedback* feedback = HitFeedback::instance) feedback->ShowCrash(transform().position());
    SoundManager::Vibrate(SoundManager::kCrashBuzz);
    countDestroyedCar();
    if (PlayerCar* car = PlayerCar::instance) car->ChangePlayerDirection();
    Object* car = trafficCar();
    Rigidbody* rb = body();
    // A kinematic body keeps physics from working against the tween that writes the car's
    // position.
    if (rb) rb->setKinematic(true);
    const Weak<Rigidbody> held = rb;
    if (car) {
        Transform& t = car->transform;
        // The target is fixed when the tween starts: a car at z = 50 ends at z = 350 two seconds
        // later. The body may vanish on the way, so it is held weakly and checked again before
        // being made dynamic.
        tween::moveZ(*this, t, t.position().z + kShoveAhead, kShoveSeconds).onComplete([this, held] {
            canTrigger = true;
            if (Rigidbody* b = held.get()) b->setKinematic(false);
        });
    }
    police_links::dropCoins();
}

// Does not test canTrigger, so a direct call throws the car whatever its state; the gate is in
// onTriggerEnter.
void BackCollision::ThrowCarInSky() {
    if (Object* chute = Parchute.get()) replay(*chute);
    // An earlier landing left the canopy halves folded to zero width, so they need their full
    // scale back before the chute is seen again.
    setCanopies(kCanopyShown);
    canTrigger = false;
    // Runs before the rise starts, so the blast appears where the car was hit.
    explodeHere();
    Rigidbody* rb = body();
    if (rb) rb->setKinematic(true);
    const Weak<Rigidbody> held = rb;
    if (Object* car = trafficCar()) {
        Transform* t = &car->transform;
        // The rise is relative to the height at the hit, the fall below goes to the fixed kRoadY.
        // A car at y = 1.15 climbs to 101.15 and comes back to 1.15, and a car hit at another
        // height still lands at 1.15.
        tween::moveY(*this, *t, t->position().y + kRise, kRiseSeconds).onComplete([this, t, held] {
            setCanopies(kCanopyShown);
            if (Rigidbody* b = held.get()) b->setKinematic(false);
            // The rise's target died with the car if the car is gone, so t is live here.
            tween::moveY(*this, *t, kRoadY, kFallSeconds).onComplete([this] {
                // Reached 8 + 3 = 11 seconds after the throw; until then the trigger ignores
                // further hits.
                canTrigger = true;
                foldCanopies();
            });
        });
    }
    // Counted at the throw, without waiting for the landing.
    countDestroyedCar();
    if (SoundManager* sound = SoundManager::instance) sound->PlayAudioSimple(kThrownSound);
}

// Applies the scale at once, whereas foldCanopies eases to its scale over kFoldSeconds.
void BackCollision::setCanopies(const Vec3& scale) {
    Object* chute = Parchute.get();
    if (!chute) return;
    for (std::size_t i = 0; i < 2; ++i)
        if (Object* half = chute->child(i)) half->transform.setLocalScale(scale);
}

void BackCollision::foldCanopies() {
    Object* chute = Parchute.get();
    if (!chute) return;
    for (std::size_t i = 0; i < 2; ++i)
        if (Object* half = chute->child(i)) tween::scale(*this, half->transform, kCanopyFolded, kFoldSeconds);
}

// The sum stops at the type's largest value instead of overflowing. The label is rewritten from
// the counter, so the two agree after each hit; without a LevelManager nothing is counted.
void BackCollision::countDestroyedCar() {
    LevelManager* run = LevelManager::instance;
    if (!run) return;
    run->DestroyedCars = saturatingAdd(run->DestroyedCars, 1);
    if (UiText* text = run->destoryedCarsText.get()) text->text = std::to_string(run->DestroyedCars);
}

// A copy of the run's explosion template where the trigger is, gone once it has played.
void BackCollision::explodeHere() {
    const LevelManager* run = LevelManager::instance;
    const Object* tmpl = run ? run->ExplosionFireParticles.get() : nullptr;
    if (!tmpl) return;
    // Only the name, tag, pose, effect duration and look are carried over; the template's children
    // and other components are not. Sharing the template's parent gives the copied local rotation
    // and scale the same meaning.
    Object& copy = Object::create(tmpl->name, tmpl->parent());
    copy.tag = tmpl->tag;
    copy.transform.setPosition(transform().position());
    copy.transform.setLocalRotation(tmpl->transform.localRotation());
    copy.transform.setLocalScale(tmpl->transform.localScale());
    float seconds = kDefaultExplosionSeconds;
    if (const Effect* e = tmpl->getComponent<Effect>()) seconds = e->duration;
    auto& effect = copy.addComponent<Effect>();
    effect.duration = seconds;
    auto& look = copy.addComponent<Visual>();
    if (const Visual* v = tmpl->getComponent<Visual>()) {
        look.color = v->color;
        look.size = v->size;
        look.label = v->label;
        look.shape = v->shape;
    } else {
        // A template without a Visual gets a flat labelled patch, 4 by 4 with no height, and the
        // built-in layers on top of it.
        look.color = {0.85f, 0.15f, 0.05f, 0.55f};
        look.size = Vec3(kExplosionSize, 0, kExplosionSize);
        look.shape = VisualShape::Flat;
        look.label = "BOOM";
        addBlastLayers(copy);
    }
    // The template's duration can be zero or negative, and the default then decides the lifetime,
    // so the copy still stays for 1.5 seconds.
    copy.destroy(seconds > 0 ? seconds : kDefaultExplosionSeconds);
}

LR_REFLECT(BackCollision, nullptr,
           field("canTrigger", &BackCollision::canTrigger),
           field("Parchute", &BackCollision::Parchute),
           field("BackCollisionSparks", &BackCollision::BackCollisionSparks),
           op("ThrowCarInSky", &BackCollision::ThrowCarInSky));

}  // namespace lr
